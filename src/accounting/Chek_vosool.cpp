/*
 * Collects the chosen cheques into one account on the date picked. The base class supplies the
 * window and checks the account before act() runs.
 */
#include "accounting/Chek_vosool.h"

#include "accounting/ChequeStore.h"
#include "common/DateLists.h"
#include "common/Messages.h"
#include "common/WindowRegistry.h"

namespace vrn {

TF_Chek_vosool::TF_Chek_vosool(const QList<qint64>& ids, QWidget* parent)
    : ChequeBatchWindow({QStringLiteral("F_Chek_vosool"), QStringLiteral("وصول چک"), QStringLiteral("تاریخ"),
                         QStringLiteral("chek_vosool"), QStringLiteral("نام حساب ")},
                        ids, parent)
{
}

TF_Chek_vosool* TF_Chek_vosool::create(const QList<qint64>& ids)
{
    return WindowRegistry::fresh<TF_Chek_vosool>(WindowKind::Normal, ids);
}

void TF_Chek_vosool::firstShown()
{
    ChequeBatchWindow::firstShown();
    // A cheque sent to a bank presets that account; with several, the last one's.
    ChequeStore store;
    VoucherStore lines;
    // Each cheque with an account overwrites the one before, and those without are passed over:
    // accounts 120, 135, 0 preset 135. The clerk can still pick another.
    for (qint64 id : m_ids)
        if (const std::optional<StoredCheque> c = store.cheque(id); c && c->bankVagozari > 0)
            writeAccount(lines.accountName(c->bankVagozari), c->bankVagozari);
}

void TF_Chek_vosool::act()
{
    ChequeStore().collect(m_ids, m_accountId, m_date->storedText());
    Messages::information(QStringLiteral("عملیات با موفقیت انجام شد"), this);
}

} // namespace vrn
