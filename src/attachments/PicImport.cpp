#include "attachments/PicImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "common/Dialogs.h"
#include "common/FolderFiles.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/RightsGuard.h"
#include "common/WindowHabits.h"
#include "common/WindowRegistry.h"
#include "data/UserHistory.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ثبت فایل های مربوط به ملک");
const QString wait = QStringLiteral("لطفا چند لحظه صبر کنید ...");
const QString chooseFiles = QStringLiteral("انتخاب فایل");
// Our own: the replace question and the failures of the copy.
const QString replaceQuestion = QStringLiteral("فایل «%1» در این پوشه وجود دارد. جایگزین شود؟");
const QString copyFailed = QStringLiteral("فایل «%1» کپی نشد.");
const QString folderFailed = QStringLiteral("پوشه «%1» ساخته نشد.");
} // namespace Texts

} // namespace

TF_PicImport::TF_PicImport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_PicImport"));
    applyWindowHabits(this, WindowKind::Normal);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowTitle(Texts::caption);
    m_label = new QLabel(Texts::wait, this);
    m_ProgressBar1 = new QProgressBar(this);
    m_ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_ProgressBar1->setRange(0, 100);
    m_ProgressBar1->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_ProgressBar1);
    setFixedSize(QSize(380, 90));
}

bool TF_PicImport::openFor(AttachmentKind kind, qint64 recordId, const QString& currentFolder,
                           const Done& done, QWidget* parent, FolderFiles::Shown* shown)
{
    TF_PicImport progress;
    FolderFiles::Shown none;
    bool copied = false;
    // Attaching writes into the record's folder: it needs the asking window's right, checked again
    // once the files are chosen and where the log line is written.
    RightsGuard::acting(
        [&] {
            const QStringList files = Dialogs::openFileNames(parent, Texts::chooseFiles);
            if (files.isEmpty())
                return;
            const AttachmentFolders::Resolved target =
                AttachmentFolders::resolve(kind, recordId, currentFolder, AttachmentFolders::root());
            if (target.folder.isEmpty() || !QDir().mkpath(target.folder)) {
                const QString folder = target.folder.isEmpty() ? AttachmentFolders::root() : target.folder;
                Messages::error(Texts::folderFailed.arg(isolateLeftToRight(QDir::toNativeSeparators(folder))),
                                parent);
                return;
            }
            if (!target.logLine.isEmpty())
                user_history(target.logLine);

            centreOnScreen(&progress);
            progress.show();
            progress.copyInto(files, target.folder, shown ? *shown : none);
            progress.close();
            copied = true;
            if (done)
                done(target.folder);
        },
        parent ? parent : &progress);
    return copied;
}

QStringList TF_PicImport::copyInto(const QStringList& files, const QString& folder, FolderFiles::Shown& shown)
{
    QStringList copied;
    if (!QDir().mkpath(folder))
        return copied;
    const QDir target(folder);
    Replace choice = Replace::Ask;
    const int count = int(files.size());
    for (int i = 0; i < count; ++i) {
        m_ProgressBar1->setValue(AttachmentFolders::progressPercent(i + 1, count));
        m_ProgressBar1->repaint();
        const QFileInfo source(files.at(i));
        const QString name = source.fileName();
        QString to = target.filePath(name);
        // A file chosen from the record's own folder is already in place.
        if (QFileInfo(to).exists() && QFileInfo(to).canonicalFilePath() == source.canonicalFilePath()) {
            copied << name;
            continue;
        }
        // Only a file this window has shown is replaced, when the clerk says so; one another
        // workstation wrote since is kept and this file goes beside it.
        bool replace = false;
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
            if (shown.contains(to)) {
                if (!replaceExisting(name, choice))
                    continue;
                replace = true;
            } else {
                to = target.filePath(FolderFiles::freeName(target, name));
            }
        }
        bool done = FolderFiles::copyFile(source.filePath(), to, replace);
        // A free name taken meanwhile by another workstation: the next one.
        for (int tries = 0; !done && !replace && QFileInfo::exists(to) && tries < 10; ++tries) {
            to = target.filePath(FolderFiles::freeName(target, name));
            done = FolderFiles::copyFile(source.filePath(), to, false);
        }
        // A failed copy is reported and the others go on.
        if (done) {
            copied << QFileInfo(to).fileName();
            shown.add(to);
        } else {
            Messages::error(Texts::copyFailed.arg(isolateLeftToRight(name)), this);
        }
    }
    return copied;
}

bool TF_PicImport::replaceExisting(const QString& name, Replace& choice)
{
    if (choice != Replace::Ask)
        return choice == Replace::All;
    switch (Messages::show(MessageIcon::Question, Texts::replaceQuestion.arg(isolateLeftToRight(name)),
                           QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll,
                           this)) {
    case QMessageBox::YesToAll:
        choice = Replace::All;
        return true;
    case QMessageBox::NoToAll:
        choice = Replace::None;
        return false;
    case QMessageBox::Yes:
    case QMessageBox::Ok:
        return true;
    default:
        return false;
    }
}

} // namespace vrn
