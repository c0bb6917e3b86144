/*
 * Opens a stored bank line in PairedLineEdit with the bank flag set, which adds the serial field
 * and selects idBank for the link label. Filling, checking and saving stay in the base.
 */
#include "accounting/PD_bank_virayesh.h"

#include "common/WindowRegistry.h"

namespace vrn {

TF_PD_bank_virayesh::TF_PD_bank_virayesh(const StoredLine& line, LineSaved saved, QWidget* parent)
    : PairedLineEdit(QStringLiteral("F_PD_bank_virayesh"), QStringLiteral("id_bank"), true, line,
                     std::move(saved), parent)
{
}

TF_PD_bank_virayesh* TF_PD_bank_virayesh::create(const StoredLine& line, LineSaved saved)
{
    return WindowRegistry::fresh<TF_PD_bank_virayesh>(WindowKind::Normal, line, std::move(saved));
}

} // namespace vrn
