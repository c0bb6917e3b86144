// Reminders: linked ones, own series, edit, deletion, the list and span searches and an SMS's phones.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "data/PagedQueryModel.h"
#include "data/ReminderStore.h"
#include "data/UsersFilter.h"
#include "support/TestDatabase.h"

using namespace vrn;

namespace {

// The slots use this to read and write tables directly, so what ReminderStore stored is checked
// against the rows themselves and not through the store's own reading.
TDatabase& db()
{
    return TDatabase::instance();
}

// An edit of the whole reminder as it is stored now.
bool edit(qint64 id, const QString& text, const QString& date)
{
    // The row is read afresh for each call and handed over as the previous state, so a second edit
    // in a row starts from the result of the first.
    ReminderStore store;
    // When the row is gone, find yields nothing and a default StoredReminder goes in instead. The
    // call still reaches ReminderStore::edit, so its own false result is what the caller sees.
    return store.edit(id, store.find(id).value_or(StoredReminder{}),
                      ReminderStore::columns({id, text, date}));
}

// The dates of the rows a model lists, in its order.
QStringList listedDates(PagedQueryModel& model)
{
    // The column is looked up by name, so the result does not depend on the order of columns given
    // to setUpList.
    QStringList dates;
    for (int row = 0; row < model.rowCount(); ++row)
        dates << model.value(row, model.columnOf(QStringLiteral("date_yadavari"))).toString();
    return dates;
}

// Ids are kept in row order, so comparing this list with an expected one checks the sorting as
// well as the filter.
QList<qint64> listedIds(PagedQueryModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.idAt(row);
    return ids;
}

// Inserts past ReminderStore, which lets a test store rows with a missing text, a missing or
// unpadded date, or another user. Returns the new row's id for later comparison.
qint64 insertRow(const Row& row)
{
    return db().insert(QStringLiteral("yadavari"), row);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and all share one database and
// one app state. A slot that reads the whole yadavari table therefore empties it first, while
// others look rows up by id or compare with a count taken beforehand. A slot that changes the user
// or the clock has to put it back for those that follow.
class TestReminderStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Has to come before the first use of db() or ReminderStore, which work on the database
        // set up here.
        m_db = std::make_unique<test::TestDatabase>();
        // New reminders are stamped with this name, and later slots expect "1" in user_name.
        appState().username = QStringLiteral("1");
        // The current day is given in unpadded parts, yet rows must store it as 1403/07/03 in
        // their date column.
        appState().mydate = {QStringLiteral("1403"), QStringLiteral("7"), QStringLiteral("3")};
    }

    // Each row gives an unpadded or padded month and day with the text they must become. Two-digit
    // parts matter because texts of equal width sort in the same order as the days they name.
    void dateText_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << "7"
                               << "3"
                               << "1403/07/03";
        QTest::newRow("long") << "10"
                              << "31"
                              << "1403/10/31";
        QTest::newRow("mixed") << "12"
                               << "3"
                               << "1403/12/03";
        // A part that already has two digits stays as it is: "05" must not turn into "005".
        QTest::newRow("leading zero kept once") << "05"
                                                << "09"
                                                << "1403/05/09";
    }
    void dateText()
    {
        // The names fetched must match the columns added in dateText_data. The year is the same
        // for all rows, so it is written straight into the call.
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QString, expected);
        QCOMPARE(ReminderStore::dateText(QStringLiteral("1403"), month, day), expected);
    }

    void addLinksAndHeadsItsSeries()
    {
        ReminderStore store;
        // The token chooses which link column receives the 57: contractToken fills id_gharardad,
        // and id_malekin stays null.
        const qint64 id =
            store.yadavari_add(ReminderStore::contractToken, 57, QStringLiteral("متن"),
                               QStringLiteral("1403"), QStringLiteral("7"), QStringLiteral("3"));
        QSqlQuery q = TDatabase::instance().exec(
            QStringLiteral("SELECT id_sargrooh, id_gharardad, id_malekin, date_yadavari, date, user_name "
                           "FROM yadavari WHERE id_yadavari = ?"),
            {id});
        QVERIFY(q.next());
        // A single reminder is the head of its own series, so id_sargrooh has to equal the row's
        // own id, which is known only once the row has been inserted.
        QCOMPARE(q.value(0).toLongLong(), id);
        QCOMPARE(q.value(1).toLongLong(), 57);
        QVERIFY(q.value(2).isNull());
        QCOMPARE(q.value(3).toString(), QStringLiteral("1403/07/03"));
        // This is the day of entry taken from the app state. Here it equals the reminder's day;
        // seriesRows uses different days and so tells the two columns apart.
        QCOMPARE(q.value(4).toString(), QStringLiteral("1403/07/03"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("1"));

        // A token that names no link still stores the reminder, and the 9 is dropped.
        const qint64 unlinked =
            store.yadavari_add(QStringLiteral("other"), 9, QString(), QStringLiteral("1403"),
                               QStringLiteral("1"), QStringLiteral("1"));
        // A count of 1 proves two things at once: the row exists, and all three link columns in it
        // are null.
        QCOMPARE(TDatabase::instance()
                     .scalar(QStringLiteral(
                                 "SELECT COUNT(*) FROM yadavari WHERE id_yadavari = ? AND id_malekin IS "
                                 "NULL AND id_motaghaziyan IS NULL AND id_gharardad IS NULL"),
                             {unlinked})
                     .toInt(),
                 1);
    }

    void nonNumberWritesNothing()
    {
        // Rows from earlier slots are still in the table, so the count is compared with this one
        // and not with zero.
        const int before =
            TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari")).toInt();
        ReminderStore store;
        // The month is a word instead of a number. The call must throw before any row is written,
        // so that no reminder with an unreadable date is left behind.
        QVERIFY_THROWS_EXCEPTION(Error, store.yadavari_add(ReminderStore::ownerToken, 1, QString(),
                                                           QStringLiteral("1403"), QStringLiteral("مهر"),
                                                           QStringLiteral("1")));
        QCOMPARE(TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari")).toInt(),
                 before);
    }

    void linkedRowLeavesTheRestNull()
    {
        const qint64 id =
            ReminderStore().yadavari_add(ReminderStore::contractToken, 57, QStringLiteral("x"),
                                         QStringLiteral("1404"), QStringLiteral("1"), QStringLiteral("9"));
        QSqlQuery q =
            db().exec(QStringLiteral("SELECT date_yadavari, tedad_tekrar, fasele_tekrar, dore_tekrar, log, "
                                     "id_malekin, id_motaghaziyan, id_chek FROM yadavari "
                                     "WHERE id_yadavari = ?"),
                      {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("1404/01/09"));
        // Columns 1 to 7 are the repetition fields, the log and the other links. The index is the
        // failure message, so a failing run names the column.
        for (int i = 1; i <= 7; ++i)
            QVERIFY2(q.value(i).isNull(), qPrintable(QString::number(i)));
    }

    // One series: n + 1 rows a step apart, each with the head and the repetition columns.
    void seriesRows_data()
    {
        QTest::addColumn<bool>("repeated");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("dates");
        // Three repetitions give four rows, since the first day counts on its own. Month 7 has 30
        // days, so 07/25 plus 10 days is 08/05, followed by 08/15 and 08/25.
        QTest::newRow("three of 10 days")
            << true << 3 << QStringList{"1403/07/25", "1403/08/05", "1403/08/15", "1403/08/25"};
        // Zero repetitions are still a repetition: the single row stores 0, 10 and the unit
        // instead of nulls.
        QTest::newRow("count 0: one row carrying them") << true << 0 << QStringList{"1403/07/25"};
        // The 3 is not used here: the optional stays empty, so one row is written and its
        // repetition columns are null.
        QTest::newRow("not repeated") << false << 3 << QStringList{"1403/07/25"};
    }
    void seriesRows()
    {
        QFETCH(bool, repeated);
        QFETCH(int, count);
        QFETCH(QStringList, dates);
        // The query below reads the whole table, so rows of earlier slots would mix into the
        // series.
        db().exec(QStringLiteral("DELETE FROM yadavari"));
        std::optional<Repetition> repetition;
        if (repeated)
            repetition = Repetition{count, 10, QStringLiteral("روز")};
        const qint64 head = ReminderStore().addSeries(QStringLiteral("تمدید"), {1403, 7, 25}, repetition);
        QSqlQuery q =
            db().exec(QStringLiteral("SELECT id_sargrooh, date_yadavari, tedad_tekrar, fasele_tekrar, "
                                     "dore_tekrar, matn_yadavari, date, user_name FROM yadavari "
                                     "ORDER BY id_yadavari"));
        QStringList stored;
        while (q.next()) {
            // Every row of the series, the first included, points to the id that addSeries
            // returned.
            QCOMPARE(q.value(0).toLongLong(), head);
            stored << q.value(1).toString();
            if (repeated) {
                QCOMPARE(q.value(2).toInt(), count);
                QCOMPARE(q.value(3).toInt(), 10);
                QCOMPARE(q.value(4).toString(), QStringLiteral("روز"));
            } else {
                QVERIFY(q.value(2).isNull() && q.value(3).isNull() && q.value(4).isNull());
            }
            QCOMPARE(q.value(5).toString(), QStringLiteral("تمدید"));
            // The day of entry, 07/03, and not the reminder's own day, which starts at 07/25.
            QCOMPARE(q.value(6).toString(), QStringLiteral("1403/07/03"));
            QCOMPARE(q.value(7).toString(), QStringLiteral("1"));
        }
        // Comparing the whole list also checks the number of rows. An empty table would pass
        // through the loop above without a single check and is caught only here.
        QCOMPARE(stored, dates);
    }

    // A row that fails half-way leaves no part of the series behind.
    void seriesIsAllOrNothing()
    {
        db().exec(QStringLiteral("DELETE FROM yadavari"));
        // The series would be 07/25, 08/05, 08/15 and 08/25, so the trigger refuses the third row
        // when two have already been inserted.
        db().exec(QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON yadavari FOR EACH ROW "
                                 "IF NEW.date_yadavari = '1403/08/15' THEN SIGNAL SQLSTATE '45000'; END IF"));
        QVERIFY_THROWS_EXCEPTION(Error, ReminderStore().addSeries(QStringLiteral("x"), {1403, 7, 25},
                                                                  Repetition{3, 10, QStringLiteral("روز")}));
        // The trigger belongs to the table and would go on refusing that day in later slots.
        db().exec(QStringLiteral("DROP TRIGGER refuse_one"));
        // Zero rows means that the two inserts made before the refusal were undone as well.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari")).toInt(), 0);
        // Here the unit is at fault: "week" is not accepted, and not even the head row, whose date
        // needs no unit, may remain.
        QVERIFY_THROWS_EXCEPTION(Error, ReminderStore().addSeries(QStringLiteral("x"), {1403, 7, 25},
                                                                  Repetition{3, 10, QStringLiteral("week")}));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari")).toInt(), 0);
    }

    void editChangesTextDateAndLogOnly()
    {
        db().exec(QStringLiteral("DELETE FROM yadavari"));
        // One repetition gives two rows, head and head + 1. The second shares the group and serves
        // as the neighbour that an edit must leave alone.
        const qint64 head = ReminderStore().addSeries(QStringLiteral("قدیم"), {1403, 7, 25},
                                                      Repetition{1, 1, QStringLiteral("ماه")});
        // Takes all columns by name, so a change in a column that no check mentions still shows up
        // when two snapshots are compared.
        const auto snapshot = [](qint64 id) {
            QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM yadavari WHERE id_yadavari = ?"), {id});
            q.next();
            QVariantMap row;
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
            return row;
        };
        const QVariantMap before = snapshot(head);
        const QVariantMap other = snapshot(head + 1);
        // Fixes the time that goes into the log. 1 October 2024 is 1403/07/10, a different day
        // from mydate's 1403/07/03, so the log is shown to take its day from the clock.
        Clock::setSource([] { return QDateTime(QDate(2024, 10, 1), QTime(9, 5, 7)); });
        // The editor differs from the creator "1": the log must name sara, while user_name keeps
        // its old value, as the comparison of the remaining columns proves.
        appState().username = QStringLiteral("sara");
        QVERIFY(edit(head, QStringLiteral("جدید"), QStringLiteral("1403/09/01")));
        // The same values a second time still count as an edit: the result is true and another log
        // line is added.
        QVERIFY(edit(head, QStringLiteral("جدید"), QStringLiteral("1403/09/01")));
        // User and clock are put back before the checks, because a failing QCOMPARE leaves the
        // slot at once and would pass them on to the next one.
        appState().username = QStringLiteral("1");
        Clock::setSource({});
        QVariantMap after = snapshot(head);
        QCOMPARE(after.value("matn_yadavari").toString(), QStringLiteral("جدید"));
        QCOMPARE(after.value("date_yadavari").toString(), QStringLiteral("1403/09/01"));
        // One line for each edit, the new one added to the old text and each ended by \r\n. The
        // time is padded, so 9:05:07 becomes 09:05:07.
        QCOMPARE(after.value("log").toString(),
                 QStringLiteral("1403/07/10***09:05:07***sara\r\n").repeated(2));
        // The three columns that may change get their old values back, so a single comparison
        // covers all the others.
        for (const char* changed : {"matn_yadavari", "date_yadavari", "log"})
            after.insert(QString::fromLatin1(changed), before.value(QString::fromLatin1(changed)));
        QCOMPARE(after, before);
        // An edit touches one row, not its series.
        QCOMPARE(snapshot(head + 1), other);

        // A row deleted meanwhile: nothing is written anywhere.
        db().exec(QStringLiteral("DELETE FROM yadavari WHERE id_yadavari = ?"), {head});
        QVERIFY(!edit(head, QStringLiteral("x"), QStringLiteral("1403/01/01")));
        QCOMPARE(snapshot(head + 1), other);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari")).toInt(), 1);
    }

    void removeChosen()
    {
        db().exec(QStringLiteral("DELETE FROM yadavari"));
        // Four repetitions give five rows, head to head + 4.
        const qint64 head = ReminderStore().addSeries(QStringLiteral("x"), {1403, 1, 1},
                                                      Repetition{4, 1, QStringLiteral("هفته")});
        // Four ids are passed but 999999 has no row. The result counts rows deleted, hence 3, and
        // an unknown id is no error.
        QCOMPARE(ReminderStore().remove({head + 1, head + 3, head + 4, 999999}), 3);
        QSqlQuery q = db().exec(QStringLiteral("SELECT id_yadavari, id_sargrooh FROM yadavari ORDER BY 1"));
        QList<qint64> left;
        while (q.next()) {
            left << q.value(0).toLongLong();
            // The rows left over keep their group even though others of the series are gone.
            QCOMPARE(q.value(1).toLongLong(), head);
        }
        // The extra parentheses are needed: without them the preprocessor would split the macro's
        // arguments at the comma inside the braces.
        QCOMPARE(left, (QList<qint64>{head, head + 2}));
    }

    // The list's search: text, user, group and days, each on the same rows.
    void listFilters()
    {
        db().exec(QStringLiteral("DELETE FROM yadavari"));
        db().exec(QStringLiteral("DELETE FROM `user` WHERE user_name <> '1'"));
        // Reminders store the user_name, here sara, while the search is given the display name.
        // This row is what connects the two.
        db().exec(QStringLiteral("INSERT INTO `user` (user_name, name) VALUES ('sara', 'سارا کریمی')"));
        ReminderStore store;
        // The quotes and the percent sign are there for the text searches below. The three rows
        // fall on 05/10, 06/10 and 07/10.
        const qint64 series = store.addSeries(QStringLiteral("سری \"ویژه\" 50%"), {1403, 5, 10},
                                              Repetition{2, 1, QStringLiteral("ماه")});
        const qint64 owner =
            store.yadavari_add(ReminderStore::ownerToken, 4, QStringLiteral("مالک"), QStringLiteral("1403"),
                               QStringLiteral("5"), QStringLiteral("12"));
        const qint64 request =
            store.yadavari_add(ReminderStore::requestToken, 5, QStringLiteral("متقاضی"),
                               QStringLiteral("1403"), QStringLiteral("6"), QStringLiteral("1"));
        // This text has "50" without a percent sign, which tells a literal search for "50%" from
        // one that treats % as a wildcard.
        const qint64 contract =
            store.yadavari_add(ReminderStore::contractToken, 6, QStringLiteral("قرارداد 50"),
                               QStringLiteral("1404"), QStringLiteral("1"), QStringLiteral("9"));
        // Inserted directly because yadavari_add would stamp the current user "1" on it.
        const qint64 sara =
            insertRow({{"matn_yadavari", "سارا"}, {"date_yadavari", "1403/05/11"}, {"user_name", "sara"}});
        // Never listed: no text, no date, a date the search cannot read, outside the range.
        const qint64 textless = insertRow({{"date_yadavari", "1403/05/20"}});
        insertRow({{"matn_yadavari", "بی تاریخ"}});
        insertRow({{"matn_yadavari", "بد"}, {"date_yadavari", "1403/5/20"}});
        insertRow({{"matn_yadavari", "دیر"}, {"date_yadavari", "1409/01/01"}});

        PagedQueryModel model;
        ReminderStore::setUpList(model, {{QStringLiteral("id_yadavari"), QString()},
                                         {QStringLiteral("date_yadavari"), QString()}});
        // All searches run on the same model, so each setListFilter has to replace the previous
        // condition completely, and refresh is what loads the new rows. The default range starts
        // on the very day of the first reminder.
        const auto listed = [&model](const QString& text, const QString& user, ReminderGroup group,
                                     const QString& from = QStringLiteral("1403/05/10"),
                                     const QString& to = QStringLiteral("1408/05/10")) {
            ReminderStore::setListFilter(model, {text, user, from, to, group});
            model.refresh();
            return listedIds(model);
        };
        const QString all = UsersFilter::allUsers;
        // The order is by date and not by id: sara's row was inserted after owner's but is due on
        // 05/11, a day before it.
        QCOMPARE(listed(QString(), all, ReminderGroup::All),
                 (QList<qint64>{series, sara, owner, request, series + 1, series + 2, contract}));
        // The model still holds the listing from the line above, so this reads its first row,
        // which lies exactly on the lower end of the range.
        QCOMPARE(listedDates(model).first(), QStringLiteral("1403/05/10"));
        QCOMPARE(listed(QStringLiteral("\""), all, ReminderGroup::All),
                 (QList<qint64>{series, series + 1, series + 2}));
        // The contract's "50" must stay out, so the percent sign is matched as a plain character.
        QCOMPARE(listed(QStringLiteral("50%"), all, ReminderGroup::All),
                 (QList<qint64>{series, series + 1, series + 2}));
        QCOMPARE(listed(QStringLiteral("50"), all, ReminderGroup::All),
                 (QList<qint64>{series, series + 1, series + 2, contract}));
        QCOMPARE(listed(QString(), QStringLiteral("سارا کریمی"), ReminderGroup::All), (QList<qint64>{sara}));
        // Own means without a link, not belonging to the current user: sara's row is included.
        QCOMPARE(listed(QString(), all, ReminderGroup::Own),
                 (QList<qint64>{series, sara, series + 1, series + 2}));
        QCOMPARE(listed(QString(), all, ReminderGroup::Owners), (QList<qint64>{owner}));
        QCOMPARE(listed(QString(), all, ReminderGroup::Requests), (QList<qint64>{request}));
        QCOMPARE(listed(QString(), all, ReminderGroup::Contracts), (QList<qint64>{contract}));
        QVERIFY(listed(QString(), all, ReminderGroup::ChequesReceived).isEmpty());
        QVERIFY(listed(QString(), all, ReminderGroup::ChequesIssued).isEmpty());
        // Both ends of the range are included; a range that ends before it starts holds nothing.
        QCOMPARE(listed(QString(), all, ReminderGroup::All, QStringLiteral("1403/05/11"),
                        QStringLiteral("1403/05/12")),
                 (QList<qint64>{sara, owner}));
        QVERIFY(listed(QString(), all, ReminderGroup::All, QStringLiteral("1403/05/12"),
                       QStringLiteral("1403/05/11"))
                    .isEmpty());

        // Takes the place of the last list filter on the same model. Rows lie on both ends, sara
        // on 05/11 and request on 06/01, and both are expected.
        ReminderStore::setSpanFilter(model, QStringLiteral("1403/05/11"), QStringLiteral("1403/06/01"));
        model.refresh();
        // The span windows test the day alone.
        QCOMPARE(listedIds(model), (QList<qint64>{sara, owner, textless, request}));
        // The range lies between two reminders, textless on 05/20 and request on 06/01, so a bound
        // that reached one day too far would bring in a row.
        ReminderStore::setSpanFilter(model, QStringLiteral("1403/05/21"), QStringLiteral("1403/05/31"));
        model.refresh();
        QCOMPARE(model.rowCount(), 0);
    }

    void phonesOfTheLinkedParty()
    {
        // An invalid QVariant is stored as null, which gives a person with a row but no phones.
        const auto person = [](const QVariant& phones) {
            return db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("tell_ashkhas"), phones}});
        };
        const qint64 ownerPerson = person(QStringLiteral("09120000001\r\n021555"));
        const qint64 applicant = person(QStringLiteral("09120000002"));
        const qint64 silent = person(QVariant());
        // For an owner file or a request the phones stand in the linked row itself. A contract
        // holds none and leads to them through two ids in ashkhas.
        const qint64 file =
            db().insert(QStringLiteral("malekin"), {{QStringLiteral("tell_ashkhas"), "0911"}});
        const qint64 request =
            db().insert(QStringLiteral("motaghaziyan"), {{QStringLiteral("tell_ashkhas"), "0913"}});
        const qint64 contract =
            db().insert(QStringLiteral("gharardad"), {{QStringLiteral("id_malek"), ownerPerson},
                                                      {QStringLiteral("id_motaghazi"), applicant}});
        // Both sides lack phones for different reasons: one person has a null field, the other id
        // has no row.
        const qint64 halfKnown =
            db().insert(QStringLiteral("gharardad"),
                        {{QStringLiteral("id_malek"), silent}, {QStringLiteral("id_motaghazi"), 999999}});
        using K = ReminderLink::Kind;
        ReminderStore store;
        QCOMPARE(store.phones({K::Owner, file}), QStringLiteral("0911"));
        QCOMPARE(store.phones({K::Request, request}), QStringLiteral("0913"));
        // The owner's phones come first, then the applicant's, joined by \r\n. The owner's field
        // already holds two lines, so three result.
        QCOMPARE(store.phones({K::Contract, contract}),
                 QStringLiteral("09120000001\r\n021555\r\n09120000002"));
        // The separator stays even when both sides are empty, so a contract without phones does
        // not give an empty string.
        QCOMPARE(store.phones({K::Contract, halfKnown}), QStringLiteral("\r\n"));
        // A missing row and a missing link both give an empty text and no error.
        QCOMPARE(store.phones({K::Owner, 999999}), QString());
        QCOMPARE(store.phones({K::None, 0}), QString());

        // The first set link decides, in the order file, request, contract.
        const ReminderLink both = ReminderStore::firstLink(7, QVariant(), 9);
        QCOMPARE(both.kind, K::Owner);
        QCOMPARE(both.id, 7);
        QCOMPARE(ReminderStore::firstLink(QVariant(), QVariant(), 9).kind, K::Contract);
        QCOMPARE(ReminderStore::firstLink(QVariant(), QVariant(), QVariant()).kind, K::None);
    }

    void removeLinked()
    {
        ReminderStore store;
        store.yadavari_add(ReminderStore::ownerToken, 8, QString(), QStringLiteral("1403"),
                           QStringLiteral("1"), QStringLiteral("1"));
        store.yadavari_add(ReminderStore::ownerToken, 8, QString(), QStringLiteral("1403"),
                           QStringLiteral("2"), QStringLiteral("1"));
        store.yadavari_add(ReminderStore::requestToken, 8, QString(), QStringLiteral("1403"),
                           QStringLiteral("2"), QStringLiteral("1"));
        // The number 8 is used under two tokens. The two owner rows go and are counted, while the
        // request row with the same number must survive, as the next check shows.
        QCOMPARE(store.removeLinked(ReminderStore::ownerToken, 8), 2);
        QCOMPARE(TDatabase::instance()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM yadavari WHERE id_motaghaziyan = 8"))
                     .toInt(),
                 1);
    }

private:
    // Kept as a member so that the database lasts through all slots and is released with the test
    // object.
    std::unique_ptr<test::TestDatabase> m_db;
};

// Supplies main and runs the slots. The moc file has to be included after it because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(TestReminderStore)
#include "tst_reminderstore.moc"
