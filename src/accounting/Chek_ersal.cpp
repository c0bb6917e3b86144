/*
 * Sends the chosen cheques to the bank account picked in the window, which the base class collects
 * and checks before it runs act().
 */
#include "accounting/Chek_ersal.h"

#include "accounting/ChequeStore.h"
#include "common/DateLists.h"
#include "common/Messages.h"
#include "common/WindowRegistry.h"

namespace vrn {

TF_Chek_ersal::TF_Chek_ersal(const QList<qint64>& ids, QWidget* parent)
    : ChequeBatchWindow({QStringLiteral("F_Chek_ersal"), QStringLiteral("ارسال چک به بانک"),
                         QStringLiteral("تاریخ  ارسال"), QStringLiteral("chek_ersal"),
                         QStringLiteral("نام حساب واگذاری")},
                        ids, parent)
{
}

TF_Chek_ersal* TF_Chek_ersal::create(const QList<qint64>& ids)
{
    return WindowRegistry::fresh<TF_Chek_ersal>(WindowKind::Normal, ids);
}

// The account id is at least 1 here, as save() has checked it. Success brings no message; the
// window just closes.
void TF_Chek_ersal::act()
{
    // The send date is shown only; nothing stores it.
    ChequeStore().send(m_ids, m_accountId);
}

} // namespace vrn
