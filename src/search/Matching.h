// Matching: the requests that suit an owner's file and the files that suit a request, found by the
// advanced search from criteria the record implies.
#pragma once

#include <QString>

namespace vrn {

// Both stand behind the advanced search's right. False, after saying why, when the account lacks it or
// the record is gone.

// From an owner's file (its key as text) to applicants' requests; the criteria window is hidden after.
bool mavared_malekin(const QString& id);
// From an applicant's request to owners' files; the criteria window stays.
bool mavared_motaghaziyan(const QString& id);

} // namespace vrn
