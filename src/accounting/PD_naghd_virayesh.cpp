/*
 * Opens a stored cash line in PairedLineEdit without the bank flag, so there is no serial field,
 * the voucher number is visible and the link label takes idNaghd. The base does the rest.
 */
#include "accounting/PD_naghd_virayesh.h"

#include "common/WindowRegistry.h"

namespace vrn {

TF_PD_naghd_virayesh::TF_PD_naghd_virayesh(const StoredLine& line, LineSaved saved, QWidget* parent)
    : PairedLineEdit(QStringLiteral("F_PD_naghd_virayesh"), QStringLiteral("id_naghd"), false, line,
                     std::move(saved), parent)
{
}

TF_PD_naghd_virayesh* TF_PD_naghd_virayesh::create(const StoredLine& line, LineSaved saved)
{
    return WindowRegistry::fresh<TF_PD_naghd_virayesh>(WindowKind::Normal, line, std::move(saved));
}

} // namespace vrn
