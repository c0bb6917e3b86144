// An office day through the windows, with the services wired as the program wires them: two persons, an
// owner's file, a request, matching, the contract with its voucher and settlement, the cheque received,
// sent and collected, and the owner's statement; then the books, the flags and the expiry reminder.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "accounting/BooksInvariants.h"
#include "accounting/BooksTesting.h"
#include "accounting/ChequeTesting.h"
#include "accounting/Chek_daryafti.h"
#include "accounting/Chek_ersal.h"
#include "accounting/Chek_vosool.h"
#include "accounting/Daryaft.h"
#include "accounting/Hesabdari.h"
#include "accounting/PD_chek.h"
#include "accounting/Soorat_hesab.h"
#include "accounting/WindowTesting.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/OfficeTesting.h"
#include "app/Wiring.h"
#include "applicants/MaKharid.h"
#include "applicants/RequestForm.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "contracts/ContractFixture.h"
#include "contracts/Gharardad.h"
#include "contracts/Gharardad_tasviye.h"
#include "contracts/jostojoo_malekin.h"
#include "contracts/jostojoo_motaghaziyan.h"
#include "data/PagedQueryModel.h"
#include "data/TickedQueryModel.h"
#include "messaging/Sms_ersal.h"
#include "owners/MaForoosh.h"
#include "owners/OwnerForm.h"
#include "persons/Ashkhas.h"
#include "search/ResultGrid.h"
#include "search/jostojoo.h"
#include "search/jostojoo_pish_natije.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using namespace vrn::test;

namespace {

namespace Texts {
// The window texts are compared whole and in order with what MessageRecorder collected, so a
// change of wording in the program has to be repeated here.
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString voucher = QStringLiteral("آیا مایلید سند حسابداری اتوماتیک صادر شود؟");
const QString anotherCheque = QStringLiteral("چک دیگری هم وجود دارد؟");
const QString done = QStringLiteral("عملیات با موفقیت انجام شد");
// The same string serves three ways: the deal type passed to openFor, the choice made in
// noe_moamele, and the value expected back from malekin.moamele_type.
const QString rental = QStringLiteral("رهن و اجاره");
const QString apartment = QStringLiteral("آپارتمان");
const QString lease = QStringLiteral("اجاره نامه");
} // namespace Texts

void click(QWidget* w, const QString& name)
{
    child<QPushButton>(w, name)->click();
}

void setEdit(QWidget* w, const QString& name, const QString& value)
{
    child<QLineEdit>(w, name)->setText(value);
}

// F4 in a form's name field: the persons window for a new person, whose save lands in the form.
void addPersonFromForm(forms::EntryForm* form, const QString& field, const QString& name, const QString& code,
                       const QString& phone)
{
    // The key goes to the field itself, and the persons window must be current and visible as soon
    // as the call returns; nothing waits for it.
    QTest::keyClick(form->control(field), Qt::Key_F4);
    // A QPointer, because the check after flushDeletes is that the window was deleted and not
    // merely hidden. A raw pointer could not tell.
    QPointer<TF_Ashkhas> persons = WindowRegistry::current<TF_Ashkhas>();
    QVERIFY(persons && persons->isVisible());
    setEdit(persons, QStringLiteral("name_ashkhas"), name);
    setEdit(persons, QStringLiteral("code_melli"), code);
    child<QPlainTextEdit>(persons, QStringLiteral("tell_ashkhas"))->setPlainText(phone);
    click(persons, QStringLiteral("BitBtn1"));
    flushDeletes();
    QVERIFY(!persons);
    // The form got its name from the persons window alone; nothing here typed it into the form.
    QCOMPARE(form->personName(), name);
}

// Enter in a picker's grid hands its current row back.
template <typename Picker> void pickWithEnter(const QString& grid)
{
    // A raw pointer is enough as long as the picker isn't touched after flushDeletes, which may
    // have destroyed it.
    auto* picker = WindowRegistry::current<Picker>();
    QVERIFY(picker && picker->isVisible());
    // With exactly one row, Return can only hand back the expected record, whatever the sort
    // order. The caller must therefore type a text that narrows the list to one.
    QCOMPARE(picker->model()->rowCount(), 1);
    QTest::keyClick(child<QTableView>(picker, grid), Qt::Key_Return);
    flushDeletes();
}

// The SMS window each save offers, closed unsent as the clerk does; the numbers it offered are kept.
struct SmsCloser
{
    // Grows through the whole test and is never cleared, so checks on its size count every offer
    // since the start.
    QStringList offered;
    QTimer timer;
    SmsCloser()
    {
        // Polling by timer also works while a click is still running a nested event loop, where
        // the test's own next line could not close the window. The timer is a member, so the
        // connection ends with the closer.
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Only visible windows count: one that was closed but not yet deleted is still a
            // top-level widget and would otherwise be recorded again on the next tick.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* sms = qobject_cast<TF_Sms_ersal*>(w); sms && sms->isVisible()) {
                    // The numbers are read before the close, while the window is sure to exist.
                    offered << sms->numbersText();
                    sms->close();
                }
        });
        timer.start();
    }
};

// A NULL or empty value converts to 0, which is why callers check the result with > 0 before using
// it as a key.
qint64 id(const QString& sql, const QVariantList& values = {})
{
    return cell(sql, values).toLongLong();
}

} // namespace

// One scenario in a fixed order: each stage works on the rows and windows the earlier ones left,
// and the expected totals add up from the start. A step put in the middle can change the voucher
// numbers, the SMS count and the balances checked later.
class TestOfficeDay : public QObject
{
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    void initTestCase() { keepOfficeStateIn(m_config); }
    // Qt Test runs this after the test function even when a check failed and left it early.
    void cleanup() { endOfficeTest(); }

    void officeDay()
    {
        // Declared first so that it is destroyed last: the windows, the recorder and the timer
        // below go before the database. The login window also reads the settings of TDatabase, so
        // the database has to be there before it.
        TestDatabase t;
        TF_Main main;
        TF_Login login(&main, TDatabase::instance().settings());
        wireServices(&login, &main);
        // The dates checked at the end follow from this one: 1402/03/07 gives an expiry of
        // 1403/03/07.
        fixToday(); // 1402/03/07, user "sara"
        MessageRecorder messages;
        SmsCloser sms;
        // The office's bank account, defined in the chart beforehand.
        const qint64 bank = TDatabase::instance().insert(
            QStringLiteral("hesab"), {{QStringLiteral("grooh"), 10},
                                      {QStringLiteral("moin"), 2},
                                      {QStringLiteral("hesab"), 1},
                                      {QStringLiteral("name"), QStringLiteral("بانک ملت")}});

        // The owner's file: the owner is added as a new person from the form, then the file is saved.
        QPointer<OwnerForm> ownerForm =
            TF_MaForoosh::openFor(Texts::rental)->chooseType(QStringLiteral("TF_MaFoAparteman"));
        QVERIFY(ownerForm && ownerForm->isVisible());
        addPersonFromForm(ownerForm, QStringLiteral("name_malek"), QStringLiteral("علی"),
                          QStringLiteral("111"), QStringLiteral("0912"));
        ownerForm->setText(QStringLiteral("address_melk"), QStringLiteral("خیابان یک"));
        ownerForm->button(QStringLiteral("BitBtn3"))->click();
        // Two saves, two messages: first the person's from the persons window, then the file's
        // own.
        QCOMPARE(messages.texts(), QStringList({Texts::saved, Texts::saved}));
        const qint64 owner = id(QStringLiteral("SELECT id_ashkhas FROM ashkhas WHERE name_ashkhas = 'علی'"));
        const qint64 file =
            id(QStringLiteral("SELECT id_malekin FROM malekin WHERE id_ashkhas = ?"), {owner});
        QVERIFY(owner > 0 && file > 0);
        // The deal type was never entered in the form; it comes from the openFor call.
        QCOMPARE(cell(QStringLiteral("SELECT moamele_type FROM malekin")).toString(), Texts::rental);
        // One offer after two saves, with the phone typed for the new owner.
        QCOMPARE(sms.offered, QStringList{QStringLiteral("0912")});

        // The request: the applicant is added the same way.
        messages.clear();
        QPointer<RequestForm> requestForm =
            TF_MaKharid::openFor(Texts::rental)->chooseType(QStringLiteral("TF_MoAparteman"));
        QVERIFY(requestForm && requestForm->isVisible());
        addPersonFromForm(requestForm, QStringLiteral("name_motaghazi"), QStringLiteral("رضا"),
                          QStringLiteral("555"), QStringLiteral("0935"));
        // The district is the only field of the request filled by hand besides the applicant.
        requestForm->setText(QStringLiteral("mantaghe_melk"), QStringLiteral("ونک"));
        requestForm->button(QStringLiteral("BitBtn3"))->click();
        QCOMPARE(messages.texts(), QStringList({Texts::saved, Texts::saved}));
        const qint64 applicant =
            id(QStringLiteral("SELECT id_ashkhas FROM ashkhas WHERE name_ashkhas = 'رضا'"));
        const qint64 request =
            id(QStringLiteral("SELECT id_motaghaziyan FROM motaghaziyan WHERE id_ashkhas = ?"), {applicant});
        QVERIFY(applicant > 0 && request > 0);
        // Two in all, counting the owner's offer, since the list is not cleared with the messages.
        QCOMPARE(sms.offered.size(), 2);

        // Matching: the quick search finds the request, its matching button finds the file.
        services().openQuickSearch();
        auto* quick = WindowRegistry::current<TF_jostojoo>();
        QVERIFY(quick && quick->isVisible());
        setEdit(quick, QStringLiteral("Edit1"), QStringLiteral("رضا"));
        ResultGrid* requests = quick->grid(SearchList::Requests);
        QCOMPARE(requests->model()->rowCount(), 1);
        // The row is looked up by the request's id and made current before the click, as the
        // matching starts from the current request.
        requests->setCurrentIndex(requests->model()->index(requests->model()->rowOfId(request), 0));
        click(quick, QStringLiteral("BitBtn14"));
        flushDeletes();
        auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
        QVERIFY(results && results->isVisible());
        ResultGrid* found = results->grid(SearchList::Files);
        // The database holds a single file, so one row with its id shows both that it matched and
        // that it is listed once.
        QCOMPARE(found->model()->rowCount(), 1);
        QCOMPARE(found->model()->idAt(0), file);
        results->close();

        // The contract: both parties picked by typing their names, both commissions.
        messages.clear();
        services().openContracts();
        // Kept as a QPointer because it is compared with the next contract's window further down,
        // when this one may be gone.
        QPointer<TF_Gharardad> contract = WindowRegistry::current<TF_Gharardad>();
        QVERIFY(contract && contract->isVisible());
        choose(contract, QStringLiteral("noe_moamele"), Texts::rental);
        choose(contract, QStringLiteral("noe_melk"), Texts::apartment);
        choose(contract, QStringLiteral("gharardad_type"), Texts::lease);
        // Setting one letter, the first of the owner's name, is enough to open the picker; no key
        // or button is needed.
        setEdit(contract, QStringLiteral("name_malek"), QStringLiteral("ع"));
        pickWithEnter<TF_jostojoo_malekin>(QStringLiteral("DBGridEh2"));
        // The pick fills in more than the name: the file's number and the national code typed for
        // the owner at the start, 111, must arrive too.
        QCOMPARE(text(contract, QStringLiteral("id_malekin")), QString::number(file));
        QCOMPARE(text(contract, QStringLiteral("code_meli_malek")), QStringLiteral("111"));
        setEdit(contract, QStringLiteral("name_motaghazi"), QStringLiteral("ر"));
        pickWithEnter<TF_jostojoo_motaghaziyan>(QStringLiteral("DBGridEh3"));
        QCOMPARE(text(contract, QStringLiteral("code_meli_motaghazi")), QStringLiteral("555"));
        // One amount is typed with a thousands separator and one without; both must be stored as
        // plain numbers, 1500 and 2000.
        setEdit(contract, QStringLiteral("fee_komeision_malek"), QStringLiteral("1,500"));
        setEdit(contract, QStringLiteral("fee_komeision_motaghazi"), QStringLiteral("2000"));

        // OK to the voucher; in the settlement the owner pays by one cheque from the receipt window.
        QString receiptParty;
        // Set in the innermost handler, so that a chain of windows which never opened cannot pass
        // unnoticed: the checks inside the handlers would then simply not run.
        bool chequeShown = false;
        // Each handler is registered before the click that opens its window, from the outside in:
        // the contract's save opens the settlement, its BitBtn1 the receipt, and the receipt's
        // BitBtn3 the cheque. The locals are captured by reference, so all this has to finish
        // within officeDay.
        whenShown<TF_Gharardad_tasviye>([&](TF_Gharardad_tasviye* settlement) {
            whenShown<TF_Daryaft>([&](TF_Daryaft* receipt) {
                receiptParty = text(receipt, QStringLiteral("name_hesab"));
                whenShown<TF_PD_chek>([&](TF_PD_chek* cheque) {
                    chequeShown = true;
                    // The cheque equals the owner's commission of 1,500, which is what brings the
                    // owner's balance to zero later.
                    typeCheque(cheque, QStringLiteral("7001"), QStringLiteral("1,500"));
                    // Given only here, after the voucher question has been asked, so that the
                    // Cancel goes to the question about another cheque and not to the voucher.
                    messages.answer(QMessageBox::Cancel); // no other cheque
                    click(cheque, QStringLiteral("BitBtn3"));
                });
                click(receipt, QStringLiteral("BitBtn3"));
                // By the time the click returns, the cheque window has been worked through and its
                // cheque is a row of the receipt.
                QCOMPARE(receipt->model()->rowCount(), 1);
            });
            click(settlement, QStringLiteral("BitBtn1"));
        });
        click(contract, QStringLiteral("ثبت"));
        QVERIFY(chequeShown);
        QCOMPARE(receiptParty, QStringLiteral("علی"));
        // The order matters: the voucher is offered first, the cheque is taken during the
        // settlement, and the save is told last.
        QCOMPARE(messages.texts(), QStringList({Texts::voucher, Texts::anotherCheque, Texts::saved}));
        // Both parties' phones come in one offer, a number to a line, the owner's first.
        QCOMPARE(sms.offered.last(), QStringLiteral("0912\r\n0935"));
        const qint64 contractId = id(QStringLiteral("SELECT id_gharardad FROM gharardad"));
        const QString stored = QStringList{QString::number(file), QString::number(request), Texts::lease,
                                           QStringLiteral("1500"), QStringLiteral("2000")}
                                   .join(QLatin1Char('|'));
        QCOMPARE(
            rows(QStringLiteral("SELECT id_malekin, id_motaghaziyan, gharardad_type, fee_komeision_malek, "
                                "fee_komeision_motaghazi FROM gharardad")),
            QStringList{stored});
        // The test inserts only the bank's account, so finding these two by name shows that the
        // program opened them for the parties.
        const auto party = [](const QString& name) {
            return id(QStringLiteral("SELECT id_hesab FROM hesab WHERE grooh = 60 AND moin = 1 AND name = ?"),
                      {name});
        };
        const qint64 ownerAccount = party(QStringLiteral("علی")),
                     applicantAccount = party(QStringLiteral("رضا"));
        QVERIFY(ownerAccount > 0 && applicantAccount > 0);
        // The commission's four lines, then the cheque's two under the next voucher.
        QCOMPARE(rows(QStringLiteral("SELECT shemare_sanad, COUNT(*), SUM(bed), SUM(bes) FROM asnad "
                                     "GROUP BY shemare_sanad ORDER BY shemare_sanad")),
                 QStringList({QStringLiteral("1|4|3500|3500"), QStringLiteral("2|2|1500|1500")}));
        // Account 14 takes both commissions: 1500 + 2000 = 3500.
        QCOMPARE(totals(14), QStringLiteral("0|3500"));
        // The owner's two sides meet: 1500 of commission against the cheque of 1500.
        QCOMPARE(totals(ownerAccount), QStringLiteral("1500|1500"));
        // The applicant has paid nothing, so the whole 2000 stays open.
        QCOMPARE(totals(applicantAccount), QStringLiteral("2000|0"));
        VRN_VERIFY_BOOKS();

        // The contracted file is no longer offered to the next contract.
        services().openContracts();
        auto* next = WindowRegistry::current<TF_Gharardad>();
        // The old window's QPointer turns null if it was deleted, so a new window that happens to
        // reuse its address still compares as different.
        QVERIFY(next && next != contract && next->isVisible());
        choose(next, QStringLiteral("noe_moamele"), Texts::rental);
        choose(next, QStringLiteral("noe_melk"), Texts::apartment);
        setEdit(next, QStringLiteral("name_malek"), QStringLiteral("ع"));
        auto* files = WindowRegistry::current<TF_jostojoo_malekin>();
        QVERIFY(files && files->isVisible());
        // The same choices and the same letter gave one row for the first contract, so the empty
        // list comes from the file being under contract.
        QCOMPARE(files->model()->rowCount(), 0);
        files->close();
        next->close();

        // The cheque is sent to the bank and collected from the received cheques' register.
        const qint64 cheque = chequeId(QStringLiteral("7001"));
        QVERIFY(cheque > 0);
        // Queries the table anew at each call, so the stored state is checked and not what the
        // register shows.
        const auto state = [cheque] {
            return cell(QStringLiteral("SELECT vaziyat_chek FROM chek WHERE id_chek = ?"), {cheque})
                .toString();
        };
        services().openAccounting();
        auto* menu = WindowRegistry::current<TF_Hesabdari>();
        QVERIFY(menu && menu->isVisible());
        click(menu, QStringLiteral("BitBtn5"));
        auto* reg = WindowRegistry::current<TF_Chek_daryafti>();
        QVERIFY(reg && reg->isVisible());
        // Every state listed, so the cheque stays in view as it moves on.
        tickAllStates(reg);
        tick(reg, cheque);
        makeCurrent(reg, cheque);
        // The bank's account is handed to the window under the name chek_ersal, in place of
        // picking it from the chart by hand.
        whenShown<TF_Chek_ersal>([bank](TF_Chek_ersal* w) {
            hand(QStringLiteral("chek_ersal"), bank);
            click(w, QStringLiteral("BitBtn1"));
        });
        messages.clear();
        click(reg, QStringLiteral("ersal_bank"));
        QCOMPARE(state(), QStringLiteral("ارسال شده به بانک"));
        makeCurrent(reg, cheque);
        whenShown<TF_Chek_vosool>([](TF_Chek_vosool* w) {
            // No account is handed over this time: the window must already name the bank the
            // cheque was sent to.
            QCOMPARE(text(w, QStringLiteral("name_hesab")), QStringLiteral("بانک ملت"));
            click(w, QStringLiteral("BitBtn1"));
        });
        click(reg, QStringLiteral("vosool"));
        QCOMPARE(messages.texts().last(), Texts::done);
        QCOMPARE(state(), QStringLiteral("وصول شده"));
        // The account was created at the start and has no other entries, so its total is the
        // collected cheque alone.
        QCOMPARE(totals(bank), QStringLiteral("1500|0"));
        VRN_VERIFY_BOOKS();

        // The owner's statement: the commission owed and the cheque paid, nothing left.
        click(menu, QStringLiteral("BitBtn7"));
        auto* statement = WindowRegistry::current<TF_Soorat_hesab>();
        QVERIFY(statement && statement->isVisible());
        click(statement, QStringLiteral("BitBtn4"));
        // The account is handed over only after BitBtn4 was clicked; the name shown next proves
        // that it arrived.
        hand(QStringLiteral("soorat_hesab"), ownerAccount);
        QCOMPARE(text(statement, QStringLiteral("name_hesab")), QStringLiteral("علی"));
        click(statement, QStringLiteral("ثبت"));
        // One row for the commission and one for the cheque; sending and collecting it add nothing
        // to the owner's account.
        QCOMPARE(statement->model()->rowCount(), 2);
        // 1,500 less 1,500 leaves 0. The window shows amounts with separators, unlike the plain
        // numbers read from the tables.
        QCOMPARE(QStringList({text(statement, QStringLiteral("bed")), text(statement, QStringLiteral("bes")),
                              text(statement, QStringLiteral("mande_hesab"))}),
                 QStringList({QStringLiteral("1,500"), QStringLiteral("1,500"), QStringLiteral("0")}));

        // At the end of the day: the books hold, both records are under contract, and the contract's
        // expiry is remembered once, a year from today.
        VRN_VERIFY_BOOKS();
        // A record under contract carries -1 in its flag, and the file and the request must both
        // have it.
        QCOMPARE(cell(QStringLiteral("SELECT gharardad_malekin FROM malekin WHERE id_malekin = ?"), {file}),
                 QVariant(-1));
        QCOMPARE(
            cell(QStringLiteral("SELECT gharardad_motaghaziyan FROM motaghaziyan WHERE id_motaghaziyan = ?"),
                 {request}),
            QVariant(-1));
        // The test never enters an expiry date; this one is a year after the fixed day.
        QCOMPARE(cell(QStringLiteral("SELECT engheza_date FROM gharardad")).toString(),
                 QStringLiteral("1403/03/07"));
        // Comparing the whole list also rules out a second reminder for the contract.
        QCOMPARE(
            rows(QStringLiteral("SELECT id_gharardad, date_yadavari FROM yadavari WHERE id_gharardad IS NOT "
                                "NULL")),
            QStringList{QString::number(contractId) + QStringLiteral("|1403/03/07")});
    }
};

// The class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestOfficeDay)
#include "tst_office_day.moc"
