// The tax office's codes: seasons, amount texts, the taxpayer's list codes and the office and city tables.
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace vrn::taxoffice {

// The four seasons of a year, as the season list names them.
QStringList seasonTexts();
// The three person types, the two nationalities and the three registration states, in list order.
QStringList personTypeTexts();
QStringList nationalityTexts();
QStringList registrationTexts();
// The first person type, the only one that chooses a tax clause.
QString naturalPerson();

struct Season
{
    int code = 0; // 1 to 4
    int firstMonth = 0;
    int lastMonth = 0;
    int lastDay = 0;
};

// The season named by a text of the season list.
std::optional<Season> seasonOf(const QString& text);
// The stored date texts ("yyyy/mm/dd") of a season's first and last day in a year.
QString seasonFirstDay(int year, const Season& season);
QString seasonLastDay(int year, const Season& season);

// A commission of tomans times factor (91, 6 or 3), divided by 10: the whole part, or the whole
// part, "." and the tenths when there are any. Nothing (null) gives an empty text.
QString amountText(std::optional<qint64> commission, int factor);

// 1, 2 or 3 for the person types, 0 or 1 for the nationalities, 0, 1 or 2 for the registration
// states; nothing for any other text.
std::optional<int> personTypeCode(const QString& text);
std::optional<int> nationalityCode(const QString& text);
std::optional<int> registrationCode(const QString& text);
// 1 for clause A, 2 for clause B; nothing when neither is chosen, and nothing for a legal person,
// who chooses no clause.
std::optional<int> clauseCode(const QString& personType, bool clauseA, bool clauseB);

// A code caption as a whole number from 0 to max; nothing when it is not one.
std::optional<qint64> codeNumber(const QString& text, qint64 max);

// One row of EdareKol, codes as text.
struct Office
{
    QString name;
    QString code;
    QString provinceCode;
};

// One row of Zone1, codes as text.
struct Zone
{
    QString cityCode;
    QString city;
    QString province;
    QString provinceCode;
};

// What choosing an office changes.
struct OfficeChange
{
    bool found = false; // the office is in EdareKol; otherwise nothing below applies
    QString officeCode;
    QString provinceCode;
    bool provinceFound = false; // Zone1 holds the office's province
    QString province;
    QStringList cities; // the rows after the province's own row, sorted
    QString chosenCity; // the city of the row right after the province's row; empty when none
};

// The first office of that name, its province row in Zone1 and the cities that follow it.
OfficeChange officeChange(const QList<Office>& offices, const QList<Zone>& zones, const QString& officeName);
// The code of the last Zone1 row with that city and province; nothing when none has them.
std::optional<QString> cityCode(const QList<Zone>& zones, const QString& province, const QString& city);
// Texts in the order a sorted list shows them.
QStringList sortedForList(QStringList texts);

} // namespace vrn::taxoffice
