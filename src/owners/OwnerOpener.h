// The record opener for owners' files: a stored file in its listing form, for editing or to view.
#pragma once

#include <QtGlobal>

namespace vrn {

class OwnerForm;

// Opens the file in a fresh form of its type, adapted to its deal, with every field and the amenities
// filled and the form in edit mode; readOnly then hides every record, person and attachment button and
// shows the person card. Says so and returns nullptr when there is no such file.
OwnerForm* namayesh_malekin(qint64 id, bool readOnly = false);

} // namespace vrn
