// The record opener for applicants' requests: a stored request in its form, for editing or to view.
#pragma once

#include <QtGlobal>

namespace vrn {

class RequestForm;

// Opens the request in a fresh form of its type through the two menus, adapted to its deal, with every
// field and amenity filled and the form in stored mode; readOnly then gives the read-only view. Says so
// and returns nullptr when there is no such request.
RequestForm* namayesh_motaghaziyan(qint64 id, bool readOnly = false);

// A new request form of a deal and a property word, as the two menus' buttons would open it.
RequestForm* openNewRequest(const QString& deal, const QString& type);

} // namespace vrn
