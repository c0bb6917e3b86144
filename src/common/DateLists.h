// Date entry as three drop-down lists: day, month and year of the Shamsi calendar.
#pragma once

#include <QWidget>

#include "common/ShamsiDate.h"

class QComboBox;

namespace vrn {

class DateLists : public QWidget
{
    Q_OBJECT
public:
    // The lists get the given object names, so that a form finds them by name.
    explicit DateLists(QWidget* parent = nullptr, const QString& dayName = QStringLiteral("day"),
                       const QString& monthName = QStringLiteral("month"),
                       const QString& yearName = QStringLiteral("year"));

    static constexpr int firstYear = 1385;
    // The later of 1410 and this year + 10.
    static int lastYear();

    QComboBox* dayList() const { return m_day; }
    QComboBox* monthList() const { return m_month; }
    QComboBox* yearList() const { return m_year; }

    // Today, optionally moved by whole years.
    void setToday(int addYears = 0);
    void setDate(const Tmydate& date);
    // Selects the date of a stored "yyyy/mm/dd" text; false when the text is not such a date.
    bool setStoredText(const QString& text);
    // The chosen date as stored text, month and day zero-padded.
    QString storedText() const;
    Tmydate date() const;

private:
    static void select(QComboBox* list, const QString& value);

    QComboBox* m_day;
    QComboBox* m_month;
    QComboBox* m_year;
};

} // namespace vrn
