/*
 * Offers detail accounts for choosing and hands the chosen one to whoever waits for it. The base
 * picker supplies the model and grid; this class gives it the columns, the search condition and
 * what happens on a choice. The list serves only to find an id: the account is read again before
 * it is delivered.
 */
#include "accounting/Jostojoo_hesab.h"

#include <QLineEdit>
#include <QTableView>

#include "accounting/AccountHandBack.h"
#include "accounting/Books.h"
#include "accounting/ChartStore.h"
#include "common/WindowRegistry.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("جستجو حساب");
const QString searchLabel = QStringLiteral("عبارت مورد نظر:");
} // namespace Texts

const Qt::Alignment amountAlignment = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter;

QList<PagedColumn> columns()
{
    const auto amount = [](const QVariant& v) { return Books::gridAmount(v); };
    return {
        {QStringLiteral("id_hesab"), QStringLiteral("شناسه")},
        {QStringLiteral("name"), QStringLiteral("نام حساب")},
        {QStringLiteral("hesab"), QStringLiteral("کد حساب")},
        {QStringLiteral("moin"), QStringLiteral("کد معین")},
        {QStringLiteral("grooh"), QStringLiteral("کد گروه")},
        {QStringLiteral("bed"), QStringLiteral("بدهکار"), {}, amount, amountAlignment},
        {QStringLiteral("bes"), QStringLiteral("بستانکار"), {}, amount, amountAlignment},
        {QStringLiteral("tell"), QStringLiteral("تلفن")},
    };
}

} // namespace

TF_Jostojoo_hesab::TF_Jostojoo_hesab(QWidget* parent)
    : ChartPicker(Texts::caption, Texts::searchLabel, EnterPicks::InListOnly, columns(), parent)
{
    setObjectName(QStringLiteral("F_Jostojoo_hesab"));
    // Widths follow the order of columns(), so index 1, the account name, gets 200. Both lists and
    // the loop bound of 8 have to change together.
    const int widths[] = {50, 200, 60, 60, 60, 100, 100, 120};
    for (int i = 0; i < 8; ++i)
        grid()->setColumnWidth(i, widths[i]);
    resize(820, 420);
}

TF_Jostojoo_hesab* TF_Jostojoo_hesab::open(const QString& text, QWidget* over)
{
    auto* w = WindowRegistry::fresh<TF_Jostojoo_hesab>(WindowKind::Normal);
    {
        // The search runs once, when the picker is shown.
        const QSignalBlocker blocker(w->searchEdit());
        w->searchEdit()->setText(text);
    }
    // window() finds the top-level window, so the caller may pass a field inside it. The modality
    // has to be set before show(), since Qt does not apply a change to a window already visible.
    if (over && over->window()->isModal())
        w->setWindowModality(Qt::ApplicationModal);
    w->show();
    return w;
}

void TF_Jostojoo_hesab::closeCurrent()
{
    if (TF_Jostojoo_hesab* w = WindowRegistry::current<TF_Jostojoo_hesab>())
        w->close();
}

void TF_Jostojoo_hesab::filter(const QString& text)
{
    ChartStore::setDetailSearchText(*model(), text);
}

void TF_Jostojoo_hesab::choose(qint64 id)
{
    // The totals as stored now, not as the list read them.
    const std::optional<Account> account = ChartStore().account(id);
    // An account that is gone since the list was read, or that is not a detail account, is not
    // delivered, so the waiting window receives nothing.
    if (!account || account->level() != AccountLevel::Detail)
        return;
    AccountHandBack::deliver({account->fields.name, account->id, account->bed, account->bes});
}

} // namespace vrn
