/*
 * Lets the user pick an account group by part of its name. Typed text narrows the list through the
 * model, and a picked row's id is read again from the chart, so the callback given to open()
 * receives the stored name and number along with the group's highest ledger number.
 */
#include "accounting/jostojoo_grooh.h"

#include <QTableView>

#include "accounting/ChartStore.h"
#include "common/WindowRegistry.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("جستجو گروه");
const QString searchLabel = QStringLiteral("نام گروه:");
} // namespace Texts

} // namespace

TF_jostojoo_grooh::TF_jostojoo_grooh(QWidget* parent)
    : ChartPicker(Texts::caption, Texts::searchLabel, EnterPicks::InListOnly,
                  {{QStringLiteral("id_hesab"), QStringLiteral("شناسه")},
                   {QStringLiteral("name"), QStringLiteral("نام گروه")},
                   {QStringLiteral("grooh"), QStringLiteral("کد گروه")}},
                  parent)
{
    setObjectName(QStringLiteral("F_jostojoo_grooh"));
    grid()->setColumnWidth(0, 60);
    grid()->setColumnWidth(1, 220);
    resize(420, 360);
}

TF_jostojoo_grooh* TF_jostojoo_grooh::open(Chosen chosen)
{
    auto* w = WindowRegistry::fresh<TF_jostojoo_grooh>(WindowKind::Normal);
    // Set before the window shows, because choose() drops a pick while no callback is held.
    w->m_chosen = std::move(chosen);
    w->show();
    return w;
}

void TF_jostojoo_grooh::closeCurrent()
{
    if (TF_jostojoo_grooh* w = WindowRegistry::current<TF_jostojoo_grooh>())
        w->close();
}

void TF_jostojoo_grooh::filter(const QString& text)
{
    ChartStore::setGroupSearchText(*model(), text);
}

void TF_jostojoo_grooh::choose(qint64 id)
{
    ChartStore store;
    const std::optional<Account> group = store.account(id);
    // An id that yields no account ends the pick silently, without calling back.
    if (!group || !m_chosen)
        return;
    m_chosen(group->fields.name, group->grooh, store.highestLedger(group->grooh));
}

} // namespace vrn
