// Column layouts of result grids: the user's, kept in config.Ini, and the designed ones.
#pragma once

#include <QString>

class QHeaderView;

namespace vrn::GridLayouts {

// Reads the user's layouts from the file (a missing file gives an empty store).
void open(const QString& path);
// Writes the user's layouts back to the file.
void close();
// Remembers the header's designed layout under section, then restores the user's one if stored.
void attach(QHeaderView* header, const QString& section);
// Stores the header's layout as the user's.
void save(QHeaderView* header, const QString& section);
// Writes the user's layouts to the file now.
void sync();
// Puts the designed layout back.
void restoreDefault(QHeaderView* header, const QString& section);

} // namespace vrn::GridLayouts
