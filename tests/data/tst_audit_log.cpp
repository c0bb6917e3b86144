// Appending to a log column: within the column's bytes, dropping the oldest whole lines.
#include <QSqlQuery>
#include <QTest>

#include "data/AuditLog.h"
#include "support/TestDatabase.h"

using namespace vrn;

namespace {

TDatabase& db()
{
    return TDatabase::instance();
}

QVariant storedLog(qint64 id)
{
    return db().scalar(QStringLiteral("SELECT log FROM note WHERE id = ?"), {id});
}

} // namespace

class TestAuditLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        // A TINYTEXT log holds 255 bytes: a few lines fill it.
        db().exec(QStringLiteral("CREATE TABLE note (id INT PRIMARY KEY, log TINYTEXT NULL) "
                                 "DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci"));
        db().forgetSchema();
    }

    void init() { db().exec(QStringLiteral("DELETE FROM note")); }

    // Lines of 50 bytes: "NN", 23 two-byte letters and CR LF; five of them take 250 of the 255 bytes.
    void append_data()
    {
        const auto line = [](int n) {
            return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) + QString(23, QChar(0x06CC)) +
                   QStringLiteral("\r\n");
        };
        const QString first = line(1);
        QString five;
        for (int n = 1; n <= 5; ++n)
            five += line(n);
        // A new line of the given bytes.
        const auto stamp = [](int bytes) {
            return QStringLiteral("1403/02/09***10:00:00***") + QString(bytes - 26, QLatin1Char('u')) +
                   QStringLiteral("\r\n");
        };
        const QString persianStamp = QStringLiteral("1403/02/09***10:00:00***مدیر\r\n"); // 34 bytes
        QVERIFY(first.toUtf8().size() == 50 && persianStamp.toUtf8().size() == 34);

        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null log") << QVariant() << persianStamp << persianStamp;
        QTest::newRow("room left") << QVariant(first + line(2)) << persianStamp
                                   << first + line(2) + persianStamp;
        const QString fullAfter = five.left(4 * first.size()) + QStringLiteral("0123456789012345678\r\n");
        QTest::newRow("exactly full after")
            << QVariant(fullAfter) << persianStamp << fullAfter + persianStamp;
        // 250 + 34 is 29 bytes too many: the first line goes, whole.
        QTest::newRow("one line dropped")
            << QVariant(five) << persianStamp << five.mid(first.size()) + persianStamp;
        // 50 bytes too many end exactly at the first line's end; one more takes the second line too.
        QTest::newRow("excess ends a line")
            << QVariant(five) << stamp(55) << five.mid(first.size()) + stamp(55);
        QTest::newRow("excess a byte past a line")
            << QVariant(five) << stamp(56) << five.mid(2 * first.size()) + stamp(56);
        // A log with no line end cannot be cut into lines: it goes whole.
        QTest::newRow("no line end") << QVariant(QString(120, QChar(0x06CC))) << persianStamp << persianStamp;
        // Lines ended by LF alone are cut at their ends as well.
        QString bare;
        for (int n = 1; n <= 5; ++n)
            bare += line(n).chopped(2) + QStringLiteral("-\n");
        QTest::newRow("LF lines") << QVariant(bare) << persianStamp
                                  << bare.mid(bare.indexOf(QLatin1Char('\n')) + 1) + persianStamp;
    }
    void append()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        db().exec(QStringLiteral("INSERT INTO note (id, log) VALUES (1, ?), (2, ?)"), {stored, stored});
        appendToLog(db(), QStringLiteral("note"), QStringLiteral("id"), {1, 2}, line);
        QCOMPARE(storedLog(1).toString(), expected);
        QCOMPARE(storedLog(2).toString(), expected);
        QVERIFY(expected.toUtf8().size() <= 255);
    }

    // The assignment joins other columns in one UPDATE, with the line bound once.
    void inOneStatement()
    {
        db().exec(QStringLiteral("ALTER TABLE note ADD COLUMN word VARCHAR(10) NULL"));
        db().forgetSchema();
        db().exec(QStringLiteral("INSERT INTO note (id, log, word) VALUES (1, 'a\r\n', 'x')"));
        const LogAppend log = logAppend(db(), QStringLiteral("note"), QStringLiteral("b\r\n"));
        db().exec(QStringLiteral("UPDATE note SET word = ?, %1 WHERE id = ?").arg(log.sql),
                  {"y", log.line, 1});
        QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(word, '|', log) FROM note")).toString(),
                 QStringLiteral("y|a\r\nb\r\n"));
        db().exec(QStringLiteral("ALTER TABLE note DROP COLUMN word"));
        db().forgetSchema();
    }

private:
    std::unique_ptr<test::TestDatabase> m_db;
};

QTEST_MAIN(TestAuditLog)
#include "tst_audit_log.moc"
