// Owners' forms keep the deal they were opened for, store typed Persian digits of their number texts as
// ASCII, and their delete frees only requests that no other contract holds.
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "common/AppState.h"
#include "common/PersonHandBack.h"
#include "common/Services.h"
#include "data/Database.h"
#include "owners/MaForoosh.h"
#include "owners/OwnerFileStore.h"
#include "owners/OwnerForm.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::TestDatabase;

namespace {

TDatabase& db()
{
    return TDatabase::instance();
}

// Ids grow with each insert, so the highest id_malekin is the file saved last. With no file in the
// table the result is an empty record, whose values read as empty strings, so a comparison after a
// save that wrote nothing fails plainly.
QSqlRecord newestFile()
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM malekin ORDER BY id_malekin DESC LIMIT 1"));
    return q.next() ? q.record() : QSqlRecord();
}

// The deal goes in through openFor, and the class name then picks which form comes up. Callers do
// not delete the returned form; cleanup() closes it with the other top-level windows.
OwnerForm* openForm(const QString& deal, const QString& className)
{
    return TF_MaForoosh::openFor(deal)->chooseType(className);
}

// Fills in the owner and the address. The owner is handed over under a token rather than typed,
// and each caller passes its form's class name without the "TF_" prefix, as in TF_MaFoVila and
// MaFoVila. The form must already be open, since the address is set on it directly.
void fillRequired(OwnerForm* form, const QString& token)
{
    const qint64 person = db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), "Ali"}});
    PersonHandBack::deliverTo(token, QStringLiteral("Ali"), person);
    form->setText(QStringLiteral("address_melk"), QStringLiteral("Street 1"));
}

} // namespace

// Drives real forms and the file store against one test database that all test methods share. Each
// save goes through a click on BitBtn3, and the result is read back from the tables.
class TestOwnerHardening : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        // newestFile() and the user_log query below filter by nothing, so rows left by an earlier
        // test would be taken for this test's own.
        for (const char* t : {"malekin", "setting", "gharardad", "motaghaziyan", "ashkhas", "user_log"})
            db().exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        TestDatabase::actAs(QStringLiteral("u1"));
        PersonHandBack::clearWaiting();
        services() = Services();
    }
    void cleanup()
    {
        // A window that deletes itself on close merely posts that deletion. Sending the deferred
        // deletes here ends such windows now, before the next test opens its forms.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void aFormKeepsTheDealItWasOpenedFor()
    {
        MessageRecorder messages;
        const QString sale = QStringLiteral("فروش");
        OwnerForm* apartment = openForm(sale, QStringLiteral("TF_MaFoAparteman"));
        // Another form opened for rent, and the applicants' menu, write other deals meanwhile.
        openForm(QStringLiteral("اجاره"), QStringLiteral("TF_MaFoVila"));
        // Sale, rent and this third deal all differ, so a save that read the shared state instead
        // of the form's own deal would store a visibly wrong value.
        appState().moameleType = QStringLiteral("پیش خرید");
        fillRequired(apartment, QStringLiteral("MaFoAparteman"));
        apartment->button(QStringLiteral("BitBtn3"))->click();
        QCOMPARE(newestFile().value("moamele_type").toString(), sale);
        // The table holds just this test's lines, so no filter is needed. The dashes on both sides
        // pin the deal to its own part of the text, as in 12---Ali---deal---type.
        const QString logged = db().scalar(QStringLiteral("SELECT info FROM user_log")).toString();
        QVERIFY2(logged.contains(QStringLiteral("---") + sale + QStringLiteral("---")), qPrintable(logged));
    }

    void numberTextsStoreAsciiDigits_data()
    {
        // The field name serves twice: as the form's input to type into and as the malekin column
        // to read back.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("field");
        QTest::newRow("land area") << "TF_MaFoAparteman"
                                   << "MaFoAparteman"
                                   << "s_zamin";
        QTest::newRow("floor area") << "TF_MaFoVila"
                                    << "MaFoVila"
                                    << "zirbana";
        QTest::newRow("age") << "TF_MaFoAparteman"
                             << "MaFoAparteman"
                             << "omre_bana";
        QTest::newRow("floors") << "TF_MaFoAparteman"
                                << "MaFoAparteman"
                                << "t_tabaghe";
        QTest::newRow("height") << "TF_MaFoMaghaze"
                                << "MaFoMaghaze"
                                << "ertefa";
        QTest::newRow("frontage") << "TF_MaFoSayer"
                                  << "MaFoSayer"
                                  << "toole_bar";
    }
    void numberTextsStoreAsciiDigits()
    {
        QFETCH(QString, className);
        QFETCH(QString, token);
        QFETCH(QString, field);
        MessageRecorder messages;
        OwnerForm* form = openForm(QStringLiteral("فروش"), className);
        fillRequired(form, token);
        form->setText(QStringLiteral("mahsool_type"), QStringLiteral("kind"));
        // Persian and Arabic-Indic digits, as the Persian keyboard layouts type them.
        form->setText(field, QStringLiteral("۱۲۰ ٣٤ m"));
        form->button(QStringLiteral("BitBtn3"))->click();
        // The first group is in Persian digits and the second in Arabic-Indic ones, two separate
        // Unicode ranges. Both become ASCII, 120 and 34, while the spaces and the letter stay as
        // typed.
        QCOMPARE(newestFile().value(field).toString(), QStringLiteral("120 34 m"));
    }

    void deleteKeepsARequestThatAnotherContractHolds()
    {
        const qint64 file = db().insert(QStringLiteral("malekin"), {{QStringLiteral("name_malek"), "Ali"}});
        const qint64 otherFile =
            db().insert(QStringLiteral("malekin"), {{QStringLiteral("name_malek"), "B"}});
        // A request with -1 counts as taken by a contract, and null means it is free again.
        const qint64 held =
            db().insert(QStringLiteral("motaghaziyan"), {{QStringLiteral("gharardad_motaghaziyan"), -1}});
        const qint64 freed =
            db().insert(QStringLiteral("motaghaziyan"), {{QStringLiteral("gharardad_motaghaziyan"), -1}});
        // Three contracts: the file holds both requests, and the other file also holds the first
        // one. Removing the file leaves that request with one contract and the second with none.
        for (const auto& [f, r] : {std::pair{file, held}, {file, freed}, {otherFile, held}})
            db().insert(QStringLiteral("gharardad"),
                        {{QStringLiteral("id_malekin"), f}, {QStringLiteral("id_motaghaziyan"), r}});
        QVERIFY(OwnerFileStore().remove(file).found);
        // Returns the raw variant, because toInt() would turn a null flag into 0 and hide the
        // difference.
        const auto flag = [](qint64 id) {
            return db().scalar(
                QStringLiteral("SELECT gharardad_motaghaziyan FROM motaghaziyan WHERE id_motaghaziyan = ?"),
                {id});
        };
        QCOMPARE(flag(held).toInt(), -1);
        QVERIFY(flag(freed).isNull());
    }
};

QTEST_MAIN(TestOwnerHardening)
#include "tst_owner_hardening.moc"
