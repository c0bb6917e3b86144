// The settings store's reading and appending rules, and the user-action log writer.
#include <QSqlQuery>
#include <QtTest>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "data/SettingsStore.h"
#include "data/UserHistory.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::TestDatabase;

// Every test declares its TestDatabase first and runs its statements afterwards, because db is
// only a reference to the one shared TDatabase and has no database of its own. A new test needs
// the same order.
class TestSettings : public QObject
{
    Q_OBJECT
    TDatabase& db = TDatabase::instance();

private slots:
    void init()
    {
        // A fixed time with one-digit parts, so that the stamps expected below also prove the zero
        // padding: 9:03:07 must be stored as 09:03:07.
        Clock::setSource([] { return QDateTime(QDate(2019, 9, 27), QTime(9, 3, 7)); }); // 1398/07/05
        appState().username = QStringLiteral("1");
    }
    // Runs after a failed test too, so the fixed time never reaches code that runs later.
    void cleanup() { Clock::setSource({}); }

    // Each append adds a row, and a key's value is its last non-null one. The pic_dir column goes
    // A, B, null, empty text, so it reads B after the third row and the empty text after the
    // fourth.
    void lastNonNullValueWins()
    {
        TestDatabase t;
        SettingsStore store;
        const QString pic = QStringLiteral("pic_dir"), name = QStringLiteral("name_daftar");
        QVERIFY(!store.value(pic));
        store.append({{pic, QStringLiteral("A")}}, QStringLiteral("1"));
        store.append({{pic, QStringLiteral("B")}}, QStringLiteral("1"));
        QCOMPARE(store.value(pic), std::optional<QString>(QStringLiteral("B")));
        store.append({{name, QStringLiteral("office")}}, QStringLiteral("1")); // pic_dir null in this row
        QCOMPARE(store.value(pic), std::optional<QString>(QStringLiteral("B")));
        store.append({{pic, QString()}}, QStringLiteral("1")); // an empty text is a value
        const auto all = store.values({pic, name, QStringLiteral("skin_add")});
        // The expected side holds an empty text, which is not equal to an optional without a
        // value; an empty setting read as "not set" would fail here.
        QCOMPARE(all.value(pic), std::optional<QString>(QString()));
        QCOMPARE(all.value(name), std::optional<QString>(QStringLiteral("office")));
        QVERIFY(!all.value(QStringLiteral("skin_add")));
    }

    void appendStampsTheRow()
    {
        TestDatabase t;
        const qint64 id =
            SettingsStore().append({{QStringLiteral("port"), QStringLiteral("3307")}}, QStringLiteral("ali"));
        QSqlQuery q = db.exec(QStringLiteral("SELECT setting_date, setting_time, user_name, pic_dir IS NULL "
                                             "FROM setting WHERE id_Setting = ?"),
                              {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("1398/07/05"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("09:03:07"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("ali"));
        QCOMPARE(q.value(3).toInt(), 1);
        // A key that is no column of the table must raise DbError instead of being dropped.
        QVERIFY_THROWS_EXCEPTION(DbError, SettingsStore().append({{QStringLiteral("no_key"), 1}}, QString()));
    }

    // The expected order is that of the rows, not of the alphabet, and the row that only sets
    // pic_dir adds no empty entry to the list.
    void lookupListsKeepRowOrderAndChangeInPlace()
    {
        TestDatabase t;
        SettingsStore store;
        const QString m = QStringLiteral("mantaghe");
        store.append({{m, QStringLiteral("شمال")}}, QStringLiteral("1"));
        store.append({{QStringLiteral("pic_dir"), QStringLiteral("x")}}, QStringLiteral("1"));
        const qint64 second = store.append({{m, QStringLiteral("جنوب")}}, QStringLiteral("1"));
        store.append({{m, QStringLiteral("غرب")}}, QStringLiteral("1"));
        QCOMPARE(store.lookupList(m),
                 (QStringList{QStringLiteral("شمال"), QStringLiteral("جنوب"), QStringLiteral("غرب")}));

        // A null term takes the entry out of the list but leaves its row, whose log column then
        // tells when and by whom it was changed.
        store.changeTerm(second, m, QVariant(), QStringLiteral("ali"));
        QCOMPARE(store.lookupList(m), (QStringList{QStringLiteral("شمال"), QStringLiteral("غرب")}));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT log FROM setting WHERE id_Setting = ?"), {second}).toString(),
            QStringLiteral("1398/07/05***09:03:07***ali\r\n"));
    }

    void userHistoryWritesOneRow_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QVariant>("fullName");
        QTest::newRow("known user") << "1" << QStringLiteral("ورود به برنامه")
                                    << QVariant(QStringLiteral("مدیر نرم افزار"));
        QTest::newRow("deleted user keeps a null name")
            << "gone" << QStringLiteral("حذف کاربر ") << QVariant();
        QTest::newRow("login differing in case is another account")
            << "ali" << QStringLiteral("x") << QVariant(QStringLiteral("lower"));
        QTest::newRow("login differing in trailing blank is another account")
            << "ali " << QStringLiteral("x") << QVariant(QStringLiteral("blank"));
    }
    void userHistoryWritesOneRow()
    {
        TestDatabase t;
        QFETCH(QString, user);
        QFETCH(QString, info);
        QFETCH(QVariant, fullName);
        // Accounts whose logins differ only in case or a trailing blank, the earliest first.
        const char* const accounts[][2] = {{"ALI", "upper"}, {"ali", "lower"}, {"ali ", "blank"}};
        // The upper-case login goes in first, so a lookup that ignored case or trailing blanks
        // would find "upper" for "ali" and fail.
        for (const auto& a : accounts)
            db.exec(QStringLiteral("INSERT INTO user (user_name, name) VALUES (?, ?)"),
                    {QString::fromLatin1(a[0]), QString::fromLatin1(a[1])});
        appState().username = user;
        user_history(info);
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT user_log_date, user_log_time, user_name, name, info FROM user_log"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("1398/07/05"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("09:03:07"));
        QCOMPARE(q.value(2).toString(), user);
        // Compared before the text, because a null name and an empty one both turn into an empty
        // string.
        QCOMPARE(q.value(3).isNull(), fullName.isNull());
        if (!fullName.isNull())
            QCOMPARE(q.value(3).toString(), fullName.toString());
        QCOMPARE(q.value(4).toString(), info); // trailing blank kept
        QVERIFY(!q.next());
    }

    // A log entry that cannot be written must reach the caller as a DbError, not vanish.
    void userHistoryFailsLoudlyWithoutItsTable()
    {
        TestDatabase t;
        db.exec(QStringLiteral("DROP TABLE user_log"));
        QVERIFY_THROWS_EXCEPTION(DbError, user_history(QStringLiteral("x")));
    }
};

// Nothing here makes a widget, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
