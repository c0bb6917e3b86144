// The connection: schema, bound statements, inserted ids, transactions, reconnection.
#include <optional>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <QLineEdit>

#include "common/AppState.h"
#include "common/ColumnLengths.h"
#include "common/Errors.h"
#include "common/RightsGuard.h"
#include "common/TextBoxLabels.h"
#include "data/Database.h"
#include "data/ReminderStore.h"
#include "data/SchemaColumns.h"
#include "data/TableWrites.h"
#include "support/SecondWorkstation.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::SecondWorkstation;
using test::TestDatabase;

namespace {

namespace Texts {
// Compared in full with the text of the DbError that a lock refusal ends in, so a change in the
// wording there has to be made here too.
const QString busy = QStringLiteral("ایستگاه دیگری در همین لحظه روی همین اطلاعات کار می کند و "
                                    "چیزی ذخیره نشد؛ لطفا دوباره تلاش کنید.");
} // namespace Texts

} // namespace

// Tests that talk to the server begin with a local TestDatabase, which has to exist before db is
// used; they then drive the program's shared connection through db and use t.admin() as an outside
// session that can lock rows or kill connections. State put on the shared objects (settings,
// hooks, application state) outlives a test function, so a test that changes it puts it back.
class TestDatabaseConnection : public QObject
{
    Q_OBJECT
    TDatabase& db = TDatabase::instance();

private slots:
    // Compares the server's catalogue with schemaTables(), table by table. The count is fixed at
    // 14, so a table added to the schema needs this number changed along with the list.
    void schemaHasEveryTableAndColumnInOrder()
    {
        TestDatabase t;
        QCOMPARE(schemaTables().size(), 14);
        for (const TableColumns& table : schemaTables()) {
            // An empty result is not enough by itself, since missingColumns also returns an empty
            // list for a table it does not know, as missingColumnIsReportedByName shows. The
            // catalogue query below supplies the real proof.
            QVERIFY2(db.missingColumns(table.table).isEmpty(), qPrintable(table.table));
            // ORDER BY ORDINAL_POSITION matters because the list comparison below is sensitive to
            // order: the same columns in another order fail.
            QSqlQuery q =
                db.exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                                       "TABLE_SCHEMA = ? AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                        {db.databaseName(), table.table});
            QStringList present;
            while (q.next())
                present << q.value(0).toString();
            QCOMPARE(present, table.columns);
            // Rollback and row locks, on which the transaction and lock tests rest, need a
            // transactional engine such as InnoDB; on MyISAM a rollback would leave the rows in
            // place.
            QCOMPARE(db.scalar(QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE "
                                              "TABLE_SCHEMA = ? AND TABLE_NAME = ?"),
                               {db.databaseName(), table.table})
                         .toString(),
                     QStringLiteral("InnoDB"));
        }
        // Loading the schema again changes nothing and fails on nothing.
        db.runScript(TestDatabase::readFile(QStringLiteral(":/data/schema.sql")));
        // The seed holds ten templates, so ten after a second load means that the script did not
        // add its rows twice.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sms_pishnevis")).toInt(), 10);
    }

    // Pins the seed rows by their exact ids, so renumbering the seed breaks this test even when
    // the texts stay the same.
    void seedHasTheAdministratorAndTheKeyTemplates()
    {
        TestDatabase t;
        QSqlQuery q = db.exec(QStringLiteral("SELECT id_user, name, tanzimat FROM user WHERE user_name = ?"),
                              {QStringLiteral("1")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toString(), QStringLiteral("مدیر نرم افزار"));
        QCOMPARE(q.value(2).toInt(), -1);
        // Joining the ordered ids into one string checks the count, the values and the absence of
        // gaps in a single comparison.
        QCOMPARE(db.scalar(QStringLiteral("SELECT GROUP_CONCAT(id_sms_pishnevis ORDER BY id_sms_pishnevis) "
                                          "FROM sms_pishnevis"))
                     .toString(),
                 QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
        QCOMPARE(db.scalar(QStringLiteral(
                               "SELECT id_sms_pishnevis FROM sms_pishnevis WHERE onvan_sms_pishnevis = ?"),
                           {QStringLiteral("ثبت مالکين")})
                     .toInt(),
                 6);
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM hesab")).toInt() > 0);
    }

    // Puts another session's insert between two of its own, then looks each row up by the id
    // returned. Comparing names rather than numbers leaves the test independent of how far apart
    // the server spaces the ids.
    void insertReturnsTheIdOfItsOwnRow()
    {
        TestDatabase t;
        const qint64 mine =
            db.insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("a")}});
        // The statement names no database, so it relies on the admin connection having the test
        // database as its default one.
        QSqlQuery other(t.admin());
        QVERIFY(other.exec(QStringLiteral("INSERT INTO ashkhas (name_ashkhas) VALUES ('b')")));
        const qint64 again =
            db.insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("c")}});
        QCOMPARE(db.scalar(QStringLiteral("SELECT name_ashkhas FROM ashkhas WHERE id_ashkhas = ?"), {mine})
                     .toString(),
                 QStringLiteral("a"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT name_ashkhas FROM ashkhas WHERE id_ashkhas = ?"), {again})
                     .toString(),
                 QStringLiteral("c"));
    }

    void valuesAreBoundNeverSpliced()
    {
        TestDatabase t;
        // Holds both kinds of quote, a semicolon, a comment mark and a backslash: spliced into a
        // quoted literal, it would end the literal and start a DELETE.
        const QString nasty = QStringLiteral("x\"; DELETE FROM user; -- ' \\");
        // Three different values go in: a text, a null QString and an invalid QVariant. Qt's SQL
        // drivers would bind the null QString as NULL, so the data layer has to turn it into an
        // empty text, while the invalid QVariant must arrive as NULL.
        const qint64 id =
            db.insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), nasty},
                                                  {QStringLiteral("address_ashkhas"), QString()},
                                                  {QStringLiteral("info_ashkhas"), QVariant()}});
        QSqlQuery q = db.exec(
            QStringLiteral(
                "SELECT name_ashkhas, address_ashkhas, info_ashkhas IS NULL FROM ashkhas WHERE id_ashkhas = ?"),
            {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), nasty);
        QCOMPARE(q.value(1).toString(), QString()); // an empty text stays a text
        QVERIFY(!q.value(1).isNull());
        QCOMPARE(q.value(2).toInt(), 1);
        // The one seeded account is still there, so the DELETE inside the text was stored as text
        // and not run.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM user")).toInt(), 1);
        // A table name cannot be bound as a value, so a name with a backquote that would end the
        // quoting has to finish in a DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, db.insert(QStringLiteral("ashkhas`; DROP TABLE user; --"), {}));
    }

    // Checks the failing path first and the committing one after it, counting rows of one table
    // that starts empty.
    void transactionsAreAllOrNothing()
    {
        TestDatabase t;
        auto count = [&] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ashkhas")).toInt(); };
        try {
            Transaction tx;
            db.insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("a")}});
            {
                // A nested Transaction joins the outer one: its commit makes nothing permanent,
                // which is why row b must vanish together with row a.
                Transaction inner;
                db.insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("b")}});
                inner.commit();
            }
            // The unknown table makes exec throw, so tx.commit() is skipped and tx is destroyed
            // uncommitted while the stack unwinds, before the catch block is entered. That
            // destruction does the rollback.
            db.exec(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
            tx.commit();
        } catch (const DbError&) {
        }
        QCOMPARE(count(), 0);
        {
            Transaction tx;
            db.insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("a")}});
            tx.commit();
        }
        QCOMPARE(count(), 1);
        // The nesting has to be fully unwound after both the failure and the commit; a leftover
        // open transaction would swallow later writes.
        QVERIFY(!db.inTransaction());
    }

    // Kills the session three times and recovers by a different route each time: the periodic
    // check, a read, and a write followed by a second write.
    void reconnectsAfterTheServerDropsTheConnection()
    {
        TestDatabase t;
        // The id is read through db, so it is the program's own session that dies, and the kill is
        // sent from the admin session. A failed QVERIFY in here marks the test as failed but
        // returns from the lambda alone.
        auto killMe = [&] {
            const qint64 id = db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
            QSqlQuery kill(t.admin());
            QVERIFY(kill.exec(QStringLiteral("KILL CONNECTION %1").arg(id)));
        };
        killMe();
        QVERIFY(db.keepAlive());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM user")).toInt(), 1);
        killMe();
        // A read is sent again on a new connection.
        QCOMPARE(db.scalar(QStringLiteral("SELECT DATABASE()")).toString(), t.name());
        killMe();
        // A write is not repeated blindly, but the next action finds the connection back.
        const Row row{{QStringLiteral("name_ashkhas"), QStringLiteral("a")}};
        // Either outcome is accepted: the insert may fail with a DbError or go through on a new
        // connection. What is ruled out is a row stored twice, hence the bound of 1 below.
        try {
            db.insert(QStringLiteral("ashkhas"), row);
        } catch (const DbError&) {
        }
        const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ashkhas")).toInt();
        QVERIFY(before <= 1);
        // No try block here: by now the connection must be back, and this insert has to add
        // exactly one row to whatever the earlier one left.
        db.insert(QStringLiteral("ashkhas"), row);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ashkhas")).toInt(), before + 1);
    }

    void passwordsWithSeparatorsAndQuotes()
    {
        TestDatabase t;
        // Semicolons and quotes are what a connection string uses as separators, so a password
        // pasted into one unescaped would be cut short or misread.
        const QString password = QStringLiteral("p;w\"d';x");
        QSqlQuery q(t.admin());
        // OR REPLACE lets the test start even if an earlier run stopped before its DROP USER.
        // Accounts belong to the server and not to the test database, so dropping the database
        // would not remove this one.
        q.prepare(QStringLiteral("CREATE OR REPLACE USER 'vrn_quote'@'%' IDENTIFIED BY ?"));
        q.addBindValue(password);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("GRANT ALL ON `%1`.* TO 'vrn_quote'@'%'").arg(t.name())));

        // Kept so that the shared connection can go back to its first account before vrn_quote is
        // dropped.
        const ConnectionSettings before = db.settings();
        ConnectionSettings s = t.settings();
        s.user = QStringLiteral("vrn_quote");
        s.password = password;
        QString error;
        QVERIFY2(db.connectWith(s, &error), qPrintable(error));
        // CURRENT_USER() answers in the form user@host; the part before the @ shows which account
        // the server really matched.
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT CURRENT_USER()")).toString().section(QLatin1Char('@'), 0, 0),
            QStringLiteral("vrn_quote"));

        // A refused login must leave the working connection as it was: the message is filled in,
        // settings() still holds the earlier password, and a query still answers.
        s.password = QStringLiteral("wrong;\"");
        QVERIFY(!db.connectWith(s, &error));
        QVERIFY(!error.isEmpty());
        // The previous connection is back.
        QCOMPARE(db.settings().password, password);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM user")).toInt(), 1);
        // This has to come before DROP USER, because until then db is logged in as the account
        // about to be removed.
        QVERIFY(db.connectWith(before));
        QVERIFY(q.exec(QStringLiteral("DROP USER 'vrn_quote'@'%'")));
    }

    void missingColumnIsReportedByName()
    {
        TestDatabase t;
        db.exec(QStringLiteral("ALTER TABLE sms DROP COLUMN vaziyat_ersal"));
        // The columns changed behind the data layer's back, so what it has learnt about the schema
        // is discarded before it is asked again.
        db.forgetSchema();
        QCOMPARE(db.missingColumns(QStringLiteral("sms")), QStringList{QStringLiteral("vaziyat_ersal")});
        try {
            db.requireColumns(QStringLiteral("sms"));
            // QFAIL records the failure and returns, so a requireColumns that does not throw
            // cannot slip past the checks in the catch block.
            QFAIL("no error");
        } catch (const SchemaError& e) {
            QCOMPARE(e.table(), QStringLiteral("sms"));
            QCOMPARE(e.column(), QStringLiteral("vaziyat_ersal"));
            QVERIFY(e.text().contains(QStringLiteral("vaziyat_ersal")));
        }
        // A complete table passes without throwing; an exception here would fail the test, as
        // nothing catches it.
        db.requireColumns(QStringLiteral("malekin"));
        // A table the program has no column list for gives an empty list and not an error.
        QCOMPARE(db.missingColumns(QStringLiteral("no_table")), QStringList());
    }

    // Every connection asks for strict mode on top of the server's own; a dropped session gets it again.
    void sessionsAreStrict_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("lax") << ""
                             << "STRICT_ALL_TABLES";
        // The modes set beforehand must survive, so strictness is added to the session's list and
        // does not replace it.
        QTest::newRow("other modes kept") << "ANSI_QUOTES,NO_ZERO_DATE"
                                          << "ANSI_QUOTES,NO_ZERO_DATE,STRICT_ALL_TABLES";
        QTest::newRow("already strict") << "STRICT_ALL_TABLES,ANSI_QUOTES"
                                        << "ANSI_QUOTES,STRICT_ALL_TABLES";
    }
    // Checks strictness at three moments: as the session was opened, after makeSessionStrict on a
    // session with other modes, and after a reconnect from a session stripped of all modes.
    void sessionsAreStrict()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TestDatabase t;
        const auto mode = [this] {
            return db.scalar(QStringLiteral("SELECT @@SESSION.sql_mode")).toString();
        };
        QVERIFY(mode().split(QLatin1Char(',')).contains(QStringLiteral("STRICT_ALL_TABLES")));
        db.exec(QStringLiteral("SET SESSION sql_mode = ?"), {before});
        // A QSqlDatabase copy is a handle on the same connection, so what makeSessionStrict sets
        // through it is seen by mode(), which reads through db.
        QSqlDatabase connection = db.connection();
        QVERIFY(TDatabase::makeSessionStrict(connection));
        // The server lists the modes in its own order.
        QStringList modes = mode().split(QLatin1Char(','));
        QStringList expected = after.split(QLatin1Char(','));
        modes.sort();
        expected.sort();
        QCOMPARE(modes, expected);
        // Emptying the mode first makes the next check meaningful: strictness found after the
        // reconnect can have come from the reopening alone.
        db.exec(QStringLiteral("SET SESSION sql_mode = ''"));
        db.reconnect();
        QVERIFY(mode().split(QLatin1Char(',')).contains(QStringLiteral("STRICT_ALL_TABLES")));
        QVERIFY(QSqlQuery(t.admin()).exec(QStringLiteral("SELECT 1")));
        // The admin connection is expected to be strict as well, so rows that tests insert through
        // it are not silently cut either.
        QSqlQuery admin(t.admin());
        QVERIFY(admin.exec(QStringLiteral("SELECT @@SESSION.sql_mode")) && admin.next());
        QVERIFY(
            admin.value(0).toString().split(QLatin1Char(',')).contains(QStringLiteral("STRICT_ALL_TABLES")));
    }

    // A text longer than its TEXT column, counted in UTF-8 bytes as the server counts, is refused before
    // it is sent, naming the field, even on a session that would cut it; a text that fits is kept whole.
    void longTextsAreRefusedNotCut_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label"); // empty: it fits
        const QString persianLetter = QStringLiteral("ب");
        // Each Persian letter takes two bytes in UTF-8, so 40000 of them make 80000 bytes, over
        // the 65535 a TEXT column holds.
        QTest::newRow("settlement, 40000 Persian letters")
            << "gharardad"
            << "tasviye_hesab" << persianLetter.repeated(40000) << QStringLiteral("توضیحات");
        // The same number of letters at one byte each is 40000 bytes and fits, which shows that
        // bytes are counted and not characters.
        QTest::newRow("settlement, 40000 Latin letters fit")
            << "gharardad"
            << "tasviye_hesab" << QStringLiteral("b").repeated(40000) << QString();
        // 32767 letters of two bytes and one of a single byte: 65534 + 1 = 65535, the last length
        // that fits.
        QTest::newRow("settlement, exactly 65535 bytes")
            << "gharardad"
            << "tasviye_hesab" << persianLetter.repeated(32767) + QStringLiteral("b") << QString();
        // 32768 letters of two bytes make 65536 bytes, the first length refused.
        QTest::newRow("settlement, one byte more")
            << "gharardad"
            << "tasviye_hesab" << persianLetter.repeated(32768) << QStringLiteral("توضیحات");
        QTest::newRow("person's notes")
            << "ashkhas"
            << "info_ashkhas" << persianLetter.repeated(32768) << QStringLiteral("توضیحات");
        QTest::newRow("file's notes")
            << "malekin"
            << "info_melk" << persianLetter.repeated(32768) << QStringLiteral("توضیحات ملک");
        QTest::newRow("request's notes")
            << "motaghaziyan"
            << "info_melk" << persianLetter.repeated(32768) << QStringLiteral("توضیحات ملک مورد نظر");
        QTest::newRow("reminder") << "yadavari"
                                  << "matn_yadavari" << persianLetter.repeated(32768)
                                  << QStringLiteral("متن یادآوری");
        QTest::newRow("template") << "sms_pishnevis"
                                  << "matn_sms_pishnevis" << persianLetter.repeated(32768)
                                  << QStringLiteral("متن پیش نویس");
        // A TINYTEXT holds 255 bytes and 128 letters make 256, so the bound has to follow the
        // column's type and not be one figure for all long texts.
        QTest::newRow("office address, TINYTEXT")
            << "setting"
            << "address_daftar" << persianLetter.repeated(128) << QStringLiteral("آدرس دفتر");
    }
    // One body serves both outcomes. An insert that fits leaves refused empty; a TextTooLong fills
    // it; the later comparison with the label decides which of the two the row expected.
    void longTextsAreRefusedNotCut()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, label);
        TestDatabase t;
        // Without strict mode the server would shorten the text and report mere warnings, so a
        // refusal on this session can come from the client's own check alone.
        db.exec(QStringLiteral("SET SESSION sql_mode = ''"));
        // Some of these tables may already hold seeded rows, so the later check compares with this
        // count and not with zero.
        const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt();
        QString refused;
        try {
            const qint64 id = db.insert(table, {{column, text}});
            // CHAR_LENGTH counts characters while QString::size counts UTF-16 units; they agree
            // here because both test letters take one unit. MAX picks the long text out from among
            // shorter rows.
            QCOMPARE(db.scalar(QStringLiteral("SELECT MAX(CHAR_LENGTH(`%1`)) FROM `%2`").arg(column, table))
                         .toInt(),
                     int(text.size()));
            QVERIFY(id > 0);
        } catch (const TextTooLong& e) {
            refused = e.text();
            // The data layer reports where and how much; the box's name comes from beside the windows.
            QCOMPARE(e.table(), table);
            QCOMPARE(e.column(), column);
            QCOMPARE(e.bytes(), qint64(text.toUtf8().size()));
            QCOMPARE(e.capacity(), table == QStringLiteral("setting") ? 255 : 65535);
        }
        QCOMPARE(refused.isEmpty(), label.isEmpty());
        if (!label.isEmpty()) {
            // The names are passed in capitals to show that the label is found whatever the letter
            // case of table and column.
            QCOMPARE(textBoxLabel(table.toUpper(), column.toUpper()), label);
            // The message has to show the label between guillemets, so the user can tell which box
            // to shorten.
            QVERIFY2(refused.contains(QStringLiteral("«") + label + QStringLiteral("»")),
                     qPrintable(refused));
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt(), before);
            // An update is held to the same bound.
            QVERIFY_THROWS_EXCEPTION(TextTooLong, db.update(table, {{column, text}}, column, QString()));
        }
    }

    // An action the server ends for a lock another workstation keeps runs again whole, from its first
    // read, a few times; then its error says so in Persian, without the server's English, and nothing of
    // it is written. Inside a transaction it runs once: only the outer action can begin again. A
    // statement of its own runs again the same way. A dropped connection is still found back.
    void anActionEndedForALockRunsAgainThenIsToldInPersian()
    {
        // The order matters: a row is stored, the admin session locks it, three ways of running
        // into the lock are tried, then the lock is released and the same calls must succeed.
        TestDatabase t;
        const qint64 person =
            db.insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("a")}});
        // One second for each try keeps the test short. The value belongs to this session, so a
        // reconnect before the lock tests are done would lose it.
        db.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        QSqlDatabase other = t.admin();
        // Locks taken by SELECT ... FOR UPDATE last until their transaction ends, so this one
        // stays open until the rollback further down.
        QVERIFY(other.transaction());
        QSqlQuery hold(other);
        QVERIFY(hold.exec(QStringLiteral("SELECT 1 FROM `%1`.ashkhas WHERE id_ashkhas = %2 FOR UPDATE")
                              .arg(t.name())
                              .arg(person)));
        // This counter covers the whole server, and other sessions may raise it too, so it is
        // compared with "at least" and never for an exact figure.
        const auto lockWaits = [&] {
            return db
                .scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                       "WHERE VARIABLE_NAME = 'INNODB_ROW_LOCK_WAITS'"))
                .toLongLong();
        };
        const auto rename = [&] {
            db.exec(QStringLiteral("UPDATE ashkhas SET name_ashkhas = 'b' WHERE id_ashkhas = ?"), {person});
        };
        // Folds the outcome into one string, code and text joined by a bar. An action that does
        // not throw gives an empty string, which cannot equal the expected message.
        const auto failure = [](const std::function<void()>& action) {
            try {
                action();
            } catch (const DbError& e) {
                return e.code() + QLatin1Char('|') + e.text();
            }
            return QString();
        };
        // 1205 is the server's error number for a lock wait that timed out; the code is kept even
        // though the text is replaced by the Persian sentence.
        const QString told = QStringLiteral("1205|") + Texts::busy;

        int runs = 0;
        QCOMPARE(
            failure([&] {
                db.retried([&] {
                    ++runs;
                    // The Transaction is created inside the retried action, so each run begins and
                    // rolls back its own. By default InnoDB undoes just the statement that timed
                    // out, so the user_log row written before rename() disappears through this
                    // rollback.
                    Transaction tx;
                    db.insert(QStringLiteral("user_log"), {{QStringLiteral("name"), QStringLiteral("x")}});
                    rename();
                    tx.commit();
                });
            }),
            told);
        QCOMPARE(runs, TDatabase::lockAttempts);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt(), 0);

        runs = 0;
        // The outer transaction may hold earlier work that the inner action cannot redo, so
        // retried must let the error out after one run.
        QCOMPARE(failure([&] {
                     Transaction outer;
                     db.retried([&] {
                         ++runs;
                         rename();
                     });
                 }),
                 told);
        QCOMPARE(runs, 1);

        // A bare statement has no lambda in which to count runs, so the repeats are measured at
        // the server: each try that queues for the row raises the counter by one.
        const qint64 waitsBefore = lockWaits();
        QCOMPARE(failure(rename), told);
        QVERIFY(lockWaits() - waitsBefore >= TDatabase::lockAttempts);

        // Ends the admin transaction and frees the row; from here on the same rename has to
        // succeed.
        QVERIFY(other.rollback());
        // retried hands back what the action returns, here the name read after the commit. The
        // table holds a single row, so the query needs no WHERE.
        QCOMPARE(db.retried([&] {
            Transaction tx;
            rename();
            tx.commit();
            return db.scalar(QStringLiteral("SELECT name_ashkhas FROM ashkhas")).toString();
        }),
                 QStringLiteral("b"));
        const qint64 id = db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        QSqlQuery kill(t.admin());
        QVERIFY(kill.exec(QStringLiteral("KILL CONNECTION %1").arg(id)));
        // After the kill, the action must complete in a single run with one row stored: the lost
        // session is replaced without the action being executed twice.
        runs = 0;
        db.retried([&] {
            ++runs;
            Transaction tx;
            db.insert(QStringLiteral("user_log"), {{QStringLiteral("name"), QStringLiteral("y")}});
            tx.commit();
        });
        QCOMPARE(runs, 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt(), 1);
    }

    // Every session the program opens waits seconds, not the server's 50 s (rows) or a day (tables), for
    // a lock another workstation holds: when opened, after a reconnect, when a dropped session is found
    // back, and on a connection of its own name.
    void sessionsWaitSecondsForALock()
    {
        TestDatabase t;
        // Reads both limits in one query: the first is InnoDB's wait for a row, the second the
        // server's wait for a table's metadata lock. No row gives an empty string, which fails the
        // comparison.
        const auto waits = [](TDatabase& d) {
            QSqlQuery q = d.exec(
                QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout, @@SESSION.lock_wait_timeout"));
            return q.next() ? q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() : QString();
        };
        const QString seconds = QStringLiteral("5 5");
        QCOMPARE(waits(db), seconds);
        db.reconnect();
        QCOMPARE(waits(db), seconds);
        QSqlQuery kill(t.admin());
        QVERIFY(kill.exec(QStringLiteral("KILL CONNECTION %1")
                              .arg(db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong())));
        // No reconnect is asked for here: the query itself meets the dead session and is answered
        // by a new one, which must already carry the limits.
        QCOMPARE(waits(db), seconds);

        // Takes its settings from the same test database but opens a separate connection, so the
        // limits cannot depend on the program's main one.
        SecondWorkstation second(t);
        QCOMPARE(waits(second.db()), seconds);
    }

    // A delete that meets a row another workstation holds gives up after its tries in seconds with the
    // Persian message, busy from its first try to its last; a wait set for a connection holds across a
    // reconnect.
    void aHeldRowKeepsASaveWaitingSecondsNotMinutes()
    {
        TestDatabase t;
        // The wait and the busy hook are shared beyond this test, and the hook refers to a local
        // list, so both are reset even when a check returns early. Declared after t, the guard
        // runs before the test database goes away.
        const auto restore = qScopeGuard([this] {
            db.setLockWaitSeconds(TDatabase::defaultLockWaitSeconds);
            TDatabase::setBusyHook({});
        });
        // The call returns the value it replaces, which is the default of 5 seconds.
        QCOMPARE(db.setLockWaitSeconds(1), 5);
        // The new wait must outlast the session it was set for, so it is read back from a freshly
        // opened one.
        db.reconnect();
        QCOMPARE(db.scalar(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout")).toInt(), 1);
        const qint64 id =
            db.insert(QStringLiteral("yadavari"), {{QStringLiteral("matn_yadavari"), QStringLiteral("a")}});
        QSqlDatabase other = t.admin();
        QVERIFY(other.transaction());
        QSqlQuery hold(other);
        QVERIFY(hold.exec(QStringLiteral("SELECT 1 FROM `%1`.yadavari WHERE id_yadavari = %2 FOR UPDATE")
                              .arg(t.name())
                              .arg(id)));
        // Records each change the hook reports, in order, so repeated or missing signals show up.
        QList<bool> busy;
        TDatabase::setBusyHook([&](bool on) { busy << on; });

        QElapsedTimer clock;
        clock.start();
        QString told;
        try {
            // The id is locked by the admin session, so the delete waits one second per try and
            // must finally throw.
            ReminderStore(db).remove({id});
        } catch (const DbError& e) {
            told = e.text();
        }
        const qint64 took = clock.elapsed();
        // Released before the checks, since a failed check returns at once and would leave the row
        // locked while the test is torn down.
        QVERIFY(other.rollback());
        QCOMPARE(told, Texts::busy);
        // The lower bound is one second for each try, proving that all tries were made; the upper
        // bound of 8 seconds leaves room for a slow machine yet stays far from minutes.
        QVERIFY2(took >= TDatabase::lockAttempts * 1000 && took < 8000, qPrintable(QString::number(took)));
        // One true and one false for the whole action: the tries in between must not switch the
        // busy state off and on again.
        QCOMPARE(busy, (QList<bool>{true, false}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari")).toInt(), 1);
    }

    // Whatever the server refuses, whatever its code, is told in a Persian sentence with the server's own
    // text below, and nothing is stored.
    void serverRefusalsAreToldInPersian_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("serverWords"); // what the server's own text names
        QTest::newRow("too long") << "INSERT INTO hesab (name) VALUES (?)"
                                  << QVariantList{QStringLiteral("x").repeated(5000)} << "name";
        // A second debit of 9,000,000,000,000,000,000 on one account: beyond what the server adds up.
        QTest::newRow("sum out of range") << "UPDATE hesab SET bed = bed + ? WHERE id_hesab = 900000"
                                          << QVariantList{Q_INT64_C(9000000000000000000)} << "out of range";
        QTest::newRow("duplicate key")
            << "INSERT INTO hesab (id_hesab, name) VALUES (900000, 'b')" << QVariantList{} << "Duplicate";
        QTest::newRow("unknown column")
            << "UPDATE hesab SET no_such_column = 1" << QVariantList{} << "no_such_column";
    }
    // Each row runs one statement that the server must refuse, then checks the two-line message
    // and that the stored data are as before.
    void serverRefusalsAreToldInPersian()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(QString, serverWords);
        TestDatabase t;
        // Gives the rows something to collide with: the id 900000 for the duplicate key, and a
        // debit that still fits a signed 64-bit integer. Adding the same amount again makes
        // 18,000,000,000,000,000,000, past its limit of about 9.22 × 10^18.
        db.exec(QStringLiteral("INSERT INTO hesab (id_hesab, name, bed) VALUES (900000, 'a', ?)"),
                {Q_INT64_C(9000000000000000000)});
        // Row count and debit go into one string, so a single comparison notices both an added row
        // and a changed sum.
        const QString state = QStringLiteral(
            "SELECT CONCAT(COUNT(*), '|', (SELECT bed FROM hesab WHERE id_hesab = 900000)) FROM hesab");
        const QString before = db.scalar(state).toString();
        QString text;
        try {
            db.exec(statement, values);
        } catch (const DbError& e) {
            text = e.text();
        }
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Exactly two lines are expected: the Persian sentence first, the server's own words last.
        // If nothing was thrown, text is empty and splits into one line, which fails here.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.first().startsWith(QStringLiteral("پایگاه داده")), qPrintable(text));
        QVERIFY2(lines.last().contains(serverWords), qPrintable(text));
        QCOMPARE(db.scalar(state).toString(), before);
    }

    void columnLengthsBoundTheTextControls()
    {
        TestDatabase t;
        const QHash<QString, int> lengths = db.columnLengths(QStringLiteral("setting"));
        QCOMPARE(lengths.value(QStringLiteral("port")), 8);
        QCOMPARE(lengths.value(QStringLiteral("pic_dir")), 255);
        // A column without an entry puts no limit on a control that bears its name.
        QVERIFY(!lengths.contains(QStringLiteral("log")));
        // A TINYTEXT's 255 bytes hold a text of that bound in any script the server stores.
        const int address = lengths.value(QStringLiteral("address_daftar"));
        // One UTF-16 unit takes at most three bytes in UTF-8, and 255 / 3 = 85. A character
        // outside the basic plane uses two units for four bytes, so it stays within the bound too.
        QCOMPARE(address, 85);
        // U+0628 takes two bytes and U+20AC three, so the texts are 170 and 255 bytes long; the
        // second fills the column to the last byte. Either insert would throw if the bound were
        // too generous.
        for (const QChar c : {QChar(0x0628), QChar(0x20AC)})
            db.insert(QStringLiteral("setting"), {{QStringLiteral("address_daftar"), QString(address, c)}});

        QWidget form;
        auto* port = new QLineEdit(&form);
        // Controls are matched to columns by object name, so renaming a control in a form silently
        // takes its limit away.
        port->setObjectName(QStringLiteral("port"));
        auto* other = new QLineEdit(&form);
        other->setObjectName(QStringLiteral("not_a_column"));
        applyColumnLengths(&form, lengths);
        QCOMPARE(port->maxLength(), 8);
        // A control that matches no column keeps Qt's default, read here from a fresh QLineEdit
        // instead of being written as a number.
        QCOMPARE(other->maxLength(), QLineEdit().maxLength());
    }

    // Needs no database: the splitter is a static function that works on text alone.
    void scriptsSplitOnlyBetweenStatements()
    {
        const QStringList s = TDatabase::splitScript(
            QStringLiteral("-- a comment; with a semicolon\n"
                           "INSERT INTO t VALUES ('a;b', \"c;d\", 'it\\'s;');\n"
                           "/* block; comment */ SELECT `x;y` FROM t; # trailing; comment\n"
                           "SELECT 1"));
        // Semicolons inside comments, quotes and backquotes do not split, comments between
        // statements are dropped, and the last statement counts although no semicolon ends it.
        QCOMPARE(s.size(), 3);
        // In SQL the text reads 'it\'s;': the escaped quote must not be taken for the end of the
        // literal, or the semicolon after it would split the statement.
        QCOMPARE(s.at(0), QStringLiteral("INSERT INTO t VALUES ('a;b', \"c;d\", 'it\\'s;')"));
        QCOMPARE(s.at(1), QStringLiteral("SELECT `x;y` FROM t"));
        QCOMPARE(s.at(2), QStringLiteral("SELECT 1"));
    }

    void writesNameTheirTable_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::newRow("insert") << "INSERT INTO `malekin` (`name_malek`) VALUES (?)"
                                << "malekin";
        // Leading spaces, small letters and the extra word IGNORE must not hide the table name.
        QTest::newRow("insert ignore") << "  insert ignore into yadavari () VALUES ()"
                                       << "yadavari";
        QTest::newRow("replace") << "REPLACE INTO setting (a) VALUES (1)"
                                 << "setting";
        // The name comes back in small letters, so listeners can compare it without minding how
        // the statement spelt it.
        QTest::newRow("update") << "UPDATE Ashkhas SET log = ? WHERE id_ashkhas = ?"
                                << "ashkhas";
        // With a join, the table named straight after UPDATE is reported, without its alias; the
        // joined table is not.
        QTest::newRow("update with a join")
            << "UPDATE malekin m JOIN ashkhas a ON a.id_ashkhas = m.id_ashkhas "
               "SET m.name_malek = a.name_ashkhas"
            << "malekin";
        QTest::newRow("delete") << "DELETE FROM gharardad WHERE id_gharardad = ?"
                                << "gharardad";
        QTest::newRow("select") << "SELECT * FROM malekin"
                                << "";
        // The statement contains the word UPDATE but starts with SELECT and changes nothing, so it
        // must give an empty name.
        QTest::newRow("select for update") << "SELECT id_malekin FROM malekin FOR UPDATE"
                                           << "";
        QTest::newRow("a column named so") << "SELECT updated FROM x"
                                           << "";
    }
    void writesNameTheirTable()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QCOMPARE(TableWrites::tableWritten(sql), table);
    }

    // A write is told once its transaction is committed, once per table; a rolled back one never.
    void writesAreToldOnCommit()
    {
        // Collects the announced table names through three stages: a statement on its own, nested
        // transactions that commit, and a transaction that is rolled back.
        TestDatabase t;
        QStringList told;
        const QMetaObject::Connection c = QObject::connect(&TableWrites::instance(), &TableWrites::written,
                                                           [&told](const QString& table) { told << table; });
        // The lambda writes to a local list while the sender lives on after the test, so the
        // connection has to be cut on each way out, a failed check included.
        const auto forget = qScopeGuard([c] { QObject::disconnect(c); });
        db.exec(QStringLiteral("INSERT INTO ashkhas (name_ashkhas) VALUES ('a')"));
        QCOMPARE(told, QStringList{QStringLiteral("ashkhas")});
        told.clear();
        {
            Transaction outer;
            db.exec(QStringLiteral("UPDATE ashkhas SET name_ashkhas = 'b'"));
            {
                Transaction inner;
                db.exec(QStringLiteral("INSERT INTO user_log () VALUES ()"));
                db.exec(QStringLiteral("UPDATE ashkhas SET name_ashkhas = 'c'"));
                inner.commit();
            }
            // The inner commit announces nothing, because the outer transaction could still be
            // rolled back.
            QVERIFY(told.isEmpty());
            outer.commit();
        }
        // The order in which a commit names its tables is not part of the promise, so the list is
        // sorted. ashkhas was written twice and must appear once.
        told.sort();
        QCOMPARE(told, (QStringList{QStringLiteral("ashkhas"), QStringLiteral("user_log")}));
        told.clear();
        {
            // Leaves the block without commit(), so the delete is undone and its table must be
            // forgotten.
            Transaction rolledBack;
            db.exec(QStringLiteral("DELETE FROM ashkhas"));
        }
        // A later statement outside the transaction must not bring out the name left from the
        // undone delete, and a read announces nothing of its own.
        db.exec(QStringLiteral("SELECT COUNT(*) FROM ashkhas"));
        QVERIFY(told.isEmpty());
    }

    // Every write of the program's connection needs the logged-in session's account to exist, whatever
    // the write; before anyone logs in nothing is checked, and nothing is written while a change of user
    // waits for its login (but the login's own writes). Other workstations' connections are theirs.
    void writesNeedTheSessionsAccount_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("writes");
        QTest::newRow("nobody logged in") << "nobody" << true;
        QTest::newRow("logged in") << "logged in" << true;
        QTest::newRow("account deleted meanwhile") << "deleted" << false;
        QTest::newRow("change of user waiting") << "changing" << false;
        QTest::newRow("the login's own write") << "logging in" << true;
    }
    // Sets up one login state per row, then tries the same insert in two ways and compares both
    // the refusal and the number of stored persons with what the row expects.
    void writesNeedTheSessionsAccount()
    {
        QFETCH(QString, state);
        QFETCH(bool, writes);
        TestDatabase t;
        const qint64 sara = t.addAccount(QStringLiteral("sara"), {QStringLiteral("sms")});
        // The application state is global; resetting it here keeps a logged-in or changing user
        // from making the following tests' writes fail.
        auto restore = qScopeGuard([] { appState() = AppState(); });
        if (state != QLatin1String("nobody"))
            appState().userId = sara;
        // Deleted through the admin session, as another workstation would do it, so the program's
        // own state still names the account.
        if (state == QLatin1String("deleted"))
            QVERIFY(QSqlQuery(t.admin()).exec(QStringLiteral("DELETE FROM user WHERE user_name = 'sara'")));
        appState().changingUser = state == QLatin1String("changing") || state == QLatin1String("logging in");
        // Held in an optional so that it can be created for one state alone and still live until
        // the end of the function, covering the writes below.
        std::optional<RightsGuard::Unchecked> loggingIn;
        if (state == QLatin1String("logging in"))
            loggingIn.emplace();

        // Reads go through the guarded connection too and must work in each of the states,
        // including those in which writes are refused.
        const auto persons = [] {
            return TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM ashkhas")).toInt();
        };
        const Row person{{QStringLiteral("name_ashkhas"), QStringLiteral("p")}};
        const QList<std::function<void()>> ways = {[&] { db.insert(QStringLiteral("ashkhas"), person); },
                                                   [&] {
                                                       // Here the refusal arises inside a transaction
                                                       // within retried; it has to reach the caller as
                                                       // RightsGuard::Refused, with nothing stored.
                                                       db.retried([&] {
                                                           Transaction tr;
                                                           db.insert(QStringLiteral("ashkhas"), person);
                                                           tr.commit();
                                                       });
                                                   }};
        for (const auto& write : ways) {
            const int before = persons();
            bool refused = false;
            try {
                write();
            } catch (const RightsGuard::Refused& e) {
                // Refusals alone are caught, so a write that fails for another reason fails the
                // test instead of passing for a refusal.
                refused = true;
                QCOMPARE(e.text(), QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!"));
            }
            QCOMPARE(refused, !writes);
            QCOMPARE(persons(), before + (writes ? 1 : 0));
        }
        // Nothing catches an exception here, so this insert must succeed in all five states, even
        // where the program's own connection is refused.
        SecondWorkstation other(t);
        other.db().insert(QStringLiteral("ashkhas"), person);
        // Confirms that the account was really gone in the deleted state and present in the
        // others, so the results above were reached for the intended reason.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM user WHERE id_user = ?"), {sara}).toInt(),
                 state == QLatin1String("deleted") ? 0 : 1);
    }
};

// columnLengthsBoundTheTextControls creates widgets, which need a QApplication; QTEST_MAIN
// provides one, the guiless variant would not. The moc output is included below because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDatabaseConnection)
#include "tst_database.moc"
