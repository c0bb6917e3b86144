// The connection: schema, bound statements, inserted ids, transactions, reconnection.
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <QLineEdit>

#include "common/ColumnLengths.h"
#include "common/Errors.h"
#include "data/Database.h"
#include "data/SchemaColumns.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::TestDatabase;

class TestDatabaseConnection : public QObject
{
    Q_OBJECT
    TDatabase& db = TDatabase::instance();

private slots:
    void schemaHasEveryTableAndColumnInOrder()
    {
        TestDatabase t;
        QCOMPARE(schemaTables().size(), 13);
        for (const TableColumns& table : schemaTables()) {
            QVERIFY2(db.missingColumns(table.table).isEmpty(), qPrintable(table.table));
            QSqlQuery q =
                db.exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                                       "TABLE_SCHEMA = ? AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                        {db.databaseName(), table.table});
            QStringList present;
            while (q.next())
                present << q.value(0).toString();
            QCOMPARE(present, table.columns);
            QCOMPARE(db.scalar(QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE "
                                              "TABLE_SCHEMA = ? AND TABLE_NAME = ?"),
                               {db.databaseName(), table.table})
                         .toString(),
                     QStringLiteral("InnoDB"));
        }
        // Loading the schema again changes nothing and fails on nothing.
        db.runScript(TestDatabase::readFile(QStringLiteral(":/data/schema.sql")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sms_pishnevis")).toInt(), 10);
    }

    void seedHasTheAdministratorAndTheKeyTemplates()
    {
        TestDatabase t;
        QSqlQuery q = db.exec(QStringLiteral("SELECT id_user, name, tanzimat FROM user WHERE user_name = ?"),
                              {QStringLiteral("1")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toString(), QStringLiteral("مدیر نرم افزار"));
        QCOMPARE(q.value(2).toInt(), -1);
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

    void insertReturnsTheIdOfItsOwnRow()
    {
        TestDatabase t;
        const qint64 mine =
            db.insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("a")}});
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
        const QString nasty = QStringLiteral("x\"; DELETE FROM user; -- ' \\");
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
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM user")).toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, db.insert(QStringLiteral("ashkhas`; DROP TABLE user; --"), {}));
    }

    void transactionsAreAllOrNothing()
    {
        TestDatabase t;
        auto count = [&] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ashkhas")).toInt(); };
        try {
            Transaction tx;
            db.insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("a")}});
            {
                Transaction inner;
                db.insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("b")}});
                inner.commit();
            }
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
        QVERIFY(!db.inTransaction());
    }

    void reconnectsAfterTheServerDropsTheConnection()
    {
        TestDatabase t;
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
        try {
            db.insert(QStringLiteral("ashkhas"), row);
        } catch (const DbError&) {
        }
        const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ashkhas")).toInt();
        QVERIFY(before <= 1);
        db.insert(QStringLiteral("ashkhas"), row);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ashkhas")).toInt(), before + 1);
    }

    void passwordsWithSeparatorsAndQuotes()
    {
        TestDatabase t;
        const QString password = QStringLiteral("p;w\"d';x");
        QSqlQuery q(t.admin());
        q.prepare(QStringLiteral("CREATE OR REPLACE USER 'vrn_quote'@'%' IDENTIFIED BY ?"));
        q.addBindValue(password);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("GRANT ALL ON `%1`.* TO 'vrn_quote'@'%'").arg(t.name())));

        const ConnectionSettings before = db.settings();
        ConnectionSettings s = t.settings();
        s.user = QStringLiteral("vrn_quote");
        s.password = password;
        QString error;
        QVERIFY2(db.connectWith(s, &error), qPrintable(error));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT CURRENT_USER()")).toString().section(QLatin1Char('@'), 0, 0),
            QStringLiteral("vrn_quote"));

        s.password = QStringLiteral("wrong;\"");
        QVERIFY(!db.connectWith(s, &error));
        QVERIFY(!error.isEmpty());
        // The previous connection is back.
        QCOMPARE(db.settings().password, password);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM user")).toInt(), 1);
        QVERIFY(db.connectWith(before));
        QVERIFY(q.exec(QStringLiteral("DROP USER 'vrn_quote'@'%'")));
    }

    void missingColumnIsReportedByName()
    {
        TestDatabase t;
        db.exec(QStringLiteral("ALTER TABLE sms DROP COLUMN vaziyat_ersal"));
        db.forgetSchema();
        QCOMPARE(db.missingColumns(QStringLiteral("sms")), QStringList{QStringLiteral("vaziyat_ersal")});
        try {
            db.requireColumns(QStringLiteral("sms"));
            QFAIL("no error");
        } catch (const SchemaError& e) {
            QCOMPARE(e.table(), QStringLiteral("sms"));
            QCOMPARE(e.column(), QStringLiteral("vaziyat_ersal"));
            QVERIFY(e.text().contains(QStringLiteral("vaziyat_ersal")));
        }
        db.requireColumns(QStringLiteral("malekin"));
        QCOMPARE(db.missingColumns(QStringLiteral("no_table")), QStringList());
    }

    void columnLengthsBoundTheTextControls()
    {
        TestDatabase t;
        const QHash<QString, int> lengths = db.columnLengths(QStringLiteral("setting"));
        QCOMPARE(lengths.value(QStringLiteral("port")), 8);
        QCOMPARE(lengths.value(QStringLiteral("pic_dir")), 255);
        QVERIFY(!lengths.contains(QStringLiteral("log")));
        // A TINYTEXT's 255 bytes hold a text of that bound in any script the server stores.
        const int address = lengths.value(QStringLiteral("address_daftar"));
        QCOMPARE(address, 85);
        for (const QChar c : {QChar(0x0628), QChar(0x20AC)})
            db.insert(QStringLiteral("setting"), {{QStringLiteral("address_daftar"), QString(address, c)}});

        QWidget form;
        auto* port = new QLineEdit(&form);
        port->setObjectName(QStringLiteral("port"));
        auto* other = new QLineEdit(&form);
        other->setObjectName(QStringLiteral("not_a_column"));
        applyColumnLengths(&form, lengths);
        QCOMPARE(port->maxLength(), 8);
        QCOMPARE(other->maxLength(), QLineEdit().maxLength());
    }

    void scriptsSplitOnlyBetweenStatements()
    {
        const QStringList s = TDatabase::splitScript(
            QStringLiteral("-- a comment; with a semicolon\n"
                           "INSERT INTO t VALUES ('a;b', \"c;d\", 'it\\'s;');\n"
                           "/* block; comment */ SELECT `x;y` FROM t; # trailing; comment\n"
                           "SELECT 1"));
        QCOMPARE(s.size(), 3);
        QCOMPARE(s.at(0), QStringLiteral("INSERT INTO t VALUES ('a;b', \"c;d\", 'it\\'s;')"));
        QCOMPARE(s.at(1), QStringLiteral("SELECT `x;y` FROM t"));
        QCOMPARE(s.at(2), QStringLiteral("SELECT 1"));
    }
};

QTEST_MAIN(TestDatabaseConnection)
#include "tst_database.moc"
