// Reading the books in the accounting tests: rows as text, totals, line counts, and statements run
// behind the program's back.
#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QtTest>

#include "data/Database.h"
#include "support/TestDatabase.h"

namespace vrn::test {

// Each row's columns joined by "|", null as "NULL".
inline QStringList rows(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = TDatabase::instance().exec(sql, values);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// An account's "bed|bes".
inline QString totals(qint64 id)
{
    return rows(QStringLiteral("SELECT bed, bes FROM hesab WHERE id_hesab = ?"), {id}).value(0);
}

inline int lineCount()
{
    return TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM asnad")).toInt();
}

// Runs statements behind the program's back, on the test database.
inline void admin(const TestDatabase& t, const QString& sql)
{
    QSqlQuery q(t.admin());
    if (!q.exec(QStringLiteral("USE `%1`").arg(t.name())) || !q.exec(sql))
        QFAIL(qPrintable(q.lastError().text()));
}

} // namespace vrn::test
