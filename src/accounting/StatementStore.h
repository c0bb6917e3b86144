// The account statement: one account's lines in a period, their sums, the in-list search and the
// printed statement's data.
#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "accounting/Ledger.h"

class QWidget;

namespace vrn {

class PagedQueryModel;

// An account and its period, both ends "yyyy/mm/dd" zero-padded and included.
struct StatementQuery
{
    qint64 accountId = 0;
    QString from;
    QString to;
};

// One printed line.
struct StatementLine
{
    qint64 id = 0;
    qint64 voucher = 0;
    QString date;
    QString sharhRadif;
    qint64 bed = 0;
    qint64 bes = 0;
};

// What the statement template prints: its memos and the lines in list order.
struct StatementReport
{
    QString Memo7;       // "تاریخ گزارش  " and today unpadded
    QString name_soorat; // the account's name
    QList<StatementLine> lines;
    QString bed; // the totals of the lines, grouped by three
    QString bes;
    QString mande_hesab; // the magnitude of bes - bed
    QString besbed;      // its side word, or nothing
};

namespace StatementStore {

// The grid's columns, first the key that carries the tick box.
void setColumns(PagedQueryModel& model);
// The lines of the period in line-id order until a title is clicked; with text, only those whose
// description, debit, credit or voucher number contains it literally.
void show(PagedQueryModel& model, const StatementQuery& query, const QString& text = {});
// The period's sums by one statement.
Totals sums(const StatementQuery& query);

// The lines of these ids in the given order, read by pages of bound ids.
QList<StatementLine> lines(const QList<qint64>& ids);
// The printed statement of these lines (see StatementReport).
StatementReport report(qint64 accountId, const QList<qint64>& ids);

// Rows read by one statement when printing.
inline constexpr int printPage = 500;

} // namespace StatementStore

} // namespace vrn
