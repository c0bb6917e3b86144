// Attachments as the clerk meets them in the windows of every kind of record: a stored record's folder
// changes only at its save, another desk's picture is never replaced unasked, a window closed unsaved
// leaves nothing behind, a reload keeps what was attached, and an older office's folder stays its record's.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>

#include "attachments/AttachmentFolders.h"
#include "attachments/AttachmentsWiring.h"
#include "common/AppState.h"
#include "common/PersonHandBack.h"
#include "common/Services.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "contracts/ContractFixture.h"
#include "contracts/ContractStore.h"
#include "contracts/Gharardad.h"
#include "data/RecordEdit.h"
#include "data/RuntimeSettings.h"
#include "owners/OwnerFileStore.h"
#include "owners/OwnerForm.h"
#include "owners/OwnerForms.h"
#include "persons/Ashkhas.h"
#include "support/FileChoice.h"
#include "support/MessageRecorder.h"
#include "support/ServerAway.h"
#include "support/TcpProxy.h"
#include "support/TestDatabase.h"

using namespace vrn;
using namespace vrn::test;

namespace {

namespace Texts {
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString edited = QStringLiteral("اطلاعات ویرایش گردید");
const QString apartmentForm = QStringLiteral("TF_MaFoAparteman");
} // namespace Texts

using Kind = AttachmentKind;

QString tableOf(Kind kind)
{
    return AttachmentFolders::tableOf(kind);
}

QString prefixOf(Kind kind)
{
    return AttachedFolder::prefix(tableOf(kind));
}

QVariant aksOf(Kind kind, qint64 id)
{
    const QString table = tableOf(kind);
    return contractDb().scalar(QStringLiteral("SELECT aks FROM `%1` WHERE `id_%1` = ?").arg(table), {id});
}

// A stored record of the kind with the given aks (null for none).
qint64 storedRecord(Kind kind, const QVariant& aks)
{
    const Parties p = addParties(QStringLiteral("رهن و اجاره"), QStringLiteral("رهن و اجاره"));
    switch (kind) {
    case Kind::Person:
        contractDb().update(QStringLiteral("ashkhas"), {{QStringLiteral("aks"), aks}},
                            QStringLiteral("id_ashkhas"), p.owner);
        return p.owner;
    case Kind::OwnerFile:
        contractDb().update(QStringLiteral("malekin"), {{QStringLiteral("aks"), aks}},
                            QStringLiteral("id_malekin"), p.file);
        return p.file;
    case Kind::Contract:
        break;
    }
    const ContractFields f = contractFields(p, QStringLiteral("رهن و اجاره"));
    qint64 id = 0;
    ContractStore().save(f, {}, &id);
    contractDb().update(QStringLiteral("gharardad"), {{QStringLiteral("aks"), aks}},
                        QStringLiteral("id_gharardad"), id);
    return id;
}

// A stored record of the kind whose folder holds photo.jpg and plan.jpg.
qint64 storedWithPictures(Kind kind, const QString& folder)
{
    writeFile(folder + QStringLiteral("photo.jpg"), "old photo");
    writeFile(folder + QStringLiteral("plan.jpg"), "plan");
    return storedRecord(kind, folder);
}

// One desk's window on a record of a kind: a new record's, or a stored one's open for editing. Each desk
// of a kind but persons has a window of its own; persons have one window at a time.
class Desk
{
public:
    Desk(Kind kind, qint64 id) : m_kind(kind)
    {
        switch (kind) {
        case Kind::Person:
            m_window = id ? TF_Ashkhas::openStored(id, TF_Ashkhas::Mode::Edit) : TF_Ashkhas::openNew();
            break;
        case Kind::OwnerFile: {
            OwnerForm* form = createOwnerForm(Texts::apartmentForm);
            m_owned = form;
            form->show();
            if (id)
                form->openStored(*OwnerFileStore().read(id));
            m_window = form;
            break;
        }
        case Kind::Contract: {
            auto* w = new TF_Gharardad;
            m_owned = w;
            w->show();
            if (id)
                w->openStored(id, false);
            m_window = w;
            break;
        }
        }
    }
    ~Desk()
    {
        if (m_owned)
            delete m_owned;
    }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    QWidget* window() const { return m_window; }
    // The window that took this one's place (the owners' reload opens a fresh form).
    void follow(QWidget* window) { m_window = window; }

    void attach(FileChoice& choice, const QStringList& files)
    {
        choice.files = files;
        click(m_kind == Kind::Person ? "BitBtn4" : m_kind == Kind::OwnerFile ? "BitBtn2" : "BitBtn5");
    }
    void saveNew()
    {
        click(m_kind == Kind::Person ? "BitBtn1" : m_kind == Kind::OwnerFile ? "BitBtn3" : "ثبت");
    }
    void saveEdit() { click(m_kind == Kind::Person ? "BitBtn2" : "BitBtn7"); }
    // Esc, as the clerk presses it in the window.
    void escape()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == m_window ? focus : m_window.data(), Qt::Key_Escape);
    }
    // Changes a field the edit writes; another desk's change of the same column makes the edit meet it.
    void changeField(const QString& text)
    {
        switch (m_kind) {
        case Kind::Person:
            m_window->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))->setPlainText(text);
            break;
        case Kind::OwnerFile:
            static_cast<OwnerForm*>(m_window.data())->setText(QStringLiteral("address_melk"), text);
            break;
        case Kind::Contract:
            m_window->findChild<QPlainTextEdit*>(QStringLiteral("nahve_tasviye"))->setPlainText(text);
            break;
        }
    }
    static QString changedColumn(Kind kind)
    {
        return kind == Kind::Person      ? QStringLiteral("tell_ashkhas")
               : kind == Kind::OwnerFile ? QStringLiteral("address_melk")
                                         : QStringLiteral("tasviye_hesab");
    }

private:
    void click(const char* name)
    {
        QVERIFY(m_window);
        auto* button = m_window->findChild<QPushButton*>(QString::fromUtf8(name));
        QVERIFY2(button, name);
        button->click();
    }

    Kind m_kind;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_owned;
};

// Fills a new record's window with what its save requires: a person's name and phones, an owner's
// file's address and owner, a rental contract's parties and commissions.
void fillNew(Kind kind, QWidget* window)
{
    switch (kind) {
    case Kind::Person:
        window->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("مریم"));
        window->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))
            ->setPlainText(QStringLiteral("0919"));
        return;
    case Kind::OwnerFile: {
        auto* form = static_cast<OwnerForm*>(window);
        form->setText(QStringLiteral("address_melk"), QStringLiteral("خیابان دو"));
        form->receivePerson(QStringLiteral("علی"), addPerson(QStringLiteral("علی")));
        return;
    }
    case Kind::Contract:
        break;
    }
    auto* w = static_cast<TF_Gharardad*>(window);
    const Parties p = addParties(ContractDeals::rental, ContractDeals::rental);
    auto* deal = w->findChild<QComboBox*>(QStringLiteral("noe_moamele"));
    deal->setCurrentIndex(deal->findText(ContractDeals::rental));
    w->receiveFile(ContractStore().pickedFile(p.file));
    w->receiveRequest(ContractStore().pickedRequest(p.request));
    w->findChild<QLineEdit*>(QStringLiteral("fee_komeision_malek"))->setText(QStringLiteral("1500"));
    w->findChild<QLineEdit*>(QStringLiteral("fee_komeision_motaghazi"))->setText(QStringLiteral("2000"));
    w->findChild<QLineEdit*>(QStringLiteral("code_meli_motaghazi"))->setText(QStringLiteral("555"));
}

qint64 rowsOfKind(Kind kind)
{
    return contractDb().scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(tableOf(kind))).toLongLong();
}

// Another run of the program that holds a waiting folder under root (waiting_holder): on this computer,
// or on another one (a namespace of its own with another host name and machine id).
class OtherRun
{
public:
    OtherRun(const QString& root, bool otherComputer = false)
    {
        if (otherComputer) {
            m_machineId.open();
            m_machineId.write("0123456789abcdef0123456789abcdef\n");
            m_machineId.flush();
            const QString script =
                QStringLiteral("for f in /etc/machine-id /var/lib/dbus/machine-id; do "
                               "if [ -e \"$f\" ]; then mount --bind \"$1\" \"$f\" || exit 3; fi; done; "
                               "hostname other-desk && exec \"$2\" \"$3\"");
            m_process.start(QStringLiteral("unshare"),
                            {QStringLiteral("-Urmu"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                             QStringLiteral("sh"), m_machineId.fileName(), QStringLiteral(VRN_WAITING_HOLDER),
                             root});
        } else {
            m_process.start(QStringLiteral(VRN_WAITING_HOLDER), {root});
        }
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        folder = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~OtherRun() { kill(); }
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;

    // Ends it as a crash or a kill does: nothing of its own is removed.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }
    QString folder;

private:
    QTemporaryFile m_machineId;
    QProcess m_process;
};

// A row for each kind of record.
void eachKind()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("person") << int(Kind::Person);
    QTest::newRow("owner's file") << int(Kind::OwnerFile);
    QTest::newRow("contract") << int(Kind::Contract);
}

} // namespace

class TestAttachedRecords : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    QString m_in;

    QString picture(const QString& name, const QByteArray& content)
    {
        return writeFile(m_in + QLatin1Char('/') + QString::fromLatin1(content.toHex()) + QLatin1Char('/') +
                             name,
                         content);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QStringLiteral("/pics");
        m_in = m_dir.path() + QStringLiteral("/in");
        QDir(m_root).removeRecursively();
        QDir(m_in).removeRecursively();
        runtimeSettings().general.pic_dir = m_root;
        fixToday();
        services() = Services();
        wireAttachments();
        PersonHandBack::clearWaiting();
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The clerk opens a stored record whose folder holds photo.jpg, attaches another photo.jpg and a new
    // picture, and confirms the replacement. Until the save the record's folder is byte for byte as it
    // was; closed unsaved it stays so and nothing is left behind; saved, the confirmed replacement and
    // the new picture are in it.
    void storedRecordsFolderChangesOnlyAtItsSave_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("save");
        for (const auto& [name, kind] :
             {std::pair{"person", Kind::Person}, std::pair{"owner's file", Kind::OwnerFile},
              std::pair{"contract", Kind::Contract}}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, closed unsaved").arg(QLatin1String(name))))
                << int(kind) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, saved").arg(QLatin1String(name))))
                << int(kind) << true;
        }
    }
    void storedRecordsFolderChangesOnlyAtItsSave()
    {
        QFETCH(int, kind);
        QFETCH(bool, save);
        const Kind k = Kind(kind);
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        const QString folder = m_root + QLatin1Char('/') + prefixOf(k) + QStringLiteral("7/");
        const qint64 id = storedWithPictures(k, folder);
        const QMap<QString, QByteArray> before = filesUnder(m_root);

        Desk desk(k, id);
        desk.attach(choice, {picture(QStringLiteral("photo.jpg"), "new photo"),
                             picture(QStringLiteral("extra.jpg"), "extra")});
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Question);
        QVERIFY(messages.texts().first().contains(QStringLiteral("photo.jpg")));
        QCOMPARE(filesUnder(folder), (QMap<QString, QByteArray>{{QStringLiteral("photo.jpg"), "old photo"},
                                                                {QStringLiteral("plan.jpg"), "plan"}}));

        messages.clear();
        if (!save) {
            desk.escape();
            QCOMPARE(messages.shown().size(), 1);
            QVERIFY2(messages.texts().first().startsWith(CloseQuestion::persian),
                     qPrintable(messages.texts().first()));
            // The question tells that the attached pictures go with the window.
            QVERIFY2(messages.texts().first().size() > CloseQuestion::persian.size(),
                     qPrintable(messages.texts().first()));
            QVERIFY(!desk.window() || !desk.window()->isVisible());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(filesUnder(m_root), before);
            QCOMPARE(foldersUnder(m_root), QStringList{prefixOf(k) + QStringLiteral("7")});
            QCOMPARE(aksOf(k, id).toString(), folder);
            return;
        }
        desk.saveEdit();
        QCOMPARE(messages.texts(), QStringList{k == Kind::Person ? Texts::saved : Texts::edited});
        QCOMPARE(aksOf(k, id).toString(), folder);
        QCOMPARE(foldersUnder(m_root), QStringList{prefixOf(k) + QStringLiteral("7")});
        QCOMPARE(filesUnder(folder), (QMap<QString, QByteArray>{{QStringLiteral("photo.jpg"), "new photo"},
                                                                {QStringLiteral("plan.jpg"), "plan"},
                                                                {QStringLiteral("extra.jpg"), "extra"}}));
    }

    // Two desks open one stored record whose folder holds photo.jpg; each attaches a photo.jpg of its own
    // and confirms the replacement. The decision is taken again at the save: a desk whose photo.jpg is no
    // longer the one it was shown (the other desk replaced it meanwhile, even while this desk's question
    // was up) keeps the other desk's and puts its own beside it.
    void replaceIsDecidedAgainAtTheSave_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("otherDesk");    // "", "before the save", "while asked"
        QTest::addColumn<QStringList>("expected"); // name=content in the record's folder
        const QStringList kept{"photo.jpg=desk B", "photo_2.jpg=desk A", "plan.jpg=plan"};
        for (const auto& [name, kind] :
             {std::pair{"owner's file", Kind::OwnerFile}, std::pair{"contract", Kind::Contract}}) {
            const QString n = QLatin1String(name);
            QTest::newRow(qPrintable(n + QStringLiteral(", one desk")))
                << int(kind) << "" << QStringList{"photo.jpg=desk A", "plan.jpg=plan"};
            QTest::newRow(qPrintable(n + QStringLiteral(", the other desk saves first")))
                << int(kind) << "before the save" << kept;
            QTest::newRow(qPrintable(n + QStringLiteral(", the other desk saves while this one asks")))
                << int(kind) << "while asked" << kept;
        }
    }
    void replaceIsDecidedAgainAtTheSave()
    {
        QFETCH(int, kind);
        QFETCH(QString, otherDesk);
        QFETCH(QStringList, expected);
        const Kind k = Kind(kind);
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        const QString folder = m_root + QLatin1Char('/') + prefixOf(k) + QStringLiteral("3/");
        const qint64 id = storedWithPictures(k, folder);
        Desk a(k, id);
        Desk b(k, id);
        const auto otherDeskReplaces = [&] {
            b.attach(choice, {picture(QStringLiteral("photo.jpg"), "desk B")});
            b.saveEdit();
        };
        if (otherDesk == QLatin1String("while asked"))
            messages.whileAsking(otherDeskReplaces);
        a.attach(choice, {picture(QStringLiteral("photo.jpg"), "desk A")});
        if (otherDesk == QLatin1String("before the save"))
            otherDeskReplaces();
        a.saveEdit();

        // This desk's save tells that its picture went beside the other desk's instead of replacing it.
        QStringList told;
        for (const MessageRecorder::Shown& shown : messages.shown())
            if (shown.icon != MessageIcon::Question)
                told << shown.text;
        QCOMPARE(told.size(), otherDesk.isEmpty() ? 1 : 2);
        // The first desk to save replaced the picture it was shown.
        QCOMPARE(told.first(), Texts::edited);
        if (!otherDesk.isEmpty())
            QVERIFY2(told.last().startsWith(Texts::edited + QLatin1Char('\n')) &&
                         told.last().contains(QStringLiteral("photo.jpg")) &&
                         told.last().contains(QStringLiteral("photo_2.jpg")),
                     qPrintable(told.last()));
        QMap<QString, QByteArray> want;
        for (const QString& e : expected)
            want.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1).toUtf8());
        QCOMPARE(filesUnder(folder), want);
        QCOMPARE(foldersUnder(m_root), QStringList{prefixOf(k) + QStringLiteral("3")});
        QCOMPARE(aksOf(k, id).toString(), folder);
    }

    // A new record's window closed without saving takes its copies with it, however it closes and
    // whatever became of the attach (the clerk's own files stay where they are).
    void newRecordClosedUnsavedLeavesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("how"); // "esc", "title bar", "refused"
        for (const auto& [name, kind] :
             {std::pair{"person", Kind::Person}, std::pair{"owner's file", Kind::OwnerFile},
              std::pair{"contract", Kind::Contract}})
            for (const char* how : {"esc", "title bar", "refused"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(how))))
                    << int(kind) << QString::fromLatin1(how);
    }
    void newRecordClosedUnsavedLeavesNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, how);
        const Kind k = Kind(kind);
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        Desk desk(k, 0);
        const QString original = picture(QStringLiteral("card.jpg"), "card");
        if (how == QLatin1String("refused"))
            choice.meanwhile = [&] {
                QSqlQuery q(t.admin());
                QVERIFY(q.exec(QStringLiteral("UPDATE `%1`.user SET sabt_file = 0").arg(t.name())));
            };
        desk.attach(choice, {original});
        choice.meanwhile = {};
        if (how == QLatin1String("refused")) {
            QCOMPARE(messages.texts().size(), 1);
            // A refused attach leaves no folder of its own, not even an empty one.
            QCOMPARE(foldersUnder(m_root), QStringList());
        } else {
            // The copy waits in a folder of its own, marked as in use beside it.
            const QStringList waiting = foldersUnder(m_root);
            QCOMPARE(waiting.size(), 1);
            QCOMPARE(filesUnder(m_root + QLatin1Char('/') + waiting.first()).values(),
                     QList<QByteArray>{"card"});
            QCOMPARE(filesUnder(m_root).size(), 2);
            QVERIFY(QFile::exists(m_root + QStringLiteral("/.") + waiting.first() + QStringLiteral(".lock")));
        }
        messages.clear();
        if (how == QLatin1String("esc")) {
            desk.escape();
            QCOMPARE(messages.shown().size(), 1);
            QVERIFY(messages.texts().first().startsWith(CloseQuestion::persian));
            QVERIFY(messages.texts().first().size() > CloseQuestion::persian.size());
        } else {
            desk.window()->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(foldersUnder(m_root), QStringList());
        QCOMPARE(filesUnder(m_root), (QMap<QString, QByteArray>()));
        QCOMPARE(readFile(original), QByteArray("card"));
    }

    // The edit meets another desk's change of the same field and the clerk loads the stored record
    // again: the pictures attached before stay attached and reach the record's folder at the next save,
    // with no copy left anywhere else.
    void reloadKeepsWhatWasAttached_data() { eachKind(); }
    void reloadKeepsWhatWasAttached()
    {
        QFETCH(int, kind);
        const Kind k = Kind(kind);
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        const QString folder = m_root + QLatin1Char('/') + prefixOf(k) + QStringLiteral("5/");
        writeFile(folder + QStringLiteral("plan.jpg"), "plan");
        const qint64 id = storedRecord(k, folder);
        Desk desk(k, id);
        desk.attach(choice, {picture(QStringLiteral("photo.jpg"), "photo")});
        desk.changeField(QStringLiteral("this desk"));
        contractDb().update(tableOf(k), {{Desk::changedColumn(k), QStringLiteral("other desk")}},
                            QStringLiteral("id_") + tableOf(k), id);
        desk.saveEdit();
        QCOMPARE(messages.shown().size(), 1); // the other desk's change: load it again? yes
        if (k == Kind::OwnerFile)
            desk.follow(WindowRegistry::current(Texts::apartmentForm));
        QVERIFY(desk.window() && desk.window()->isVisible());
        QCOMPARE(filesUnder(folder), (QMap<QString, QByteArray>{{QStringLiteral("plan.jpg"), "plan"}}));

        messages.clear();
        desk.saveEdit();
        QCOMPARE(messages.texts(), QStringList{k == Kind::Person ? Texts::saved : Texts::edited});
        QCOMPARE(filesUnder(m_root),
                 (QMap<QString, QByteArray>{{prefixOf(k) + QStringLiteral("5/plan.jpg"), "plan"},
                                            {prefixOf(k) + QStringLiteral("5/photo.jpg"), "photo"}}));
        QCOMPARE(foldersUnder(m_root), QStringList{prefixOf(k) + QStringLiteral("5")});
    }

    // A record whose aks is the older program's Windows path, its folder's files copied under the
    // attachments folder by the folder's last name: the window offers to replace a picture shown there,
    // and its attachments join that folder; the record keeps its aks, and no other folder is made. The
    // path's separators and letter case do not matter ("<name>" stands for the folder's name).
    void olderOfficesFolderStaysWithItsRecord_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("spelling");
        const QString backslashes = QStringLiteral("D:\\Redaz_varnik_pic\\<name>\\");
        QTest::newRow("person") << int(Kind::Person) << backslashes;
        QTest::newRow("owner's file") << int(Kind::OwnerFile) << backslashes;
        QTest::newRow("contract") << int(Kind::Contract) << backslashes;
        QTest::newRow("forward slashes") << int(Kind::OwnerFile) << "D:/Redaz_varnik_pic/<name>/";
        QTest::newRow("doubled closing backslash")
            << int(Kind::OwnerFile) << "D:\\Redaz_varnik_pic\\<name>\\\\";
        QTest::newRow("repeated and mixed") << int(Kind::Person) << "D:\\\\Redaz_varnik_pic//\\<name>/\\";
        QTest::newRow("other letter case") << int(Kind::Contract) << "d:\\redaz_varnik_pic\\<NAME>\\";
    }
    void olderOfficesFolderStaysWithItsRecord()
    {
        QFETCH(int, kind);
        QFETCH(QString, spelling);
        const Kind k = Kind(kind);
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        const QString name = prefixOf(k) + QStringLiteral("2");
        const QString windowsPath = QString(spelling)
                                        .replace(QStringLiteral("<name>"), name)
                                        .replace(QStringLiteral("<NAME>"), name.toUpper());
        writeFile(m_root + QLatin1Char('/') + name + QStringLiteral("/old.jpg"), "old");
        writeFile(m_root + QLatin1Char('/') + name + QStringLiteral("/map.jpg"), "old map");
        const qint64 id = storedRecord(k, windowsPath);
        Desk desk(k, id);
        desk.attach(choice, {picture(QStringLiteral("new.jpg"), "new"),
                             picture(QStringLiteral("map.jpg"), "new map")});
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("map.jpg")));
        messages.clear();
        desk.saveEdit();
        QCOMPARE(messages.texts(), QStringList{k == Kind::Person ? Texts::saved : Texts::edited});
        QCOMPARE(aksOf(k, id).toString(), windowsPath);
        QCOMPARE(foldersUnder(m_root), QStringList{name});
        QCOMPARE(filesUnder(m_root + QLatin1Char('/') + name),
                 (QMap<QString, QByteArray>{{QStringLiteral("old.jpg"), "old"},
                                            {QStringLiteral("map.jpg"), "new map"},
                                            {QStringLiteral("new.jpg"), "new"}}));
    }

    // The link breaks once the server has committed a save, so that its answer is lost: the clerk is told
    // it is unknown whether the work was stored, the row the server stored names the record's folder,
    // and the pictures are in it, whether the window is then closed or saved again.
    void saveWhoseAnswerWasLostKeepsThePicturesWithTheRow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("stored"); // a stored record without a folder, else a new person
        QTest::addColumn<bool>("saveAgain");
        QTest::newRow("new person, closed") << int(Kind::Person) << false << false;
        QTest::newRow("stored person, saved again") << int(Kind::Person) << true << true;
        QTest::newRow("owner's file, closed") << int(Kind::OwnerFile) << true << false;
        QTest::newRow("owner's file, saved again") << int(Kind::OwnerFile) << true << true;
        QTest::newRow("contract, saved again") << int(Kind::Contract) << true << true;
    }
    void saveWhoseAnswerWasLostKeepsThePicturesWithTheRow()
    {
        QFETCH(int, kind);
        QFETCH(bool, stored);
        QFETCH(bool, saveAgain);
        const Kind k = Kind(kind);
        ServerAway::shortenTheWait();
        TestDatabase t;
        TcpProxy proxy(t.settings());
        contractDb().open(proxy.route(t.settings()));
        MessageRecorder messages;
        FileChoice choice;
        const qint64 id = stored ? storedRecord(k, QVariant()) : 0;
        Desk desk(k, id);
        desk.attach(choice, {picture(QStringLiteral("photo.jpg"), "photo")});
        if (!stored) {
            desk.window()
                ->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))
                ->setText(QStringLiteral("مریم"));
            desk.window()
                ->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))
                ->setPlainText(QStringLiteral("0919"));
        }
        proxy.cutAfterCommit();
        stored ? desk.saveEdit() : desk.saveNew();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY2(messages.texts().first().startsWith(ServerAway::mayBeStored),
                 qPrintable(messages.texts().first()));

        // The server stored the row: it names the record's own folder, which holds the picture.
        const QString table = tableOf(k);
        QSqlQuery q(t.admin());
        QVERIFY(q.exec(
            QStringLiteral("SELECT `id_%2`, aks FROM `%1`.`%2` WHERE aks IS NOT NULL").arg(t.name(), table)));
        QVERIFY(q.next());
        const qint64 savedId = q.value(0).toLongLong();
        const QString folder =
            m_root + QLatin1Char('/') + prefixOf(k) + QString::number(savedId) + QLatin1Char('/');
        QCOMPARE(q.value(1).toString(), folder);
        if (stored)
            QCOMPARE(savedId, id);
        QCOMPARE(filesUnder(folder), (QMap<QString, QByteArray>{{QStringLiteral("photo.jpg"), "photo"}}));

        messages.clear();
        if (saveAgain) {
            // The next save finds them where the row says.
            desk.saveEdit();
            QCOMPARE(messages.texts(), QStringList{k == Kind::Person ? Texts::saved : Texts::edited});
            QCOMPARE(aksOf(k, id).toString(), folder);
        }
        if (desk.window())
            desk.window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(filesUnder(m_root),
                 (QMap<QString, QByteArray>{
                     {QDir(m_root).relativeFilePath(folder) + QStringLiteral("/photo.jpg"), "photo"}}));
        QCOMPARE(foldersUnder(m_root), QStringList{QDir(m_root).relativeFilePath(folder)});
    }

    // A save's COMMIT whose answer is lost, whether the server ran it or the link broke before it got
    // there: the window attaches another picture and saves again, and the row then names the folder that
    // holds both.
    void savedAgainAfterALostAnswerTheRowNamesItsPictures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("reached"); // the COMMIT reached the server
        QTest::newRow("person, commit never reached") << int(Kind::Person) << false;
        QTest::newRow("owner's file, commit never reached") << int(Kind::OwnerFile) << false;
        QTest::newRow("contract, commit run") << int(Kind::Contract) << true;
    }
    void savedAgainAfterALostAnswerTheRowNamesItsPictures()
    {
        QFETCH(int, kind);
        QFETCH(bool, reached);
        const Kind k = Kind(kind);
        ServerAway::shortenTheWait();
        TestDatabase t;
        TcpProxy proxy(t.settings());
        contractDb().open(proxy.route(t.settings()));
        MessageRecorder messages;
        FileChoice choice;
        const qint64 id = storedRecord(k, QVariant());
        Desk desk(k, id);
        desk.attach(choice, {picture(QStringLiteral("photo.jpg"), "photo")});
        reached ? proxy.cutAfterCommit() : proxy.cutAt("COMMIT");
        desk.saveEdit();
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.texts().first().startsWith(ServerAway::mayBeStored),
                 qPrintable(messages.texts().first()));
        proxy.mend();
        QCOMPARE(aksOf(k, id).isNull(), !reached);

        messages.clear();
        desk.attach(choice, {picture(QStringLiteral("more.jpg"), "more")});
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        desk.saveEdit();
        QCOMPARE(messages.texts(), QStringList{k == Kind::Person ? Texts::saved : Texts::edited});
        const QString folder =
            m_root + QLatin1Char('/') + prefixOf(k) + QString::number(id) + QLatin1Char('/');
        QCOMPARE(aksOf(k, id).toString(), folder);
        desk.window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString name = QDir(m_root).relativeFilePath(folder);
        QCOMPARE(filesUnder(m_root),
                 (QMap<QString, QByteArray>{{name + QStringLiteral("/photo.jpg"), "photo"},
                                            {name + QStringLiteral("/more.jpg"), "more"}}));
        QCOMPARE(foldersUnder(m_root), QStringList{name});
    }

    // A new record's save whose COMMIT never reached the server, saved again, after another picture was
    // attached or not: one record is stored, told so, and whatever number it got its row names the one
    // folder that holds every picture attached in the window.
    void newRecordSavedAgainAfterALostCommitKeepsItsPictures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("another");
        for (const auto& [name, kind] :
             {std::pair{"person", Kind::Person}, std::pair{"owner's file", Kind::OwnerFile},
              std::pair{"contract", Kind::Contract}}) {
            QTest::addRow("%s", name) << int(kind) << false;
            QTest::addRow("%s, another picture", name) << int(kind) << true;
        }
    }
    void newRecordSavedAgainAfterALostCommitKeepsItsPictures()
    {
        QFETCH(int, kind);
        QFETCH(bool, another);
        const Kind k = Kind(kind);
        ServerAway::shortenTheWait();
        TestDatabase t;
        TcpProxy proxy(t.settings());
        contractDb().open(proxy.route(t.settings()));
        MessageRecorder messages;
        FileChoice choice;
        Desk desk(k, 0);
        fillNew(k, desk.window());
        const qint64 before = rowsOfKind(k);
        desk.attach(choice, {picture(QStringLiteral("photo.jpg"), "photo"),
                             picture(QStringLiteral("plan.jpg"), "plan")});
        QMap<QString, QByteArray> expected{{QStringLiteral("photo.jpg"), "photo"},
                                           {QStringLiteral("plan.jpg"), "plan"}};
        proxy.cutAt("COMMIT");
        desk.saveNew();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().startsWith(ServerAway::mayBeStored),
                 qPrintable(messages.texts().first()));
        proxy.mend();
        QCOMPARE(rowsOfKind(k), before);

        messages.clear();
        if (another) {
            desk.attach(choice, {picture(QStringLiteral("more.jpg"), "more")});
            expected.insert(QStringLiteral("more.jpg"), "more");
        }
        desk.saveNew();
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        QCOMPARE(rowsOfKind(k), before + 1);
        const QString folder =
            contractDb()
                .scalar(QStringLiteral("SELECT aks FROM `%1` ORDER BY `id_%1` DESC LIMIT 1").arg(tableOf(k)))
                .toString();
        QCOMPARE(filesUnder(folder), expected);
        QCOMPARE(foldersUnder(m_root), QStringList{QDir(m_root).relativeFilePath(folder)});
    }

    // A stored record without a folder, a picture attached, the COMMIT lost before it reached the server:
    // the picture waits, named by the close question, until a save names the folder it is in, or it joins
    // the folder another desk's save named meanwhile.
    void storedRecordWithoutAFolderKeepsItsPicturesAfterALostCommit_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("otherDesk");
        QTest::newRow("person") << int(Kind::Person) << false;
        QTest::newRow("owner's file") << int(Kind::OwnerFile) << false;
        QTest::newRow("owner's file, another desk saves a picture") << int(Kind::OwnerFile) << true;
        QTest::newRow("contract, another desk saves a picture") << int(Kind::Contract) << true;
    }
    void storedRecordWithoutAFolderKeepsItsPicturesAfterALostCommit()
    {
        QFETCH(int, kind);
        QFETCH(bool, otherDesk);
        const Kind k = Kind(kind);
        ServerAway::shortenTheWait();
        TestDatabase t;
        TcpProxy proxy(t.settings());
        contractDb().open(proxy.route(t.settings()));
        MessageRecorder messages;
        FileChoice choice;
        const qint64 id = storedRecord(k, QVariant());
        Desk desk(k, id);
        desk.attach(choice, {picture(QStringLiteral("photo.jpg"), "desk A")});
        proxy.cutAt("COMMIT");
        desk.saveEdit();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().startsWith(ServerAway::mayBeStored),
                 qPrintable(messages.texts().first()));
        proxy.mend();
        QVERIFY(aksOf(k, id).isNull());

        // Esc asks, naming the folder the picture waits in; Cancel keeps the window.
        messages.clear();
        messages.answer(QMessageBox::Cancel);
        desk.escape();
        QCOMPARE(messages.shown().size(), 1);
        const QString waitsIn = prefixOf(k) + QString::number(id);
        QVERIFY2(messages.texts().first().contains(waitsIn), qPrintable(messages.texts().first()));
        QVERIFY(desk.window() && desk.window()->isVisible());

        QMap<QString, QByteArray> expected{{QStringLiteral("photo.jpg"), "desk A"}};
        if (otherDesk) {
            Desk b(k, id);
            b.attach(choice, {picture(QStringLiteral("plan.jpg"), "desk B")});
            b.saveEdit();
            expected.insert(QStringLiteral("plan.jpg"), "desk B");
        }
        messages.clear();
        desk.saveEdit();
        QCOMPARE(messages.texts(), QStringList{k == Kind::Person ? Texts::saved : Texts::edited});
        const QString folder = aksOf(k, id).toString();
        QCOMPARE(filesUnder(folder), expected);
        QCOMPARE(foldersUnder(m_root), QStringList{QDir(m_root).relativeFilePath(folder)});
    }

    // A run of the program that ended without closing its windows left waiting folders: the next start
    // removes them, and never one a running program marks: this program's own window's, another run's
    // still going, or one of another computer's program, which cannot be told ended from here.
    void leftWaitingFoldersGoAtStart()
    {
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        writeFile(m_root + QStringLiteral("/Malek3/photo.jpg"), "record");
        // Left unmarked: by a copy cut short, or by a run from before waiting folders were marked.
        writeFile(m_root + QStringLiteral("/Shakhs-new-left01/card.jpg"), "left");
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/Gharardad-new-left02")));
        const QStringList before = foldersUnder(m_root);
        Desk desk(Kind::Person, 0);
        desk.attach(choice, {picture(QStringLiteral("card.jpg"), "waiting here")});
        QStringList mine = foldersUnder(m_root);
        for (const QString& folder : before)
            mine.removeOne(folder);
        QCOMPARE(mine.size(), 1);
        OtherRun killed(m_root), running(m_root), otherComputer(m_root, true);
        for (const OtherRun* run : {&killed, &running, &otherComputer})
            QVERIFY2(QFile::exists(run->folder + QStringLiteral("/photo.jpg")), qPrintable(run->folder));
        killed.kill();
        otherComputer.kill();

        AttachmentFolders::removeLeftWaiting();
        const QDir root(m_root);
        QStringList kept{QStringLiteral("Malek3"), mine.first(), root.relativeFilePath(running.folder),
                         root.relativeFilePath(otherComputer.folder)};
        kept.sort();
        QCOMPARE(foldersUnder(m_root), kept);
        QVERIFY(!QFile::exists(m_root + QStringLiteral("/.") + QFileInfo(killed.folder).fileName() +
                               QStringLiteral(".lock")));

        // This window's picture still reaches its record.
        desk.window()->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("مریم"));
        desk.window()
            ->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))
            ->setPlainText(QStringLiteral("0919"));
        desk.saveNew();
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        QCOMPARE(filesUnder(m_root + QStringLiteral("/Shakhs1")),
                 (QMap<QString, QByteArray>{{QStringLiteral("card.jpg"), "waiting here"}}));
    }

    // The program ends with windows open: their waiting copies go as on a close. (Last: it runs the
    // program's own event loop to its end.)
    void programsEndTakesTheWaitingCopies()
    {
        TestDatabase t;
        MessageRecorder messages;
        FileChoice choice;
        const QString folder = m_root + QStringLiteral("/Malek4/");
        const qint64 id = storedWithPictures(Kind::OwnerFile, folder);
        const QMap<QString, QByteArray> before = filesUnder(m_root);
        Desk stored(Kind::OwnerFile, id);
        stored.attach(choice, {picture(QStringLiteral("photo.jpg"), "new photo")});
        Desk person(Kind::Person, 0);
        person.attach(choice, {picture(QStringLiteral("card.jpg"), "card")});
        Desk contract(Kind::Contract, 0);
        contract.attach(choice, {picture(QStringLiteral("scan.jpg"), "scan")});
        QCOMPARE(foldersUnder(m_root).size(), 4);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QCOMPARE(filesUnder(m_root), before);
        QCOMPARE(foldersUnder(m_root), QStringList{QStringLiteral("Malek4")});
    }
};

QTEST_MAIN(TestAttachedRecords)
#include "tst_attached_records.moc"
