#include "admin/Backup.h"

#include <exception>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "admin/BackupTool.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/ProgramPaths.h"
#include "common/RightsGuard.h"
#include "common/Services.h"
#include "common/ShamsiDate.h"
#include "common/WaitForm.h"
#include "common/WindowHabits.h"
#include "common/WindowKeys.h"
#include "data/Database.h"
#include "data/RuntimeSettings.h"
#include "data/SettingsStore.h"
#include "data/UserHistory.h"

namespace vrn {
namespace {

// The window's own texts.
namespace Texts {
const QString caption = QStringLiteral("پشتیان گیری و بازیابی اطلاعات");
const QString folder1Label = QStringLiteral("محل ذخیره فایل پشتیبان اول");
const QString folder2Label = QStringLiteral("محل ذخیره فایل پشتیبان دوم");
const QString backupButton = QStringLiteral("پشتیبان گیری");
const QString restoreButton = QStringLiteral("بازگردانی");
const QString fileFilter = QStringLiteral("MySQL File|*.sql");
const QString selectDirectory = QStringLiteral("Select a directory");
const QString noFolder = QStringLiteral("پوشه وجود ندارد ");
const QString saved1 = QStringLiteral("فایل پشتیبان در مسیر اول ذخیره گردید");
const QString path1 = QStringLiteral("مسیر فایل پشتیبان اول:");
const QString saved2 = QStringLiteral("فایل پشتیبان در مسیر دوم ذخیره گردید");
const QString path2 = QStringLiteral("مسیر فایل پشتیبان دوم:");
const QString backupLog = QStringLiteral("پشتیبان گیری اطلاعات در مسیر: ");
const QString backupFailed = QStringLiteral("خطا در پشتيبان گيري ");
const QString tryLater = QStringLiteral("در زمان ديگري امتحان نماييد");
const QString noFileChosen = QStringLiteral("فایلی جهت بازگردانی انتخاب نشد");
const QString restoreFailed = QStringLiteral("خطا در بازگردانی اطلاعات ");
const QString restartProgram = QStringLiteral("لطفا برنامه را بسته و دوباره باز کنید");
const QString restored = QStringLiteral("اطلاعات با موفقیت بازگردانی شد");
const QString restoreLog = QStringLiteral("بازگردانی اطلاعات انجام شد");
// Our own: the restored data does not hold the session's account.
const QString accountGone = QStringLiteral(
    "حساب کاربری شما در اطلاعات بازگردانی شده وجود ندارد. لطفا با یکی از کاربران این اطلاعات دوباره وارد شوید.");
// Texts of the safer restore.
const QString confirmRestore =
    QStringLiteral("همه اطلاعات فعلی برنامه پاک شده و اطلاعات فایل انتخاب شده جایگزین "
                   "آن می شود. آیا از بازگردانی اطلاعات مطمئن هستید؟");
const QString noSafetyCopy = QStringLiteral("از اطلاعات فعلی نسخه پشتیبان تهیه نشد، بنابراین بازگردانی انجام "
                                            "نشد و اطلاعات فعلی تغییری نکرد.");
const QString rolledBack = QStringLiteral("اطلاعات پیش از بازگردانی دوباره برقرار شد. نسخه پشتیبان آن در این "
                                          "مسیر است:");
const QString notRolledBack =
    QStringLiteral("اطلاعات پیش از بازگردانی برقرار نشد و پایگاه داده اکنون ناقص است. نسخه پشتیبان آن در "
                   "این مسیر است و باید آن را از همین پنجره بازگردانی کنید:");
const QString notRestored = QStringLiteral("بازگردانی انجام نشد و اطلاعات فعلی تغییری نکرد.");
const QString stillIncomplete =
    QStringLiteral("پایگاه داده همچنان ناقص است. نسخه پشتیبان کامل آن در این مسیر است و باید آن را از همین "
                   "پنجره بازگردانی کنید:");
const QString notFinished =
    QStringLiteral("اطلاعات فایل بارگذاری شد اما سرور پایگاه داده پاسخ نداد تا بازگردانی به پایان برسد. همین "
                   "فایل را دوباره از همین پنجره بازگردانی کنید:");
const QString notWholeDump = QStringLiteral("فایل انتخاب شده یک فایل پشتیبان کامل نیست و بازگردانی نشد. "
                                            "اطلاعات فعلی تغییری نکرد.");
const QString restoredUpgraded =
    QStringLiteral("اطلاعات بازگردانی شده از نسخه قدیمی تری از برنامه بود و جداول آن "
                   "برای این نسخه بروزرسانی شد.");
const QString upgradeRequest = QStringLiteral("لطفا از صفحه تنظیمات کلی، پایگاه داده را بروزرسانی کنید");
const QString backupCancelled =
    QStringLiteral("پشتیبان گیری لغو شد؛ فایل پشتیبان تازه ای ساخته نشد و پشتیبان های قبلی دست نخورده ماند.");
} // namespace Texts

const QString lineBreak = QStringLiteral("\r");
const QString paragraph = QStringLiteral("\r\r");
const QString safetyPrefix = QStringLiteral("BeforeRestore");

// "Name|pattern" as a file dialog filter "Name (pattern)".
QString dialogFilter(const QString& filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    return bar < 0 ? filter
                   : filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + QLatin1Char(')');
}

QString orDefault(const std::optional<QString>& stored, const QString& fallback)
{
    const QString value = stored.value_or(QString());
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString backupStamp()
{
    const Tmydate today = shamsiToday();
    auto two = [](const QString& n) { return n.toInt() < 10 ? QStringLiteral("0") + n : n; };
    return today.myyear + QLatin1Char('-') + two(today.mymonth) + QLatin1Char('-') + two(today.myday) +
           QLatin1Char('_') + Clock::timeText().replace(QLatin1Char(':'), QLatin1Char('-'));
}

TF_Backup::TF_Backup(QWidget* parent) : SettingsWindow(Texts::caption, CloseQuestion::persian, parent)
{
    setObjectName(QStringLiteral("F_Backup"));

    auto folderRow = [this](const QString& editName, const QString& buttonName, const QString& label,
                            QLineEdit*& edit, QToolButton*& button) {
        // Shown, never typed into: no length limit that would cut a long path.
        edit = makeEdit(editName, 32767);
        edit->setEnabled(false);
        edit->setLayoutDirection(Qt::LeftToRight);
        button = new QToolButton(this);
        button->setObjectName(buttonName);
        button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(button);
        form()->addRow(label, row);
    };
    folderRow(QStringLiteral("Edit1"), QStringLiteral("SpeedButton1"), Texts::folder1Label, m_edit1,
              m_speedButton1);
    folderRow(QStringLiteral("Edit2"), QStringLiteral("SpeedButton2"), Texts::folder2Label, m_edit2,
              m_speedButton2);

    m_backupButton = new QPushButton(Texts::backupButton, this);
    m_backupButton->setObjectName(QStringLiteral("BitBtn2"));
    m_restoreButton = new QPushButton(Texts::restoreButton, this);
    m_restoreButton->setObjectName(QStringLiteral("BitBtn3"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_backupButton);
    buttons->addWidget(m_restoreButton);
    buttons->addStretch();
    body()->addStretch();
    body()->addLayout(buttons);

    // A chosen folder is stored at once: a save behind the window's right.
    onSave(m_speedButton1, [this] { chooseFolder(m_edit1, QStringLiteral("backup_dir1")); });
    onSave(m_speedButton2, [this] { chooseFolder(m_edit2, QStringLiteral("backup_dir2")); });
    // A frozen server is found out in seconds, under the wait window shown at once, before the window's
    // right is read on the program's connection, which would stand still the whole network wait with
    // nothing drawn.
    const auto serverAnswers = [this] {
        return reportFailures(
            [] {
                runWithWaitWindow(
                    [] { TDatabase::instance().requireAnswerWithin(TDatabase::quickAnswerSeconds); });
            },
            this);
    };
    connect(m_backupButton, &QPushButton::clicked, this, [this, serverAnswers] {
        if (serverAnswers())
            run([this] { backUp(); });
    });
    connect(m_restoreButton, &QPushButton::clicked, this, [this, serverAnswers] {
        if (serverAnswers())
            RightsGuard::acting([this] { restore(); }, this);
    });
    fixSize(QSize(622, 231));
}

bool TF_Backup::runExitBackup()
{
    TF_Backup window;
    // Offered to every account at exit: the folders load without the window's right, and the dumps
    // need only the session's account.
    reportFailures([&window] { window.load(); }, &window);
    return window.backUp();
}

void TF_Backup::load()
{
    // Should the table not be readable, the defaults stay in the fields.
    m_edit1->setText(BackupTool::localFolder(Defaults::backup_dir1));
    m_edit2->setText(BackupTool::localFolder(Defaults::backup_dir2));
    QHash<QString, std::optional<QString>> stored;
    try {
        stored = SettingsStore().values({QStringLiteral("backup_dir1"), QStringLiteral("backup_dir2")});
    } catch (const std::exception& e) {
        // A database a restore left without its tables, or missing: the window is where its data comes back.
        const auto* db = dynamic_cast<const DbError*>(&e);
        if (!upgradeMends(e) && !(db && BackupTool::databaseMissing(*db)))
            throw;
    }
    BackupSettings& folders = runtimeSettings().backup;
    folders.backup_dir1 = orDefault(stored.value(QStringLiteral("backup_dir1")), Defaults::backup_dir1);
    folders.backup_dir2 = orDefault(stored.value(QStringLiteral("backup_dir2")), Defaults::backup_dir2);
    m_edit1->setText(BackupTool::localFolder(folders.backup_dir1));
    m_edit2->setText(BackupTool::localFolder(folders.backup_dir2));
}

void TF_Backup::chooseFolder(QLineEdit* edit, const QString& key)
{
    const QString folder = Dialogs::existingDirectory(this, Texts::selectDirectory, QDir::rootPath());
    if (folder.isEmpty())
        return;
    // Stored first, so the field never shows a folder that was not saved.
    SettingsStore().append({{key, folder}}, appState().username);
    edit->setText(folder);
    (edit == m_edit1 ? runtimeSettings().backup.backup_dir1 : runtimeSettings().backup.backup_dir2) = folder;
}

bool TF_Backup::backUp()
{
    const QString failed = Texts::backupFailed + paragraph + Texts::tryLater;
    try {
        const QString stamp = backupStamp();
        const ConnectionSettings settings = TDatabase::instance().settings();
        const struct
        {
            QLineEdit* edit;
            const QString& saved;
            const QString& pathLabel;
        } targets[] = {{m_edit1, Texts::saved1, Texts::path1}, {m_edit2, Texts::saved2, Texts::path2}};
        // One dump per backup; the second folder gets a copy of it, so both hold the same data. A folder
        // that fails is told and the next one still tried; a database that cannot be dumped ends it.
        QString written;
        bool allWritten = true;
        for (const auto& target : targets) {
            const QString folder = target.edit->text();
            if (folder.isEmpty())
                continue;
            if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
                Messages::warning(Texts::noFolder + isolateLeftToRight(folder), this);
                allWritten = false;
                continue;
            }
            const QString path = QDir(folder).filePath(QStringLiteral("Backup") + stamp);
            const QString file = path + QStringLiteral(".sql");
            // A dump is written under the right of the act, as a row is; read again once it is written.
            RightsGuard::checkWrite();
            BackupTool::Result r;
            // A server that stops answering holds the dump up: the clerk may cancel its wait. The copy
            // into the second folder is quick and waits on no server.
            runWithWaitWindow(
                [&] {
                    r = written.isEmpty() ? BackupTool::dump(settings, file)
                                          : BackupTool::copyDump(written, file);
                },
                {}, written.isEmpty());
            if (r.cancelled) {
                Messages::information(Texts::backupCancelled, this);
                return false;
            }
            if (!r.ok) {
                Messages::error(failed + paragraph + r.error, this);
                if (!r.folderFault)
                    return false;
                allWritten = false;
                continue;
            }
            try {
                RightsGuard::checkWrite();
            } catch (const RightsGuard::Refused&) {
                QFile::remove(file);
                throw;
            }
            written = file;
            Messages::information(
                target.saved + paragraph + target.pathLabel + lineBreak + isolateLeftToRight(file), this);
            logOrAskForUpgrade([&] { user_history(Texts::backupLog + path); }, this);
        }
        return allWritten;
    } catch (const RightsGuard::Refused&) {
        // Told by the handler guard as the refusal it is.
        throw;
    } catch (const std::exception&) {
        Messages::error(failed, this);
        return false;
    }
}

QString TF_Backup::safetyCopyPath(const QString& stamp, const QString& restoring) const
{
    QString folder;
    for (const QString& chosen : {m_edit1->text(), m_edit2->text()})
        if (!chosen.isEmpty() && QDir().mkpath(chosen)) {
            folder = chosen;
            break;
        }
    if (folder.isEmpty()) {
        folder = ProgramPaths::stateDir() + QStringLiteral("/backup");
        QDir().mkpath(folder);
    }
    QString path = QDir(folder).filePath(safetyPrefix + stamp + QStringLiteral(".sql"));
    for (int n = 2; QFileInfo(path) == QFileInfo(restoring); ++n)
        path = QDir(folder).filePath(safetyPrefix + stamp + QStringLiteral("_%1.sql").arg(n));
    return path;
}

void TF_Backup::afterRestore()
{
    // A backup made before the session's account existed takes it away: no one acts for it any more.
    bool accountKept = true;
    reportFailures([&] { accountKept = RightsGuard::accountExists(); }, this);
    if (!accountKept) {
        Messages::warning(Texts::accountGone, this);
        call(services().changeUser);
        return;
    }
    // The restore is done: it is logged under the account that made it, whatever rights the restored
    // data gives that account.
    const RightsGuard::Unchecked done;
    logOrAskForUpgrade([&] { user_history(Texts::restoreLog); }, this);
}

void TF_Backup::restore()
{
    const QString folder = !m_edit1->text().isEmpty() ? m_edit1->text() : m_edit2->text();
    const QString file = Dialogs::openFileName(this, QString(), folder, dialogFilter(Texts::fileFilter));
    if (file.isEmpty()) {
        Messages::information(Texts::noFileChosen, this);
        return;
    }
    // A copy cut short loads without an error and drops every table after the cut.
    if (!BackupTool::isWholeDump(file)) {
        Messages::error(Texts::notWholeDump + paragraph + isolateLeftToRight(file), this);
        return;
    }
    if (!Messages::confirm(Texts::confirmRestore, this))
        return;
    const QString safety = safetyCopyPath(backupStamp(), file);
    const BackupTool::RestoreOutcome outcome =
        BackupTool::restoreDatabase(TDatabase::instance(), file, safety);
    if (outcome.restored && outcome.reconnected && !outcome.markStands) {
        QString text = Texts::restored;
        if (outcome.upgraded)
            text += paragraph + Texts::restoredUpgraded;
        if (outcome.upgradeWarnings.isEmpty()) {
            Messages::information(text, this);
        } else {
            // What the upgrade could not do, with what to correct before it runs again.
            text += paragraph + outcome.upgradeWarnings.join(paragraph) + paragraph + Texts::upgradeRequest;
            Messages::warning(text, this);
        }
        afterRestore();
        // The settings, the office's name and the main window's buttons follow the data now in place.
        call(services().reloadStartup);
    } else {
        const QString whole = lineBreak + isolateLeftToRight(outcome.wholeCopy);
        QString text = Texts::restoreFailed + paragraph + Texts::tryLater;
        // What became of the data; when it is left incomplete, the file that makes it whole.
        QString became;
        bool wholeNamed = false;
        if (outcome.restored) {
            if (outcome.markStands)
                became = Texts::notFinished + lineBreak + isolateLeftToRight(file);
            wholeNamed = true;
        } else if (!outcome.safetyCopyMade && !outcome.databaseMissing) {
            became = Texts::noSafetyCopy;
        } else if (outcome.busy || outcome.untouched) {
            became = Texts::notRestored;
        } else if (outcome.rolledBack) {
            became = Texts::rolledBack + lineBreak + isolateLeftToRight(safety);
        } else {
            became = Texts::notRolledBack + whole;
            wholeNamed = true;
        }
        if (!became.isEmpty())
            text += paragraph + became;
        if (outcome.markStands && !wholeNamed)
            text += paragraph + Texts::stillIncomplete + whole;
        if (!outcome.error.isEmpty())
            text += paragraph + outcome.error;
        Messages::error(text, this);
        // Data left incomplete: the window stays, for its whole copy to be restored from it, in one message.
        if (outcome.markStands)
            return;
        if (!outcome.reconnected)
            Messages::warning(Texts::restartProgram, this);
    }
    close();
}

} // namespace vrn
