// The quick search's conditions and the archive and re-activation writes, against a real database.
#include <QSqlQuery>
#include <QTest>

#include "common/AppState.h"
#include "common/Errors.h"
#include "data/Database.h"
#include "data/PagedQueryModel.h"
#include "data/UsersFilter.h"
#include "search/SearchStore.h"
#include "support/TestDatabase.h"

using namespace vrn;

namespace {

// Helpers and test bodies share this one database instance, so rows written by a case stay visible
// to later ones until they are deleted.
TDatabase& db()
{
    return TDatabase::instance();
}

// The column that holds the name in each list.
QString nameColumn(SearchList list)
{
    switch (list) {
    case SearchList::Persons:
        return QStringLiteral("name_ashkhas");
    case SearchList::Files:
        return QStringLiteral("name_malek");
    case SearchList::Requests:
        // Requests leaves the switch and takes the return below it, so the function ends in a
        // return for any value of list.
        break;
    }
    return QStringLiteral("name_motaghazi");
}

// Inserts one row with the name first and the extra columns after it. The result of the insert is
// what the tests use as the new record's id.
qint64 add(SearchList list, const QString& name, const Row& more = {})
{
    Row row{{nameColumn(list), name}};
    row.append(more);
    return db().insert(QuickSearch::table(list), row);
}

// The names a search lists, in list order.
QStringList search(SearchList list, const QString& text, const QString& user = UsersFilter::allUsers)
{
    // A fresh model each time keeps conditions from one search out of the next. The columns come
    // first, then the conditions, and refresh() comes last so that it reads with both in place.
    PagedQueryModel model;
    QuickSearch::setUp(
        model, list,
        {{QuickSearch::keyColumn(list), QStringLiteral("id")}, {nameColumn(list), QStringLiteral("name")}});
    QuickSearch::setSearch(model, list, text, user);
    model.refresh();
    QStringList names;
    // Column 1 is the name because setUp was given the key column first and the name second.
    for (int r = 0; r < model.rowCount(); ++r)
        names << model.value(r, 1).toString();
    return names;
}

// Clearing and the tests that cover every list loop over this, so a new list has to be added here
// to be emptied between cases and tested.
const QList<SearchList> allLists = {SearchList::Persons, SearchList::Files, SearchList::Requests};

// Empties the tables the cases count rows in. The user table is not among them, so userFilter()
// removes its own accounts.
void clearLists()
{
    // A table name cannot be a bound value in SQL, so it is put into the statement text. It comes
    // from QuickSearch::table, not from typed text.
    for (SearchList list : allLists)
        db().exec(QStringLiteral("DELETE FROM %1").arg(QuickSearch::table(list)));
    db().exec(QStringLiteral("DELETE FROM yadavari"));
    db().exec(QStringLiteral("DELETE FROM setting"));
}

int countOf(const QString& sql, const QVariantList& values = {})
{
    return db().scalar(sql, values).toInt();
}

} // namespace

// QtTest calls initTestCase() once and init() before each test function and each of its data rows,
// so every row starts with empty lists. Functions ending in _data supply the rows for the function
// of the same name.
class TestSearchStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The test database has to exist before the first init(), which already deletes from its
        // tables.
        m_db = std::make_unique<test::TestDatabase>();
        // This login and date are what the archive and re-activation tests expect in the written
        // rows: "archiver" as user_name and 1403/02/09 as setting_date.
        appState().username = QStringLiteral("archiver");
        appState().mydate = {QStringLiteral("1403"), QStringLiteral("02"), QStringLiteral("09")};
    }

    void init() { clearLists(); }

    void shortTextsSearchNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("searches");
        // The empty text counts as a search because it lists everything. Only texts of one or two
        // characters are held back.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("one") << "a" << false;
        QTest::newRow("two") << "ab" << false;
        QTest::newRow("three") << "abc" << true;
        // These two letters take four bytes in UTF-8, so a limit of three counted in bytes would
        // wrongly let them through. The length has to be counted in characters.
        QTest::newRow("two Persian letters") << "عل" << false;
    }
    void shortTextsSearchNothing()
    {
        QFETCH(QString, text);
        QFETCH(bool, searches);
        QCOMPARE(QuickSearch::searches(text), searches);
    }

    // Wildcards stay wildcards; quotes and backslashes are plain characters that never break the search.
    void typedTextIsBound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain") << "axb" << QStringList{"axb"};
        // The text may match anywhere in the name, and % stands for any run of characters, so
        // every name with an "a" and a later "b" is found, including a%b itself.
        QTest::newRow("percent is a wildcard") << "a%b" << QStringList{"a%b", "a_b", "axb", "a\"b"};
        QTest::newRow("underscore is a wildcard") << "a_b" << QStringList{"a%b", "a_b", "axb", "a\"b"};
        QTest::newRow("double quote") << "a\"b" << QStringList{"a\"b"};
        QTest::newRow("single quote") << "it's" << QStringList{"it's"};
        // The search text is k\s. If the backslash worked as the LIKE escape, the pattern would
        // look for "ks" and miss back\slash.
        QTest::newRow("backslash") << "k\\s" << QStringList{"back\\slash"};
        // A backslash at the end is the harder case: as an escape it would swallow the wildcard
        // that follows the text, and the name would no longer match.
        QTest::newRow("trailing backslash") << "ck\\" << QStringList{"back\\slash"};
        QTest::newRow("exclamation") << "hi!" << QStringList{"hi!"};
        QTest::newRow("empty lists every named row")
            << "" << QStringList{"a%b", "a_b", "axb", "a\"b", "it's", "back\\slash", "hi!"};
    }
    void typedTextIsBound()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Each list has its own table, so the rows added for one do not disturb the next and no
        // clearing is needed inside the loop.
        for (SearchList list : allLists) {
            for (const QString& name : QStringList{"a%b", "a_b", "axb", "a\"b", "it's", "back\\slash", "hi!"})
                add(list, name);
            // A row with every searched column null matches nothing, not even the empty text.
            db().insert(QuickSearch::table(list), {{QStringLiteral("user_name"), QStringLiteral("x")}});
            // Whole lists are compared, so a missing name, an extra one or a different order
            // fails. The expected lists follow the order in which the names were inserted.
            QCOMPARE(search(list, text), expected);
        }
    }

    void otherSearchedColumnsMatch()
    {
        // The names are single letters without digits, so a hit for "234" can only come from the
        // other column. It sits in the middle of each value, as in 0012345, which shows that the
        // match is not tied to the start.
        add(SearchList::Persons, QStringLiteral("p"),
            {{QStringLiteral("code_melli"), QStringLiteral("0012345")}});
        add(SearchList::Files, QStringLiteral("f"), {{QStringLiteral("pelak"), QStringLiteral("12345")}});
        // fee_kol is given as a number, yet the search finds 234 inside the digits of 912345000.
        add(SearchList::Files, QStringLiteral("g"), {{QStringLiteral("fee_kol"), 912345000}});
        add(SearchList::Requests, QStringLiteral("r"),
            {{QStringLiteral("karbari_melk"), QStringLiteral("x12345")}});
        // Columns that are not searched do not count.
        add(SearchList::Requests, QStringLiteral("s"),
            {{QStringLiteral("sanad_type"), QStringLiteral("12345")}});
        QCOMPARE(search(SearchList::Persons, QStringLiteral("234")), QStringList{"p"});
        QCOMPARE(search(SearchList::Files, QStringLiteral("234")), (QStringList{"f", "g"}));
        QCOMPARE(search(SearchList::Requests, QStringLiteral("234")), QStringList{"r"});
    }

    // The login of the first account holding the chosen name; a name no account holds lists nothing.
    void userFilter_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("everyone") << UsersFilter::allUsers
                                  << QStringList{"by sara", "by ali", "by d1", "by d2"};
        QTest::newRow("one user") << "Sara" << QStringList{"by sara"};
        // d1 and d2 both carry the name Dup. Only the rows of d1, inserted first, are expected.
        QTest::newRow("shared name takes the first account") << "Dup" << QStringList{"by d1"};
        // An unknown name must give an empty list and not fall back to showing everyone's rows.
        QTest::newRow("no account left") << "Ghost" << QStringList{};
    }
    void userFilter()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, expected);
        // These accounts survive clearLists(), so the ones left by the previous data row go first.
        // Other accounts in the table are left alone.
        db().exec(QStringLiteral("DELETE FROM `user` WHERE user_name IN ('sara', 'ali', 'd1', 'd2')"));
        // The order matters: d1 has to be inserted before d2 to be the first account named Dup.
        for (const auto& [login, name] :
             QList<QPair<QString, QString>>{{"sara", "Sara"}, {"ali", "Ali"}, {"d1", "Dup"}, {"d2", "Dup"}})
            db().insert(QStringLiteral("user"),
                        {{QStringLiteral("user_name"), login}, {QStringLiteral("name"), name}});
        for (SearchList list : allLists) {
            // The list rows hold the login, while the filter gets the display name. "Dup"
            // therefore matches nothing unless it is first turned into "d1".
            for (const QString& login : QStringList{"sara", "ali", "d1", "d2"})
                add(list, QStringLiteral("by ") + login, {{QStringLiteral("user_name"), login}});
            QCOMPARE(search(list, QString(), chosen), expected);
            // The same result is expected with a typed text, so the user condition has to hold
            // together with the text condition and not replace it.
            QCOMPARE(search(list, QStringLiteral("by "), chosen), expected);
        }
    }

    // Files and requests are listed only while neither archived nor under contract (null or 0).
    void activeOnly_data()
    {
        QTest::addColumn<QVariant>("arshiv");
        QTest::addColumn<QVariant>("contract");
        QTest::addColumn<bool>("listed");
        // An invalid QVariant, which is bound as SQL NULL. It stands for a flag that was never
        // written.
        const QVariant null;
        QTest::newRow("both null") << null << null << true;
        QTest::newRow("both 0") << QVariant(0) << QVariant(0) << true;
        QTest::newRow("archived -1") << QVariant(-1) << null << false;
        QTest::newRow("archived 255") << QVariant(255) << QVariant(0) << false;
        QTest::newRow("archived 1") << QVariant(1) << null << false;
        QTest::newRow("contract -1") << null << QVariant(-1) << false;
        QTest::newRow("contract 255") << QVariant(0) << QVariant(255) << false;
    }
    void activeOnly()
    {
        QFETCH(QVariant, arshiv);
        QFETCH(QVariant, contract);
        QFETCH(bool, listed);
        add(SearchList::Files, QStringLiteral("file one"),
            {{QStringLiteral("arshiv"), arshiv}, {QStringLiteral("gharardad_malekin"), contract}});
        add(SearchList::Requests, QStringLiteral("request one"),
            {{QStringLiteral("arshiv"), arshiv}, {QStringLiteral("gharardad_motaghaziyan"), contract}});
        // Files are searched with a typed text and requests with an empty one, so the condition on
        // active records is checked in both forms.
        QCOMPARE(search(SearchList::Files, QStringLiteral("one")).size(), listed ? 1 : 0);
        QCOMPARE(search(SearchList::Requests, QString()).size(), listed ? 1 : 0);

        // The record as the actions read it: a flag is set at -1, 1 and 255.
        const qint64 id = db().scalar(QStringLiteral("SELECT MAX(id_malekin) FROM malekin")).toLongLong();
        const std::optional<SearchRecord> record = SearchRecordStore().find(SearchList::Files, id);
        // find() has to return the record even when the list hides it, since archived and
        // contracted records are looked up here too.
        QVERIFY(record);
        QCOMPARE(record->archived, !arshiv.isNull() && arshiv.toInt() != 0);
        QCOMPARE(record->underContract, !contract.isNull() && contract.toInt() != 0);
    }

    // One archive call with a reminder touches three tables: the flags on the record, a row in
    // yadavari and the reason in setting. Each is read back in turn.
    void archiveWritesFlagsReminderAndReason()
    {
        // The deal type, property type and name are set because the reminder text is built from
        // them. The creator's login is there to be replaced.
        const qint64 id = add(SearchList::Files, QStringLiteral("مالک"),
                              {{QStringLiteral("moamele_type"), QStringLiteral("فروش")},
                               {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")},
                               {QStringLiteral("user_name"), QStringLiteral("creator")}});
        // Month and day are given as "7" and "3" and must be stored padded, as 1403/07/03, in both
        // the record and the reminder.
        ArchiveOrder order{QStringLiteral("فروخته شد"), true, QStringLiteral("1403"), QStringLiteral("7"),
                           QStringLiteral("3")};
        QCOMPARE(SearchRecordStore().archive(SearchList::Files, id, order), SearchRecordStore::Outcome::Done);
        QSqlQuery q = db().exec(
            QStringLiteral(
                "SELECT arshiv, arshiv_ellat, user_name, yadavari_date FROM malekin WHERE id_malekin = ?"),
            {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), -1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("فروخته شد"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("archiver"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("1403/07/03"));
        QSqlQuery r =
            db().exec(QStringLiteral("SELECT date_yadavari, matn_yadavari, id_sargrooh, id_yadavari, "
                                     "id_motaghaziyan FROM yadavari WHERE id_malekin = ?"),
                      {id});
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), QStringLiteral("1403/07/03"));
        QCOMPARE(r.value(1).toString(),
                 QStringLiteral("فایل آرشیو شده بررسی شود --- فایل مالکین شماره ") + QString::number(id) +
                     QStringLiteral(" --- فروش آپارتمان مربوط به مالک --- علت آرشیو: فروخته شد"));
        // A new reminder is the head of its own group: id_sargrooh has to equal the id the row
        // itself received.
        QCOMPARE(r.value(2), r.value(3));
        // Only the link to the file is set. The link to a request stays null, so the same number
        // is not taken for a request's id.
        QVERIFY(r.value(4).isNull());
        // Exactly one reminder may exist for the file.
        QVERIFY(!r.next());
        QSqlQuery s = db().exec(QStringLiteral("SELECT arshiv_ellat, setting_date, user_name FROM setting"));
        QVERIFY(s.next());
        QCOMPARE(s.value(0).toString(), QStringLiteral("فروخته شد"));
        // The reason is stored under the current date from appState(), not under the reminder's
        // date.
        QCOMPARE(s.value(1).toString(), QStringLiteral("1403/02/09"));
        QCOMPARE(s.value(2).toString(), QStringLiteral("archiver"));
        QVERIFY(!s.next());
        QCOMPARE(SearchRecordStore().archiveReasons(), QStringList{QStringLiteral("فروخته شد")});
    }

    void archiveWithoutReminderKeepsTheDate()
    {
        const qint64 id = add(SearchList::Requests, QStringLiteral("r"),
                              {{QStringLiteral("yadavari_date"), QStringLiteral("1400/01/01")}});
        // With the reminder switched off the empty year, month and day are accepted, and archiving
        // still succeeds.
        QCOMPARE(
            SearchRecordStore().archive(SearchList::Requests, id, ArchiveOrder{QString(), false, {}, {}, {}}),
            SearchRecordStore::Outcome::Done);
        QSqlQuery q = db().exec(QStringLiteral("SELECT arshiv, arshiv_ellat, yadavari_date FROM motaghaziyan "
                                               "WHERE id_motaghaziyan = ?"),
                                {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), -1);
        // A NULL column also reads as an empty string here, so this holds whether the empty reason
        // is stored as NULL or as empty text.
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(q.value(2).toString(), QStringLiteral("1400/01/01"));
        QCOMPARE(countOf(QStringLiteral("SELECT COUNT(*) FROM yadavari")), 0);
        // An empty reason must not be added to the remembered reasons.
        QCOMPARE(countOf(QStringLiteral("SELECT COUNT(*) FROM setting")), 0);
    }

    // A record gone or put under contract before the archive, a bad date, or a failing write leaves
    // no reminder, flag or reason behind.
    void failedArchiveWritesNothing_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("under contract") << "contract";
        QTest::newRow("gone") << "gone";
        QTest::newRow("month no number") << "month";
        QTest::newRow("write fails after the reminder") << "write";
    }
    void failedArchiveWritesNothing()
    {
        QFETCH(QString, situation);
        const qint64 id = add(SearchList::Requests, QStringLiteral("r"));
        ArchiveOrder order{QStringLiteral("reason"), true, QStringLiteral("1403"), QStringLiteral("7"),
                           QStringLiteral("3")};
        // Stays empty when archive() throws, which lets the checks below tell a thrown error from
        // a returned outcome.
        std::optional<SearchRecordStore::Outcome> outcome;
        try {
            // The statements need no WHERE because the table holds only the request added above.
            if (situation == QStringLiteral("contract"))
                db().exec(QStringLiteral("UPDATE motaghaziyan SET gharardad_motaghaziyan = 255"));
            if (situation == QStringLiteral("gone"))
                db().exec(QStringLiteral("DELETE FROM motaghaziyan"));
            if (situation == QStringLiteral("month"))
                order.month = QStringLiteral("x");
            // The reminder is already written when this reason turns out too long, so the failure
            // has to undo that earlier write as well.
            if (situation == QStringLiteral("write"))
                order.reason = QString(300, QLatin1Char('r')); // longer than arshiv_ellat holds
            outcome = SearchRecordStore().archive(SearchList::Requests, id, order);
        } catch (const Error&) {
        }
        // A contract or a missing record is reported as a returned outcome, while a bad date or a
        // failing write must throw.
        if (situation == QStringLiteral("contract"))
            QCOMPARE(outcome, SearchRecordStore::Outcome::UnderContract);
        else if (situation == QStringLiteral("gone"))
            QCOMPARE(outcome, SearchRecordStore::Outcome::Missing);
        else
            QVERIFY(!outcome);
        QCOMPARE(countOf(QStringLiteral("SELECT COUNT(*) FROM yadavari")), 0);
        QCOMPARE(countOf(QStringLiteral("SELECT COUNT(*) FROM setting")), 0);
        // The request started with a null arshiv, so any value found here would have come from the
        // failed archive.
        QCOMPARE(countOf(QStringLiteral("SELECT COUNT(*) FROM motaghaziyan WHERE arshiv IS NOT NULL")), 0);
    }

    void reactivateClearsTheArchiveAndEveryLinkedReminder()
    {
        const qint64 id = add(SearchList::Files, QStringLiteral("f"),
                              {{QStringLiteral("arshiv"), -1},
                               {QStringLiteral("arshiv_ellat"), QStringLiteral("old")},
                               {QStringLiteral("yadavari_date"), QStringLiteral("1404/01/01")},
                               {QStringLiteral("user_name"), QStringLiteral("creator")}});
        // Two reminders are linked to the file, so deleting just one of them would be noticed.
        for (int i = 0; i < 2; ++i)
            db().insert(QStringLiteral("yadavari"), {{QStringLiteral("id_malekin"), id}});
        // These two must survive: one belongs to another file, the other to a request that happens
        // to have the same number. They are the 2 rows counted at the end.
        db().insert(QStringLiteral("yadavari"), {{QStringLiteral("id_malekin"), id + 1}});
        db().insert(QStringLiteral("yadavari"), {{QStringLiteral("id_motaghaziyan"), id}});
        QCOMPARE(SearchRecordStore().reactivate(SearchList::Files, id), SearchRecordStore::Outcome::Done);
        QSqlQuery q =
            db().exec(QStringLiteral("SELECT arshiv, arshiv_ellat, user_name, yadavari_date FROM malekin "
                                     "WHERE id_malekin = ?"),
                      {id});
        QVERIFY(q.next());
        // The flag goes back to 0 and not to null. The lists treat both as active.
        QCOMPARE(q.value(0).toInt(), 0);
        QVERIFY(q.value(1).isNull());
        QCOMPARE(q.value(2).toString(), QStringLiteral("archiver"));
        // The date on the record is kept even though the reminders themselves are deleted.
        QCOMPARE(q.value(3).toString(), QStringLiteral("1404/01/01"));
        QCOMPARE(countOf(QStringLiteral("SELECT COUNT(*) FROM yadavari WHERE id_malekin = ?"), {id}), 0);
        QCOMPARE(countOf(QStringLiteral("SELECT COUNT(*) FROM yadavari")), 2);
        QCOMPARE(search(SearchList::Files, QString()), QStringList{"f"});
        // No file has this id, so the call must report Missing instead of Done.
        QCOMPARE(SearchRecordStore().reactivate(SearchList::Files, id + 100),
                 SearchRecordStore::Outcome::Missing);
    }

    void phonesComeInChunks()
    {
        // seq_1_to_1200 is a virtual table of MariaDB's Sequence engine, so this test needs a
        // MariaDB server with that engine. It creates 1200 persons in a single statement.
        db().exec(QStringLiteral("INSERT INTO ashkhas (name_ashkhas, tell_ashkhas) "
                                 "SELECT CONCAT('p', seq), CONCAT('0912', seq) FROM seq_1_to_1200"));
        QList<qint64> ids;
        QSqlQuery q = db().exec(QStringLiteral("SELECT id_ashkhas FROM ashkhas ORDER BY id_ashkhas DESC"));
        while (q.next())
            ids << q.value(0).toLongLong();
        ids << 999999999; // gone
        const QHash<qint64, QString> phones = SearchRecordStore().phones(SearchList::Persons, ids);
        // 1201 ids go in and 1200 phones come out. A lost batch would lower the count, and the id
        // without a person gets no entry.
        QCOMPARE(phones.size(), 1200);
        QVERIFY(phones.value(ids.first()).startsWith(QStringLiteral("0912")));
        QVERIFY(!phones.contains(999999999));
    }

private:
    // Created in initTestCase() and owned by the test object, so the database stays available
    // through all the cases.
    std::unique_ptr<test::TestDatabase> m_db;
};

// Runs with a core application only, so no display is needed. The class declares Q_OBJECT in a
// .cpp file, which is why the generated .moc is included after it.
QTEST_GUILESS_MAIN(TestSearchStore)
#include "tst_search_store.moc"
