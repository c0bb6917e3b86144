// Where the program finds its own files and keeps the user's.
#pragma once

#include <QString>

namespace vrn::ProgramPaths {

// The folder of the executable.
QString programDir();
// skins/ beside the program.
QString skinsDir();
// report_forms/ beside the program, where an office may put its own templates.
QString reportFormsDir();
// Points reportFormsDir() elsewhere (tests); an empty path restores the default.
void setReportFormsDir(const QString& path);
// The grid-layout store: config.Ini beside the program when that folder is writable, else in
// the user's config folder.
QString gridLayoutFile();
// The user's state folder (remembered run state such as a finished upgrade).
QString stateDir();
// The remembered run state's settings file in stateDir().
QString stateFile();
// The program's own settings file in the user's config folder.
QString configFile();
// An address or other value the office may set: $environment when set, else key of the settings
// file, else fallback; blanks trimmed.
QString configValue(const char* environment, const QString& key, const QString& fallback);

} // namespace vrn::ProgramPaths
