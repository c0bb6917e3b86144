// What the stores of owners' files and applicants' requests share: the person's phones copied into a
// record, a rename carried into the record's contracts, and the delete of a record's contracts.
// Each runs inside the caller's transaction.
#pragma once

#include <optional>

#include <QString>
#include <QVariant>

#include "data/Database.h"

namespace vrn::forms {

// The two sides of a contract: the owner's file and the applicant's request.
enum class ContractSide { OwnerFile, Request };

// The phones of a person; null when there is no such person.
QVariant personPhones(TDatabase& db, std::optional<qint64> personId);

// Writes a record's new name and person into every contract of the record, the name cut by characters
// to the contract column's length.
void renameInContracts(TDatabase& db, ContractSide side, qint64 id, const QString& name,
                       std::optional<qint64> personId);

// Writes a form's edit of a stored record of side's table: the columns the clerk changed, checked against
// loaded (see writeChangedColumns), the phones of the person the record holds afterwards (id_ashkhas
// of changes, else the stored one), and a changed name with that person into the record's contracts.
// False, with nothing written, when the record is gone; ChangedElsewhere when another workstation
// changed one of those columns since the form loaded the record.
bool writeRecordEdit(TDatabase& db, ContractSide side, qint64 id, const Row& loaded, const Row& changes);

// Deletes the contracts of a record and frees the records of the other side that no remaining contract
// names any more.
void deleteContracts(TDatabase& db, ContractSide side, qint64 id);

// The caption suffix of an entry form with a file number (" -> فایل شماره " and the number).
QString captionSuffix(qint64 number);

// A user-action log line: the head, the id, then the name, deal and type, each after "---".
QString recordLogText(const QString& head, qint64 id, const QString& name, const QString& deal,
                      const QString& type);

} // namespace vrn::forms
