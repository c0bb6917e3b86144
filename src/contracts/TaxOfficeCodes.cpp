/*
 * Turns the tax form's list choices and amounts into the codes and texts it stores. The list
 * functions build the texts that the code functions later search, so a text must come back exactly
 * as it was offered, or no code results. Season dates come from one table, which also feeds the
 * season list. The office and city lookups work on rows passed in by the caller and depend on the
 * order of those rows. Nothing here keeps changing state; input that doesn't match gives an empty
 * optional or an unfilled result.
 */
#include "contracts/TaxOfficeCodes.h"

#include <algorithm>

#include <QCollator>
#include <QLocale>

namespace vrn::taxoffice {
namespace {

// The season list's texts with their codes, months and last days.
struct SeasonRow
{
    QString text;
    Season season;
};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const QList<SeasonRow>& seasons()
{
    static const QList<SeasonRow> rows = {
        {QStringLiteral("بهار"), {1, 1, 3, 31}},
        {QStringLiteral("تابستان"), {2, 4, 6, 31}},
        {QStringLiteral("پاییز"), {3, 7, 9, 30}},
        // Day 30 of month 12 exists in leap years only; the range simply includes it.
        {QStringLiteral("زمستان"), {4, 10, 12, 30}},
    };
    return rows;
}

std::optional<int> indexIn(const QStringList& texts, const QString& text)
{
    const qsizetype i = texts.indexOf(text);
    return i < 0 ? std::nullopt : std::optional<int>(int(i));
}

// Zero padding keeps the width fixed, so these texts sort in date order: 1402, 7, 1 gives
// "1402/07/01".
QString dateText(int year, int month, int day)
{
    return QStringLiteral("%1/%2/%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

} // namespace

QStringList seasonTexts()
{
    QStringList texts;
    for (const SeasonRow& row : seasons())
        texts << row.text;
    return texts;
}

QStringList personTypeTexts()
{
    return {QStringLiteral("حقیقی"), QStringLiteral("حقوقی غیر دولتی"),
            QStringLiteral("حقوقی دولتی سازمان ها و وزارت خانه ها")};
}

QStringList nationalityTexts()
{
    return {QStringLiteral("ایرانی"), QStringLiteral("خارجی")};
}

QStringList registrationTexts()
{
    return {QStringLiteral("نام کاربری دارم"), QStringLiteral("کد رهگیری دارم"),
            QStringLiteral("ثبت نام کد اقتصادی نکرده ام")};
}

QString naturalPerson()
{
    return personTypeTexts().constFirst();
}

std::optional<Season> seasonOf(const QString& text)
{
    for (const SeasonRow& row : seasons())
        if (row.text == text)
            return row.season;
    return std::nullopt;
}

QString seasonFirstDay(int year, const Season& season)
{
    return dateText(year, season.firstMonth, 1);
}

QString seasonLastDay(int year, const Season& season)
{
    return dateText(year, season.lastMonth, season.lastDay);
}

// Works in whole numbers, so no rounding occurs: 12345 times 91 is 1123395, which gives
// "112339.5"; 10 times 3 gives "3" with no point.
QString amountText(std::optional<qint64> commission, int factor)
{
    // An empty text, not a null one: the column holds "" rather than nothing.
    if (!commission)
        return QStringLiteral("");
    // 128 bits: the product of any 64-bit commission and the factor fits.
    const __int128 product = static_cast<__int128>(*commission) * factor;
    // The sign is set aside so that the remainders below are plain digits; -1 times 3 still gives
    // "-0.3".
    unsigned __int128 magnitude =
        product < 0 ? static_cast<unsigned __int128>(-product) : static_cast<unsigned __int128>(product);
    const int tenths = int(magnitude % 10);
    magnitude /= 10;
    QString digits;
    // Runs at least once, so a zero whole part is written as "0".
    do {
        digits.prepend(QLatin1Char(char('0' + int(magnitude % 10))));
        magnitude /= 10;
    } while (magnitude > 0);
    QString text = product < 0 ? QStringLiteral("-") + digits : digits;
    if (tenths != 0)
        text += QLatin1Char('.') + QString::number(tenths);
    return text;
}

// Counts from 1, unlike the two codes below, which are the bare list positions. Reordering any of
// these lists changes the codes.
std::optional<int> personTypeCode(const QString& text)
{
    const auto i = indexIn(personTypeTexts(), text);
    return i ? std::optional<int>(*i + 1) : std::nullopt;
}

std::optional<int> nationalityCode(const QString& text)
{
    return indexIn(nationalityTexts(), text);
}

std::optional<int> registrationCode(const QString& text)
{
    return indexIn(registrationTexts(), text);
}

std::optional<int> clauseCode(const QString& personType, bool clauseA, bool clauseB)
{
    if (personType != naturalPerson())
        return std::nullopt;
    // Clause A wins when both are set.
    if (clauseA)
        return 1;
    if (clauseB)
        return 2;
    return std::nullopt;
}

std::optional<qint64> codeNumber(const QString& text, qint64 max)
{
    // The largest qint64 has 19 digits; a longer text is refused even if it only has leading
    // zeros.
    if (text.isEmpty() || text.size() > 19)
        return std::nullopt;
    // Only ASCII digits pass, so signs, spaces and Persian digits are refused before the
    // conversion.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // A 19-digit text can still overflow, which the conversion reports through ok.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n > max)
        return std::nullopt;
    return n;
}

OfficeChange officeChange(const QList<Office>& offices, const QList<Zone>& zones, const QString& officeName)
{
    OfficeChange change;
    const auto office =
        std::find_if(offices.begin(), offices.end(), [&](const Office& o) { return o.name == officeName; });
    if (office == offices.end())
        return change;
    change.found = true;
    change.officeCode = office->code;
    change.provinceCode = office->provinceCode;
    // The first row with the office's province code is taken as the province's own row, so the
    // order of zones matters.
    const auto first = std::find_if(zones.begin(), zones.end(),
                                    [&](const Zone& z) { return z.provinceCode == office->provinceCode; });
    if (first == zones.end())
        return change;
    change.provinceFound = true;
    change.province = first->province;
    // The province's own row is not a city; its cities follow it until another province or the end.
    for (auto z = first + 1; z != zones.end() && z->provinceCode == office->provinceCode; ++z)
        change.cities << z->city;
    // Must be read before the sort below, which may move another city to the front.
    if (!change.cities.isEmpty())
        change.chosenCity = change.cities.constFirst();
    change.cities = sortedForList(change.cities);
    return change;
}

std::optional<QString> cityCode(const QList<Zone>& zones, const QString& province, const QString& city)
{
    // The loop runs to the end without stopping, so a later duplicate replaces an earlier match.
    std::optional<QString> code;
    for (const Zone& z : zones)
        if (z.city == city && z.province == province)
            code = z.cityCode;
    return code;
}

QStringList sortedForList(QStringList texts)
{
    // Plain code point order would put letters such as پ and گ after the basic Arabic ones; the
    // Persian collator follows the alphabet.
    QCollator collator(QLocale(QLocale::Persian, QLocale::Iran));
    std::stable_sort(texts.begin(), texts.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return texts;
}

} // namespace vrn::taxoffice
