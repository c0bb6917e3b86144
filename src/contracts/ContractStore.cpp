// The contracts table `gharardad`: save, edit and delete, the pickers' and the search's conditions.
#include "contracts/ContractStore.h"

#include <QSqlQuery>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/TextCut.h"
#include "common/YesNo.h"
#include "data/AuditLog.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "data/RecordEdit.h"
#include "data/RecordNumbers.h"
#include "data/ReminderStore.h"
#include "data/SaveMarks.h"
#include "data/UserHistory.h"
#include "persons/PersonStore.h"

namespace vrn {
namespace {

namespace Words {
using namespace ContractDeals;
// Builds the SQL conditions and log texts for contracts and carries out their writes. Each
// Condition pairs SQL text with the values for its question marks, and append joins such parts in
// step. Saving, editing and removing each run as one transaction that is repeated as a whole
// through retried. A save sets a flag on the owner's file and on the request, which hides both
// from the pickers; a removal clears it again. The search rules exist twice, as SQL in
// searchCondition and on values in hand in passesRanges, and must change together.
const QString purchase = QStringLiteral("خرید");
const QString prepurchase = QStringLiteral("پیش خرید");
const QString mortgage = QStringLiteral("رهن");
const QString rent = QStringLiteral("اجاره");
const QString other = QStringLiteral("سایر");
} // namespace Words

namespace Texts {
// These pieces carry their own spaces and dashes, because the callers join them with numbers and
// names without adding any.
const QString reminder = QStringLiteral("سررسید قرار داد شماره ");
const QString reminderExpiry = QStringLiteral(" تاریخ انقضاء: ");
const QString saveLog = QStringLiteral("ثبت قرارداد---قرارداد شماره ");
const QString editLog = QStringLiteral("ویرایش قرارداد--- قرارداد شماره ");
const QString deleteLog = QStringLiteral("حذف قرارداد--- قرارداد شماره ");
const QString ownerName = QStringLiteral("---نام مالک: ");
const QString applicantName = QStringLiteral("---نام متقاضی: ");
const QString separator = QStringLiteral("---");
const QString requestFile = QStringLiteral("فایل شماره ");
const QString requestApplicants = QStringLiteral(" متقاضیان --- ");
const QString requestWord = QStringLiteral("درخواست ");
const QString requestRegion = QStringLiteral(" در منطقه ");
} // namespace Texts

// Set once the clerk declined the contract's commission voucher.
const QString declinedColumn = QStringLiteral("sanad_rad");

// The nine named property types; "سایر" stands for every other.
const QStringList& namedTypes()
{
    // A type added here also leaves the "سایر" choice, since typeCondition excludes exactly this
    // list.
    static const QStringList types = {
        QStringLiteral("آپارتمان"), QStringLiteral("ویلا"),   QStringLiteral("زمین"),
        QStringLiteral("مغازه"),    QStringLiteral("باغ"),    QStringLiteral("انبار"),
        QStringLiteral("کارگاه"),   QStringLiteral("گلخانه"), QStringLiteral("دامداری"),
    };
    return types;
}

// For 3 this gives "?, ?, ?", and for 0 an empty text. Callers put the result inside IN (...), so
// they must pass at least one value; partyPhones returns early for that reason.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Keeps the values in the order of the question marks, which is how they are bound. A part without
// SQL, such as a range with no bounds, is skipped and so leaves no stray AND. A part that contains
// OR must bring its own parentheses.
void append(Condition& into, const Condition& part)
{
    if (part.sql.isEmpty())
        return;
    into.sql += into.sql.isEmpty() ? part.sql : QStringLiteral(" AND ") + part.sql;
    into.values += part.values;
}

// The words are bound as values, but the column goes into the SQL as it stands, so it has to be a
// name written in code.
Condition inList(const QString& column, const QStringList& words)
{
    Condition c{QStringLiteral("%1 IN (%2)").arg(column, placeholders(words.size())), {}};
    for (const QString& w : words)
        c.values << w;
    return c;
}

// A record of the picker: free, not archived, of the deal and type, containing text in one of columns.
Condition pickerCondition(const QString& table, const QString& flag, const QStringList& deals,
                          const QString& type, const QString& text, const QStringList& textColumns)
{
    // The flag is -1 after a save and NULL after a removal; NULL and 0 both count as free.
    // saveOnce repeats this test under a lock, so the two must agree on what free means.
    Condition c{QStringLiteral("(%1 IS NULL OR %1 = 0) AND (arshiv IS NULL OR arshiv = 0)").arg(flag), {}};
    append(c, inList(table + QStringLiteral(".moamele_type"), deals));
    append(c, ContractRules::typeCondition(table + QStringLiteral(".melk_type"), type));
    // One hit in one of the columns is enough. The value is added once per column to match the
    // marks, and the parentheses keep the ORs from overriding the tests before them.
    if (!text.isEmpty()) {
        QStringList likes;
        for (const QString& column : textColumns) {
            likes << column + QStringLiteral(" LIKE ?") + likeEscape();
            c.values << containsPattern(text);
        }
        c.sql += QStringLiteral(" AND (") + likes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return c;
}

QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// An invalid QVariant is bound as NULL, so an empty text is stored as NULL and not as ''.
QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// No amount becomes a null that still has the integer type; an entered 0 stays a 0.
QVariant amount(const std::optional<qint64>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::LongLong));
}

// A date test with optional bounds on a "yyyy/mm/dd" column; a text that is no such date fails it.
Condition dateTest(const QString& column, const std::optional<Tmydate>& from,
                   const std::optional<Tmydate>& to)
{
    // Without bounds the condition is empty and append drops it, so even rows with an unreadable
    // date stay in.
    if (!from && !to)
        return {};
    // Turns "1403/05/09" into "14030509". With fixed widths, comparing these texts gives the order
    // of the dates. SUBSTRING counts from 1, so the positions 1, 6 and 9 are the 0, 5 and 8 of
    // dateKey.
    const QString key =
        QStringLiteral("CONCAT(SUBSTRING(%1, 1, 4), SUBSTRING(%1, 6, 2), SUBSTRING(%1, 9, 2))").arg(column);
    // The pattern's value must come first, as its mark precedes those of the bounds. The dots
    // accept any separator, and with no end anchor a text after the day is allowed; dateKey is
    // equally lenient.
    Condition c{QStringLiteral("%1 REGEXP ?").arg(column), {QStringLiteral("^[0-9]{4}.[0-9]{2}.[0-9]{2}")}};
    if (from) {
        c.sql += QStringLiteral(" AND ") + key + QStringLiteral(" >= ?");
        c.values << ContractRules::dateKey(*from);
    }
    if (to) {
        c.sql += QStringLiteral(" AND ") + key + QStringLiteral(" <= ?");
        c.values << ContractRules::dateKey(*to);
    }
    c.sql = QLatin1Char('(') + c.sql + QLatin1Char(')');
    return c;
}

// Both bounds are inclusive and either may be absent. With 5 and 9 it gives "x >= ? AND x <= ?"
// and the values 5, 9; with neither it gives an empty condition.
Condition amountTest(const QString& expression, const std::optional<qint64>& min,
                     const std::optional<qint64>& max)
{
    Condition c;
    if (min) {
        c.sql = expression + QStringLiteral(" >= ?");
        c.values << *min;
    }
    if (max) {
        c.sql +=
            (c.sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + expression + QStringLiteral(" <= ?");
        c.values << *max;
    }
    return c;
}

// The counterpart of dateTest for a value in hand: without bounds everything passes, while with
// one a null or unreadable date fails. The keys are eight digits each, so comparing them as text
// is enough.
bool withinDates(const QVariant& stored, const std::optional<Tmydate>& from, const std::optional<Tmydate>& to)
{
    if (!from && !to)
        return true;
    const std::optional<QString> key = ContractRules::dateKey(stored);
    if (!key)
        return false;
    return (!from || *key >= ContractRules::dateKey(*from)) && (!to || *key <= ContractRules::dateKey(*to));
}

bool within(qint64 v, const std::optional<qint64>& min, const std::optional<qint64>& max)
{
    return (!min || v >= *min) && (!max || v <= *max);
}

} // namespace

namespace ContractRules {

// A rental contract can be made from a file offered for mortgage, for rent or for both together;
// other deals match only their own word. The list is never empty, as inList needs.
QStringList ownerDeals(const QString& contractDeal)
{
    if (contractDeal == Words::rental)
        return {Words::mortgage, Words::rent, Words::rental};
    return {contractDeal};
}

// Requests name a sale from the buyer's side: a sale contract looks for "خرید" and a presale for
// "پیش خرید". The remaining deals use the same words as the owners' files.
QStringList requestDeals(const QString& contractDeal)
{
    if (contractDeal == Words::sale)
        return {Words::purchase};
    if (contractDeal == Words::presale)
        return {Words::prepurchase};
    return ownerDeals(contractDeal);
}

// For "سایر" the test is that the type is none of the nine named ones, so "سایر" itself and
// unlisted types match. A NULL type matches neither form, because SQL comparisons with NULL are
// not true.
Condition typeCondition(const QString& column, const QString& contractType)
{
    if (contractType != Words::other)
        return {column + QStringLiteral(" = ?"), {contractType}};
    Condition c = inList(column, namedTypes());
    c.sql.replace(QStringLiteral(" IN ("), QStringLiteral(" NOT IN ("));
    return c;
}

Condition ownerFileCondition(const QString& deal, const QString& type, const QString& text)
{
    return pickerCondition(
        QStringLiteral("malekin"), QStringLiteral("gharardad_malekin"), ownerDeals(deal), type, text,
        {QStringLiteral("name_malek"), QStringLiteral("tell_ashkhas"), QStringLiteral("info_melk"),
         QStringLiteral("address_melk"), QStringLiteral("mantaghe_melk")});
}

Condition requestCondition(const QString& deal, const QString& type, const QString& text)
{
    return pickerCondition(QStringLiteral("motaghaziyan"), QStringLiteral("gharardad_motaghaziyan"),
                           requestDeals(deal), type, text,
                           {QStringLiteral("name_motaghazi"), QStringLiteral("tell_ashkhas"),
                            QStringLiteral("info_melk"), QStringLiteral("mantaghe_melk")});
}

// Request 12 for "خرید" of "آپارتمان" in region 5 gives "فایل شماره 12 متقاضیان --- درخواست خرید
// آپارتمان در منطقه 5"; a null region drops the last part. The contract row does not store this
// text, so find builds it again from the request and must use this same method.
QString requestText(qint64 requestId, const QString& deal, const QString& type, const QVariant& region)
{
    QString text = Texts::requestFile + QString::number(requestId) + Texts::requestApplicants +
                   Texts::requestWord + deal + QLatin1Char(' ') + type;
    if (!region.isNull())
        text += Texts::requestRegion + region.toString();
    return text;
}

// "1403/05/09" gives "14030509". Null, fewer than 10 characters or a non-digit in a date position
// gives nullopt. The separators are not looked at, anything after the tenth character is ignored,
// and month and day are not checked for range.
std::optional<QString> dateKey(const QVariant& stored)
{
    if (stored.isNull())
        return std::nullopt;
    const QString text = stored.toString();
    if (text.size() < 10)
        return std::nullopt;
    const QString key = text.mid(0, 4) + text.mid(5, 2) + text.mid(8, 2);
    for (const QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return key;
}

// Depends on storedDateText writing year, month and day in full width with slashes; otherwise
// these keys would not compare with those of stored dates.
QString dateKey(const Tmydate& date)
{
    return storedDateText(date).remove(QLatin1Char('/'));
}

// Applies the range tests of searchCondition to a row's values without a query. The text search
// and the test for a present contract date are not repeated here.
bool passesRanges(const ContractRangeValues& row, const ContractFilter& f)
{
    if (!withinDates(row.gharardad_date, f.dateFrom, f.dateTo))
        return false;
    // A contract without an expiry passes every expiry range, but one with an unreadable expiry
    // text fails as soon as a bound is set.
    if (!row.engheza_date.isNull() && !withinDates(row.engheza_date, f.expiryFrom, f.expiryTo))
        return false;
    // Null converts to 0, and both pass whatever the price bounds are; the same holds for the
    // price per metre below.
    const qint64 kol = row.fee_kol.toLongLong();
    if (!row.fee_kol.isNull() && kol != 0 && !within(kol, f.minFeeKol, f.maxFeeKol))
        return false;
    const qint64 metri = row.fee_metri.toLongLong();
    if (!row.fee_metri.isNull() && metri != 0 && !within(metri, f.minFeeMetri, f.maxFeeMetri))
        return false;
    // The commission test is decided by the total price; a null commission counts 0.
    const qint64 commission = row.fee_komeision_malek.toLongLong() + row.fee_komeision_motaghazi.toLongLong();
    // With a total price of 0 and commissions of 500 in all, a minimum of 1000 still lets the row
    // through. With a price of 900000, an owner's commission of 300 and a null applicant's one,
    // 300 is tested. The value -1 is exempt here only; the price test above compares it like other
    // amounts.
    if (!row.fee_kol.isNull() && kol != 0 && kol != -1 &&
        !within(commission, f.minCommission, f.maxCommission))
        return false;
    return true;
}

// The parts are appended in the order their marks appear, so a new test has to add its SQL and its
// values at the same place.
Condition searchCondition(const ContractFilter& f)
{
    Condition c{QStringLiteral("gharardad_date IS NOT NULL AND gharardad_date <> ''"), {}};
    if (!f.text.isEmpty()) {
        QStringList likes;
        for (const char* column : {"name_malek", "name_motaghazi", "tasviye_hesab", "moamele_type",
                                   "melk_type", "gharardad_type"}) {
            likes << QString::fromLatin1(column) + QStringLiteral(" LIKE ?") + likeEscape();
            c.values << containsPattern(f.text);
        }
        c.sql += QStringLiteral(" AND (") + likes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    append(c, dateTest(QStringLiteral("gharardad_date"), f.dateFrom, f.dateTo));
    Condition expiry = dateTest(QStringLiteral("engheza_date"), f.expiryFrom, f.expiryTo);
    // Lets contracts without an expiry through, as passesRanges does. Without bounds the part has
    // to stay empty, or the search would gain a broken clause.
    if (!expiry.sql.isEmpty())
        expiry.sql = QStringLiteral("(engheza_date IS NULL OR %1)").arg(expiry.sql);
    append(c, expiry);
    for (const auto& [column, min, max] :
         {std::tuple{QStringLiteral("fee_kol"), f.minFeeKol, f.maxFeeKol},
          std::tuple{QStringLiteral("fee_metri"), f.minFeeMetri, f.maxFeeMetri}}) {
        Condition range = amountTest(column, min, max);
        // A minimum alone on fee_kol becomes "(fee_kol IS NULL OR fee_kol = 0 OR (fee_kol >= ?))".
        // The column and the range go in with one arg call, so each %1 takes the column.
        if (!range.sql.isEmpty())
            range.sql = QStringLiteral("(%1 IS NULL OR %1 = 0 OR (%2))").arg(column, range.sql);
        append(c, range);
    }
    // In SQL a sum with one NULL is NULL, so without COALESCE a contract with a single commission
    // would fail every bound.
    Condition commission = amountTest(
        QStringLiteral("(COALESCE(fee_komeision_malek, 0) + COALESCE(fee_komeision_motaghazi, 0))"),
        f.minCommission, f.maxCommission);
    if (!commission.sql.isEmpty())
        commission.sql =
            QStringLiteral("(fee_kol IS NULL OR fee_kol IN (0, -1) OR (%1))").arg(commission.sql);
    append(c, commission);
    return c;
}

// Takes the names in full from the fields, although saveOnce cuts the stored ones to the column
// lengths.
QString saveLog(qint64 id, const ContractFields& f)
{
    return Texts::saveLog + QString::number(id) + Texts::ownerName + f.ownerName + Texts::applicantName +
           f.applicantName + Texts::separator + f.deal + Texts::separator + f.contractType +
           Texts::separator + f.requestText;
}

QString editLog(qint64 id, const ContractFields& f)
{
    return Texts::editLog + QString::number(id) + Texts::ownerName + f.ownerName + Texts::applicantName +
           f.applicantName + Texts::separator + f.deal + Texts::separator + f.contractType +
           Texts::separator + f.requestText;
}

} // namespace ContractRules

ContractStore::ContractStore(TDatabase& db) : m_db(db) {}

// saveOnce does not use this number: the contract gets the id its insert returns, so the two can
// differ when another contract is saved in between.
qint64 ContractStore::nextNumber()
{
    return nextRecordNumber(QStringLiteral("gharardad"), QStringLiteral("id_gharardad"), m_db);
}

// The left joins keep the contract readable when a person or the request no longer exists; the
// joined values are then null. Values are read by position, so a column added to the SELECT shifts
// those after it.
std::optional<StoredContract> ContractStore::find(qint64 id)
{
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            "SELECT g.id_malek, g.id_motaghazi, g.id_malekin, g.id_motaghaziyan, g.name_malek, "
            "g.name_motaghazi, g.address_melk, g.tasviye_hesab, g.gharardad_type, g.moamele_type, "
            "g.melk_type, g.fee_kol, g.fee_metri, g.fee_komeision_malek, g.fee_komeision_motaghazi, "
            "g.engheza_date, g.aks, g.gharardad_date, g.gharardad_time, g.user_name, "
            "pm.code_melli, pa.code_melli, r.id_motaghaziyan, r.moamele_type, r.melk_type, r.mantaghe_melk "
            "FROM gharardad g "
            "LEFT JOIN ashkhas pm ON pm.id_ashkhas = g.id_malek "
            "LEFT JOIN ashkhas pa ON pa.id_ashkhas = g.id_motaghazi "
            "LEFT JOIN motaghaziyan r ON r.id_motaghaziyan = g.id_motaghaziyan WHERE g.id_gharardad = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    StoredContract c;
    c.id = id;
    ContractFields& f = c.fields;
    f.ownerPersonId = q.value(0).toLongLong();
    f.applicantPersonId = q.value(1).toLongLong();
    f.fileId = q.value(2).toLongLong();
    f.requestId = q.value(3).toLongLong();
    f.ownerName = textOf(q.value(4));
    f.applicantName = textOf(q.value(5));
    f.subject = textOf(q.value(6));
    f.settlement = textOf(q.value(7));
    f.contractType = textOf(q.value(8));
    f.deal = textOf(q.value(9));
    f.propertyType = textOf(q.value(10));
    // A NULL price leaves the field unset instead of 0, so that storedColumns can give the same
    // NULL back.
    if (!q.value(11).isNull())
        f.feeKol = q.value(11).toLongLong();
    if (!q.value(12).isNull())
        f.feeMetri = q.value(12).toLongLong();
    // Each commission is kept twice: as stored, for storedColumns, where NULL and 0 differ, and as
    // a number, where NULL becomes 0.
    c.ownerCommission = q.value(13);
    c.applicantCommission = q.value(14);
    f.ownerCommission = q.value(13).toLongLong();
    f.applicantCommission = q.value(14).toLongLong();
    c.engheza_date = q.value(15);
    c.aks = q.value(16);
    f.folder = textOf(q.value(16));
    c.gharardad_date = textOf(q.value(17));
    c.gharardad_time = textOf(q.value(18));
    c.user_name = textOf(q.value(19));
    c.ownerCode = q.value(20);
    c.applicantCode = q.value(21);
    // The request's text as the request picker gave it; empty when the request is gone.
    if (!q.value(22).isNull())
        f.requestText =
            ContractRules::requestText(f.requestId, textOf(q.value(23)), textOf(q.value(24)), q.value(25));
    return c;
}

// No value means there is no such contract; an empty text means the contract has no folder.
std::optional<QString> ContractStore::folderOf(qint64 id)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT aks FROM gharardad WHERE id_gharardad = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return textOf(q.value(0));
}

// Gives two entries per id, owner then applicant, in the order of ids: for 7 and 9 the owner and
// applicant of 7, then those of 9. A missing contract or phone gives empty texts, so entry 2*i
// always belongs to ids[i].
QStringList ContractStore::partyPhones(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return {};
    QVariantList values;
    for (qint64 id : ids)
        values << id;
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT g.id_gharardad, pm.tell_ashkhas, pa.tell_ashkhas FROM gharardad g "
                                 "LEFT JOIN ashkhas pm ON pm.id_ashkhas = g.id_malek "
                                 "LEFT JOIN ashkhas pa ON pa.id_ashkhas = g.id_motaghazi "
                                 "WHERE g.id_gharardad IN (%1)")
                      .arg(placeholders(values.size())),
                  values);
    // The IN query may return its rows in any order and returns a repeated id once; the map
    // restores the caller's order and repeats.
    QHash<qint64, QStringList> byId;
    while (q.next())
        byId.insert(q.value(0).toLongLong(), {textOf(q.value(1)), textOf(q.value(2))});
    QStringList phones;
    for (qint64 id : ids)
        phones += byId.value(id, {QString(), QString()});
    return phones;
}

// A repeated attempt starts from the locks again with a transaction of its own. newId is written
// after the commit, so an attempt that fails leaves the caller's number as it was.
ContractStore::Outcome ContractStore::save(const ContractFields& f, const QList<RetypedCode>& codes,
                                           qint64* newId, const QString& mark)
{
    return m_db.retried([&] { return saveOnce(f, codes, newId, mark); });
}

// First locks and checks both records, then writes the contract and all that hangs on it, and
// commits last. The two early returns come before the first write, so a refused save changes
// nothing.
ContractStore::Outcome ContractStore::saveOnce(const ContractFields& f, const QList<RetypedCode>& codes,
                                               qint64* newId, const QString& mark)
{
    Transaction t(m_db);
    // Another workstation may have contracted, archived or deleted either record meanwhile.
    QSqlQuery file = m_db.exec(
        QStringLiteral("SELECT 1 FROM malekin WHERE id_malekin = ? AND (gharardad_malekin IS NULL OR "
                       "gharardad_malekin = 0) AND (arshiv IS NULL OR arshiv = 0) FOR UPDATE"),
        {f.fileId});
    if (!file.next())
        return Outcome::FileTaken;
    // The row locks last until the transaction ends. A second save with the same file or request
    // waits here or above, then finds the flag at -1 and is refused.
    QSqlQuery request = m_db.exec(
        QStringLiteral(
            "SELECT 1 FROM motaghaziyan WHERE id_motaghaziyan = ? AND (gharardad_motaghaziyan IS NULL "
            "OR gharardad_motaghaziyan = 0) AND (arshiv IS NULL OR arshiv = 0) FOR UPDATE"),
        {f.requestId});
    if (!request.next())
        return Outcome::RequestTaken;

    // Written only after both records proved free, so a refused save leaves the persons' codes
    // alone.
    PersonStore persons(m_db);
    for (const RetypedCode& code : codes)
        persons.setCodeMelli(code.personId, code.code);

    // Texts are cut to the length the database reports for the column, or to 45 characters when it
    // reports none. An empty text becomes NULL.
    const QHash<QString, int> lengths = m_db.columnLengths(QStringLiteral("gharardad"));
    auto cut = [&lengths](const QString& column, const QString& text) {
        return orNull(cutToCharacters(text, lengths.value(column, 45)));
    };
    Row row{{QStringLiteral("id_malek"), f.ownerPersonId},
            {QStringLiteral("id_motaghazi"), f.applicantPersonId},
            {QStringLiteral("id_malekin"), f.fileId},
            {QStringLiteral("id_motaghaziyan"), f.requestId},
            {QStringLiteral("name_malek"), cut(QStringLiteral("name_malek"), f.ownerName)},
            {QStringLiteral("name_motaghazi"), cut(QStringLiteral("name_motaghazi"), f.applicantName)},
            {QStringLiteral("address_melk"), cut(QStringLiteral("address_melk"), f.subject)},
            {QStringLiteral("tasviye_hesab"), orNull(f.settlement)},
            {QStringLiteral("gharardad_type"), f.contractType},
            {QStringLiteral("moamele_type"), f.deal},
            {QStringLiteral("melk_type"), f.propertyType},
            {QStringLiteral("gharardad_date"), storedDateText(appState().mydate)},
            {QStringLiteral("gharardad_time"), Clock::timeText()},
            {QStringLiteral("user_name"), appState().username},
            {QStringLiteral("aks"), orNull(f.folder.folder)},
            {QStringLiteral("fee_komeision_malek"), f.ownerCommission},
            {QStringLiteral("fee_komeision_motaghazi"), f.applicantCommission},
            {QStringLiteral("engheza_date"), f.expiry ? QVariant(storedDateText(*f.expiry)) : QVariant()},
            {QStringLiteral("fee_kol"), amount(f.feeKol)},
            {QStringLiteral("fee_metri"), amount(f.feeMetri)}};
    // The folder, the reminder, the history lines and the mark below all need this id, so the
    // insert comes before them.
    const qint64 id = m_db.insert(QStringLiteral("gharardad"), row);
    // Held until the end, because its commit takes the transaction along; a return before that
    // call would leave the save uncommitted.
    AttachedFolder::Placed placed = AttachedFolder::write(m_db, QStringLiteral("gharardad"),
                                                          QStringLiteral("id_gharardad"), id, f.folder);
    // Only a contract with an expiry gets a reminder. It is filed under contractToken and the
    // contract's id, the pair by which removeOnce finds it again. For contract 15 it may read
    // "سررسید قرار داد شماره 15 تاریخ انقضاء: 1404/01/20".
    if (f.expiry) {
        const QString expiry = storedDateText(*f.expiry);
        ReminderStore(m_db).yadavari_add(ReminderStore::contractToken, id,
                                         Texts::reminder + QString::number(id) + Texts::reminderExpiry +
                                             expiry,
                                         f.expiry->myyear, f.expiry->mymonth, f.expiry->myday);
    }
    // From here on pickerCondition leaves both records out, and the checks at the top refuse them
    // to another contract.
    m_db.exec(QStringLiteral("UPDATE malekin SET gharardad_malekin = -1 WHERE id_malekin = ?"), {f.fileId});
    m_db.exec(QStringLiteral("UPDATE motaghaziyan SET gharardad_motaghaziyan = -1 WHERE id_motaghaziyan = ?"),
              {f.requestId});
    user_history(ContractRules::saveLog(id, f), m_db);
    if (!f.folder.folder.isEmpty())
        user_history(picturesLogLine(QStringLiteral("gharardad"), id), m_db);
    // Written inside the transaction, so the mark and the contract are stored together or not at
    // all.
    SaveMarks::write(m_db, mark, id);
    placed.commit(t);
    if (newId)
        *newId = id;
    return Outcome::Done;
}

// Holds the columns an edit may change. The parties, their names, the file, the request and the
// address are not among them, so an edit cannot move a contract to other records or touch their
// flags.
Row ContractStore::editColumns(const ContractFields& f)
{
    Row row{{QStringLiteral("fee_kol"), amount(f.feeKol)},
            {QStringLiteral("fee_metri"), amount(f.feeMetri)},
            {QStringLiteral("fee_komeision_malek"), f.ownerCommission},
            {QStringLiteral("fee_komeision_motaghazi"), f.applicantCommission},
            {QStringLiteral("moamele_type"), f.deal},
            {QStringLiteral("gharardad_type"), f.contractType},
            {QStringLiteral("melk_type"), f.propertyType}};
    // An emptied settlement keeps the stored text.
    if (!f.settlement.isEmpty())
        row.append({QStringLiteral("tasviye_hesab"), f.settlement});
    // Like the settlement, an absent expiry is left out of the row and the stored date remains.
    if (f.expiry)
        row.append({QStringLiteral("engheza_date"), storedDateText(*f.expiry)});
    return row;
}

// The same columns as in editColumns but with the values find read, in the form edit takes as
// loaded. Commissions and expiry are passed on as stored, so a NULL there is not mistaken for 0 or
// an empty text.
Row ContractStore::storedColumns(const StoredContract& c)
{
    const ContractFields& f = c.fields;
    return {{QStringLiteral("fee_kol"), amount(f.feeKol)},
            {QStringLiteral("fee_metri"), amount(f.feeMetri)},
            {QStringLiteral("fee_komeision_malek"), c.ownerCommission},
            {QStringLiteral("fee_komeision_motaghazi"), c.applicantCommission},
            {QStringLiteral("moamele_type"), f.deal},
            {QStringLiteral("gharardad_type"), f.contractType},
            {QStringLiteral("melk_type"), f.propertyType},
            {QStringLiteral("tasviye_hesab"), f.settlement},
            {QStringLiteral("engheza_date"), c.engheza_date}};
}

ContractStore::Outcome ContractStore::edit(qint64 id, const Row& loaded, const Row& changes,
                                           const ContractFields& f, const QString& mark)
{
    return m_db.retried([&] { return editOnce(id, loaded, changes, f, mark); });
}

ContractStore::Outcome ContractStore::editOnce(qint64 id, const Row& loaded, const Row& changes,
                                               const ContractFields& f, const QString& mark)
{
    Transaction t(m_db);
    // Runs first because its false ends the edit as Missing, before a folder, a log line or a mark
    // is written for a contract that is not there.
    if (!writeChangedColumns(m_db, QStringLiteral("gharardad"), QStringLiteral("id_gharardad"), id, loaded,
                             changes))
        return Outcome::Missing;
    AttachedFolder::Placed placed = AttachedFolder::write(m_db, QStringLiteral("gharardad"),
                                                          QStringLiteral("id_gharardad"), id, f.folder);
    appendToLog(m_db, QStringLiteral("gharardad"), QStringLiteral("id_gharardad"), {id},
                auditLine(appState().username));
    user_history(ContractRules::editLog(id, f), m_db);
    if (!f.folder.folder.isEmpty())
        user_history(picturesLogLine(QStringLiteral("gharardad"), id), m_db);
    SaveMarks::write(m_db, mark, id);
    placed.commit(t);
    return Outcome::Done;
}

// On a database without the sanad_rad column no refusal can be stored, so the answer is false and
// the SELECT, which would fail, is not sent.
bool ContractStore::voucherDeclined(qint64 id)
{
    if (m_db.missingColumns(QStringLiteral("gharardad")).contains(declinedColumn))
        return false;
    return isSet(m_db.scalar(QStringLiteral("SELECT sanad_rad FROM gharardad WHERE id_gharardad = ?"), {id}));
}

// Without the column this does nothing, and voucherDeclined keeps answering false for the
// contract.
void ContractStore::declineVoucher(qint64 id)
{
    if (m_db.missingColumns(QStringLiteral("gharardad")).contains(declinedColumn))
        return;
    m_db.exec(QStringLiteral("UPDATE gharardad SET sanad_rad = -1 WHERE id_gharardad = ?"), {id});
}

ContractStore::Outcome ContractStore::remove(qint64 id, const QString& mark)
{
    return m_db.retried([&] { return removeOnce(id, mark); });
}

// Reads what the log and the flags need, deletes the contract, then releases its file and request,
// all in one transaction.
ContractStore::Outcome ContractStore::removeOnce(qint64 id, const QString& mark)
{
    Transaction t(m_db);
    // The lock makes a second removal of the same contract wait; it then finds no row and ends as
    // Missing.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id_malekin, id_motaghaziyan, name_malek, name_motaghazi, "
                                           "moamele_type, gharardad_type, melk_type FROM gharardad "
                                           "WHERE id_gharardad = ? FOR UPDATE"),
                            {id});
    if (!q.next())
        return Outcome::Missing;
    // Kept as variants so that a NULL id stays NULL; the flag update then matches no row.
    const QVariant file = q.value(0);
    const QVariant request = q.value(1);
    // Built before the DELETE, from the stored row, since the names and types cannot be read
    // afterwards.
    const QString log = Texts::deleteLog + QString::number(id) + Texts::ownerName + textOf(q.value(2)) +
                        Texts::applicantName + textOf(q.value(3)) + Texts::separator + textOf(q.value(4)) +
                        Texts::separator + textOf(q.value(5)) + Texts::separator + textOf(q.value(6));

    // Must come before the flag updates, or their NOT EXISTS would still find this contract and no
    // flag would be cleared. If contracts 7 and 9 both name file 40, removing 7 leaves the flag
    // set and removing 9 clears it.
    m_db.exec(QStringLiteral("DELETE FROM gharardad WHERE id_gharardad = ?"), {id});
    // A flag stays while another contract still names the record.
    m_db.exec(
        QStringLiteral("UPDATE malekin SET gharardad_malekin = NULL WHERE id_malekin = ? AND NOT EXISTS "
                       "(SELECT 1 FROM gharardad g WHERE g.id_malekin = malekin.id_malekin)"),
        {file});
    m_db.exec(
        QStringLiteral("UPDATE motaghaziyan SET gharardad_motaghaziyan = NULL WHERE id_motaghaziyan = ? AND "
                       "NOT EXISTS (SELECT 1 FROM gharardad g WHERE g.id_motaghaziyan = "
                       "motaghaziyan.id_motaghaziyan)"),
        {request});
    // Uses the token and id under which saveOnce filed the reminder.
    ReminderStore(m_db).removeLinked(ReminderStore::contractToken, id);
    user_history(log, m_db);
    SaveMarks::write(m_db, mark, id);
    t.commit();
    return Outcome::Done;
}

// Sets only the table, its key and the columns. The condition for free records comes from the
// picker's search, which sets it before it refreshes.
void ContractStore::setUpOwnerFiles(PagedQueryModel& model, const QList<PagedColumn>& columns)
{
    model.setSource(QStringLiteral("malekin"), QStringLiteral("id_malekin"));
    model.setColumns(columns);
    model.setFollowsWrites(true);
}

void ContractStore::setUpRequests(PagedQueryModel& model, const QList<PagedColumn>& columns)
{
    model.setSource(QStringLiteral("motaghaziyan"), QStringLiteral("id_motaghaziyan"));
    model.setColumns(columns);
    model.setFollowsWrites(true);
}

// Reads the file by id instead of trusting the grid's row, which may be out of date. When it is
// gone, the record comes back as constructed, which pick recognises by recordId 0. The name comes
// from the file and the national code from the person, so a file without its person still gives a
// record with a null code.
PickedRecord ContractStore::pickedFile(qint64 fileId)
{
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT m.id_ashkhas, m.name_malek, p.code_melli, m.address_melk "
                                 "FROM malekin m LEFT JOIN ashkhas p ON p.id_ashkhas = m.id_ashkhas "
                                 "WHERE m.id_malekin = ?"),
                  {fileId});
    PickedRecord r;
    if (!q.next())
        return r;
    r.recordId = fileId;
    r.personId = q.value(0).toLongLong();
    r.name = textOf(q.value(1));
    r.codeMelli = q.value(2);
    r.text = textOf(q.value(3));
    return r;
}

// Works as pickedFile does, but the text is the line from requestText instead of an address, the
// same one find rebuilds for a stored contract.
PickedRecord ContractStore::pickedRequest(qint64 requestId)
{
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT r.id_ashkhas, r.name_motaghazi, p.code_melli, r.moamele_type, "
                                 "r.melk_type, r.mantaghe_melk FROM motaghaziyan r "
                                 "LEFT JOIN ashkhas p ON p.id_ashkhas = r.id_ashkhas "
                                 "WHERE r.id_motaghaziyan = ?"),
                  {requestId});
    PickedRecord r;
    if (!q.next())
        return r;
    r.recordId = requestId;
    r.personId = q.value(0).toLongLong();
    r.name = textOf(q.value(1));
    r.codeMelli = q.value(2);
    r.text = ContractRules::requestText(requestId, textOf(q.value(3)), textOf(q.value(4)), q.value(5));
    return r;
}

} // namespace vrn
