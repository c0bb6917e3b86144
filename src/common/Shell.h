// The shell seam: opening a folder, a file or a web address with the desktop's default program.
#pragma once

#include <QString>

namespace vrn {

// Opens what the desktop is asked for; tests install their own to record the calls.
class ShellHandler
{
public:
    virtual ~ShellHandler() = default;
    // target is a local path (folder or file) or a web address; false when nothing could open it.
    virtual bool open(const QString& target) = 0;
};

namespace Shell {

// A local folder or file (an absolute or relative path).
bool openPath(const QString& path);
// A web address such as "https://...".
bool openAddress(const QString& address);
// nullptr restores the desktop. The handler is not owned.
void setHandler(ShellHandler* handler);

} // namespace Shell
} // namespace vrn
