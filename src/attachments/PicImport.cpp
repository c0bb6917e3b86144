#include "attachments/PicImport.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "common/Dialogs.h"
#include "common/Messages.h"
#include "common/RightsGuard.h"
#include "common/WaitForm.h"
#include "common/WindowHabits.h"
#include "common/WindowRegistry.h"
#include "data/AttachedFiles.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ثبت فایل های مربوط به ملک");
const QString wait = QStringLiteral("لطفا چند لحظه صبر کنید ...");
const QString chooseFiles = QStringLiteral("انتخاب فایل");
const QString cancel = QStringLiteral("انصراف");
// Our own: the replace question and the failures of the copy.
const QString replaceQuestion = QStringLiteral("فایل «%1» در این پوشه وجود دارد. جایگزین شود؟");
const QString copyFailed = QStringLiteral("فایل «%1» کپی نشد: %2.\nهیچ فایلی از این انتخاب پیوست نشد.");
const QString folderFailed = QStringLiteral("پوشه «%1» ساخته نشد.");
} // namespace Texts

bool sameFile(const QFileInfo& a, const QString& b)
{
    return !b.isEmpty() && QFileInfo::exists(b) && QFileInfo(b).canonicalFilePath() == a.canonicalFilePath();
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
    m_cancel = new QPushButton(Texts::cancel, this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancel->setEnabled(false);
        cancelJob();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_ProgressBar1);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    setFixedSize(QSize(380, 120));
}

bool TF_PicImport::openFor(AttachmentKind kind, qint64 recordId, AttachedFiles& files, QWidget* parent)
{
    TF_PicImport progress;
    progress.m_asking = parent;
    bool attached = false;
    // Attaching copies for the record's save: it needs the asking window's right, checked again once
    // the files are chosen and after the copy.
    RightsGuard::acting(
        [&] {
            const QStringList chosen = Dialogs::openFileNames(parent, Texts::chooseFiles);
            if (chosen.isEmpty())
                return;
            const QString root = AttachedFolder::root();
            const AttachmentFolders::Resolved target =
                AttachmentFolders::resolve(kind, recordId, files, root);
            QList<AttachedFolder::Replacement> replacing;
            const QList<Copy> copies = progress.plan(chosen, target.folder, files, replacing);
            if (copies.isEmpty())
                return;
            const QString run = AttachedFolder::makeNew(root, AttachmentFolders::tableOf(kind));
            if (run.isEmpty()) {
                Messages::error(Texts::folderFailed.arg(isolateLeftToRight(QDir::toNativeSeparators(root))),
                                parent);
                return;
            }
            // This choice's copies, whole or none.
            auto removeRun = qScopeGuard([&run] { AttachedFolder::removeNew(run); });
            centreOnScreen(&progress);
            progress.show();
            QString failedName;
            FolderFiles::Failure failure;
            const Outcome outcome = progress.copyAll(copies, run, failedName, failure);
            progress.hide();
            // A copy still held by its source removes its folder once it ends.
            if (outcome == Outcome::Left)
                removeRun.dismiss();
            if (outcome == Outcome::Failed)
                Messages::error(
                    Texts::copyFailed.arg(isolateLeftToRight(failedName), FolderFiles::reasonOf(failure)),
                    parent);
            // Nothing to attach to once the asking window has gone meanwhile.
            if (outcome != Outcome::Copied || (parent && !progress.m_asking))
                return;
            // The right may have gone while the files were copied.
            if (!RightsGuard::checkStillActing())
                return;
            if (!files.add(run, replacing)) {
                Messages::error(Texts::folderFailed.arg(
                                    isolateLeftToRight(QDir::toNativeSeparators(files.pending().folder))),
                                parent);
                return;
            }
            removeRun.dismiss();
            attached = true;
        },
        parent ? parent : &progress);
    return attached;
}

QList<TF_PicImport::Copy> TF_PicImport::plan(const QStringList& chosen, const QString& recordFolder,
                                             const AttachedFiles& files,
                                             QList<AttachedFolder::Replacement>& replacing)
{
    QList<Copy> copies;
    Replace choice = Replace::Ask;
    const QString waiting = files.pending().folder;
    for (const QString& file : chosen) {
        const QFileInfo source(file);
        const QString name = source.fileName();
        const QString inRecord = recordFolder.isEmpty() ? QString() : QDir(recordFolder).filePath(name);
        const QString inWaiting = waiting.isEmpty() ? QString() : QDir(waiting).filePath(name);
        // A file chosen from the record's own folder, or from those waiting, is in place already.
        if (sameFile(source, inRecord) || sameFile(source, inWaiting))
            continue;
        // One of this window's own, waiting or chosen twice: replaced when the clerk says so.
        const auto planned =
            std::find_if(copies.begin(), copies.end(), [&name](const Copy& c) { return c.name == name; });
        if (planned != copies.end() || (!inWaiting.isEmpty() && FolderFiles::taken(inWaiting))) {
            if (!replaceExisting(name, choice))
                continue;
            if (planned != copies.end())
                planned->source = file;
            else
                copies.append({file, name});
            continue;
        }
        // A file of the record's folder the window has shown: replaced at the save when the clerk says so
        // and it is still the version shown then. One another workstation wrote is kept beside.
        if (!inRecord.isEmpty() && FolderFiles::taken(inRecord) && files.shown().contains(inRecord)) {
            const FolderFiles::Stamp shown = FolderFiles::stampOf(inRecord);
            if (!replaceExisting(name, choice))
                continue;
            replacing.append({QDir::cleanPath(inRecord), shown});
        }
        copies.append({file, name});
    }
    return copies;
}

TF_PicImport::Outcome TF_PicImport::copyAll(const QList<Copy>& copies, const QString& run,
                                            QString& failedName, FolderFiles::Failure& failure)
{
    // What the copy owns: a cancelled copy held by its source ends after this window's wait.
    struct Run
    {
        QList<Copy> copies;
        QString folder;
        qint64 total = 0;
        std::mutex mutex;
        bool ended = false;
        bool left = false; // the wait ended first: the copy removes the folder when it ends
        bool failed = false;
        QString failedName;
        FolderFiles::Failure failure;
    };
    auto state = std::make_shared<Run>();
    state->copies = copies;
    state->folder = run;
    // Sources of unknown size (a pipe) leave the bar busy; the others move it by bytes.
    bool known = true;
    for (const Copy& c : copies) {
        const QFileInfo info(c.source);
        known = known && info.isFile();
        state->total += info.isFile() ? info.size() : 0;
    }
    m_ProgressBar1->setRange(0, known ? 100 : 0);
    m_ProgressBar1->setValue(0);
    m_cancel->setEnabled(true);
    m_copying = true;
    const bool ended = runJob(
        [state] {
            qint64 before = 0;
            for (const Copy& c : std::as_const(state->copies)) {
                if (waitJobCancelled())
                    break;
                const QString to = state->folder + QLatin1Char('/') + c.name;
                qint64 written = 0;
                FolderFiles::Failure why;
                const bool done = FolderFiles::copyFile(
                    c.source, to, false,
                    [&](qint64 bytes) {
                        written = bytes;
                        reportJobProgress(before + bytes, state->total);
                        return !waitJobCancelled();
                    },
                    &why);
                if (!done) {
                    std::lock_guard lock(state->mutex);
                    state->failed = !waitJobCancelled();
                    state->failedName = c.name;
                    state->failure = why;
                    break;
                }
                before += written;
                reportJobProgress(before, state->total);
            }
            std::lock_guard lock(state->mutex);
            state->ended = true;
            if (state->left)
                AttachedFolder::removeNew(state->folder);
        },
        this,
        [this, known](qint64 done, qint64 all) {
            if (known)
                m_ProgressBar1->setValue(AttachmentFolders::progressPercent(done, all));
        });
    m_copying = false;
    std::lock_guard lock(state->mutex);
    if (!ended && !state->ended) {
        state->left = true;
        return Outcome::Left;
    }
    if (state->failed) {
        failedName = state->failedName;
        failure = state->failure;
        return Outcome::Failed;
    }
    // A cancel the copy did not see before its end still attaches nothing.
    return waitJobCancelled() ? Outcome::Cancelled : Outcome::Copied;
}

void TF_PicImport::closeEvent(QCloseEvent* event)
{
    // Closing the window while it copies is the clerk's cancel.
    if (m_copying) {
        m_cancel->setEnabled(false);
        cancelJob();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool TF_PicImport::replaceExisting(const QString& name, Replace& choice)
{
    if (choice != Replace::Ask)
        return choice == Replace::All;
    switch (Messages::show(MessageIcon::Question, Texts::replaceQuestion.arg(isolateLeftToRight(name)),
                           QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll,
                           m_asking ? m_asking.data() : this)) {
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
