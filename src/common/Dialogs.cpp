/*
 * Passes each file or folder question to the current handler, which is the real Qt dialogs until
 * another is installed. Each call works out the starting folder, asks, remembers the folder of the
 * answer and then checks that the user may still act. The remembered folder lives in the program's
 * state file, and only calls given no absolute folder read or change it.
 */
#include "common/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include "common/ProgramPaths.h"
#include "common/RightsGuard.h"

namespace vrn {
namespace {

class RealDialogs : public DialogHandler
{
public:
    QString openFileName(QWidget* p, const QString& c, const QString& d, const QString& f) override
    {
        return QFileDialog::getOpenFileName(p, c, d, f);
    }
    QStringList openFileNames(QWidget* p, const QString& c, const QString& d, const QString& f) override
    {
        return QFileDialog::getOpenFileNames(p, c, d, f);
    }
    QString saveFileName(QWidget* p, const QString& c, const QString& d, const QString& f) override
    {
        return QFileDialog::getSaveFileName(p, c, d, f);
    }
    QString existingDirectory(QWidget* p, const QString& c, const QString& d) override
    {
        return QFileDialog::getExistingDirectory(p, c, d);
    }
};

RealDialogs& real()
{
    static RealDialogs r;
    return r;
}

// Returns a reference to the pointer itself, so that setHandler can assign through it.
DialogHandler*& current()
{
    static DialogHandler* h = &real();
    return h;
}

const QString lastFolderKey = QStringLiteral("dialogs/lastFolder");

// True for an empty text or a bare "list.pdf"; an absolute folder is the caller's own choice.
bool forUserFiles(const QString& dir)
{
    return dir.isEmpty() || QDir::isRelativePath(dir);
}

// Where a dialog for the user's own files opens; a bare name is offered in that folder.
QString startIn(const QString& dir)
{
    if (!forUserFiles(dir))
        return dir;
    QString folder =
        QSettings(ProgramPaths::stateFile(), QSettings::IniFormat).value(lastFolderKey).toString();
    // The remembered folder may have been removed or its drive unplugged since; the home folder
    // stands in then.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // With /home/u/docs remembered, "list.pdf" is offered as /home/u/docs/list.pdf.
    return dir.isEmpty() ? folder : QDir(folder).filePath(dir);
}

// A file or folder was chosen in a dialog that may have stood open for long: an act goes on only while
// its right still holds. False when the act, its work already stored, may not go on: nothing was chosen.
bool chosen(bool any)
{
    // A cancelled dialog passes without the check, as there is no act to go on with.
    return !any || RightsGuard::checkStillActing();
}

void remember(const QString& dir, const QString& folder)
{
    // A dialog opened in an absolute folder leaves the remembered one alone, and so does a
    // cancelled one.
    if (!forUserFiles(dir) || folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return;
    QSettings state(ProgramPaths::stateFile(), QSettings::IniFormat);
    state.setValue(lastFolderKey, QDir::cleanPath(folder));
}

} // namespace

namespace Dialogs {

QString openFileName(QWidget* p, const QString& c, const QString& d, const QString& f)
{
    const QString file = current()->openFileName(p, c, startIn(d), f);
    // Done before the right is checked, so the folder is remembered even when the answer is then
    // dropped.
    if (!file.isEmpty())
        remember(d, QFileInfo(file).path());
    return chosen(!file.isEmpty()) ? file : QString();
}

QStringList openFileNames(QWidget* p, const QString& c, const QString& d, const QString& f)
{
    const QStringList files = current()->openFileNames(p, c, startIn(d), f);
    // The first file stands for all: its folder is the one remembered.
    if (!files.isEmpty())
        remember(d, QFileInfo(files.first()).path());
    return chosen(!files.isEmpty()) ? files : QStringList();
}

QString saveFileName(QWidget* p, const QString& c, const QString& d, const QString& f)
{
    const QString file = current()->saveFileName(p, c, startIn(d), f);
    if (!file.isEmpty())
        remember(d, QFileInfo(file).path());
    return chosen(!file.isEmpty()) ? file : QString();
}

QString existingDirectory(QWidget* p, const QString& c, const QString& d)
{
    const QString folder = current()->existingDirectory(p, c, startIn(d));
    remember(d, folder);
    return chosen(!folder.isEmpty()) ? folder : QString();
}

void setHandler(DialogHandler* handler)
{
    current() = handler ? handler : &real();
}

} // namespace Dialogs
} // namespace vrn
