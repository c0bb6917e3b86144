// The advanced search's engines as bound SQL.
#include "search/AdvancedSearch.h"

#include <limits>

#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "data/UsersFilter.h"

namespace vrn {
namespace {

using namespace CriteriaWords;

// Builds "a AND b AND ..." with its values in order.
class Builder
{
public:
    void add(const QString& part, const QVariantList& values = {})
    {
        m_parts << part;
        m_values << values;
    }
    QVariantList& values() { return m_values; }
    SearchCondition result() const { return {m_parts.join(QStringLiteral(" AND ")), m_values}; }

    void like(const QString& column, const QString& text)
    {
        add(column + QStringLiteral(" LIKE ?") + likeEscape(), {wildcardPattern(text)});
    }

private:
    QStringList m_parts;
    QVariantList m_values;
};

const QString setFlag = QStringLiteral("%1 IN (-1, 1, 255)");
const QString unsetFlag = QStringLiteral("(%1 IS NULL OR %1 = 0)");

// Vocabulary words compare exactly, byte for byte: the collation would take a word with a ZWNJ or a
// trailing space for the plain one. The collated IN keeps the (moamele_type, melk_type) index usable.
void exactWords(Builder& b, const QString& column, const QStringList& words)
{
    const QString marks = QStringList(words.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    QVariantList values;
    for (int twice = 0; twice < 2; ++twice)
        for (const QString& w : words)
            values << w;
    b.add(QStringLiteral("%1 IN (%2) AND CAST(%1 AS BINARY) IN (%2)").arg(column, marks), values);
}

void deal(Builder& b, const QString& word)
{
    const QString column = QStringLiteral("moamele_type");
    exactWords(b, column,
               word == rentGroup ? QStringList{mortgage, rent, mortgageAndRent} : QStringList{word});
}

// "سایر" is every type that is none of the nine words exactly; matching counts a record without a
// type among them too, as it searches "سایر" for such a record.
void type(Builder& b, const QString& word, bool matching)
{
    const QString column = QStringLiteral("melk_type");
    if (word == any)
        return;
    if (word == landOrVilla) {
        exactWords(b, column, {land, villa});
    } else if (word == other) {
        QVariantList types;
        for (const QString& t : namedTypes())
            types << t;
        const QString notNamed =
            QStringLiteral("CAST(melk_type AS BINARY) NOT IN (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        b.add(matching ? QStringLiteral("(melk_type IS NULL OR %1)").arg(notNamed) : notNamed, types);
    } else {
        exactWords(b, column, {word});
    }
}

void states(Builder& b, const SearchCriteria& c, const QString& contractColumn)
{
    const QString contract = c.text(QStringLiteral("vaziyat_gharardad"));
    if (contract == notUnderContract)
        b.add(unsetFlag.arg(contractColumn));
    else if (contract == underContract)
        b.add(setFlag.arg(contractColumn));
    const QString archive = c.text(QStringLiteral("vaziyat_arshiv"));
    if (archive == notArchived)
        b.add(unsetFlag.arg(QStringLiteral("arshiv")));
    else if (archive == archived)
        b.add(setFlag.arg(QStringLiteral("arshiv")));
}

void user(Builder& b, const SearchCriteria& c)
{
    QVariantList values;
    const QString part = UsersFilter::condition(QStringLiteral("user_name"), c.text(QStringLiteral("users")), values);
    if (!part.isEmpty())
        b.add(part, values);
}

// The five "or" pairs: either value or no value; an empty text lets every value through.
void pairs(Builder& b, const SearchCriteria& c)
{
    for (const char* name : {"mantaghe_melk", "position_melk", "karbari_melk", "pishraft", "sanad_type"}) {
        const QString column = QLatin1String(name);
        if (!c.isSet(column))
            continue;
        const QString first = c.text(column);
        const QString second = c.text(column + QLatin1Char('2'));
        if (first.isEmpty() || second.isEmpty())
            continue;
        b.add(QStringLiteral("(%1 LIKE ?%2 OR %1 LIKE ?%2 OR %1 IS NULL)").arg(column, likeEscape()),
              {wildcardPattern(first), wildcardPattern(second)});
    }
}

void villaKind(Builder& b, const SearchCriteria& c, bool nullPasses)
{
    if (!c.isSet(QStringLiteral("vila_type")))
        return;
    QString part = QStringLiteral("villa_type LIKE ?") + likeEscape();
    QVariantList values{wildcardPattern(c.text(QStringLiteral("vila_type")))};
    if (nullPasses)
        part += QStringLiteral(" OR villa_type IS NULL");
    if (c.text(QStringLiteral("melk")) == landOrVilla) {
        part += QStringLiteral(" OR CAST(melk_type AS BINARY) = ?");
        values << land;
    }
    b.add(QLatin1Char('(') + part + QLatin1Char(')'), values);
}

// Matching from a request that names a villa kind: a file whose own kind, as its matching would
// select it in the criteria list, is not found in the request's (the test from the file's side) is
// left out; a file without a kind, or with one the list does not hold, passes.
void requestVilla(Builder& b, const SearchCriteria& c)
{
    if (!c.fromRequest || c.requestVilla.isNull())
        return;
    b.add(QStringLiteral(
              "(villa_type IS NULL OR CAST(villa_type AS BINARY) = ? OR CAST(villa_type AS BINARY) NOT "
              "IN (SELECT CAST(villa_type AS BINARY) FROM setting WHERE villa_type IS NOT NULL) "
              "OR ? LIKE CONCAT('%', REPLACE(villa_type, '!', '!!'), '%')%1)")
              .arg(likeEscape()),
          {any, c.requestVilla.toString()});
}

void dates(Builder& b, const SearchCriteria& c, const QString& column)
{
    const bool from = c.ticked(QStringLiteral("az_tarikh"));
    const bool to = c.ticked(QStringLiteral("ta_tarikh"));
    if (!from && !to)
        return;
    // Only "yyyy/mm/dd" compares; in that form the text orders as the date does.
    b.add(column + QStringLiteral(" REGEXP '^[0-9]{4}/[0-9]{2}/[0-9]{2}$'"));
    const auto text = [](int yyyymmdd) {
        return QStringLiteral("%1/%2/%3")
            .arg(yyyymmdd / 10000, 4, 10, QLatin1Char('0'))
            .arg(yyyymmdd / 100 % 100, 2, 10, QLatin1Char('0'))
            .arg(yyyymmdd % 100, 2, 10, QLatin1Char('0'));
    };
    if (from) {
        const int d = RowTests::date(c.text(QStringLiteral("year")), c.text(QStringLiteral("month")),
                                     c.text(QStringLiteral("day")));
        b.add(column + QStringLiteral(" >= ?"), {text(d)});
    }
    if (to) {
        const int d = RowTests::date(c.text(QStringLiteral("year2")), c.text(QStringLiteral("month2")),
                                     c.text(QStringLiteral("day2")));
        b.add(column + QStringLiteral(" <= ?"), {text(d)});
    }
}

// "expr >= min AND expr <= max" for the limits given; empty without limits.
QString range(const QString& expr, std::optional<qint64> min, std::optional<qint64> max, QVariantList& values)
{
    QStringList parts;
    if (min) {
        parts << expr + QStringLiteral(" >= ?");
        values << *min;
    }
    if (max) {
        parts << expr + QStringLiteral(" <= ?");
        values << *max;
    }
    return parts.join(QStringLiteral(" AND "));
}

std::optional<qint64> sizeOf(const SearchCriteria& c, const QString& control)
{
    return RowTests::size(c.text(control));
}

// A single stored size within its limits; null only without limits (a comparison with null fails).
// Matching lets through a record that states no size (null or no digits).
void sizeRange(Builder& b, const SearchCriteria& c, const QString& name)
{
    QVariantList values;
    const QString part = range(AdvancedSearch::sizeExpression(name), sizeOf(c, QStringLiteral("min_") + name),
                               sizeOf(c, QStringLiteral("max_") + name), values);
    if (part.isEmpty())
        return;
    b.add(c.matching() ? QStringLiteral("(%1 OR (%2))").arg(AdvancedSearch::unstatedSize(name), part) : part,
          values);
}

void singleLimits(Builder& b, const SearchCriteria& c)
{
    const struct
    {
        const char* name;
        const char* op;
    } limits[] = {{"t_tabaghe", " <= ?"}, {"khab", " >= ?"}, {"t_vahed_tabaghe", " <= ?"}};
    for (const auto& l : limits) {
        const QString name = QLatin1String(l.name);
        if (const std::optional<qint64> limit = sizeOf(c, name))
            b.add(AdvancedSearch::sizeExpression(name) + QLatin1String(l.op), {*limit});
    }
}

void ownerPrice(Builder& b, const SearchCriteria& c, const QString& name, const QString& box)
{
    QVariantList values;
    const QString inRange = range(name, RowTests::price(c.text(QStringLiteral("min_") + name)),
                                  RowTests::price(c.text(QStringLiteral("max_") + name)), values);
    if (c.ticked(box)) {
        if (!inRange.isEmpty())
            b.add(QStringLiteral("(%1 IS NULL OR %1 = 0 OR (%2))").arg(name, inRange), values);
    } else {
        b.add(inRange.isEmpty() ? QStringLiteral("%1 <> 0").arg(name)
                                : QStringLiteral("(%1 <> 0 AND %2)").arg(name, inRange),
              values);
    }
}

void applicantPrice(Builder& b, const SearchCriteria& c, const QString& name, const QString& box)
{
    const QString smin = QStringLiteral("min_") + name;
    const QString smax = QStringLiteral("max_") + name;
    const std::optional<qint64> cmin = RowTests::price(c.text(smin));
    const std::optional<qint64> cmax = RowTests::price(c.text(smax));
    QVariantList values;
    QString inner;
    // Each stated bound (null and 0 state nothing) against the criteria.
    const auto absent = [](const QString& col) { return QStringLiteral("COALESCE(%1, 0) = 0").arg(col); };
    if (c.fromFile) {
        if (const std::optional<qint64> v = cmin ? cmin : cmax) {
            inner = QStringLiteral("(%1 OR %2 <= ?) AND (%3 OR %4 >= ?)").arg(absent(smin), smin, absent(smax), smax);
            values << *v << *v;
        }
    } else if (cmin || cmax) {
        const QString low = range(smin, cmin, cmax, values);
        const QString high = range(smax, cmin, cmax, values);
        inner = QStringLiteral("(%1 OR (%2)) AND (%3 OR (%4))").arg(absent(smin), low, absent(smax), high);
    }
    if (c.ticked(box)) {
        // A request stating no price passes the inner test already.
        if (!inner.isEmpty())
            b.add(QLatin1Char('(') + inner + QLatin1Char(')'), values);
        return;
    }
    const QString states = QStringLiteral("NOT (%1 AND %2)").arg(absent(smin), absent(smax));
    b.add(inner.isEmpty() ? states : QStringLiteral("(%1 AND %2)").arg(states, inner), values);
}

// The request's stated sizes overlap the criteria, strictly; null bounds are open. From a file: the
// file's size within the stated bounds, inclusive, a bound without digits ("نامحدود") open as well.
void applicantRange(Builder& b, const SearchCriteria& c, const QString& name)
{
    const QString smin = QStringLiteral("min_") + name;
    const QString smax = QStringLiteral("max_") + name;
    const std::optional<qint64> cmin = sizeOf(c, smin);
    const std::optional<qint64> cmax = sizeOf(c, smax);
    const bool fromFile = c.fromFile;
    const auto open = [fromFile](const QString& col, const QString& op) {
        return QStringLiteral("(%1 OR %2 %3 ?)")
            .arg(fromFile ? AdvancedSearch::unstatedSize(col) : col + QStringLiteral(" IS NULL"),
                 AdvancedSearch::sizeExpression(col), op);
    };
    if (c.fromFile) {
        if (const std::optional<qint64> v = cmin ? cmin : cmax)
            b.add(open(smin, QStringLiteral("<=")) + QStringLiteral(" AND ") + open(smax, QStringLiteral(">=")),
                  {*v, *v});
        return;
    }
    if (cmax)
        b.add(open(smin, QStringLiteral("<")), {*cmax});
    if (cmin)
        b.add(open(smax, QStringLiteral(">")), {*cmin});
}

} // namespace

namespace AdvancedSearch {

QString sizeExpression(const QString& column)
{
    // The first run of digits of any script, its Persian and Arabic-Indic digits made ASCII; "" is 0.
    QString run = QStringLiteral("REGEXP_SUBSTR(%1, '[0-9۰-۹٠-٩]+')").arg(column);
    const QString persian = QStringLiteral("۰۱۲۳۴۵۶۷۸۹");
    const QString arabic = QStringLiteral("٠١٢٣٤٥٦٧٨٩");
    for (int d = 0; d < 10; ++d) {
        run = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(run, persian.at(d), QString::number(d));
        run = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(run, arabic.at(d), QString::number(d));
    }
    // Rows written with ASCII digits only (all since the digit normalisation) skip the replacing.
    // Runs longer than a 64-bit number holds count as its largest value, as matching's criteria do.
    return QStringLiteral("LEAST(CAST(CONCAT('0', IF(%1 REGEXP '[۰-۹٠-٩]', %2, REGEXP_SUBSTR(%1, '[0-9]+'))) "
                          "AS DECIMAL(65, 0)), %3)")
        .arg(column, run)
        .arg(std::numeric_limits<qint64>::max());
}

QString unstatedSize(const QString& column)
{
    return QStringLiteral("(%1 IS NULL OR %1 NOT REGEXP '[0-9۰-۹٠-٩]')").arg(column);
}

void apply(PagedQueryModel& model, const SearchCondition& condition)
{
    model.setFilter(condition.where, condition.values);
}

} // namespace AdvancedSearch

namespace {

// What both sides compare alike: deal, type, user, states, name, description and permit kind.
void sharedWords(Builder& b, const SearchCriteria& c, const QString& deal_, const QString& contractColumn,
                 const QString& nameColumn)
{
    deal(b, deal_);
    type(b, c.text(QStringLiteral("melk")), c.matching());
    user(b, c);
    states(b, c, contractColumn);
    // The typed search never finds a record without a name; matching does not ask for one.
    const QString name = c.text(QStringLiteral("moshakhasat"));
    if (!c.matching() || !name.isEmpty())
        b.like(nameColumn, name);
    if (!c.text(QStringLiteral("tozihat")).isEmpty())
        b.like(QStringLiteral("info_melk"), c.text(QStringLiteral("tozihat")));
    if (!c.text(QStringLiteral("javaz")).isEmpty())
        b.like(QStringLiteral("javaz_type"), c.text(QStringLiteral("javaz")));
}

} // namespace

SearchCondition search_pish_ma(const SearchCriteria& c)
{
    Builder b;
    const QString word = c.text(QStringLiteral("moamele"));
    sharedWords(b, c, word == purchase ? sale : word, QStringLiteral("gharardad_malekin"),
                QStringLiteral("name_malek"));
    const QString address = c.text(QStringLiteral("address"));
    if (!address.isEmpty()) {
        const QString pattern = wildcardPattern(address);
        b.add(QStringLiteral("(address_melk LIKE ?%1 OR code_posti LIKE ?%1 OR pelak LIKE ?%1)").arg(likeEscape()),
              {pattern, pattern, pattern});
    }
    const QString hurry = c.text(QStringLiteral("mohlat"));
    if (hurry == inHurry)
        b.add(setFlag.arg(QStringLiteral("ajale")));
    else if (hurry == notInHurry)
        b.add(unsetFlag.arg(QStringLiteral("ajale")));
    if (c.isSet(QStringLiteral("manba")))
        b.like(QStringLiteral("manba_etela"), c.text(QStringLiteral("manba")));
    pairs(b, c);
    villaKind(b, c, false);
    requestVilla(b, c);

    dates(b, c, QStringLiteral("malekin_date"));
    ownerPrice(b, c, QStringLiteral("fee_kol"), QStringLiteral("bigheimat_kol"));
    ownerPrice(b, c, QStringLiteral("fee_metri"), QStringLiteral("bigheimat_metri"));
    for (const char* name : {"s_zamin", "zirbana", "omre_bana", "toole_bar", "tabaghe", "ertefa"})
        sizeRange(b, c, QLatin1String(name));
    singleLimits(b, c);
    return b.result();
}

SearchCondition search_pish_mo(const SearchCriteria& c)
{
    Builder b;
    const QString word = c.text(QStringLiteral("moamele"));
    sharedWords(b, c, word == sale ? purchase : word == preSale ? prePurchase : word,
                QStringLiteral("gharardad_motaghaziyan"), QStringLiteral("name_motaghazi"));
    pairs(b, c);
    villaKind(b, c, true);

    dates(b, c, QStringLiteral("motaghaziyan_date"));
    applicantPrice(b, c, QStringLiteral("fee_kol"), QStringLiteral("bigheimat_kol"));
    applicantPrice(b, c, QStringLiteral("fee_metri"), QStringLiteral("bigheimat_metri"));
    for (const char* name : {"s_zamin", "zirbana", "omre_bana"})
        applicantRange(b, c, QLatin1String(name));
    for (const char* name : {"tabaghe", "ertefa"})
        sizeRange(b, c, QLatin1String(name));
    singleLimits(b, c);
    return b.result();
}

} // namespace vrn
