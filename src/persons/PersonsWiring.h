// The persons register's entry points for the rest of the program.
#pragma once

#include <QString>

namespace vrn {

// A person's card, read-only. Nothing happens for an id below 1.
void namayesh_ashkhas(qint64 id);
// The same for the text of an id label: nothing for its placeholder or a text that is no whole number.
void namayesh_ashkhas(const QString& idText);

// Sets services().namayesh_ashkhas and services().openPersons (a fresh persons window for a new person,
// which hands nobody back).
void wirePersons();

} // namespace vrn
