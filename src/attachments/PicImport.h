// The attachment import: choose files, copy them into the record's folder with a progress window, and
// hand the folder back to the asking window.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "attachments/AttachmentFolders.h"

class QLabel;
class QProgressBar;

namespace vrn {

class TF_PicImport : public QWidget
{
    Q_OBJECT
public:
    using Done = std::function<void(const QString& folder)>;

    explicit TF_PicImport(QWidget* parent = nullptr);

    // Lets the user choose files and copies them into the record's folder (AttachmentFolders::resolve;
    // recordId 0 for a record not saved yet, currentFolder the record's stored folder or the one chosen
    // before in the asking window). done receives the folder, which the asking window stores in its
    // record's aks when it saves. A cancelled choice changes nothing and does not call done. Returns
    // whether done was called.
    static bool openFor(AttachmentKind kind, qint64 recordId, const QString& currentFolder, const Done& done,
                        QWidget* parent = nullptr);

    // Copies files into folder (created when missing) with this window's progress; asks before
    // replacing a file of the same name. Returns the names copied.
    QStringList copyInto(const QStringList& files, const QString& folder);

private:
    enum class Replace { Ask, All, None };
    bool replaceExisting(const QString& name, Replace& choice);

    QLabel* m_label;
    QProgressBar* m_ProgressBar1;
};

} // namespace vrn
