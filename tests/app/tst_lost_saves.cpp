// A save or an edit whose answer was lost, pressed again: the program first learns whether the server
// stored it, then goes on as stored (told once, with one log line) or makes it again. The proxy between
// the program and its server drops the COMMIT before it reaches the server, or forwards it and drops only
// its answer.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "app/OfficeTesting.h"
#include "applicants/MaKharid.h"
#include "applicants/Motaghaziyan.h"
#include "applicants/RequestForm.h"
#include "common/PersonHandBack.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "contracts/ContractFixture.h"
#include "contracts/Gharardad.h"
#include "data/Users.h"
#include "forms/EntryForm.h"
#include "owners/MaForoosh.h"
#include "owners/Malekin.h"
#include "owners/OwnerForm.h"
#include "persons/Ashkhas.h"
#include "support/MessageRecorder.h"
#include "support/ServerAway.h"

using namespace vrn;
using namespace vrn::test;

namespace {

namespace Texts {
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString edited = QStringLiteral("اطلاعات ویرایش گردید");
const QString requestEdited = QStringLiteral("اطلاعات با موفقیت ویرایش گردید");
const QString deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید");
const QString sale = QStringLiteral("فروش");
const QString purchase = QStringLiteral("خرید");
const QString rental = QStringLiteral("رهن و اجاره");
const QString apartment = QStringLiteral("TF_MaFoAparteman");
const QString apartmentRequest = QStringLiteral("TF_MoAparteman");
} // namespace Texts

// A kind of record: its table, the heads of its save's, edit's and delete's log lines, and its delete button.
struct Kind
{
    QString table;
    QString saveLog;
    QString editLog;
    QString deleteLog;
    QString deleteButton;
};

Kind kindOf(const QString& name)
{
    if (name == QLatin1String("person"))
        return {QStringLiteral("ashkhas"), QStringLiteral("ثبت اشخاص---"), QStringLiteral("ویرایش اشخاص---"),
                QStringLiteral("حذف اشخاص---"), QStringLiteral("BitBtn3")};
    if (name == QLatin1String("owner"))
        return {QStringLiteral("malekin"), QStringLiteral("فایل مالکین ثبت شد"),
                QStringLiteral("فایل مالکین ویرایش شد"), QStringLiteral("فایل مالکین حذف شد"),
                forms::Buttons::remove};
    if (name == QLatin1String("request"))
        return {QStringLiteral("motaghaziyan"), QStringLiteral("فایل متقاضیان ثبت شد"),
                QStringLiteral("فایل متقاضیان ویرایش شد"), QStringLiteral("فایل متقاضیان حذف شد"),
                forms::Buttons::remove};
    return {QStringLiteral("gharardad"), QStringLiteral("ثبت قرارداد---"),
            QStringLiteral("ویرایش قرارداد---"), QStringLiteral("حذف قرارداد---"), QStringLiteral("BitBtn6")};
}

QVariant cellOf(const TestDatabase& t, const QString& sql)
{
    QSqlQuery q(t.admin());
    q.exec(sql);
    return q.next() ? q.value(0) : QVariant();
}

// The window of a new record of a kind, filled for its save, or of a stored one with one field changed;
// the button that stores it.
struct Work
{
    QPointer<QWidget> window;
    QPointer<QPushButton> store;
    // Changes the field the work changes, to text.
    std::function<void(const QString&)> change;
    QString changedSql; // reads that field of the record
};

Work openWork(const QString& kind, bool stored, const Parties& p)
{
    Work w;
    if (kind == QLatin1String("person")) {
        auto* persons =
            stored ? TF_Ashkhas::openStored(p.owner, TF_Ashkhas::Mode::Edit) : TF_Ashkhas::openNew();
        w.window = persons;
        w.change = [persons](const QString& text) {
            persons->findChild<QPlainTextEdit*>(QStringLiteral("tell_ashkhas"))->setPlainText(text);
        };
        if (!stored)
            persons->findChild<QLineEdit*>(QStringLiteral("name_ashkhas"))->setText(QStringLiteral("مریم"));
        w.store = child<QPushButton>(persons, QString::fromLatin1(stored ? "BitBtn2" : "BitBtn1"));
        w.changedSql =
            stored ? QStringLiteral("SELECT tell_ashkhas FROM ashkhas WHERE id_ashkhas = %1").arg(p.owner)
                   : QStringLiteral("SELECT tell_ashkhas FROM ashkhas ORDER BY id_ashkhas DESC LIMIT 1");
    } else if (kind == QLatin1String("contract")) {
        TF_Gharardad* contract = nullptr;
        if (stored) {
            services().namayesh_gharardad(storedContract(p), false);
            contract = WindowRegistry::current<TF_Gharardad>();
        } else {
            contract = filledContract(p);
        }
        w.window = contract;
        w.change = [contract](const QString& text) {
            child<QPlainTextEdit>(contract, QStringLiteral("nahve_tasviye"))->setPlainText(text);
        };
        w.store = child<QPushButton>(contract, stored ? QStringLiteral("BitBtn7") : QStringLiteral("ثبت"));
        w.changedSql =
            QStringLiteral("SELECT tasviye_hesab FROM gharardad ORDER BY id_gharardad DESC LIMIT 1");
    } else {
        const bool owner = kind == QLatin1String("owner");
        forms::EntryForm* form = nullptr;
        if (stored) {
            if (owner)
                services().namayesh_malekin(p.file, false);
            else
                services().namayesh_motaghaziyan(p.request, false);
            form = qobject_cast<forms::EntryForm*>(
                WindowRegistry::current(owner ? Texts::apartment : Texts::apartmentRequest));
        } else {
            if (owner) {
                services().openOwnersMenu();
                child<QPushButton>(WindowRegistry::current<TF_Malekin>(), QStringLiteral("BitBtn1"))->click();
                form = WindowRegistry::current<TF_MaForoosh>()->chooseType(Texts::apartment);
            } else {
                services().openApplicantsMenu();
                child<QPushButton>(WindowRegistry::current<TF_Motaghaziyan>(), QStringLiteral("BitBtn1"))
                    ->click();
                form = WindowRegistry::current<TF_MaKharid>()->chooseType(Texts::apartmentRequest);
            }
            PersonHandBack::deliverTo(form->description().token,
                                      owner ? QStringLiteral("علی") : QStringLiteral("رضا"),
                                      owner ? p.owner : p.applicant);
            if (owner)
                form->setText(QStringLiteral("address_melk"), QStringLiteral("خیابان دو"));
        }
        w.window = form;
        w.change = [form](const QString& text) { form->setText(QStringLiteral("info_melk"), text); };
        w.store = form->button(stored ? forms::Buttons::edit : forms::Buttons::save);
        w.changedSql = owner
                           ? QStringLiteral("SELECT info_melk FROM malekin ORDER BY id_malekin DESC LIMIT 1")
                           : QStringLiteral("SELECT info_melk FROM motaghaziyan ORDER BY id_motaghaziyan "
                                            "DESC LIMIT 1");
    }
    return w;
}

} // namespace

class TestLostSaves : public QObject
{
    Q_OBJECT

    QTemporaryDir m_state;

private slots:
    void initTestCase()
    {
        ServerAway::shortenTheWait();
        keepOfficeStateIn(m_state);
        qputenv("VRN_UPDATE_URL", "http://127.0.0.1:1");
    }
    void init()
    {
        Clock::setSource([] { return QDateTime(QDate(2024, 10, 16), QTime(10, 0)); });
    }

    // The clerk presses again after the lost answer, having changed a field meanwhile or not. A save the
    // server stored is told stored and its record holds what the window shows; one it never stored is made
    // again. Either way there is one record and one log line of the save, and one of an edit only for a
    // change made since.
    void aSaveWhoseAnswerWasLostIsStoredOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stored");  // an edit of a stored record, else a new one's save
        QTest::addColumn<bool>("reached"); // the COMMIT reached the server
        QTest::addColumn<bool>("changed"); // a field changed before the second press
        for (const char* kind : {"person", "owner", "request", "contract"})
            for (const bool stored : {false, true})
                for (const bool reached : {true, false})
                    QTest::addRow("%s, %s, COMMIT %s", kind, stored ? "edit" : "save",
                                  reached ? "run" : "never reached")
                        << QString::fromLatin1(kind) << stored << reached << false;
        QTest::newRow("owner, save, COMMIT run, changed since") << "owner" << false << true << true;
        QTest::newRow("contract, edit, COMMIT run, changed since") << "contract" << true << true << true;
        QTest::newRow("person, save, COMMIT never reached, changed since")
            << "person" << false << false << true;
    }
    void aSaveWhoseAnswerWasLostIsStoredOnce()
    {
        QFETCH(QString, kind);
        QFETCH(bool, stored);
        QFETCH(bool, reached);
        QFETCH(bool, changed);
        const Kind k = kindOf(kind);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file});
        const Parties p = kind == QLatin1String("contract") ? addParties(Texts::rental, Texts::rental)
                                                            : addParties(Texts::sale, Texts::purchase);
        Work w = openWork(kind, stored, p);
        QVERIFY(w.window && w.store);
        w.change(QStringLiteral("0911 اول"));
        const qint64 rows = ServerAway::rowsOf(o.db.admin(), k.table);
        const qsizetype lines = ServerAway::logLines(o.db.admin()).size();
        messages.clear();

        reached ? o.proxy.cutAfterCommit() : o.proxy.cutAt("COMMIT");
        w.store->click();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().startsWith(ServerAway::mayBeStored),
                 qPrintable(messages.texts().first()));
        o.proxy.mend();
        QVERIFY(w.window && w.window->isVisible());

        messages.clear();
        if (changed)
            w.change(QStringLiteral("0911 دوم"));
        w.store->click();
        const QString told = !stored                            ? Texts::saved
                             : kind == QLatin1String("person")  ? Texts::saved
                             : kind == QLatin1String("request") ? Texts::requestEdited
                                                                : Texts::edited;
        QCOMPARE(messages.texts(), QStringList{told});
        QVERIFY(!w.window || !w.window->isVisible());
        QCOMPARE(ServerAway::rowsOf(o.db.admin(), k.table), stored ? rows : rows + 1);
        QCOMPARE(cellOf(o.db, w.changedSql).toString(),
                 changed ? QStringLiteral("0911 دوم") : QStringLiteral("0911 اول"));
        // A change made after a save the server stored is an edit of its own.
        const qsizetype later = changed && reached ? 1 : 0;
        const QStringList added = ServerAway::logLines(o.db.admin()).mid(lines);
        QCOMPARE(added.filter(k.saveLog).size(), stored ? 0 : 1);
        QCOMPARE(added.filter(k.editLog).size(), (stored ? 1 : 0) + later);
    }

    // A delete whose answer was lost, pressed again: one the server ran is told done, not as a record gone
    // meanwhile; one it never ran is made. One log line either way.
    void aDeleteWhoseAnswerWasLostIsToldDone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reached"); // the COMMIT reached the server
        for (const char* kind : {"person", "owner", "request", "contract"})
            for (const bool reached : {true, false})
                QTest::addRow("%s, COMMIT %s", kind, reached ? "run" : "never reached")
                    << QString::fromLatin1(kind) << reached;
    }
    void aDeleteWhoseAnswerWasLostIsToldDone()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reached);
        const Kind k = kindOf(kind);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file});
        const Parties p = kind == QLatin1String("contract") ? addParties(Texts::rental, Texts::rental)
                                                            : addParties(Texts::sale, Texts::purchase);
        Work w = openWork(kind, true, p);
        QVERIFY(w.window);
        auto* remove = child<QPushButton>(w.window, k.deleteButton);
        const qint64 rows = ServerAway::rowsOf(o.db.admin(), k.table);
        const qsizetype lines = ServerAway::logLines(o.db.admin()).size();
        messages.clear();

        reached ? o.proxy.cutAfterCommit() : o.proxy.cutAt("COMMIT");
        remove->click();
        QCOMPARE(messages.texts().size(), 2); // the question, then the lost answer
        QVERIFY2(messages.texts().last().startsWith(ServerAway::mayBeStored),
                 qPrintable(messages.texts().last()));
        o.proxy.mend();
        QVERIFY(w.window && w.window->isVisible());

        messages.clear();
        remove->click();
        QCOMPARE(messages.texts().size(), 2);
        QCOMPARE(messages.texts().last(), Texts::deleted);
        QVERIFY(!w.window || !w.window->isVisible());
        QCOMPARE(ServerAway::rowsOf(o.db.admin(), k.table), rows - 1);
        QCOMPARE(ServerAway::logLines(o.db.admin()).mid(lines).filter(k.deleteLog).size(), 1);
    }
};

QTEST_MAIN(TestLostSaves)
#include "tst_lost_saves.moc"
