/*
 * Lists lines of the asnad table in a picker grid, narrowed either by the typed text or to the
 * unbalanced vouchers. Both ways set a condition on the same model, within the scope given at
 * construction, and then refresh it, so the one that ran last decides what is listed. Picking a
 * row hands its id to the callback at most once and then closes the window.
 */
#include "accounting/Jostojoo_asnad.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "accounting/Books.h"
#include "common/Controls.h"
#include "common/FetchErrors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/TypingSearch.h"
#include "common/WindowRegistry.h"
#include "data/PagedQueryModel.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("جستجو اسناد");
const QString searchLabel = QStringLiteral("عبارت مورد نظر:");
const QString unbalanced = QStringLiteral("نمایش همه اسناد تراز نشده");
} // namespace Texts

// AlignAbsolute keeps amounts on the left even in a right-to-left layout, where Qt would otherwise
// mirror AlignLeft to the right.
const Qt::Alignment amountAlignment = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter;

QList<PagedColumn> columns()
{
    const auto amount = [](const QVariant& v) { return Books::gridAmount(v); };
    return {
        {QStringLiteral("id_asnad"), QStringLiteral("شناسه سند")},
        {QStringLiteral("id_hesab"), QStringLiteral("شناسه حساب")},
        {QStringLiteral("shemare_sanad"), QStringLiteral("شماره سند")},
        {QStringLiteral("date"), QStringLiteral("تاربخ سند")},
        {QStringLiteral("sharh_sanad"), QStringLiteral("شرح سند")},
        {QStringLiteral("bed"), QStringLiteral("بدهکار"), {}, amount, amountAlignment},
        {QStringLiteral("bes"), QStringLiteral("بستانکار"), {}, amount, amountAlignment},
        {QStringLiteral("sharh_radif"), QStringLiteral("شرح ردیف")},
        {QStringLiteral("serial"), QStringLiteral("سریال")},
    };
}

} // namespace

TF_Jostojoo_asnad::TF_Jostojoo_asnad(SearchScope scope, Choose choose, QWidget* parent)
    : PickerWindow(Texts::caption, Texts::searchLabel, QStringLiteral("Edit1"), QStringLiteral("DBGridEh1"),
                   parent, EscKey::AskThenClose, EnterPicks::InListOnly),
      m_scope(scope), m_choose(std::move(choose)), m_model(new PagedQueryModel(this))
{
    setObjectName(QStringLiteral("F_Jostojoo_asnad"));
    setAttribute(Qt::WA_DeleteOnClose);
    searchEdit()->setMaxLength(255);
    m_model->setSource(QStringLiteral("asnad"), QStringLiteral("id_asnad"));
    m_model->setFollowsWrites(true);
    guarded([&] { m_model->setColumns(columns()); }, this);
    // A condition no row meets keeps the list empty until a search or the unbalanced button sets a
    // real one.
    m_model->setFilter(QStringLiteral("1 = 0"));
    setModel(m_model);
    grid()->setWordWrap(false);
    grid()->horizontalHeader()->setStretchLastSection(true);
    // One width for each entry of columns(), in the same order: index 7, sharh_radif, gets 220. A
    // column added or moved there needs its width here, and the loop bound must match.
    const int widths[] = {60, 60, 60, 80, 150, 90, 90, 220, 80};
    for (int i = 0; i < 9; ++i)
        grid()->setColumnWidth(i, widths[i]);
    showFetchErrors(m_model, this);

    m_BitBtn1 = namedButton(QStringLiteral("BitBtn1"), Texts::unbalanced, this);
    // The button joins the picker's own layout, below what is already there, only if that layout
    // is a vertical box.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout()))
        box->addWidget(m_BitBtn1, 0, Qt::AlignLeft);
    connect(m_BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { showUnbalanced(); }, this); });

    resize(900, 480);
}

TF_Jostojoo_asnad* TF_Jostojoo_asnad::create(SearchScope scope, const QString& text, Choose choose)
{
    auto* w = WindowRegistry::fresh<TF_Jostojoo_asnad>(WindowKind::Normal, scope, std::move(choose));
    // With the edit's signals blocked, putting in the text does not set off a search before the
    // window is shown.
    const QSignalBlocker blocker(w->searchEdit());
    w->searchEdit()->setText(text);
    return w;
}

void TF_Jostojoo_asnad::search()
{
    VoucherStore::setSearch(*m_model, m_scope, searchEdit()->text());
    m_model->refresh();
}

void TF_Jostojoo_asnad::showUnbalanced()
{
    // Dropped first, so a search still pending from typing does not replace the unbalanced list.
    typingSearch()->drop();
    VoucherStore::setUnbalanced(*m_model, m_scope);
    m_model->refresh();
}

void TF_Jostojoo_asnad::pick()
{
    const QModelIndex current = grid()->currentIndex();
    if (m_chosen || !current.isValid())
        return;
    // Set before the callback runs, so a second pick arriving meanwhile returns early and cannot
    // deliver another line.
    m_chosen = true;
    const qint64 id = m_model->idAt(current.row());
    // The callback may destroy this window; the guarded pointer then turns null and close() is
    // skipped.
    QPointer<TF_Jostojoo_asnad> self(this);
    if (m_choose && id > 0)
        guarded([&] { m_choose(id); }, this);
    if (self)
        close();
}

} // namespace vrn
