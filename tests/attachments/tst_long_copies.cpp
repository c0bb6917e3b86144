// Long attaches as the clerk meets them in the persons window: a full disk stops the copy once and says
// why, a slow source leaves the program working with its progress by bytes and a cancel, and nothing of
// a copy that did not end reaches the record.
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "attachments/AttachmentsWiring.h"
#include "common/AppState.h"
#include "common/RightsGuard.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/RuntimeSettings.h"
#include "persons/Ashkhas.h"
#include "support/FileChoice.h"
#include "support/MessageRecorder.h"
#include "support/SmallFileSystem.h"
#include "support/TestDatabase.h"

using namespace vrn;
using namespace vrn::test;

namespace {

namespace Texts {
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString diskFull = QStringLiteral("دیسک پر است");
} // namespace Texts

TDatabase& db()
{
    return TDatabase::instance();
}

int logCount()
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt();
}

// A stored person whose folder holds photo.jpg.
qint64 storedPerson(const QString& folder)
{
    writeFile(folder + QStringLiteral("photo.jpg"), "photo");
    return db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("علی")},
                                                   {QStringLiteral("tell_ashkhas"), QStringLiteral("0912")},
                                                   {QStringLiteral("aks"), folder}});
}

void click(QWidget* w, const char* button)
{
    w->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// The attachment window while it is shown.
QWidget* progressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_PicImport") && w->isVisible())
            return w;
    return nullptr;
}

// The bytes of the slow source.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i * 31 % 251);
    return bytes;
}

// A source as slow as a USB stick or a shared folder: a pipe the test writes into piece by piece, each
// piece only after the program's window thread has run again (tick() from a timer of its own). A copy
// that holds the window thread gets nothing more until the writer gives up waiting (frozen).
class SlowSource
{
public:
    SlowSource(const QString& path, qint64 size) : m_path(path), m_bytes(pattern(size))
    {
        ::mkfifo(QFile::encodeName(path).constData(), 0644);
        m_writer = std::thread([this] { run(); });
    }
    ~SlowSource()
    {
        m_stop = true;
        m_writer.join();
    }
    SlowSource(const SlowSource&) = delete;
    SlowSource& operator=(const SlowSource&) = delete;

    void tick() { m_ticks.release(); }
    const QByteArray& bytes() const { return m_bytes; }
    std::atomic<qint64> written = 0;
    std::atomic<bool> frozen = false;

private:
    void run()
    {
        // Waits for the copy to open the pipe; a test that ends first lets the writer go.
        int fd = -1;
        while (fd < 0 && !m_stop) {
            fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const qint64 piece = 64 * 1024;
        for (qint64 at = 0; at < m_bytes.size(); at += piece) {
            if (!frozen && !m_ticks.tryAcquire(1, 5000))
                frozen = true;
            const qint64 n = std::min(piece, m_bytes.size() - at);
            if (::write(fd, m_bytes.constData() + at, size_t(n)) != n)
                break; // the reader went: the copy was cancelled
            written += n;
        }
        ::close(fd);
    }

    QString m_path;
    QByteArray m_bytes;
    QSemaphore m_ticks;
    std::atomic<bool> m_stop = false;
    std::thread m_writer;
};

// A pipe as a source that does not send: one whose writer never comes (a hung share), or one that sends a
// first piece and then stops (a phone unplugged). release() lets it end: the writer comes and goes, or
// sends the rest; it is released after a while in any case, should the program wait for it without end.
class DeadSource
{
public:
    DeadSource(const QString& path, bool sendsFirst) : m_path(path)
    {
        ::mkfifo(QFile::encodeName(path).constData(), 0644);
        m_writer = std::thread([this, sendsFirst] { run(sendsFirst); });
    }
    ~DeadSource()
    {
        release();
        m_writer.join();
    }
    DeadSource(const DeadSource&) = delete;
    DeadSource& operator=(const DeadSource&) = delete;

    void release() { m_released.release(); }
    std::atomic<qint64> written = 0;

private:
    void run(bool sendsFirst)
    {
        if (!sendsFirst) {
            m_released.tryAcquire(1, 20000);
            // The copy waits in open() for a writer: this one comes and goes at once.
            const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
            return;
        }
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY);
        if (fd < 0)
            return;
        const QByteArray piece(256 * 1024, 'x');
        if (::write(fd, piece.constData(), size_t(piece.size())) == piece.size())
            written += piece.size();
        m_released.tryAcquire(1, 20000);
        for (int i = 0; i < 8; ++i)
            if (::write(fd, piece.constData(), size_t(piece.size())) != piece.size())
                break; // the reader went
        ::close(fd);
    }

    QString m_path;
    QSemaphore m_released;
    std::thread m_writer;
};

} // namespace

class TestLongCopies : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    QString m_in;

private slots:
    void initTestCase()
    {
        // A pipe whose reader went fails the write instead of ending the test.
        std::signal(SIGPIPE, SIG_IGN);
    }
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QStringLiteral("/pics");
        m_in = m_dir.path() + QStringLiteral("/in");
        QDir(m_root).removeRecursively();
        QDir(m_in).removeRecursively();
        QDir().mkpath(m_in);
        runtimeSettings().general.pic_dir = m_root;
        TestDatabase::actAs(QStringLiteral("sara"));
        services() = Services();
        wireAttachments();
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        appState().userId = 0;
    }

    // 200 pictures into a folder on a disk with room for some 30: the copy stops at the first that does
    // not fit with one message naming it and the reason; no part file is left and nothing is attached.
    void fullDiskStopsOnceAndSaysWhy()
    {
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        SmallFileSystem disk(m_dir.path() + QStringLiteral("/disk"));
        QVERIFY2(disk.mounted(), "a small tmpfs of its own (the tests run as root)");
        const QString root = disk.path() + QStringLiteral("/pics");
        runtimeSettings().general.pic_dir = root;
        const qint64 id = storedPerson(root + QStringLiteral("/Shakhs1/"));
        const QMap<QString, QByteArray> before = filesUnder(root);
        for (int i = 1; i <= 200; ++i)
            choice.files << writeFile(m_in + QStringLiteral("/p%1.jpg").arg(i),
                                      QByteArray(4096, char('a' + i % 26)));
        TF_Ashkhas* w = TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit);
        const int logs = logCount();
        disk.leaveFree(120 * 1024);
        click(w, "BitBtn4");
        disk.leaveFree(-1);

        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        const QString text = messages.texts().first();
        static const QRegularExpression named(QStringLiteral("p(\\d+)\\.jpg"));
        const QRegularExpressionMatch m = named.match(text);
        QVERIFY2(m.hasMatch() && m.captured(1).toInt() > 1, qPrintable(text));
        QVERIFY2(text.contains(Texts::diskFull), qPrintable(text));
        QCOMPARE(filesUnder(root), before);
        QCOMPARE(foldersUnder(root), QStringList{QStringLiteral("Shakhs1")});
        QCOMPARE(logCount(), logs);

        // Saved, the person's folder is as it was: nothing was attached.
        messages.clear();
        click(w, "BitBtn2");
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        QCOMPARE(filesUnder(root), before);
    }

    // A 20 MB scan from a slow source: the program's windows go on working while it copies; a cancel
    // leaves no part file and nothing attached; a right withdrawn meanwhile attaches nothing either.
    // Copied whole, it reaches the person's folder at the save, byte for byte.
    void slowSourceLeavesTheProgramWorking_data()
    {
        QTest::addColumn<QString>("meanwhile"); // "", "cancel", "withdraw the right"
        QTest::addColumn<bool>("newPerson"); // a new person with a first picture waiting, else a stored one
        QTest::newRow("copied") << "" << false;
        QTest::newRow("cancelled") << "cancel" << false;
        QTest::newRow("right withdrawn") << "withdraw the right" << false;
        // No log line is written for a new record's second attach: the right is read again all the same.
        QTest::newRow("right withdrawn, new person") << "withdraw the right" << true;
    }
    void slowSourceLeavesTheProgramWorking()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, newPerson);
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        TF_Ashkhas* w = nullptr;
        QMap<QString, QByteArray> kept; // the person's folder once saved, but for the scan
        if (newPerson) {
            w = TF_Ashkhas::openNew();
            choice.files = {writeFile(m_in + QStringLiteral("/first.jpg"), "first")};
            click(w, "BitBtn4");
            kept.insert(QStringLiteral("Shakhs1/first.jpg"), "first");
        } else {
            w = TF_Ashkhas::openStored(storedPerson(m_root + QStringLiteral("/Shakhs1/")),
                                       TF_Ashkhas::Mode::Edit);
            kept.insert(QStringLiteral("Shakhs1/photo.jpg"), "photo");
        }
        const QMap<QString, QByteArray> before = filesUnder(m_root);
        const QStringList folders = foldersUnder(m_root);
        const int logs = logCount();
        SlowSource source(m_in + QStringLiteral("/scan.pdf"), 20 * 1024 * 1024);
        choice.files = {m_in + QStringLiteral("/scan.pdf")};
        bool acted = false;
        QTimer gui;
        gui.setInterval(1);
        connect(&gui, &QTimer::timeout, [&] {
            source.tick();
            if (acted || meanwhile.isEmpty() || source.written < 4 * 1024 * 1024)
                return;
            acted = true;
            if (meanwhile == QLatin1String("cancel")) {
                QWidget* progress = progressWindow();
                QVERIFY(progress);
                QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("cancelButton")),
                                  Qt::LeftButton);
            } else {
                QSqlQuery q(t.admin());
                QVERIFY(q.exec(QStringLiteral("UPDATE `%1`.user SET sabt_file = 0 WHERE user_name = 'sara'")
                                   .arg(t.name())));
            }
        });
        gui.start();
        click(w, "BitBtn4");
        gui.stop();
        QVERIFY2(!source.frozen, "the program's window thread stood still while the file was read");

        if (meanwhile == QLatin1String("withdraw the right")) {
            QCOMPARE(messages.texts(), QStringList{RightsGuard::refusal});
            QSqlQuery q(t.admin());
            QVERIFY(q.exec(QStringLiteral("UPDATE `%1`.user SET sabt_file = -1 WHERE user_name = 'sara'")
                               .arg(t.name())));
        } else {
            QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        }
        if (!meanwhile.isEmpty()) {
            QVERIFY(acted);
            QCOMPARE(filesUnder(m_root), before);
            QCOMPARE(foldersUnder(m_root), folders);
            QCOMPARE(logCount(), logs);
        }
        messages.clear();
        if (newPerson) {
            w->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("رضا"));
            w->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))
                ->setPlainText(QStringLiteral("0935"));
        }
        click(w, newPerson ? "BitBtn1" : "BitBtn2");
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        if (meanwhile.isEmpty())
            kept.insert(QStringLiteral("Shakhs1/scan.pdf"), source.bytes());
        QCOMPARE(filesUnder(m_root), kept);
    }

    // A source that never opens or stops sending: the cancel ends the wait within a second or two and
    // attaches nothing; the copy the system holds ends on its own once the source lets it, and leaves
    // nothing behind. The person's next save finds the folder as it was.
    void cancelEndsTheAttachWhateverTheSource_data()
    {
        QTest::addColumn<bool>("sendsFirst");
        QTest::newRow("pipe with no writer") << false;
        QTest::newRow("source that stalls") << true;
    }
    void cancelEndsTheAttachWhateverTheSource()
    {
        QFETCH(bool, sendsFirst);
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        TF_Ashkhas* w = TF_Ashkhas::openStored(storedPerson(m_root + QStringLiteral("/Shakhs1/")),
                                               TF_Ashkhas::Mode::Edit);
        const QMap<QString, QByteArray> before = filesUnder(m_root);
        const QStringList folders = foldersUnder(m_root);
        DeadSource source(m_in + QStringLiteral("/scan.pdf"), sendsFirst);
        choice.files = {m_in + QStringLiteral("/scan.pdf")};
        QElapsedTimer sinceCancel;
        QTimer gui;
        gui.setInterval(10);
        connect(&gui, &QTimer::timeout, [&] {
            QWidget* progress = progressWindow();
            if (sinceCancel.isValid() || !progress || (sendsFirst && source.written == 0))
                return;
            QTest::qWait(200); // the copy is held in the system by now
            sinceCancel.start();
            QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("cancelButton")),
                              Qt::LeftButton);
        });
        gui.start();
        click(w, "BitBtn4");
        gui.stop();
        QVERIFY(sinceCancel.isValid());
        const qint64 waited = sinceCancel.elapsed();
        QVERIFY2(waited < 2500, qPrintable(QString::number(waited)));
        QVERIFY(!progressWindow());
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));

        // The copy ends once the source lets it: nothing of it is left.
        source.release();
        QTRY_COMPARE(foldersUnder(m_root), folders);
        QTRY_COMPARE(filesUnder(m_root), before);
        click(w, "BitBtn2");
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        QCOMPARE(filesUnder(m_root), before);
    }

    // The bar moves while a large file copies, not once per file.
    void progressMovesByBytes()
    {
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        choice.files = {writeFile(m_in + QStringLiteral("/big.jpg"), pattern(8 * 1024 * 1024)),
                        writeFile(m_in + QStringLiteral("/small.jpg"), "small")};
        TF_Ashkhas* w = TF_Ashkhas::openNew();
        // The bar's values from the moment the window shows.
        struct Watcher : QObject
        {
            QList<int> values;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("F_PicImport"))
                    if (auto* bar = watched->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")))
                        connect(bar, &QProgressBar::valueChanged, this, [this](int v) { values << v; });
                return false;
            }
        } watcher;
        qApp->installEventFilter(&watcher);
        click(w, "BitBtn4");
        qApp->removeEventFilter(&watcher);
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!watcher.values.isEmpty());
        QCOMPARE(watcher.values.last(), 100);
        QList<int> between;
        for (int v : std::as_const(watcher.values))
            if (v > 0 && v < 100 && !between.contains(v))
                between << v;
        QVERIFY2(between.size() >= 5, qPrintable(QString::number(between.size())));
        QVERIFY(std::is_sorted(watcher.values.cbegin(), watcher.values.cend()));
    }
};

QTEST_MAIN(TestLongCopies)
#include "tst_long_copies.moc"
