// The user-action log window: ascending rows, its columns, read only, narrowed by user and text.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

#include "admin/User_log.h"
#include "data/Database.h"
#include "data/PagedQueryModel.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::TestDatabase;

namespace {

// A null name is stored as SQL NULL, whereas an empty but non-null one would be stored as text.
struct LogRow
{
    QString userName, name, info;
};

// Rows get ids 1, 2, ... in the order given.
void fillLog(const QList<LogRow>& rows)
{
    for (const LogRow& r : rows) {
        // Date and time are the same in every row, so they cannot account for the order in which
        // the grid lists them.
        TDatabase::instance().exec(
            QStringLiteral("INSERT INTO user_log (user_log_date, user_log_time, user_name, "
                           "name, info) VALUES ('1402/07/05', '09:03:07', ?, ?, ?)"),
            {r.userName, r.name.isNull() ? QVariant() : QVariant(r.name), r.info});
    }
}

// Asks the database and not the model, so a deletion would show even if the grid still listed the
// row.
int storedRows()
{
    return TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt();
}

QTableView* grid(TF_User_log& w)
{
    return w.findChild<QTableView*>(QStringLiteral("DBGridEh1"));
}

// The cast gives null if the grid holds another kind of model, and callers use the result
// unchecked.
PagedQueryModel* model(TF_User_log& w)
{
    return qobject_cast<PagedQueryModel*>(grid(w)->model());
}

// Ids come in the order displayed, so one comparison checks both which rows are listed and how
// they are sorted.
QList<qint64> listedIds(TF_User_log& w)
{
    QList<qint64> ids;
    for (int row = 0; row < model(w)->rowCount(); ++row)
        ids << model(w)->idAt(row);
    return ids;
}

} // namespace

// Each test fills its own database, starts a MessageRecorder before building the window so that
// messages raised on opening are caught, and then reads the grid through its model. Three tests
// expect no message at all; the last one removes the table and expects exactly one.
class TestUserLog : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryRowInAscendingIdWithTheDocumentedColumns()
    {
        TestDatabase t;
        // The second row has no name and a two-line text; it becomes the first one listed once row
        // 1 is renumbered to 10.
        fillLog({{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("first")},
                 {QStringLiteral("2"), QString(), QStringLiteral("second\nline")},
                 {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("third")}});
        // Ids out of insertion order still list ascending.
        TDatabase::instance().exec(
            QStringLiteral("UPDATE user_log SET id_user_log = 10 WHERE id_user_log = 1"));
        MessageRecorder messages;
        TF_User_log w;
        // Building the window must not show it; that is left to the caller.
        QVERIFY(!w.isVisible());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QCOMPARE(w.windowTitle(), QStringLiteral("تاریخچه عملیات کاربران"));
        QVERIFY(w.windowFlags() & Qt::Tool);
        QCOMPARE(w.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(w.size(), QSize(909, 497));
        QCOMPARE(listedIds(w), (QList<qint64>{2, 3, 10}));
        QVERIFY(messages.texts().isEmpty());

        struct Column
        {
            QString title;
            int width;
            bool hidden;
        };
        const QList<Column> columns = {
            {QStringLiteral("شناسه"), 53, false},        {QStringLiteral("نام کاربر"), 100, false},
            {QStringLiteral("تاریخ"), 87, false},        {QStringLiteral("ساعت"), 97, false},
            {QStringLiteral("شناسه کاربری"), 115, true}, {QStringLiteral("شرح عملیات"), 814, false}};
        PagedQueryModel* m = model(w);
        QCOMPARE(m->columnCount(), columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), columns[c].title);
            QCOMPARE(grid(w)->isColumnHidden(c), columns[c].hidden);
            // A hidden column reports a width of 0, so the width is compared only for visible
            // ones.
            if (!columns[c].hidden)
                QCOMPARE(grid(w)->columnWidth(c), columns[c].width);
        }
        // In a right-to-left window AlignLeft is mirrored to the right; AlignAbsolute keeps this
        // heading on the left.
        QCOMPARE(m->headerData(5, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter));
        // Row 0 is id 2: its NULL name reads as an empty string, the hidden column still supplies
        // the user name "2", and the line break is kept.
        const QStringList first = {QStringLiteral("2"),          QString(),
                                   QStringLiteral("1402/07/05"), QStringLiteral("09:03:07"),
                                   QStringLiteral("2"),          QStringLiteral("second\nline")};
        for (int c = 0; c < first.size(); ++c)
            QCOMPARE(m->data(m->index(0, c)).toString(), first[c]);

        // Two text lines per row, alternating colour, whole rows, several at once.
        QVERIFY(grid(w)->verticalHeader()->defaultSectionSize() >= 2 * grid(w)->fontMetrics().lineSpacing());
        QVERIFY(grid(w)->alternatingRowColors());
        QCOMPARE(grid(w)->palette().color(QPalette::AlternateBase), QColor(236, 236, 255));
        QCOMPARE(grid(w)->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid(w)->selectionMode(), QAbstractItemView::ExtendedSelection);

        auto* users = w.findChild<QComboBox*>(QStringLiteral("users"));
        QVERIFY(users);
        QCOMPARE(users->itemText(0), QStringLiteral("همه کاربران"));
        QCOMPARE(users->currentIndex(), 0);
        auto* search = w.findChild<QLineEdit*>(QStringLiteral("search"));
        QVERIFY(search);
        // Maps each input to the label whose buddy it is, so a caption attached to the wrong field
        // fails.
        QHash<QWidget*, QString> labelOf;
        for (const QLabel* label : w.findChildren<QLabel*>())
            labelOf.insert(label->buddy(), label->text());
        QCOMPARE(labelOf.value(users), QStringLiteral("کاربران:"));
        QCOMPARE(labelOf.value(search), QStringLiteral("جستجو:"));

        // Esc does nothing.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
    }

    // Tries the ways a user could alter a row, by key, typing and double click, then asks the
    // model directly, and finally checks that the stored rows are unchanged.
    void rowsCanNeitherBeEditedNorDeleted()
    {
        TestDatabase t;
        fillLog({{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("x")},
                 {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("y")}});
        MessageRecorder messages;
        TF_User_log w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView* g = grid(w);
        QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        for (int c = 0; c < model(w)->columnCount(); ++c)
            QVERIFY(!(model(w)->flags(model(w)->index(0, c)) & Qt::ItemIsEditable));

        // The grid needs focus to receive the keys, and the selection and current cell give Delete
        // and F2 something to act on.
        g->setFocus();
        g->selectAll();
        g->setCurrentIndex(model(w)->index(0, 5));
        for (const QKeyCombination key :
             {QKeyCombination(Qt::Key_Delete), Qt::ControlModifier | Qt::Key_Delete,
              QKeyCombination(Qt::Key_F2), QKeyCombination(Qt::Key_Return)})
            QTest::keyClick(g, key.key(), key.keyboardModifiers());
        // Typing a letter would open an editor if the grid allowed editing on any key.
        QTest::keyClicks(g, QStringLiteral("z"));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(model(w)->index(1, 5)).center());
        // The default delegate edits text in a QLineEdit placed inside the grid, so finding none
        // means no editor was opened.
        QVERIFY(!g->findChild<QLineEdit*>());
        QVERIFY(!model(w)->removeRows(0, 1));
        QCOMPARE(storedRows(), 2);
        QCOMPARE(model(w)->rowCount(), 2);
        // Equal counts could hide an altered text, so the contents are compared too, in id order.
        QCOMPARE(TDatabase::instance()
                     .scalar(QStringLiteral("SELECT GROUP_CONCAT(info ORDER BY id_user_log)") +
                             QStringLiteral(" FROM user_log"))
                     .toString(),
                 QStringLiteral("x,y"));
        QVERIFY(messages.texts().isEmpty());
    }

    void filtersByUserAndByContainedText()
    {
        TestDatabase t;
        // The seed's account "1" is joined by two accounts; one has no full name and is not offered.
        TDatabase::instance().exec(QStringLiteral("INSERT INTO `user` (user_name, name) VALUES "
                                                  "('ali', 'علی رضایی'), ('nameless', NULL)"));
        // Rows 2 and 3 are a pair: as a LIKE pattern "0% off_" would also match "5000 offXnow", so
        // finding row 2 alone shows that both signs are taken literally. Row 4 carries a quote and
        // a backslash, which would upset a query that did not handle them.
        fillLog({{QStringLiteral("1"), QStringLiteral("مدیر"), QStringLiteral("ورود به برنامه")},
                 {QStringLiteral("ali"), QStringLiteral("علی"), QStringLiteral("50% off_now")},
                 {QStringLiteral("ali"), QStringLiteral("علی"), QStringLiteral("5000 offXnow")},
                 {QStringLiteral("1"), QStringLiteral("مدیر"), QStringLiteral("it's C:\\x")},
                 {QStringLiteral("ali"), QStringLiteral("علی"), QStringLiteral("ورود به برنامه")}});
        MessageRecorder messages;
        TF_User_log w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* users = w.findChild<QComboBox*>(QStringLiteral("users"));
        auto* search = w.findChild<QLineEdit*>(QStringLiteral("search"));
        // Three entries: all users, the seed's account and "ali".
        QCOMPARE(users->count(), 3);
        QCOMPARE(users->itemText(0), QStringLiteral("همه کاربران"));
        QCOMPARE(users->currentIndex(), 0);
        QCOMPARE(listedIds(w), (QList<qint64>{1, 2, 3, 4, 5}));

        const int ali = users->findText(QStringLiteral("علی رضایی"));
        QVERIFY(ali > 0);
        QVERIFY(users->findText(QStringLiteral("مدیر نرم افزار")) > 0);
        users->setCurrentIndex(ali);
        // The list shows the account's full name, while the rows hold "ali" and a shorter name, so
        // the choice has to be matched through the user name.
        QCOMPARE(listedIds(w), (QList<qint64>{2, 3, 5}));

        // Holds the ids expected for one search text, first with all users and then with "ali"
        // alone.
        struct Case
        {
            QString text;
            QList<qint64> all, ofAli;
        };
        const QList<Case> cases = {
            {QStringLiteral("ورود"), {1, 5}, {5}},
            {QStringLiteral("0% off_"), {2}, {2}}, // % and _ are taken as themselves
            {QStringLiteral("_"), {2}, {2}},
            {QStringLiteral("it's C:\\"), {4}, {}},
            {QStringLiteral("!"), {}, {}},
            {QStringLiteral("nothing like it"), {}, {}},
            {QString(), {1, 2, 3, 4, 5}, {2, 3, 5}},
        };
        // Typing narrows the list after a short pause; Enter does it at once.
        search->insert(cases.first().text);
        // Straight after typing, the list still shows the user's three rows. QTRY_COMPARE then
        // keeps the event loop running until the pause has passed and only row 5 is left.
        QCOMPARE(listedIds(w), (QList<qint64>{2, 3, 5}));
        QTRY_COMPARE(listedIds(w), cases.first().ofAli);
        for (const Case& c : cases) {
            // The previous round ended on all users, so the account is chosen again before the
            // text is replaced.
            users->setCurrentIndex(ali);
            search->clear();
            search->insert(c.text);
            // Enter applies the text without the pause, so a plain comparison can follow.
            QTest::keyClick(search, Qt::Key_Return);
            QCOMPARE(listedIds(w), c.ofAli);
            // Changing the user must keep the search text: with the first case the list grows from
            // row 5 to rows 1 and 5.
            users->setCurrentIndex(0);
            QCOMPARE(listedIds(w), c.all);
        }
        QVERIFY(messages.texts().isEmpty());
    }

    void aMissingTableIsReportedAndTheGridStaysEmpty()
    {
        TestDatabase t;
        // Dropped before the window is built, so its first load is what fails.
        QSqlQuery(t.admin()).exec(QStringLiteral("DROP TABLE user_log"));
        MessageRecorder messages;
        TF_User_log w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(model(w)->rowCount(), 0);
        // Exactly one message, even if opening the window runs more than one query on the table.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QVERIFY(messages.texts().first().contains(QStringLiteral("user_log")));
    }
};

QTEST_MAIN(TestUserLog)
#include "tst_user_log.moc"
