// The attachment import: choose files and copy them, with a progress window, to wait for the record's
// save in the asking window's attachments.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "attachments/AttachmentFolders.h"
#include "common/FolderFiles.h"
#include "data/RecordEdit.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vrn {

class AttachedFiles;

class TF_PicImport : public QWidget
{
    Q_OBJECT
public:
    explicit TF_PicImport(QWidget* parent = nullptr);

    // The one attach path of persons, owners' files and contracts: under the right of the asking window
    // (parent; this window's own without one), lets the clerk choose files and copies them, off the GUI
    // thread with the progress by bytes and «انصراف», into a folder where they wait for the record's save
    // in files (the asking window's attachments; recordId 0 for a record not saved yet). A file named as
    // one the window has shown in the record's folder, or as one waiting, replaces it when the clerk says
    // so (the record's at the save, if it is still the one shown); any other goes beside it at the save.
    // The first failure stops the copy with one message saying why. A failure, a cancel or a refusal
    // attaches nothing and leaves no copy; a cancel ends the wait within a second or two whatever the
    // source does (a copy the system holds on a source that stopped sending removes itself once it ends).
    // Returns whether files were attached.
    static bool openFor(AttachmentKind kind, qint64 recordId, AttachedFiles& files,
                        QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Copy
    {
        QString source;
        QString name;
    };
    enum class Replace { Ask, All, None };
    // Left: cancelled while its source holds the copy, which removes its folder once it ends.
    enum class Outcome { Copied, Cancelled, Failed, Left };

    // The copies the chosen files make, after the questions on names taken; replacing gains the files of
    // the record's folder (recordFolder) the clerk agreed to replace.
    QList<Copy> plan(const QStringList& chosen, const QString& recordFolder, const AttachedFiles& files,
                     QList<AttachedFolder::Replacement>& replacing);
    bool replaceExisting(const QString& name, Replace& choice);
    // Copies into the folder run on a worker thread while this window shows the progress; on a failure
    // failedName and failure say which file and why.
    Outcome copyAll(const QList<Copy>& copies, const QString& run, QString& failedName,
                    FolderFiles::Failure& failure);

    QLabel* m_label;
    QProgressBar* m_ProgressBar1;
    QPushButton* m_cancel;
    bool m_copying = false;
    QPointer<QWidget> m_asking; // the window the questions stand over
};

} // namespace vrn
