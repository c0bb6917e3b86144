// The paged list model: ids first, rows in pages on demand, bounded cache, checked SQL, errors kept; ticks kept by id.
#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

#include "common/Errors.h"
#include "data/Database.h"
#include "data/PagedQueryModel.h"
#include "data/TickedQueryModel.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::TestDatabase;

namespace {

// Runs the list models against a real user_log table and checks what they return, how many pages
// they fetch and which signals they send. The helpers below fill the table, set a model up over it
// and read ids back, either through the model or by plain SQL, so that an expected order can come
// from the server. A typical test creates a TestDatabase, fills the log, configures a model and
// calls refresh before it reads any row. The checks rely on the figures fillLog produces: on a
// fresh table the row at index r in key order has id r + 1 and info "line <r + 1>". This constant
// is the size of the large lists, and the tests derive their page counts from it.
const int logRows = 3000;

// Fills user_log with one multi-row INSERT: row i (id i) has user "u<i % 7>", a time text that falls as
// the id rises, and info "line <i>"; every tenth row has no full name.
void fillLog(int rows)
{
    // One placeholder group and five bound values are added per row, in the column order of the
    // INSERT below; the two lists must stay in step. The number of rows has to be at least 1,
    // since VALUES needs a group.
    QStringList marks;
    QVariantList values;
    for (int i = 1; i <= rows; ++i) {
        marks << QStringLiteral("(?,?,?,?,?)");
        // The day runs from 01 to 28, so it repeats. The time is rows - i padded to six digits:
        // with 3000 rows, id 1 gets "002999" and id 3000 gets "000000". The padding makes text
        // order equal number order, and within one call no two rows share a time.
        values << QStringLiteral("1402/01/%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
               << QStringLiteral("%1").arg(rows - i, 6, 10, QLatin1Char('0'))
               << QStringLiteral("u%1").arg(i % 7)
               << (i % 10 == 0 ? QVariant() : QVariant(QStringLiteral("کاربر %1").arg(i % 7)))
               << QStringLiteral("line %1").arg(i);
    }
    TDatabase::instance().exec(
        QStringLiteral("INSERT INTO user_log (user_log_date, user_log_time, user_name, "
                       "name, info) VALUES ") +
            marks.join(QLatin1Char(',')),
        values);
}

// Digits grouped with "," as amounts are shown.
QString grouped(const QVariant& v)
{
    // The C locale leaves group separators out by default; clearing the number options brings them
    // back, so 1501 becomes "1,501".
    QLocale c = QLocale::c();
    c.setNumberOptions({});
    return c.toString(v.toLongLong());
}

// The order of the columns is part of the contract: the tests address them by number, 0 for the
// id, 2 for the time and 4 for info. A TickedQueryModel can be passed as well.
void configureLog(PagedQueryModel& model)
{
    model.setSource(QStringLiteral("user_log"), QStringLiteral("id_user_log"));
    model.setColumns({
        {.name = QStringLiteral("id_user_log"), .title = QStringLiteral("id"), .format = grouped},
        {.name = QStringLiteral("name"), .title = QStringLiteral("full name")},
        {.name = QStringLiteral("user_log_time"), .title = QStringLiteral("time")},
        {.name = QStringLiteral("user_name"), .title = QStringLiteral("user")},
        {.name = QStringLiteral("info"),
         .title = QStringLiteral("info"),
         .titleAlignment = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter},
    });
}

// Goes through idAt row by row, so on a counted-first list this call also makes the model read the
// keys it has not read yet.
QList<qint64> modelIds(const PagedQueryModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.idAt(row);
    return ids;
}

// Runs the SQL as given on the passed connection, past the model, so the result is an independent
// yardstick. A failing query ends the whole run through qFatal, because comparing with an empty
// list would only hide the cause.
QList<qint64> serverIds(const QSqlDatabase& admin, const QString& sql)
{
    QSqlQuery q(admin);
    if (!q.exec(sql))
        qFatal("%s", qPrintable(q.lastError().text()));
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// Reads the display text, which may fetch the page of that row and so raise pageFetchCount. An
// invalid value turns into an empty string here; a test that must tell the two apart calls data()
// itself.
QString text(const PagedQueryModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. Where a test needs the database, its
// TestDatabase is declared before the model and the view, so it is destroyed after them. The tests
// count on ids starting at 1, so none may build on rows another one wrote.
class TestPagedModel : public QObject
{
    Q_OBJECT

private slots:
    void listsIdsInKeyOrderAndReadsCellsOnDemand()
    {
        TestDatabase t;
        fillLog(logRows);
        PagedQueryModel model;
        configureLog(model);
        model.refresh();

        QCOMPARE(model.rowCount(), logRows);
        QCOMPARE(model.columnCount(), 5);
        // Must be checked before the first cell is read, since reading one fetches its page.
        QCOMPARE(model.pageFetchCount(), 0); // the refresh read ids only
        QCOMPARE(model.cachedRowCount(), 0);

        struct Probe
        {
            int row;
            QString id, name, info;
        };
        // The rows lie far apart, so each probe lands in a page of its own. Row 1500 holds id
        // 1501, and 1501 % 7 = 3 gives user 3; row 2999 holds id 3000, a multiple of ten, so its
        // name is null and reads as empty text.
        for (const Probe& p :
             {Probe{0, QStringLiteral("1"), QStringLiteral("کاربر 1"), QStringLiteral("line 1")},
              Probe{1500, QStringLiteral("1,501"), QStringLiteral("کاربر 3"), QStringLiteral("line 1501")},
              Probe{2999, QStringLiteral("3,000"), QString(), QStringLiteral("line 3000")}}) {
            QCOMPARE(text(model, p.row, 0), p.id);
            QCOMPARE(text(model, p.row, 1), p.name);
            QCOMPARE(text(model, p.row, 4), p.info);
        }
        // A null stays empty and never reaches the formatter; the stored value is kept apart.
        QVERIFY(!model.data(model.index(9, 1)).isValid());
        // The edit role returns the bare number 1501, where the display role gave "1,501".
        QCOMPARE(model.data(model.index(1500, 0), Qt::EditRole).toLongLong(), 1501);
        // Three probes, three pages: the later reads of rows 9 and 1500 fell into pages already
        // cached, as did the further columns of each probed row.
        QCOMPARE(model.pageFetchCount(), 3);

        QCOMPARE(model.idAt(0), 1);
        QCOMPARE(model.idAt(2999), 3000);
        // -1 is the answer for a row outside the list, at either end, and for an unknown id or
        // column name in the calls below.
        QCOMPARE(model.idAt(-1), -1);
        QCOMPARE(model.idAt(logRows), -1);
        QCOMPARE(model.rowOfId(1501), 1500);
        QCOMPARE(model.rowOfId(99999), -1);
        QCOMPARE(model.columnOf(QStringLiteral("info")), 4);
        QCOMPARE(model.columnOf(QStringLiteral("missing")), -1);
        QVERIFY(!model.data(model.index(logRows, 0)).isValid());

        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("time"));
        // A title alignment applies to the header alone: the title of info is on the left, while
        // its cells, checked below, stay on the right. AlignAbsolute keeps left and right from
        // being swapped in a right-to-left layout.
        QCOMPARE(model.headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(model.data(model.index(5, 4), Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(!(model.flags(model.index(5, 4)) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.index(5, 4)) & Qt::ItemIsSelectable);

        // Rows written after the refresh appear at the next one.
        fillLog(2);
        QCOMPARE(model.rowCount(), logRows);
        model.refresh();
        QCOMPARE(model.rowCount(), logRows + 2);
        // The cells read above had filled the cache, so a count of 0 shows that the refresh
        // dropped those rows along with the old ids.
        QCOMPARE(model.cachedRowCount(), 0);
    }

    // The times are unique, so the column alone settles the order. user_name has only seven values
    // for 3000 rows, so there the key decides within each group. The name is null in every tenth
    // row; where nulls go is left to the server, which also supplies the expected order.
    void sortsByAColumnWithTheKeyBreakingTies_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::newRow("unique text, ascending") << QStringLiteral("user_log_time") << Qt::AscendingOrder;
        QTest::newRow("unique text, descending") << QStringLiteral("user_log_time") << Qt::DescendingOrder;
        QTest::newRow("ties, ascending") << QStringLiteral("user_name") << Qt::AscendingOrder;
        QTest::newRow("ties, descending") << QStringLiteral("user_name") << Qt::DescendingOrder;
        QTest::newRow("nulls, ascending") << QStringLiteral("name") << Qt::AscendingOrder;
    }

    void sortsByAColumnWithTheKeyBreakingTies()
    {
        QFETCH(QString, column);
        QFETCH(Qt::SortOrder, order);
        TestDatabase t;
        fillLog(logRows);
        PagedQueryModel model;
        configureLog(model);
        model.refresh();
        // Created after the first refresh, so that it counts only the reset caused by the sort.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        // sort() reloads the list itself; no refresh is needed after it.
        model.sort(model.columnOf(column), order);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.sortColumn(), model.columnOf(column));
        QCOMPARE(model.sortOrder(), order);
        const QString direction =
            order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC");
        // "%2" stands twice in the text, so the key follows the direction of the column. The ids
        // then have one definite order, even among equal values, and can be compared as whole
        // lists.
        const QList<qint64> expected = serverIds(
            t.admin(), QStringLiteral("SELECT id_user_log FROM user_log ORDER BY %1 %2, id_user_log %2")
                           .arg(column, direction));
        QCOMPARE(modelIds(model), expected);
        // The info text carries the id of its row, so the first and last rows show that the cells
        // fetched belong to the ids listed.
        QCOMPARE(text(model, 0, 4), QStringLiteral("line %1").arg(expected.first()));
        QCOMPARE(text(model, logRows - 1, 4), QStringLiteral("line %1").arg(expected.last()));

        // A refresh keeps the chosen order; sorting by no column returns to the key.
        model.refresh();
        QCOMPARE(modelIds(model), expected);
        // Column -1 means the key alone, still in the direction given: descending puts id 3000
        // first.
        model.sort(-1, Qt::DescendingOrder);
        QCOMPARE(model.idAt(0), logRows);
    }

    void sortsBySeveralColumnsInTurn()
    {
        TestDatabase t;
        fillLog(300);
        PagedQueryModel model;
        configureLog(model);
        model.refresh();
        const int user = model.columnOf(QStringLiteral("user_name"));
        const int time = model.columnOf(QStringLiteral("user_log_time"));
        // Within one user the rows run by ascending time, which is falling id. As the 300 times
        // are all different, the key at the end of the expected ORDER BY never has to decide.
        QVERIFY(model.sortBy({{user, Qt::DescendingOrder}, {time, Qt::AscendingOrder}}));
        // With several sort keys, sortColumn() reports the first of them.
        QCOMPARE(model.sortColumn(), user);
        QCOMPARE(model.sortKeys().size(), 2);
        QCOMPARE(modelIds(model),
                 serverIds(t.admin(),
                           QStringLiteral("SELECT id_user_log FROM user_log "
                                          "ORDER BY user_name DESC, user_log_time ASC, id_user_log DESC")));
        // A single-column sort replaces them all; no column returns to the key.
        model.sort(time, Qt::AscendingOrder);
        QCOMPARE(model.sortKeys().size(), 1);
        // An empty list of keys also reloads, this time by ascending key, so id 1 is on top.
        QVERIFY(model.sortBy({}));
        QCOMPARE(model.idAt(0), 1);
    }

    // A counted-first list reads the keys after its first page only when a later row is asked for.
    void countedFirstReadsTheOtherKeysOnDemand()
    {
        TestDatabase t;
        fillLog(500);
        PagedQueryModel model;
        configureLog(model);
        model.setPageSize(100);
        model.setCountFirst(true);
        // 71 of the 500 ids are multiples of 7 and belong to u0, which leaves 429 rows: one page
        // of 100 whose keys come first, and 329 rows that are only counted.
        model.setFilter(QStringLiteral("user_name <> ?"), {QStringLiteral("u0")});
        model.refresh();
        const QList<qint64> expected = serverIds(
            t.admin(),
            QStringLiteral("SELECT id_user_log FROM user_log WHERE user_name <> 'u0' ORDER BY id_user_log"));
        QCOMPARE(model.rowCount(), expected.size());
        QCOMPARE(text(model, 0, 4), QStringLiteral("line %1").arg(expected.first()));
        // Walking through every row forces the remaining keys to be read; rowOfId below can then
        // find the last id.
        QCOMPARE(modelIds(model), expected);
        QCOMPARE(model.rowOfId(expected.last()), expected.size() - 1);

        // Rows gone between the count and the keys leave the length as shown, their rows empty.
        model.refresh();
        // The refresh above has counted 429 rows and the keys after the first page are still
        // unread, so the delete falls between the two reads. It has to come before any access to a
        // later row.
        QSqlQuery(t.admin()).exec(QStringLiteral("DELETE FROM user_log WHERE id_user_log > 400"));
        QCOMPARE(model.rowCount(), expected.size());
        const int last = int(expected.size()) - 1;
        // 0 marks a row that is counted but has no key, unlike -1 for a row outside the list. Of
        // the ids up to 400, 343 pass the filter, so rows 343 to 428 are the empty ones.
        QCOMPARE(model.idAt(last), 0);
        QVERIFY(model.data(model.index(last, 4)).isNull());
        // Row 300 lies beyond the first page but below 343, so its record, id 351, still exists
        // and reads normally.
        QCOMPARE(text(model, 300, 4), QStringLiteral("line %1").arg(expected.at(300)));
    }

    // Each value holds something that would change the statement, or be changed itself, if it were
    // pasted into the SQL text instead of being bound.
    void filterBindsItsValuesUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("single quote") << QStringLiteral("O'Brien");
        QTest::newRow("backslash") << QStringLiteral("C:\\dir\\");
        QTest::newRow("double quote") << QStringLiteral("say \"hi\"");
        QTest::newRow("statement") << QStringLiteral("x'; DELETE FROM user_log; -- ");
        QTest::newRow("escaped quote") << QStringLiteral("\\' OR 1=1 #");
        QTest::newRow("persian") << QStringLiteral("حذف کاربر ");
    }

    void filterBindsItsValuesUnchanged()
    {
        QFETCH(QString, value);
        TestDatabase t;
        fillLog(50);
        // Every tricky value twice, for two users; a near miss that differs in the last character.
        const QVariantList rows = {value,
                                   QStringLiteral("u1"),
                                   value,
                                   QStringLiteral("u2"),
                                   value + QStringLiteral("."),
                                   QStringLiteral("u1")};
        // These three rows get ids 51, 52 and 53, after the fifty of fillLog. Only the first two
        // carry the exact value.
        TDatabase::instance().exec(
            QStringLiteral("INSERT INTO user_log (info, user_name) VALUES (?, ?), (?, ?), (?, ?)"), rows);

        PagedQueryModel model;
        configureLog(model);
        model.setFilter(QStringLiteral("info = ?"), {value});
        model.refresh();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(text(model, 0, 4), value);
        QCOMPARE(model.idAt(0), 51);

        // The values are bound in the order of the question marks, user first and info second.
        // Only id 52 has both.
        model.setFilter(QStringLiteral("user_name = ? AND info = ?"), {QStringLiteral("u2"), value});
        model.refresh();
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.idAt(0), 52);

        // An empty condition lifts the filter. All 50 + 3 rows are back, which also proves that
        // the value containing a DELETE was never run as a statement.
        model.setFilter(QString());
        model.refresh();
        QCOMPARE(model.rowCount(), 53);
    }

    void cacheStaysBoundedWhileScrollingThroughEverything()
    {
        TestDatabase t;
        fillLog(logRows);
        PagedQueryModel model;
        configureLog(model);
        model.setPageSize(100);
        // Three pages of 100 rows give the limit of 300 cached rows that is checked after every
        // read below.
        model.setCachedPages(3);
        model.refresh();

        for (int row = 0; row < logRows; ++row) {
            // A plain comparison with QFAIL lets the message name the row, which a QCOMPARE inside
            // the loop would not show.
            if (text(model, row, 4) != QStringLiteral("line %1").arg(row + 1))
                QFAIL(qPrintable(QStringLiteral("row %1 reads %2").arg(row).arg(text(model, row, 4))));
            QVERIFY(model.cachedRowCount() <= 300);
        }
        QCOMPARE(model.pageFetchCount(), logRows / 100); // each page once, never a row at a time

        // Going back and forth among the cached pages reads nothing; an evicted page is read again.
        text(model, 2750, 0);
        text(model, 2999, 0);
        text(model, 2800, 0);
        QCOMPARE(model.pageFetchCount(), logRows / 100);
        QCOMPARE(text(model, 0, 4), QStringLiteral("line 1"));
        QCOMPARE(model.pageFetchCount(), logRows / 100 + 1);
        QCOMPARE(model.cachedRowCount(), 300);
    }

    void aViewReadsOnlyWhatItShows()
    {
        TestDatabase t;
        fillLog(logRows);
        PagedQueryModel model;
        configureLog(model);
        model.setPageSize(100);
        model.refresh();

        QTableView view;
        view.setModel(&model);
        view.resize(600, 400);
        view.show();
        // The window must be exposed first, so that the view has its real size and asks for the
        // rows it would show on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // grab() paints at once, so the fetches caused by painting have happened before they are
        // counted.
        view.grab();
        // Jumps straight to the end. The pages in between must not be read: the list has 30 pages
        // and at most three may be fetched.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        view.grab();
        QVERIFY2(model.pageFetchCount() <= 3, qPrintable(QString::number(model.pageFetchCount())));
        QVERIFY(model.cachedRowCount() <= 500);
        // A fetch that fails while painting does not throw; it leaves its message here, so an
        // empty text is the proof that the painting worked.
        QVERIFY(model.lastError().isEmpty());
    }

    void joinsAndExpressions()
    {
        TestDatabase t;
        // The rows cover three cases: a user with an account, a user without one, whose joined
        // name is null and becomes "-", and a row whose info the filter leaves out although its
        // user exists.
        TDatabase::instance().exec(QStringLiteral(
            "INSERT INTO user_log (user_name, info) VALUES ('1', 'a'), ('ghost', 'b'), ('1', 'c')"));
        PagedQueryModel model;
        model.setSource(QStringLiteral("user_log l LEFT JOIN `user` u ON u.user_name = l.user_name"),
                        QStringLiteral("l.id_user_log"));
        // A name may carry a table alias, as in l.info. With an expression, the name is only a
        // label for the result; full_name is not a column of either table here.
        model.setColumns({
            {.name = QStringLiteral("l.info"), .title = QStringLiteral("info")},
            {.name = QStringLiteral("full_name"),
             .title = QStringLiteral("name"),
             .expression = QStringLiteral("COALESCE(u.name, '-')")},
        });
        // A literal in single quotes is accepted in a condition without bound values; the refused
        // forms are listed in the next test.
        model.setFilter(QStringLiteral("l.info <> 'c'"));
        // Sorts by the computed column. Descending order puts the account's name before "-".
        model.setOrder(1, Qt::DescendingOrder);
        model.refresh();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(text(model, 0, 1), QStringLiteral("مدیر نرم افزار")); // the seeded account "1"
        QCOMPARE(text(model, 1, 1), QStringLiteral("-"));
        QCOMPARE(text(model, 1, 0), QStringLiteral("b"));
    }

    // "part" selects the setter that receives the text, and "values" is the number of values bound
    // with it, which matters only for a condition. The texts are refused for their form alone,
    // whether or not the server would accept them.
    void refusesMalformedSql_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("values");
        QTest::newRow("statement after table") << "source"
                                               << "user_log; DROP TABLE user" << 0;
        QTest::newRow("comment in join") << "source"
                                         << "user_log l -- x" << 0;
        QTest::newRow("blank in key") << "key"
                                      << "id user_log" << 0;
        QTest::newRow("quote in key") << "key"
                                      << "id_user_log`" << 0;
        QTest::newRow("comment in name") << "column"
                                         << "info--" << 0;
        // At most an alias and a column are allowed, as in l.info above.
        QTest::newRow("three-part name") << "column"
                                         << "a.b.c" << 0;
        QTest::newRow("statement in expression") << "expression"
                                                 << "info); SELECT (1" << 0;
        QTest::newRow("block comment") << "expression"
                                       << "info /* x */" << 0;
        // A column has no values of its own to bind, so a question mark in an expression could
        // never be filled.
        QTest::newRow("bound value in expression") << "expression"
                                                   << "CONCAT(info, ?)" << 0;
        QTest::newRow("double-quoted text") << "where"
                                            << "info = \"x\"" << 0;
        // Where this literal ends depends on whether the server treats a backslash as an escape:
        // read one way the text is a single literal, read the other way OR 1=1 becomes part of the
        // condition.
        QTest::newRow("backslash in literal") << "where"
                                              << "info = 'a\\' OR 1=1 -- '" << 0;
        QTest::newRow("hash comment") << "where"
                                      << "1=1 # x" << 0;
        QTest::newRow("user variable") << "where"
                                       << "info = @x" << 0;
        QTest::newRow("persian outside a literal") << "where"
                                                   << "info = شرح" << 0;
        // Two question marks with one value, and below one question mark with two values: the
        // numbers must match exactly.
        QTest::newRow("missing value") << "where"
                                       << "user_name = ? AND info = ?" << 1;
        QTest::newRow("extra value") << "where"
                                     << "user_name = ?" << 2;
    }

    void refusesMalformedSql()
    {
        QFETCH(QString, part);
        QFETCH(QString, sql);
        QFETCH(int, values);
        // No TestDatabase is created, since the setters check the text themselves and throw before
        // any query is sent.
        PagedQueryModel model;
        // The parentheses matter: they make a list of that many copies of "x", and an empty list
        // for 0. Braces would make a list with these two elements.
        const QVariantList bound(values, QStringLiteral("x"));
        if (part == QStringLiteral("source"))
            QVERIFY_THROWS_EXCEPTION(DbError, model.setSource(sql, QStringLiteral("id_user_log")));
        else if (part == QStringLiteral("key"))
            QVERIFY_THROWS_EXCEPTION(DbError, model.setSource(QStringLiteral("user_log"), sql));
        else if (part == QStringLiteral("column"))
            QVERIFY_THROWS_EXCEPTION(DbError, model.setColumns({{.name = sql, .title = QString()}}));
        else if (part == QStringLiteral("expression"))
            QVERIFY_THROWS_EXCEPTION(
                DbError,
                model.setColumns({{.name = QStringLiteral("e"), .title = QString(), .expression = sql}}));
        else
            QVERIFY_THROWS_EXCEPTION(DbError, model.setFilter(sql, bound));
        // A refused column must not stay behind in the model after the exception.
        QCOMPARE(model.columnCount(), 0);
    }

    void unknownColumnFailsTheRefresh()
    {
        TestDatabase t;
        fillLog(10);
        PagedQueryModel model;
        configureLog(model);
        model.refresh();
        QCOMPARE(model.rowCount(), 10);
        // This passes, because the name is well formed; only the server can tell that no such
        // column exists.
        model.setColumns({{.name = QStringLiteral("no_such_column"), .title = QString()}});
        // A refresh reads only ids, so a column that is merely shown would not fail until a cell
        // is read. Sorting by it brings it into the id query and makes the refresh itself fail.
        model.setOrder(0);
        QVERIFY_THROWS_EXCEPTION(DbError, model.refresh());
        // After a failed refresh the list is empty; the ten earlier rows are not kept beside an
        // error.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.lastError().contains(QStringLiteral("no_such_column")));
    }

    void droppedTableIsReportedWithoutACrash()
    {
        TestDatabase t;
        fillLog(logRows);
        PagedQueryModel model;
        configureLog(model);
        model.setPageSize(100);
        model.refresh();
        // Puts the first page into the cache before the table disappears; the check further down
        // that cached rows still show depends on it.
        QCOMPARE(text(model, 0, 4), QStringLiteral("line 1"));
        QSignalSpy failed(&model, &PagedQueryModel::fetchFailed);

        QSqlQuery(t.admin()).exec(QStringLiteral("DROP TABLE user_log"));
        // Row 2999 is in a page not read yet, so this read meets the missing table. data() is
        // called by views while painting, where an exception must not escape into Qt, so it
        // answers with an invalid value and records the error.
        QVERIFY(!model.data(model.index(2999, 4)).isValid());
        QVERIFY(model.lastError().contains(QStringLiteral("user_log")));
        QCOMPARE(failed.count(), 0); // sent from the event loop, not from inside data()
        // wait() needs a signal that arrives during the wait, which is why the count of 0 just
        // before matters.
        QVERIFY(failed.wait(2000));
        QCOMPARE(failed.first().first().toString(), model.lastError());

        // The failed page is not asked for again while painting; cached rows still show.
        const int fetches = model.pageFetchCount();
        // Row 2950 shares the page of rows 2900 to 2999 with the read that failed. Without a
        // memory of the failure, every repaint would send the same query and report again.
        QVERIFY(!model.data(model.index(2950, 4)).isValid());
        QCOMPARE(model.pageFetchCount(), fetches);
        QCOMPARE(text(model, 0, 4), QStringLiteral("line 1"));

        // Sorting, as a view asks for it, reports and keeps the order it had.
        model.sort(0, Qt::DescendingOrder);
        QVERIFY(failed.wait(2000));
        // -1 is the order by key the model had before. A failed sort leaves ids and order
        // untouched, whereas the direct refresh below throws to its caller and empties the list.
        QCOMPARE(model.sortColumn(), -1);
        QCOMPARE(model.rowCount(), logRows);
        QCOMPARE(model.idAt(0), 1);

        QVERIFY_THROWS_EXCEPTION(DbError, model.refresh());
        QCOMPARE(model.rowCount(), 0);
    }

    void ticksAreKeptByIdInTickAndListOrder()
    {
        TestDatabase t;
        fillLog(10);
        TickedQueryModel model;
        configureLog(model);
        model.setTickColumn(true);
        // Also loads the list, so no separate refresh is needed before rowOfId is used.
        model.sortBy({{2, Qt::AscendingOrder}}); // the time falls as the id rises: ids 10 down to 1
        QSignalSpy changed(&model, &TickedQueryModel::ticksChanged);
        // Ticks the way a view does, through the check state of column 0. The id must be in the
        // list, since its row is looked up first.
        const auto tick = [&](qint64 id, bool on) {
            return model.setData(model.index(model.rowOfId(id), 0), on ? Qt::Checked : Qt::Unchecked,
                                 Qt::CheckStateRole);
        };
        for (qint64 id : {2, 7, 5})
            QVERIFY(tick(id, true));
        // Returns true although nothing changes, and sends no signal: four calls, three changes.
        QVERIFY(tick(5, true)); // again: no change
        QCOMPARE(changed.count(), 3);
        QCOMPARE(model.ticked(), (QList<qint64>{2, 7, 5}));
        // The same ticks in two orders: ticked() gives them as they were set, tickedIds() as the
        // rows stand in the list, here 7, 5, 2 because the ids fall.
        QCOMPARE(model.tickedIds(), (QList<qint64>{7, 5, 2}));
        QCOMPARE(model.data(model.index(model.rowOfId(7), 0), Qt::CheckStateRole).toInt(), Qt::Checked);
        QCOMPARE(model.data(model.index(model.rowOfId(6), 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable));
        QVERIFY(!model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
        // 0 and -1 are what idAt returns for a row without a key and for no row at all, so neither
        // may become a tick.
        model.setTicked(0, true);
        model.setTicked(-1, true);
        QCOMPARE(model.ticked().size(), 3);

        // A narrower list keeps the ticks it no longer shows until told to forget them.
        model.setFilter(QStringLiteral("id_user_log <= ?"), {6});
        model.refresh();
        QCOMPARE(model.ticked(), (QList<qint64>{2, 7, 5}));
        QCOMPARE(model.tickedIds(), (QList<qint64>{5, 2}));
        changed.clear();
        // Drops id 7 and sends one signal. The second call finds nothing to drop and stays silent,
        // so the count is 1.
        model.keepListed();
        QCOMPARE(model.ticked(), (QList<qint64>{2, 5}));
        model.keepListed();
        QCOMPARE(changed.count(), 1);
        // Unticking and ticking again moves an id to the end of the tick order.
        QVERIFY(tick(2, false));
        model.setTicked(2, true);
        QCOMPARE(model.ticked(), (QList<qint64>{5, 2}));
        model.clearTicks();
        QVERIFY(model.ticked().isEmpty());
        // Counted since the clear above: keepListed, unticking 2, ticking 2 again and clearTicks,
        // one signal each.
        QCOMPARE(changed.count(), 4);

        // Without the tick column the row header draws the ticks as its check states and sets them.
        model.setTickColumn(false);
        model.setTicked(3, true);
        QVERIFY(!model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable));
        // With the column switched off, the cell refuses the check state, so the tick on 3 cannot
        // be altered by this route.
        QVERIFY(!model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(model.ticked(), QList<qint64>{3});
        const auto headerTick = [&](qint64 id) {
            return model.headerData(model.rowOfId(id), Qt::Vertical, Qt::CheckStateRole).toInt();
        };
        QCOMPARE(headerTick(3), int(Qt::Checked));
        QCOMPARE(headerTick(4), int(Qt::Unchecked));
        // 4 is ticked before 3 is unticked, so both directions of setting through the header are
        // exercised and only 4 remains.
        QVERIFY(model.setHeaderData(model.rowOfId(4), Qt::Vertical, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.setHeaderData(model.rowOfId(3), Qt::Vertical, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(model.ticked(), QList<qint64>{4});
        QCOMPARE(headerTick(4), int(Qt::Checked));
    }

    // A counted-first list that has read only its first page refreshes in place without reading the
    // rest while its first page's keys still lead the list: the rows after that page stay rows of the
    // view (a selection over them holds), only a change in their number adds or removes rows at the end,
    // and the keys after the first page are read when first asked for, as they are then.
    void countedFirstKeepsItsFirstPageInPlace_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QList<qint64>>("listed"); // as the rows are read afterwards
        // Ten rows are selected beforehand. Deleting one leaves 9; a row added at the end of the
        // view is not selected, so that case stays at 10 of 11.
        QTest::addColumn<int>("selected");
        // Ten rows sorted by time: ids 10 down to 1; the first page holds 10, 9, 8 and 7.
        QTest::newRow("a later row deleted") << QStringLiteral("DELETE FROM user_log WHERE id_user_log = 3")
                                             << QList<qint64>{10, 9, 8, 7, 6, 5, 4, 2, 1} << 9;
        // Times compare as text: '0000045' comes after "000004" of id 6 and before "000005" of id
        // 5, so id 11 lands between them, behind the first page.
        QTest::newRow("a row added after the first page")
            << QStringLiteral(
                   "INSERT INTO user_log (id_user_log, user_log_date, user_log_time, user_name, info) "
                   "VALUES (11, '1402/01/01', '0000045', 'u1', 'line 11')")
            << QList<qint64>{10, 9, 8, 7, 6, 11, 5, 4, 3, 2, 1} << 10;
        // Id 8 moves to the front, but the first page still holds the same four keys, 8, 10, 9 and
        // 7, so the list can be kept in place.
        QTest::newRow("the first page's rows change places")
            << QStringLiteral("UPDATE user_log SET user_log_time = '' WHERE id_user_log = 8")
            << QList<qint64>{8, 10, 9, 7, 6, 5, 4, 3, 2, 1} << 10;
    }
    void countedFirstKeepsItsFirstPageInPlace()
    {
        QFETCH(QString, write);
        QFETCH(QList<qint64>, listed);
        QFETCH(int, selected);
        TestDatabase t;
        fillLog(10);
        PagedQueryModel model;
        configureLog(model);
        model.setPageSize(4);
        model.setCountFirst(true);
        model.setOrder(2);
        model.refresh();
        QTableView view;
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        // Row 1 is id 9, inside the first page. In the last case it moves to row 2, and the
        // current index has to move with it.
        view.setCurrentIndex(model.index(1, 4));
        // Selects all ten rows, although the model has read the keys of only four.
        view.selectAll();
        QCOMPARE(view.selectionModel()->selectedRows().size(), 10);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QVERIFY(QSqlQuery(t.admin()).exec(write));
        model.refreshInPlace();
        QCOMPARE(model.rowCount(), listed.size());
        QCOMPARE(resets.count(), 0);
        // A changed length must show as exactly one removal or one insertion, an unchanged length
        // as neither.
        QCOMPARE(removed.count() + inserted.count(), listed.size() == 10 ? 0 : 1);
        QCOMPARE(view.selectionModel()->selectedRows().size(), selected);
        QCOMPARE(model.idAt(view.currentIndex().row()), 9);
        QCOMPARE(view.currentIndex().column(), 4);

        // Still counted first: the last row, gone before its key is read, shows empty.
        QVERIFY(QSqlQuery(t.admin()).exec(QStringLiteral("DELETE FROM user_log WHERE id_user_log = 1")));
        QList<qint64> read = listed;
        read.removeOne(1);
        read << 0;
        QCOMPARE(modelIds(model), read);
        QCOMPARE(text(model, model.rowOfId(listed.first()), 4),
                 QStringLiteral("line %1").arg(listed.first()));
    }

    void followsTheProgramsWritesInPlace_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("committed");
        // 200 is more than the ten rows, so that list fits into one page.
        QTest::addColumn<int>("pageSize"); // 4: a counted-first list that has read only its first page
        QTest::addColumn<QList<qint64>>("listed");
        QTest::addColumn<bool>("refreshed");
        // Ten rows sorted by time: ids 10 down to 1; the row of 9 is current, 9 and 7 are ticked.
        const QList<qint64> before{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
        // '999999' is greater than every time fillLog writes, so id 9 goes from the second row to
        // the last.
        const QString moveLast =
            QStringLiteral("UPDATE user_log SET user_log_time = '999999' WHERE id_user_log = 9");
        const QString remove7 = QStringLiteral("DELETE FROM user_log WHERE id_user_log = 7");
        const QString add =
            QStringLiteral("INSERT INTO user_log (id_user_log, user_log_date, user_log_time, user_name, info) "
                           "VALUES (11, '1402/01/01', '0000045', 'u1', 'line 11')");
        // Names a table the list does not read, and its condition matches no row. The list must
        // not refresh for it.
        const QString elsewhere = QStringLiteral("UPDATE ashkhas SET name_ashkhas = 'x' WHERE 1 = 0");
        QTest::newRow("edited: moves to its place")
            << moveLast << true << 200 << QList<qint64>{10, 8, 7, 6, 5, 4, 3, 2, 1, 9} << true;
        QTest::newRow("deleted: leaves")
            << remove7 << true << 200 << QList<qint64>{10, 9, 8, 6, 5, 4, 3, 2, 1} << true;
        QTest::newRow("added: joins in its place")
            << add << true << 200 << QList<qint64>{10, 9, 8, 7, 6, 11, 5, 4, 3, 2, 1} << true;
        QTest::newRow("counted first, edited")
            << moveLast << true << 4 << QList<qint64>{10, 8, 7, 6, 5, 4, 3, 2, 1, 9} << true;
        QTest::newRow("counted first, deleted")
            << remove7 << true << 4 << QList<qint64>{10, 9, 8, 6, 5, 4, 3, 2, 1} << true;
        QTest::newRow("rolled back") << remove7 << false << 200 << before << false;
        QTest::newRow("another table") << elsewhere << true << 200 << before << false;
    }
    // A view over the list keeps its current row and selection on their record, the ticks stay with
    // theirs, and the list keeps its sort and filter.
    void followsTheProgramsWritesInPlace()
    {
        QFETCH(QString, write);
        QFETCH(bool, committed);
        QFETCH(int, pageSize);
        QFETCH(QList<qint64>, listed);
        QFETCH(bool, refreshed);
        TestDatabase t;
        fillLog(10);
        TickedQueryModel model;
        configureLog(model);
        model.setPageSize(pageSize);
        model.setCountFirst(pageSize < 10);
        // Lets every row through, including the one added later, but gives the refresh a condition
        // with a bound value that it has to keep.
        model.setFilter(QStringLiteral("user_name <> ?"), {QStringLiteral("nobody")});
        model.setOrder(2);
        model.setFollowsWrites(true);
        model.refresh();
        QTableView view;
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        // With whole rows as the selection behavior, this also selects the row, hence the single
        // selected row expected at the end.
        view.setCurrentIndex(model.index(1, 4));
        model.setTicked(9, true);
        model.setTicked(7, true);
        // Created after the setup, so that only signals caused by the write are counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy values(&model, &QAbstractItemModel::dataChanged);
        {
            // The block ends the transaction before events are processed: without a commit,
            // leaving it rolls the write back, and the list must then stay as it was.
            Transaction transaction;
            TDatabase::instance().exec(write);
            if (committed)
                transaction.commit();
        }
        // Gives the event loop a turn, so that a refresh waiting there takes place before the
        // checks.
        QCoreApplication::processEvents();
        QCOMPARE(modelIds(model), listed);
        // A refresh in place announces itself through dataChanged. For a rollback or another table
        // there must be no such signal, which shows that the list was left alone and not merely
        // reread with the same result.
        QCOMPARE(!values.isEmpty(), refreshed);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.sortKeys(), (QList<PagedQueryModel::SortKey>{{2, Qt::AscendingOrder}}));
        // Compared by id and not by row: after the edit, id 9 stands in row 9 instead of row 1.
        QCOMPARE(model.idAt(view.currentIndex().row()), 9);
        QCOMPARE(view.currentIndex().column(), 4);
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(model.idAt(view.selectionModel()->selectedRows().first().row()), 9);
        QCOMPARE(text(model, model.rowOfId(9), 4), QStringLiteral("line 9"));
        // The tick on 7 goes when its record is deleted, unlike a tick that is only hidden by a
        // narrower filter, which stays until keepListed is called.
        QCOMPARE(model.ticked(), listed.contains(7) ? (QList<qint64>{9, 7}) : QList<qint64>{9});
    }
};

// Supplies main() with the application object that the table views need. The class is declared in
// a .cpp file, so its generated moc code has to be included here, after the class.
QTEST_MAIN(TestPagedModel)
#include "tst_pagedmodel.moc"
