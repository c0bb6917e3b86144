// Shamsi (Solar Hijri) dates: conversion from Gregorian and the stored text form.
#pragma once

#include <QDate>
#include <QString>

namespace vrn {

// Year, month and day as decimal texts without leading zeros.
struct Tmydate
{
    QString myyear;
    QString mymonth;
    QString myday;
};

Tmydate MiladyToShamsi(const QDate& date);
// "yyyy/mm/dd" with month and day padded to two digits.
QString storedDateText(const Tmydate& date);
QString storedDateText(int year, int month, int day);
// Today's Shamsi date from the clock seam.
Tmydate shamsiToday();
QString shamsiTodayText();
// The Gregorian date of a Shamsi date; invalid when the date does not exist.
QDate shamsiToGregorian(int year, int month, int day);
// The audit line appended to a row's log: "yyyy/mm/dd***time***user" and CR LF.
QString auditLine(const QString& userName);

} // namespace vrn
