// The updater against a local HTTP server, and the update window that follows it.
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "app/Update.h"
#include "app/Updater.h"
#include "common/AppState.h"
#include "common/ProgramPaths.h"
#include "common/Version.h"
#include "common/WindowHabits.h"
#include "support/HttpServer.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::HttpServer;
using test::MessageRecorder;
using test::TestDatabase;

namespace {

// Runs the updater end to end inside one process. A package is tarred into a temporary web root,
// an information file naming it is published with its checksum, VRN_UPDATE_URL points the updater
// there, and check() starts the work. The tests then spin the event loop until finished() arrives
// and compare signals, message boxes, requests, log rows and folders with what they expect. init()
// rebuilds the folders, server and updater before a test runs, so no state carries over between
// tests. The package has to be built before it is published, because the checksum is taken from
// the bytes held at that moment.
const QString caption = QStringLiteral("بروزرسانی");
const QString currentVersionText = QStringLiteral("نسخه فعلی نرم افزار: ");
const QString checkText = QStringLiteral("برروزرسانی خودکار");
const QString abortedCaption = QStringLiteral("بروزرسانی انجام نشد");
const QString noUpdateText = QStringLiteral("نرم افزار شما بروز می باشد، نسخه جدید موجود نیست");
// The log row is put together as logBefore, the running version, logAfter. It names the version
// that was replaced, while the new one is only called newer.
const QString logBefore = QStringLiteral("آپدیت نرم افزار از نسخه ");
const QString logAfter = QStringLiteral(" به نسخه جدیدتر انجام شد");
const QString offerText = QStringLiteral("نسخه جدیدی موجود می باشد، آیا مایل به بروزرسانی هستید؟");
const QString yesText = QStringLiteral("بله");
const QString noText = QStringLiteral("خیر");
// Serves twice: as the path the updater requests and, appended to the web root, as the file on
// disk. Its folder, /update, is also where the package lies.
const QString informationPath = QStringLiteral("/update/AutoUpgraderPro.inf");
// This text and the next two are openings of a reason, ending in a colon and a blank. They are
// compared with startsWith(), since what follows them differs from run to run.
const QString timedOutInformation = QStringLiteral("سرور بروزرسانی در مهلت مقرر پاسخ نداد: ");
const QString timedOutPackage = QStringLiteral("دریافت بسته بروزرسانی در مهلت مقرر پیش نرفت: ");
const QString badInformation = QStringLiteral("فایل اطلاعات بروزرسانی خوانا نیست: ");

// An update server whose information file never ends: it sends as fast as the reader takes it, and
// counts what it sent.
class EndlessServer : public QObject
{
public:
    // With a declared length, the head announces it; without, the body runs until the connection closes.
    explicit EndlessServer(qint64 declaredLength = 0) : m_declared(declaredLength)
    {
        // No port is given, so the system picks a free one and parallel runs do not collide. url()
        // reads the chosen port back, which makes it usable only after this call.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // A pending socket starts out as a child of the QTcpServer. Here it becomes a
                // child of this object and lives as long as it does.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    // One request may arrive in several pieces and fire readyRead more than once.
                    // The property on the socket makes sure the head goes out a single time; later
                    // bytes are read and dropped.
                    if (socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
                    // Zero stands for no declared length. The reader then has only the closing of
                    // the connection to mark the end of the body, and must count bytes itself to
                    // notice that the body is too long.
                    if (m_declared > 0)
                        head += "Content-Length: " + QByteArray::number(m_declared) + "\r\n";
                    else
                        head += "Connection: close\r\n";
                    // The empty line ends the head, then a JSON text begins with a string that is
                    // never closed. What arrives looks like the start of a proper information
                    // file, so only its length gives it away.
                    socket->write(head + "\r\n{\"message\": \"");
                    feed(socket);
                });
                // Refills the socket when it reports bytes as written. The sending thus runs at
                // the reader's speed, and stops when the reader stops taking data.
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    qint64 sent() const { return m_sent; }

private:
    void feed(QTcpSocket* socket)
    {
        // The chunk is 262144 bytes, so the loop tops the queue up to 4 * 262144 = 1 MiB: from an
        // empty queue it writes four chunks and leaves. The bound of 1 << 30 bytes is reached
        // after 4096 chunks, which keeps a reader without a limit from running forever.
        static const QByteArray chunk(256 * 1024, 'x');
        // A few chunks ahead of the reader, until a gigabyte went.
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < 4 * chunk.size() && m_sent < (qint64(1) << 30)) {
            socket->write(chunk);
            // Counts bytes handed to the socket, not bytes received, so the figure includes what
            // still waits in buffers. The head and the opening of the JSON text are not counted.
            m_sent += chunk.size();
        }
    }

    QTcpServer m_server;
    qint64 m_declared;
    qint64 m_sent = 0;
};

// Creates missing parent folders and replaces an existing file. The data is on disk when the
// function returns, because the QFile closes at the end of its scope.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QVERIFY returns from this helper only: the test is marked as failed, but the caller goes on
    // with its next statement. The same holds for the checks in the other helpers.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A file that cannot be opened reads as empty, just like an empty file. Tests that need to know a
// file is absent therefore ask QFile::exists() instead.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// A version a few releases after the running one whose text sorts before it: 2.0.8.1 -> 2.0.10.0.
QString newerVersion()
{
    // Only the third number grows, while the fourth drops to 0. A comparison that went by text, or
    // by the last number, would call this version older and the tests built on it would find no
    // update.
    quint16 v1, v2, v3, v4;
    GetBuildInfo(v1, v2, v3, v4);
    return formatVersion(v1, v2, v3 + 2, 0);
}

} // namespace

// Holds the fixture and the helpers shared by the tests. The helpers read the current members, so
// they may be used only once init() has filled them.
class TestUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    // Three separate temporary folders: what the server publishes, the parent of the program
    // folder, and where downloads go. Assigning a new one in init() deletes the folder of the
    // previous test with its contents.
    std::unique_ptr<QTemporaryDir> m_web, m_program, m_downloads;
    std::unique_ptr<HttpServer> m_server;
    std::unique_ptr<Updater> m_updater;
    // The offer handler set in init() notes the message of an offer here and answers with
    // m_accept. The list's size therefore tells how often the user would have been asked.
    QStringList m_offers;
    bool m_accept = true;
    // The package as it is served. publish() takes its checksum from these bytes, so a helper that
    // changes the file on disk has to change this copy too.
    QByteArray m_package;

    QString webRoot() const { return m_web->path(); }
    // A folder of its own inside the temporary one, so that what is left beside it shows.
    QString programDir() const { return m_program->path() + QStringLiteral("/varnik"); }
    // Lists hidden entries as well, so a staging folder with a leading dot would show. After a run
    // that tidied up, the result is the single name varnik.
    QStringList besideProgram() const
    {
        return QDir(m_program->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Publishes an information file naming a package; the checksum is the package's unless given.
    void publish(const QString& version, const QString& message, const QString& package = {},
                 const QByteArray& checksum = {})
    {
        // A bare package name belongs to the folder of the information file, while a full address
        // is passed through as it is. Empty arguments select the defaults, so this helper cannot
        // publish an empty package name or an empty checksum.
        const QJsonObject o{
            {QStringLiteral("version"), version},
            {QStringLiteral("message"), message},
            {QStringLiteral("package"), package.isEmpty() ? QStringLiteral("varnik-new.tar.gz") : package},
            {QStringLiteral("sha256"),
             QString::fromLatin1(checksum.isEmpty() ? sha256(m_package) : checksum)}};
        writeFile(webRoot() + informationPath, QJsonDocument(o).toJson());
    }

    QString packagePath() const
    {
        return webRoot() + QFileInfo(informationPath).path() + QStringLiteral("/varnik-new.tar.gz");
    }

    // A gzipped tar of the given files in their order, served beside the information file; cut short
    // by cutBytes when given.
    void buildPackage(const QList<std::pair<QString, QByteArray>>& files, qsizetype cutBytes = 0)
    {
        // The files exist here only while tar reads them; the folder is deleted when the function
        // returns.
        QTemporaryDir staging;
        QStringList members;
        for (const auto& [name, content] : files) {
            writeFile(staging.path() + QLatin1Char('/') + name, content);
            // Files are named one by one rather than as a folder, so the archive keeps the order
            // of the list and has no entry of its own for a folder such as skins. The order
            // decides which files are complete when the archive is cut short.
            members << name;
        }
        const QString out = packagePath();
        QDir().mkpath(QFileInfo(out).absolutePath());
        QProcess tar;
        tar.start(QStringLiteral("tar"),
                  QStringList{QStringLiteral("-czf"), out, QStringLiteral("-C"), staging.path()} + members);
        // False when tar could not be started or did not end within QProcess's default of 30
        // seconds.
        QVERIFY(tar.waitForFinished());
        QCOMPARE(tar.exitCode(), 0);
        m_package = readFile(out);
        // The shortened bytes go both to m_package and to disk. A later publish() then gives a
        // checksum that matches the broken file, so the updater accepts the download and fails
        // only while unpacking.
        if (cutBytes > 0) {
            m_package.chop(cutBytes);
            writeFile(out, m_package);
        }
    }

    // What the window says beside its caption, with every isolated run taken out.
    static QString outsideIsolates(const QString& text)
    {
        // U+2066 opens a left-to-right isolate and U+2069 closes it; the class between them stops
        // at the first closing mark. With an isolated path between two words, only the two words
        // remain, while a run that is never closed is left in the text.
        static const QRegularExpression isolated(QStringLiteral("\\x{2066}[^\\x{2069}]*\\x{2069}"));
        return QString(text).remove(isolated);
    }

    // Reads through the admin connection, in the order of the row ids. The tests compare whole
    // lists, so an extra row is noticed as well as a missing one.
    QStringList logRows(TestDatabase& t)
    {
        QStringList rows;
        QSqlQuery q(t.admin());
        q.exec(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log"));
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }

    // A package tarred as it stands in dir, member names as given (absolute ones and ".." kept).
    void tarPackage(const QString& dir, const QStringList& members)
    {
        const QString out = packagePath();
        QDir().mkpath(QFileInfo(out).absolutePath());
        QProcess tar;
        // The P flag keeps a leading slash and ".." in member names, which tar would otherwise
        // strip or refuse. Links are stored as links, and the modes set on the source files go
        // into the archive.
        tar.start(QStringLiteral("tar"),
                  QStringList{QStringLiteral("-czPf"), out, QStringLiteral("-C"), dir} + members);
        QVERIFY(tar.waitForFinished());
        QCOMPARE(tar.exitCode(), 0);
        m_package = readFile(out);
    }

    // Every entry under dir: name, type and permission bits, link target or content.
    static QStringList tree(const QString& dir)
    {
        QStringList entries;
        // QDir::System makes links whose target does not exist appear in the list too. Links to
        // folders are listed but not entered, since the flag for following them is not given.
        QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st;
            // lstat() describes the link itself where stat() would describe its target. A file
            // replaced by a link to identical content is therefore seen as a change.
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
                continue;
            // The octal mode includes the file type: a regular file with 0644 gives 100644, a
            // folder with 0755 gives 40755. A folder's entry ends after the mode and a blank, for
            // example "skins 40755 ".
            QString entry = QDir(dir).relativeFilePath(path) + QLatin1Char(' ') +
                            QString::number(st.st_mode, 8) + QLatin1Char(' ');
            if (S_ISLNK(st.st_mode)) {
                char target[4096];
                // readlink() writes no terminating null, so the length it returns has to be passed
                // on. A failure returns -1 and is turned into an empty target.
                const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
                entry += QString::fromLocal8Bit(target, n > 0 ? n : 0);
            } else if (S_ISREG(st.st_mode)) {
                entry += QString::fromLatin1(sha256(readFile(path)));
            }
            entries << entry;
        }
        // The iterator promises no order, and two snapshots of one folder are comparable only once
        // they are sorted.
        entries.sort();
        return entries;
    }

    // chmod() is not affected by the umask, unlike the mode a file gets when it is created. Tests
    // that compare permission bits set them here first.
    static void setMode(const QString& path, mode_t mode)
    {
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    // Includes hidden files, so a partial download under a dotted name counts. The tests use it
    // both to see that a download is under way and to see that nothing was left.
    QStringList downloadedFiles() const
    {
        return QDir(m_downloads->path()).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    // Runs once, before the first test. updateAddressPrecedence() writes and removes a key in the
    // settings file, and without the redirection that would be the file of the user who runs the
    // tests.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); // the settings file of this test only
    }

    // Qt Test calls this before a test function, and again for each of its data rows.
    // checkShowsItsWait() also calls it by hand to start over halfway.
    void init()
    {
        m_web = std::make_unique<QTemporaryDir>();
        m_program = std::make_unique<QTemporaryDir>();
        m_downloads = std::make_unique<QTemporaryDir>();
        // The server takes its root from m_web, so that folder has to exist first. The address is
        // known only once the server has its port, hence the environment variable on the next
        // line.
        m_server = std::make_unique<HttpServer>(webRoot());
        // Set anew for each run, because some tests point the variable at another server or leave
        // it empty.
        qputenv("VRN_UPDATE_URL", m_server->url().toUtf8());
        m_offers.clear();
        m_accept = true;
        m_updater = std::make_unique<Updater>();
        m_updater->setProgramDir(programDir());
        m_updater->setDownloadDir(m_downloads->path());
        // Stands in for the offer dialog, which would wait for a click that never comes.
        // offerDialogAsksYesOrNo() removes it to reach the real dialog.
        m_updater->setOfferHandler([this](const QString& message) {
            m_offers << message;
            return m_accept;
        });
        appState().username = QStringLiteral("1");
        // The program starts with one file, and the package below brings a replacement for it and
        // one file it lacks. A test can so tell an update that was undone from one that was done
        // in part: notes.txt must read "old" and skins must be absent.
        writeFile(programDir() + QStringLiteral("/notes.txt"), "old");
        buildPackage(
            {{QStringLiteral("notes.txt"), "new"}, {QStringLiteral("skins/blue.qss"), "QWidget {}"}});
        QVERIFY(QDir().mkpath(programDir()));
    }

    void cleanup()
    {
        // The updater goes first, so that a request still open ends while its server is alive.
        m_updater.reset();
        m_server.reset();
        // readOnlyProgramFolderKeepsThePackage() takes away the write permission, and files in
        // such a folder cannot be deleted. Restoring it here works even when the test stopped
        // early, and lets the temporary folder be removed.
        QFile::setPermissions(programDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void versionsCompareNumberByNumber_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("release 10 after 9") << "2.0.10.0"
                                            << "2.0.9.1" << 1;
        QTest::newRow("same") << "2.0.8.1"
                              << "2.0.8.1" << 0;
        QTest::newRow("major 10 after 9") << "10.0.0.0"
                                          << "9.9.9.9" << 1;
        QTest::newRow("build 10 after 9") << "2.0.8.10"
                                          << "2.0.8.9" << 1;
        QTest::newRow("older build") << "2.0.8.1"
                                     << "2.0.8.2" << -1;
        QTest::newRow("leading zero") << "2.0.08.1"
                                      << "2.0.8.1" << 0;
        // 65535 is the largest value of an unsigned 16-bit number. Held in a signed one it would
        // become -1 and lose against 9.
        QTest::newRow("largest number") << "65535.0.0.0"
                                        << "9.0.0.0" << 1;
    }
    void versionsCompareNumberByNumber()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(compareVersions(a, b), order);
        // Swapping the arguments must flip the sign. The comparison is with exactly 1, 0 and -1,
        // so any other positive or negative result fails too.
        QCOMPARE(compareVersions(b, a), -order);
    }

    void versionTextsAreFourNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("four numbers") << "2.0.8.1" << true;
        QTest::newRow("blanks around") << " 2.0.8.1 " << true;
        QTest::newRow("three numbers") << "2.0.8" << false;
        QTest::newRow("five numbers") << "2.0.8.1.0" << false;
        QTest::newRow("letter") << "2.0.x.1" << false;
        // Splitting at the dots gives four parts here, one of them empty, so counting the parts is
        // not enough to refuse it.
        QTest::newRow("empty part") << "2..8.1" << false;
        QTest::newRow("negative") << "-1.0.0.0" << false;
        // One more than 16 bits hold. If it were cut down instead of refused, it would turn into
        // 0.0.0.0.
        QTest::newRow("above 16 bits") << "65536.0.0.0" << false;
        QTest::newRow("empty") << "" << false;
    }
    void versionTextsAreFourNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(parseVersion(text).has_value(), valid);
    }

    void updateAddressPrecedence_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("expected");
        // Both sources are filled, so the row shows which one wins.
        QTest::newRow("environment first") << "http://a.test:8080"
                                           << "http://b.test"
                                           << "http://a.test:8080" + informationPath;
        QTest::newRow("settings file") << ""
                                       << "https://b.test/office/"
                                       << "https://b.test/office" + informationPath;
        // An empty expectation means that the built-in address applies. The test then asks only
        // for a valid address with the right ending, and does not repeat the address itself.
        QTest::newRow("built-in") << ""
                                  << ""
                                  << "";
    }
    void updateAddressPrecedence()
    {
        QFETCH(QString, environment);
        QFETCH(QString, settings);
        QFETCH(QString, expected);
        qputenv("VRN_UPDATE_URL", environment.toUtf8());
        {
            // The inner scope ends the QSettings object before the address is asked for, and its
            // destructor writes the pending change to the file.
            QSettings ini(ProgramPaths::configFile(), QSettings::IniFormat);
            if (settings.isEmpty())
                ini.remove(QStringLiteral("update/url"));
            else
                ini.setValue(QStringLiteral("update/url"), settings);
        }
        const QUrl url = Updater::informationFileUrl();
        if (expected.isEmpty()) {
            QVERIFY(url.isValid());
            QVERIFY(url.path().endsWith(informationPath));
        } else {
            QCOMPARE(url.toString(), expected);
        }
        // The key is taken out again because the settings file is shared by the whole run, unlike
        // the folders that init() renews.
        QSettings(ProgramPaths::configFile(), QSettings::IniFormat).remove(QStringLiteral("update/url"));
    }

    void newerVersionIsInstalledAndLogged()
    {
        TestDatabase t;
        MessageRecorder messages;
        // The text is outside ASCII, so comparing it with the recorded offer also checks its way
        // through JSON, the network and the parser.
        const QString message = QStringLiteral("جستجوی سریع‌تر پرونده‌ها");
        publish(newerVersion(), message);
        TF_update window(m_updater.get());
        // Before show() the label still holds a placeholder; the same label is checked again
        // below, where it must have the running version. The window therefore has to fill it in
        // when it is shown.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("0"));
        window.show();
        QCOMPARE(window.windowTitle(), caption);
        QCOMPARE(window.size(), QSize(332, 165));
        QVERIFY(window.windowFlags().testFlag(Qt::Tool)); // no taskbar entry
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
        QTest::keyClick(&window, Qt::Key_Escape); // no key handling
        QVERIFY(window.isVisible());
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label1"))->text(), currentVersionText);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(), kfVersionInfo());
        auto* button = window.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        QCOMPARE(button->text(), checkText);
        auto* bar = window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        QCOMPARE(bar->maximum(), 100);

        // The spies have to exist before the click, since a signal sent earlier is not recorded.
        QSignalSpy upgraded(m_updater.get(), &Updater::upgraded);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QTest::mouseClick(button, Qt::LeftButton);
        // The click has started a check and no event loop has run since, so that check is still
        // open. A second one must be refused with false, not queued: the count of finished() below
        // stays at 1.
        QVERIFY(!m_updater->check(Updater::Mode::Silent)); // one check at a time
        // Keeps processing events until the count matches or the macro's default of five seconds
        // is over. The server and the updater share this thread, so a plain blocking wait would
        // stop both.
        QTRY_COMPARE(finished.size(), 1);

        QCOMPARE(m_offers, QStringList{message});
        QCOMPARE(upgraded.size(), 1);
        QCOMPARE(upgraded.first().first().toString(), newerVersion());
        QCOMPARE(bar->value(), 100);
        QCOMPARE(window.windowTitle(), caption);
        QCOMPARE(readFile(programDir() + QStringLiteral("/notes.txt")), QByteArray("new"));
        QCOMPARE(readFile(programDir() + QStringLiteral("/skins/blue.qss")), QByteArray("QWidget {}"));
        // The version is that of the running program, which does not change through the update:
        // the new files take effect only after a restart.
        QCOMPARE(logRows(t), QStringList{logBefore + kfVersionInfo() + logAfter});
        QCOMPARE(messages.shown().size(), 1); // restart the program
        QCOMPARE(messages.shown().first().icon, MessageIcon::Information);
        // The downloaded archive is gone after installing, and the next line shows that no staging
        // folder remains beside the program.
        QVERIFY(downloadedFiles().isEmpty());
        QCOMPARE(besideProgram(), QStringList{QStringLiteral("varnik")});

        // Until the restart, the installed version is not fetched again: the timer stays quiet and
        // the button repeats the advice.
        const int requests = m_server->paths().size();
        QVERIFY(m_updater->check(Updater::Mode::Silent));
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(m_updater->check(Updater::Mode::Interactive));
        QTRY_COMPARE(finished.size(), 3);
        // Two checks add exactly two requests, both for the information file, as the next line
        // confirms. The package is not downloaded again.
        QCOMPARE(m_server->paths().size(), requests + 2);
        QCOMPARE(m_server->paths().mid(requests), QStringList(2, informationPath));
        // Two equal messages in total: the one that closed the update and the one the button
        // brought up. The silent check in between added none.
        QCOMPARE(messages.texts(), QStringList(2, messages.texts().first()));
        QCOMPARE(m_offers.size(), 1);
        QCOMPARE(logRows(t).size(), 1);
    }

    // Each case runs once for the button and once for the timer. The outcome is the same in both;
    // only the button's check ends in a message box.
    void nothingNewer_data()
    {
        QTest::addColumn<Updater::Mode>("mode");
        QTest::addColumn<QString>("served");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("button, same version")
            << Updater::Mode::Interactive << kfVersionInfo() << QStringList{noUpdateText};
        QTest::newRow("timer, same version") << Updater::Mode::Silent << kfVersionInfo() << QStringList{};
        QTest::newRow("button, older version")
            << Updater::Mode::Interactive << "1.9.99.99" << QStringList{noUpdateText};
        QTest::newRow("timer, older version") << Updater::Mode::Silent << "1.9.99.99" << QStringList{};
    }
    void nothingNewer()
    {
        QFETCH(Updater::Mode, mode);
        QFETCH(QString, served);
        QFETCH(QStringList, shown);
        MessageRecorder messages;
        publish(served, QStringLiteral("x"));
        QSignalSpy none(m_updater.get(), &Updater::noUpdateAvailable);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QVERIFY(m_updater->check(mode));
        QTRY_COMPARE(finished.size(), 1);
        // The signal is sent in both modes, so a listener learns of the result even when no
        // message is shown.
        QCOMPARE(none.size(), 1);
        QCOMPARE(messages.texts(), shown);
        QVERIFY(m_offers.isEmpty());
        // One request and no more: without a newer version the package is never asked for.
        QCOMPARE(m_server->paths(), QStringList{informationPath});
    }

    void brokenUpdateIsAborted_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<Updater::Mode>("mode");
        // Told in a message box when the clerk asked or took the offer; the timer's own failed
        // check stays in the window.
        QTest::addColumn<bool>("told");
        // Silent, and yet told: the information file is in order, so the offer is made and
        // accepted before the checksum fails. The silent rows with false fail earlier, while the
        // information file is being judged.
        QTest::newRow("checksum mismatch") << "checksum" << Updater::Mode::Silent << true;
        QTest::newRow("package missing") << "package" << Updater::Mode::Interactive << true;
        QTest::newRow("information file missing") << "information" << Updater::Mode::Interactive << true;
        QTest::newRow("information file unreadable") << "garbage" << Updater::Mode::Silent << false;
        QTest::newRow("version of three numbers") << "version" << Updater::Mode::Silent << false;
        QTest::newRow("package not on the web") << "file-url" << Updater::Mode::Silent << false;
        QTest::newRow("broken archive") << "archive" << Updater::Mode::Interactive << true;
        QTest::newRow("broken archive, timer") << "archive" << Updater::Mode::Silent << true;
    }
    void brokenUpdateIsAborted()
    {
        QFETCH(QString, broken);
        QFETCH(Updater::Mode, mode);
        QFETCH(bool, told);
        TestDatabase t;
        MessageRecorder messages;
        const QString newer = newerVersion();
        // The value "information" has no branch here. Nothing is published for it, and as init()
        // made an empty web root, the request finds no information file.
        if (broken == QLatin1String("checksum"))
            publish(newer, {}, {}, sha256("something else"));
        else if (broken == QLatin1String("package"))
            publish(newer, {}, QStringLiteral("missing.tar.gz"));
        else if (broken == QLatin1String("garbage"))
            writeFile(webRoot() + informationPath, "[update]\nversion=9.9.9.9\n");
        else if (broken == QLatin1String("version"))
            publish(QStringLiteral("9.9.9"), {});
        else if (broken == QLatin1String("file-url"))
            publish(newer, {},
                    QUrl::fromLocalFile(webRoot() + QStringLiteral("/update/varnik-new.tar.gz")).toString());
        else if (broken == QLatin1String("archive")) {
            // The member is changed before publish() runs, so the checksum matches these bytes.
            // The download passes its check and the failure comes from unpacking, which the
            // checksum row cannot reach.
            m_package = "not a tar archive at all";
            writeFile(webRoot() + QFileInfo(informationPath).path() + QStringLiteral("/varnik-new.tar.gz"),
                      m_package);
            publish(newer, {});
        }

        TF_update window(m_updater.get()); // hidden: the timer's check still reaches it
        QSignalSpy aborted(m_updater.get(), &Updater::aborted);
        QSignalSpy upgraded(m_updater.get(), &Updater::upgraded);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QVERIFY(m_updater->check(mode));
        QTRY_COMPARE(finished.size(), 1);

        // A failed check sends aborted() once and finished() once, so code that waits for
        // finished() is released after a failure too.
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(upgraded.size(), 0);
        QCOMPARE(window.windowTitle(), abortedCaption);
        // The reason the updater gave is shown in the window.
        const QString reason = aborted.first().first().toString();
        QVERIFY(!reason.isEmpty());
        // Compared by its end, which leaves the window free to put words of its own before the
        // reason.
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("reason"))->text().endsWith(reason));
        // Said in Persian; addresses, paths and the tools' own words only inside isolates.
        QCOMPARE(reason.at(0).script(), QChar::Script_Arabic);
        static const QRegularExpression latin(QStringLiteral("[A-Za-z/]"));
        // A Latin letter or a slash outside an isolate would be an address, a path or a tool's
        // message mixed into right-to-left text, where its parts can appear in the wrong order.
        QVERIFY2(!outsideIsolates(reason).contains(latin), qPrintable(reason));
        // In the checksum and archive rows the package was downloaded in full before the failure,
        // so the bar has to be set back rather than merely left alone.
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 0);
        QCOMPARE(readFile(programDir() + QStringLiteral("/notes.txt")), QByteArray("old"));
        QVERIFY(!QFile::exists(programDir() + QStringLiteral("/skins")));
        QVERIFY(logRows(t).isEmpty());
        // The message box carries the same text as the signal, and appears once at most.
        QCOMPARE(messages.texts(), told ? QStringList{reason} : QStringList{});
        if (told)
            QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY(downloadedFiles().isEmpty()); // nor a partial or unverified package
        QCOMPARE(besideProgram(), QStringList{QStringLiteral("varnik")});
    }

    // An information file far beyond its limit is given up as soon as the limit is passed, not read whole:
    // the silent check of the timer has no window to cancel it with.
    void anOverlongInformationFileIsNotReadWhole_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::newRow("length declared") << true;
        QTest::newRow("length not declared") << false;
    }
    void anOverlongInformationFileIsNotReadWhole()
    {
        QFETCH(bool, declared);
        // The two rows need different handling. A declared gigabyte can be refused from the head
        // alone; without a length, the limit can be noticed only by counting what has arrived.
        EndlessServer server(declared ? qint64(1) << 30 : 0);
        // Replaces the address that init() set. The updater was created before this, so the test
        // relies on the address being read when check() runs and not at construction.
        qputenv("VRN_UPDATE_URL", server.url().toUtf8());
        // Longer than the 4 seconds allowed below. An updater that gave up only through its
        // time-out would end after that mark and fail the test.
        m_updater->setTransferTimeout(5000);
        QSignalSpy aborted(m_updater.get(), &Updater::aborted);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(m_updater->check(Updater::Mode::Silent));
        // The wait is longer than the time-out, so a slow ending still reaches the checks below
        // and fails there with the reason or the elapsed time printed.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(aborted.size(), 1);
        const QString reason = aborted.first().first().toString();
        QVERIFY2(reason.startsWith(badInformation), qPrintable(reason));
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        // The limit and what was under way in the sockets, not what the server could send meanwhile.
        QVERIFY2(server.sent() < 16 * 1024 * 1024, qPrintable(QString::number(server.sent())));
    }

    // A server that stops answering is told as a time-out, in a message box, whichever file it was.
    void silentServerIsToldAsATimeOut_data()
    {
        QTest::addColumn<bool>("package");
        QTest::addColumn<QString>("told");
        QTest::newRow("information file") << false << timedOutInformation;
        QTest::newRow("package") << true << timedOutPackage;
    }
    void silentServerIsToldAsATimeOut()
    {
        QFETCH(bool, package);
        QFETCH(QString, told);
        TestDatabase t;
        MessageRecorder messages;
        publish(newerVersion(), {});
        // Scripted replies are used up in order. For the package row the information file is put
        // first, so that the silent reply below meets the second request; otherwise it meets the
        // first. The file is read after publish() has written it.
        if (package)
            m_server->script(200, readFile(webRoot() + informationPath));
        m_server->script(HttpServer::Reply{200, {}, {}, {}, 0, true});
        // Short, in milliseconds, to keep the test quick. The wait below allows 10 seconds for the
        // ending.
        m_updater->setTransferTimeout(300);
        TF_update window(m_updater.get());
        window.show();
        QSignalSpy aborted(m_updater.get(), &Updater::aborted);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);

        QCOMPARE(aborted.size(), 1);
        const QString reason = aborted.first().first().toString();
        QVERIFY2(reason.startsWith(told), qPrintable(reason));
        static const QRegularExpression latin(QStringLiteral("[A-Za-z/]"));
        QVERIFY2(!outsideIsolates(reason).contains(latin), qPrintable(reason));
        // Qt reports a transfer time-out as a cancelled operation. Passed on as it is, that would
        // tell the clerk of a cancelling nobody did, so neither the Persian nor the English word
        // may appear.
        QVERIFY2(!reason.contains(QStringLiteral("لغو")) &&
                     !reason.contains(QStringLiteral("cancel"), Qt::CaseInsensitive),
                 qPrintable(reason));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QCOMPARE(messages.texts().first(), reason);
        QCOMPARE(window.windowTitle(), abortedCaption);
        QCOMPARE(readFile(programDir() + QStringLiteral("/notes.txt")), QByteArray("old"));
        QVERIFY(downloadedFiles().isEmpty());
    }

    // A server that trickles the package (a byte now and then, so the transfer time-out never runs out)
    // is given up at the download's bound, or when the clerk presses the wait window's cancel button;
    // either way the clerk is told in Persian, the program folder is as it was and no partial package
    // is left.
    void tricklingDownloadEnds_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("bound") << false;
        QTest::newRow("cancel") << true;
    }
    void tricklingDownloadEnds()
    {
        QFETCH(bool, cancel);
        TestDatabase t;
        MessageRecorder messages;
        // Shortens the bound on the whole download to one second. The cancel row keeps the normal
        // bound, so that it is the button that ends the download there.
        if (!cancel)
            qputenv("VRN_UPDATE_DOWNLOAD_SECONDS", "1");
        // Runs on leaving the function, also when a check fails and returns early. The variable
        // would otherwise shorten the downloads of later tests.
        auto unbound = qScopeGuard([] { qunsetenv("VRN_UPDATE_DOWNLOAD_SECONDS"); });
        writeFile(programDir() + QStringLiteral("/varnik"), "old binary");
        // Taken after the last file of the program is written and before the check starts, so that
        // any later difference comes from the updater.
        const QStringList before = tree(programDir());
        publish(newerVersion(), {});
        m_server->script(200, readFile(webRoot() + informationPath));
        HttpServer::Reply trickle{200, m_package, "application/octet-stream"};
        // With 200 ms between pieces, data keeps arriving and a time-out that watches for silence
        // does not fire. Only a bound on the total time, or the button, can end this.
        trickle.trickleMs = 200;
        m_server->script(trickle);
        TF_update window(m_updater.get());
        window.show();
        QSignalSpy aborted(m_updater.get(), &Updater::aborted);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        // The second request is the one for the package. Together with the next line it makes sure
        // that the ending falls into the download and not before it.
        QTRY_COMPARE(m_server->requests().size(), 2);
        QTRY_VERIFY(!downloadedFiles().isEmpty()); // the partial package is being written
        if (cancel) {
            QPushButton* button = nullptr;
            // The wait window is not reachable through the update window, so it is looked up among
            // the top-level windows by its object name. Hidden ones are passed over.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("F_WaitForm") && w->isVisible())
                    button = w->findChild<QPushButton*>(QStringLiteral("cancelButton"));
            QVERIFY(button);
            QCOMPARE(button->text(), QStringLiteral("انصراف"));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);

        QCOMPARE(aborted.size(), 1);
        const QString reason = aborted.first().first().toString();
        QCOMPARE(messages.texts(), QStringList{reason});
        // Ending it by the button was the clerk's own wish and is told as information; running
        // into the bound is told as an error.
        QCOMPARE(messages.shown().first().icon, cancel ? MessageIcon::Information : MessageIcon::Error);
        static const QRegularExpression latin(QStringLiteral("[A-Za-z/]"));
        QVERIFY2(!outsideIsolates(reason).contains(latin), qPrintable(reason));
        // The phrase says that nothing was changed, which the comparison of the folder with the
        // earlier snapshot then confirms.
        QVERIFY2(reason.contains(QStringLiteral("تغییری نکرد")), qPrintable(reason));
        QCOMPARE(window.windowTitle(), abortedCaption);
        QCOMPARE(tree(programDir()), before);
        QCOMPARE(besideProgram(), QStringList{QStringLiteral("varnik")});
        QVERIFY(downloadedFiles().isEmpty());
        QVERIFY(logRows(t).isEmpty());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(w->objectName() == QLatin1String("F_WaitForm") && w->isVisible()));
    }

    // The package breaks off in the program's own binary, after the other files were unpacked.
    void halfUnpackedPackageChangesNothing()
    {
        TestDatabase t;
        MessageRecorder messages;
        writeFile(programDir() + QStringLiteral("/varnik"), "old binary");
        QByteArray binary;
        // An MD5 digest has 16 bytes, so this makes 20000 * 16 = 320000 bytes. They barely shrink
        // under gzip, and half of that, 160000 bytes, is cut from the end. The two small files
        // before it in the archive stay whole, so the break comes after they were unpacked.
        for (int i = 0; i < 20000; ++i) // hardly compressible, so the cut falls inside it
            binary += QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Md5);
        buildPackage({{QStringLiteral("notes.txt"), "new"},
                      {QStringLiteral("skins/blue.qss"), "QWidget {}"},
                      {QStringLiteral("varnik"), binary}},
                     binary.size() / 2);
        // Published after the cut, so the checksum fits the shortened archive and the updater goes
        // on to unpack it.
        publish(newerVersion(), {});
        TF_update window(m_updater.get());
        QSignalSpy aborted(m_updater.get(), &Updater::aborted);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QVERIFY(m_updater->check(Updater::Mode::Interactive));
        QTRY_COMPARE(finished.size(), 1);

        QCOMPARE(aborted.size(), 1);
        QCOMPARE(window.windowTitle(), abortedCaption);
        QCOMPARE(readFile(programDir() + QStringLiteral("/varnik")), QByteArray("old binary"));
        QCOMPARE(readFile(programDir() + QStringLiteral("/notes.txt")), QByteArray("old"));
        // skins came out of the archive complete, yet must not be in the program folder: unpacking
        // has to happen elsewhere, and files move in only after the whole archive was read.
        QVERIFY(!QFile::exists(programDir() + QStringLiteral("/skins")));
        QCOMPARE(besideProgram(), QStringList{QStringLiteral("varnik")});
        QVERIFY(logRows(t).isEmpty());
        QVERIFY(downloadedFiles().isEmpty());
    }

    // A folder of the program stands where the package has a file: the files moved in before it go back.
    void failedMoveRestoresEveryFile()
    {
        TestDatabase t;
        MessageRecorder messages;
        writeFile(programDir() + QStringLiteral("/varnik"), "old binary");
        // The folder is not empty, so a file cannot simply take its place by a rename, and its
        // content shows afterwards whether it was touched.
        writeFile(programDir() + QStringLiteral("/zz/keep.txt"), "kept");
        buildPackage({{QStringLiteral("notes.txt"), "new"},
                      {QStringLiteral("skins/blue.qss"), "QWidget {}"},
                      {QStringLiteral("varnik"), "new binary"},
                      {QStringLiteral("zz"), "a file"}});
        publish(newerVersion(), {});
        QSignalSpy aborted(m_updater.get(), &Updater::aborted);
        QSignalSpy upgraded(m_updater.get(), &Updater::upgraded);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QVERIFY(m_updater->check(Updater::Mode::Silent));
        QTRY_COMPARE(finished.size(), 1);

        QCOMPARE(aborted.size(), 1);
        QCOMPARE(upgraded.size(), 0);
        // The reason names the program folder, with the path inside a left-to-right isolate so
        // that it reads properly within the Persian sentence.
        QVERIFY(aborted.first().first().toString().contains(isolateLeftToRight(programDir())));
        QCOMPARE(readFile(programDir() + QStringLiteral("/varnik")), QByteArray("old binary"));
        QCOMPARE(readFile(programDir() + QStringLiteral("/notes.txt")), QByteArray("old"));
        QCOMPARE(readFile(programDir() + QStringLiteral("/zz/keep.txt")), QByteArray("kept"));
        QVERIFY(!QFile::exists(programDir() + QStringLiteral("/skins")));
        // The complete list, not just the expected names: a leftover under some other name would
        // fail here. entryList() sorts by name, which fixes the order.
        QCOMPARE(QDir(programDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("notes.txt"), QStringLiteral("varnik"), QStringLiteral("zz")}));
        QCOMPARE(besideProgram(), QStringList{QStringLiteral("varnik")});
        QVERIFY(logRows(t).isEmpty());
    }

    // A package that would put a link to a place outside the program's folder, write outside it or
    // replace the program by a link is refused whole before anything moves.
    void unsafePackageIsRefused_data()
    {
        QTest::addColumn<QString>("unsafe");
        // The program already has a real folder named help. If the link took its place, later
        // writes into help would land in the folder it points to.
        QTest::newRow("link to a folder outside") << "folder link";
        QTest::newRow("link to a file outside") << "file link";
        QTest::newRow("relative link leading out") << "relative link";
        QTest::newRow("absolute member name") << "absolute";
        QTest::newRow("member name with ..") << "dot-dot";
        QTest::newRow("program is a link outside") << "program link";
        // The target lies within the program folder, so a rule against links leading outside would
        // let it pass. It is refused because the program itself must not become a link.
        QTest::newRow("program is a link inside") << "program inner link";
    }
    void unsafePackageIsRefused()
    {
        QFETCH(QString, unsafe);
        TestDatabase t;
        MessageRecorder messages;
        writeFile(programDir() + QStringLiteral("/varnik"), "old binary");
        // Sets a known mode, whatever the umask of the run, since the snapshot below includes
        // permission bits.
        setMode(programDir() + QStringLiteral("/varnik"), 0755);
        writeFile(programDir() + QStringLiteral("/help/index.html"), "help");
        const QStringList before = tree(programDir());

        QTemporaryDir source;
        // The package folder lies one level below the temporary one. That leaves a place beside it
        // for outside.txt, which the archive can then name by an absolute path or through "..".
        const QString dir = source.path() + QStringLiteral("/package");
        writeFile(dir + QStringLiteral("/notes.txt"), "new");
        writeFile(dir + QStringLiteral("/skins/blue.qss"), "QWidget {}");
        QStringList members{QStringLiteral("notes.txt"), QStringLiteral("skins/blue.qss")};
        // Stores the target text as given, whether or not it exists. The name is added after two
        // harmless members, so a refusal has to cover the package as a whole and not just stop at
        // the bad entry.
        const auto link = [&](const char* target, const QString& name) {
            QVERIFY(QFile::link(QString::fromLatin1(target), dir + QLatin1Char('/') + name));
            members << name;
        };
        if (unsafe == QLatin1String("folder link")) {
            link("/etc", QStringLiteral("help"));
        } else if (unsafe == QLatin1String("file link")) {
            link("/etc/shadow", QStringLiteral("NEWS.txt"));
        } else if (unsafe == QLatin1String("relative link")) {
            QVERIFY(QDir().mkpath(dir + QStringLiteral("/docs")));
            // Counted from docs, the first ".." reaches the folder of the package or program, and
            // the second already leaves it.
            link("../../../etc", QStringLiteral("docs/system"));
        } else if (unsafe == QLatin1String("absolute")) {
            writeFile(source.path() + QStringLiteral("/outside.txt"), "outside");
            members << source.path() + QStringLiteral("/outside.txt");
        } else if (unsafe == QLatin1String("dot-dot")) {
            writeFile(source.path() + QStringLiteral("/outside.txt"), "outside");
            // "skins/.." is the package folder and the next ".." its parent, so the name means the
            // outside.txt written above. Unpacked as it stands, the file would land beside the
            // target folder.
            members << QStringLiteral("skins/../../outside.txt");
        } else if (unsafe == QLatin1String("program link")) {
            link("/bin/true", QStringLiteral("varnik"));
        } else {
            link("notes.txt", QStringLiteral("varnik"));
        }
        tarPackage(dir, members);
        publish(newerVersion(), {});
        QSignalSpy aborted(m_updater.get(), &Updater::aborted);
        QSignalSpy upgraded(m_updater.get(), &Updater::upgraded);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QVERIFY(m_updater->check(Updater::Mode::Interactive));
        QTRY_COMPARE(finished.size(), 1);

        QCOMPARE(upgraded.size(), 0);
        QCOMPARE(aborted.size(), 1);
        const QString reason = aborted.first().first().toString();
        QCOMPARE(reason.at(0).script(), QChar::Script_Arabic);
        // Names, modes, link targets and contents are compared in one step, so even a changed
        // permission bit or a new empty folder counts as a difference.
        QCOMPARE(tree(programDir()), before);
        QCOMPARE(besideProgram(), QStringList{QStringLiteral("varnik")});
        QVERIFY(downloadedFiles().isEmpty());
        QVERIFY(logRows(t).isEmpty());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QCOMPARE(messages.texts().first(), reason);
    }

    // Files that replace the program's keep the permissions of the files they replace; new ones keep
    // the package's.
    void replacedFilesKeepTheirPermissions()
    {
        TestDatabase t;
        MessageRecorder messages;
        writeFile(programDir() + QStringLiteral("/varnik"), "old binary");
        // Modes differ between the program and the package for both replaced files, here 0750
        // against 0644. The result therefore shows which side was kept.
        setMode(programDir() + QStringLiteral("/varnik"), 0750);
        setMode(programDir() + QStringLiteral("/notes.txt"), 0600);
        QTemporaryDir source;
        writeFile(source.path() + QStringLiteral("/varnik"), "new binary");
        writeFile(source.path() + QStringLiteral("/notes.txt"), "new");
        writeFile(source.path() + QStringLiteral("/skins/blue.qss"), "QWidget {}");
        setMode(source.path() + QStringLiteral("/varnik"), 0644);
        setMode(source.path() + QStringLiteral("/notes.txt"), 0666);
        setMode(source.path() + QStringLiteral("/skins/blue.qss"), 0640);
        tarPackage(source.path(),
                   {QStringLiteral("notes.txt"), QStringLiteral("skins/blue.qss"), QStringLiteral("varnik")});
        publish(newerVersion(), {});
        QSignalSpy upgraded(m_updater.get(), &Updater::upgraded);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QVERIFY(m_updater->check(Updater::Mode::Silent));
        QTRY_COMPARE(finished.size(), 1);

        QCOMPARE(upgraded.size(), 1);
        QStringList after = tree(programDir());
        // The entry of the folder itself is dropped, as the archive has no entry for it and its
        // mode depends on how it was created. The blank in the prefix spares "skins/blue.qss",
        // which continues with a slash.
        after.removeIf([](const QString& entry) { return entry.startsWith(QLatin1String("skins ")); });
        // 100 in front marks a regular file. notes.txt keeps 600 though the package had 666,
        // varnik keeps 750 against 644, and the new blue.qss has the 640 of the package.
        QCOMPARE(
            after,
            (QStringList{QStringLiteral("notes.txt 100600 ") + QString::fromLatin1(sha256("new")),
                         QStringLiteral("skins/blue.qss 100640 ") + QString::fromLatin1(sha256("QWidget {}")),
                         QStringLiteral("varnik 100750 ") + QString::fromLatin1(sha256("new binary"))}));
    }

    // A put-back that fails leaves the program's original file in the staging folder: the folder is
    // kept and the clerk is told where it is.
    void failedPutBackKeepsTheStagingFolder()
    {
        TestDatabase t;
        MessageRecorder messages;
        writeFile(programDir() + QStringLiteral("/varnik"), "old binary");
        buildPackage({{QStringLiteral("notes.txt"), "new"},
                      {QStringLiteral("skins/blue.qss"), "QWidget {}"},
                      {QStringLiteral("varnik"), "new binary"}});
        publish(newerVersion(), {});
        // Nothing can be put at the program's own name once it was moved aside.
        struct Blocked : Updater
        {
            QString blocked;
            bool movePath(const QString& from, const QString& to, QString* error) override
            {
                if (to == blocked) {
                    // The pointer may be null, when a caller does not want the text.
                    if (error)
                        *error = QStringLiteral("Input/output error");
                    return false;
                }
                return Updater::movePath(from, to, error);
            }
        };
        // This updater takes the place of the one from init() and starts without its settings.
        // Folders and offer handler have to be set again before the check.
        auto updater = std::make_unique<Blocked>();
        updater->blocked = programDir() + QStringLiteral("/varnik");
        updater->setProgramDir(programDir());
        updater->setDownloadDir(m_downloads->path());
        updater->setOfferHandler([](const QString&) { return true; });
        m_updater = std::move(updater);
        QSignalSpy aborted(m_updater.get(), &Updater::aborted);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QVERIFY(m_updater->check(Updater::Mode::Silent));
        QTRY_COMPARE(finished.size(), 1);

        QCOMPARE(aborted.size(), 1);
        QVERIFY(!QFile::exists(programDir() + QStringLiteral("/varnik")));
        // Only one name is blocked, so the other files are still put back: one failure must not
        // end the restoring.
        QCOMPARE(readFile(programDir() + QStringLiteral("/notes.txt")), QByteArray("old"));
        QVERIFY(!QFile::exists(programDir() + QStringLiteral("/skins")));
        // The staging folder beside the program still holds the original, and the reason names it.
        const QStringList beside = besideProgram();
        QCOMPARE(beside.size(), 2);
        // The name of the staging folder is not fixed. As there are exactly two entries, it is the
        // one that is not varnik.
        const QString staging = m_program->path() + QLatin1Char('/') +
                                beside.at(beside.first() == QLatin1String("varnik") ? 1 : 0);
        QString original;
        QDirIterator it(staging, {QStringLiteral("varnik")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The staging folder may hold the new file under the same name, so the content decides
            // which one is the original.
            if (readFile(path) == "old binary")
                original = path;
        }
        QVERIFY(!original.isEmpty());
        const QString reason = aborted.first().first().toString();
        // The folder counts as named with or without a slash at its end. Either way the whole path
        // has to stand inside one isolate.
        QVERIFY2(
            reason.contains(isolateLeftToRight(QFileInfo(original).absolutePath())) ||
                reason.contains(isolateLeftToRight(QFileInfo(original).absolutePath() + QLatin1Char('/'))),
            qPrintable(reason));
        QCOMPARE(messages.texts(), QStringList{reason});
        QVERIFY(logRows(t).isEmpty());
        QDir(staging).removeRecursively();
    }

    // The clerk's check shows the wait while the server is asked and while the package comes, never over
    // a question; the timer's check shows nothing.
    void checkShowsItsWait()
    {
        TestDatabase t;
        MessageRecorder messages;
        // Looks the window up afresh at each call, because the tests ask before, during and after
        // its life.
        const auto waitShown = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("F_WaitForm") && w->isVisible())
                    return true;
            return false;
        };
        publish(newerVersion(), QStringLiteral("x"));
        TF_update window(m_updater.get());
        window.show();
        auto* button = window.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        // Counts the presses that reach the button. The second click below must leave the count at
        // 1, which means it is held back before the button acts on it.
        QSignalSpy pressed(button, &QPushButton::clicked);
        QSignalSpy finished(m_updater.get(), &Updater::finished);

        // A server that does not answer: the wait stays up and a second press is set aside.
        m_server->script(HttpServer::Reply{200, {}, {}, {}, 0, true});
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed.size(), 1);
        // Waits until the server has the request, so the wait window is looked for while an answer
        // is really outstanding.
        QTRY_COMPARE(m_server->requests().size(), 1);
        QVERIFY(waitShown());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed.size(), 1);
        m_updater.reset(); // the check ends with its updater
        QVERIFY(!waitShown());

        // A whole update: the wait is down for the offer and the closing message, up for the download.
        init();
        publish(newerVersion(), QStringLiteral("x"));
        TF_update second(m_updater.get());
        second.show();
        // Both flags start with the value that fails the test. If the handler or the progress
        // signal never ran, the checks below would notice.
        bool waitAtOffer = true, waitWhileDownloading = false;
        m_updater->setOfferHandler([&](const QString&) {
            waitAtOffer = waitShown();
            return true;
        });
        // One sighting during the download is enough, so a later progress signal cannot take the
        // result back.
        connect(m_updater.get(), &Updater::progress, this, [&] { waitWhileDownloading |= waitShown(); });
        QSignalSpy upgraded(m_updater.get(), &Updater::upgraded);
        QSignalSpy ended(m_updater.get(), &Updater::finished);
        QTest::mouseClick(second.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(upgraded.size(), 1);
        QVERIFY(!waitAtOffer);
        QVERIFY(waitWhileDownloading);
        QVERIFY(!waitShown());
        QCOMPARE(messages.texts().size(), 1);

        // The timer's check never shows it.
        m_server->script(HttpServer::Reply{200, {}, {}, {}, 0, true});
        m_updater->setOfferHandler([](const QString&) { return false; });
        QVERIFY(m_updater->check(Updater::Mode::Silent));
        // Two requests from the update above and one from this check. Waiting for it makes sure
        // that the silent check is under way when the window is looked for.
        QTRY_COMPARE(m_server->requests().size(), 3);
        QVERIFY(!waitShown());
    }

    // Saying no is an ordinary ending, not a failure: finished() comes without aborted(), without
    // progress and without a message box, even though the clerk asked for the check.
    void declinedOfferDownloadsNothing()
    {
        MessageRecorder messages;
        m_accept = false;
        publish(newerVersion(), QStringLiteral("x"));
        QSignalSpy progress(m_updater.get(), &Updater::progress);
        QSignalSpy aborted(m_updater.get(), &Updater::aborted);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QVERIFY(m_updater->check(Updater::Mode::Interactive));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(m_offers.size(), 1);
        QCOMPARE(m_server->paths(), QStringList{informationPath});
        QCOMPARE(progress.size(), 0);
        QCOMPARE(aborted.size(), 0);
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(downloadedFiles().isEmpty());
        QCOMPARE(readFile(programDir() + QStringLiteral("/notes.txt")), QByteArray("old"));
    }

    void offerDialogAsksYesOrNo()
    {
        // Without a handler the updater shows its own dialog, which is the subject here.
        m_updater->setOfferHandler({});
        // Looks like markup on purpose. The text comes from the server and has to appear letter by
        // letter, so the label must be set to plain text and not guess the format.
        const QString message = QStringLiteral("<b>not markup</b>");
        publish(newerVersion(), message);
        QString title, question, details;
        bool plain = false, onTop = false, modal = false, yesDefault = false;
        QStringList buttons;
        QTimer poll;
        // A modal dialog runs its own event loop and holds up the code that opened it. The timer
        // fires inside that loop, which is how the test gets at the dialog; until it opens, the
        // function returns and tries again 10 ms later.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            // Stopped before anything else, so that the dialog is read and answered only once.
            poll.stop();
            // Values are copied out and checked after the dialog has closed. A failing check in
            // here would return before the click on "no" and leave the dialog open.
            title = dialog->windowTitle();
            question = dialog->findChild<QLabel*>(QStringLiteral("offerText"))->text();
            auto* detailsLabel = dialog->findChild<QLabel*>(QStringLiteral("offerMessage"));
            details = detailsLabel->text();
            plain = detailsLabel->textFormat() == Qt::PlainText;
            onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            modal = dialog->isModal();
            auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("yes"));
            auto* no = dialog->findChild<QPushButton*>(QStringLiteral("no"));
            buttons = {yes->text(), no->text()};
            yesDefault = yes->isDefault();
            no->click();
        });
        poll.start(10);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QVERIFY(m_updater->check(Updater::Mode::Silent));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(title, caption);
        QCOMPARE(question, offerText);
        QCOMPARE(details, message);
        QVERIFY(plain);
        QVERIFY(onTop);
        QVERIFY(modal);
        QCOMPARE(buttons, (QStringList{yesText, noText}));
        QVERIFY(yesDefault);
        QCOMPARE(m_server->paths(), QStringList{informationPath}); // "no" downloads nothing
    }

    void readOnlyProgramFolderKeepsThePackage()
    {
        TestDatabase t;
        MessageRecorder messages;
        QString folder = programDir();
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Tries the folder out instead of asking for the user's rights. If a file can be created
        // in spite of the permissions, a folder that refuses new files regardless takes its place;
        // the probe is deleted at once.
        if (QTemporaryFile(folder + QStringLiteral("/probe-XXXXXX")).open())
            folder = QStringLiteral("/proc/self"); // root writes past permission bits; procfs refuses anyone
        m_updater->setProgramDir(folder);
        publish(newerVersion(), QStringLiteral("x"));
        QSignalSpy saved(m_updater.get(), &Updater::packageSaved);
        QSignalSpy upgraded(m_updater.get(), &Updater::upgraded);
        QSignalSpy aborted(m_updater.get(), &Updater::aborted);
        QSignalSpy finished(m_updater.get(), &Updater::finished);
        QVERIFY(m_updater->check(Updater::Mode::Silent));
        QTRY_COMPARE(finished.size(), 1);

        // A folder that cannot be written is a third ending beside upgraded and aborted: the
        // package is kept for the user, and neither of the other signals is sent.
        QCOMPARE(saved.size(), 1);
        QCOMPARE(upgraded.size(), 0);
        QCOMPARE(aborted.size(), 0);
        const QString path = saved.first().first().toString();
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_downloads->path()).absolutePath());
        // Byte for byte the published package, so what is left for the user is complete.
        QCOMPARE(readFile(path), m_package);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(path));
        QCOMPARE(readFile(programDir() + QStringLiteral("/notes.txt")), QByteArray("old"));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/skins")));
        QVERIFY(logRows(t).isEmpty());

        // The package is not fetched again: the timer stays quiet, the button says where it lies.
        QVERIFY(m_updater->check(Updater::Mode::Silent));
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(m_updater->check(Updater::Mode::Interactive));
        QTRY_COMPARE(finished.size(), 3);
        // Counted over all three checks: the package was fetched by the first one only.
        QCOMPARE(m_server->paths().count(QStringLiteral("/update/varnik-new.tar.gz")), 1);
        // One message from the first check and an equal one from the button, both naming the saved
        // file. The silent repeat added nothing.
        QCOMPARE(messages.texts(), QStringList(2, messages.texts().first()));
        QCOMPARE(m_offers.size(), 1);
    }
};

// Supplies main() with the application object that the windows need. As the class with Q_OBJECT is
// defined in this source file, the generated moc code has to be included after it.
QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
