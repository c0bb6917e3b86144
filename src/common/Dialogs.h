// The dialog seam: file and folder choosers.
#pragma once

#include <QString>

class QWidget;

namespace vrn {

// Answers the file and folder dialogs; tests install their own.
class DialogHandler
{
public:
    virtual ~DialogHandler() = default;
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;
};

namespace Dialogs {

// Each returns an empty text (or list) when the user cancels. A dialog for the user's own files is given
// no folder, or a bare file name: it opens in the folder last chosen in such a dialog (remembered across
// runs), else in the home folder, never in the program's working folder.
QString openFileName(QWidget* parent, const QString& caption, const QString& dir = {},
                     const QString& filter = {});
QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir = {},
                          const QString& filter = {});
QString saveFileName(QWidget* parent, const QString& caption, const QString& dir = {},
                     const QString& filter = {});
QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir = {});
// nullptr restores the real dialogs. The handler is not owned.
void setHandler(DialogHandler* handler);

} // namespace Dialogs
} // namespace vrn
