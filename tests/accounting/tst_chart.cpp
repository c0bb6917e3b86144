// The chart of accounts as a user meets it: the tree, numbering of new groups, ledgers and details,
// names, edits, deletions, the person look-up and the hand-over of a new detail account.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include "accounting/AccountHandBack.h"
#include "accounting/BooksInvariants.h"
#include "accounting/Jostojoo_hesab.h"
#include "accounting/Tarif_hesab.h"
#include "accounting/WindowTesting.h"
#include "accounting/jostojoo_grooh.h"
#include "accounting/jostojoo_moin.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "common/TokenRouter.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "persons/jostojoo_ashkhas.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::child;
using test::db;
using test::flushDeletes;
using test::MessageRecorder;
using test::SecondWorkstation;
using test::TestDatabase;

namespace {

namespace Texts {
// Compared with the recorded messages as whole strings, so these must match the window's wording
// letter for letter.
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString duplicate = QStringLiteral("این نام قبلا ثبت شده است!");
} // namespace Texts

// A disabled button ignores click(), so a test that sees an effect has also shown that the button
// was enabled.
void click(QWidget* w, const QString& button)
{
    child<QPushButton>(w, button)->click();
}

// setText replaces the whole content and emits textChanged but not textEdited, so this is no test
// of single key presses.
void type(QWidget* w, const QString& edit, const QString& text)
{
    child<QLineEdit>(w, edit)->setText(text);
}

// Gives "grooh|moin|hesab", such as "10|2|0" for a ledger, or an empty string when no account has
// the name. The binary cast compares bytes, so names that the collation treats as equal stay
// apart.
QString numbersOf(const QString& name)
{
    QSqlQuery q = db().exec(
        QStringLiteral("SELECT grooh, moin, hesab FROM hesab WHERE CAST(name AS BINARY) = CAST(? AS BINARY)"),
        {name});
    return q.next() ? QStringLiteral("%1|%2|%3")
                          .arg(q.value(0).toInt())
                          .arg(q.value(1).toInt())
                          .arg(q.value(2).toInt())
                    : QString();
}

// Looks the name up byte for byte like numbersOf, so it must be called while the account still
// bears that name.
qint64 idOf(const QString& name)
{
    return db()
        .scalar(QStringLiteral("SELECT id_hesab FROM hesab WHERE CAST(name AS BINARY) = CAST(? AS BINARY)"),
                {name})
        .toLongLong();
}

// Groups, ledgers and details are rows of one table, so an unchanged count shows that a refused
// save added nothing at any level.
int accountCount()
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM hesab")).toInt();
}

// Chooses the first row of a picker's list for its text, with Enter in the list.
template <typename Picker> void pickIn(const QString& text)
{
    // The picker must already be open. A failed check here leaves only this helper: the failure is
    // recorded, but the calling test runs on.
    Picker* picker = WindowRegistry::current<Picker>();
    QVERIFY(picker);
    child<QLineEdit>(picker, QStringLiteral("Edit1"))->setText(text);
    QTest::keyClick(child<QTableView>(picker, QStringLiteral("DBGridEh1")), Qt::Key_Return);
    // A test slot does not return to the event loop between its steps, so a picker waiting to be
    // deleted would otherwise linger into the next one.
    flushDeletes();
}

// Goes through the real picker, so the chart receives the group the same way as from a user. The
// name should bring the wanted group to the first row, because that is the row taken.
void pickGroup(QWidget* chart, const QString& name)
{
    click(chart, QStringLiteral("BitBtn6"));
    pickIn<TF_jostojoo_grooh>(name);
}

// Call it after pickGroup, since the picker lists the ledgers of the group chosen in the chart. An
// empty name takes the first of them.
void pickLedger(QWidget* chart, const QString& name)
{
    click(chart, QStringLiteral("BitBtn7"));
    pickIn<TF_jostojoo_moin>(name);
}

// Null means either that no item has the name or that several have it, so a test must use names
// that occur once in the tree.
QTreeWidgetItem* node(QWidget* chart, const QString& name)
{
    auto* tree = child<QTreeWidget>(chart, QStringLiteral("TreeView1"));
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

// Emits the tree's signal directly instead of sending mouse events, so it also reaches details
// inside a ledger that is still collapsed.
void doubleClick(QWidget* chart, const QString& name)
{
    QTreeWidgetItem* item = node(chart, name);
    QVERIFY2(item, qPrintable(name));
    emit child<QTreeWidget>(chart, QStringLiteral("TreeView1"))->itemDoubleClicked(item, 0);
}

// The tree as indented names.
QStringList treeLines(QWidget* chart)
{
    QStringList lines;
    // The lambda calls itself, which needs a named std::function captured by reference. Each level
    // adds two spaces: a detail at depth 3 is indented by six.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    auto* tree = child<QTreeWidget>(chart, QStringLiteral("TreeView1"));
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

// Runs the text as one statement. Setups made of several statements go through runScript instead,
// as in deletions.
void run(const QString& sql)
{
    if (!sql.isEmpty())
        db().exec(sql);
}

// Plays the window that waits for an account: callbacks registered with it append what they are
// handed, so the size of choices tells how many deliveries were made.
struct Receiver : QObject
{
    QList<AccountChoice> choices;
};

} // namespace

// Each test makes its own TestDatabase and MessageRecorder before it opens the chart, and many
// name accounts they never insert, so they rely on the chart of accounts that a fresh test
// database holds. Renaming or renumbering those accounts breaks expectations here.
class TestChart : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again for every data row, so rows do not
    // inherit the user, time or tokens of the row before.
    void init()
    {
        TestDatabase::actAs(QStringLiteral("sara"));
        // 28 May 2023 is 1402/03/07 in the Solar Hijri calendar, which is why the stamps expected
        // below read 1402/03/07 and 09:15:00.
        Clock::setSource([] { return QDateTime(QDate(2023, 5, 28), QTime(9, 15, 0)); });
        TokenRouter::clearWaiting();
    }
    // Runs after a failed test too. The test's local database and recorder are already destroyed
    // by then, because the test function has returned.
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        flushDeletes();
        // The time source is shared by the whole program, so the fixed time is taken away again
        // here.
        Clock::setSource({});
        TokenRouter::clearWaiting();
    }

    void treeShowsTheChartByLevel()
    {
        TestDatabase t;
        MessageRecorder messages;
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        const QStringList lines = treeLines(chart);
        // The first eight lines fix both order and depth: two spaces for a group, four for a
        // ledger, six for a detail. The count below covers the rest without naming it.
        QCOMPARE(lines.mid(0, 8),
                 QStringList({QStringLiteral("حسابداری املاک ورنیک"), QStringLiteral("  دارایی ها"),
                              QStringLiteral("    موجودی نقد"), QStringLiteral("      صندوق 1"),
                              QStringLiteral("    بانک ها"), QStringLiteral("    اسناد دریافتنی"),
                              QStringLiteral("      همه چک های دریافتی"), QStringLiteral("  بدهی ها")}));
        QCOMPARE(lines.size(), 19);
        // One account of each level, to tell the three colours apart; the group is also bold.
        QTreeWidgetItem* group = node(chart, QStringLiteral("دارایی ها"));
        QTreeWidgetItem* ledger = node(chart, QStringLiteral("موجودی نقد"));
        QTreeWidgetItem* detail = node(chart, QStringLiteral("صندوق 1"));
        QVERIFY(group->font(0).bold());
        QCOMPARE(group->foreground(0).color(), QColor(128, 0, 0));
        QCOMPARE(ledger->foreground(0).color(), QColor(Qt::blue));
        QCOMPARE(detail->foreground(0).color(), QColor(0, 128, 0));
        // The root and the groups open at once while ledgers start closed, so a user sees ledgers
        // first and details on demand.
        QVERIFY(group->parent()->isExpanded() && group->isExpanded() && !ledger->isExpanded());
        // Shown with every name control off and nothing to save, edit or delete.
        for (const char* name : {"Edit1", "Edit2", "name_ashkhas", "code_melli"})
            QVERIFY(!child<QLineEdit>(chart, QString::fromLatin1(name))->isEnabled());
        // BitBtn4 stores a new account, BitBtn9 stores an edited one and BitBtn5 deletes. The two
        // save buttons are hidden until a mode is chosen, while the delete button is merely
        // disabled.
        QVERIFY(!child<QPushButton>(chart, QStringLiteral("BitBtn4"))->isVisible());
        QVERIFY(!child<QPushButton>(chart, QStringLiteral("BitBtn9"))->isVisible());
        QVERIFY(!child<QPushButton>(chart, QStringLiteral("BitBtn5"))->isEnabled());
        QCOMPARE(chart->windowTitle(), QStringLiteral("تعریف حساب"));
        QVERIFY(messages.texts().isEmpty());
    }

    void groupsNumberByTens()
    {
        TestDatabase t;
        MessageRecorder messages;
        // With the table emptied, the numbers below depend on nothing but the two groups added
        // here.
        db().exec(QStringLiteral("DELETE FROM hesab"));
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        // BitBtn1 starts a new group, which has no ledger, so the ledger's name field disappears.
        click(chart, QStringLiteral("BitBtn1"));
        QVERIFY(child<QLineEdit>(chart, QStringLiteral("Edit1"))->isEnabled());
        QVERIFY(!child<QLineEdit>(chart, QStringLiteral("Edit2"))->isVisible());
        // BitBtn1 is not pressed again for the second name: after a save the window stays ready
        // for another group.
        for (const QString& name : {QStringLiteral("دارایی ها"), QStringLiteral("بدهی ها")}) {
            type(chart, QStringLiteral("Edit1"), name);
            click(chart, QStringLiteral("BitBtn4"));
        }
        QCOMPARE(messages.texts(), QStringList({Texts::saved, Texts::saved}));
        // The first group gets 10 and the next 20. Zeros in moin and hesab are what mark a row as
        // a group.
        QCOMPARE(numbersOf(QStringLiteral("دارایی ها")), QStringLiteral("10|0|0"));
        QCOMPARE(numbersOf(QStringLiteral("بدهی ها")), QStringLiteral("20|0|0"));
        QCOMPARE(treeLines(chart), QStringList({QStringLiteral("حسابداری املاک ورنیک"),
                                                QStringLiteral("  دارایی ها"), QStringLiteral("  بدهی ها")}));
        // Ids are separate from the numbers: the first account stored in the emptied table gets id
        // 100, just above 99, which deletions shows to be protected as a default account.
        QCOMPARE(db().scalar(QStringLiteral("SELECT MIN(id_hesab) FROM hesab")).toInt(), 100);
        // The saved name is cleared, so pressing save twice cannot offer it again.
        QCOMPARE(child<QLineEdit>(chart, QStringLiteral("Edit1"))->text(), QString());
        VRN_VERIFY_BOOKS();
    }

    void numbering_data()
    {
        QTest::addColumn<QString>("setup"); // rows under group 70 "گروه آزمون" (and 80)
        QTest::addColumn<bool>("detail");
        QTest::addColumn<QString>("pickedNumber"); // code_moin after the group or code_hesab after the ledger
        QTest::addColumn<QString>("expected");
        // Ends in a comma so that each row can append its own accounts to the same INSERT.
        const QString group =
            QStringLiteral("INSERT INTO hesab (grooh, moin, hesab, name) VALUES (70, 0, 0, 'گروه آزمون'), ");
        QTest::newRow("ledger after 1, 2") << group + "(70, 1, 0, 'م1'), (70, 2, 0, 'م2')" << false << "2"
                                           << "70|3|0";
        // Ledgers 1 and 3 exist, so the next is 4. Counting rows would give 3, which is taken, and
        // filling the gap would give 2; the highest number decides.
        QTest::newRow("ledger after a deleted sibling")
            << group + "(70, 1, 0, 'م1'), (70, 3, 0, 'م3')" << false << "3"
            << "70|4|0";
        // Ledger 1 of group 80 must not count for group 70, which therefore shows 0 and gives its
        // first ledger the number 1.
        QTest::newRow("first ledger") << group + "(80, 1, 0, 'دیگر')" << false << "0"
                                      << "70|1|0";
        QTest::newRow("detail 4 after three")
            << group + "(70, 1, 0, 'م1'), (70, 1, 1, 'ت1'), (70, 1, 2, 'ت2'), (70, 1, 3, 'ت3')" << true << "3"
            << "70|1|4";
        // The same rule one level down: details 1 and 3 lead to 4, and the gap at 2 stays open.
        QTest::newRow("detail after a deleted sibling")
            << group + "(70, 1, 0, 'م1'), (70, 1, 1, 'ت1'), (70, 1, 3, 'ت3')" << true << "3"
            << "70|1|4";
        // The highest detail of ledger 1 is 1, so the new one is 2. Taking the highest of the
        // whole group, 7 under ledger 2, would give 8.
        QTest::newRow("another ledger's details do not count")
            << group + "(70, 1, 0, 'م1'), (70, 2, 0, 'م2'), (70, 2, 7, 'ت7'), (70, 1, 1, 'ت1')" << true << "1"
            << "70|1|2";
    }
    void numbering()
    {
        QFETCH(QString, setup);
        QFETCH(bool, detail);
        QFETCH(QString, pickedNumber);
        QFETCH(QString, expected);
        TestDatabase t;
        MessageRecorder messages;
        // Must come before the chart is opened, so that the tree and the pickers start from these
        // accounts.
        run(setup);
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        const QString name = QStringLiteral("حساب نو");
        if (detail) {
            // Enters the new detail mode by a direct call; duplicateNamesAreRefused reaches the
            // same mode through BitBtn3.
            chart->startNewDetail();
            pickGroup(chart, QStringLiteral("گروه آزمون"));
            pickLedger(chart, QStringLiteral("م1"));
            // The label shows the highest number in use, not the one about to be given: with
            // details 1 to 3 it reads 3, and the account is stored as 4.
            QCOMPARE(child<QLabel>(chart, QStringLiteral("code_hesab"))->text(), pickedNumber);
            type(chart, QStringLiteral("name_ashkhas"), name);
            type(chart, QStringLiteral("code_melli"), QStringLiteral("0012345678"));
            // The line break has to survive the save, as the stored text checked below shows.
            child<QPlainTextEdit>(chart, QStringLiteral("tell_ashkhas"))
                ->setPlainText(QStringLiteral("0912\n021"));
            // The two lists are stored differently: this one saves the item's text, while index 4
            // of the rating list is saved as the number 5.
            child<QComboBox>(chart, QStringLiteral("sex_ashkhas"))->setCurrentIndex(3);
            child<QComboBox>(chart, QStringLiteral("emtiyaz_ashkhas"))->setCurrentIndex(4);
        } else {
            // BitBtn2 starts a new ledger. Its group can be set only through the picker, so the
            // group's name field is locked.
            click(chart, QStringLiteral("BitBtn2"));
            QVERIFY(!child<QLineEdit>(chart, QStringLiteral("Edit1"))->isEnabled());
            // The name typed before the group is picked stays.
            type(chart, QStringLiteral("Edit2"), name);
            pickGroup(chart, QStringLiteral("گروه آزمون"));
            QCOMPARE(child<QLineEdit>(chart, QStringLiteral("Edit2"))->text(), name);
            QCOMPARE(child<QLineEdit>(chart, QStringLiteral("Edit1"))->text(), QStringLiteral("گروه آزمون"));
            QCOMPARE(child<QLabel>(chart, QStringLiteral("code_grooh"))->text(), QStringLiteral("70"));
            // As with details, this is the highest ledger number so far, and 0 when the group has
            // none.
            QCOMPARE(child<QLabel>(chart, QStringLiteral("code_moin"))->text(), pickedNumber);
            type(chart, QStringLiteral("Edit2"), name);
        }
        click(chart, QStringLiteral("BitBtn4"));
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        QCOMPARE(numbersOf(name), expected);
        // The new account must be in the tree straight away, without opening the chart again.
        QVERIFY(node(chart, name));
        // The stamps come from the fixed clock and the acting user, and both totals start at 0.
        // CONCAT_WS leaves nulls out, so a column left unset would shorten the text and fail the
        // comparison.
        if (detail)
            QCOMPARE(
                db().scalar(QStringLiteral("SELECT CONCAT_WS('|', tell, code_melli, sex, emtiyaz, date_eft, "
                                           "time_eft, user_name, bed, bes) FROM hesab WHERE id_hesab = ?"),
                            {idOf(name)})
                    .toString(),
                QStringLiteral("0912\n021|0012345678|حساب بانکی|5|1402/03/07|09:15:00|sara|0|0"));
        VRN_VERIFY_BOOKS();
    }

    // Groups, ledgers and details share one set of names, so the rows cross the levels as well as
    // staying within one.
    void duplicateNamesAreRefused_data()
    {
        QTest::addColumn<int>("level"); // 1 group, 2 ledger, 3 detail
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("chooseParents");
        QTest::newRow("group named like a detail") << 1 << "صندوق 1" << true;
        QTest::newRow("ledger named like a group") << 2 << "دارایی ها" << true;
        QTest::newRow("detail named like a ledger") << 3 << "بانک ها" << true;
        QTest::newRow("detail named like a detail") << 3 << "حق کمیسیون" << true;
        // The name test comes before the test for a chosen group.
        QTest::newRow("detail without its group") << 3 << "صندوق 1" << false;
    }
    void duplicateNamesAreRefused()
    {
        QFETCH(int, level);
        QFETCH(QString, name);
        QFETCH(bool, chooseParents);
        TestDatabase t;
        MessageRecorder messages;
        const int before = accountCount();
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        // The buttons that start a new account are numbered like the levels: BitBtn1 group,
        // BitBtn2 ledger, BitBtn3 detail.
        click(chart, QStringLiteral("BitBtn%1").arg(level));
        // A group has no parent to choose, so level 1 skips both pickers whatever the row says.
        if (level > 1 && chooseParents)
            pickGroup(chart, QStringLiteral("دارایی ها"));
        if (level == 3 && chooseParents)
            pickLedger(chart, QStringLiteral("بانک ها"));
        // Each level has its own name field, and the save reads the one that belongs to the
        // current mode.
        type(chart,
             level == 1   ? QStringLiteral("Edit1")
             : level == 2 ? QStringLiteral("Edit2")
                          : QStringLiteral("name_ashkhas"),
             name);
        click(chart, QStringLiteral("BitBtn4"));
        // Exactly one message is expected. For the row without a chosen group this proves the
        // order of the checks, since a complaint about the group would show up here instead.
        QCOMPARE(messages.texts(), QStringList{Texts::duplicate});
        QCOMPARE(accountCount(), before);
    }

    // The checks go from the top level down, and the first one missing is the only one reported:
    // group, then ledger, then the account's own name.
    void missingNamesAreRefusedInOrder_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("parents"); // how many of group and ledger are chosen
        QTest::addColumn<QString>("message");
        QTest::newRow("group") << 1 << 0 << "نام گروه حتما باید وارد شود!";
        QTest::newRow("ledger without group") << 2 << 0 << "نام گروه حتما باید وارد شود!";
        QTest::newRow("ledger without name") << 2 << 1 << "نام معین باید حتما وارد شود!";
        // With a group but no ledger, a detail is refused for the ledger although its own name is
        // empty too.
        QTest::newRow("detail without ledger") << 3 << 1 << "نام معین باید حتما وارد شود!";
        QTest::newRow("detail without name") << 3 << 2 << "نام باید حتما وارد شود!";
    }
    void missingNamesAreRefusedInOrder()
    {
        QFETCH(int, level);
        QFETCH(int, parents);
        QFETCH(QString, message);
        TestDatabase t;
        MessageRecorder messages;
        const int before = accountCount();
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        click(chart, QStringLiteral("BitBtn%1").arg(level));
        // The count works upwards: 1 chooses the group, 2 the group and its ledger. The ledger
        // picker needs the group, so the steps cannot be swapped.
        if (parents >= 1)
            pickGroup(chart, QStringLiteral("دارایی ها"));
        if (parents >= 2)
            pickLedger(chart, QStringLiteral("بانک ها"));
        // No name has been typed, so even the row with both parents chosen is stopped, at the last
        // check.
        click(chart, QStringLiteral("BitBtn4"));
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(accountCount(), before);
    }

    void anotherGroupDropsTheChosenLedger()
    {
        TestDatabase t;
        MessageRecorder messages;
        const int before = accountCount();
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        chart->startNewDetail();
        pickGroup(chart, QStringLiteral("دارایی ها"));
        pickLedger(chart, QStringLiteral("بانک ها"));
        // The ledger belongs to the first group; keeping it would file the new detail under a
        // ledger of another group.
        pickGroup(chart, QStringLiteral("بدهی ها"));
        QCOMPARE(child<QLineEdit>(chart, QStringLiteral("Edit2"))->text(), QString());
        // Without a ledger there is no detail number to show, so the label goes back to its
        // caption, while code_moin already shows the highest ledger number of the new group.
        QCOMPARE(child<QLabel>(chart, QStringLiteral("code_hesab"))->text(), QStringLiteral("کد حساب"));
        QCOMPARE(child<QLabel>(chart, QStringLiteral("code_moin"))->text(), QStringLiteral("1"));
        type(chart, QStringLiteral("name_ashkhas"), QStringLiteral("بانک ملت"));
        click(chart, QStringLiteral("BitBtn4"));
        // The save is refused just as if no ledger had ever been chosen, and the typed name is not
        // lost by it.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("نام معین باید حتما وارد شود!")});
        QCOMPARE(accountCount(), before);
        // The ledger picker then lists the new group's ledgers only.
        pickLedger(chart, QString());
        QCOMPARE(child<QLineEdit>(chart, QStringLiteral("Edit2"))->text(), QStringLiteral("اسناد پرداختنی"));
        click(chart, QStringLiteral("BitBtn4"));
        // The name typed before the refusal is stored now. It becomes detail 2 of ledger 1 in
        // group 20, following the detail 1 already there.
        QCOMPARE(numbersOf(QStringLiteral("بانک ملت")), QStringLiteral("20|1|2"));
    }

    void edits()
    {
        TestDatabase t;
        MessageRecorder messages;
        // A fixed id lets the checks below find the account after its name has changed.
        db().exec(
            QStringLiteral("INSERT INTO hesab (id_hesab, grooh, moin, hesab, name, tell, info, sex, emtiyaz) "
                           "VALUES (120, 10, 2, 1, 'بانک ملت', '0912\n021', 'قدیم', 'حساب بانکی', 2)"));
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();

        // A group keeping its name is no duplicate of itself.
        doubleClick(chart, QStringLiteral("دارایی ها"));
        QVERIFY(child<QLineEdit>(chart, QStringLiteral("Edit1"))->isEnabled());
        QVERIFY(child<QPushButton>(chart, QStringLiteral("BitBtn9"))->isVisible());
        QVERIFY(!child<QPushButton>(chart, QStringLiteral("BitBtn4"))->isVisible());
        // In an edit the code labels show the account's id, not its number: this group has id 1
        // and number 10, and the detail further down shows 120.
        QCOMPARE(child<QLabel>(chart, QStringLiteral("code_grooh"))->text(), QStringLiteral("1"));
        click(chart, QStringLiteral("BitBtn9"));
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        // Every save of an edit leaves a line in log with date, time and user, parted by *** and
        // ended by a carriage return and line feed. Here nothing else was changed, and the line is
        // written all the same.
        QCOMPARE(db().scalar(QStringLiteral("SELECT log FROM hesab WHERE id_hesab = 1")).toString(),
                 QStringLiteral("1402/03/07***09:15:00***sara\r\n"));
        // Nothing is loaded any more: the buttons wait for the next double click.
        QVERIFY(!child<QPushButton>(chart, QStringLiteral("BitBtn9"))->isEnabled());

        // A ledger shows its group; another account's name is refused.
        messages.clear();
        doubleClick(chart, QStringLiteral("بانک ها"));
        QCOMPARE(child<QLineEdit>(chart, QStringLiteral("Edit1"))->text(), QStringLiteral("دارایی ها"));
        QVERIFY(!child<QLineEdit>(chart, QStringLiteral("Edit1"))->isEnabled());
        type(chart, QStringLiteral("Edit2"), QStringLiteral("صندوق 1"));
        click(chart, QStringLiteral("BitBtn9"));
        // The refusal leaves the ledger loaded, so the next name can be saved without another
        // double click.
        QCOMPARE(messages.texts(), QStringList{Texts::duplicate});
        type(chart, QStringLiteral("Edit2"), QStringLiteral("حساب های بانکی"));
        click(chart, QStringLiteral("BitBtn9"));
        // Renaming does not renumber: the ledger keeps group 10 and number 2, on which its details
        // depend.
        QCOMPARE(numbersOf(QStringLiteral("حساب های بانکی")), QStringLiteral("10|2|0"));
        QVERIFY(node(chart, QStringLiteral("حساب های بانکی")));

        // A detail: an emptied memo keeps what is stored, a changed one replaces it.
        messages.clear();
        doubleClick(chart, QStringLiteral("بانک ملت"));
        // The detail shows its ledger under the new name, so the earlier rename is already in
        // effect for accounts below it.
        QCOMPARE(child<QLineEdit>(chart, QStringLiteral("Edit2"))->text(), QStringLiteral("حساب های بانکی"));
        QCOMPARE(child<QLabel>(chart, QStringLiteral("code_hesab"))->text(), QStringLiteral("120"));
        QCOMPARE(child<QPlainTextEdit>(chart, QStringLiteral("tell_ashkhas"))->toPlainText(),
                 QStringLiteral("0912\n021"));
        QCOMPARE(child<QComboBox>(chart, QStringLiteral("sex_ashkhas"))->currentText(),
                 QStringLiteral("حساب بانکی"));
        QCOMPARE(child<QComboBox>(chart, QStringLiteral("emtiyaz_ashkhas"))->currentText(),
                 QStringLiteral("2"));
        // The two memos test opposite cases: tell is emptied and must keep both stored lines, info
        // is overwritten and must change.
        child<QPlainTextEdit>(chart, QStringLiteral("tell_ashkhas"))->clear();
        child<QPlainTextEdit>(chart, QStringLiteral("info_ashkhas"))->setPlainText(QStringLiteral("جدید"));
        type(chart, QStringLiteral("name_ashkhas"), QStringLiteral("بانک ملت شعبه 1"));
        click(chart, QStringLiteral("BitBtn9"));
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        // The log holds a single line because this is the first edit of the account; the numbers
        // 10, 2 and 1 are untouched by the new name.
        QCOMPARE(db().scalar(QStringLiteral(
                                 "SELECT CONCAT_WS('|', name, tell, info, grooh, moin, hesab, log) FROM "
                                 "hesab WHERE id_hesab = 120"))
                     .toString(),
                 QStringLiteral("بانک ملت شعبه 1|0912\n021|جدید|10|2|1|1402/03/07***09:15:00***sara\r\n"));
        VRN_VERIFY_BOOKS();
    }

    // Another workstation saves the account while it is loaded for editing: what only one side changed
    // keeps its change, a field the clerk did not touch keeps what is stored, and a field both changed
    // differently is refused with nothing written; Yes loads what is stored.
    void editMeetsAnotherWorkstationsSave_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("myControl");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<bool>("refused");
        QTest::newRow("phone there, name here") << "بانک ملت"
                                                << "tell"
                                                << "0935"
                                                << "name_ashkhas"
                                                << "بانک ملت 2" << false;
        // The rating is null before and after the other save. Saving the name must not replace
        // that null with whatever the rating list happens to display.
        QTest::newRow("rating stored unset, name here") << "بانک ملت"
                                                        << "emtiyaz"
                                                        << "NULL"
                                                        << "name_ashkhas"
                                                        << "بانک ملت 2" << false;
        QTest::newRow("name at both") << "بانک ملت"
                                      << "name"
                                      << "بانک تجارت"
                                      << "name_ashkhas"
                                      << "بانک ملت 2" << true;
        // Repeats the conflict on a group, whose name is edited in Edit1 rather than in the
        // detail's field.
        QTest::newRow("a group's name at both") << "دارایی ها"
                                                << "name"
                                                << "دارایی"
                                                << "Edit1"
                                                << "دارایی های جاری" << true;
    }
    void editMeetsAnotherWorkstationsSave()
    {
        QFETCH(QString, account);
        QFETCH(QString, theirColumn);
        QFETCH(QString, theirs);
        QFETCH(QString, myControl);
        QFETCH(QString, mine);
        QFETCH(bool, refused);
        TestDatabase t;
        MessageRecorder messages;
        db().exec(QStringLiteral("INSERT INTO hesab (id_hesab, grooh, moin, hesab, name, tell, emtiyaz) "
                                 "VALUES (120, 10, 2, 1, 'بانک ملت', '0912', NULL)"));
        const qint64 id =
            db().scalar(QStringLiteral("SELECT id_hesab FROM hesab WHERE name = ?"), {account}).toLongLong();
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        // Has to come before the other workstation's write: what is loaded now is the state
        // against which both sides' changes are judged.
        doubleClick(chart, account);
        {
            // The inner block ends the second workstation before the clerk saves, so its change is
            // already stored by then.
            SecondWorkstation other(t);
            // The data column is text, so the word NULL marks a real null and is turned into an
            // empty QVariant.
            other.db().update(
                QStringLiteral("hesab"),
                {{theirColumn, theirs == QLatin1String("NULL") ? QVariant() : QVariant(theirs)}},
                QStringLiteral("id_hesab"), id);
        }
        // A column name cannot be bound as a value, so it is put into the text. IFNULL returns the
        // word NULL, which matches the marker used in the data rows.
        const auto stored = [id](const QString& column) {
            return db()
                .scalar(QStringLiteral("SELECT IFNULL(%1, 'NULL') FROM hesab WHERE id_hesab = ?").arg(column),
                        {id})
                .toString();
        };
        // Includes log, so a refused save that still left its stamp would be noticed.
        const auto all = [id] {
            return db().scalar(
                QStringLiteral("SELECT CONCAT_WS('|', name, tell, emtiyaz, log) FROM hesab WHERE "
                               "id_hesab = ?"),
                {id});
        };
        // Taken after the other side's save: a refusal must leave the other side's value in place,
        // not the one loaded first.
        const QVariant before = all();
        type(chart, myControl, mine);
        // Queued before the click because the question appears during it. Yes asks for the stored
        // values to be loaded; the rows that are not refused show no question and leave the answer
        // unused.
        messages.answer(QMessageBox::Yes);
        click(chart, QStringLiteral("BitBtn9"));
        if (refused) {
            QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
            QCOMPARE(all(), before);
            // Loaded again: the stored name, ready for the next save.
            QCOMPARE(child<QLineEdit>(chart, myControl)->text(), theirs);
            QVERIFY(child<QPushButton>(chart, QStringLiteral("BitBtn9"))->isEnabled());
            // The same name goes through this time, since the reload made the other side's value
            // the new starting point and only the clerk's change is left.
            type(chart, myControl, mine);
            messages.clear();
            click(chart, QStringLiteral("BitBtn9"));
            QCOMPARE(messages.texts(), QStringList{Texts::saved});
            QCOMPARE(stored(QStringLiteral("name")), mine);
            return;
        }
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        // Both changes survive side by side: the other side's column was not overwritten by the
        // older value loaded here.
        QCOMPARE(stored(theirColumn), theirs);
        QCOMPARE(stored(QStringLiteral("name")), mine);
    }

    void deletions_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("ok"); // the answer to the question
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        // Leaves the list of rows open, so a detail can be appended. On its own it gives group 70
        // one empty ledger.
        const QString group = QStringLiteral("INSERT INTO hesab (id_hesab, grooh, moin, hesab, name) VALUES "
                                             "(100, 70, 0, 0, 'گروه آزمون'), (101, 70, 1, 0, 'معین آزمون')");
        // This account has no lines and nothing below it, so its id is the sole reason for the
        // refusal.
        QTest::newRow("default account 99")
            << "INSERT INTO hesab (id_hesab, grooh, moin, hesab, name) VALUES (99, 10, 1, 2, 'صندوق 2')"
            << "صندوق 2" << true << "این حساب جزء حسابهای پیش فرض می باشد و قابل حذف نیست" << false;
        QTest::newRow("group with a ledger")
            << group << "گروه آزمون" << true
            << "گروه انتخاب شده دارای زیر مجموعه می باشد، ابتدا باید همه آنها را "
               "حذف نمایید!"
            << false;
        QTest::newRow("ledger with a detail")
            << group + ", (102, 70, 1, 1, 'تفصیلی آزمون')"
            << "معین آزمون" << true
            << "معین انتخاب شده دارای زیر مجموعه می باشد، ابتدا باید همه آنها را حذف نمایید!" << false;
        // Two statements in one setup: the second books a line on the detail, which is enough to
        // block the deletion.
        QTest::newRow("detail with a line")
            << group +
                   ", (102, 70, 1, 1, 'تفصیلی آزمون'); INSERT INTO asnad (id_hesab, shemare_sanad) VALUES (102, 1)"
            << "تفصیلی آزمون" << true << "برای این حساب اسنادی ثبت شده است ابتدا باید همه آنهارا حذف نمایید!"
            << false;
        QTest::newRow("empty ledger") << group << "معین آزمون" << true << "" << true;
        // moin and hesab are left out, so the row depends on the column defaults to count as a
        // group.
        QTest::newRow("empty group")
            << "INSERT INTO hesab (id_hesab, grooh, name) VALUES (100, 70, 'گروه آزمون')"
            << "گروه آزمون" << true << "" << true;
        // The ledger could be deleted, as the row for the empty ledger shows, so only the answer
        // keeps it.
        QTest::newRow("cancel") << group << "معین آزمون" << false << "" << false;
    }
    void deletions()
    {
        QFETCH(QString, setup);
        QFETCH(QString, account);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        TestDatabase t;
        MessageRecorder messages;
        db().runScript(setup);
        // Read before the deletion, because afterwards the name no longer leads to an id.
        const qint64 id = idOf(account);
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        doubleClick(chart, account);
        // The answer must be waiting before the click, which does not return until the question is
        // answered.
        messages.answer(ok ? QMessageBox::Ok : QMessageBox::Cancel);
        click(chart, QStringLiteral("BitBtn5"));
        // The question comes first in every case; a reason for refusing follows only after OK, so
        // Cancel leaves the question as the single message.
        QStringList expected = {QStringLiteral("حساب انتخاب شده حذف می گردد، آیا مایلید؟")};
        if (!message.isEmpty())
            expected << message;
        QCOMPARE(messages.texts(), expected);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Warning);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM hesab WHERE id_hesab = ?"), {id}).toInt(),
                 deleted ? 0 : 1);
        // The tree must agree with the table: a deleted account disappears and a refused one
        // stays.
        QCOMPARE(node(chart, account) == nullptr, deleted);
    }

    void namesAreTakenLiterally()
    {
        TestDatabase t;
        MessageRecorder messages;
        // Both kinds of quote, the two LIKE wildcards and a backslash: characters that change a
        // query's meaning if a name is pasted into it or used as a pattern.
        const QStringList names = {QStringLiteral("علی \"رضا\""), QStringLiteral("O'Brien"),
                                   QStringLiteral("100%"), QStringLiteral("a_b"), QStringLiteral("C:\\dir")};
        // Read as patterns, a_b would match aXb and 100% would match 1000, so a check by pattern
        // would wrongly refuse both names as duplicates.
        db().exec(QStringLiteral("INSERT INTO hesab (grooh, moin, hesab, name) VALUES (10, 2, 9, 'aXb'), "
                                 "(10, 2, 8, '1000')"));
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        for (const QString& name : names) {
            chart->startNewDetail();
            pickGroup(chart, QStringLiteral("دارایی ها"));
            pickLedger(chart, QStringLiteral("بانک ها"));
            type(chart, QStringLiteral("name_ashkhas"), name);
            click(chart, QStringLiteral("BitBtn4"));
            QVERIFY2(node(chart, name), qPrintable(name));
        }
        QCOMPARE(messages.texts(), QStringList(names.size(), Texts::saved));
        // The rows inserted above hold details 8 and 9 of this ledger, so the five names get 10 to
        // 14 and the last one 14.
        QCOMPARE(numbersOf(names.last()), QStringLiteral("10|2|14"));
        // A second time each is a duplicate; a look-alike under the collation is not.
        chart->startNewDetail();
        messages.clear();
        // No group or ledger is chosen this time; the name is checked first, so the duplicate is
        // what gets reported.
        type(chart, QStringLiteral("name_ashkhas"), QStringLiteral("a_b"));
        click(chart, QStringLiteral("BitBtn4"));
        QCOMPARE(messages.texts(), QStringList{Texts::duplicate});
        QVERIFY(!ChartStore().nameTaken(QStringLiteral("A_B")));
    }

    // Only receipts, payments and vouchers take a new detail from the chart. The other tokens, and
    // an empty one, leave the chart open with nothing delivered.
    void newDetailGoesToTheWaitingWindow_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("receipts") << "daryaft" << true;
        QTest::newRow("payments") << "pardakht" << true;
        QTest::newRow("vouchers") << "asnad" << true;
        QTest::newRow("the person picker's token") << "Tarif_hesab" << false;
        QTest::newRow("statement") << "soorat_hesab" << false;
        QTest::newRow("nobody") << "" << false;
    }
    void newDetailGoesToTheWaitingWindow()
    {
        QFETCH(QString, token);
        QFETCH(bool, handedOver);
        TestDatabase t;
        MessageRecorder messages;
        Receiver window;
        // The statement's token gets a receiver too, although nothing may arrive there: its empty
        // list then shows that the chart held back, not that nobody was listening.
        for (const QString& each : {QStringLiteral("daryaft"), QStringLiteral("pardakht"),
                                    QStringLiteral("asnad"), QStringLiteral("soorat_hesab")})
            AccountHandBack::registerReceiver(each, &window,
                                              [&window](const AccountChoice& c) { window.choices << c; });
        TokenRouter::setWaiting(token);
        // QPointer turns null when its window is deleted, which lets the test ask later whether
        // the picker still exists.
        QPointer<TF_Jostojoo_hesab> picker = TF_Jostojoo_hesab::open(QStringLiteral("بانک"));
        QPointer<TF_Tarif_hesab> chart = TF_Tarif_hesab::open();
        chart->startNewDetail();
        pickGroup(chart, QStringLiteral("دارایی ها"));
        pickLedger(chart, QStringLiteral("بانک ها"));
        type(chart, QStringLiteral("name_ashkhas"), QStringLiteral("بانک ملت"));
        click(chart, QStringLiteral("BitBtn4"));
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        // Windows deleted later are still there until this runs, and the check for the picker
        // would come too early without it.
        flushDeletes();
        QCOMPARE(window.choices.size(), handedOver ? 1 : 0);
        if (handedOver) {
            const AccountChoice& c = window.choices.first();
            QCOMPARE(c.name, QStringLiteral("بانک ملت"));
            QCOMPARE(c.id, idOf(QStringLiteral("بانک ملت")));
            // A new account has no lines yet, so it is handed over with both totals at 0.
            QCOMPARE(c.bed, qint64(0));
            QCOMPARE(c.bes, qint64(0));
            QVERIFY(c.from == AccountChoice::From::NewAccount);
            // After the hand-over the account picker is gone, since the waiting window already has
            // its account. The chart is closed as well, but its object still exists and may be
            // asked.
            QVERIFY(!picker);
            QVERIFY(!chart->isVisible());
        } else {
            QVERIFY(picker);
            QVERIFY(chart->isVisible());
            // With nobody to hand to, the chart stays open and its name field is emptied for the
            // next account.
            QCOMPARE(child<QLineEdit>(chart, QStringLiteral("name_ashkhas"))->text(), QString());
        }
        // A delivery does not use up the token, so the same window can be handed another account
        // afterwards.
        QCOMPARE(TokenRouter::waiting(), token);
    }

    void aNewGroupIsNotHandedOver()
    {
        TestDatabase t;
        MessageRecorder messages;
        Receiver window;
        AccountHandBack::registerReceiver(QStringLiteral("daryaft"), &window,
                                          [&window](const AccountChoice& c) { window.choices << c; });
        // The same token takes a new detail in the test above, so here the account's level alone
        // makes the difference.
        TokenRouter::setWaiting(QStringLiteral("daryaft"));
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        click(chart, QStringLiteral("BitBtn1"));
        type(chart, QStringLiteral("Edit1"), QStringLiteral("درآمد های دیگر"));
        click(chart, QStringLiteral("BitBtn4"));
        // Saved as a group, and still not handed to the waiting window.
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        const qint64 group = idOf(QStringLiteral("درآمد های دیگر"));
        // An id above 0 shows that the group was really stored; otherwise the empty list of
        // choices below would prove nothing.
        QVERIFY(group > 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT CONCAT(moin, '|', hesab) FROM hesab WHERE id_hesab = ?"),
                             {group})
                     .toString(),
                 QStringLiteral("0|0"));
        QVERIFY(window.choices.isEmpty());
        QVERIFY(chart->isVisible());
    }

    void personLookUpFillsTheDetail()
    {
        TestDatabase t;
        MessageRecorder messages;
        // info is left out on purpose and stays null, for the check that a null does not wipe what
        // the clerk wrote.
        db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), QStringLiteral("رضا کریمی")},
                                                {QStringLiteral("tell_ashkhas"), QStringLiteral("0912\n021")},
                                                {QStringLiteral("code_melli"), QStringLiteral("0012345678")},
                                                {QStringLiteral("address_ashkhas"), QStringLiteral("تهران")},
                                                {QStringLiteral("maharat_ashkhas"), QStringLiteral("کارمند")},
                                                {QStringLiteral("sex_ashkhas"), QStringLiteral("زن")},
                                                {QStringLiteral("emtiyaz_ashkhas"), 3}});
        TokenRouter::setWaiting(QStringLiteral("daryaft"));
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        chart->startNewDetail();
        child<QPlainTextEdit>(chart, QStringLiteral("info_ashkhas"))
            ->setPlainText(QStringLiteral("نوشته شده"));
        type(chart, QStringLiteral("name_ashkhas"), QStringLiteral("رضا"));
        // BitBtn8 opens the person picker with the typed part of the name as its search text.
        click(chart, QStringLiteral("BitBtn8"));
        auto* persons = WindowRegistry::current<TF_jostojoo_ashkhas>();
        QVERIFY(persons && persons->isVisible());
        QCOMPARE(child<QLineEdit>(persons, QStringLiteral("Edit1"))->text(), QStringLiteral("رضا"));
        // The picker carries the chart's own token, so the chosen person comes back to the chart
        // and not to the receipts window.
        QCOMPARE(persons->token(), QStringLiteral("Tarif_hesab"));
        // The window that opened the chart still waits for the new account.
        QCOMPARE(TokenRouter::waiting(), QStringLiteral("daryaft"));
        QTest::keyClick(child<QTableView>(persons, QStringLiteral("DBGridEh1")), Qt::Key_Return);
        // The full name replaces the part that was typed for the search.
        QCOMPARE(child<QLineEdit>(chart, QStringLiteral("name_ashkhas"))->text(),
                 QStringLiteral("رضا کریمی"));
        QCOMPARE(child<QLineEdit>(chart, QStringLiteral("code_melli"))->text(), QStringLiteral("0012345678"));
        QCOMPARE(child<QLineEdit>(chart, QStringLiteral("maharat_ashkhas"))->text(),
                 QStringLiteral("کارمند"));
        QCOMPARE(child<QPlainTextEdit>(chart, QStringLiteral("tell_ashkhas"))->toPlainText(),
                 QStringLiteral("0912\n021"));
        QCOMPARE(child<QPlainTextEdit>(chart, QStringLiteral("address_ashkhas"))->toPlainText(),
                 QStringLiteral("تهران"));
        // A null in the register leaves what the control held.
        QCOMPARE(child<QPlainTextEdit>(chart, QStringLiteral("info_ashkhas"))->toPlainText(),
                 QStringLiteral("نوشته شده"));
        QCOMPARE(child<QComboBox>(chart, QStringLiteral("sex_ashkhas"))->currentText(), QStringLiteral("زن"));
        // The rating is stored as a number but chosen by its text, so 3 must select the item
        // reading "3".
        QCOMPARE(child<QComboBox>(chart, QStringLiteral("emtiyaz_ashkhas"))->currentText(),
                 QStringLiteral("3"));
        QVERIFY(messages.texts().isEmpty());
    }

    void escAsksBeforeClosing()
    {
        TestDatabase t;
        MessageRecorder messages;
        TF_Tarif_hesab* chart = TF_Tarif_hesab::open();
        chart->activateWindow();
        // Key handling can depend on the window being active, so the test waits for that before it
        // sends Esc.
        QVERIFY(QTest::qWaitForWindowActive(chart));
        // Only the first Esc has an answer queued. The second is asked the same question and
        // closes the window, so the recorder's reply without a queued answer counts as consent.
        messages.answer(QMessageBox::Cancel);
        QTest::keyClick(chart, Qt::Key_Escape);
        QVERIFY(chart->isVisible());
        QTest::keyClick(chart, Qt::Key_Escape);
        QVERIFY(!chart->isVisible());
        // Two identical questions: the first Cancel does not stop the window from asking again.
        QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("آیا از بستن پنجره مطمئن هستید؟")));
    }
};

// Supplies a main function with the QApplication that widgets need. The test class is declared in
// a .cpp file, so the .moc include has to follow it for its slots to be found and run.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
