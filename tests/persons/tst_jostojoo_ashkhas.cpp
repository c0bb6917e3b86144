// The person picker as a user meets it: literal search over five columns, sorting on titles, the pick
// handed back to the waiting form, and a list that never holds every person.
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QtTest>

#include "common/PersonHandBack.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/PagedQueryModel.h"
#include "persons/jostojoo_ashkhas.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "support/Typing.h"

using namespace vrn;
using test::MessageRecorder;
using test::TestDatabase;

namespace {

// Each test constructs its TestDatabase before the first call that comes through here.
TDatabase& db()
{
    return TDatabase::instance();
}

// Stores one person whose interesting value sits in the given column and returns what the insert
// yields, which the tests use as the person's id. The name falls back to x, so a search that finds
// the person does so through the tested column.
qint64 addPerson(const QString& column, const QString& value, const QString& name = QStringLiteral("x"))
{
    Row row = {{QStringLiteral("name_ashkhas"), name}};
    // When the tested column is the name itself, the default name is dropped so that the column is
    // not listed twice: O'Brien gives a row with one pair, while info_ashkhas gives x plus the
    // notes.
    if (column == QStringLiteral("name_ashkhas"))
        row = {};
    row.append({column, value});
    return db().insert(QStringLiteral("ashkhas"), row);
}

// Reads the ids row by row in the order shown, so comparing the result checks content and sorting
// at once.
QList<qint64> listed(const TF_jostojoo_ashkhas* picker)
{
    QList<qint64> ids;
    for (int r = 0; r < picker->model()->rowCount(); ++r)
        ids << picker->model()->idAt(r);
    return ids;
}

// The grid is found by its object name, so renaming that control in the window breaks the tests.
QTableView* grid(const TF_jostojoo_ashkhas* picker)
{
    return picker->findChild<QTableView*>(QStringLiteral("DBGridEh1"));
}

QLineEdit* search(const TF_jostojoo_ashkhas* picker)
{
    return picker->findChild<QLineEdit*>(QStringLiteral("Edit1"));
}

// Deletions queued with deleteLater wait for an event loop that a test does not return to between
// two checks. This carries them out at once, for whichever object they were queued.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stands in for the waiting form. It is a QObject because a receiver is registered together with
// an owner object, and it keeps lists so that a second delivery would show as a second entry.
struct Form : QObject
{
    QStringList names;
    QList<qint64> ids;
};

} // namespace

class TestPersonPicker : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and each data row, also when a check failed halfway. The picker is
    // closed before the flush so that a deletion queued by closing is carried out here, and the
    // next test starts with no form waiting.
    void cleanup()
    {
        TF_jostojoo_ashkhas::closeCurrent();
        flushDeletes();
        PersonHandBack::clearWaiting();
    }

    void searchIsLiteral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found"); // keys of the persons below
        QTest::newRow("double quote") << "\"" << QStringList{"quoted"};
        QTest::newRow("quoted word") << "\"Reza\"" << QStringList{"quoted"};
        QTest::newRow("single quote") << "'" << QStringList{"apostrophe"};
        QTest::newRow("backslash") << "\\" << QStringList{"path"};
        QTest::newRow("backslash path") << "C:\\dir" << QStringList{"path"};
        // Read as a LIKE wildcard, the percent sign would also find "1000 tries"; read literally
        // it finds just "100% sure".
        QTest::newRow("percent") << "100%" << QStringList{"percent"};
        // As a wildcard the underscore would match the X of aXb, so underscore-like must stay out
        // of the list.
        QTest::newRow("underscore") << "a_b" << QStringList{"underscore"};
        // Were the bar taken as an escape inside the pattern, the search would look for xy and
        // miss this person.
        QTest::newRow("escape character") << "x|y" << QStringList{"pipe"};
        // The digits occur in one person's phones and in another's notes, so both columns have to
        // be searched.
        QTest::newRow("phones") << "09" << QStringList{"phone", "notes"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
        QTest::newRow("empty lists all")
            << "" << QStringList{"quoted",     "apostrophe",      "path", "percent", "percent-like",
                                 "underscore", "underscore-like", "pipe", "phone",   "notes"};
    }
    void searchIsLiteral()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        TestDatabase t;
        MessageRecorder messages;
        QHash<QString, qint64> people;
        people.insert(QStringLiteral("quoted"), addPerson(QStringLiteral("name_ashkhas"), "Ali \"Reza\""));
        people.insert(QStringLiteral("apostrophe"), addPerson(QStringLiteral("name_ashkhas"), "O'Brien"));
        people.insert(QStringLiteral("path"), addPerson(QStringLiteral("address_ashkhas"), "C:\\dir\\file"));
        people.insert(QStringLiteral("percent"), addPerson(QStringLiteral("info_ashkhas"), "100% sure"));
        people.insert(QStringLiteral("percent-like"),
                      addPerson(QStringLiteral("info_ashkhas"), "1000 tries"));
        people.insert(QStringLiteral("underscore"), addPerson(QStringLiteral("maharat_ashkhas"), "a_b"));
        people.insert(QStringLiteral("underscore-like"), addPerson(QStringLiteral("maharat_ashkhas"), "aXb"));
        people.insert(QStringLiteral("pipe"), addPerson(QStringLiteral("name_ashkhas"), "x|y"));
        people.insert(QStringLiteral("phone"), addPerson(QStringLiteral("tell_ashkhas"), "0912\n02155"));
        people.insert(QStringLiteral("notes"), addPerson(QStringLiteral("info_ashkhas"), "call after 09"));

        // The opening text differs from the text of each data row, so the setText below is a real
        // change even for the empty row; QLineEdit does not signal a text it already holds.
        TF_jostojoo_ashkhas* picker = TF_jostojoo_ashkhas::open(QStringLiteral("zz"));
        search(picker)->setText(text); // as typed
        QList<qint64> expected;
        for (const QString& key : found)
            expected << people.value(key);
        // An unsorted picker lists by ascending id, so the keys in a data row may stand in any
        // order.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(listed(picker), expected);
        // Special characters must not surface as a database error either.
        QVERIFY(messages.texts().isEmpty());
    }

    // The insertion order b, a, c differs from the alphabetical order a, b, c, so sorting by id
    // and sorting by name give different lists.
    void titlesSortAndKeepTheirOrder()
    {
        TestDatabase t;
        const qint64 b = addPerson(QStringLiteral("name_ashkhas"), QStringLiteral("ب"));
        const qint64 a = addPerson(QStringLiteral("name_ashkhas"), QStringLiteral("الف"));
        const qint64 c = addPerson(QStringLiteral("name_ashkhas"), QStringLiteral("پ"));
        TF_jostojoo_ashkhas* picker = TF_jostojoo_ashkhas::open(QString());
        QHeaderView* titles = grid(picker)->horizontalHeader();
        QAbstractItemModel* model = grid(picker)->model();
        // The marks are read from the model's header data: bold names the sorted title, red says
        // it is descending. A title without a colour yields a default brush, which is not red.
        const auto bold = [model](int column) {
            return model->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
        };
        const auto red = [model](int column) {
            return model->headerData(column, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color() ==
                   QColor(Qt::red);
        };
        QCOMPARE(listed(picker), (QList<qint64>{b, a, c}));

        // Emitting the header's signal spares the test from computing where the title lies on
        // screen.
        emit titles->sectionClicked(1); // name, ascending
        QCOMPARE(listed(picker), (QList<qint64>{a, b, c}));
        QVERIFY(bold(1) && !red(1));
        emit titles->sectionClicked(1); // descending
        QCOMPARE(listed(picker), (QList<qint64>{c, b, a}));
        QVERIFY(bold(1) && red(1));
        emit titles->sectionClicked(2); // phones: no sort button
        QCOMPARE(listed(picker), (QList<qint64>{c, b, a}));
        QVERIFY(!bold(2) && bold(1));

        // Typing keeps the chosen order, so the marked title stays true.
        search(picker)->setText(QStringLiteral("ب"));
        search(picker)->setText(QString());
        QCOMPARE(listed(picker), (QList<qint64>{c, b, a}));
        emit titles->sectionClicked(0); // another title starts ascending
        QCOMPARE(listed(picker), (QList<qint64>{b, a, c}));
        QVERIFY(bold(0) && !red(0) && !bold(1));
    }

    void pickHandsBackAndLeavesNoPicker()
    {
        TestDatabase t;
        const qint64 id = addPerson(QStringLiteral("name_ashkhas"), QStringLiteral("علی رضایی"));
        // The receiver opens another picker while the first is still handling Enter, so the test
        // covers both the picker that was used and the one born during the delivery.
        Form form;
        // Like an entry form: writing the name into its field opens a fresh picker with that text.
        PersonHandBack::registerReceiver(QStringLiteral("MoVila"), &form,
                                         [&form](const QString& name, qint64 i) {
                                             form.names << name;
                                             form.ids << i;
                                             TF_jostojoo_ashkhas::open(name);
                                         });
        PersonHandBack::setWaiting(QStringLiteral("MoVila"));
        // The token must be waiting before the picker opens, since the picker holds on to it from
        // then on. The QPointer turns null once the window is really deleted.
        QPointer<TF_jostojoo_ashkhas> picker = TF_jostojoo_ashkhas::open(QStringLiteral("علی"));
        // The pick goes to the form that opened the picker, whichever form was active since.
        PersonHandBack::setWaiting(QStringLiteral("MaFoBagh"));
        QCOMPARE(listed(picker), QList<qint64>{id});
        QTest::keyClick(search(picker), Qt::Key_Return);
        QCOMPARE(form.names, QStringList{QStringLiteral("علی رضایی")});
        QCOMPARE(form.ids, QList<qint64>{id});
        flushDeletes();
        QVERIFY(!picker);
        QVERIFY(!WindowRegistry::current<TF_jostojoo_ashkhas>());
    }

    // Keys typed faster than a search runs are all read before one search for the whole text; Enter
    // right after the last key picks from that text's list.
    void typingSearchesOnceAndEnterPicksFromTheLatestText()
    {
        TestDatabase t;
        // "Ali" matches both persons and "Alir" just the second, so a pick from an outdated list
        // could hand back the wrong one.
        addPerson(QStringLiteral("name_ashkhas"), QStringLiteral("Ali Akbari"));
        const qint64 reza = addPerson(QStringLiteral("name_ashkhas"), QStringLiteral("Alireza"));
        Form form;
        PersonHandBack::registerReceiver(QStringLiteral("MoVila"), &form,
                                         [&form](const QString& name, qint64 i) {
                                             form.names << name;
                                             form.ids << i;
                                         });
        PersonHandBack::setWaiting(QStringLiteral("MoVila"));
        TF_jostojoo_ashkhas* picker = TF_jostojoo_ashkhas::open(QString());
        // The cost of one search is measured instead of assumed; typing four keys must then need
        // exactly as many SELECTs, which four separate searches would exceed.
        const qint64 oneSearch =
            test::selectsDuring([&] { search(picker)->setText(QStringLiteral("Alir")); });
        QCOMPARE(listed(picker), QList<qint64>{reza});
        search(picker)->setText(QString());
        QCOMPARE(test::selectsDuring([&] { QTest::keyClicks(search(picker), QStringLiteral("Alir")); }),
                 oneSearch);
        QCOMPARE(listed(picker), QList<qint64>{reza});
        // Enter before the keys pause: the list of the whole text first.
        search(picker)->setText(QString());
        QTest::keyClicks(search(picker), QStringLiteral("Alir"));
        QTest::keyClick(search(picker), Qt::Key_Return);
        QCOMPARE(form.ids, QList<qint64>{reza});
    }

    void emptyPickAndEscLeaveTheFormAlone()
    {
        TestDatabase t;
        addPerson(QStringLiteral("name_ashkhas"), QStringLiteral("علی"));
        Form form;
        PersonHandBack::registerReceiver(QStringLiteral("MaFoAparteman"), &form,
                                         [&form](const QString& name, qint64) { form.names << name; });
        PersonHandBack::setWaiting(QStringLiteral("MaFoAparteman"));
        // No name matches, so Enter has no row to hand back and the picker stays open for another
        // try.
        TF_jostojoo_ashkhas* picker = TF_jostojoo_ashkhas::open(QStringLiteral("nobody"));
        QCOMPARE(picker->model()->rowCount(), 0);
        QTest::keyClick(search(picker), Qt::Key_Return);
        QVERIFY(form.names.isEmpty());
        QVERIFY(picker->isVisible());

        search(picker)->setText(QStringLiteral("علی"));
        picker->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(picker));
        QTest::keyClick(picker, Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        QVERIFY(form.names.isEmpty());
    }

    void listIsPaged()
    {
        TestDatabase t;
        // The recursive query below takes about 3000 steps, and the server ends a recursion at
        // this session limit.
        db().exec(QStringLiteral("SET SESSION max_recursive_iterations = 10000"));
        db().exec(
            QStringLiteral("INSERT INTO ashkhas (name_ashkhas) SELECT CONCAT('p', n) FROM "
                           "(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 3000) "
                           "SELECT n FROM s) numbers"));
        TF_jostojoo_ashkhas* picker = TF_jostojoo_ashkhas::open(QStringLiteral("p"));
        QCOMPARE(picker->model()->rowCount(), 3000);
        grid(picker)->scrollToBottom();
        // Rows count from zero, so 2999 is the last one. Reading it at the far end makes the model
        // fetch there, after which it must still hold fewer rows than it reports.
        QCOMPARE(picker->model()->value(2999, 1).toString(), QStringLiteral("p3000"));
        QVERIFY(picker->model()->cachedRowCount() < 3000);
    }
};

// The test class is declared in a source file, so its generated moc code has to be included at the
// end.
QTEST_MAIN(TestPersonPicker)
#include "tst_jostojoo_ashkhas.moc"
