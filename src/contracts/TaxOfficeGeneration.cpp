/*
 * Turns a season's contracts into a tax-office file. writeTaxOfficeFile() first checks the input,
 * the template and the destination, so that bad input is refused before a file is made. It then
 * fills a hidden file beside the destination with the taxpayer's row, two header rows and a sales
 * and a purchases row for each contract, and moves it into place. Checked carries the parsed
 * numbers from check() to the writers. Failures end in refuse(), which puts one fixed line before
 * the detail, except a rights refusal, which passes through unchanged.
 */
#include "contracts/TaxOfficeGeneration.h"

#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "common/Errors.h"
#include "common/FilePlace.h"
#include "common/RightsGuard.h"
#include "common/TextCut.h"
#include "common/WindowHabits.h"
#include "contracts/TaxOfficeCodes.h"
#include "contracts/TaxOfficeFile.h"
#include "data/Database.h"

namespace vrn {
namespace {

const QString createFailed = QStringLiteral("خطا در ایجاد فایل !!!");
const QString sale = QStringLiteral("فروش");
const QString salesCode = QStringLiteral("{864A4F73-6161-3FD0-8222-CF4B981C1440}");
const QString purchasesCode = QStringLiteral("{2C6DA9F6-4A3A-3013-9159-4805C9F1C3C7}");

// The largest unsigned 16-bit and signed 32-bit values; check() uses them as upper limits for the
// codes.
constexpr qint64 wordMax = 65535;
constexpr qint64 integerMax = 2147483647;

// The failure text: the file's own message, then what went wrong.
[[noreturn]] void refuse(const QString& detail)
{
    throw Error(createFailed + QLatin1Char('\n') + detail);
}

// The detail tables' columns, with the party's columns named by prefix.
struct DetailTable
{
    // Lets one set of functions serve both tables: party is put before the shared column endings,
    // so "Tell" becomes KharidarTell in one and ForoushandeTell in the other. The type column is
    // spelled out because its name has a different pattern.
    QString table;
    QString party; // "Kharidar" or "Foroushande"
    QString typeColumn;
};

const DetailTable sales{QStringLiteral("Foroush_Detail"), QStringLiteral("Kharidar"),
                        QStringLiteral("HCKharidarTypeCode")};
const DetailTable purchases{QStringLiteral("Kharid_Detail"), QStringLiteral("Foroushande"),
                            QStringLiteral("HCForoushandeTypeCode")};

QStringList detailColumns(const DetailTable& t)
{
    // The order is a contract with bindDetail(), which binds by position: the type column is 4,
    // the phone 5, the city code 11. Moving or adding a column here means changing the numbers
    // there, or values land in the wrong columns.
    return {QStringLiteral("KalaKhadamatName"),
            QStringLiteral("Price"),
            QStringLiteral("MaliatArzeshAfzoodeh"),
            QStringLiteral("AvarezArzeshAfzoodeh"),
            t.typeColumn,
            t.party + QStringLiteral("Tell"),
            t.party + QStringLiteral("Address"),
            t.party + QStringLiteral("Name"),
            t.party + QStringLiteral("LastNameSherkatName"),
            t.party + QStringLiteral("NationalCode"),
            QStringLiteral("StateCode"),
            QStringLiteral("CityCode")};
}

QString insertSql(const QString& table, const QStringList& columns)
{
    // Three columns for Foroush give "INSERT INTO Foroush (Code, HCFaslTypeCode, HCYearCode)
    // VALUES (?, ?, ?)". Names go into the text unquoted, so they must be plain identifiers;
    // values are bound separately.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")),
             QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

void insertRow(TaxOfficeFile& file, const QString& table, const Row& row)
{
    QStringList columns;
    for (const auto& [column, value] : row)
        columns << column;
    QSqlQuery q = file.prepare(insertSql(table, columns));
    // Walks the row in the same order as the loop above, so each value meets the placeholder of
    // its own column. An invalid QVariant is bound as NULL.
    for (const auto& [column, value] : row)
        q.addBindValue(value);
    TaxOfficeFile::run(q);
}

// A text cut to its column, or null when empty.
QVariant textWhenSet(const QString& text, int length)
{
    return text.isEmpty() ? QVariant() : QVariant(cutToCharacters(text, length));
}

QVariant cutOrNull(const QVariant& value, int length)
{
    // Unlike textWhenSet(), this keeps an empty text that is not null as an empty text; only NULL
    // stays NULL.
    return value.isNull() ? QVariant() : QVariant(cutToCharacters(value.toString(), length));
}

std::optional<qint64> amount(const QVariant& value)
{
    // Keeps a missing commission apart from a commission of zero, since toLongLong() would make
    // both 0.
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

// The checked values of one run.
struct Checked
{
    // Filled by check() alone, so the writers need not parse or refuse anything again. An empty
    // clause is a valid state and is written as NULL.
    int year = 0;
    taxoffice::Season season;
    int personType = 0;
    int nationality = 0;
    int registration = 0;
    std::optional<int> clause;
    qint64 officeCode = 0;
    qint64 provinceCode = 0;
    qint64 cityCode = 0;
};

qint64 checkedCode(const QString& caption, qint64 max)
{
    // The limit is passed to the parser, which answers with no value when it cannot accept the
    // caption. refuse() does not return, so the dereference below is reached only with a number.
    const auto n = taxoffice::codeNumber(caption, max);
    if (!n)
        refuse(QStringLiteral("'%1' is not a valid code").arg(caption));
    return *n;
}

template <typename T> T known(const std::optional<T>& value, const QString& text)
{
    // The text is passed along with the lookup's result only so that the message can quote the
    // choice that was not recognised.
    if (!value)
        refuse(QStringLiteral("'%1' is not a known choice").arg(text));
    return *value;
}

Checked check(const TaxpayerSnapshot& t, const QString& yearText, const QString& seasonText)
{
    Checked c;
    // Fields are checked one after another and the first bad one ends the run, so the message
    // names a single problem. Year 0 is refused separately from a text that gives no number.
    const auto year = taxoffice::codeNumber(yearText, 9999);
    if (!year || *year == 0)
        refuse(QStringLiteral("'%1' is not a valid year").arg(yearText));
    c.year = int(*year);
    c.season = known(taxoffice::seasonOf(seasonText), seasonText);
    c.personType = known(taxoffice::personTypeCode(t.noe_shakhs), t.noe_shakhs);
    c.nationality = known(taxoffice::nationalityCode(t.tabeiyat), t.tabeiyat);
    c.registration = known(taxoffice::registrationCode(t.vaziyat_sabtename), t.vaziyat_sabtename);
    // Not wrapped in known(): having no clause is no error here.
    c.clause = taxoffice::clauseCode(t.noe_shakhs, t.band_a, t.band_b);
    c.officeCode = checkedCode(t.edareCode, wordMax);
    c.provinceCode = checkedCode(t.ostanCode, wordMax);
    // The city code fills an 18-digit decimal and an integer column.
    c.cityCode = checkedCode(t.shahrCode, integerMax);
    return c;
}

// Must name the same columns as the row in writeTaxpayer(). A column added there but not here
// would slip past checkTemplate() and fail only once the new file is being filled.
const QStringList taxpayerColumns = {QStringLiteral("companyNameField"),
                                     QStringLiteral("oldEconomicNoField"),
                                     QStringLiteral("newEconomicNoField"),
                                     QStringLiteral("nationalCodeField"),
                                     QStringLiteral("taxPayerTypeField"),
                                     QStringLiteral("postalCodeField"),
                                     QStringLiteral("telNoField"),
                                     QStringLiteral("registrationNoField"),
                                     QStringLiteral("Address"),
                                     QStringLiteral("ShahrCode"),
                                     QStringLiteral("EdareKolCode"),
                                     QStringLiteral("UserName"),
                                     QStringLiteral("Band"),
                                     QStringLiteral("SabteNam"),
                                     QStringLiteral("MoadyName"),
                                     QStringLiteral("Tabeiat"),
                                     QStringLiteral("MobileNo")};
const QStringList headerColumns = {QStringLiteral("Code"), QStringLiteral("HCFaslTypeCode"),
                                   QStringLiteral("HCYearCode")};

// The template must hold every table and column the file writes.
void checkTemplate(TaxOfficeFile& file)
{
    // Stops at the first table or column missing. The detail lists come from detailColumns(), the
    // same function that builds the INSERT statements, so those two cannot drift apart.
    file.requireColumns(QStringLiteral("Moshakhasat"), taxpayerColumns);
    file.requireColumns(QStringLiteral("Foroush"), headerColumns);
    file.requireColumns(QStringLiteral("Kharid"), headerColumns);
    file.requireColumns(sales.table, detailColumns(sales));
    file.requireColumns(purchases.table, detailColumns(purchases));
}

void writeTaxpayer(TaxOfficeFile& file, const TaxpayerSnapshot& t, const Checked& c)
{
    // Empty texts become NULL, and the lengths are the limits each text is cut to. The person type
    // is written as text, while the other checked codes go in as numbers.
    insertRow(file, QStringLiteral("Moshakhasat"),
              {{QStringLiteral("companyNameField"), textWhenSet(t.name_bongah, 255)},
               {QStringLiteral("oldEconomicNoField"), textWhenSet(t.code_eghtesadi_pishin, 16)},
               {QStringLiteral("newEconomicNoField"), textWhenSet(t.code_eghtesadi_jadid, 20)},
               {QStringLiteral("nationalCodeField"), textWhenSet(t.code_meli, 11)},
               {QStringLiteral("taxPayerTypeField"), QString::number(c.personType)},
               {QStringLiteral("postalCodeField"), textWhenSet(t.code_posti, 10)},
               {QStringLiteral("telNoField"), textWhenSet(t.tell, 50)},
               {QStringLiteral("registrationNoField"), textWhenSet(t.shenasname, 13)},
               {QStringLiteral("Address"), textWhenSet(t.address, 70)},
               {QStringLiteral("ShahrCode"), c.cityCode},
               {QStringLiteral("EdareKolCode"), c.officeCode},
               {QStringLiteral("UserName"), textWhenSet(t.user, 20)},
               {QStringLiteral("Band"), c.clause ? QVariant(*c.clause) : QVariant()},
               {QStringLiteral("SabteNam"), c.registration},
               {QStringLiteral("MoadyName"), textWhenSet(t.name_moadi, 250)},
               {QStringLiteral("Tabeiat"), c.nationality},
               {QStringLiteral("MobileNo"), t.mobile.isEmpty() ? QVariant() : QVariant(t.mobile)}});
    // The two header rows share the season and year and differ only in their table and fixed code.
    for (const auto& [table, code] : {std::pair{QStringLiteral("Foroush"), salesCode},
                                      std::pair{QStringLiteral("Kharid"), purchasesCode}})
        insertRow(file, table,
                  {{QStringLiteral("Code"), code},
                   {QStringLiteral("HCFaslTypeCode"), c.season.code},
                   {QStringLiteral("HCYearCode"), c.year}});
}

// Binds one party's detail row: its commission, the person's columns and the taxpayer's codes.
// The query's columns are those of detailColumns().
void bindDetail(QSqlQuery& q, const QVariant& commission, const QVariant& name, bool hasPerson,
                const QVariant& tell, const QVariant& address, const QVariant& nationalCode, const Checked& c)
{
    // One commission feeds three amounts: amountText() gets the same fee with 91, 6 and 3, which
    // add up to 100. All twelve positions are bound on each call, so nothing from the previous
    // contract stays in the reused query.
    const auto fee = amount(commission);
    q.bindValue(0, sale);
    q.bindValue(1, taxoffice::amountText(fee, 91));
    q.bindValue(2, taxoffice::amountText(fee, 6));
    q.bindValue(3, taxoffice::amountText(fee, 3));
    q.bindValue(4, c.personType);
    // A party without a person row, or without phones, gets an empty phone text.
    q.bindValue(5, hasPerson && !tell.isNull() ? cutToCharacters(tell.toString(), 50) : QStringLiteral(""));
    q.bindValue(6, cutOrNull(address, 70));
    // The same full name fills two columns with different limits: a name of 70 characters is cut
    // to 50 in the first and kept whole in the second.
    q.bindValue(7, cutOrNull(name, 50));
    q.bindValue(8, cutOrNull(name, 100));
    q.bindValue(9, cutOrNull(nationalCode, 11));
    q.bindValue(10, c.provinceCode);
    q.bindValue(11, c.cityCode);
}

int writeContracts(TDatabase& db, TaxOfficeFile& file, const Checked& c)
{
    // Each INSERT is prepared once and bound again for each contract. Both belong to the new
    // file's connection, while the contracts are read from db.
    QSqlQuery salesRow = file.prepare(insertSql(sales.table, detailColumns(sales)));
    QSqlQuery purchasesRow = file.prepare(insertSql(purchases.table, detailColumns(purchases)));
    QSqlQuery q =
        db.exec(seasonContractsSql(),
                {taxoffice::seasonFirstDay(c.year, c.season), taxoffice::seasonLastDay(c.year, c.season)},
                TDatabase::Cursor::ForwardOnly);
    int contracts = 0;
    // Each table numbers its own rows, so both are filled in the one pass over the contracts.
    while (q.next()) {
        // The numbers follow the SELECT list of seasonContractsSql(). The sales row takes the
        // malek name, commission and person (0, 2, 4 to 7), the purchases row the motaghazi ones
        // (1, 3, 8 to 11). Columns 4 and 8 are the joined persons' ids, NULL when the join found
        // nobody.
        bindDetail(salesRow, q.value(2), q.value(0), !q.value(4).isNull(), q.value(5), q.value(6), q.value(7),
                   c);
        TaxOfficeFile::run(salesRow);
        bindDetail(purchasesRow, q.value(3), q.value(1), !q.value(8).isNull(), q.value(9), q.value(10),
                   q.value(11), c);
        TaxOfficeFile::run(purchasesRow);
        // Counts contracts, not rows: three contracts give 3 here and six detail rows.
        ++contracts;
    }
    return contracts;
}

// A name for the file being filled, beside the destination and hidden.
QString partFileName(const QFileInfo& destination)
{
    for (;;) {
        // For season.db this gives a name like .season.db.0123456789ab.part. Both parts go into
        // one arg() call, so a "%2" inside the file name is not taken for a placeholder. The loop
        // draws a new name if one exists already.
        const QString name = destination.absoluteDir().absoluteFilePath(
            QStringLiteral(".%1.%2.part")
                .arg(destination.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
        if (!QFileInfo::exists(name))
            return name;
    }
}

void removePartFile(const QString& path)
{
    QFile::remove(path);
    // SQLite keeps its rollback journal under the database's name with this ending. remove() just
    // returns false for a file that is not there, so this works at whatever stage the writing
    // stopped.
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

// writeContracts() reads the columns by position, so their order is fixed. The left joins keep a
// contract whose person is missing. The pattern catches what the text range lets through:
// 1402/02/1x lies between 1402/01/01 and 1402/03/31 but is not all digits.
QString seasonContractsSql()
{
    // Padded dates compare as text, so the date index finds the season; a date that is not all
    // digits belongs to no season.
    return QStringLiteral(
        "SELECT g.name_malek, g.name_motaghazi, g.fee_komeision_malek, g.fee_komeision_motaghazi, "
        "o.id_ashkhas, o.tell_ashkhas, o.address_ashkhas, o.code_melli, "
        "a.id_ashkhas, a.tell_ashkhas, a.address_ashkhas, a.code_melli "
        "FROM gharardad g "
        "LEFT JOIN ashkhas o ON o.id_ashkhas = g.id_malek "
        "LEFT JOIN ashkhas a ON a.id_ashkhas = g.id_motaghazi "
        "WHERE g.gharardad_date BETWEEN ? AND ? "
        "AND g.gharardad_date REGEXP '^[0-9]{4}/[0-9]{2}/[0-9]{2}$' "
        "ORDER BY g.id_gharardad");
}

int writeTaxOfficeFile(TDatabase& db, const TaxpayerSnapshot& taxpayer, const QString& yearText,
                       const QString& seasonText, const QString& destination)
{
    const Checked c = check(taxpayer, yearText, seasonText);
    try {
        // Tried on a copy in memory, so a broken template is reported before anything is written
        // to disk.
        checkTemplate(*TaxOfficeFile::openTemplate());
    } catch (const Error& e) {
        refuse(e.text());
    }
    const QFileInfo target(destination);
    if (destination.isEmpty() || target.isDir())
        refuse(QStringLiteral("%1: not a file path").arg(isolateLeftToRight(destination)));
    // A folder removed after the file dialog is named as gone.
    if (!target.absoluteDir().exists())
        refuse(FileNotWritten(destination).text());

    const QString part = partFileName(target);
    int contracts = 0;
    try {
        std::unique_ptr<TaxOfficeFile> file = TaxOfficeFile::create(part);
        // A second transaction, as create() has committed its own: the taxpayer, the headers and
        // all contract rows go in together.
        file->begin();
        writeTaxpayer(*file, taxpayer, c);
        contracts = writeContracts(db, *file, c);
        file->commit();
        // Must come before the move, so that SQLite has finished with the file. The queries of
        // writeContracts() ended with that function, so none still holds the connection.
        file->close();
        // Read again before the file takes its place: the contracts may have taken a while.
        RightsGuard::checkWrite();
        if (!putInPlace(part, target.absoluteFilePath()))
            throw TaxOfficeFile::NotWritten(FileNotWritten(target.absoluteFilePath()).text());
    } catch (const RightsGuard::Refused&) {
        // In each handler the file object is already destroyed by the unwinding, so its connection
        // is closed before the part file is removed.
        removePartFile(part);
        // Rethrown as it is, without the fixed failure line, so the caller can still tell a rights
        // refusal by its type.
        throw;
    } catch (const TaxOfficeFile::NotWritten&) {
        removePartFile(part);
        // This handler must stand before the one for Error, its base class. The message names the
        // destination the user chose, not the hidden part file.
        refuse(FileNotWritten(target.absoluteFilePath()).text());
    } catch (const Error& e) {
        removePartFile(part);
        refuse(e.text());
    } catch (const std::exception& e) {
        removePartFile(part);
        // For failures of the standard library, such as std::bad_alloc, whose text is in 8-bit
        // characters.
        refuse(QString::fromLocal8Bit(e.what()));
    }
    return contracts;
}

} // namespace vrn
