// Skins: Qt style sheets applied to the whole application.
#pragma once

#include <QString>

namespace vrn::Skins {

// Applies the style sheet in path to every window; false (and nothing changes) when the
// file does not exist or cannot be read. An empty path loads nothing.
bool apply(const QString& path);
// The skin file applied last.
QString current();

} // namespace vrn::Skins
