// The application object's settings and the program-wide habits, made once at start-up.
#pragma once

#include <QString>

namespace vrn {

// Names, version, direction, locale, Qt's Persian texts, font, the message boxes' title and the
// window habits. No application display name is set, so window titles stay exactly their captions.
void setUpApplication();

// What start-up says when the built-in connection cannot be opened: the Persian connection message
// with the server's own text below it.
QString startupConnectionFailure(const QString& serverText);

} // namespace vrn
