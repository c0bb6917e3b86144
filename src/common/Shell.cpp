// The shell seam: opening a folder, a file or a web address with the desktop's default program.
#include "common/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vrn {
namespace {

class Desktop : public ShellHandler
{
public:
    bool open(const QString& target) override
    {
        const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                                                    : QUrl::fromUserInput(target);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
};

Desktop& desktop()
{
    static Desktop d;
    return d;
}

ShellHandler*& current()
{
    static ShellHandler* h = &desktop();
    return h;
}

} // namespace

namespace Shell {

bool openPath(const QString& path)
{
    return current()->open(path);
}

bool openAddress(const QString& address)
{
    return current()->open(address);
}

void setHandler(ShellHandler* handler)
{
    current() = handler ? handler : &desktop();
}

} // namespace Shell
} // namespace vrn
