// The account, group and ledger pickers, the token router they share with the person picker, the
// scoped takeover of the waiting token, and the accounting menu.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "accounting/AccountHandBack.h"
#include "accounting/AccountingWiring.h"
#include "accounting/Books.h"
#include "accounting/Hesabdari.h"
#include "accounting/Jostojoo_hesab.h"
#include "accounting/Tarif_hesab.h"
#include "accounting/WindowTesting.h"
#include "accounting/jostojoo_grooh.h"
#include "accounting/jostojoo_moin.h"
#include "common/AppState.h"
#include "common/PersonHandBack.h"
#include "common/Services.h"
#include "common/TokenRouter.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/PagedQueryModel.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::child;
using test::db;
using test::flushDeletes;
using test::MessageRecorder;
using test::TestDatabase;

namespace {

// Drives the pickers and the accounting menu as open windows over a test database, then checks
// what a choice delivers and to whom. The account picker finds its target through a token: windows
// register receivers under names, one name is set as waiting, and the choice goes to the receiver
// under that name. The group and ledger pickers answer a callback passed to open instead. The
// waiting token and the window registry outlive a single test, so the token is cleared before each
// test and the windows are closed after it. A picker that has chosen is gone only once
// flushDeletes has run.
QStringList listedNames(ChartPicker* picker)
{
    QStringList names;
    // Rows are read in model order, so comparing the result checks the picker's ordering as well
    // as its filter.
    PagedQueryModel* m = picker->model();
    for (int r = 0; r < m->rowCount(); ++r)
        names << m->value(r, m->columnOf(QStringLiteral("name"))).toString();
    return names;
}

// Writes the row straight into the table, totals included, with no voucher lines behind them.
// Returns the id of the new row, which callers use as id_hesab. Zero for both moin and hesab makes
// a group row, as 70, 0, 0 does below.
qint64 addAccount(int grooh, int moin, int hesab, const QString& name, qint64 bed = 0, qint64 bes = 0)
{
    return db().insert(QStringLiteral("hesab"), {{QStringLiteral("grooh"), grooh},
                                                 {QStringLiteral("moin"), moin},
                                                 {QStringLiteral("hesab"), hesab},
                                                 {QStringLiteral("name"), name},
                                                 {QStringLiteral("bed"), bed},
                                                 {QStringLiteral("bes"), bes}});
}

// A window of a voucher kind: shows what the picker hands it as the "asnad" window does.
struct VoucherWindow : QObject
{
    QString name_hesab;
    // Starts as a caption, not empty, and a delivery replaces it with the number.
    QString id_hesab = QStringLiteral("شناسه حساب");
    QString mande_hesab;
    QString besbed;
    // Counts deliveries, because a second identical one would leave the other fields unchanged.
    int calls = 0;
};

// The window is both the owner of the receiver and its target. The lambda holds a reference to it,
// so the window must live as long as a delivery can reach it.
void receiveInto(const QString& token, VoucherWindow& w)
{
    AccountHandBack::registerReceiver(token, &w, [&w](const AccountChoice& c) {
        ++w.calls;
        w.name_hesab = c.name;
        w.id_hesab = QString::number(c.id);
        // The choice carries the two totals, and the receiver derives the balance from them: 500
        // and 200 give "300" with the debtor word, 700 and 700 give "0" with no word.
        const Books::Balance b = Books::balance(c.bed, c.bes);
        w.mande_hesab = b.amount;
        w.besbed = b.side;
    });
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of its _data twin where there is
// one. init and cleanup run around every such row.
class TestPickers : public QObject
{
    Q_OBJECT

private slots:
    // A token left waiting by an earlier test would otherwise decide where a choice goes in the
    // next one.
    void init() { TokenRouter::clearWaiting(); }
    // Runs after the test function has returned, so its local database and receivers are already
    // destroyed when the windows close. A window left open would be found by
    // WindowRegistry::current in the next test.
    void cleanup() { test::closeWindows(); }

    void accountPickerListsDetailsLiterally_data()
    {
        // The search text and the exact list it must give. In the first row the text stands at the
        // start of one name and in the middle of the other, so both positions have to match.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // The seeded chart has the ledger "بانک ها"; it is no detail account.
        QTest::newRow("bank") << "بانک" << QStringList{"بانک ملت", "حساب بانک تجارت"};
        // As a LIKE wildcard the percent sign would also bring in "سهم 500".
        QTest::newRow("percent") << "50%" << QStringList{"سهم 50%"};
        // As a LIKE wildcard the underscore stands for any one character and would also bring in
        // "aXb".
        QTest::newRow("underscore") << "a_b" << QStringList{"a_b"};
        QTest::newRow("quote") << "\"" << QStringList{"علی \"رضا\""};
        // An apostrophe ends an SQL string literal, so a query with the text pasted into it would
        // fail here.
        QTest::newRow("apostrophe") << "'" << QStringList{"O'Brien"};
        QTest::newRow("backslash") << "\\" << QStringList{"C:\\dir"};
        // A search that escapes wildcards with this character must escape the character itself
        // too, or the name is not found.
        QTest::newRow("escape character") << "!" << QStringList{"هشدار!"};
    }
    void accountPickerListsDetailsLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        TestDatabase t;
        MessageRecorder messages;
        // All ten accounts share the numbers 10, 2, 1; only the names matter to this search.
        for (const QString& n :
             {QStringLiteral("بانک ملت"), QStringLiteral("حساب بانک تجارت"), QStringLiteral("سهم 50%"),
              QStringLiteral("سهم 500"), QStringLiteral("a_b"), QStringLiteral("aXb"),
              QStringLiteral("علی \"رضا\""), QStringLiteral("O'Brien"), QStringLiteral("C:\\dir"),
              QStringLiteral("هشدار!")})
            addAccount(10, 2, 1, n);
        // A group whose name contains the searched word. It must stay out of the "bank" result,
        // because only detail accounts are listed.
        addAccount(70, 0, 0, QStringLiteral("گروه بانک"));
        TF_Jostojoo_hesab* picker = TF_Jostojoo_hesab::open(text);
        QCOMPARE(listedNames(picker), names);
        QCOMPARE(picker->windowTitle(), QStringLiteral("جستجو حساب"));
        // A query that failed on one of the odd characters could still leave a plausible list, so
        // messages are checked as well.
        QVERIFY(messages.texts().isEmpty());
    }

    void choiceGoesToTheTokenWaitingAtTheChoice_data()
    {
        // The two totals, then the amount and the word expected from them. The amount never
        // carries a sign; the word alone tells the side.
        QTest::addColumn<qint64>("bed");
        QTest::addColumn<qint64>("bes");
        QTest::addColumn<QString>("mande");
        QTest::addColumn<QString>("besbed");
        QTest::newRow("debtor") << qint64(500) << qint64(200) << "300"
                                << "بدهکار";
        QTest::newRow("equal") << qint64(700) << qint64(700) << "0"
                               << "";
        // 0 against 1,500,000 gives a negative difference, shown as its size with thousands
        // separated.
        QTest::newRow("creditor") << qint64(0) << qint64(1500000) << "1,500,000"
                                  << "بستانکار";
    }
    // The waiting token changes between opening and choosing, so a picker that remembered the
    // token from its opening would deliver to the wrong window.
    void choiceGoesToTheTokenWaitingAtTheChoice()
    {
        QFETCH(qint64, bed);
        QFETCH(qint64, bes);
        QFETCH(QString, mande);
        QFETCH(QString, besbed);
        TestDatabase t;
        MessageRecorder messages;
        const qint64 id = addAccount(10, 2, 1, QStringLiteral("بانک ملت"));
        VoucherWindow asnad, daryaft;
        receiveInto(QStringLiteral("asnad"), asnad);
        receiveInto(QStringLiteral("daryaft"), daryaft);
        TokenRouter::setWaiting(QStringLiteral("daryaft"));
        // The list is read here while both totals are still 0; a choice that answered from the
        // listed row would deliver a zero balance.
        QPointer<TF_Jostojoo_hesab> picker = TF_Jostojoo_hesab::open(QStringLiteral("ملت"));
        // Totals posted after the list was read reach the window.
        db().exec(QStringLiteral("UPDATE hesab SET bed = ?, bes = ? WHERE id_hesab = ?"), {bed, bes, id});
        TokenRouter::setWaiting(QStringLiteral("asnad"));
        auto* grid = child<QTableView>(picker, QStringLiteral("DBGridEh1"));
        QTest::keyClick(grid, Qt::Key_Return);
        emit grid->doubleClicked(grid->currentIndex()); // a second choice on the way out runs nothing
        // The picker is deleted later, not inside its own key handler, so the QPointer turns null
        // only after this.
        flushDeletes();
        QVERIFY(!picker);
        QCOMPARE(asnad.calls, 1);
        QCOMPARE(daryaft.calls, 0);
        QCOMPARE(asnad.name_hesab, QStringLiteral("بانک ملت"));
        QCOMPARE(asnad.id_hesab, QString::number(id));
        QCOMPARE(asnad.mande_hesab, mande);
        QCOMPARE(asnad.besbed, besbed);
        // The registry must forget the closed picker too, or the next caller would get a window on
        // its way out.
        QVERIFY(!WindowRegistry::current<TF_Jostojoo_hesab>());
    }

    void otherTokensOnlyClose_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("the chart's person token") << "Tarif_hesab";
        QTest::newRow("an owner's form") << "MaFoAparteman";
        QTest::newRow("none") << "";
    }
    // When no account receiver stands under the waiting token, the choice has nowhere to go. The
    // picker still closes, and the token is left as it was for whoever set it.
    void otherTokensOnlyClose()
    {
        QFETCH(QString, token);
        TestDatabase t;
        MessageRecorder messages;
        addAccount(10, 2, 1, QStringLiteral("بانک ملت"));
        VoucherWindow pardakht;
        // A receiver under another name, to catch a delivery that falls back to whatever is
        // registered.
        receiveInto(QStringLiteral("pardakht"), pardakht);
        TokenRouter::setWaiting(token);
        QPointer<TF_Jostojoo_hesab> picker = TF_Jostojoo_hesab::open(QStringLiteral("بانک"));
        QTest::keyClick(child<QTableView>(picker, QStringLiteral("DBGridEh1")), Qt::Key_Return);
        flushDeletes();
        QVERIFY(!picker);
        QCOMPARE(pardakht.calls, 0);
        QCOMPARE(TokenRouter::waiting(), token);
    }

    // Esc does nothing; Enter in the search box takes a single highlighted match, and with several
    // matches goes down into the list, where Enter takes the highlighted one.
    void keysOfTheAccountPicker()
    {
        TestDatabase t;
        MessageRecorder messages;
        addAccount(10, 2, 1, QStringLiteral("بانک ملت"));
        addAccount(10, 2, 2, QStringLiteral("بانک صادرات"));
        VoucherWindow pardakht;
        receiveInto(QStringLiteral("pardakht"), pardakht);
        TokenRouter::setWaiting(QStringLiteral("pardakht"));
        QPointer<TF_Jostojoo_hesab> picker = TF_Jostojoo_hesab::open(QStringLiteral("بانک"));
        auto* edit = child<QLineEdit>(picker, QStringLiteral("Edit1"));
        auto* grid = child<QTableView>(picker, QStringLiteral("DBGridEh1"));
        // The cursor stands after the preset text, so further typing extends the search.
        QCOMPARE(edit->cursorPosition(), edit->text().size());
        picker->activateWindow();
        // A widget has focus only in the active window, so the hasFocus check below depends on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(picker));
        QTest::keyClick(picker, Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(pardakht.calls, 0);
        QVERIFY(grid->hasFocus());
        // Going down once from the first row reaches "بانک صادرات", which also shows that the list
        // was entered at its first row.
        QTest::keyClick(grid, Qt::Key_Down);
        // Key_Enter is the keypad key and Key_Return the main one; both must choose.
        QTest::keyClick(grid, Qt::Key_Enter);
        QCOMPARE(pardakht.calls, 1);
        QCOMPARE(pardakht.name_hesab, QStringLiteral("بانک صادرات"));

        TokenRouter::setWaiting(QStringLiteral("pardakht"));
        // The pointer now follows a new picker. grid still belongs to the first one and must not
        // be used from here on.
        picker = TF_Jostojoo_hesab::open(QStringLiteral("ملت"));
        edit = child<QLineEdit>(picker, QStringLiteral("Edit1"));
        // With one match, Enter in the search box chooses directly, with no step into the list.
        QCOMPARE(picker->model()->rowCount(), 1);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(pardakht.calls, 2);
        QCOMPARE(pardakht.name_hesab, QStringLiteral("بانک ملت"));
        flushDeletes();
        QVERIFY(!picker);
    }

    void groupAndLedgerPickersAnswerTheChart()
    {
        TestDatabase t;
        MessageRecorder messages;
        addAccount(70, 0, 0, QStringLiteral("گروه تهی"));
        QString name;
        // The numbers start at -1 so that an answer of 0, expected below for the highest ledger,
        // differs from no answer.
        int number = -1, highest = -1, calls = 0;
        TF_jostojoo_grooh::open([&](const QString& n, int grooh, int ledger) {
            name = n;
            number = grooh;
            highest = ledger;
            ++calls;
        });
        auto* groups = WindowRegistry::current<TF_jostojoo_grooh>();
        // The six seeded groups come first and the added group 70 last.
        QCOMPARE(listedNames(groups),
                 QStringList({QStringLiteral("دارایی ها"), QStringLiteral("بدهی ها"),
                              QStringLiteral("سرمایه"), QStringLiteral("درآمدها"), QStringLiteral("هزینه ها"),
                              QStringLiteral("اشخاص"), QStringLiteral("گروه تهی")}));
        // Esc does nothing, nor Enter in the search box.
        groups->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(groups));
        QTest::keyClick(groups, Qt::Key_Escape);
        QTest::keyClick(child<QLineEdit>(groups, QStringLiteral("Edit1")), Qt::Key_Return);
        QCOMPARE(calls, 0);
        // The new text filters the list at once, leaving the one row that Enter then takes.
        child<QLineEdit>(groups, QStringLiteral("Edit1"))->setText(QStringLiteral("تهی"));
        QTest::keyClick(child<QTableView>(groups, QStringLiteral("DBGridEh1")), Qt::Key_Return);
        // A group without ledgers: the chart's first ledger there is number 1.
        QCOMPARE(calls, 1);
        QCOMPARE(name, QStringLiteral("گروه تهی"));
        QCOMPARE(number, 70);
        QCOMPARE(highest, 0);

        calls = 0;
        // Only the ledgers of group 10 are listed, and the third value answered is the highest
        // detail number under the chosen ledger.
        QPointer<TF_jostojoo_moin> ledgers =
            TF_jostojoo_moin::open(10, [&](const QString& n, int moin, int detail) {
                name = n;
                number = moin;
                highest = detail;
                ++calls;
            });
        QCOMPARE(listedNames(ledgers), QStringList({QStringLiteral("موجودی نقد"), QStringLiteral("بانک ها"),
                                                    QStringLiteral("اسناد دریافتنی")}));
        // Enter anywhere chooses the current ledger, once.
        auto* edit = child<QLineEdit>(ledgers, QStringLiteral("Edit1"));
        edit->setText(QStringLiteral("نقد"));
        QTest::keyClick(edit, Qt::Key_Return);
        // The edit still exists because deletion is deferred, so this second Enter does reach the
        // closing picker; calls must stay at 1.
        QTest::keyClick(edit, Qt::Key_Return);
        flushDeletes();
        QVERIFY(!ledgers);
        QCOMPARE(calls, 1);
        QCOMPARE(name, QStringLiteral("موجودی نقد"));
        QCOMPARE(number, 1);
        // The seeded chart already has detail 1 under this ledger, unlike the empty group above,
        // which answered 0.
        QCOMPARE(highest, 1);
    }

    // One owner registers under the same token for persons and for accounts, and each delivery
    // must reach its own kind only.
    void routerKeepsChannelsApart()
    {
        QObject form;
        int persons = 0, accounts = 0;
        PersonHandBack::registerReceiver(QStringLiteral("asnad"), &form,
                                         [&](const QString&, qint64) { ++persons; });
        AccountHandBack::registerReceiver(QStringLiteral("asnad"), &form,
                                          [&](const AccountChoice&) { ++accounts; });
        TokenRouter::setWaiting(QStringLiteral("asnad"));
        // deliver returns the owner of the receiver that took the choice, or null when none did.
        QCOMPARE(AccountHandBack::deliver({QStringLiteral("x"), 5}), &form);
        // The account delivery has not used up the token, so the person channel can still answer
        // to it.
        QCOMPARE(PersonHandBack::deliver(QStringLiteral("x"), 5), &form);
        QCOMPARE(accounts, 1);
        QCOMPARE(persons, 1);
        // No account without an id; a receiver leaves with its owner.
        QCOMPARE(AccountHandBack::deliver({QStringLiteral("x"), 0}), nullptr);
        // Removes the account receiver alone; the person receiver under the same name stays.
        AccountHandBack::unregisterReceiver(QStringLiteral("asnad"));
        QVERIFY(!AccountHandBack::hasReceiver(QStringLiteral("asnad")));
        QVERIFY(PersonHandBack::hasReceiver(QStringLiteral("asnad")));
    }

    void takeoverIsUndoneHoweverTheWindowGoes_data()
    {
        QTest::addColumn<int>("how"); // 0 close, 1 hide, 2 delete
        QTest::newRow("closed") << 0;
        QTest::newRow("hidden") << 1;
        QTest::newRow("deleted") << 2;
    }
    // Two values have to come back: the waiting token and focusedForm. Both start with values of
    // their own, so a reset to empty would not pass as a restore.
    void takeoverIsUndoneHoweverTheWindowGoes()
    {
        QFETCH(int, how);
        TokenRouter::setWaiting(QStringLiteral("daryaft"));
        appState().focusedForm = QStringLiteral("older");
        // It has no parent and does not delete itself on closing, so it survives close and hide
        // and the test deletes it.
        auto* window = new QWidget;
        // Registering changes nothing yet; the takeover starts when the window is shown.
        TokenRouter::takeOverWhileShown(window, QStringLiteral("PD_bank"));
        QCOMPARE(TokenRouter::waiting(), QStringLiteral("daryaft"));
        window->show();
        QCOMPARE(TokenRouter::waiting(), QStringLiteral("PD_bank"));
        // While the window is shown, focusedForm holds the token that was waiting before it. The
        // value it replaces, "older", must therefore be kept elsewhere until the end.
        QCOMPARE(appState().focusedForm, QStringLiteral("daryaft"));
        if (how == 0)
            window->close();
        else if (how == 1)
            window->hide();
        else
            delete window;
        QCOMPARE(TokenRouter::waiting(), QStringLiteral("daryaft"));
        QCOMPARE(appState().focusedForm, QStringLiteral("older"));
        if (how != 2) {
            // Shown again, it takes over again; its end gives the token back once.
            window->show();
            QCOMPARE(TokenRouter::waiting(), QStringLiteral("PD_bank"));
            // This time the window is destroyed while shown, after an earlier takeover has already
            // ended by close or hide.
            delete window;
            QCOMPARE(TokenRouter::waiting(), QStringLiteral("daryaft"));
        }
    }

    void theMenu()
    {
        TestDatabase t;
        MessageRecorder messages;
        // Emptied first, so that the check below proves wireAccounting fills it.
        services().openAccounting = nullptr;
        wireAccounting();
        QVERIFY(services().openAccounting);
        services().openAccounting();
        QPointer<TF_Hesabdari> menu = WindowRegistry::current<TF_Hesabdari>();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->windowTitle(), QStringLiteral("حسابداری"));
        const QStringList captions = {
            QStringLiteral("تعریف حساب"), QStringLiteral("دریافت"),         QStringLiteral("پرداخت"),
            QStringLiteral("اسناد"),      QStringLiteral("چک های دریافتی"), QStringLiteral("چک های پرداختی"),
            QStringLiteral("صورت حساب"),  QStringLiteral("ترازنامه"),       QStringLiteral("صندوق مکانیزه")};
        // The object names count from 1 and the captions from 0, so BitBtn1 carries "تعریف حساب"
        // and BitBtn9 the last caption.
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(child<QPushButton>(menu, QStringLiteral("BitBtn%1").arg(i + 1))->text(), captions.at(i));

        // "تعریف حساب" shows a fresh chart each time.
        child<QPushButton>(menu, QStringLiteral("BitBtn1"))->click();
        QPointer<TF_Tarif_hesab> first = WindowRegistry::current<TF_Tarif_hesab>();
        QVERIFY(first && first->isVisible());
        child<QPushButton>(menu, QStringLiteral("BitBtn1"))->click();
        flushDeletes();
        // The second click replaced the first chart instead of raising it.
        QVERIFY(!first);
        QVERIFY(WindowRegistry::current<TF_Tarif_hesab>()->isVisible());

        int taxOffice = 0;
        services().showTaxOfficeFile = [&taxOffice] { ++taxOffice; };
        // Pressed twice to show that the button calls the service anew each time.
        child<QPushButton>(menu, QStringLiteral("BitBtn9"))->click();
        child<QPushButton>(menu, QStringLiteral("BitBtn9"))->click();
        QCOMPARE(taxOffice, 2);
        // The lambda refers to a local of this test, so it must not stay behind in the shared
        // services.
        services().showTaxOfficeFile = nullptr;

        // Esc closes at once; closing only hides the menu, and the windows it opened stay.
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        QTest::keyClick(menu, Qt::Key_Escape);
        // The QPointer is still set: the menu object survives and is only hidden.
        QVERIFY(menu && !menu->isVisible());
        QVERIFY(WindowRegistry::current<TF_Tarif_hesab>()->isVisible());
        QVERIFY(messages.texts().isEmpty());
    }
};

// Supplies main with the application object the widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
