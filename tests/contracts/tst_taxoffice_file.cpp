// The season's tax-office file: the rows it holds, read back with SQLite, its failures and the window.
#include <limits>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "common/AppState.h"
#include "common/DateLists.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/Services.h"
#include "common/TextCut.h"
#include "common/WindowHabits.h"
#include "common/WindowRegistry.h"
#include "contracts/ContractsWiring.h"
#include "contracts/Daraei.h"
#include "contracts/Daraei_info.h"
#include "contracts/TaxOfficeFile.h"
#include "contracts/TaxOfficeGeneration.h"
#include "data/Database.h"
#include "contracts/WorkingFolder.h"
#include "support/FileSyncs.h"
#include "support/MessageRecorder.h"
#include "support/SmallFileSystem.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::TestDatabase;
using test::WorkingFolder;

namespace {

namespace Text {
// These texts are compared letter for letter with what the windows and errors say. The season and
// list texts are also handed to the code as input, so a changed character alters the case being
// tested as well as the expected result.
const QString caption = QStringLiteral("تولید فایل اداره دارایی");
const QString natural = QStringLiteral("حقیقی");
const QString legal = QStringLiteral("حقوقی غیر دولتی");
const QString iranian = QStringLiteral("ایرانی");
const QString foreign = QStringLiteral("خارجی");
const QString hasUser = QStringLiteral("نام کاربری دارم");
const QString notRegistered = QStringLiteral("ثبت نام کد اقتصادی نکرده ام");
const QString spring = QStringLiteral("بهار");
const QString summer = QStringLiteral("تابستان");
const QString autumn = QStringLiteral("پاییز");
const QString winter = QStringLiteral("زمستان");
const QString farvardin = QStringLiteral("فروردین");
const QString esfand = QStringLiteral("اسفند");
const QString sale = QStringLiteral("فروش");
const QString codShahr = QStringLiteral("کد شهر");
const QString codEdare = QStringLiteral("کد اداره");
const QString templateFailed = QStringLiteral("خطا در برقراری ارتباط با دیتابیس دارایی!");
const QString noFile = QStringLiteral("فایلی انتخاب نشده است");
const QString createFailed = QStringLiteral("خطا در ایجاد فایل !!!");
// Our own.
const QString folderGone = QStringLiteral("پوشه %1 وجود ندارد و فایل %2 نوشته نشد.");
const QString created = QStringLiteral("فایل با موفقیت ساخته شد");
} // namespace Text

// One instance serves the whole process. Every test constructs a TestDatabase before its first
// call here, and a new test has to keep that order.
TDatabase& db()
{
    return TDatabase::instance();
}

// The columns that may be NULL are taken as QVariant, so a test can tell a NULL apart from an
// empty text. The returned id is what a contract refers to as its owner or applicant.
qint64 person(const QString& name, const QVariant& tell, const QVariant& address, const QVariant& code)
{
    return db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), name},
                                                   {QStringLiteral("tell_ashkhas"), tell},
                                                   {QStringLiteral("address_ashkhas"), address},
                                                   {QStringLiteral("code_melli"), code}});
}

// Filled by position in the tests, so the order of the members matters. The party names belong to
// the contract itself, apart from the person rows behind the two ids. Left out, the ids are NULL
// and the commissions 0, not unknown.
struct Contract
{
    QVariant date;
    QString owner;     // name_malek
    QString applicant; // name_motaghazi
    QVariant ownerId = {};
    QVariant applicantId = {};
    QVariant ownerFee = 0;
    QVariant applicantFee = 0;
};

qint64 contract(const Contract& c)
{
    return db().insert(QStringLiteral("gharardad"),
                       {{QStringLiteral("gharardad_date"), c.date},
                        {QStringLiteral("name_malek"), c.owner},
                        {QStringLiteral("name_motaghazi"), c.applicant},
                        {QStringLiteral("id_malek"), c.ownerId},
                        {QStringLiteral("id_motaghazi"), c.applicantId},
                        {QStringLiteral("fee_komeision_malek"), c.ownerFee},
                        {QStringLiteral("fee_komeision_motaghazi"), c.applicantFee}});
}

// A taxpayer whose codes are those of the built-in sample.
TaxpayerSnapshot taxpayer()
{
    // A complete, valid snapshot; each test changes just the fields it is about.
    // code_eghtesadi_jadid is left unset, and so its column is expected to be NULL.
    TaxpayerSnapshot t;
    t.noe_shakhs = Text::natural;
    t.tabeiyat = Text::iranian;
    t.name_bongah = QStringLiteral("بنگاه نمونه");
    t.name_moadi = QStringLiteral("علی رضایی");
    t.shenasname = QStringLiteral("1234");
    t.code_meli = QStringLiteral("0012345678");
    t.mobile = QStringLiteral("09121234567");
    // Counts only because the person type is natural: it becomes Band 1. For a legal person the
    // same flag is ignored.
    t.band_a = true;
    t.address = QStringLiteral("تهران، خیابان نمونه");
    t.code_posti = QStringLiteral("1234567890");
    t.tell = QStringLiteral("02112345678");
    t.code_eghtesadi_pishin = QStringLiteral("411111111111");
    t.vaziyat_sabtename = Text::hasUser;
    t.user = QStringLiteral("office_user");
    // The codes are kept as text and must be plain numbers when the file is written: 11 becomes
    // EdareKolCode, 1 the StateCode of the detail rows and 101 both their CityCode and the
    // taxpayer's ShahrCode.
    t.edareCode = QStringLiteral("11");
    t.ostanCode = QStringLiteral("1");
    t.shahrCode = QStringLiteral("101");
    return t;
}

// Reads a produced file on a connection of the test's own.
class FileReader
{
public:
    explicit FileReader(const QString& path) : m_name(QStringLiteral("reader_%1").arg(++s_count))
    {
        // Each reader needs a connection name of its own, since adding a connection under a name
        // in use replaces the earlier one. The handle stays local, because a copy kept as a member
        // would still be alive when the destructor removes the connection.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        d.setDatabaseName(path);
        // Read-only also means that SQLite does not create the file. If the path does not exist,
        // opening fails here instead of giving an empty database.
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!d.open())
            qFatal("cannot open %s", qPrintable(path));
    }
    ~FileReader()
    {
        // Closed before it is removed, and through a temporary handle that is gone by the end of
        // the statement; Qt warns when a connection is removed while handles to it exist.
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Every row of a statement, as lists of values.
    QList<QVariantList> rows(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        // A statement that fails ends the whole run, so a misspelt column is not mistaken for a
        // table without rows.
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        QList<QVariantList> result;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }
    QStringList column(const QString& sql) const
    {
        // A NULL turns into an empty text here. Where the difference matters, use rows() together
        // with compareRows().
        QStringList texts;
        for (const QVariantList& row : rows(sql))
            texts << row.value(0).toString();
        return texts;
    }

private:
    // Counts up and is never lowered, so a name does not come back even after its reader is gone.
    static inline int s_count = 0;
    QString m_name;
};

// The column order is the order of the values in detail(), 18 of each; a column added here needs
// its value there. Radif gives the order in which the contracts were listed.
const QString salesSql = QStringLiteral(
    "SELECT KalaKhadamatName, Price, MaliatArzeshAfzoodeh, AvarezArzeshAfzoodeh, HCKharidarTypeCode, "
    "KharidarTell, KharidarAddress, KharidarName, KharidarLastNameSherkatName, KharidarNationalCode, StateCode, "
    "CityCode, KalaCode, BargashtType, IsSent, Sarjam, TempKey, KharidarEconomicNO "
    "FROM Foroush_Detail ORDER BY Radif");
// The same columns in the same order for the other party, so one detail() describes rows of both
// tables. Every contract gives a row in each: the owner in the sales, the applicant in the
// purchases.
const QString purchasesSql = QStringLiteral(
    "SELECT KalaKhadamatName, Price, MaliatArzeshAfzoodeh, AvarezArzeshAfzoodeh, HCForoushandeTypeCode, "
    "ForoushandeTell, ForoushandeAddress, ForoushandeName, ForoushandeLastNameSherkatName, "
    "ForoushandeNationalCode, StateCode, CityCode, KalaCode, BargashtType, IsSent, Sarjam, TempKey, "
    "ForoushandeEconomicNO FROM Kharid_Detail ORDER BY Radif");

// A detail row as the file should hold it: the party's columns, then the taxpayer's codes and defaults.
QVariantList detail(const QString& price, const QString& tax, const QString& levy, const QVariant& tell,
                    const QVariant& address, const QVariant& name, const QVariant& code)
{
    // The name is expected twice, in the name column and in the last-name column. After the
    // party's code come the province 1 and city 101 of taxpayer(), so these rows fit only a
    // snapshot with those two codes.
    return {Text::sale, price, tax, levy,       1, tell, address, name,       name,
            code,       1,     101, QVariant(), 0, 0,    0,       QVariant(), QVariant()};
}

// Null values of different types compare equal.
void compareRows(const QList<QVariantList>& actual, const QList<QVariantList>& expected)
{
    // The sizes are checked first so that the indexes below stay in range. A failing check returns
    // from this helper only: the test is marked as failed, but the caller goes on with its next
    // line.
    QCOMPARE(actual.size(), expected.size());
    for (int r = 0; r < actual.size(); ++r) {
        QCOMPARE(actual[r].size(), expected[r].size());
        for (int c = 0; c < actual[r].size(); ++c) {
            const QVariant& a = actual[r][c];
            const QVariant& e = expected[r][c];
            const QString where = QStringLiteral("row %1 column %2").arg(r).arg(c);
            // NULL against non-NULL is decided before the texts are compared, since both NULL and
            // an empty value read as "". The rest is compared as text, so the number 101 and the
            // text "101" count as equal.
            QVERIFY2(a.isNull() == e.isNull(), qPrintable(where));
            if (!e.isNull())
                QVERIFY2(a.toString() == e.toString(),
                         qPrintable(where + QStringLiteral(": ") + a.toString() + " != " + e.toString()));
        }
    }
}

// An unreadable file gives no bytes, which cannot equal the non-empty contents the tests compare
// with, so a lost file shows as a difference.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The template is an SQL script held as a Qt resource. Tests alter a copy of its text and hand
// that to the working folder; the resource itself stays as it is.
QString builtInTemplate()
{
    QFile f(QStringLiteral(":/tax_office/TTMS.sql"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no built-in template");
    return QString::fromUtf8(f.readAll());
}

// The built-in template without one table's statement.
QByteArray templateWithout(const QString& table)
{
    QString script = builtInTemplate();
    // The blank and bracket after the name make it match in full: looking for Kharid does not hit
    // Kharid_Detail. The statement ends at the first ");" after that, and the 2 added in the
    // removal takes those two characters along.
    const qsizetype start = script.indexOf(QStringLiteral("CREATE TABLE %1 (").arg(table));
    const qsizetype end = script.indexOf(QStringLiteral(");"), start);
    if (start < 0 || end < 0)
        qFatal("no table %s", qPrintable(table));
    script.remove(start, end + 2 - start);
    return script.toUtf8();
}

// Answers the save dialog and notes whether the taxpayer window was still open when it was asked.
class SaveDialog : public DialogHandler
{
public:
    // Registers itself as the one handler for all file dialogs and takes itself out again when
    // destroyed. It must therefore live as long as the clicks that may open a dialog, and two of
    // them should not overlap.
    SaveDialog() { Dialogs::setHandler(this); }
    ~SaveDialog() override { Dialogs::setHandler(nullptr); }
    // Left empty, it stands for a cancelled dialog.
    QString answer;
    QString filter;
    int asked = 0;
    bool taxpayerOpen = false;

    // The open and folder dialogs answer as if cancelled; only the save dialog has an answer to
    // give.
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString& f) override
    {
        ++asked;
        filter = f;
        // Looked up at the moment of the question, because the run must have closed the taxpayer
        // window before it asks for a path. A window that does not exist counts as not open.
        auto* info = WindowRegistry::current<TF_Daraei_info>();
        taxpayerOpen = info && info->isVisible();
        return answer;
    }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
};

// Closes the taxpayer window once it is shown modally, as a user who only looks at it.
void closeTaxpayerWhenShown(bool* wasModal)
{
    // A modal window keeps click() from returning, so the closing has to be queued beforehand. The
    // zero timer fires once the modal window's event loop runs. It works once, so it is needed
    // anew before each click, and the flag must outlive the click.
    QTimer::singleShot(0, [wasModal] {
        auto* info = WindowRegistry::current<TF_Daraei_info>();
        // With no taxpayer window the flag keeps the value it had.
        if (!info)
            return;
        *wasModal = info->isVisible() && info->isModal();
        // Ends the modal loop, and the run goes on behind it to the save dialog.
        info->close();
    });
}

} // namespace

// The tests before windowControls call writeTaxOfficeFile directly with a snapshot, then read the
// file back or look at what a failed run left. The last two go through the windows. Each file is
// written below a temporary folder of the test's own, so no test sees another's output.
class TaxOfficeFileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { appState().username = QStringLiteral("1"); }

    // Both edges belong to the season: for spring of 1403 the days 01/01 and 03/31 are in,
    // 1402/12/29 and 1403/04/01 are out. "last" is inserted before "first", so sorting by date
    // instead of id would turn the expected list around.
    void seasonEdges_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("season");
        QTest::addColumn<QStringList>("owners");
        // Contracts are inserted in the order below; the file lists them in that (id) order.
        QTest::newRow("spring: first and last day") << "1403" << Text::spring << QStringList{"last", "first"};
        QTest::newRow("winter: leap day")
            << "1403" << Text::winter << QStringList{"winter first", "leap day"};
        QTest::newRow("another year") << "1402" << Text::spring << QStringList{"other year"};
        // No contracts is not a failure: the file is still written, with its taxpayer and headers,
        // and the count is 0.
        QTest::newRow("empty season") << "1401" << Text::summer << QStringList{};
        // 1403/09/31 is among the dates as well, but autumn ends on day 30, so only "autumn last"
        // is expected.
        QTest::newRow("autumn") << "1403" << Text::autumn << QStringList{"autumn last"};
    }
    void seasonEdges()
    {
        QFETCH(QString, year);
        QFETCH(QString, season);
        QFETCH(QStringList, owners);
        TestDatabase t;
        // Every row of the test gets all 14 contracts, so each season has to leave out the
        // others'. As plain text 1403/02/1x lies between 1403/01/01 and 1403/03/31; a comparison
        // of texts alone would let it into spring.
        const QList<std::pair<const char*, QVariant>> dates = {
            {"last", QStringLiteral("1403/03/31")},
            {"first", QStringLiteral("1403/01/01")},
            {"day after", QStringLiteral("1403/04/01")},
            {"day before", QStringLiteral("1402/12/29")},
            {"other year", QStringLiteral("1402/02/15")},
            {"next year", QStringLiteral("1404/01/01")},
            {"winter first", QStringLiteral("1403/10/01")},
            {"leap day", QStringLiteral("1403/12/30")},
            {"autumn last", QStringLiteral("1403/09/30")},
            {"autumn day 31", QStringLiteral("1403/09/31")},
            // Dates that are not all digits belong to no season and stop nothing.
            {"letters", QStringLiteral("1403/02/1x")},
            {"unpadded", QStringLiteral("1403/2/05")},
            {"Persian digits", QStringLiteral("۱۴۰۳/۰۲/۰۵")},
            {"no date", QVariant()},
        };
        // The applicant's name is the owner's with "A " in front, so a mix-up of the two parties
        // shows in the lists read back.
        for (const auto& [name, date] : dates)
            contract({date, QString::fromLatin1(name), QStringLiteral("A ") + QString::fromLatin1(name)});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("season.sqlite"));
        // The result counts contracts, not detail rows: one contract adds a row to each of two
        // tables and still counts once.
        QCOMPARE(writeTaxOfficeFile(db(), taxpayer(), year, season, path), int(owners.size()));

        // Declared after the folder and so destroyed before it: the connection is closed by the
        // time the folder is deleted.
        FileReader file(path);
        QCOMPARE(file.column(QStringLiteral("SELECT KharidarName FROM Foroush_Detail ORDER BY Radif")),
                 owners);
        QStringList applicants;
        for (const QString& owner : owners)
            applicants << QStringLiteral("A ") + owner;
        QCOMPARE(file.column(QStringLiteral("SELECT ForoushandeName FROM Kharid_Detail ORDER BY Radif")),
                 applicants);
        // The taxpayer and both headers are there whatever the season holds.
        QCOMPARE(
            file.rows(QStringLiteral("SELECT COUNT(*) FROM Moshakhasat")).constFirst().constFirst().toInt(),
            1);
        // The position in the year gives the code: autumn is at index 2 and has code 3.
        const int code =
            QStringList{Text::spring, Text::summer, Text::autumn, Text::winter}.indexOf(season) + 1;
        // The header's Code is the same for every season and year; only the season and year
        // columns change. Sales and purchases each have their own.
        compareRows(file.rows(QStringLiteral("SELECT Code, HCFaslTypeCode, HCYearCode, IsSent FROM Foroush")),
                    {{QStringLiteral("{864A4F73-6161-3FD0-8222-CF4B981C1440}"), code, year.toInt(), 0}});
        compareRows(file.rows(QStringLiteral("SELECT Code, HCFaslTypeCode, HCYearCode, IsSent FROM Kharid")),
                    {{QStringLiteral("{2C6DA9F6-4A3A-3013-9159-4805C9F1C3C7}"), code, year.toInt(), 0}});
    }

    // Two contracts cover the four cases of a party: commission 0 with a full person row, 5 with a
    // person of NULLs, 125 with an id that leads nowhere, and an unknown commission. The names
    // must come from the contract: the person is called differently there.
    void amountsAndParties()
    {
        TestDatabase t;
        // Two numbers with a line break between them; the file must hold the text unchanged, break
        // included.
        const QString tell = QStringLiteral("09121110000\r\n09122220000");
        const qint64 owner =
            person(QStringLiteral("مالک"), tell, QStringLiteral("آدرس مالک"), QStringLiteral("0011111111"));
        // A person without data and an id without a person must give the same row: an empty text
        // for the telephone, NULL for the address and the national code.
        const qint64 bare = person(QStringLiteral("بی نشان"), QVariant(), QVariant(), QVariant());
        contract({QStringLiteral("1403/01/10"), QStringLiteral("مالک یک"), QStringLiteral("متقاضی یک"), owner,
                  bare, 0, 5});
        // The owner has no person row; the applicant's commission is not known.
        contract({QStringLiteral("1403/02/10"), QStringLiteral("مالک دو"), QStringLiteral("متقاضی دو"),
                  999999, owner, 125, QVariant()});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.sqlite"));
        QCOMPARE(writeTaxOfficeFile(db(), taxpayer(), QStringLiteral("1403"), Text::spring, path), 2);

        FileReader file(path);
        // The first owner's commission is 0 and gives three zeros. The second's is 125: 1137.5 for
        // the price, 75 for the tax and 37.5 for the levy.
        compareRows(file.rows(salesSql), {detail("0", "0", "0", tell, QStringLiteral("آدرس مالک"),
                                                 QStringLiteral("مالک یک"), QStringLiteral("0011111111")),
                                          detail("1137.5", "75", "37.5", QString(""), QVariant(),
                                                 QStringLiteral("مالک دو"), QVariant())});
        compareRows(
            file.rows(purchasesSql),
            {detail("45.5", "3", "1.5", QString(""), QVariant(), QStringLiteral("متقاضی یک"), QVariant()),
             detail("", "", "", tell, QStringLiteral("آدرس مالک"), QStringLiteral("متقاضی دو"),
                    QStringLiteral("0011111111"))});
        // An empty text is not a missing value.
        QCOMPARE(file.rows(QStringLiteral("SELECT COUNT(*) FROM Foroush_Detail WHERE KharidarTell = ''"))
                     .constFirst()
                     .constFirst()
                     .toInt(),
                 1);
        // SQLite itself is asked here too: an unknown commission is stored as an empty text,
        // neither as NULL nor as 0.
        QCOMPARE(file.rows(QStringLiteral("SELECT COUNT(*) FROM Kharid_Detail WHERE Price = ''"))
                     .constFirst()
                     .constFirst()
                     .toInt(),
                 1);
        // The template's other tables stay as they are, and the file writes no log line.
        QCOMPARE(file.rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM Emtenae) + (SELECT COUNT(*) FROM "
                                          "Gharardad) + (SELECT COUNT(*) FROM Gharardad_Detail)"))
                     .constFirst()
                     .constFirst()
                     .toInt(),
                 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt(), 0);
    }

    // The four codes stand in the order of the first four columns of the query. Person type and
    // clause count from 1, registration and nationality from 0, so the foreign taxpayer without
    // registration and with clause B gives 1, 2, 2, 1.
    void taxpayerRow_data()
    {
        QTest::addColumn<QString>("personType");
        QTest::addColumn<QString>("nationality");
        QTest::addColumn<QString>("registration");
        QTest::addColumn<bool>("bandA");
        QTest::addColumn<bool>("bandB");
        QTest::addColumn<QVariantList>("codes"); // taxPayerTypeField, Band, SabteNam, Tabeiat
        QTest::newRow("natural, clause A")
            << Text::natural << Text::iranian << Text::hasUser << true << false << QVariantList{"1", 1, 0, 0};
        QTest::newRow("natural, clause B") << Text::natural << Text::foreign << Text::notRegistered << false
                                           << true << QVariantList{"1", 2, 2, 1};
        // A legal person has no clause, even one chosen before the buttons were hidden.
        QTest::newRow("legal") << Text::legal << Text::iranian << Text::hasUser << true << false
                               << QVariantList{"2", QVariant(), 0, 0};
    }
    void taxpayerRow()
    {
        QFETCH(QString, personType);
        QFETCH(QString, nationality);
        QFETCH(QString, registration);
        QFETCH(bool, bandA);
        QFETCH(bool, bandB);
        QFETCH(QVariantList, codes);
        TestDatabase t;
        TaxpayerSnapshot s = taxpayer();
        s.noe_shakhs = personType;
        s.tabeiyat = nationality;
        s.vaziyat_sabtename = registration;
        s.band_a = bandA;
        s.band_b = bandB;
        s.code_posti.clear(); // an empty field stays unset
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.sqlite"));
        // There are no contracts in this database; the taxpayer's row must be complete without
        // them.
        writeTaxOfficeFile(db(), s, QStringLiteral("1400"), Text::winter, path);
        FileReader file(path);
        compareRows(
            file.rows(QStringLiteral(
                "SELECT taxPayerTypeField, Band, SabteNam, Tabeiat, companyNameField, oldEconomicNoField, "
                "newEconomicNoField, nationalCodeField, postalCodeField, telNoField, registrationNoField, Address, "
                "ShahrCode, EdareKolCode, UserName, MoadyName, MobileNo, countryField, telCodeField, faxNoField, "
                "hozehField FROM Moshakhasat")),
            {codes + QVariantList{s.name_bongah, s.code_eghtesadi_pishin, QVariant(), s.code_meli, QVariant(),
                                  s.tell, s.shenasname, s.address, 101, 11, s.user, s.name_moadi, s.mobile,
                                  QVariant(), QVariant(), QVariant(), QVariant()}});
    }

    // Each text is longer than its column takes, and the expected values show the limits: 50
    // characters for a telephone, 70 for an address, 11 for a national code. Too long a text is
    // shortened and does not stop the run; the 45 characters of the party's name fit uncut.
    void longTextsAreCut()
    {
        TestDatabase t;
        // A character outside the basic plane at the cut: it counts as one.
        const QString tell =
            QString(49, QLatin1Char('1')) + QString::fromUcs4(U"\U0001F4DE") + QStringLiteral("99");
        const QString address = QString(80, QChar(0x0628));
        const qint64 p = person(QStringLiteral("طولانی"), tell, address, QStringLiteral("123456789012345"));
        const QString name = QString(45, QChar(0x0645));
        // The same person is owner and applicant, so one contract shows the cut in both detail
        // tables.
        contract({QStringLiteral("1400/05/05"), name, name, p, p, 1, 1});
        TaxpayerSnapshot s = taxpayer();
        // The taxpayer's texts hold no character outside the basic plane, so left() in the
        // expected values cuts at the same place as counting characters would.
        s.name_bongah = QString(300, QChar(0x0646));
        s.name_moadi = QString(260, QChar(0x0639));
        s.code_meli = QStringLiteral("12345678901234567890");
        s.code_posti = QStringLiteral("123456789012345");
        s.tell = QString(60, QLatin1Char('2'));
        s.shenasname = QString(20, QLatin1Char('3'));
        s.address = QString(100, QChar(0x062A));
        s.user = QString(30, QLatin1Char('u'));
        s.code_eghtesadi_pishin = QString(20, QLatin1Char('4'));
        s.code_eghtesadi_jadid = QString(25, QLatin1Char('5'));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.sqlite"));
        writeTaxOfficeFile(db(), s, QStringLiteral("1400"), Text::summer, path);
        FileReader file(path);
        compareRows(
            file.rows(QStringLiteral("SELECT KharidarTell, KharidarAddress, KharidarNationalCode, "
                                     "KharidarName, KharidarLastNameSherkatName FROM Foroush_Detail")),
            {{cutToCharacters(tell, 50), cutToCharacters(address, 70), QStringLiteral("12345678901"), name,
              name}});
        // 50 characters are 51 QChars here: 49 digits and a symbol that takes a surrogate pair.
        // Cutting at 50 QChars would leave half of that pair at the end.
        QCOMPARE(cutToCharacters(tell, 50).size(), 51);
        compareRows(
            file.rows(QStringLiteral("SELECT ForoushandeTell, ForoushandeAddress, ForoushandeNationalCode "
                                     "FROM Kharid_Detail")),
            {{cutToCharacters(tell, 50), cutToCharacters(address, 70), QStringLiteral("12345678901")}});
        compareRows(file.rows(QStringLiteral(
                        "SELECT companyNameField, MoadyName, nationalCodeField, postalCodeField, telNoField, "
                        "registrationNoField, Address, UserName, oldEconomicNoField, newEconomicNoField "
                        "FROM Moshakhasat")),
                    {{s.name_bongah.left(255), s.name_moadi.left(250), s.code_meli.left(11),
                      s.code_posti.left(10), s.tell.left(50), s.shenasname.left(13), s.address.left(70),
                      s.user.left(20), s.code_eghtesadi_pishin.left(16), s.code_eghtesadi_jadid.left(20)}});
    }

    void existingDestinationReplaced()
    {
        TestDatabase t;
        contract({QStringLiteral("1403/01/05"), QStringLiteral("o"), QStringLiteral("a")});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.sqlite"));
        {
            // These bytes are not an SQLite file, so a run that opened the destination and wrote
            // into it would fail. The block closes the file before the run starts.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("not a database");
        }
        // Has to exist before the file is written, as it is asked afterwards how the syncs and the
        // placing of the file went together.
        const test::FileSyncs syncs;
        QCOMPARE(writeTaxOfficeFile(db(), taxpayer(), QStringLiteral("1403"), Text::spring, path), 1);
        // On the disk once told written, a drive pulled then keeps it whole.
        QCOMPARE(syncs.wrongPlacing(path), QString());
        FileReader file(path);
        QCOMPARE(file.column(QStringLiteral("SELECT KharidarName FROM Foroush_Detail")), QStringList{"o"});
        // Nothing of the run is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.sqlite"});
    }

    // A folder removed after the file dialog named it is told as gone, and nothing is made.
    void aFolderRemovedAfterTheDialogIsToldAsGone()
    {
        TestDatabase t;
        contract({QStringLiteral("1403/01/05"), QStringLiteral("o"), QStringLiteral("a")});
        QTemporaryDir dir;
        // The folder is only named, not created, which leaves the run in the same position as a
        // removal just before it.
        const QString folder = dir.filePath(QStringLiteral("season"));
        const QString path = folder + QStringLiteral("/season.sqlite");
        // Stays empty if nothing is thrown, and the comparison below then fails; no separate check
        // for the exception is needed.
        QString told;
        try {
            writeTaxOfficeFile(db(), taxpayer(), QStringLiteral("1403"), Text::spring, path);
        } catch (const Error& e) {
            told = e.text();
        }
        // The general message comes first and the reason on the next line. Both paths are isolated
        // as left-to-right text, otherwise their parts could be shown out of order inside the
        // Persian sentence.
        QCOMPARE(told, Text::createFailed + QLatin1Char('\n') +
                           Text::folderGone.arg(isolateLeftToRight(folder), isolateLeftToRight(path)));
        // Folders are listed as well as files, so a run that made the folder anew would be
        // noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A full disk: told in Persian that the file was not written, the previous season's file kept byte for
    // byte, nothing of the run left beside it.
    void aFullDiskKeepsTheOlderFile()
    {
        TestDatabase t;
        // Forty contracts make eighty detail rows, so the new file needs more room than the 4096
        // bytes left free below.
        for (int i = 0; i < 40; ++i)
            contract({QStringLiteral("1403/01/05"), QStringLiteral("مالک %1").arg(i),
                      QStringLiteral("متقاضی %1").arg(i), QVariant(), QVariant(), 1000 + i, 2000 + i});
        QTemporaryDir dir;
        // Lies inside the temporary folder and is declared after it, so it is taken down before
        // that folder is deleted.
        test::SmallFileSystem disk(dir.filePath(QStringLiteral("disk")));
        QVERIFY2(disk.isValid(), "a small file system of the test's own");
        const QString path = disk.path() + QStringLiteral("/season.sqlite");
        // The pattern repeats only every 251 bytes, as 251 is prime: it runs 0, 7, 14 and so on,
        // with 252 % 251 = 1 at i = 36. Lost, moved or overwritten bytes therefore show in the
        // comparison.
        QByteArray older(3000, '\0');
        for (qsizetype i = 0; i < older.size(); ++i)
            older[i] = char(i * 7 % 251);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write(older) == older.size());
        }
        // Set only after the older file is written in full; the shortage is meant for the run
        // alone.
        disk.leaveFree(4096);
        QString told;
        try {
            writeTaxOfficeFile(db(), taxpayer(), QStringLiteral("1403"), Text::spring, path);
        } catch (const Error& e) {
            told = e.text();
        }
        // Comes before the checks, because a failing QCOMPARE leaves the test at once and would
        // skip it.
        disk.leaveFree(-1);
        QCOMPARE(told, Text::createFailed + QLatin1Char('\n') + FileNotWritten(path).text());
        QCOMPARE(fileBytes(path), older);
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("season.sqlite")});
    }

    // The column holds a key, and the test changes one thing for each key. Everything else is
    // valid, so the failure can be put down to that one change.
    void failuresLeaveNoFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("placeholder city code") << "city";
        QTest::newRow("placeholder office code") << "office";
        QTest::newRow("province code beyond its column") << "province";
        QTest::newRow("unknown person type") << "person";
        QTest::newRow("unknown season") << "season";
        QTest::newRow("template without Kharid_Detail") << "template";
        QTest::newRow("template lacking a column") << "column";
        // The largest commission gives the price 83932685535378459843.7, 22 characters. Names and
        // addresses are cut to fit, but a cut number would be a different amount, so this has to
        // fail.
        QTest::newRow("amount too long for its column") << "amount";
        QTest::newRow("contracts unreadable") << "database";
    }
    void failuresLeaveNoFile()
    {
        QFETCH(QString, failure);
        TestDatabase t;
        // Takes the altered template for the two template cases. In the others nothing is written
        // into it.
        WorkingFolder folder;
        contract({QStringLiteral("1403/01/05"), QStringLiteral("o"), QStringLiteral("a"), QVariant(),
                  QVariant(),
                  failure == "amount" ? QVariant(std::numeric_limits<qint64>::max()) : QVariant(1), 1});
        TaxpayerSnapshot s = taxpayer();
        QString season = Text::spring;
        // The province 70000 is all digits, so its range is refused and not its spelling. The
        // renamed column leaves the script itself valid; what it lacks is the column the purchase
        // rows fill. The dropped column makes the contracts themselves unreadable.
        if (failure == "city")
            s.shahrCode = Text::codShahr;
        else if (failure == "office")
            s.edareCode = Text::codEdare;
        else if (failure == "province")
            s.ostanCode = QStringLiteral("70000");
        else if (failure == "person")
            s.noe_shakhs.clear();
        else if (failure == "season")
            season.clear();
        else if (failure == "template")
            folder.writeTemplate(templateWithout(QStringLiteral("Kharid_Detail")));
        else if (failure == "column")
            folder.writeTemplate(builtInTemplate()
                                     .replace(QStringLiteral("ForoushandeTell"), QStringLiteral("Tell"))
                                     .toUtf8());
        else if (failure == "database")
            db().exec(QStringLiteral("ALTER TABLE gharardad DROP COLUMN fee_komeision_motaghazi"));

        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("existing.sqlite"));
        const QString fresh = dir.filePath(QStringLiteral("fresh.sqlite"));
        {
            QFile old(existing);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the previous season");
        }
        // Each failure is tried on a file that exists and on a path that does not: the first must
        // keep its contents, the second must not appear.
        for (const QString& path : {existing, fresh}) {
            try {
                writeTaxOfficeFile(db(), s, QStringLiteral("1403"), season, path);
                QFAIL("the file was written");
            } catch (const Error& e) {
                // Every failure starts with the same line, whatever its cause; the reason follows
                // after the line break and is not compared here.
                QVERIFY2(e.text().startsWith(Text::createFailed + QLatin1Char('\n')), qPrintable(e.text()));
            }
        }
        QCOMPARE(fileBytes(existing), QByteArray("the previous season"));
        // Hidden files are listed too, so a temporary file left by the failed run would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"existing.sqlite"});
    }

    void windowControls()
    {
        TestDatabase t;
        TF_Daraei w;
        QCOMPARE(w.windowTitle(), Text::caption);
        // The years run from 1393 to the last one DateLists knows, and the window opens on the
        // second of them. windowRun relies on this choice.
        auto* sal = w.findChild<QComboBox*>(QStringLiteral("sal"));
        QCOMPARE(sal->itemText(0), QStringLiteral("1393"));
        QCOMPARE(sal->itemText(sal->count() - 1), QString::number(DateLists::lastYear()));
        QCOMPARE(sal->currentText(), QStringLiteral("1394"));
        auto* fasl = w.findChild<QComboBox*>(QStringLiteral("fasl"));
        QCOMPARE(fasl->count(), 4);
        QCOMPARE(fasl->currentText(), Text::spring);
        auto* mah = w.findChild<QComboBox*>(QStringLiteral("mah"));
        QCOMPARE(mah->count(), 12);
        QCOMPARE(mah->itemText(0), Text::farvardin);
        QCOMPARE(mah->itemText(11), Text::esfand);
        QCOMPARE(mah->currentIndex(), 0);
        // These three must still exist under their names, since findChild looks them up, but the
        // user is not to see them.
        for (const char* hidden : {"BitBtn2", "openBtn", "pathField"})
            QVERIFY(w.findChild<QWidget*>(QString::fromLatin1(hidden))->isHidden());
    }

    void windowRun()
    {
        TestDatabase t;
        MessageRecorder messages;
        SaveDialog dialog;
        // The window opens on spring of 1394 and the test leaves the lists alone, so the contract
        // needs a date in that season to reach the file.
        contract({QStringLiteral("1394/02/02"), QStringLiteral("o"), QStringLiteral("a")});
        QTemporaryDir dir;
        // Done before the first call through services(), which is how the window is opened here.
        wireContracts();
        services().showTaxOfficeFile();
        auto* w = WindowRegistry::current<TF_Daraei>();
        QVERIFY(w && w->isVisible());
        // A second call must bring back the same window and not make another.
        services().showTaxOfficeFile();
        QCOMPARE(WindowRegistry::current<TF_Daraei>(), w);
        // This pointer and w are used again after the window has closed, so closing it may only
        // hide it, not delete it.
        auto* run = w->findChild<QPushButton*>(QStringLiteral("BitBtn1"));

        // Cancelled: no file, and the window closes.
        bool modal = false;
        closeTaxpayerWhenShown(&modal);
        run->click();
        QVERIFY(modal);
        // The dialog is asked once, and only after the taxpayer window has gone.
        QCOMPARE(dialog.asked, 1);
        QVERIFY(!dialog.taxpayerOpen);
        QCOMPARE(messages.texts(), QStringList{Text::noFile});
        QVERIFY(!w->isVisible());

        // The next run: the suffix is added to a name without one.
        messages.clear();
        services().showTaxOfficeFile();
        // The name has no suffix, so the file is looked for below under the same name with .sqlite
        // added.
        dialog.answer = dir.filePath(QStringLiteral("season"));
        closeTaxpayerWhenShown(&modal);
        run->click();
        QCOMPARE(messages.texts(), QStringList{Text::created});
        QVERIFY(dialog.filter.contains(QStringLiteral("*.sqlite")));
        QVERIFY(!w->isVisible());
        {
            FileReader file(dialog.answer + QStringLiteral(".sqlite"));
            QCOMPARE(file.column(QStringLiteral("SELECT KharidarName FROM Foroush_Detail")),
                     QStringList{"o"});
            // The taxpayer window was only opened and closed, so 11 is the office code it starts
            // with; the taxpayer() sample plays no part in this test.
            QCOMPARE(file.column(QStringLiteral("SELECT EdareKolCode FROM Moshakhasat")), QStringList{"11"});
        }

        // The template cannot be read: the taxpayer window says so and no file is made.
        messages.clear();
        // Made only now, so that the runs above work with the built-in template.
        WorkingFolder folder;
        folder.writeTemplate("CREATE TABLE broken (");
        services().showTaxOfficeFile();
        dialog.answer = dir.filePath(QStringLiteral("failed.sqlite"));
        closeTaxpayerWhenShown(&modal);
        run->click();
        // One failed run gives two messages: the taxpayer window reports the template, then the
        // run reports the file. Unlike after a cancelled or a finished run, the window stays open,
        // so the user can try again.
        QCOMPARE(messages.texts().size(), 2);
        QCOMPARE(messages.texts().at(0), Text::templateFailed);
        QVERIFY(messages.texts().at(1).startsWith(Text::createFailed));
        // The name already ends in .sqlite, so this looks at the very path the run was given.
        QVERIFY(!QFile::exists(dialog.answer));
        QVERIFY(w->isVisible());
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt(), 0);

        // Cancelled after a failed run: the failed run's path is not used again.
        messages.clear();
        dialog.answer.clear();
        closeTaxpayerWhenShown(&modal);
        run->click();
        // The unreadable template is still in place, so its message comes first again and the one
        // about the cancelled dialog second. Had the earlier path been kept, the second would be
        // the failure to create the file.
        QCOMPARE(messages.texts().size(), 2);
        QCOMPARE(messages.texts().at(1), Text::noFile);
        QVERIFY(!w->isVisible());
    }
};

// Unlike the plain rules, these tests show windows and click buttons, so they need the
// QApplication that this main creates.
QTEST_MAIN(TaxOfficeFileTest)
#include "tst_taxoffice_file.moc"
