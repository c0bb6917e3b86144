// The attachment import: choose files, copy them into the record's folder with a progress window, and
// hand the folder back to the asking window.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "attachments/AttachmentFolders.h"
#include "common/FolderFiles.h"

class QLabel;
class QProgressBar;

namespace vrn {

class TF_PicImport : public QWidget
{
    Q_OBJECT
public:
    using Done = std::function<void(const QString& folder)>;

    explicit TF_PicImport(QWidget* parent = nullptr);

    // The one attach path of persons, owners' files and contracts: under the right of the asking window
    // (parent; this window's own without one), lets the user choose files and copies them into the
    // record's folder (AttachmentFolders::resolve; recordId 0 for a record not saved yet, currentFolder
    // the record's stored folder or the one chosen before in the asking window). shown holds the files
    // the asking window has shown (none when null) and gains those copied. done receives the folder,
    // which the asking window stores in its record's aks when it saves. A cancelled choice or a refusal
    // changes nothing and does not call done. Returns whether done was called.
    static bool openFor(AttachmentKind kind, qint64 recordId, const QString& currentFolder, const Done& done,
                        QWidget* parent = nullptr, FolderFiles::Shown* shown = nullptr);

    // Copies files into folder (created when missing) with this window's progress. A file of the same
    // name that shown holds is replaced when the clerk says so; any other (another workstation's) is
    // kept and the copy goes beside it under a free name. Returns the names copied; shown gains them.
    QStringList copyInto(const QStringList& files, const QString& folder, FolderFiles::Shown& shown);

private:
    enum class Replace { Ask, All, None };
    bool replaceExisting(const QString& name, Replace& choice);

    QLabel* m_label;
    QProgressBar* m_ProgressBar1;
};

} // namespace vrn
