// A finished file put in place of an older one so that it is on the disk when the program says so: a power
// cut or a drive pulled afterwards never leaves an empty or cut file under the name.
#pragma once

#include <QString>

namespace vrn {

// Flushes what was written to the file at path to its disk; false when that fails.
bool syncFile(const QString& path);
// Flushes a folder's entries (a file renamed or made in it) to its disk; a file system that keeps no such
// order (it refuses to flush a folder) counts as flushed. False when the flush fails.
bool syncFolder(const QString& folder);
// Flushes part, renames it over target in one step and flushes target's folder: the older file stays as it
// was until the new one is whole on the disk. False when a step fails; part is left for the caller then.
bool putInPlace(const QString& part, const QString& target);

} // namespace vrn
