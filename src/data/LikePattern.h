// LIKE patterns that match typed text literally.
#pragma once

#include <QString>

namespace vrn {

// The escape character every literal LIKE uses: write "col LIKE ? ESCAPE '!'" (see likeEscape()).
inline constexpr char likeEscapeChar = '!';

// The SQL tail " ESCAPE '!'" to put after "col LIKE ?".
QString likeEscape();

// "%text%": finds text anywhere, its own "%", "_" and "!" taken literally.
QString containsPattern(const QString& text);

// "%text%" where the text's own "%" and "_" stay wildcards and "!" is taken literally, so that no
// typed character (quotes and backslashes included) can break the pattern.
QString wildcardPattern(const QString& text);

} // namespace vrn
