/*
 * Records the chosen cheques as bounced on the date picked. The empty last text of the shape
 * leaves out the account part, so the base class asks for a date alone.
 */
#include "accounting/Chek_bargasht.h"

#include "accounting/ChequeStore.h"
#include "common/DateLists.h"
#include "common/Messages.h"
#include "common/WindowRegistry.h"

namespace vrn {

TF_Chek_bargasht::TF_Chek_bargasht(const QList<qint64>& ids, QWidget* parent)
    : ChequeBatchWindow({QStringLiteral("F_Chek_bargasht"), QStringLiteral("برگشت چک"),
                         QStringLiteral("تاریخ  یرگشت"), QStringLiteral("chek_bargasht"), QString()},
                        ids, parent)
{
}

TF_Chek_bargasht* TF_Chek_bargasht::create(const QList<qint64>& ids)
{
    return WindowRegistry::fresh<TF_Chek_bargasht>(WindowKind::Normal, ids);
}

void TF_Chek_bargasht::act()
{
    // If this throws Refused, the message is skipped and the base's save() keeps the window open.
    ChequeStore().bounce(m_ids, m_date->storedText());
    Messages::information(QStringLiteral("عملیات با موفقیت انجام شد"), this);
}

} // namespace vrn
