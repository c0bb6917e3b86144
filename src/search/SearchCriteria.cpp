// The criteria value, ExtractNumbers and the row tests.
#include "search/SearchCriteria.h"

#include <limits>

#include <QRegularExpression>

#include "common/Errors.h"
#include "common/NumberEdit.h"
#include "data/UsersFilter.h"

namespace vrn {

namespace CriteriaWords {
const QStringList& namedTypes()
{
    static const QStringList types{QStringLiteral("آپارتمان"), QStringLiteral("ویلا"), QStringLiteral("مغازه"),
                                   QStringLiteral("زمین"),     QStringLiteral("باغ"),  QStringLiteral("کارگاه"),
                                   QStringLiteral("انبار"),    QStringLiteral("دامداری"), QStringLiteral("گلخانه")};
    return types;
}
} // namespace CriteriaWords

namespace {

const QString notANumber = QStringLiteral("مقدار وارد شده در معیارهای جستجو عدد نیست");

// Empty text, letters and numbers beyond 64 bits all fail the conversion. Callers for which empty
// means "no criterion" therefore have to test for it first.
qint64 wholeNumber(const QString& digits)
{
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!ok)
        throw Error(notANumber);
    return n;
}

} // namespace

// The date lists span the first day of the given year to the given day, but both date ticks start
// off.
SearchCriteria SearchCriteria::defaults(int year, int month, int day)
{
    using namespace CriteriaWords;
    SearchCriteria c;
    const QString empty;
    c.texts = {{QStringLiteral("jos_file"), both},
               {QStringLiteral("moamele"), sale},
               {QStringLiteral("melk"), any},
               {QStringLiteral("vaziyat_arshiv"), any},
               {QStringLiteral("vaziyat_gharardad"), any},
               {QStringLiteral("users"), UsersFilter::allUsers},
               {QStringLiteral("manba"), any},
               {QStringLiteral("mohlat"), any},
               {QStringLiteral("vila_type"), any},
               {QStringLiteral("day"), QStringLiteral("1")},
               {QStringLiteral("month"), QStringLiteral("1")},
               {QStringLiteral("year"), QString::number(year)},
               {QStringLiteral("day2"), QString::number(day)},
               {QStringLiteral("month2"), QString::number(month)},
               {QStringLiteral("year2"), QString::number(year)}};
    // Each name stands for a pair, such as sanad_type and sanad_type2. The second reads empty
    // rather than "any", so isSet gives true for it although nothing is chosen.
    for (const char* pair : {"mantaghe_melk", "karbari_melk", "position_melk", "sanad_type", "pishraft"}) {
        c.texts.insert(QLatin1String(pair), any);
        c.texts.insert(QLatin1String(pair) + QLatin1Char('2'), empty);
    }
    for (const char* edit : {"moshakhasat", "address", "tozihat", "javaz", "min_fee_kol", "max_fee_kol",
                             "min_fee_metri", "max_fee_metri", "min_s_zamin", "max_s_zamin", "min_zirbana",
                             "max_zirbana", "t_tabaghe", "t_vahed_tabaghe", "khab", "min_tabaghe", "max_tabaghe",
                             "min_omre_bana", "max_omre_bana", "min_ertefa", "max_ertefa", "min_toole_bar",
                             "max_toole_bar"})
        c.texts.insert(QLatin1String(edit), empty);
    c.ticks = {{QStringLiteral("az_tarikh"), false},
               {QStringLiteral("ta_tarikh"), false},
               {QStringLiteral("bigheimat_kol"), true},
               {QStringLiteral("bigheimat_metri"), true}};
    return c;
}

// A text like "12.5" gives two runs, "12" and "5". The result has at least one entry, which
// storedSize relies on when it takes the first.
QStringList ExtractNumbers(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QStringList runs;
    auto it = digits.globalMatch(NumberEdit::asciiDigits(text));
    while (it.hasNext())
        runs << it.next().captured();
    if (runs.isEmpty())
        runs << QStringLiteral("0");
    return runs;
}

namespace RowTests {

// "1,500,000" gives 1500000. Commas go before the empty test, so a text of nothing but commas
// counts as no criterion.
std::optional<qint64> price(const QString& text)
{
    const QString digits = NumberEdit::asciiDigits(text).remove(QLatin1Char(',')).trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    return wholeNumber(digits);
}

// Unlike in a price, commas are not removed, so "1,200" throws.
std::optional<qint64> size(const QString& text)
{
    const QString digits = NumberEdit::asciiDigits(text).trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    return wholeNumber(digits);
}

// Year 1403, month 7, day 5 gives 14030000 + 700 + 5 = 14030705, so comparing two such numbers
// compares the dates. An empty part throws.
int date(const QString& year, const QString& month, const QString& day)
{
    return int(wholeNumber(year) * 10000 + wholeNumber(month) * 100 + wholeNumber(day));
}

// "120 m" gives 120. Text without digits gives 0 and not nothing, because ExtractNumbers supplies
// a "0"; only a null value counts as unstated.
std::optional<qint64> storedSize(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    // A run larger than a 64-bit number holds counts as the largest one, as the searches' SQL reads it.
    bool fits = false;
    const qint64 size = ExtractNumbers(value.toString()).first().toLongLong(&fits);
    // The run holds digits only, so a failed conversion can only mean that it was too large.
    return fits ? size : std::numeric_limits<qint64>::max();
}

} // namespace RowTests
} // namespace vrn
