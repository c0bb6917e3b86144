// Reading the books in the accounting tests: rows as text, totals, line counts, and statements run
// behind the program's back.
#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QtTest>

#include "accounting/VoucherStore.h"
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

// The test parties: 57 and 59 detail accounts of group 60, 58 a bank account.
inline void addTestAccounts()
{
    TDatabase::instance().exec(
        QStringLiteral("INSERT INTO hesab (id_hesab, grooh, moin, hesab, name) VALUES "
                       "(57, 60, 1, 1, 'مستاجر'), (59, 60, 1, 2, 'موجر'), (58, 10, 2, 1, 'بانک ملت')"));
}

// A receipts or payments window's header for 57 (or partyId) on 1402/03/07, claiming its number.
inline TreasuryHeader treasuryHeader(Treasury kind, qint64 voucher = 1, qint64 partyId = 57)
{
    TreasuryHeader h;
    h.kind = kind;
    h.voucher = voucher;
    h.claim = true;
    h.date = QStringLiteral("1402/03/07");
    h.sharhSanad = QStringLiteral("سند اجاره");
    h.sharhRadif = QStringLiteral("اجاره");
    h.partyId = partyId;
    return h;
}

} // namespace vrn::test
