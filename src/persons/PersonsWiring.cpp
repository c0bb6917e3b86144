/*
 * Connects the persons window to the program's services table; a label's text goes through the
 * text overload, which trims and converts it before calling the numeric one.
 */
#include "persons/PersonsWiring.h"

#include "common/Services.h"
#include "persons/Ashkhas.h"

namespace vrn {

void namayesh_ashkhas(qint64 id)
{
    if (id > 0)
        TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Card);
}

void namayesh_ashkhas(const QString& idText)
{
    bool ok = false;
    const qint64 id = idText.trimmed().toLongLong(&ok);
    if (ok)
        namayesh_ashkhas(id);
}

void wirePersons()
{
    Services& s = services();
    s.namayesh_ashkhas = [](qint64 id) { namayesh_ashkhas(id); };
    s.openPersons = [] { TF_Ashkhas::openNew(); };
}

} // namespace vrn
