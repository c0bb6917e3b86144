// Matching: the requests that suit an owner's file and the files that suit a request, found by the
// advanced search from criteria the record implies.
#pragma once

#include <QString>

namespace vrn {

// From an owner's file (its key as text) to applicants' requests; the criteria window is hidden after.
void mavared_malekin(const QString& id);
// From an applicant's request to owners' files; the criteria window stays.
void mavared_motaghaziyan(const QString& id);

} // namespace vrn
