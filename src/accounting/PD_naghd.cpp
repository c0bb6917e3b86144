/*
 * Provides the cash form of the treasury line window. It adds no controls of its own; post passes
 * the amount and the base's header to VoucherStore and returns the result unchanged.
 */
#include "accounting/PD_naghd.h"

#include "common/WindowRegistry.h"

namespace vrn {

TF_PD_naghd::TF_PD_naghd(const TreasuryHeader& header, QWidget* parent)
    : TreasuryLineWindow(QStringLiteral("F_PD_naghd"), QStringLiteral("نقدی"), header, parent)
{
    resize(320, 110);
}

TF_PD_naghd* TF_PD_naghd::create(const TreasuryHeader& header)
{
    return WindowRegistry::fresh<TF_PD_naghd>(WindowKind::Normal, header);
}

std::optional<qint64> TF_PD_naghd::post(qint64 amount)
{
    return VoucherStore().postCash(m_header, amount);
}

} // namespace vrn
