// The criteria value, ExtractNumbers and the row tests.
#include "search/SearchCriteria.h"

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

qint64 wholeNumber(const QString& digits)
{
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!ok)
        throw Error(notANumber);
    return n;
}

} // namespace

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

std::optional<qint64> price(const QString& text)
{
    const QString digits = NumberEdit::asciiDigits(text).remove(QLatin1Char(',')).trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    return wholeNumber(digits);
}

std::optional<qint64> size(const QString& text)
{
    const QString digits = NumberEdit::asciiDigits(text).trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    return wholeNumber(digits);
}

int date(const QString& year, const QString& month, const QString& day)
{
    return int(wholeNumber(year) * 10000 + wholeNumber(month) * 100 + wholeNumber(day));
}

std::optional<int> storedDate(const QVariant& value)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}/[0-9]{2}/[0-9]{2}$"));
    if (value.isNull())
        return std::nullopt;
    const QString text = value.toString();
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return text.left(4).toInt() * 10000 + text.mid(5, 2).toInt() * 100 + text.mid(8, 2).toInt();
}

std::optional<qint64> storedSize(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    // Longer runs than a 64-bit number holds are larger than any criterion.
    QString run = ExtractNumbers(value.toString()).first();
    while (run.size() > 1 && run.startsWith(QLatin1Char('0')))
        run.remove(0, 1);
    if (run.size() > 18)
        return std::numeric_limits<qint64>::max();
    return run.toLongLong();
}

namespace {

// Test 1 of both sides: the entry date within the ticked bounds, inclusive; a malformed date fails.
bool dateHolds(const SearchCriteria& c, const QVariant& stored)
{
    const bool from = c.ticked(QStringLiteral("az_tarikh"));
    const bool to = c.ticked(QStringLiteral("ta_tarikh"));
    if (!from && !to)
        return true;
    const std::optional<int> d = storedDate(stored);
    if (!d)
        return false;
    if (from && *d < date(c.text(QStringLiteral("year")), c.text(QStringLiteral("month")),
                          c.text(QStringLiteral("day"))))
        return false;
    if (to && *d > date(c.text(QStringLiteral("year2")), c.text(QStringLiteral("month2")),
                        c.text(QStringLiteral("day2"))))
        return false;
    return true;
}

bool within(qint64 v, std::optional<qint64> min, std::optional<qint64> max)
{
    return (!min || v >= *min) && (!max || v <= *max);
}

// A stored single value against a minimum and a maximum; null holds only without limits.
bool sizeHolds(const QVariant& stored, std::optional<qint64> min, std::optional<qint64> max)
{
    const std::optional<qint64> v = storedSize(stored);
    if (!v)
        return !min && !max;
    return within(*v, min, max);
}

// A stored single value against one limit (a maximum or a minimum).
bool limitHolds(const QVariant& stored, std::optional<qint64> limit, bool isMaximum)
{
    if (!limit)
        return true;
    const std::optional<qint64> v = storedSize(stored);
    return v && (isMaximum ? *v <= *limit : *v >= *limit);
}

std::optional<qint64> sizeOf(const SearchCriteria& c, const QString& control)
{
    return size(c.text(control));
}

// The owners' price: null or 0 holds exactly with the box ticked.
bool ownerPriceHolds(const SearchCriteria& c, const QVariant& stored, const QString& name, const QString& box)
{
    if (stored.isNull() || stored.toLongLong() == 0)
        return c.ticked(box);
    return within(stored.toLongLong(), price(c.text(QStringLiteral("min_") + name)),
                  price(c.text(QStringLiteral("max_") + name)));
}

// A stored price bound; null and 0 are absent.
std::optional<qint64> bound(const QVariant& v)
{
    if (v.isNull() || v.toLongLong() == 0)
        return std::nullopt;
    return v.toLongLong();
}

// The applicants' price: the stated range inside the criteria (from a file: the file's price inside
// the stated range); a request stating no price holds exactly with the box ticked.
bool applicantPriceHolds(const SearchCriteria& c, const RowValues& row, const QString& name, const QString& box)
{
    const std::optional<qint64> smin = bound(row.value(QStringLiteral("min_") + name));
    const std::optional<qint64> smax = bound(row.value(QStringLiteral("max_") + name));
    if (!smin && !smax)
        return c.ticked(box);
    const std::optional<qint64> cmin = price(c.text(QStringLiteral("min_") + name));
    const std::optional<qint64> cmax = price(c.text(QStringLiteral("max_") + name));
    if (c.fromFile) {
        const std::optional<qint64> v = cmin ? cmin : cmax;
        return !v || ((!smin || *smin <= *v) && (!smax || *smax >= *v));
    }
    return (!smin || within(*smin, cmin, cmax)) && (!smax || within(*smax, cmin, cmax));
}

// The applicants' sizes: the stated range overlaps the criteria, strictly; a null bound is open.
// From a file: the file's size within the stated range, inclusive.
bool applicantRangeHolds(const SearchCriteria& c, const RowValues& row, const QString& name)
{
    const std::optional<qint64> smin = storedSize(row.value(QStringLiteral("min_") + name));
    const std::optional<qint64> smax = storedSize(row.value(QStringLiteral("max_") + name));
    const std::optional<qint64> cmin = sizeOf(c, QStringLiteral("min_") + name);
    const std::optional<qint64> cmax = sizeOf(c, QStringLiteral("max_") + name);
    if (c.fromFile) {
        const std::optional<qint64> v = cmin ? cmin : cmax;
        return !v || ((!smin || *smin <= *v) && (!smax || *smax >= *v));
    }
    return (!cmax || !smin || *smin < *cmax) && (!cmin || !smax || *smax > *cmin);
}

bool sizePair(const SearchCriteria& c, const RowValues& row, const QString& column, const QString& name)
{
    return sizeHolds(row.value(column), sizeOf(c, QStringLiteral("min_") + name),
                     sizeOf(c, QStringLiteral("max_") + name));
}

bool singleLimits(const SearchCriteria& c, const RowValues& row)
{
    return limitHolds(row.value(QStringLiteral("t_tabaghe")), sizeOf(c, QStringLiteral("t_tabaghe")), true) &&
           limitHolds(row.value(QStringLiteral("khab")), sizeOf(c, QStringLiteral("khab")), false) &&
           limitHolds(row.value(QStringLiteral("t_vahed_tabaghe")), sizeOf(c, QStringLiteral("t_vahed_tabaghe")),
                      true);
}

} // namespace

bool ownerPasses(const SearchCriteria& c, const RowValues& row)
{
    return dateHolds(c, row.value(QStringLiteral("malekin_date"))) &&
           ownerPriceHolds(c, row.value(QStringLiteral("fee_kol")), QStringLiteral("fee_kol"),
                           QStringLiteral("bigheimat_kol")) &&
           ownerPriceHolds(c, row.value(QStringLiteral("fee_metri")), QStringLiteral("fee_metri"),
                           QStringLiteral("bigheimat_metri")) &&
           sizePair(c, row, QStringLiteral("s_zamin"), QStringLiteral("s_zamin")) &&
           sizePair(c, row, QStringLiteral("zirbana"), QStringLiteral("zirbana")) &&
           sizePair(c, row, QStringLiteral("omre_bana"), QStringLiteral("omre_bana")) &&
           sizePair(c, row, QStringLiteral("toole_bar"), QStringLiteral("toole_bar")) &&
           sizePair(c, row, QStringLiteral("tabaghe"), QStringLiteral("tabaghe")) &&
           sizePair(c, row, QStringLiteral("ertefa"), QStringLiteral("ertefa")) && singleLimits(c, row);
}

bool applicantPasses(const SearchCriteria& c, const RowValues& row)
{
    return dateHolds(c, row.value(QStringLiteral("motaghaziyan_date"))) &&
           applicantPriceHolds(c, row, QStringLiteral("fee_kol"), QStringLiteral("bigheimat_kol")) &&
           applicantPriceHolds(c, row, QStringLiteral("fee_metri"), QStringLiteral("bigheimat_metri")) &&
           applicantRangeHolds(c, row, QStringLiteral("s_zamin")) &&
           applicantRangeHolds(c, row, QStringLiteral("zirbana")) &&
           applicantRangeHolds(c, row, QStringLiteral("omre_bana")) &&
           sizePair(c, row, QStringLiteral("tabaghe"), QStringLiteral("tabaghe")) &&
           sizePair(c, row, QStringLiteral("ertefa"), QStringLiteral("ertefa")) && singleLimits(c, row);
}

const QStringList& ownerColumns()
{
    static const QStringList columns{
        QStringLiteral("malekin_date"), QStringLiteral("fee_kol"),   QStringLiteral("fee_metri"),
        QStringLiteral("s_zamin"),      QStringLiteral("zirbana"),   QStringLiteral("omre_bana"),
        QStringLiteral("toole_bar"),    QStringLiteral("tabaghe"),   QStringLiteral("ertefa"),
        QStringLiteral("t_tabaghe"),    QStringLiteral("khab"),      QStringLiteral("t_vahed_tabaghe")};
    return columns;
}

const QStringList& applicantColumns()
{
    static const QStringList columns{
        QStringLiteral("motaghaziyan_date"), QStringLiteral("min_fee_kol"),   QStringLiteral("max_fee_kol"),
        QStringLiteral("min_fee_metri"),     QStringLiteral("max_fee_metri"), QStringLiteral("min_s_zamin"),
        QStringLiteral("max_s_zamin"),       QStringLiteral("min_zirbana"),   QStringLiteral("max_zirbana"),
        QStringLiteral("min_omre_bana"),     QStringLiteral("max_omre_bana"), QStringLiteral("tabaghe"),
        QStringLiteral("ertefa"),            QStringLiteral("t_tabaghe"),     QStringLiteral("khab"),
        QStringLiteral("t_vahed_tabaghe")};
    return columns;
}

} // namespace RowTests
} // namespace vrn
