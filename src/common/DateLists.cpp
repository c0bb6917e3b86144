/*
 * Fills three lists with plain numbers and turns their choice into a date and back. setToday and
 * setStoredText both end in setDate, which picks each part by its text; date and storedText read
 * the current texts.
 */
#include "common/DateLists.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>

namespace vrn {

int DateLists::lastYear()
{
    // In 1395 the list ends at 1410, as 1395 + 10 is only 1405; in 1404 it ends at 1414.
    return std::max(1410, shamsiToday().myyear.toInt() + 10);
}

DateLists::DateLists(QWidget* parent, const QString& dayName, const QString& monthName,
                     const QString& yearName)
    : QWidget(parent), m_day(new QComboBox(this)), m_month(new QComboBox(this)), m_year(new QComboBox(this))
{
    m_day->setObjectName(dayName);
    m_month->setObjectName(monthName);
    m_year->setObjectName(yearName);
    for (int d = 1; d <= 31; ++d)
        m_day->addItem(QString::number(d));
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(QString::number(m));
    for (int y = firstYear, last = lastYear(); y <= last; ++y)
        m_year->addItem(QString::number(y));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_day);
    layout->addWidget(new QLabel(QStringLiteral("/"), this));
    layout->addWidget(m_month);
    layout->addWidget(new QLabel(QStringLiteral("/"), this));
    layout->addWidget(m_year);
    // Comes last because a value can be chosen only once its list is filled.
    setToday();
}

void DateLists::select(QComboBox* list, const QString& value)
{
    // A value not in the list, such as a year before firstYear, leaves the choice as it was.
    const int i = list->findText(value);
    if (i >= 0)
        list->setCurrentIndex(i);
}

void DateLists::setToday(int addYears)
{
    Tmydate today = shamsiToday();
    today.myyear = QString::number(today.myyear.toInt() + addYears);
    setDate(today);
}

void DateLists::setDate(const Tmydate& date)
{
    // The items are unpadded: a stored "07" becomes 7 and finds the item "7".
    select(m_day, QString::number(date.myday.toInt()));
    select(m_month, QString::number(date.mymonth.toInt()));
    select(m_year, QString::number(date.myyear.toInt()));
}

bool DateLists::setStoredText(const QString& text)
{
    // Month and day may have one digit, so 1404/7/5 is read like 1404/07/05.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    setDate({m.captured(1), m.captured(2), m.captured(3)});
    return true;
}

Tmydate DateLists::date() const
{
    return {m_year->currentText(), m_month->currentText(), m_day->currentText()};
}

QString DateLists::storedText() const
{
    return storedDateText(date());
}

} // namespace vrn
