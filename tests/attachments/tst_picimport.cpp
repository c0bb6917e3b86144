// The attachment import: the attachments folder on this system, the record folders, the copy with its
// progress and replace question, and the persons window's use of it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "attachments/AttachmentFolders.h"
#include "attachments/AttachmentsWiring.h"
#include "attachments/PicImport.h"
#include "common/AppState.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/FolderFiles.h"
#include "common/Messages.h"
#include "common/RightsGuard.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/AttachedFiles.h"
#include "data/Database.h"
#include "data/RecordEdit.h"
#include "data/RuntimeSettings.h"
#include "persons/Ashkhas.h"
#include "persons/PersonStore.h"
#include "support/FileChoice.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/SmallFileSystem.h"
#include "support/TestDatabase.h"

using namespace vrn;
using namespace vrn::test;

namespace {

namespace Texts {
const QString chooseFiles = QStringLiteral("انتخاب فایل");
const QString personLog = QStringLiteral("ثبت تصاویر اشخاص شماره ");
const QString placeholder = QStringLiteral("عکس");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
} // namespace Texts

TDatabase& db()
{
    return TDatabase::instance();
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
        QCOMPARE(AttachedFolder::root(picDir, home), want);
    }

    // The folder a record's attached files may replace files in, as the record names it now.
    void recordFolders_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("recordId");
        QTest::addColumn<QVariant>(
            "stored"); // the record's aks now; "<root>" stands for the attachments folder
        QTest::addColumn<QString>("loaded"); // the aks as the window loaded it
        QTest::addColumn<bool>("waiting");   // files attached before wait for the save
        QTest::addColumn<QString>("folder"); // under the attachments folder; empty: none
        const int person = int(AttachmentKind::Person), owner = int(AttachmentKind::OwnerFile),
                  contract = int(AttachmentKind::Contract);
        QTest::newRow("new person, empty table") << person << qint64(0) << QVariant() << "" << false << "";
        QTest::newRow("new owner's file") << owner << qint64(0) << QVariant() << "" << false << "";
        QTest::newRow("new contract, files waiting")
            << contract << qint64(0) << QVariant() << "" << true << "";
        QTest::newRow("stored, no folder") << person << qint64(5) << QVariant() << "" << false << "";
        QTest::newRow("stored, placeholder")
            << owner << qint64(5) << QVariant(Texts::placeholder) << Texts::placeholder << false << "";
        QTest::newRow("stored, its folder") << contract << qint64(5) << QVariant("<root>/Gharardad2/")
                                            << "<root>/Gharardad2/" << true << "Gharardad2";
        QTest::newRow("stored since the window loaded it")
            << person << qint64(5) << QVariant("<root>/Shakhs5/") << "" << false << "Shakhs5";
        // An older office's Windows path: the folder of its last name under the attachments folder.
        QTest::newRow("older office's folder")
            << person << qint64(5) << QVariant("D:\\Redaz_varnik_pic\\Shakhs2\\")
            << "D:\\Redaz_varnik_pic\\Shakhs2\\" << false << "Shakhs2";
        QTest::newRow("older office's folder, no closing backslash")
            << owner << qint64(5) << QVariant("E:\\pics\\Malek9") << "E:\\pics\\Malek9" << false << "Malek9";
        QTest::newRow("older office's drive alone")
            << owner << qint64(5) << QVariant("D:\\") << "D:\\" << false << "";
        QTest::newRow("older office's climbing path")
            << owner << qint64(5) << QVariant("D:\\pics\\..") << "D:\\pics\\.." << false << "";
    }
    void recordFolders()
    {
        QFETCH(int, kind);
        QFETCH(qint64, recordId);
        QFETCH(QVariant, stored);
        QFETCH(QString, loaded);
        QFETCH(bool, waiting);
        QFETCH(QString, folder);
        TestDatabase t;
        const QString table = AttachmentFolders::tableOf(AttachmentKind(kind));
        const QString key = QStringLiteral("id_") + table;
        if (stored.isValid())
            stored = stored.toString().replace(QStringLiteral("<root>"), m_root);
        loaded.replace(QStringLiteral("<root>"), m_root);
        if (recordId > 0)
            db().insert(table, {{key, recordId}, {QStringLiteral("aks"), stored}});
        if (kind == int(AttachmentKind::OwnerFile))
            addRows(table, key, 9);
        if (kind == int(AttachmentKind::Contract))
            addRows(table, key, 3);
        AttachedFiles files(table);
        files.load(loaded);
        if (waiting)
            files.setPending(AttachedFolder::makeNew(m_root, table));
        const AttachmentFolders::Resolved r =
            AttachmentFolders::resolve(AttachmentKind(kind), recordId, files, m_root);
        QCOMPARE(r.folder, folder.isEmpty() ? QString() : m_root + QLatin1Char('/') + folder);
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

    // The files chosen for a new record wait in a folder of its own; a later choice joins them; the log
    // names the number the record is likely to take, once; the window gone unsaved takes them with it.
    void importCopiesLogsAndHandsBack()
    {
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        const QString in = m_dir.path() + QStringLiteral("/in");
        choice.files = {writeFile(in + QStringLiteral("/card.jpg"), "card"),
                        writeFile(in + QStringLiteral("/other/scan.pdf"), "scan")};
        AttachedFiles files(QStringLiteral("malekin"));
        QVERIFY(TF_PicImport::openFor(AttachmentKind::OwnerFile, 0, files));
        const QString folder = files.pending().folder;
        QVERIFY2(folder.startsWith(m_root + QStringLiteral("/Malek-new-")), qPrintable(folder));
        QCOMPARE(choice.captions, QStringList{Texts::chooseFiles});
        // The dialog opens in the home folder, never where the program was started.
        QCOMPARE(choice.dirs, QStringList{QDir::homePath()});
        // No temporary copies left beside them.
        QCOMPARE(filesUnder(folder), (QMap<QString, QByteArray>{{QStringLiteral("card.jpg"), "card"},
                                                                {QStringLiteral("scan.pdf"), "scan"}}));
        QCOMPARE(foldersUnder(m_root), QStringList{QDir(m_root).relativeFilePath(folder)});
        QVERIFY(logLines().isEmpty());
        QVERIFY(messages.texts().isEmpty());

        // A cancelled choice changes nothing and logs nothing.
        choice.files.clear();
        QVERIFY(!TF_PicImport::openFor(AttachmentKind::OwnerFile, 0, files));
        QCOMPARE(files.pending().folder, folder);
        QVERIFY(logLines().isEmpty());
        // The next choice starts where the files were chosen.
        QCOMPARE(choice.dirs.last(), in);

        // Another choice joins the files waiting.
        choice.files = {writeFile(in + QStringLiteral("/map.png"), "map")};
        QVERIFY(TF_PicImport::openFor(AttachmentKind::OwnerFile, 0, files));
        QCOMPARE(files.pending().folder, folder);
        QCOMPARE(
            filesUnder(folder).keys(),
            (QStringList{QStringLiteral("card.jpg"), QStringLiteral("map.png"), QStringLiteral("scan.pdf")}));
        QCOMPARE(foldersUnder(m_root), QStringList{QDir(m_root).relativeFilePath(folder)});
        QVERIFY(logLines().isEmpty());

        // Gone unsaved, the copies go; the clerk's files stay.
        files.discard();
        QCOMPARE(foldersUnder(m_root), QStringList());
        QCOMPARE(readFile(in + QStringLiteral("/card.jpg")), QByteArray("card"));
    }

    // A file of the name of one the window has shown is replaced when the clerk says so, at the save; a
    // file chosen from the record's own folder is in place already.
    void replaceIsAsked()
    {
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        const QString folder = m_root + QStringLiteral("/Malek4/");
        writeFile(folder + QStringLiteral("a.jpg"), "old a");
        writeFile(folder + QStringLiteral("b.jpg"), "old b");
        writeFile(folder + QStringLiteral("c.jpg"), "old c");
        const qint64 id = db().insert(QStringLiteral("malekin"),
                                      {{QStringLiteral("id_malekin"), 4}, {QStringLiteral("aks"), folder}});
        AttachedFiles files(QStringLiteral("malekin"));
        files.load(folder);
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/new/a.jpg"), "new a"),
                        writeFile(m_dir.path() + QStringLiteral("/new/b.jpg"), "new b"),
                        writeFile(m_dir.path() + QStringLiteral("/new/c.jpg"), "new c"),
                        folder + QStringLiteral("a.jpg")};
        messages.answer(QMessageBox::No);
        messages.answer(QMessageBox::YesToAll);
        QVERIFY(TF_PicImport::openFor(AttachmentKind::OwnerFile, id, files));
        QCOMPARE(messages.texts().size(), 2); // the third file follows "yes to all"
        QCOMPARE(messages.shown().first().icon, MessageIcon::Question);
        QVERIFY(messages.texts().first().contains(QStringLiteral("a.jpg")));
        QCOMPARE(filesUnder(folder), (QMap<QString, QByteArray>{{QStringLiteral("a.jpg"), "old a"},
                                                                {QStringLiteral("b.jpg"), "old b"},
                                                                {QStringLiteral("c.jpg"), "old c"}}));
        {
            Transaction tr(db());
            AttachedFolder::Placed placed = AttachedFolder::write(
                db(), QStringLiteral("malekin"), QStringLiteral("id_malekin"), id, files.pending());
            tr.commit();
            placed.keep();
            files.saved();
        }
        QCOMPARE(filesUnder(m_root), (QMap<QString, QByteArray>{{QStringLiteral("Malek4/a.jpg"), "old a"},
                                                                {QStringLiteral("Malek4/b.jpg"), "new b"},
                                                                {QStringLiteral("Malek4/c.jpg"), "new c"}}));
    }

    // The replace question's buttons, in Qt's Persian words where installed: no mnemonic underline,
    // which breaks the joining of the letters.
    void replaceQuestionsButtonsKeepTheirLettersJoined()
    {
        QTranslator persian;
        if (persian.load(QLocale(QLocale::Persian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&persian);
        const auto removeTranslator =
            qScopeGuard([&persian] { QCoreApplication::removeTranslator(&persian); });
        QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll);
        Messages::applyButtonTexts(box);
        for (QAbstractButton* button : box.buttons()) {
            QVERIFY2(!button->text().isEmpty(), "a button without its text");
            QVERIFY2(!QString(button->text()).remove(QStringLiteral("&&")).contains(QLatin1Char('&')),
                     qPrintable(button->text()));
        }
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
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/") + name, "picture")};
        QVERIFY2(QFile::exists(choice.files.first()), "the file system takes 255-byte names");
        AttachedFiles files(QStringLiteral("malekin"));
        QVERIFY(TF_PicImport::openFor(AttachmentKind::OwnerFile, 0, files));
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(filesUnder(files.pending().folder), (QMap<QString, QByteArray>{{name, "picture"}}));
    }

    // Desk A attaches a picture to a new person and keeps typing (or closes the card unsaved); desk B
    // saves a new person, which takes the number A's card would have had, and attaches its own picture.
    // In every order, each person's folder holds its own picture alone and no two rows name one folder.
    void newPeopleNeverShareAFolder_data()
    {
        // a: A attaches, s: A saves, c: A closes unsaved; b: B saves its new person, p: B attaches to
        // it, e: B saves the edit.
        QTest::addColumn<QString>("steps");
        QTest::newRow("A saves last") << "abpes";
        QTest::newRow("A saves between B's attach and edit") << "abpse";
        QTest::newRow("A saves between B's save and attach") << "abspe";
        QTest::newRow("A closes unsaved") << "acbpe";
        QTest::newRow("A attaches after B's save") << "bapes";
    }
    void newPeopleNeverShareAFolder()
    {
        QFETCH(QString, steps);
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        db().insert(QStringLiteral("ashkhas"),
                    {{QStringLiteral("name_ashkhas"), "علی"}, {QStringLiteral("tell_ashkhas"), "0912"}});
        QPointer<TF_Ashkhas> card = TF_Ashkhas::openNew();
        SecondWorkstation other(t);
        qint64 idB = 0;
        AttachedFiles filesB(QStringLiteral("ashkhas"));
        PersonFields fieldsB;
        fieldsB.name_ashkhas = QStringLiteral("رضا");
        fieldsB.tell_ashkhas = QStringLiteral("0935");
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 'a':
                choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/A/card.jpg"), "desk A")};
                card->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
                break;
            case 's':
                card->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("مریم"));
                card->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))
                    ->setPlainText(QStringLiteral("0919"));
                card->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
                break;
            case 'c':
                card->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                break;
            case 'b':
                idB = PersonStore(other.db()).add(fieldsB, {});
                break;
            case 'p':
                choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/B/card.jpg"), "desk B")};
                QVERIFY(TF_PicImport::openFor(AttachmentKind::Person, idB, filesB));
                break;
            case 'e':
                QCOMPARE(PersonStore(other.db()).edit(idB, fieldsB, {}, filesB.pending()),
                         PersonStore::Outcome::Done);
                filesB.saved();
                break;
            }
        }
        for (const MessageRecorder::Shown& shown : messages.shown())
            QVERIFY2(shown.icon != MessageIcon::Question, qPrintable(shown.text));
        QCOMPARE(idB, 2);
        QSqlQuery rows =
            db().exec(QStringLiteral("SELECT id_ashkhas, aks FROM ashkhas WHERE id_ashkhas > 1"));
        QMap<qint64, QString> aks;
        while (rows.next())
            aks.insert(rows.value(0).toLongLong(), rows.value(1).toString());
        const bool saved = steps.contains(QLatin1Char('s'));
        QCOMPARE(aks.size(), saved ? 2 : 1);
        QVERIFY(aks.value(idB).startsWith(m_root + QLatin1Char('/')));
        QCOMPARE(filesUnder(aks.value(idB)),
                 (QMap<QString, QByteArray>{{QStringLiteral("card.jpg"), "desk B"}}));
        if (saved) {
            const qint64 idA = aks.lastKey() == idB ? aks.firstKey() : aks.lastKey();
            QVERIFY(idA != idB);
            QVERIFY(QDir::cleanPath(aks.value(idA)) != QDir::cleanPath(aks.value(idB)));
            QCOMPARE(filesUnder(aks.value(idA)),
                     (QMap<QString, QByteArray>{{QStringLiteral("card.jpg"), "desk A"}}));
        }
        // Nothing is left behind outside the persons' folders.
        QCOMPARE(filesUnder(m_root).size(), saved ? 2 : 1);
    }

    void newPersonKeepsTheFolderChosenFirst()
    {
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        TF_Ashkhas* w = TF_Ashkhas::openNew();
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/card.jpg"), "card")};
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        const QString pending = w->findChild<QLabel*>(QStringLiteral("aks"))->text();
        QVERIFY2(pending.startsWith(m_root + QStringLiteral("/Shakhs-new-")), qPrintable(pending));
        // A second attachment goes to the same folder; a cancelled third keeps it.
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/id.png"), "id")};
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        choice.files.clear();
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("aks"))->text(), pending);
        QCOMPARE(readFile(pending + QStringLiteral("id.png")), QByteArray("id"));

        // The save moves them into the folder named from the person's number.
        w->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("علی"));
        w->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))->setPlainText(QStringLiteral("0912"));
        w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        const QString folder = m_root + QStringLiteral("/Shakhs1/");
        QCOMPARE(db().scalar(QStringLiteral("SELECT aks FROM ashkhas")).toString(), folder);
        QCOMPARE(filesUnder(m_root), (QMap<QString, QByteArray>{{QStringLiteral("Shakhs1/card.jpg"), "card"},
                                                                {QStringLiteral("Shakhs1/id.png"), "id"}}));
        QVERIFY(!QDir(pending).exists());
        // The save that stored them logs them under the person's own number.
        QCOMPARE(logLines().last(), Texts::personLog + QStringLiteral("1"));
    }

    // Two desks edit one stored person; the window attaches photo.png after loading the person. A file
    // of that name another desk stored since is kept and the window's goes beside it; the question is
    // asked only for a file this window has shown (there when it loaded, or attached from it).
    void anotherDesksPictureIsKept_data()
    {
        QTest::addColumn<bool>("folderWhenLoaded"); // the person names its folder when the window loads
        QTest::addColumn<QByteArray>("whenLoaded"); // photo.png there then; empty for none
        QTest::addColumn<QByteArray>("otherDesk");  // photo.png the other desk attaches and saves
        QTest::addColumn<QByteArray>("first");      // photo.png the window attached before
        QTest::addColumn<int>("answer");            // to the window's question; 0: none asked
        QTest::addColumn<QStringList>("expected");  // name=content in the person's folder
        const QStringList both{"photo.png=desk A", "photo_2.png=desk B"};
        QTest::newRow("another desk's, stored since")
            << true << QByteArray() << QByteArray("desk A") << QByteArray() << 0 << both;
        QTest::newRow("another desk's, no folder when loaded")
            << false << QByteArray() << QByteArray("desk A") << QByteArray() << 0 << both;
        // Of the same size, and written within the same millisecond as likely as not.
        QTest::newRow("the shown one replaced by another desk")
            << true << QByteArray("desk 0") << QByteArray("desk A") << QByteArray() << 0 << both;
        QTest::newRow("shown when loaded, kept") << true << QByteArray("old") << QByteArray() << QByteArray()
                                                 << int(QMessageBox::No) << QStringList{"photo.png=old"};
        QTest::newRow("shown when loaded, replaced")
            << true << QByteArray("old") << QByteArray() << QByteArray() << int(QMessageBox::Yes)
            << QStringList{"photo.png=desk B"};
        QTest::newRow("attached from the window, replaced")
            << true << QByteArray() << QByteArray() << QByteArray("first") << int(QMessageBox::Yes)
            << QStringList{"photo.png=desk B"};
    }
    void anotherDesksPictureIsKept()
    {
        QFETCH(bool, folderWhenLoaded);
        QFETCH(QByteArray, whenLoaded);
        QFETCH(QByteArray, otherDesk);
        QFETCH(QByteArray, first);
        QFETCH(int, answer);
        QFETCH(QStringList, expected);
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        const QString folder = m_root + QStringLiteral("/Shakhs1/");
        const qint64 id =
            db().insert(QStringLiteral("ashkhas"),
                        {{QStringLiteral("name_ashkhas"), "علی"},
                         {QStringLiteral("tell_ashkhas"), "0912"},
                         {QStringLiteral("aks"), folderWhenLoaded ? QVariant(folder) : QVariant()}});
        if (!whenLoaded.isEmpty())
            writeFile(folder + QStringLiteral("photo.png"), whenLoaded);
        // Both desks load the person.
        TF_Ashkhas* w = TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit);
        SecondWorkstation other(t);
        const std::optional<Person> loaded = PersonStore(other.db()).find(id);
        QVERIFY(loaded);
        AttachedFiles otherFiles(QStringLiteral("ashkhas"));
        otherFiles.load(loaded->aks);
        if (!first.isEmpty()) {
            choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/0/photo.png"), first)};
            w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        }
        if (!otherDesk.isEmpty()) {
            choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/A/photo.png"), otherDesk)};
            QVERIFY(TF_PicImport::openFor(AttachmentKind::Person, id, otherFiles));
            QCOMPARE(PersonStore(other.db()).edit(id, loaded->fields, {}, otherFiles.pending()),
                     PersonStore::Outcome::Done);
            otherFiles.saved();
        }
        const qsizetype asked = messages.shown().size();
        if (answer)
            messages.answer(QMessageBox::StandardButton(answer));
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/B/photo.png"), "desk B")};
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        QStringList questions;
        for (qsizetype i = asked; i < messages.shown().size(); ++i)
            questions << messages.shown().at(i).text;
        QCOMPARE(questions.size(), answer ? 1 : 0);
        if (answer)
            QVERIFY(questions.first().contains(QStringLiteral("photo.png")));
        w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        QCOMPARE(messages.texts().last(), Texts::saved);

        const QString aks =
            db().scalar(QStringLiteral("SELECT aks FROM ashkhas WHERE id_ashkhas = ?"), {id}).toString();
        QCOMPARE(aks, folder);
        QMap<QString, QByteArray> want;
        for (const QString& e : expected)
            want.insert(QStringLiteral("Shakhs1/") + e.section(QLatin1Char('='), 0, 0),
                        e.section(QLatin1Char('='), 1).toUtf8());
        QCOMPARE(filesUnder(m_root), want);
    }

    // The card's attach button acts under the persons window's right: refused when it is withdrawn or the
    // account deleted at another desk, before the click or while the file dialog is up; nothing copied
    // or logged.
    void attachingNeedsTheRight_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("whileChoosing");
        QTest::addColumn<QString>("meanwhile");
        const QString withdraw = QStringLiteral("UPDATE user SET sabt_file = 0 WHERE user_name = 'sara'");
        const QString remove = QStringLiteral("DELETE FROM user WHERE user_name = 'sara'");
        QTest::newRow("new, right withdrawn before") << false << false << withdraw;
        QTest::newRow("new, right withdrawn while choosing") << false << true << withdraw;
        QTest::newRow("stored, right withdrawn while choosing") << true << true << withdraw;
        QTest::newRow("stored, account deleted while choosing") << true << true << remove;
    }
    void attachingNeedsTheRight()
    {
        QFETCH(bool, stored);
        QFETCH(bool, whileChoosing);
        QFETCH(QString, meanwhile);
        TestDatabase t;
        TestDatabase::actAs(QStringLiteral("sara"));
        MessageRecorder messages;
        FileChoice choice;
        const qint64 id = db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), "علی"},
                                                                  {QStringLiteral("tell_ashkhas"), "0912"}});
        TF_Ashkhas* w = stored ? TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit) : TF_Ashkhas::openNew();
        const auto takeAway = [&] {
            QSqlQuery q(t.admin());
            QVERIFY(q.exec(QStringLiteral("USE `%1`").arg(t.name())));
            QVERIFY(q.exec(meanwhile));
        };
        if (whileChoosing)
            choice.meanwhile = takeAway;
        else
            takeAway();
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/card.jpg"), "card")};
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        QCOMPARE(messages.texts(), QStringList{RightsGuard::refusal});
        QVERIFY(filesUnder(m_root).isEmpty());
        QVERIFY(logLines().isEmpty());
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("aks"))->text(), Texts::placeholder);
        appState().userId = 0;
    }

    // The record's folder is on another file system (the office's shared folder) with little room: the
    // save's move of this desk's pictures fails half way. Nothing half written is left there, every
    // picture stays in the folder the window attached into, nothing is stored, and it is told.
    void failedMoveLeavesNoHalfFile()
    {
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        SmallFileSystem share(m_dir.path() + QStringLiteral("/share"));
        QVERIFY2(share.isValid(), "a small file system of its own for the shared folder");
        const qint64 id = db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), "علی"},
                                                                  {QStringLiteral("tell_ashkhas"), "0912"}});
        TF_Ashkhas* w = TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit);
        const QByteArray small(1000, 'a');
        QByteArray big(600 * 1024, '\0');
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char(i * 7 % 251);
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/a.jpg"), small),
                        writeFile(m_dir.path() + QStringLiteral("/in/b.jpg"), big)};
        w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        // They wait in a folder of their own until the save.
        const QStringList waiting = foldersUnder(m_root);
        QCOMPARE(waiting.size(), 1);
        QVERIFY2(waiting.first().startsWith(QStringLiteral("Shakhs-new-")), qPrintable(waiting.first()));
        const QString attached = m_root + QLatin1Char('/') + waiting.first();

        // Another desk attached and saved first, into the shared folder.
        const QString shared = share.path() + QStringLiteral("/Shakhs1/");
        writeFile(shared + QStringLiteral("other.jpg"), "desk A");
        db().update(QStringLiteral("ashkhas"), {{QStringLiteral("aks"), shared}},
                    QStringLiteral("id_ashkhas"), id);
        share.leaveFree(344 * 1024);
        w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        share.leaveFree(-1);

        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY2(messages.texts().first().contains(QStringLiteral("b.jpg")),
                 qPrintable(messages.texts().first()));
        QCOMPARE(filesUnder(shared), (QMap<QString, QByteArray>{{QStringLiteral("other.jpg"), "desk A"}}));
        QCOMPARE(filesUnder(attached), (QMap<QString, QByteArray>{{QStringLiteral("a.jpg"), small},
                                                                  {QStringLiteral("b.jpg"), big}}));
        QCOMPARE(db().scalar(QStringLiteral("SELECT aks FROM ashkhas WHERE id_ashkhas = ?"), {id}).toString(),
                 shared);

        // With room again, the same save moves them.
        messages.clear();
        w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        QCOMPARE(filesUnder(shared), (QMap<QString, QByteArray>{{QStringLiteral("other.jpg"), "desk A"},
                                                                {QStringLiteral("a.jpg"), small},
                                                                {QStringLiteral("b.jpg"), big}}));
        QVERIFY(!QDir(attached).exists());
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
        // An older office's folder, copied under the attachments folder: the record keeps its path.
        QTest::newRow("windows folder") << QVariant("D:\\pics\\Shakhs1\\") << "<root>/Shakhs1/"
                                        << "D:\\pics\\Shakhs1\\";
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
        QVERIFY(!QFile::exists(folder + QStringLiteral("card.jpg")));
        w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        QCOMPARE(readFile(folder + QStringLiteral("card.jpg")), QByteArray("card"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT aks FROM ashkhas")).toString(), afterEdit);
        QCOMPARE(logLines().last(), Texts::personLog + QStringLiteral("1"));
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
        AttachedFiles otherFiles(QStringLiteral("ashkhas"));
        otherFiles.load(loaded->aks);
        choice.files = {writeFile(m_dir.path() + QStringLiteral("/in/2/id.png"), "desk 2")};
        QVERIFY(TF_PicImport::openFor(AttachmentKind::Person, id, otherFiles));
        const auto otherSaves = [&] {
            QCOMPARE(PersonStore(other.db()).edit(id, loaded->fields, {}, otherFiles.pending()),
                     PersonStore::Outcome::Done);
            otherFiles.saved();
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
    // that is not the record's own is refused and keeps its files; an older office's folder stays.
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
            AttachedFolder::Placed placed = AttachedFolder::write(db(), table, key, id, folder);
            tr.commit();
            placed.keep();
            return placed.folder;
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

        // An older office's folder stays the record's: the files join the folder of its last name here.
        const QString older = QStringLiteral("D:\\pics\\Old\\");
        writeFile(attached + QStringLiteral("d.jpg"), "fourth");
        db().update(table, {{QStringLiteral("aks"), older}}, key, id);
        QCOMPARE(write(attached), older);
        QCOMPARE(aks().toString(), older);
        QCOMPARE(filesUnder(m_root + QStringLiteral("/Old")),
                 (QMap<QString, QByteArray>{{QStringLiteral("d.jpg"), "fourth"}}));
        // The placeholder and none take the folder that holds the files.
        for (const QVariant& old : {QVariant(Texts::placeholder), QVariant()}) {
            db().update(table, {{QStringLiteral("aks"), old}}, key, id);
            QCOMPARE(write(attached), attached);
            QCOMPARE(aks().toString(), attached);
        }
        // Nothing attached leaves the folder alone.
        QCOMPARE(write(QString()), attached);
    }

    // A new record's files wait in a folder of its own; its save moves them into the folder named from
    // its number, passing over one that holds files no record names, and stores that folder. Until the
    // save commits nothing is lost: a save that does not commit leaves them where they were.
    void newRecordsFilesReachTheirOwnFolder()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, prefix);
        TestDatabase t;
        db().insert(table, {{key, 1}});
        const QString fresh = AttachedFolder::makeNew(m_root, table);
        QVERIFY(AttachedFolder::isNew(fresh, table));
        QVERIFY(!AttachedFolder::isNamedFrom(fresh, table, 2));
        writeFile(fresh + QStringLiteral("/plan.jpg"), "plan");
        writeFile(m_root + QLatin1Char('/') + prefix + QStringLiteral("2/left.jpg"), "left behind");
        const auto aks = [&](qint64 id) {
            return db().scalar(QStringLiteral("SELECT aks FROM `%1` WHERE `%2` = ?").arg(table, key), {id});
        };
        {
            // The insert and the move, rolled back.
            Transaction tr(db());
            const qint64 id =
                db().insert(table, {{key, 2}, {QStringLiteral("aks"), fresh + QLatin1Char('/')}});
            AttachedFolder::Placed placed = AttachedFolder::write(db(), table, key, id, fresh);
            QCOMPARE(placed.folder, m_root + QLatin1Char('/') + prefix + QStringLiteral("2_2/"));
            QCOMPARE(readFile(placed.folder + QStringLiteral("plan.jpg")), QByteArray("plan"));
        }
        QVERIFY(!aks(2).isValid());
        // Still waiting, and still marked as in use.
        QMap<QString, QByteArray> left = filesUnder(m_root);
        QCOMPARE(
            left.remove(QStringLiteral(".") + QDir(m_root).relativeFilePath(fresh) + QStringLiteral(".lock")),
            1);
        QCOMPARE(left, (QMap<QString, QByteArray>{
                           {QDir(m_root).relativeFilePath(fresh) + QStringLiteral("/plan.jpg"), "plan"},
                           {prefix + QStringLiteral("2/left.jpg"), "left behind"}}));

        Transaction tr(db());
        const qint64 id = db().insert(table, {{key, 2}, {QStringLiteral("aks"), fresh + QLatin1Char('/')}});
        AttachedFolder::Placed placed = AttachedFolder::write(db(), table, key, id, fresh);
        tr.commit();
        placed.keep();
        const QString own = m_root + QLatin1Char('/') + prefix + QStringLiteral("2_2/");
        QCOMPARE(aks(id).toString(), own);
        QCOMPARE(filesUnder(m_root),
                 (QMap<QString, QByteArray>{{prefix + QStringLiteral("2_2/plan.jpg"), "plan"},
                                            {prefix + QStringLiteral("2/left.jpg"), "left behind"}}));
        QVERIFY(!QDir(fresh).exists());
    }
    void newRecordsFilesReachTheirOwnFolder_data() { savedFilesJoinTheFolderTheRecordNames_data(); }

    // A record of an older office names its folder by a Windows path; a new record of the number in that
    // folder's name does not take the folder, whether or not its files were copied here.
    void ownFolderPassesOverAnOlderOfficesFolder()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, prefix);
        TestDatabase t;
        db().insert(
            table,
            {{key, 1}, {QStringLiteral("aks"), QStringLiteral("D:\\pics\\") + prefix + QStringLiteral("2")}});
        db().insert(
            table,
            {{key, 3}, {QStringLiteral("aks"), QStringLiteral("E:\\") + prefix + QStringLiteral("2_2\\")}});
        const QString fresh = AttachedFolder::makeNew(m_root, table);
        writeFile(fresh + QStringLiteral("/plan.jpg"), "plan");
        Transaction tr(db());
        const qint64 id = db().insert(table, {{key, 2}, {QStringLiteral("aks"), fresh + QLatin1Char('/')}});
        AttachedFolder::Placed placed = AttachedFolder::write(db(), table, key, id, fresh);
        tr.commit();
        placed.keep();
        const QString own = prefix + QStringLiteral("2_3/");
        QCOMPARE(db().scalar(QStringLiteral("SELECT aks FROM `%1` WHERE `%2` = ?").arg(table, key), {id})
                     .toString(),
                 m_root + QLatin1Char('/') + own);
        QCOMPARE(filesUnder(m_root), (QMap<QString, QByteArray>{{own + QStringLiteral("plan.jpg"), "plan"}}));
    }
    void ownFolderPassesOverAnOlderOfficesFolder_data() { savedFilesJoinTheFolderTheRecordNames_data(); }

    // An older office's row names its folder by a Windows path of any separators and letter case: every
    // reader maps it to the folder of its last name that exists, whatever its case, and a new record of
    // the number in that name passes over it.
    void olderOfficesPathOfAnySpelling_data()
    {
        QTest::addColumn<QString>("aks");
        QTest::addColumn<QString>("onDisk"); // the older folder as it exists; empty: none
        QTest::addColumn<QString>("local");  // the folder the path names here
        QTest::newRow("forward slashes") << "D:/Redaz_varnik_pic/Malek11/"
                                         << ""
                                         << "Malek11";
        QTest::newRow("doubled closing backslash") << "D:\\Redaz_varnik_pic\\Malek11\\\\"
                                                   << ""
                                                   << "Malek11";
        QTest::newRow("repeated separators") << "D:\\\\Redaz_varnik_pic\\\\Malek11"
                                             << ""
                                             << "Malek11";
        QTest::newRow("mixed separators") << "D:\\Redaz_varnik_pic/Malek11\\/"
                                          << ""
                                          << "Malek11";
        QTest::newRow("other case, its folder there") << "d:\\redaz_varnik_pic\\MALEK11\\"
                                                      << "Malek11"
                                                      << "Malek11";
        QTest::newRow("other case, no folder") << "d:\\redaz_varnik_pic\\malek11\\"
                                               << ""
                                               << "malek11";
        QTest::newRow("blanks about the name") << "D:\\Redaz_varnik_pic\\ Malek11\t\\"
                                               << ""
                                               << "Malek11";
    }
    void olderOfficesPathOfAnySpelling()
    {
        QFETCH(QString, aks);
        QFETCH(QString, onDisk);
        QFETCH(QString, local);
        TestDatabase t;
        const QString table = QStringLiteral("malekin"), key = QStringLiteral("id_malekin");
        db().insert(table, {{key, 1}, {QStringLiteral("aks"), aks}});
        QMap<QString, QByteArray> files;
        if (!onDisk.isEmpty()) {
            writeFile(m_root + QLatin1Char('/') + onDisk + QStringLiteral("/old.jpg"), "old");
            files.insert(onDisk + QStringLiteral("/old.jpg"), "old");
        }
        QCOMPARE(AttachedFolder::local(aks, m_root), m_root + QLatin1Char('/') + local);

        const QString fresh = AttachedFolder::makeNew(m_root, table);
        writeFile(fresh + QStringLiteral("/plan.jpg"), "plan");
        Transaction tr(db());
        const qint64 id = db().insert(table, {{key, 11}, {QStringLiteral("aks"), fresh + QLatin1Char('/')}});
        AttachedFolder::Placed placed = AttachedFolder::write(db(), table, key, id, fresh);
        tr.commit();
        placed.keep();
        QCOMPARE(db().scalar(QStringLiteral("SELECT aks FROM malekin WHERE id_malekin = 11")).toString(),
                 m_root + QStringLiteral("/Malek11_2/"));
        files.insert(QStringLiteral("Malek11_2/plan.jpg"), "plan");
        QCOMPARE(filesUnder(m_root), files);
    }
};

QTEST_MAIN(TestPicImport)
#include "tst_picimport.moc"
