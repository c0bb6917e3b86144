/*
 * Lets the user pick a ledger within one group, which open() fixes for the life of the window.
 * Each search is limited to that group, and the picked id is read again from the chart before the
 * callback receives the ledger's name, number and highest detail number.
 */
#include "accounting/jostojoo_moin.h"

#include <QTableView>

#include "accounting/ChartStore.h"
#include "common/WindowRegistry.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("جستجو معین");
const QString searchLabel = QStringLiteral("نام معین:");
} // namespace Texts

} // namespace

TF_jostojoo_moin::TF_jostojoo_moin(QWidget* parent)
    : ChartPicker(Texts::caption, Texts::searchLabel, EnterPicks::InSearchAndList,
                  {{QStringLiteral("id_hesab"), QStringLiteral("شناسه")},
                   {QStringLiteral("name"), QStringLiteral("نام معین")},
                   {QStringLiteral("moin"), QStringLiteral("کد معین")}},
                  parent)
{
    setObjectName(QStringLiteral("F_jostojoo_moin"));
    grid()->setColumnWidth(0, 60);
    grid()->setColumnWidth(1, 220);
    resize(420, 360);
}

TF_jostojoo_moin* TF_jostojoo_moin::open(int grooh, Chosen chosen)
{
    auto* w = WindowRegistry::fresh<TF_jostojoo_moin>(WindowKind::Normal);
    // Set before the window shows: m_grooh starts at 0, and filter() passes it with every search
    // text.
    w->m_grooh = grooh;
    w->m_chosen = std::move(chosen);
    w->show();
    return w;
}

void TF_jostojoo_moin::closeCurrent()
{
    if (TF_jostojoo_moin* w = WindowRegistry::current<TF_jostojoo_moin>())
        w->close();
}

void TF_jostojoo_moin::filter(const QString& text)
{
    ChartStore::setLedgerSearchText(*model(), m_grooh, text);
}

void TF_jostojoo_moin::choose(qint64 id)
{
    ChartStore store;
    const std::optional<Account> ledger = store.account(id);
    if (!ledger || !m_chosen)
        return;
    // The detail search takes group and ledger together, both from the stored account rather than
    // from m_grooh.
    m_chosen(ledger->fields.name, ledger->moin, store.highestDetail(ledger->grooh, ledger->moin));
}

} // namespace vrn
