// The attachment import: the attachments folder on this system, the record folders, the copy with its
// progress and replace question, and the persons window's use of it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "attachments/AttachmentFolders.h"
#include "attachments/AttachmentsWiring.h"
#include "attachments/PicImport.h"
#include "common/AppState.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/RecordEdit.h"
#include "data/RuntimeSettings.h"
#include "persons/Ashkhas.h"
#include "persons/PersonStore.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::SecondWorkstation;
using test::TestDatabase;

namespace {

namespace Texts {
const QString chooseFiles = QStringLiteral("انتخاب فایل");
const QString contractLog = QStringLiteral("ثبت تصاویر قرارداد شماره ");
const QString personLog = QStringLiteral("ثبت تصاویر اشخاص شماره ");
const QString ownerLog = QStringLiteral("ثبت تصاویر مالکین شماره ");
const QString placeholder = QStringLiteral("عکس");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
} // namespace Texts

TDatabase& db()
{
    return TDatabase::instance();
}

// Answers the file dialog with a fixed choice and remembers how it was asked.
class FileChoice : public DialogHandler
{
public:
    FileChoice() { Dialogs::setHandler(this); }
    ~FileChoice() override { Dialogs::setHandler(nullptr); }
    QStringList files;
    QStringList captions;
    QStringList dirs;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(QWidget*, const QString& caption, const QString& dir, const QString&) override
    {
        captions << caption;
        dirs << dir;
        return files;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
};

QString writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList logLines()
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines;
}

void addRows(const QString& table, const QString& key, qint64 newest)
{
    if (newest > 0)
        db().insert(table, {{key, newest}});
}

// Every file under folder with its content, by its path relative to folder.
QMap<QString, QByteArray> filesUnder(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

} // namespace

class TestPicImport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QStringLiteral("/pics");
        QDir(m_root).removeRecursively();
        // No folder remembered from an earlier choice.
        QDir(m_dir.path() + QStringLiteral("/state")).removeRecursively();
        qputenv("XDG_STATE_HOME", (m_dir.path() + QStringLiteral("/state")).toUtf8());
        runtimeSettings().general.pic_dir = m_root;
        appState().username = QStringLiteral("1");
        services() = Services();
        wireAttachments();
    }
    void cleanup()
    {
        if (QWidget* w = WindowRegistry::current<TF_Ashkhas>())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void attachmentsRootOnThisSystem_data()
    {
        QTest::addColumn<QString>("picDir");
        QTest::addColumn<QString>("expected"); // under the home folder unless absolute
        const QString defaultFolder = Defaults::pic_dir.section(QLatin1Char('\\'), -1);
        QTest::newRow("windows default") << Defaults::pic_dir << defaultFolder;
        QTest::newRow("empty setting") << "" << defaultFolder;
        QTest::newRow("drive only") << "C:\\" << defaultFolder;
        QTest::newRow("windows folders") << "E:\\office\\pics\\"
                                         << "office/pics";
        QTest::newRow("relative") << "pics"
                                  << "pics";
        QTest::newRow("climbing out") << "..\\..\\etc" << defaultFolder;
        QTest::newRow("home shorthand") << "~/office pics"
                                        << "office pics";
        QTest::newRow("absolute") << "/srv/office/pics/"
                                  << "/srv/office/pics";
    }
    void attachmentsRootOnThisSystem()
    {
        QFETCH(QString, picDir);
        QFETCH(QString, expected);
        const QString home = QStringLiteral("/home/office");
        const QString want =
            expected.startsWith(QLatin1Char('/')) ? expected : home + QLatin1Char('/') + expected;
        QCOMPARE(AttachmentFolders::root(picDir, home), want);
    }

    void recordFolders_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("recordId");
        QTest::addColumn<QString>("current"); // "<root>" stands for the attachments folder
        QTest::addColumn<qint64>("newest");
        QTest::addColumn<QStringList>("filled"); // folders that already hold a file
        QTest::addColumn<QStringList>("named");  // of those, the ones another person names
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("log");
        const int person = int(AttachmentKind::Person), owner = int(AttachmentKind::OwnerFile),
                  contract = int(AttachmentKind::Contract);
        const QStringList none;
        QTest::newRow("new person, empty table") << person << qint64(0) << Texts::placeholder << qint64(0)
                                                 << none << none << "Shakhs0" << Texts::personLog + "0";
        QTest::newRow("new owner's file")
            << owner << qint64(0) << "" << qint64(7) << none << none << "Malek8" << Texts::ownerLog + "8";
        QTest::newRow("new contract") << contract << qint64(0) << "" << qint64(3) << none << none
                                      << "Gharardad4" << Texts::contractLog + "4";
        QTest::newRow("new, folder taken") << person << qint64(0) << "" << qint64(2) << QStringList{"Shakhs3"}
                                           << none << "Shakhs3_2" << Texts::personLog + "3";
        QTest::newRow("new, two taken")
            << person << qint64(0) << "" << qint64(2) << QStringList{"Shakhs3", "Shakhs3_2"} << none
            << "Shakhs3_3" << Texts::personLog + "3";
        QTest::newRow("new, chosen before") << person << qint64(0) << "<root>/Shakhs3" << qint64(9)
                                            << QStringList{"Shakhs3"} << none << "Shakhs3"
                                            << "";
        QTest::newRow("stored, no folder")
            << person << qint64(5) << "" << qint64(9) << none << none << "Shakhs5" << Texts::personLog + "5";
        QTest::newRow("stored, placeholder") << owner << qint64(5) << Texts::placeholder << qint64(9) << none
                                             << none << "Malek5" << Texts::ownerLog + "5";
        QTest::newRow("stored, windows folder") << person << qint64(5) << "D:\\pics\\Shakhs2\\" << qint64(9)
                                                << none << none << "Shakhs5" << Texts::personLog + "5";
        QTest::newRow("stored, its folder holds its own files")
            << person << qint64(5) << Texts::placeholder << qint64(9) << QStringList{"Shakhs5"} << none
            << "Shakhs5" << Texts::personLog + "5";
        QTest::newRow("stored, folder named by another record")
            << person << qint64(5) << Texts::placeholder << qint64(9) << QStringList{"Shakhs5", "Shakhs5_2"}
            << QStringList{"Shakhs5", "Shakhs5_2"} << "Shakhs5_3" << Texts::personLog + "5";
        QTest::newRow("stored, its own folder") << contract << qint64(5) << "<root>/Gharardad2/" << qint64(9)
                                                << none << none << "Gharardad2" << Texts::contractLog + "5";
    }
    void recordFolders()
    {
        QFETCH(int, kind);
        QFETCH(qint64, recordId);
        QFETCH(QString, current);
        QFETCH(qint64, newest);
        QFETCH(QStringList, filled);
        QFETCH(QStringList, named);
        QFETCH(QString, folder);
        QFETCH(QString, log);
        TestDatabase t;
        addRows(QStringLiteral("ashkhas"), QStringLiteral("id_ashkhas"), newest);
        addRows(QStringLiteral("malekin"), QStringLiteral("id_malekin"), newest);
        addRows(QStringLiteral("gharardad"), QStringLiteral("id_gharardad"), newest);
        for (const QString& f : filled)
            writeFile(m_root + QLatin1Char('/') + f + QStringLiteral("/a.jpg"), "x");
        // One record names each folder; the slash at the end is written or not.
        for (int i = 0; i < named.size(); ++i)
            db().insert(QStringLiteral("ashkhas"),
                        {{QStringLiteral("aks"), m_root + QLatin1Char('/') + named.at(i) +
                                                     (i % 2 == 0 ? QStringLiteral("/") : QString())}});
        QDir().mkpath(m_root + QStringLiteral("/Shakhs0")); // an empty folder is free
        current.replace(QStringLiteral("<root>"), m_root);
        const AttachmentFolders::Resolved r =
            AttachmentFolders::resolve(AttachmentKind(kind), recordId, current, m_root);
        QCOMPARE(r.folder, m_root + QLatin1Char('/') + folder + QLatin1Char('/'));
        QCOMPARE(r.logLine, log);
    }

    void progressRoundsHalfToEven()
    {
        QList<int> eight;
        for (int i = 1; i <= 8; ++i)
            eight << AttachmentFolders::progressPercent(i, 8);
        QCOMPARE(eight, (QList<int>{12, 25, 38, 50, 62, 75, 88, 100}));
        QCOMPARE(AttachmentFolders::progressPercent(1, 3), 33);
        QCOMPARE(AttachmentFolders::progressPercent(2, 3), 67);
        QCOMPARE(AttachmentFolders::progressPercent(1, 200), 0);
        QCOMPARE(AttachmentFolders::progressPercent(3, 200), 2);
        QCOMPARE(AttachmentFolders::progressPercent(1, 1), 100);
    }

    void importCopiesLogsAndHandsBack()
    {
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/card.jpg"), "card"),
                        writeFile(m_dir.path() + QStringLiteral("/in/other/scan.pdf"), "scan")};
        QStringList handed;
        QVERIFY(TF_PicImport::openFor(AttachmentKind::OwnerFile, 0, {},
                                      [&handed](const QString& f) { handed << f; }));
        const QString folder = m_root + QStringLiteral("/Malek0/");
        QCOMPARE(handed, QStringList{folder});
        QCOMPARE(choice.captions, QStringList{Texts::chooseFiles});
        // The dialog opens in the home folder, never where the program was started.
        QCOMPARE(choice.dirs, QStringList{QDir::homePath()});
        QCOMPARE(readFile(folder + QStringLiteral("card.jpg")), QByteArray("card"));
        QCOMPARE(readFile(folder + QStringLiteral("scan.pdf")), QByteArray("scan"));
        QCOMPARE(logLines(), QStringList{Texts::ownerLog + QStringLiteral("0")});
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(QDir(folder).entryList(QDir::Files).size() == 2); // no temporary copies left

        // A cancelled choice changes nothing and logs nothing.
        choice.files.clear();
        QVERIFY(!TF_PicImport::openFor(AttachmentKind::OwnerFile, 0, folder,
                                       [&handed](const QString& f) { handed << f; }));
        QCOMPARE(handed.size(), 1);
        QCOMPARE(logLines().size(), 1);
        // The next choice starts where the files were chosen.
        QCOMPARE(choice.dirs.last(), m_dir.path() + QStringLiteral("/in"));
    }

    void replaceIsAsked()
    {
        TestDatabase t;
        MessageRecorder messages;
        const QString folder = m_root + QStringLiteral("/Malek4/");
        writeFile(folder + QStringLiteral("a.jpg"), "old a");
        writeFile(folder + QStringLiteral("b.jpg"), "old b");
        writeFile(folder + QStringLiteral("c.jpg"), "old c");
        const QStringList files = {writeFile(m_dir.path() + QStringLiteral("/new/a.jpg"), "new a"),
                                   writeFile(m_dir.path() + QStringLiteral("/new/b.jpg"), "new b"),
                                   writeFile(m_dir.path() + QStringLiteral("/new/c.jpg"), "new c"),
                                   folder + QStringLiteral("a.jpg")}; // already in place
        TF_PicImport window;
        messages.answer(QMessageBox::No);
        messages.answer(QMessageBox::YesToAll);
        window.copyInto(files, folder);
        QCOMPARE(messages.texts().size(), 2); // the third file follows "yes to all"
        QCOMPARE(messages.shown().first().icon, MessageIcon::Question);
        QVERIFY(messages.texts().first().contains(QStringLiteral("a.jpg")));
        QCOMPARE(readFile(folder + QStringLiteral("a.jpg")), QByteArray("old a"));
        QCOMPARE(readFile(folder + QStringLiteral("b.jpg")), QByteArray("new b"));
        QCOMPARE(readFile(folder + QStringLiteral("c.jpg")), QByteArray("new c"));
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 100);
    }

    void longFileNameIsCopied_data()
    {
        QTest::addColumn<QString>("name");
        const QString letters(125, QChar(0x0628)); // two bytes each in UTF-8
        QTest::newRow("254 bytes") << letters + QStringLiteral(".png");
        QTest::newRow("255 bytes") << letters + QStringLiteral("a.png");
    }
    void longFileNameIsCopied()
    {
        QFETCH(QString, name);
        MessageRecorder messages;
        const QString folder = m_root + QStringLiteral("/Malek1/");
        const QString source = writeFile(m_dir.path() + QStringLiteral("/in/") + name, "picture");
        QVERIFY2(QFile::exists(source), "the file system takes 255-byte names");
        TF_PicImport window;
        QCOMPARE(window.copyInto({source}, folder), QStringList{name});
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(readFile(folder + name), QByteArray("picture"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    // A new person's card attaches into the folder of the id it expects, but another workstation saves a
    // person first and takes that id.
    void twoWorkstationsNeverShareAFolder()
    {
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        db().insert(QStringLiteral("ashkhas"),
                    {{QStringLiteral("name_ashkhas"), "علی"}, {QStringLiteral("tell_ashkhas"), "0912"}});
        TF_Ashkhas* card = TF_Ashkhas::openNew();
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/3/card.jpg"), "person 3")};
        card->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        const QString expected = m_root + QStringLiteral("/Shakhs2/");
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("aks"))->text(), expected);

        QSqlQuery other(t.admin());
        QVERIFY(other.exec(QStringLiteral("INSERT INTO `%1`.ashkhas (name_ashkhas, tell_ashkhas) "
                                          "VALUES ('رضا', '0935')")
                               .arg(t.name())));
        QCOMPARE(other.lastInsertId().toLongLong(), 2);
        card->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("مریم"));
        card->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))
            ->setPlainText(QStringLiteral("0919"));
        card->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        const auto aksOf = [](qint64 id) {
            return db()
                .scalar(QStringLiteral("SELECT aks FROM ashkhas WHERE id_ashkhas = ?"), {id})
                .toString();
        };
        QCOMPARE(aksOf(3), expected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        TF_Ashkhas* edit = TF_Ashkhas::openStored(2, TF_Ashkhas::Mode::Edit);
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/2/card.jpg"), "person 2")};
        edit->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        edit->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        for (const MessageRecorder::Shown& shown : messages.shown())
            QVERIFY2(shown.icon != MessageIcon::Question, qPrintable(shown.text));
        QCOMPARE(readFile(expected + QStringLiteral("card.jpg")), QByteArray("person 3"));
        QVERIFY(!aksOf(2).isEmpty());
        QVERIFY(aksOf(2) != aksOf(3));
        QCOMPARE(readFile(aksOf(2) + QStringLiteral("card.jpg")), QByteArray("person 2"));
        QVERIFY(logLines().contains(Texts::personLog + QStringLiteral("2")));
    }

    void newPersonKeepsTheFolderChosenFirst()
    {
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        TF_Ashkhas* w = TF_Ashkhas::openNew();
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/card.jpg"), "card")};
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        const QString folder = m_root + QStringLiteral("/Shakhs0/");
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("aks"))->text(), folder);
        // A second attachment goes to the same folder; a cancelled third keeps it.
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/id.png"), "id")};
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        choice.files.clear();
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        QCOMPARE(readFile(folder + QStringLiteral("id.png")), QByteArray("id"));

        w->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("علی"));
        w->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))->setPlainText(QStringLiteral("0912"));
        w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(db().scalar(QStringLiteral("SELECT aks FROM ashkhas")).toString(), folder);
        QCOMPARE(logLines().first(), Texts::personLog + QStringLiteral("0"));
    }

    void storedPersonUsesItsRealFolder_data()
    {
        QTest::addColumn<QVariant>("stored");   // "<root>" stands for the attachments folder
        QTest::addColumn<QString>("folder");    // where the files go
        QTest::addColumn<QString>("afterEdit"); // aks after the edit
        QTest::newRow("no folder") << QVariant() << "<root>/Shakhs1/"
                                   << "<root>/Shakhs1/";
        QTest::newRow("placeholder") << QVariant(Texts::placeholder) << "<root>/Shakhs1/"
                                     << "<root>/Shakhs1/";
        QTest::newRow("windows folder") << QVariant("D:\\pics\\Shakhs1\\") << "<root>/Shakhs1/"
                                        << "<root>/Shakhs1/";
        QTest::newRow("another real folder") << QVariant("<root>/Shakhs0/") << "<root>/Shakhs0/"
                                             << "<root>/Shakhs0/";
    }
    void storedPersonUsesItsRealFolder()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, folder);
        QFETCH(QString, afterEdit);
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        if (stored.isValid())
            stored = stored.toString().replace(QStringLiteral("<root>"), m_root);
        folder.replace(QStringLiteral("<root>"), m_root);
        afterEdit.replace(QStringLiteral("<root>"), m_root);
        const qint64 id = db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), "علی"},
                                                                  {QStringLiteral("tell_ashkhas"), "0912"},
                                                                  {QStringLiteral("aks"), stored}});
        QCOMPARE(id, 1);
        TF_Ashkhas* w = TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit);
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/card.jpg"), "card")};
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        QCOMPARE(readFile(folder + QStringLiteral("card.jpg")), QByteArray("card"));
        w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        QCOMPARE(db().scalar(QStringLiteral("SELECT aks FROM ashkhas")).toString(), afterEdit);
        QCOMPARE(logLines().first(), Texts::personLog + QStringLiteral("1"));
    }

    // Two workstations open one stored person without a folder and each attaches a picture; whichever
    // saves first, every picture ends in the folder the person names and no other folder holds one.
    void twoDesksAttachToOneStoredPerson_data()
    {
        QTest::addColumn<bool>("windowSavesFirst");
        QTest::newRow("this desk saves first") << true;
        QTest::newRow("the other desk saves first") << false;
    }
    void twoDesksAttachToOneStoredPerson()
    {
        QFETCH(bool, windowSavesFirst);
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), "رضا"}});
        const qint64 id = db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), "علی"},
                                                                  {QStringLiteral("tell_ashkhas"), "0912"}});
        TF_Ashkhas* w = TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit);
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/1/card.jpg"), "desk 1")};
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();

        // The other desk: what its attach button and its edit button run, on its own connection.
        SecondWorkstation other(t);
        const std::optional<Person> loaded = PersonStore(other.db()).find(id);
        QVERIFY(loaded);
        QString otherFolder;
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/2/id.png"), "desk 2")};
        QVERIFY(TF_PicImport::openFor(AttachmentKind::Person, id, {},
                                      [&otherFolder](const QString& f) { otherFolder = f; }));
        const auto otherSaves = [&] {
            QCOMPARE(PersonStore(other.db()).edit(id, loaded->fields, {}, otherFolder),
                     PersonStore::Outcome::Done);
        };
        if (!windowSavesFirst)
            otherSaves();
        w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        if (windowSavesFirst)
            otherSaves();

        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        const QString aks =
            db().scalar(QStringLiteral("SELECT aks FROM ashkhas WHERE id_ashkhas = ?"), {id}).toString();
        QVERIFY(aks.startsWith(m_root + QLatin1Char('/')));
        const QString folder = QDir(m_root).relativeFilePath(aks);
        QCOMPARE(filesUnder(m_root),
                 (QMap<QString, QByteArray>{{folder + QStringLiteral("/card.jpg"), "desk 1"},
                                            {folder + QStringLiteral("/id.png"), "desk 2"}}));
    }

    // Where a record already names another real folder when an edit stores the folder its files went to,
    // the files join the record's folder (a name already there gets a free one, a twin is dropped); a folder
    // that is not the record's own is refused and keeps its files; a folder of another system is replaced.
    void savedFilesJoinTheFolderTheRecordNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("person") << "ashkhas"
                                << "id_ashkhas"
                                << "Shakhs";
        QTest::newRow("owner's file") << "malekin"
                                      << "id_malekin"
                                      << "Malek";
        QTest::newRow("contract") << "gharardad"
                                  << "id_gharardad"
                                  << "Gharardad";
    }
    void savedFilesJoinTheFolderTheRecordNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, prefix);
        TestDatabase t;
        db().insert(table, {{key, 1}});
        const qint64 id = db().insert(table, {{key, 2}});
        const QString stored = m_root + QLatin1Char('/') + prefix + QStringLiteral("2/");
        const QString attached = m_root + QLatin1Char('/') + prefix + QStringLiteral("2_2/");
        db().update(table, {{QStringLiteral("aks"), stored}}, key, id);
        writeFile(stored + QStringLiteral("a.jpg"), "first");
        writeFile(stored + QStringLiteral("b.jpg"), "same");
        writeFile(attached + QStringLiteral("a.jpg"), "second");
        writeFile(attached + QStringLiteral("b.jpg"), "same");
        writeFile(attached + QStringLiteral("c.jpg"), "third");
        const auto aks = [&] {
            return db().scalar(QStringLiteral("SELECT aks FROM `%1` WHERE `%2` = ?").arg(table, key), {id});
        };
        const auto write = [&](const QString& folder) {
            Transaction tr(db());
            const QString named = AttachedFolder::write(db(), table, key, id, folder);
            tr.commit();
            return named;
        };

        QCOMPARE(write(attached), stored);
        QCOMPARE(aks().toString(), stored);
        const QString own = prefix + QStringLiteral("2/");
        QCOMPARE(filesUnder(m_root), (QMap<QString, QByteArray>{{own + QStringLiteral("a.jpg"), "first"},
                                                                {own + QStringLiteral("a_2.jpg"), "second"},
                                                                {own + QStringLiteral("b.jpg"), "same"},
                                                                {own + QStringLiteral("c.jpg"), "third"}}));
        QVERIFY(!QDir(attached).exists());

        // Another record's folder, or a folder named from no record: refused, nothing moved.
        for (const QString& foreign : {m_root + QLatin1Char('/') + prefix + QStringLiteral("1/"),
                                       m_root + QStringLiteral("/elsewhere/")}) {
            writeFile(foreign + QStringLiteral("x.jpg"), "x");
            QVERIFY_THROWS_EXCEPTION(ChangedElsewhere, write(foreign));
            QCOMPARE(readFile(foreign + QStringLiteral("x.jpg")), QByteArray("x"));
            QCOMPARE(aks().toString(), stored);
        }

        // A folder of another system, the placeholder and none take the folder that holds the files.
        for (const QVariant& old :
             {QVariant(QStringLiteral("D:\\pics\\Old\\")), QVariant(Texts::placeholder), QVariant()}) {
            db().update(table, {{QStringLiteral("aks"), old}}, key, id);
            QCOMPARE(write(attached), attached);
            QCOMPARE(aks().toString(), attached);
        }
        // Nothing attached leaves the folder alone.
        QCOMPARE(write(QString()), attached);
    }
};

QTEST_MAIN(TestPicImport)
#include "tst_picimport.moc"
