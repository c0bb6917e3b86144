#include "attachments/PicImport.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include "common/Dialogs.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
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

// Copies through a short temporary name in the target folder (a name at the file system's limit has no
// room for a suffix), so that a failed copy never leaves half a file or loses the old one.
bool copyFile(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile part(QFileInfo(to).path() + QStringLiteral("/.part-XXXXXX"));
    if (!part.open())
        return false;
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty())
        if (part.write(chunk) != chunk.size())
            return false;
    if (source.error() != QFileDevice::NoError || !part.flush())
        return false;
    part.setPermissions(source.permissions());
    // rename replaces an old file of the name in one step.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    part.setAutoRemove(false);
    return true;
}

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
                           const Done& done, QWidget* parent)
{
    const QStringList files = Dialogs::openFileNames(parent, Texts::chooseFiles);
    if (files.isEmpty())
        return false;
    bool copied = false;
    guarded(
        [&] {
            const AttachmentFolders::Resolved target =
                AttachmentFolders::resolve(kind, recordId, currentFolder, AttachmentFolders::root());
            if (!QDir().mkpath(target.folder)) {
                Messages::error(
                    Texts::folderFailed.arg(isolateLeftToRight(QDir::toNativeSeparators(target.folder))),
                    parent);
                return;
            }
            if (!target.logLine.isEmpty())
                user_history(target.logLine);

            TF_PicImport progress;
            centreOnScreen(&progress);
            progress.show();
            progress.copyInto(files, target.folder);
            progress.close();
            copied = true;
            if (done)
                done(target.folder);
        },
        parent);
    return copied;
}

QStringList TF_PicImport::copyInto(const QStringList& files, const QString& folder)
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
        const QString to = target.filePath(name);
        // A file chosen from the record's own folder is already in place.
        if (QFileInfo(to).exists() && QFileInfo(to).canonicalFilePath() == source.canonicalFilePath()) {
            copied << name;
            continue;
        }
        if (QFileInfo::exists(to) && !replaceExisting(name, choice))
            continue;
        // A failed copy is reported and the others go on.
        if (copyFile(source.filePath(), to))
            copied << name;
        else
            Messages::error(Texts::copyFailed.arg(isolateLeftToRight(name)), this);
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
