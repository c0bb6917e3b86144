// The backup window and its tools: folders, backups into both folders, restores, and their failures.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "admin/Backup.h"
#include "admin/BackupTool.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/RightsGuard.h"
#include "common/Services.h"
#include "common/WaitForm.h"
#include "data/Database.h"
#include "data/RuntimeSettings.h"
#include "data/SchemaColumns.h"
#include "data/SettingsStore.h"
#include "support/FileSyncs.h"
#include "support/MessageRecorder.h"
#include "support/ServerAway.h"
#include "support/SmallFileSystem.h"
#include "support/TcpProxy.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::TestDatabase;

namespace {

namespace Texts {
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
const QString restored = QStringLiteral("اطلاعات با موفقیت بازگردانی شد");
const QString restoreLog = QStringLiteral("بازگردانی اطلاعات انجام شد");
const QString accountGone = QStringLiteral(
    "حساب کاربری شما در اطلاعات بازگردانی شده وجود ندارد. لطفا با یکی از کاربران این اطلاعات دوباره وارد شوید.");
const QString noSafetyCopy = QStringLiteral("از اطلاعات فعلی نسخه پشتیبان تهیه نشد، بنابراین بازگردانی انجام "
                                            "نشد و اطلاعات فعلی تغییری نکرد.");
const QString notRestored = QStringLiteral("بازگردانی انجام نشد و اطلاعات فعلی تغییری نکرد.");
const QString busy = QStringLiteral("ایستگاه دیگری در حال کار با اطلاعات است؛ برنامه را در آن ایستگاه "
                                    "ببندید و دوباره تلاش کنید.");
const QString diskFull = QStringLiteral("دیسک پر است و فایل پشتیبان در این پوشه نوشته نشد: %1");
const QString cannotWrite = QStringLiteral("فایل %1 نوشته نشد");
const QString restoredUpgraded =
    QStringLiteral("اطلاعات بازگردانی شده از نسخه قدیمی تری از برنامه بود و جداول آن "
                   "برای این نسخه بروزرسانی شد.");
const QString upgradeRequest = QStringLiteral("لطفا از صفحه تنظیمات کلی، پایگاه داده را بروزرسانی کنید");
const QString backupCancelled =
    QStringLiteral("پشتیبان گیری لغو شد؛ فایل پشتیبان تازه ای ساخته نشد و پشتیبان های قبلی دست نخورده ماند.");
const QString rolledBack = QStringLiteral("اطلاعات پیش از بازگردانی دوباره برقرار شد. نسخه پشتیبان آن در این "
                                          "مسیر است:");
const QString notRolledBack =
    QStringLiteral("اطلاعات پیش از بازگردانی برقرار نشد و پایگاه داده اکنون ناقص است. نسخه پشتیبان آن در "
                   "این مسیر است و باید آن را از همین پنجره بازگردانی کنید:");
// The wait window while the server does not answer.
const QString serverSilent = QStringLiteral("سرور پایگاه داده پاسخ نمی دهد.");
} // namespace Texts

// Lines a message may quote of a tool, and more besides.
constexpr qsizetype fewLines = 12;

// A path as a message shows it: in a left-to-right isolate, so that it reads whole.
QString isolated(const QString& path)
{
    return QChar(0x2066) + path + QChar(0x2069);
}

// 12 Dey 1398, 09:03:07.
const QDateTime fixedNow(QDate(2020, 1, 2), QTime(9, 3, 7));
const QString stampedName = QStringLiteral("Backup1398-10-12_09-03-07");

// Answers the dialogs with prepared paths; an empty answer is a cancel.
class DialogAnswers : public DialogHandler
{
public:
    DialogAnswers() { Dialogs::setHandler(this); }
    ~DialogAnswers() override { Dialogs::setHandler(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString& dir, const QString& filter) override
    {
        filters << filter;
        dirs << dir;
        if (meanwhile)
            std::exchange(meanwhile, {})();
        return file;
    }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(QWidget*, const QString& caption, const QString&) override
    {
        captions << caption;
        return folder;
    }

    QString file;
    QString folder;
    // What another workstation does while the file dialog is open.
    std::function<void()> meanwhile;
    QStringList filters;
    QStringList dirs;
    QStringList captions;
};

template <typename W> W* child(QWidget& window, const char* name)
{
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// CHECKSUM TABLE of every base table, by name.
QMap<QString, qint64> checksums(const TestDatabase& t)
{
    QSqlDatabase admin = t.admin();
    QSqlQuery tables(admin);
    tables.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                               "WHERE TABLE_SCHEMA = '%1' AND TABLE_TYPE = 'BASE TABLE'")
                    .arg(t.name()));
    QMap<QString, qint64> sums;
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QSqlQuery sum(admin);
        if (!sum.exec(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(t.name(), table)) || !sum.next())
            qFatal("checksum of %s: %s", qPrintable(table), qPrintable(sum.lastError().text()));
        sums.insert(table, sum.value(1).toLongLong());
    }
    return sums;
}

// Every base table of schema: its definition, row format and checksum.
QMap<QString, QString> tablesOf(const TestDatabase& t, const QString& schema)
{
    QSqlDatabase admin = t.admin();
    QSqlQuery tables(admin);
    tables.exec(
        QStringLiteral("SELECT TABLE_NAME, ROW_FORMAT, TABLE_COLLATION FROM information_schema.TABLES "
                       "WHERE TABLE_SCHEMA = '%1' AND TABLE_TYPE = 'BASE TABLE'")
            .arg(schema));
    QMap<QString, QString> shapes;
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QSqlQuery create(admin), sum(admin);
        if (!create.exec(QStringLiteral("SHOW CREATE TABLE `%1`.`%2`").arg(schema, table)) ||
            !create.next() || !sum.exec(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(schema, table)) ||
            !sum.next())
            qFatal("table %s: %s %s", qPrintable(table), qPrintable(create.lastError().text()),
                   qPrintable(sum.lastError().text()));
        shapes.insert(table, create.value(1).toString() + QLatin1Char('|') + tables.value(1).toString() +
                                 QLatin1Char('|') + tables.value(2).toString() + QLatin1Char('|') +
                                 sum.value(1).toString());
    }
    return shapes;
}

QStringList logLines()
{
    QSqlQuery q =
        TDatabase::instance().exec(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file's mode bits, as ls shows them in octal.
int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
constexpr int ownerOnly = 0600;

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Rows that a dump must carry exactly: Persian text, line breaks, quotes, a NULL, a 4-byte
// character and the largest BIGINT.
void fillOffice()
{
    TDatabase& db = TDatabase::instance();
    db.insert(QStringLiteral("ashkhas"),
              {{QStringLiteral("name_ashkhas"), QStringLiteral("علی رضایی")},
               {QStringLiteral("tell_ashkhas"), QStringLiteral("09120000000")},
               {QStringLiteral("address_ashkhas"), QVariant()},
               {QStringLiteral("info_ashkhas"), QStringLiteral("خط اول\r\nخط دوم 'نقل' \"قول\" \\ 🏠")}});
    db.insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("مریم كاظمي")},
                                          {QStringLiteral("emtiyaz_ashkhas"), -1}});
    db.insert(QStringLiteral("malekin"), {{QStringLiteral("name_malek"), QStringLiteral("علی رضایی")},
                                          {QStringLiteral("fee_kol"), Q_INT64_C(9223372036854775807)},
                                          {QStringLiteral("fee_metri"), QVariant()}});
    SettingsStore().append({{QStringLiteral("name_daftar"), QStringLiteral("دفتر املاک نمونه")}},
                           QStringLiteral("1"));
}

// Makes every dump of the database fail: a view whose table is gone cannot be dumped.
void breakDumps()
{
    TDatabase& db = TDatabase::instance();
    db.exec(QStringLiteral("CREATE TABLE doomed (a INT)"));
    db.exec(QStringLiteral("CREATE VIEW broken_view AS SELECT a FROM doomed"));
    db.exec(QStringLiteral("DROP TABLE doomed"));
}

// A file that passes the whole-dump check around the given statements.
QByteArray asDump(const QByteArray& statements)
{
    return "-- MariaDB dump 10.19  Distrib 10.11.6-MariaDB\n--\n" + statements +
           "\n-- Dump completed on 2020-01-01\n";
}

bool tableExists(const TestDatabase& t, const QString& table)
{
    QSqlQuery q(t.admin());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' "
                          "AND TABLE_NAME = '%2'")
               .arg(t.name(), table));
    return q.next() && q.value(0).toInt() > 0;
}

bool databaseExists(const TestDatabase& t)
{
    QSqlQuery q(t.admin());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '%1'")
               .arg(t.name()));
    return q.next() && q.value(0).toInt() > 0;
}

// Looks, on a connection of its own, every few milliseconds while it lives whether the database is on the
// server.
class SchemaWatch
{
public:
    explicit SchemaWatch(const TestDatabase& t)
        : m_thread([this, s = t.settings()] {
              const QString name = QStringLiteral("schema-watch");
              {
                  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
                  db.setHostName(s.server);
                  db.setPort(s.port.toInt());
                  db.setUserName(s.user);
                  db.setPassword(s.password);
                  if (db.open())
                      while (!m_stop) {
                          QSqlQuery q(db);
                          q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA "
                                                "WHERE SCHEMA_NAME = '%1'")
                                     .arg(s.database));
                          if (q.next() && q.value(0).toInt() == 0)
                              m_missing = true;
                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                      }
                  else
                      m_missing = true;
              }
              QSqlDatabase::removeDatabase(name);
          })
    {
    }
    ~SchemaWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    bool everMissing() const { return m_missing; }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_missing = false;
    std::thread m_thread;
};

// Ticks of the GUI thread's timers while an action runs, and whether the wait window was up at one.
class LoopWatch
{
public:
    LoopWatch()
    {
        // Often enough for a few looks during a dump of a small database, which takes some 30 ms.
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            ++ticks;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TF_WaitForm*>(w) && w->isVisible()) {
                    waitShown = true;
                    const QString text = w->findChild<QLabel*>(QStringLiteral("Label1"))->text();
                    if (!waitTexts.contains(text))
                        waitTexts << text;
                }
        });
        m_timer.start();
    }
    // More than the one look the wait window's first paint gives.
    bool loopRan() const { return ticks >= 3 && waitShown; }
    int ticks = 0;
    bool waitShown = false;
    QStringList waitTexts; // what the wait window said, in order

private:
    QTimer m_timer;
};

// Another workstation: a client session of its own that runs statements and keeps what they took for
// holdSeconds, then lets go.
class OtherWorkstation
{
public:
    OtherWorkstation(const TestDatabase& t, const QString& statements, int holdSeconds) : m_admin(t.admin())
    {
        if (!m_options.open() || m_options.write(BackupTool::optionFileText(t.settings()).toUtf8()) < 0 ||
            !m_options.flush())
            return;
        m_client.start(BackupTool::clientTool(),
                       {QStringLiteral("--defaults-extra-file=") + m_options.fileName(),
                        QStringLiteral("--execute=%1; SELECT SLEEP(%2);").arg(statements).arg(holdSeconds),
                        t.name()});
        // Holding once its sleep shows in the server's process list.
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && m_id == 0) {
            QSqlQuery q(m_admin);
            q.exec(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '%1' AND "
                                  "INFO LIKE 'SELECT SLEEP(%'")
                       .arg(t.name()));
            if (q.next())
                m_id = q.value(0).toLongLong();
            else
                QThread::msleep(20);
        }
    }
    ~OtherWorkstation() { letGo(); }
    bool holding() const { return m_id != 0; }
    void letGo()
    {
        if (m_id != 0)
            QSqlQuery(m_admin).exec(QStringLiteral("KILL CONNECTION %1").arg(m_id));
        m_id = 0;
        m_client.waitForFinished(5000);
    }

private:
    QSqlDatabase m_admin;
    QTemporaryFile m_options;
    QProcess m_client;
    qint64 m_id = 0;
};

// A third workstation's clerk on the same account: a count of the persons, on a thread of its own, that
// waits as long as the table is held and must never be ended by the backup's watch.
class ThirdWorkstation
{
public:
    ~ThirdWorkstation()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void start(const ConnectionSettings& s)
    {
        m_thread = std::thread([this, s] {
            const QString name = QStringLiteral("third-workstation");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
                db.setHostName(s.server);
                db.setPort(s.port.toInt());
                db.setUserName(s.user);
                db.setPassword(s.password);
                db.setDatabaseName(s.database);
                if (!db.open()) {
                    m_error = db.lastError().text();
                } else {
                    QSqlQuery q(db);
                    if (!q.exec(QStringLiteral("SET SESSION lock_wait_timeout = 60")) ||
                        !q.exec(QStringLiteral("SELECT COUNT(*) FROM ashkhas")) || !q.next())
                        m_error = q.lastError().text();
                }
            }
            QSqlDatabase::removeDatabase(name);
            m_done = true;
        });
    }
    bool done() const { return m_done; }
    // Waits for the count; the error that ended it, empty when it counted.
    QString finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_error;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_done = false;
    QString m_error;
};

// The office backed up into dir, the backup folder (where a restore's safety copy goes too), then going on
// with one person more; returns the backup.
QString backedUpThenChanged(const QTemporaryDir& dir)
{
    fillOffice();
    SettingsStore().append({{QStringLiteral("backup_dir1"), dir.path()}}, QStringLiteral("1"));
    const QString file = dir.filePath(QStringLiteral("office.sql"));
    if (!BackupTool::dump(TDatabase::instance().settings(), file).ok)
        qFatal("no backup");
    TDatabase::instance().insert(QStringLiteral("ashkhas"),
                                 {{QStringLiteral("name_ashkhas"), QStringLiteral("پس از پشتیبان")}});
    return file;
}

// Mends a proxy, from a thread of its own, a while after the statement it was armed for came.
class MendAfterTrip
{
public:
    MendAfterTrip(test::TcpProxy& proxy, std::chrono::milliseconds after)
        : m_thread([this, &proxy, after] {
              while (!m_stop && !proxy.tripped())
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              const auto until = std::chrono::steady_clock::now() + after;
              while (!m_stop && std::chrono::steady_clock::now() < until)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              proxy.mend();
          })
    {
    }
    ~MendAfterTrip()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// Restores chosen through the backup window, its question answered; true when the program then asked for
// a login.
bool restoreThroughTheWindow(const QString& chosen)
{
    DialogAnswers dialogs;
    dialogs.file = chosen;
    bool loginAsked = false;
    services().changeUser = [&loginAsked] { loginAsked = true; };
    auto unwire = qScopeGuard([] { services() = Services(); });
    TF_Backup w;
    w.show();
    child<QPushButton>(w, "BitBtn3")->click();
    return loginAsked;
}

// Restores the safety copy from window w; the restore's own log line goes, so that the data compares with
// what it was. Returns what the window said once its question was answered.
QString putBack(TF_Backup& w, DialogAnswers& dialogs, MessageRecorder& messages, const QString& safety)
{
    messages.clear();
    dialogs.file = safety;
    child<QPushButton>(w, "BitBtn3")->click();
    TDatabase::instance().exec(QStringLiteral("DELETE FROM user_log WHERE info = ?"), {Texts::restoreLog});
    return messages.texts().value(1);
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    QString m_documents;

private slots:
    void initTestCase()
    {
        // The default folders lie under the user's documents: keep them inside the test's own home.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_STATE_HOME", (m_home.path() + QStringLiteral("/.local/state")).toUtf8());
        m_documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(m_documents.startsWith(m_home.path()));
    }

    void init()
    {
        Clock::setSource([] { return fixedNow; });
        appState().username = QStringLiteral("1");
    }

    void cleanup()
    {
        Clock::setSource({});
        BackupTool::setStartObserver({});
        BackupTool::setLockWaitSeconds(10);
    }

    void localFolders_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("expected"); // "DOCS" stands for the user's documents folder
        QTest::newRow("absolute stays")
            << QStringLiteral("/srv/office backups/") << QStringLiteral("/srv/office backups");
        QTest::newRow("first default")
            << Defaults::backup_dir1 << QStringLiteral("DOCS/c/Redaz_Varnik_backup");
        QTest::newRow("second default")
            << Defaults::backup_dir2 << QStringLiteral("DOCS/d/Redaz_Varnik_backup");
        QTest::newRow("drive with slashes")
            << QStringLiteral("E:/office/bk") << QStringLiteral("DOCS/e/office/bk");
        QTest::newRow("bare drive") << QStringLiteral("f:") << QStringLiteral("DOCS/f");
        QTest::newRow("network path")
            << QStringLiteral("\\\\server\\share") << QStringLiteral("DOCS/server/share");
        QTest::newRow("relative") << QStringLiteral("backups") << QStringLiteral("DOCS/backups");
        QTest::newRow("empty means unused") << QString() << QString();
    }

    void localFolders()
    {
        QFETCH(QString, configured);
        QFETCH(QString, expected);
        QCOMPARE(BackupTool::localFolder(configured), expected.replace(QStringLiteral("DOCS"), m_documents));
    }

    void completeDumpCheck_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("complete");
        const QByteArray body = "CREATE TABLE t (a INT);\n";
        QTest::newRow("completed") << body + "\n-- Dump completed on 2020-01-02  9:03:07\n" << true;
        QTest::newRow("cut short") << body << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("completion line not at the end")
            << "-- Dump completed on 2020-01-02\n" + QByteArray(1000, 'x') << false;
    }

    void completeDumpCheck()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, complete);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.sql"));
        writeFile(path, data);
        QCOMPARE(BackupTool::isCompleteDump(path), complete);
        QVERIFY(!BackupTool::isCompleteDump(dir.filePath(QStringLiteral("missing.sql"))));
    }

    void showLoadsTheLastStoredFolders()
    {
        TestDatabase t;
        SettingsStore store;
        TF_Backup w;
        w.show();
        QLineEdit* edit1 = child<QLineEdit>(w, "Edit1");
        QLineEdit* edit2 = child<QLineEdit>(w, "Edit2");
        QVERIFY(!edit1->isEnabled() && !edit2->isEnabled());
        QCOMPARE(edit1->text(), m_documents + QStringLiteral("/c/Redaz_Varnik_backup"));
        QCOMPARE(edit2->text(), m_documents + QStringLiteral("/d/Redaz_Varnik_backup"));

        store.append({{QStringLiteral("backup_dir1"), QStringLiteral("/a")}}, QStringLiteral("1"));
        store.append({{QStringLiteral("backup_dir2"), QStringLiteral("/b")}}, QStringLiteral("1"));
        store.append({{QStringLiteral("backup_dir1"), QStringLiteral("/c")}}, QStringLiteral("1"));
        w.hide();
        w.show();
        QCOMPARE(edit1->text(), QStringLiteral("/c"));
        QCOMPARE(edit2->text(), QStringLiteral("/b"));
        QCOMPARE(runtimeSettings().backup.backup_dir1, QStringLiteral("/c"));

        // A stored empty text is the last value, and an empty field shows the default.
        store.append({{QStringLiteral("backup_dir1"), QString()}}, QStringLiteral("1"));
        w.hide();
        w.show();
        QCOMPARE(edit1->text(), m_documents + QStringLiteral("/c/Redaz_Varnik_backup"));
    }

    void choosingAFolderStoresIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("key");
        QTest::newRow("first") << QStringLiteral("SpeedButton1") << QStringLiteral("Edit1")
                               << QStringLiteral("backup_dir1");
        QTest::newRow("second") << QStringLiteral("SpeedButton2") << QStringLiteral("Edit2")
                                << QStringLiteral("backup_dir2");
    }

    void choosingAFolderStoresIt()
    {
        QFETCH(QString, button);
        QFETCH(QString, edit);
        QFETCH(QString, key);
        TestDatabase t;
        MessageRecorder messages;
        DialogAnswers dialogs;
        TF_Backup w;
        w.show();
        auto* field = w.findChild<QLineEdit*>(edit);
        auto* chooser = w.findChild<QToolButton*>(button);
        const QString before = field->text();
        auto rows = [] {
            return TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM setting")).toInt();
        };
        const int rowsBefore = rows();

        chooser->click(); // cancelled
        QCOMPARE(field->text(), before);
        QCOMPARE(rows(), rowsBefore);

        dialogs.folder = QStringLiteral("/tmp/office backups");
        chooser->click();
        QCOMPARE(field->text(), dialogs.folder);
        QCOMPARE(dialogs.captions, QStringList(2, QStringLiteral("Select a directory")));
        QSqlQuery q = TDatabase::instance().exec(
            QStringLiteral(
                "SELECT `%1`, setting_date, setting_time, user_name, name_daftar IS NULL FROM setting "
                "ORDER BY id_Setting DESC LIMIT 1")
                .arg(key));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), dialogs.folder);
        QCOMPARE(q.value(1).toString(), QStringLiteral("1398/10/12"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("09:03:07"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(4).toInt(), 1);
        QCOMPARE(rows(), rowsBefore + 1);
        QVERIFY(messages.shown().isEmpty());
    }

    void backupOutcomes_data()
    {
        QTest::addColumn<QString>("folder1"); // below the test's folder; "-" for an empty field
        QTest::addColumn<QString>("folder2");
        QTest::addColumn<bool>("dumpFails");
        QTest::addColumn<int>("filesMade"); // in the folders that are not empty
        QTest::newRow("both folders")
            << QStringLiteral("my backups") << QStringLiteral("second copy") << false << 2;
        QTest::newRow("second field empty")
            << QStringLiteral("my backups") << QStringLiteral("-") << false << 1;
        QTest::newRow("both fields empty") << QStringLiteral("-") << QStringLiteral("-") << false << 0;
        // A first folder that fails leaves the second to take the backup.
        QTest::newRow("first folder cannot be made")
            << QStringLiteral("a file/sub") << QStringLiteral("second copy") << false << 1;
        QTest::newRow("first folder's file cannot be written")
            << QStringLiteral("blocked") << QStringLiteral("second copy") << false << 1;
        QTest::newRow("dump fails") << QStringLiteral("my backups") << QStringLiteral("second copy") << true
                                    << 0;
    }

    void backupOutcomes()
    {
        QFETCH(QString, folder1);
        QFETCH(QString, folder2);
        QFETCH(bool, dumpFails);
        QFETCH(int, filesMade);
        TestDatabase t;
        fillOffice();
        if (dumpFails)
            breakDumps();
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("a file")), "not a folder");
        // A folder where the dump's part file would go.
        QVERIFY(QDir().mkpath(
            dir.filePath(QStringLiteral("blocked/") + stampedName + QStringLiteral(".sql.part"))));
        auto place = [&](const QString& name) {
            return name == QStringLiteral("-") ? QString() : dir.filePath(name);
        };
        const QString f1 = place(folder1), f2 = place(folder2);
        MessageRecorder messages;
        TF_Backup w;
        child<QLineEdit>(w, "Edit1")->setText(f1);
        child<QLineEdit>(w, "Edit2")->setText(f2);
        const QStringList logBefore = logLines();

        child<QPushButton>(w, "BitBtn2")->click();

        const QString p1 = QDir(f1).filePath(stampedName), p2 = QDir(f2).filePath(stampedName);
        QStringList expectedMessages, expectedLog;
        const QString saved2 = Texts::saved2 + QStringLiteral("\r\r") + Texts::path2 + QStringLiteral("\r") +
                               isolated(p2 + QStringLiteral(".sql"));
        if (folder1 == QStringLiteral("a file/sub")) {
            expectedMessages << Texts::noFolder + isolated(f1) << saved2;
            expectedLog << Texts::backupLog + p2;
        } else if (folder1 == QStringLiteral("blocked")) {
            expectedMessages << Texts::backupFailed + QStringLiteral("\r\r") + Texts::tryLater +
                                    QStringLiteral("\r\r") +
                                    Texts::cannotWrite.arg(isolated(p1 + QStringLiteral(".sql")))
                             << saved2;
            expectedLog << Texts::backupLog + p2;
        } else if (dumpFails) {
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
            QVERIFY2(messages.texts().first().startsWith(Texts::backupFailed + QStringLiteral("\r\r") +
                                                         Texts::tryLater + QStringLiteral("\r\r")),
                     qPrintable(messages.texts().first()));
            QVERIFY(messages.texts().first().contains(QStringLiteral("broken_view")));
            expectedMessages = messages.texts();
        } else {
            if (!f1.isEmpty()) {
                expectedMessages << Texts::saved1 + QStringLiteral("\r\r") + Texts::path1 +
                                        QStringLiteral("\r") + isolated(p1 + QStringLiteral(".sql"));
                expectedLog << Texts::backupLog + p1;
            }
            if (!f2.isEmpty()) {
                expectedMessages << saved2;
                expectedLog << Texts::backupLog + p2;
            }
        }
        QCOMPARE(messages.texts(), expectedMessages);
        QCOMPARE(logLines().mid(logBefore.size()), expectedLog);

        // Only finished dumps are left behind, under the stamped name, the same in both folders.
        int made = 0;
        for (const QString& folder : {f1, f2}) {
            if (folder.isEmpty() || !QFileInfo(folder).isDir())
                continue;
            const QStringList files = filesIn(folder);
            QVERIFY2(files.isEmpty() || files == QStringList{stampedName + QStringLiteral(".sql")},
                     qPrintable(files.join(QLatin1Char(','))));
            for (const QString& file : files) {
                QCOMPARE(modeOf(QDir(folder).filePath(file)), ownerOnly);
                QVERIFY(BackupTool::isCompleteDump(QDir(folder).filePath(file)));
            }
            made += files.size();
        }
        QCOMPARE(made, filesMade);
        if (filesMade == 2)
            QCOMPARE(contents(p1 + QStringLiteral(".sql")), contents(p2 + QStringLiteral(".sql")));
    }

    // The database server stops answering while a backup waits on it: «انصراف» on the wait window ends the
    // tool, leaves no part file and keeps the older backups as they were.
    void aBackupWaitingOnAServerThatDoesNotAnswerCanBeCancelled()
    {
        TestDatabase t;
        test::ServerAway::shortenTheWait();
        const auto usualWait = qScopeGuard([] { qunsetenv("VRN_DB_WAIT_SECONDS"); });
        test::TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        QTemporaryDir dir;
        const QString f1 = dir.filePath(QStringLiteral("first")), f2 = dir.filePath(QStringLiteral("second"));
        QVERIFY(QDir().mkpath(f1));
        const QString older = QStringLiteral("Backup1398-10-11_18-00-00.sql");
        writeFile(QDir(f1).filePath(older), "-- the older backup\n");
        MessageRecorder messages;
        TF_Backup w;
        child<QLineEdit>(w, "Edit1")->setText(f1);
        child<QLineEdit>(w, "Edit2")->setText(f2);
        // Once the dump has started.
        BackupTool::setStartObserver([&proxy](const QString&, const QStringList&) { proxy.stall(); });

        // Presses «انصراف» once the wait shows it; a wait without it is let go after a while.
        bool pressed = false;
        QElapsedTimer clock;
        QTimer press;
        press.setInterval(100);
        connect(&press, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* cancel = top->findChild<QPushButton*>(QStringLiteral("cancelButton"));
                if (top->objectName() == QLatin1String("F_WaitForm") && top->isVisible() && cancel &&
                    !pressed) {
                    cancel->click();
                    pressed = true;
                }
            }
            if (!pressed && clock.elapsed() > 6000) {
                proxy.mend();
                press.stop();
            }
        });
        clock.start();
        press.start();
        child<QPushButton>(w, "BitBtn2")->click();
        press.stop();
        QVERIFY(pressed);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(filesIn(f1), QStringList{older});
        QCOMPARE(contents(QDir(f1).filePath(older)), QByteArray("-- the older backup\n"));
        QVERIFY(filesIn(f2).isEmpty());
        QCOMPARE(messages.texts(), QStringList{Texts::backupCancelled});
        QCOMPARE(messages.shown().first().icon, MessageIcon::Information);
        proxy.mend();
    }

    // The server is frozen when «پشتیبان گیری» is pressed: the wait window shows at once, and the clerk is
    // told in seconds, long before an act's wait on the network would end (the window's right is read only
    // once the server answers).
    void theBackupButtonAnswersOnAFrozenServer()
    {
        TestDatabase t;
        TestDatabase::actAs(QStringLiteral("1"));
        qputenv("VRN_DB_WAIT_SECONDS", "10");
        const auto usualWait = qScopeGuard([] { qunsetenv("VRN_DB_WAIT_SECONDS"); });
        test::TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        QTemporaryDir dir;
        MessageRecorder messages;
        TF_Backup w;
        w.show();
        child<QLineEdit>(w, "Edit1")->setText(dir.filePath(QStringLiteral("first")));
        child<QLineEdit>(w, "Edit2")->setText(QString());
        proxy.stall();
        const test::ServerAway::Thaw thaw(proxy, std::chrono::seconds(20));
        bool waitShown = false;
        QTimer look;
        look.setInterval(50);
        connect(&look, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("F_WaitForm") && top->isVisible())
                    waitShown = true;
        });
        look.start();
        QElapsedTimer clock;
        clock.start();
        child<QPushButton>(w, "BitBtn2")->click();
        look.stop();
        QVERIFY(waitShown);
        QVERIFY2(clock.elapsed() < (TDatabase::quickAnswerSeconds + 2) * 1000,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY2(messages.texts().first().startsWith(test::ServerAway::unreachable),
                 qPrintable(messages.texts().first()));
        QVERIFY(filesIn(dir.filePath(QStringLiteral("first"))).isEmpty());
    }

    void exitBackupUsesTheDefaultFolders()
    {
        TestDatabase t;
        MessageRecorder messages;
        LoopWatch loop;
        QVERIFY(TF_Backup::runExitBackup());
        QVERIFY2(loop.loopRan(), qPrintable(QString::number(loop.ticks)));
        const QString p1 = m_documents + QStringLiteral("/c/Redaz_Varnik_backup/") + stampedName;
        const QString p2 = m_documents + QStringLiteral("/d/Redaz_Varnik_backup/") + stampedName;
        QVERIFY(BackupTool::isCompleteDump(p1 + QStringLiteral(".sql")));
        QVERIFY(BackupTool::isCompleteDump(p2 + QStringLiteral(".sql")));
        QCOMPARE(messages.texts(),
                 (QStringList{Texts::saved1 + QStringLiteral("\r\r") + Texts::path1 + QStringLiteral("\r") +
                                  isolated(p1 + QStringLiteral(".sql")),
                              Texts::saved2 + QStringLiteral("\r\r") + Texts::path2 + QStringLiteral("\r") +
                                  isolated(p2 + QStringLiteral(".sql"))}));
        QCOMPARE(modeOf(p1 + QStringLiteral(".sql")), ownerOnly);
        QCOMPARE(modeOf(p2 + QStringLiteral(".sql")), ownerOnly);
        QCOMPARE(logLines(), (QStringList{Texts::backupLog + p1, Texts::backupLog + p2}));
        QDir(m_documents).removeRecursively();
    }

    void dumpFailuresLeaveNoFile_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("noToolOnPath");
        QTest::newRow("unreachable server") << QStringLiteral("1") << QString() << false;
        QTest::newRow("unknown database") << QString() << QStringLiteral("no_such_db_here") << false;
        QTest::newRow("no dump tool") << QString() << QString() << true;
    }

    void dumpFailuresLeaveNoFile()
    {
        QFETCH(QString, port);
        QFETCH(QString, database);
        QFETCH(bool, noToolOnPath);
        TestDatabase t;
        ConnectionSettings s = t.settings();
        if (!port.isEmpty())
            s.port = port;
        if (!database.isEmpty())
            s.database = database;
        const QByteArray path = qgetenv("PATH");
        auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        if (noToolOnPath)
            qputenv("PATH", "");
        QTemporaryDir dir;
        const BackupTool::Result r = BackupTool::dump(s, dir.filePath(QStringLiteral("b.sql")));
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QVERIFY2(filesIn(dir.path()).isEmpty(), qPrintable(filesIn(dir.path()).join(QLatin1Char(','))));
    }

    void roundTripRestoresEveryTable()
    {
        TestDatabase t;
        fillOffice();
        QTemporaryDir dir;
        const QString folder1 = dir.filePath(QStringLiteral("my backups"));
        const QString folder2 = dir.filePath(QStringLiteral("second copy"));
        MessageRecorder messages;
        DialogAnswers dialogs;
        TF_Backup w;
        w.show();
        dialogs.folder = folder1;
        child<QToolButton>(w, "SpeedButton1")->click();
        dialogs.folder = folder2;
        child<QToolButton>(w, "SpeedButton2")->click();

        const QMap<QString, qint64> before = checksums(t);
        QVERIFY(before.contains(QStringLiteral("ashkhas")) && before.contains(QStringLiteral("malekin")));
        {
            // The program stays drawn while the tool works, the wait window showing.
            LoopWatch loop;
            child<QPushButton>(w, "BitBtn2")->click();
            QVERIFY2(loop.loopRan(), qPrintable(QString::number(loop.ticks)));
        }
        const QString backup = QDir(folder1).filePath(stampedName + QStringLiteral(".sql"));
        QVERIFY2(BackupTool::isCompleteDump(backup), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        QCOMPARE(messages.shown().size(), 2);

        // The office goes on working after the backup.
        TDatabase& db = TDatabase::instance();
        db.exec(QStringLiteral("UPDATE ashkhas SET name_ashkhas = 'changed', address_ashkhas = 'x'"));
        db.exec(QStringLiteral("DELETE FROM malekin"));
        db.exec(QStringLiteral("DELETE FROM setting WHERE name_daftar IS NOT NULL"));
        db.exec(QStringLiteral("DROP TABLE yadavari"));
        db.exec(QStringLiteral("CREATE TABLE added_later (a INT)"));
        QVERIFY(checksums(t) != before);

        messages.clear();
        dialogs.file = backup;
        {
            LoopWatch loop;
            child<QPushButton>(w, "BitBtn3")->click();
            QVERIFY2(loop.loopRan(), qPrintable(QString::number(loop.ticks)));
        }

        QCOMPARE(dialogs.filters, QStringList{QStringLiteral("MySQL File (*.sql)")});
        QCOMPARE(dialogs.dirs, QStringList{folder1});
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown().at(0).icon, MessageIcon::Warning);
        QCOMPARE(messages.shown().at(0).buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(messages.texts().at(1), Texts::restored);
        QVERIFY(db.isOpen());
        QVERIFY(!w.isVisible());
        QCOMPARE(logLines().last(), Texts::restoreLog);

        // The restore's own log line is the only difference from the data at backup time.
        db.exec(QStringLiteral("DELETE FROM user_log WHERE info = ?"), {Texts::restoreLog});
        QCOMPARE(checksums(t), before);
        QCOMPARE(db.scalar(QStringLiteral("SELECT fee_kol FROM malekin")).toLongLong(),
                 Q_INT64_C(9223372036854775807));
        QCOMPARE(db.scalar(QStringLiteral("SELECT info_ashkhas FROM ashkhas ORDER BY id_ashkhas LIMIT 1"))
                     .toString(),
                 QStringLiteral("خط اول\r\nخط دوم 'نقل' \"قول\" \\ 🏠"));
        QVERIFY(db.scalar(QStringLiteral("SELECT address_ashkhas FROM ashkhas ORDER BY id_ashkhas LIMIT 1"))
                    .isNull());
        QCOMPARE(db.scalar(QStringLiteral("SELECT DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA "
                                          "WHERE SCHEMA_NAME = ?"),
                           {t.name()})
                     .toString(),
                 QStringLiteral("utf8mb4_persian_ci"));

        // The data replaced by the restore was dumped first, into the first folder.
        const QStringList safety = filesIn(folder1).filter(QStringLiteral("BeforeRestore"));
        QCOMPARE(safety, QStringList{QStringLiteral("BeforeRestore1398-10-12_09-03-07.sql")});
        QVERIFY(BackupTool::isCompleteDump(QDir(folder1).filePath(safety.first())));
        QVERIFY(contents(QDir(folder1).filePath(safety.first())).contains("added_later"));
        QCOMPARE(modeOf(QDir(folder1).filePath(safety.first())), ownerOnly);
    }

    // A backup loads with the standard client alone, as another machine or tool would load it, into an
    // empty database on a server with its default settings: every table comes back identical.
    void backupLoadsWithThePlainClient()
    {
        TestDatabase t;
        fillOffice();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("office.sql"));
        QVERIFY(BackupTool::dump(TDatabase::instance().settings(), file).ok);

        const QString copy = t.name() + QStringLiteral("_plain");
        QSqlQuery admin(t.admin());
        QVERIFY(admin.exec(QStringLiteral("CREATE DATABASE `%1`").arg(copy)));
        auto dropCopy =
            qScopeGuard([&] { QSqlQuery(t.admin()).exec(QStringLiteral("DROP DATABASE `%1`").arg(copy)); });
        QVERIFY(admin.exec(QStringLiteral("SELECT @@GLOBAL.innodb_strict_mode")) && admin.next());
        QCOMPARE(admin.value(0).toInt(), 1); // the server's default, which the client's session starts with

        const QString options = dir.filePath(QStringLiteral("client.cnf"));
        writeFile(options, BackupTool::optionFileText(t.settings()).toUtf8());
        QProcess client;
        client.setStandardInputFile(file);
        client.start(BackupTool::clientTool(), {QStringLiteral("--defaults-extra-file=") + options, copy});
        QVERIFY(client.waitForFinished(60000));
        QVERIFY2(client.exitCode() == 0, client.readAllStandardError().constData());

        const QMap<QString, QString> original = tablesOf(t, t.name());
        QVERIFY(original.size() >= 13);
        QCOMPARE(tablesOf(t, copy), original);
    }

    void failingRestoreKeepsTheData_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("safetyDumpFails");
        QTest::newRow("file of invalid SQL")
            << asDump("CREATE TABLE loaded_junk (a INT);\nTHIS IS NOT SQL;\n") << false;
        QTest::newRow("safety dump fails") << asDump("CREATE TABLE loaded_junk (a INT);\n") << true;
        // Loads without an error but drops the program's tables.
        QTest::newRow("dump of another database") << asDump("CREATE TABLE loaded_junk (a INT);\n") << false;
    }

    void failingRestoreKeepsTheData()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, safetyDumpFails);
        TestDatabase t;
        fillOffice();
        if (safetyDumpFails)
            breakDumps();
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("safety dir"));
        SettingsStore().append({{QStringLiteral("backup_dir1"), folder}}, QStringLiteral("1"));
        const QString chosen = dir.filePath(QStringLiteral("bad file.sql"));
        writeFile(chosen, file);
        MessageRecorder messages;
        DialogAnswers dialogs;
        dialogs.file = chosen;
        TF_Backup w;
        w.show();
        const QMap<QString, qint64> before = checksums(t);
        const QStringList logBefore = logLines();

        child<QPushButton>(w, "BitBtn3")->click();

        QCOMPARE(messages.shown().size(), 2); // the question, then the failure
        const QString failure = messages.texts().at(1);
        QCOMPARE(messages.shown().at(1).icon, MessageIcon::Error);
        QVERIFY2(failure.startsWith(Texts::restoreFailed + QStringLiteral("\r\r") + Texts::tryLater),
                 qPrintable(failure));
        const QString safety = QDir(folder).filePath(QStringLiteral("BeforeRestore1398-10-12_09-03-07.sql"));
        if (safetyDumpFails) {
            QVERIFY(!failure.contains(safety));
            QVERIFY(filesIn(folder).isEmpty());
            QVERIFY(tableExists(t, QStringLiteral("broken_view")));
        } else {
            QVERIFY2(failure.contains(QStringLiteral("\r") + isolated(safety) + QStringLiteral("\r\r")),
                     qPrintable(failure));
            QVERIFY(failure.contains(QStringLiteral("THIS IS NOT SQL")) ||
                    failure.contains(QStringLiteral("user_log")));
            QVERIFY(BackupTool::isCompleteDump(safety));
        }
        QVERIFY(TDatabase::instance().isOpen());
        QVERIFY(!w.isVisible());
        QVERIFY(!tableExists(t, QStringLiteral("loaded_junk")));
        QCOMPARE(checksums(t), before);
        QCOMPARE(logLines(), logBefore);
    }

    // A message quotes a few lines of what a tool said, its error lines first, never a statement it echoed
    // whole.
    void toolOutputIsQuotedInAFewLines_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("quoted");
        const QString insert =
            QStringLiteral("INSERT INTO `malekin` VALUES ") + QStringLiteral("(1,'x'),").repeated(50000);
        const QString lost =
            QStringLiteral("ERROR 2013 (HY000) at line 44: Lost connection to server during query");
        QTest::newRow("an echoed statement")
            << QStringLiteral("--------------\n") + insert + QStringLiteral("\n--------------\n\n") + lost +
                   QStringLiteral("\n")
            << lost;
        QTest::newRow("the dump tool's own words") << QStringLiteral("mariadb-dump: Got errno 28 on write\n")
                                                   << QStringLiteral("mariadb-dump: Got errno 28 on write");
        QTest::newRow("many lines, no error among them")
            << QStringLiteral("a\nb\nc\nd\ne\nf\n") << QStringLiteral("c\nd\ne\nf");
        QTest::newRow("an overlong error line")
            << QStringLiteral("ERROR 1064 (42000) at line 3: ") + QStringLiteral("x").repeated(1000)
            << QStringLiteral("ERROR 1064 (42000) at line 3: ") + QStringLiteral("x").repeated(270) +
                   QStringLiteral("…");
    }
    void toolOutputIsQuotedInAFewLines()
    {
        QFETCH(QString, output);
        QFETCH(QString, quoted);
        QCOMPARE(BackupTool::toolExcerpt(output, QStringLiteral("mariadb-dump")), quoted);
    }

    // The link to the server is cut while a restore loads its file, and mended a second later: the load
    // fails, and the data as it was is loaded again once the server answers (not at once, while it is still
    // away), with a few lines of the tool's words.
    void aRestoreCutMidLoadIsPutBackOnceTheServerIsBack()
    {
        TestDatabase t;
        QTemporaryDir dir;
        const QString chosen = backedUpThenChanged(dir);
        const QMap<QString, qint64> before = checksums(t);
        test::TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        proxy.cutAt("INSERT INTO `malekin`");
        MessageRecorder messages;
        {
            MendAfterTrip mend(proxy, std::chrono::milliseconds(1000));
            restoreThroughTheWindow(chosen);
        }
        QVERIFY(proxy.tripped());
        QCOMPARE(messages.shown().size(), 2); // the question, then the failure
        const QString failure = messages.texts().at(1);
        QVERIFY2(failure.startsWith(Texts::restoreFailed + QStringLiteral("\r\r") + Texts::tryLater +
                                    QStringLiteral("\r\r") + Texts::rolledBack),
                 qPrintable(failure));
        QVERIFY2(failure.count(QLatin1Char('\n')) + failure.count(QLatin1Char('\r')) < fewLines,
                 qPrintable(failure));
        QVERIFY(TDatabase::instance().isOpen());
        QCOMPARE(checksums(t), before);
    }

    // The server freezes while a restore loads its file: the load is given up, and so is the wait for the
    // server to load the data as it was, within a bound; the clerk is told the database is in part and the
    // safety copy must be restored, by name. The window stays and, though the accounts table is gone with
    // the rest, takes the safety copy once the server is back.
    void aRestoreOnAFrozenServerEndsWithinABound()
    {
        TestDatabase t;
        TestDatabase::actAs(QStringLiteral("1"));
        test::ServerAway::shortenTheWait();
        const auto usualWait = qScopeGuard([] { qunsetenv("VRN_DB_WAIT_SECONDS"); });
        QTemporaryDir dir;
        const QString chosen = backedUpThenChanged(dir);
        const QMap<QString, qint64> before = checksums(t);
        test::TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        proxy.stallAt("INSERT INTO `malekin`");
        // Should the restore wait on without end, the server answers again after a while.
        const test::ServerAway::Thaw thaw(proxy, std::chrono::seconds(45));
        MessageRecorder messages;
        DialogAnswers dialogs;
        dialogs.file = chosen;
        TF_Backup w;
        w.show();
        QElapsedTimer clock;
        clock.start();
        {
            // While the program waits for the server to put the data back, its wait window says so.
            LoopWatch loop;
            child<QPushButton>(w, "BitBtn3")->click();
            QVERIFY2(std::any_of(loop.waitTexts.cbegin(), loop.waitTexts.cend(),
                                 [](const QString& text) { return text.startsWith(Texts::serverSilent); }),
                     qPrintable(loop.waitTexts.join(QLatin1Char('|'))));
        }
        const int bound = BackupTool::rollbackWaitSeconds() + 8 * test::ServerAway::waitSeconds;
        QVERIFY2(clock.elapsed() < bound * 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(proxy.tripped());
        QVERIFY(messages.shown().size() >= 2);
        const QString failure = messages.texts().at(1);
        QCOMPARE(messages.shown().at(1).icon, MessageIcon::Error);
        const QString safety = dir.filePath(QStringLiteral("BeforeRestore1398-10-12_09-03-07.sql"));
        QVERIFY2(failure.contains(Texts::notRolledBack + QStringLiteral("\r") + isolated(safety)),
                 qPrintable(failure));
        QVERIFY2(failure.count(QLatin1Char('\n')) + failure.count(QLatin1Char('\r')) < fewLines,
                 qPrintable(failure));
        QVERIFY(BackupTool::isWholeDump(safety));
        QVERIFY(w.isVisible());

        proxy.mend();
        QVERIFY(!tableExists(t, QStringLiteral("user")));
        // The backup window opens and acts on a database without its accounts; the windows behind the same
        // right do not.
        QVERIFY(RightsGuard::allowsWindow(QStringLiteral("TF_Backup")));
        QVERIFY(!RightsGuard::holdsWindow(QStringLiteral("TF_Users")));
        QCOMPARE(putBack(w, dialogs, messages, safety), Texts::restored);
        QVERIFY(!w.isVisible());
        QCOMPARE(checksums(t), before);
    }

    // The server goes as the load's client starts, before it runs a statement, or as the load looks at what
    // the database holds (the safety copy made), and is back a moment later: it refuses the client, or takes
    // its connection and ends it at the handshake. The clerk is told at once that nothing changed, never that
    // the database is in part, and the data is not loaded again once the server is back.
    void aRestoreThatRanNoStatementLeavesTheDataAsItWas_data()
    {
        QTest::addColumn<bool>("atHandshake");
        QTest::addColumn<QByteArray>("cutAt");
        QTest::newRow("refused") << false << QByteArray();
        QTest::newRow("ended at the handshake") << true << QByteArray();
        QTest::newRow("cut as the load looks at the tables")
            << false << QByteArray("TABLE_TYPE = 'VIEW' FROM information_schema.TABLES");
    }
    void aRestoreThatRanNoStatementLeavesTheDataAsItWas()
    {
        QFETCH(bool, atHandshake);
        QFETCH(QByteArray, cutAt);
        TestDatabase t;
        test::ServerAway::shortenTheWait();
        const auto usualWait = qScopeGuard([] { qunsetenv("VRN_DB_WAIT_SECONDS"); });
        QTemporaryDir dir;
        const QString chosen = backedUpThenChanged(dir);
        const QMap<QString, qint64> before = checksums(t);
        test::TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        int clients = 0;
        std::optional<test::ServerAway::Thaw> back;
        BackupTool::setStartObserver([&](const QString& program, const QStringList&) {
            if (QFileInfo(program).fileName() != QFileInfo(BackupTool::clientTool()).fileName())
                return;
            if (++clients == 1 && cutAt.isEmpty()) {
                atHandshake ? proxy.endAtHandshake() : proxy.cut();
                back.emplace(proxy, std::chrono::seconds(1));
            }
        });
        std::optional<MendAfterTrip> mend;
        if (!cutAt.isEmpty()) {
            proxy.cutAt(cutAt);
            mend.emplace(proxy, std::chrono::milliseconds(1000));
        }
        MessageRecorder messages;
        QElapsedTimer clock;
        clock.start();
        restoreThroughTheWindow(chosen);
        QVERIFY2(clock.elapsed() < BackupTool::rollbackWaitSeconds() * 1000,
                 qPrintable(QString::number(clock.elapsed())));
        QVERIFY(messages.shown().size() >= 2);
        const QString failure = messages.texts().at(1);
        QVERIFY2(failure.startsWith(Texts::restoreFailed + QStringLiteral("\r\r") + Texts::tryLater +
                                    QStringLiteral("\r\r") + Texts::notRestored),
                 qPrintable(failure));
        back.reset();
        mend.reset();
        TDatabase::instance().open(t.settings());
        QCOMPARE(clients, cutAt.isEmpty() ? 1 : 0);
        QCOMPARE(checksums(t), before);
    }

    // The link is held black past the bound as the restore makes the database, or once the tables went: the
    // server is never left without the program's database, not for a moment. Held before anything changed,
    // the clerk is told so; held after, the window names the safety copy and, once the server answers,
    // puts it back.
    void aRestoreNeverLeavesTheServerWithoutItsDatabase_data()
    {
        QTest::addColumn<QByteArray>("heldAt");
        QTest::addColumn<bool>("changed");
        QTest::newRow("making the database") << QByteArray("CREATE DATABASE") << false;
        QTest::newRow("the tables gone") << QByteArray("CREATE TABLE `ashkhas`") << true;
    }
    void aRestoreNeverLeavesTheServerWithoutItsDatabase()
    {
        QFETCH(QByteArray, heldAt);
        QFETCH(bool, changed);
        TestDatabase t;
        test::ServerAway::shortenTheWait();
        const auto usualWait = qScopeGuard([] { qunsetenv("VRN_DB_WAIT_SECONDS"); });
        QTemporaryDir dir;
        const QString chosen = backedUpThenChanged(dir);
        const QMap<QString, qint64> before = checksums(t);
        test::TcpProxy proxy(t.settings());
        TDatabase::instance().open(proxy.route(t.settings()));
        proxy.stallAt(heldAt);
        const test::ServerAway::Thaw thaw(proxy, std::chrono::seconds(45));
        MessageRecorder messages;
        DialogAnswers dialogs;
        dialogs.file = chosen;
        TF_Backup w;
        w.show();
        {
            SchemaWatch schema(t);
            child<QPushButton>(w, "BitBtn3")->click();
            QVERIFY(proxy.tripped());
            QVERIFY(!schema.everMissing());
        }
        QVERIFY(databaseExists(t));
        const QString failure = messages.texts().value(1);
        const QString safety = dir.filePath(QStringLiteral("BeforeRestore1398-10-12_09-03-07.sql"));
        proxy.mend();
        if (!changed) {
            QVERIFY2(failure.startsWith(Texts::restoreFailed + QStringLiteral("\r\r") + Texts::tryLater +
                                        QStringLiteral("\r\r") + Texts::notRestored),
                     qPrintable(failure));
            QVERIFY(!w.isVisible());
            TDatabase::instance().open(t.settings());
            QCOMPARE(checksums(t), before);
            return;
        }
        QVERIFY2(failure.contains(Texts::notRolledBack + QStringLiteral("\r") + isolated(safety)),
                 qPrintable(failure));
        QVERIFY(w.isVisible());
        QCOMPARE(putBack(w, dialogs, messages, safety), Texts::restored);
        QCOMPARE(checksums(t), before);
    }

    // The program's database is gone from the server while a clerk is logged in: the backup window's
    // restore still asks for a file (no right can be read without the database), makes the database and
    // loads the file into it.
    void aDatabaseGoneFromTheServerIsRestoredFromTheWindow()
    {
        TestDatabase t;
        TestDatabase::actAs(QStringLiteral("1"));
        QTemporaryDir dir;
        const QString chosen = backedUpThenChanged(dir);
        MessageRecorder messages;
        DialogAnswers dialogs;
        dialogs.file = chosen;
        TF_Backup w;
        w.show();
        QVERIFY(QSqlQuery(t.admin()).exec(QStringLiteral("DROP DATABASE `%1`").arg(t.name())));
        TDatabase::instance().close();
        child<QPushButton>(w, "BitBtn3")->click();
        QCOMPARE(dialogs.filters.size(), 1);
        QCOMPARE(messages.texts().value(1), Texts::restored);
        QVERIFY(databaseExists(t));
        QCOMPARE(test::ServerAway::rowsOf(t.admin(), QStringLiteral("ashkhas")), 2);
    }

    // A backup of named databases, as the dump tool writes it for another database: its statements that
    // drop, make, change or leave a database are passed over; the data loads into the program's database and
    // no other database on the server is touched.
    void aBackupOfNamedDatabasesLoadsIntoTheProgramsOwn()
    {
        TestDatabase t;
        QTemporaryDir dir;
        const QString whole = backedUpThenChanged(dir);
        const QString other = t.name() + QStringLiteral("_other");
        const QByteArray named = "/*!40000 DROP DATABASE IF EXISTS `" + t.name().toUtf8() +
                                 "`*/;\nCREATE DATABASE /*!32312 IF NOT EXISTS*/ `" + other.toUtf8() +
                                 "` /*!40100 DEFAULT CHARACTER SET utf8mb4 */;\nUSE `" + other.toUtf8() +
                                 "`;\nALTER DATABASE `" + other.toUtf8() + "` CHARACTER SET latin1 ;\n";
        QByteArray data = contents(whole);
        const qsizetype firstTable = data.indexOf("--\n-- Table structure");
        QVERIFY(firstTable > 0);
        data.insert(firstTable, named);
        const QString chosen = dir.filePath(QStringLiteral("named.sql"));
        writeFile(chosen, data);
        auto dropOther = qScopeGuard(
            [&] { QSqlQuery(t.admin()).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(other)); });
        MessageRecorder messages;

        restoreThroughTheWindow(chosen);
        QCOMPARE(messages.texts().value(1), Texts::restored);
        QCOMPARE(test::ServerAway::rowsOf(t.admin(), QStringLiteral("ashkhas")), 2);
        QSqlQuery q(t.admin());
        QVERIFY(
            q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '%1'")
                       .arg(other)) &&
            q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // The chosen file is cut short after it was checked, as the load begins (a copy still being written over
    // it): its end never comes, so the load is not taken for a whole one and the data stays as it was.
    void aFileCutWhileItLoadsIsNeverTakenWhole()
    {
        TestDatabase t;
        QTemporaryDir dir;
        TDatabase::instance().insert(QStringLiteral("yadavari"),
                                     {{QStringLiteral("matn_yadavari"), QStringLiteral("یادآوری")}});
        const QString chosen = backedUpThenChanged(dir);
        const QMap<QString, qint64> before = checksums(t);
        BackupTool::setStartObserver([&chosen](const QString& program, const QStringList&) {
            if (QFileInfo(program).fileName() != QFileInfo(BackupTool::clientTool()).fileName())
                return;
            const QByteArray data = contents(chosen);
            writeFile(chosen, data.left(data.indexOf("INSERT INTO `yadavari`")));
        });
        MessageRecorder messages;
        restoreThroughTheWindow(chosen);
        QVERIFY2(messages.texts().value(1).startsWith(Texts::restoreFailed),
                 qPrintable(messages.texts().value(1)));
        QCOMPARE(checksums(t), before);
    }

    // A backup an older version of the program made, of the older office's tables (prices as text with
    // separators, no action log, no SMS drafts): it loads, and the schema upgrade brings it to this
    // version's tables, as at start-up. A step the upgrade cannot do is told with what to correct.
    void anOlderVersionsBackupRestoresUpgraded_data()
    {
        QTest::addColumn<QByteArray>("price"); // the first owner's price per metre in the file
        QTest::newRow("as the office kept it") << QByteArray("1,234,567");
        QTest::newRow("a price that is no whole number") << QByteArray("12.5 میلیون");
    }
    void anOlderVersionsBackupRestoresUpgraded()
    {
        QFETCH(QByteArray, price);
        TestDatabase t;
        fillOffice();
        QTemporaryDir dir;
        SettingsStore().append({{QStringLiteral("backup_dir1"), dir.path()}}, QStringLiteral("1"));
        const QString chosen = dir.filePath(QStringLiteral("older office.sql"));
        QByteArray file = contents(QStringLiteral(VRN_TEST_FIXTURES "/old_office_backup.sql"));
        QVERIFY(file.contains("'1,234,567'"));
        writeFile(chosen, file.replace("'1,234,567'", "'" + price + "'"));
        MessageRecorder messages;

        restoreThroughTheWindow(chosen);

        QCOMPARE(messages.shown().size(), 2); // the question, then the outcome
        const QString told = messages.texts().at(1);
        const QString restored = Texts::restored + QStringLiteral("\r\r") + Texts::restoredUpgraded;
        if (price == "1,234,567") {
            QCOMPARE(messages.shown().at(1).icon, MessageIcon::Information);
            QCOMPARE(told, restored);
        } else {
            QCOMPARE(messages.shown().at(1).icon, MessageIcon::Warning);
            QVERIFY2(told.startsWith(restored + QStringLiteral("\r\r") +
                                     QStringLiteral("خطا در تغییر نوع جدول مالکین")),
                     qPrintable(told));
            QVERIFY2(told.contains(QString::fromUtf8(price)) && told.endsWith(Texts::upgradeRequest),
                     qPrintable(told));
        }
        TDatabase& db = TDatabase::instance();
        QVERIFY(db.isOpen());
        QVERIFY(BackupTool::missingTables(db).isEmpty());
        QVERIFY(BackupTool::missingColumns(db).isEmpty());
        // The older office's data, its prices as whole numbers where the upgrade could convert them.
        QCOMPARE(db.scalar(QStringLiteral("SELECT name_daftar FROM setting WHERE id_Setting = 2")).toString(),
                 QStringLiteral("دفتر املاک نمونه"));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT fee_kol FROM gharardad WHERE id_gharardad = 1")).toLongLong(),
            Q_INT64_C(1750000000));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sms_pishnevis")).toInt(), 10);
        QCOMPARE(logLines().last(), Texts::restoreLog);
        QVERIFY(!tableExists(t, QStringLiteral("loaded_junk")));
    }

    void cutDumpIsRefused_data()
    {
        QTest::addColumn<QByteArray>("cutBefore"); // the cut lands where this text starts; empty: a byte cut
        QTest::addColumn<int>("shift");            // bytes after (or, for a byte cut, before the end)
        QTest::newRow("a byte in the middle") << QByteArray() << -4000;
        QTest::newRow("inside the completion line") << QByteArray("-- Dump completed") << 8;
        QTest::newRow("inside a character") << QByteArray("\xd9\x84") << 1;
        QTest::newRow("statement boundary before the user table")
            << QByteArray("--\n-- Table structure for table `user`") << 0;
        QTest::newRow("statement boundary inside a table") << QByteArray("INSERT INTO `malekin`") << 0;
        QTest::newRow("after the last table") << QByteArray("/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */") << 0;
        QTest::newRow("empty file") << QByteArray("-- ") << 0;
    }
    void cutDumpIsRefused()
    {
        QFETCH(QByteArray, cutBefore);
        QFETCH(int, shift);
        TestDatabase t;
        fillOffice();
        QTemporaryDir dir;
        const QString whole = dir.filePath(QStringLiteral("whole.sql"));
        QVERIFY(BackupTool::dump(TDatabase::instance().settings(), whole).ok);
        const QByteArray data = contents(whole);
        qsizetype at = cutBefore.isEmpty() ? data.size() + shift : data.indexOf(cutBefore);
        QVERIFY2(at >= 0, cutBefore.constData());
        if (!cutBefore.isEmpty())
            at += shift;
        const QString chosen = dir.filePath(QStringLiteral("cut.sql"));
        writeFile(chosen, data.left(at));
        const QString backups = dir.filePath(QStringLiteral("backups"));
        SettingsStore().append({{QStringLiteral("backup_dir1"), backups}}, QStringLiteral("1"));
        MessageRecorder messages;
        DialogAnswers dialogs;
        dialogs.file = chosen;
        TF_Backup w;
        w.show();
        const QMap<QString, qint64> before = checksums(t);
        const QStringList logBefore = logLines();

        child<QPushButton>(w, "BitBtn3")->click();

        // No question, no safety dump: the file is refused as it is.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY(messages.texts().first().contains(chosen));
        QVERIFY(filesIn(backups).isEmpty());
        QCOMPARE(checksums(t), before);
        QCOMPARE(logLines(), logBefore);
        QVERIFY(TDatabase::instance().isOpen());
        QVERIFY(w.isVisible());

        // The tool refuses it as well when called on its own.
        const BackupTool::RestoreOutcome o =
            BackupTool::restoreDatabase(TDatabase::instance(), chosen, dir.filePath(QStringLiteral("s.sql")));
        QVERIFY(!o.safetyCopyMade && !o.restored && o.reconnected);
        QCOMPARE(checksums(t), before);
    }

    void cancelledRestoreChangesNothing_data()
    {
        QTest::addColumn<bool>("fileChosen");
        QTest::newRow("no file chosen") << false;
        QTest::newRow("question cancelled") << true;
    }

    void cancelledRestoreChangesNothing()
    {
        QFETCH(bool, fileChosen);
        TestDatabase t;
        QTemporaryDir dir;
        SettingsStore().append({{QStringLiteral("backup_dir1"), dir.path()}}, QStringLiteral("1"));
        const QString chosen = dir.filePath(QStringLiteral("x.sql"));
        writeFile(chosen, asDump("CREATE TABLE loaded_junk (a INT);\n"));
        MessageRecorder messages;
        messages.answer(QMessageBox::Cancel);
        DialogAnswers dialogs;
        dialogs.file = fileChosen ? chosen : QString();
        TF_Backup w;
        w.show();

        child<QPushButton>(w, "BitBtn3")->click();

        QCOMPARE(messages.shown().size(), 1);
        if (fileChosen) {
            QCOMPARE(messages.shown().first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
        } else {
            QCOMPARE(messages.texts().first(), Texts::noFileChosen);
            QCOMPARE(messages.shown().first().icon, MessageIcon::Information);
        }
        QVERIFY(w.isVisible());
        QVERIFY(TDatabase::instance().isOpen());
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("x.sql")});
        QVERIFY(!tableExists(t, QStringLiteral("loaded_junk")));
        QVERIFY(logLines().isEmpty());
    }

    // The restore checks the window's right again once the file is chosen and once its question is
    // answered: meanwhile another workstation withdrew the right or deleted the account.
    void restoreChecksTheRightOnceChosenAndAnswered_data()
    {
        QTest::addColumn<bool>("inDialog"); // else while its question stands open
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("right withdrawn in the file dialog")
            << true << "UPDATE user SET tanzimat = 0 WHERE user_name = 'boss'";
        QTest::newRow("account deleted during the question")
            << false << "DELETE FROM user WHERE user_name = 'boss'";
    }
    void restoreChecksTheRightOnceChosenAndAnswered()
    {
        QFETCH(bool, inDialog);
        QFETCH(QString, meanwhile);
        TestDatabase t;
        QTemporaryDir dir;
        SettingsStore().append({{QStringLiteral("backup_dir1"), dir.path()}}, QStringLiteral("1"));
        const QString chosen = dir.filePath(QStringLiteral("x.sql"));
        writeFile(chosen, asDump("CREATE TABLE loaded_junk (a INT);\n"));
        auto logOut = qScopeGuard([] { appState().userId = 0; });
        appState().username = QStringLiteral("boss");
        appState().userId = t.addAccount(QStringLiteral("boss"), {QStringLiteral("tanzimat")});
        MessageRecorder messages;
        DialogAnswers dialogs;
        dialogs.file = chosen;
        const auto lose = [&] { QVERIFY(QSqlQuery(t.admin()).exec(meanwhile)); };
        if (inDialog)
            dialogs.meanwhile = lose;
        else
            messages.whileAsking(lose);
        TF_Backup w;
        w.show();

        child<QPushButton>(w, "BitBtn3")->click();

        QCOMPARE(messages.shown().size(), inDialog ? 1 : 2);
        QCOMPARE(messages.texts().last(), QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!"));
        QVERIFY(TDatabase::instance().isOpen());
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("x.sql")});
        QVERIFY(!tableExists(t, QStringLiteral("loaded_junk")));
        QVERIFY(logLines().isEmpty());
    }

    // A restore from a backup made before the session's account existed takes that account away: the
    // session holds nothing from then on, even once another workstation makes an administrator (it never
    // takes the removed account's id). The clerk is told so, with no refusal, and asked to log in again;
    // no log line is written for an account that is gone.
    void aSessionKeepsItsOwnAccountAcrossARestore()
    {
        TestDatabase t;
        QTemporaryDir dir;
        SettingsStore().append({{QStringLiteral("backup_dir1"), dir.path()}}, QStringLiteral("1"));
        const QString chosen = dir.filePath(QStringLiteral("before.sql"));
        QVERIFY(BackupTool::dump(TDatabase::instance().settings(), chosen).ok);
        auto logOut = qScopeGuard([] { appState().userId = 0; });
        appState().username = QStringLiteral("sara");
        const qint64 sara = t.addAccount(QStringLiteral("sara"), {QStringLiteral("tanzimat")});
        appState().userId = sara;
        MessageRecorder messages;

        QVERIFY(restoreThroughTheWindow(chosen));
        QCOMPARE(messages.texts().mid(1), (QStringList{Texts::restored, Texts::accountGone}));
        QVERIFY(!logLines().contains(Texts::restoreLog));
        QVERIFY(!RightsGuard::holds(QStringLiteral("tanzimat")));

        QSqlQuery other(t.admin());
        QVERIFY(other.exec(QStringLiteral("INSERT INTO user (user_name, tanzimat) VALUES ('boss', -1)")));
        QVERIFY(other.lastInsertId().toLongLong() > sara);
        QVERIFY(!RightsGuard::holds(QStringLiteral("tanzimat")));
    }

    // The session's account survives a restore, but the restored data no longer gives it the settings
    // right: the restore is logged under the account that made it, and nothing is told as refused.
    void aRestoreIsLoggedUnderTheAccountThatMadeIt()
    {
        TestDatabase t;
        QTemporaryDir dir;
        SettingsStore().append({{QStringLiteral("backup_dir1"), dir.path()}}, QStringLiteral("1"));
        auto logOut = qScopeGuard([] { appState().userId = 0; });
        appState().username = QStringLiteral("sara");
        appState().userId = t.addAccount(QStringLiteral("sara"), {QStringLiteral("sms")});
        const QString chosen = dir.filePath(QStringLiteral("before.sql"));
        QVERIFY(BackupTool::dump(TDatabase::instance().settings(), chosen).ok);
        QVERIFY(QSqlQuery(t.admin()).exec(
            QStringLiteral("UPDATE user SET tanzimat = -1 WHERE user_name = 'sara'")));
        MessageRecorder messages;

        QVERIFY(!restoreThroughTheWindow(chosen));
        QCOMPARE(messages.texts().mid(1), QStringList{Texts::restored});
        QCOMPARE(logLines().last(), Texts::restoreLog);
        QCOMPARE(
            TDatabase::instance()
                .scalar(QStringLiteral("SELECT user_name FROM user_log ORDER BY id_user_log DESC LIMIT 1"))
                .toString(),
            QStringLiteral("sara"));
        QVERIFY(!RightsGuard::holds(QStringLiteral("tanzimat")));
    }

    // Another workstation holds a row in an open transaction, or a table under a write lock, for longer
    // than the tools' lock wait: the action gives up within the bound, the data stays as it was, and the
    // clerk is told to close the program there. A backup that gets its locks goes on. A third workstation
    // of the same account, waiting for the same table meanwhile, is never ended; a refused restore
    // leaves no safety copy behind.
    void anotherWorkstationsHoldIsWaitedForABoundedTime_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::addColumn<bool>("restore");      // else a backup
        QTest::addColumn<QString>("reason");    // empty: the action succeeds
        QTest::addColumn<QStringList>("tools"); // what was started: dump, client
        const QString rowHeld = QStringLiteral("BEGIN; SELECT * FROM ashkhas LIMIT 1 FOR UPDATE");
        const QString tableLocked = QStringLiteral("LOCK TABLES ashkhas WRITE");
        const QString dump = QStringLiteral("dump"), client = QStringLiteral("client");
        // The safety copy is made; the drop finds the row held and drops nothing: nothing to put back.
        QTest::newRow("restore, row held")
            << rowHeld << true << Texts::notRestored << QStringList{dump, client};
        QTest::newRow("restore, table locked")
            << tableLocked << true << Texts::noSafetyCopy << QStringList{dump};
        QTest::newRow("backup, table locked") << tableLocked << false << Texts::tryLater << QStringList{dump};
        QTest::newRow("backup, row held") << rowHeld << false << QString() << QStringList{dump};
    }

    void anotherWorkstationsHoldIsWaitedForABoundedTime()
    {
        QFETCH(QString, hold);
        QFETCH(bool, restore);
        QFETCH(QString, reason);
        QFETCH(QStringList, tools);
        TestDatabase t;
        fillOffice();
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("backups"));
        const QString chosen = dir.filePath(QStringLiteral("earlier.sql"));
        QVERIFY(BackupTool::dump(TDatabase::instance().settings(), chosen).ok);
        // Changed since the chosen backup: a restore that went ahead would take this row away.
        TDatabase::instance().insert(QStringLiteral("ashkhas"),
                                     {{QStringLiteral("name_ashkhas"), QStringLiteral("نفر تازه")}});
        const QMap<QString, qint64> before = checksums(t);
        const QStringList logBefore = logLines();
        QStringList started;
        ThirdWorkstation third;
        const ConnectionSettings settings = t.settings();
        BackupTool::setStartObserver([&](const QString& program, const QStringList&) {
            started << (program == BackupTool::dumpTool() ? QStringLiteral("dump")
                                                          : QStringLiteral("client"));
            if (started.size() > 1)
                return;
            // Connected after the tool started, waiting past the bound before the watch looks again.
            third.start(settings);
            QThread::msleep(1500);
        });
        BackupTool::setLockWaitSeconds(1);
        MessageRecorder messages;
        DialogAnswers dialogs;
        dialogs.file = chosen;
        TF_Backup w;
        w.show();
        child<QLineEdit>(w, "Edit1")->setText(folder);
        child<QLineEdit>(w, "Edit2")->clear();

        // Held past the bound, and long before the other workstation lets go by itself.
        OtherWorkstation other(t, hold, 12);
        QVERIFY(other.holding());
        QElapsedTimer took;
        took.start();
        LoopWatch loop;
        child<QPushButton>(w, restore ? "BitBtn3" : "BitBtn2")->click();
        QVERIFY2(took.elapsed() < 7000, qPrintable(QString::number(took.elapsed())));
        QVERIFY2(loop.loopRan(), qPrintable(QString::number(loop.ticks)));
        if (hold.startsWith(QStringLiteral("LOCK TABLES")))
            QVERIFY(!third.done()); // still waiting for the table
        other.letGo();
        QCOMPARE(third.finish(), QString());

        QCOMPARE(started, tools);
        QVERIFY(TDatabase::instance().isOpen());
        const QString failure = messages.texts().value(restore ? 1 : 0);
        if (reason.isEmpty()) {
            QCOMPARE(filesIn(folder), QStringList{stampedName + QStringLiteral(".sql")});
            QVERIFY(BackupTool::isCompleteDump(QDir(folder).filePath(filesIn(folder).first())));
            QVERIFY(failure.startsWith(Texts::saved1));
            return;
        }
        QCOMPARE(messages.shown().size(), restore ? 2 : 1);
        QCOMPARE(messages.shown().last().icon, MessageIcon::Error);
        const QString failed = restore ? Texts::restoreFailed : Texts::backupFailed;
        const QString paragraph = QStringLiteral("\r\r");
        QStringList parts{failed, Texts::tryLater};
        if (reason != Texts::tryLater)
            parts << reason;
        parts << Texts::busy;
        QCOMPARE(failure, parts.join(paragraph));
        // As it was: no table dropped, no row lost, no log line, no backup file.
        QCOMPARE(checksums(t), before);
        QCOMPARE(logLines(), logBefore);
        QCOMPARE(filesIn(folder), QStringList());
    }

    // A dump onto a full disk names the folder in Persian, the tool's own words after it.
    void fullDiskIsToldInPersian()
    {
        TestDatabase t;
        QTemporaryDir bin;
        const QString fake = bin.filePath(QStringLiteral("mariadb-dump"));
        writeFile(fake, "#!/bin/sh\necho 'mariadb-dump: Got errno 28 on write' >&2\nexit 2\n");
        QFile::setPermissions(fake, QFile::permissions(fake) | QFileDevice::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        qputenv("PATH", bin.path().toUtf8() + ':' + path);
        QCOMPARE(BackupTool::dumpTool(), fake);

        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("full disk"));
        const QString second = dir.filePath(QStringLiteral("second"));
        MessageRecorder messages;
        TF_Backup w;
        child<QLineEdit>(w, "Edit1")->setText(folder);
        child<QLineEdit>(w, "Edit2")->setText(second);
        QVERIFY(!w.backUp());

        // A full disk is the folder's failure: the second folder is tried as well, and named.
        const auto told = [](const QString& f) {
            return Texts::backupFailed + QStringLiteral("\r\r") + Texts::tryLater + QStringLiteral("\r\r") +
                   Texts::diskFull.arg(isolated(f)) + QStringLiteral("\n") +
                   isolated(QStringLiteral("mariadb-dump: Got errno 28 on write"));
        };
        QCOMPARE(messages.texts(), (QStringList{told(folder), told(second)}));
        QVERIFY(filesIn(folder).isEmpty());
        QVERIFY(filesIn(second).isEmpty());
        QVERIFY(logLines().isEmpty());
    }

    // A backup folder on a full disk, the dump's or the copy's: the older backup of the same name there
    // stays byte for byte with nothing beside it, it is told in Persian, and the other folder still gets
    // its whole backup.
    void aFullDiskKeepsTheOlderBackup_data()
    {
        QTest::addColumn<int>("full");
        QTest::newRow("the first folder, dumped into") << 1;
        QTest::newRow("the second folder, copied into") << 2;
    }
    void aFullDiskKeepsTheOlderBackup()
    {
        QFETCH(int, full);
        TestDatabase t;
        fillOffice();
        QTemporaryDir dir;
        test::SmallFileSystem disk(dir.filePath(QStringLiteral("disk")));
        QVERIFY2(disk.isValid(), "a small file system of the test's own");
        const QString fullFolder = disk.path() + QStringLiteral("/backups");
        const QString roomy = dir.filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(fullFolder) && QDir().mkpath(roomy));
        const QString older = QDir(fullFolder).filePath(stampedName + QStringLiteral(".sql"));
        const QByteArray olderBytes = asDump("CREATE TABLE older (a INT);");
        writeFile(older, olderBytes);
        MessageRecorder messages;
        TF_Backup w;
        child<QLineEdit>(w, "Edit1")->setText(full == 1 ? fullFolder : roomy);
        child<QLineEdit>(w, "Edit2")->setText(full == 1 ? roomy : fullFolder);
        // Room for the start of a backup, not for all of it.
        disk.leaveFree(16 * 1024);
        QVERIFY(!w.backUp());
        disk.leaveFree(-1);

        QCOMPARE(contents(older), olderBytes);
        QCOMPARE(QDir(fullFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{stampedName + QStringLiteral(".sql")});
        QVERIFY(BackupTool::isWholeDump(QDir(roomy).filePath(stampedName + QStringLiteral(".sql"))));
        const QString failed =
            Texts::backupFailed + QStringLiteral("\r\r") + Texts::tryLater + QStringLiteral("\r\r") +
            (full == 1 ? Texts::diskFull.arg(isolated(fullFolder)) : Texts::cannotWrite.arg(isolated(older)));
        const QString told = messages.texts().value(full == 1 ? 0 : 1);
        QVERIFY2(told.startsWith(failed), qPrintable(told));
        QCOMPARE(messages.texts().size(), 2);
    }

    // A backup told done is on the disk when the clerk reads so, in both folders: each file flushed before
    // it takes its name and its folder flushed after, so that a drive pulled then keeps the whole file.
    void aBackupToldDoneIsOnTheDisk()
    {
        TestDatabase t;
        fillOffice();
        QTemporaryDir dir;
        const QString f1 = dir.filePath(QStringLiteral("first")), f2 = dir.filePath(QStringLiteral("second"));
        const QString p1 = QDir(f1).filePath(stampedName + QStringLiteral(".sql"));
        const QString p2 = QDir(f2).filePath(stampedName + QStringLiteral(".sql"));
        MessageRecorder messages;
        const test::FileSyncs syncs;
        QStringList whenTold;
        const QString told2 =
            Texts::saved2 + QStringLiteral("\r\r") + Texts::path2 + QStringLiteral("\r") + isolated(p2);
        messages.whileShowing(
            Texts::saved1 + QStringLiteral("\r\r") + Texts::path1 + QStringLiteral("\r") + isolated(p1), [&] {
                whenTold << syncs.wrongPlacing(p1);
                messages.whileShowing(told2, [&] { whenTold << syncs.wrongPlacing(p2); });
            });
        TF_Backup w;
        child<QLineEdit>(w, "Edit1")->setText(f1);
        child<QLineEdit>(w, "Edit2")->setText(f2);
        QVERIFY(w.backUp());
        QCOMPARE(whenTold, (QStringList{QString(), QString()}));
    }

    // The copy into the second folder names the file it could not write in a left-to-right isolate.
    void failedCopyNamesItsPathIsolated()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("b.sql"));
        writeFile(from, asDump("CREATE TABLE t (a INT);"));
        const QString to = dir.filePath(QStringLiteral("second/b.sql"));
        // A folder where the copy's part file would go.
        QVERIFY(QDir().mkpath(to + QStringLiteral(".part")));
        const BackupTool::Result r = BackupTool::copyDump(from, to);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, Texts::cannotWrite.arg(isolated(to)));
        QVERIFY(!QFile::exists(to));
    }

    void passwordStaysOffTheCommandLine()
    {
        TestDatabase t;
        fillOffice();
        // An account of the test's own whose password needs quoting in the options file.
        const QString user = QStringLiteral("vrn_bk_%1").arg(QCoreApplication::applicationPid());
        const QString password = QStringLiteral("p#a\"ss w\\o'rd;=۱ ");
        QSqlQuery admin(t.admin());
        auto dropUser =
            qScopeGuard([&] { admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(user)); });
        QVERIFY2(admin.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'")
                                .arg(user, QString(password)
                                               .replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
                                               .replace(QStringLiteral("'"), QStringLiteral("''")))),
                 qPrintable(admin.lastError().text()));
        QVERIFY(admin.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'%'").arg(t.name(), user)));
        ConnectionSettings s = t.settings();
        s.user = user;
        s.password = password;
        TDatabase::instance().open(s);

        struct Start
        {
            QString program;
            QStringList arguments;
            QByteArray options;
            bool ownerOnly;
        };
        QList<Start> starts;
        BackupTool::setStartObserver([&](const QString& program, const QStringList& arguments) {
            const QString file = arguments.value(0).section(QLatin1Char('='), 1);
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;
            starts.append({program, arguments, contents(file), !(QFile::permissions(file) & others)});
        });

        QTemporaryDir dir;
        MessageRecorder messages;
        DialogAnswers dialogs;
        TF_Backup w;
        child<QLineEdit>(w, "Edit1")->setText(dir.filePath(QStringLiteral("my backups")));
        child<QLineEdit>(w, "Edit2")->clear();
        QVERIFY(w.backUp());
        dialogs.file = dir.filePath(QStringLiteral("my backups/") + stampedName + QStringLiteral(".sql"));
        w.restore();
        QCOMPARE(messages.texts().last(), Texts::restored);

        // Backup, safety copy, load.
        QCOMPARE(starts.size(), 3);
        for (const Start& start : starts) {
            QVERIFY(start.arguments.first().startsWith(QStringLiteral("--defaults-extra-file=")));
            QVERIFY(start.ownerOnly);
            QVERIFY(start.options.contains("user=\"" + user.toUtf8() + "\""));
            QVERIFY(start.options.contains(QStringLiteral("password=\"p#a\\\"ss w\\\\o'rd;=۱ \"").toUtf8()));
            for (const QString& argument : start.arguments) {
                QVERIFY2(!argument.contains(QStringLiteral("p#a")), qPrintable(argument));
                QVERIFY(!argument.contains(user));
            }
            QVERIFY(!QFile::exists(start.arguments.first().section(QLatin1Char('='), 1)));
        }
        QVERIFY(starts.at(0).arguments.contains(QStringLiteral("--single-transaction")));
        QCOMPARE(starts.at(0).arguments.last(), t.name());
        QCOMPARE(starts.at(2).program, BackupTool::clientTool());
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
