// The contract window as a user meets it: picking the parties, the checks and questions, the save with
// its voucher and SMS, the opener's edge cases, edit and delete, the contract search, and a save that
// meets another workstation's locks.
#include <atomic>
#include <chrono>
#include <thread>

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QtTest>

#include "accounting/BooksInvariants.h"
#include "accounting/BooksTesting.h"
#include "accounting/Daryaft.h"
#include "accounting/Jostojoo_hesab.h"
#include "accounting/WindowTesting.h"
#include "attachments/PicImport.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/NumberEdit.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "contracts/CommissionPosting.h"
#include "contracts/ContractFixture.h"
#include "contracts/ContractStore.h"
#include "contracts/ContractsWiring.h"
#include "contracts/Gharardad.h"
#include "contracts/Gharardad_tasviye.h"
#include "contracts/jostojoo_malekin.h"
#include "contracts/jostojoo_motaghaziyan.h"
#include "contracts/jostojoo_pish_gharardad.h"
#include "data/AttachedFiles.h"
#include "data/RuntimeSettings.h"
#include "persons/PersonStore.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/ShellRecorder.h"
#include "support/TestDatabase.h"
#include "support/TickedGrids.h"

using namespace vrn;
using namespace vrn::test;

namespace {

namespace Texts {
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString chooseDeal = QStringLiteral("نوع معامله را مشخص کنید");
const QString chooseType = QStringLiteral("نوع ملک را مشخص کنید");
const QString voucher = QStringLiteral("آیا مایلید سند حسابداری اتوماتیک صادر شود؟");
const QString voucherMissing = QStringLiteral("قرارداد ثبت شد، اما سند حسابداری کمیسیون آن صادر نشد:");
const QString edited = QStringLiteral("اطلاعات ویرایش گردید");
const QString deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید");
const QString gone = QStringLiteral("این قرارداد دیگر وجود ندارد");
const QString noPictures = QStringLiteral("عکسی جهت نمایش وجود ندارد");
const QString noneTicked = QStringLiteral("موردی برای ارسال پیامک انتخاب نشده است");
const QString fileTaken = QStringLiteral("این فایل مالک دیگر آزاد نیست (حذف، بایگانی یا قرارداد شده است)");
const QString busy = QStringLiteral("ایستگاه دیگری در همین لحظه روی همین اطلاعات کار می کند و "
                                    "چیزی ذخیره نشد؛ لطفا دوباره تلاش کنید.");
} // namespace Texts

const QString rental = QStringLiteral("رهن و اجاره");
const QString apartment = QStringLiteral("آپارتمان");

// What the hooks of other folders were asked.
struct Hooks
{
    QStringList sms;   // numbers | template
    QStringList added; // side | deal | type
    Hooks()
    {
        services().showSmsCompose = [this](const QString& numbers, const QString& title) {
            sms << numbers + QLatin1Char('|') + title;
        };
        services().openNewOwnerFile = [this](const QString& deal, const QString& type) {
            added << QStringLiteral("file|") + deal + QLatin1Char('|') + type;
        };
        services().openNewRequest = [this](const QString& deal, const QString& type) {
            added << QStringLiteral("request|") + deal + QLatin1Char('|') + type;
        };
    }
    ~Hooks()
    {
        services().showSmsCompose = {};
        services().openNewOwnerFile = {};
        services().openNewRequest = {};
    }
};

struct FakePosting : CommissionPosting
{
    QList<CommissionInput> inputs;
    bool fail = false;
    FakePosting() { setImplementation(this); }
    ~FakePosting() override { setImplementation(nullptr); }
    void post(const CommissionInput& input, QWidget*) override
    {
        inputs << input;
        if (fail)
            throw Error(QStringLiteral("voucher failed"));
    }
};

// The posting on the books, installed while it lives.
struct BooksPosting
{
    BooksCommissionPosting posting;
    BooksPosting() { CommissionPosting::setImplementation(&posting); }
    ~BooksPosting() { CommissionPosting::setImplementation(nullptr); }
};

Parties addParties(const QString& deal = rental)
{
    return vrn::test::addParties(deal, deal);
}

void click(QWidget* w, const QString& button)
{
    child<QPushButton>(w, button)->click();
}

// A new contract window with deal, type, both parties picked and both commissions typed.
TF_Gharardad* filledWindow(const Parties& p)
{
    TF_Gharardad* w = TF_Gharardad::openNew();
    choose(w, QStringLiteral("noe_moamele"), rental);
    choose(w, QStringLiteral("noe_melk"), apartment);
    w->receiveFile(ContractStore().pickedFile(p.file));
    w->receiveRequest(ContractStore().pickedRequest(p.request));
    child<QLineEdit>(w, QStringLiteral("fee_komeision_malek"))->setText(QStringLiteral("1,500"));
    child<QLineEdit>(w, QStringLiteral("fee_komeision_motaghazi"))->setText(QStringLiteral("2000"));
    child<QLineEdit>(w, QStringLiteral("code_meli_motaghazi"))->setText(QStringLiteral("555"));
    return w;
}

// A stored contract of the parties; extra columns replace the defaults.
qint64 storedContract(const Parties& p, const Row& extra = {})
{
    const Row defaults{{QStringLiteral("id_malek"), p.owner},
                       {QStringLiteral("id_motaghazi"), p.applicant},
                       {QStringLiteral("id_malekin"), p.file},
                       {QStringLiteral("id_motaghaziyan"), p.request},
                       {QStringLiteral("name_malek"), QStringLiteral("علی")},
                       {QStringLiteral("name_motaghazi"), QStringLiteral("رضا")},
                       {QStringLiteral("address_melk"), QStringLiteral("خیابان یک")},
                       {QStringLiteral("gharardad_type"), QStringLiteral("اجاره نامه")},
                       {QStringLiteral("moamele_type"), rental},
                       {QStringLiteral("melk_type"), apartment},
                       {QStringLiteral("gharardad_date"), QStringLiteral("1402/02/01")},
                       {QStringLiteral("gharardad_time"), QStringLiteral("10:00:00")},
                       {QStringLiteral("user_name"), QStringLiteral("sara")}};
    Row row = extra;
    for (const auto& [column, value] : defaults) {
        if (std::none_of(extra.begin(), extra.end(), [&](const auto& e) { return e.first == column; }))
            row.append({column, value});
    }
    return contractDb().insert(QStringLiteral("gharardad"), row);
}

// Waits, at most a minute, until the server's connection runs a statement that begins so.
bool runs(TDatabase& db, qint64 connection, const QString& statement)
{
    for (int i = 0; i < 6000; ++i) {
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ? AND "
                                     "INFO LIKE CONCAT(?, '%')"),
                      {connection, statement})
                .toInt() > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool pickerOpen()
{
    auto visible = [](QWidget* w) { return w && w->isVisible(); };
    return visible(WindowRegistry::current<TF_jostojoo_malekin>()) ||
           visible(WindowRegistry::current<TF_jostojoo_motaghaziyan>());
}

// Chooses the scans a test names in the file dialog.
struct ScanChooser : DialogHandler
{
    QStringList files;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        return files;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
};

} // namespace

class TestContractWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { fixToday(); }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        flushDeletes();
        Clock::setSource({});
    }

    // Typing a name opens the picker with the text; Enter picks, fills the window and opens no new picker.
    void pickersFillTheWindow()
    {
        TestDatabase t;
        MessageRecorder messages;
        const Parties p = addParties();
        addFile(p.owner, QStringLiteral("فروش"), apartment); // another deal: not listed
        TF_Gharardad* w = TF_Gharardad::openNew();
        choose(w, QStringLiteral("noe_moamele"), rental);
        choose(w, QStringLiteral("noe_melk"), apartment);
        child<QLineEdit>(w, QStringLiteral("name_malek"))->setText(QStringLiteral("ع"));
        auto* files = WindowRegistry::current<TF_jostojoo_malekin>();
        QVERIFY(files && files->isVisible());
        QCOMPARE(child<QLineEdit>(files, QStringLiteral("Edit1"))->text(), QStringLiteral("ع"));
        QCOMPARE(files->model()->rowCount(), 1);
        QTest::keyClick(child<QTableView>(files, QStringLiteral("DBGridEh2")), Qt::Key_Return);
        flushDeletes();
        QVERIFY(!pickerOpen());
        QCOMPARE(text(w, QStringLiteral("name_malek")), QStringLiteral("علی"));
        QCOMPARE(text(w, QStringLiteral("id_malek")), QString::number(p.owner));
        QCOMPARE(text(w, QStringLiteral("id_malekin")), QString::number(p.file));
        QCOMPARE(text(w, QStringLiteral("code_meli_malek")), QStringLiteral("111"));
        QCOMPARE(text(w, QStringLiteral("Label_code_meli_malek")), QStringLiteral("111"));
        QCOMPARE(text(w, QStringLiteral("morede_moamele")), QStringLiteral("خیابان یک"));

        child<QLineEdit>(w, QStringLiteral("name_motaghazi"))->setText(QStringLiteral("ر"));
        auto* requests = WindowRegistry::current<TF_jostojoo_motaghaziyan>();
        QVERIFY(requests && requests->isVisible());
        QTest::keyClick(child<QTableView>(requests, QStringLiteral("DBGridEh3")), Qt::Key_Return);
        flushDeletes();
        QVERIFY(!pickerOpen());
        QCOMPARE(text(w, QStringLiteral("darkhast_motaghazi")),
                 QStringLiteral("فایل شماره ") + QString::number(p.request) +
                     QStringLiteral(" متقاضیان --- درخواست رهن و اجاره آپارتمان در منطقه ونک"));
        // A person without a code leaves the box and the remembered code as they were.
        QCOMPARE(text(w, QStringLiteral("code_meli_motaghazi")), QString());
        QVERIFY(messages.texts().isEmpty());

        // An empty list: Enter does nothing and the picker stays.
        child<QLineEdit>(w, QStringLiteral("name_malek"))->setText(QStringLiteral("هیچ"));
        files = WindowRegistry::current<TF_jostojoo_malekin>();
        QCOMPARE(files->model()->rowCount(), 0);
        QTest::keyClick(child<QTableView>(files, QStringLiteral("DBGridEh2")), Qt::Key_Return);
        QVERIFY(files->isVisible());
    }

    // Without a deal or a type the picker and new-record buttons say so; with both the hooks get them.
    void pickerButtonsNeedDealAndType()
    {
        TestDatabase t;
        MessageRecorder messages;
        Hooks hooks;
        TF_Gharardad* w = TF_Gharardad::openNew();
        child<QLineEdit>(w, QStringLiteral("name_malek"))->setText(QStringLiteral("ع"));
        choose(w, QStringLiteral("noe_moamele"), rental);
        click(w, QStringLiteral("BitBtn3"));
        QCOMPARE(messages.texts(), QStringList({Texts::chooseDeal, Texts::chooseType}));
        QVERIFY(!pickerOpen());
        choose(w, QStringLiteral("noe_melk"), apartment);
        click(w, QStringLiteral("BitBtn2"));
        click(w, QStringLiteral("BitBtn3"));
        QCOMPARE(hooks.added,
                 QStringList({QStringLiteral("file|") + rental + QStringLiteral("|") + apartment,
                              QStringLiteral("request|") + rental + QStringLiteral("|") + apartment}));
    }

    // The deal relabels the first amount and shows the rent and the expiry for a rental only.
    void dealRelabels()
    {
        TestDatabase t;
        TF_Gharardad* w = TF_Gharardad::openNew();
        // A new office's first contract is number 1.
        QCOMPARE(w->windowTitle(), QStringLiteral("قراردادها -> فایل شماره 1"));
        const struct
        {
            QString deal, caption;
            bool rent;
        } cases[] = {{QStringLiteral("فروش"), QStringLiteral("مبلغ کل"), false},
                     {rental, QStringLiteral("مبلغ رهن"), true},
                     {QStringLiteral("سرقفلی"), QStringLiteral("مبلغ سرقفلی"), false},
                     {QStringLiteral("پیش فروش"), QStringLiteral("مبلغ پیش فروش"), false}};
        for (const auto& c : cases) {
            choose(w, QStringLiteral("noe_moamele"), c.deal);
            QCOMPARE(text(w, QStringLiteral("Label6")), c.caption);
            QCOMPARE(!child<QWidget>(w, QStringLiteral("fee_metri"))->isHidden(), c.rent);
            for (const char* name :
                 {"Label15", "Label16", "Label17", "day_engheza", "month_engheza", "year_engheza"})
                QCOMPARE(w->findChild<QWidget*>(QString::fromLatin1(name))->isVisible(), c.rent);
        }
        // The expiry starts a year from today.
        QCOMPARE(child<QComboBox>(w, QStringLiteral("year_engheza"))->currentText(), QStringLiteral("1403"));
        QCOMPARE(child<QComboBox>(w, QStringLiteral("month_engheza"))->currentText(), QStringLiteral("3"));
    }

    // The save: both flags, the reminder, the message, the SMS to both parties, a fresh hidden window.
    void saveEndsWithSmsAndFreshWindow()
    {
        TestDatabase t;
        MessageRecorder messages;
        Hooks hooks;
        const Parties p = addParties();
        TF_Gharardad* w = filledWindow(p);
        QCOMPARE(text(w, QStringLiteral("code_meli_malek")), QStringLiteral("111"));
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        const qint64 id = cell(QStringLiteral("SELECT MAX(id_gharardad) FROM gharardad")).toLongLong();
        QCOMPARE(cell(QStringLiteral("SELECT fee_komeision_malek FROM gharardad")).toLongLong(), 1500);
        QCOMPARE(cell(QStringLiteral("SELECT engheza_date FROM gharardad")).toString(),
                 QStringLiteral("1403/03/07"));
        QCOMPARE(cell(QStringLiteral("SELECT id_gharardad FROM yadavari")).toLongLong(), id);
        QCOMPARE(cell(QStringLiteral("SELECT gharardad_malekin FROM malekin")).toInt(), -1);
        QCOMPARE(cell(QStringLiteral("SELECT gharardad_motaghaziyan FROM motaghaziyan")).toInt(), -1);
        // The applicant's typed code reached the person; the owner's unchanged one was not written again.
        QCOMPARE(cell(QStringLiteral("SELECT code_melli FROM ashkhas WHERE id_ashkhas = ?"), {p.applicant})
                     .toString(),
                 QStringLiteral("555"));
        QCOMPARE(hooks.sms, QStringList{QStringLiteral("0912\r\n0935|ثبت قرارداد")});
        auto* fresh = WindowRegistry::current<TF_Gharardad>();
        QVERIFY(fresh && fresh != w && !fresh->isVisible());
        QVERIFY(!w->isVisible());
        // The next window names the next number.
        fresh->show();
        QCOMPARE(fresh->windowTitle(), QStringLiteral("قراردادها -> فایل شماره ") + QString::number(id + 1));
    }

    // On a server that would cut it, a settlement longer than its column holds is refused before the
    // save, naming the box: no contract, no flag, no reminder; an edit leaves the stored text whole.
    void overlongSettlementIsRefused()
    {
        TestDatabase t;
        contractDb().exec(QStringLiteral("SET SESSION sql_mode = ''"));
        MessageRecorder messages;
        Hooks hooks;
        const Parties p = addParties();
        const QString tooLong = QStringLiteral("ت").repeated(40000);
        TF_Gharardad* w = filledWindow(p);
        child<QPlainTextEdit>(w, QStringLiteral("nahve_tasviye"))->setPlainText(tooLong);
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains(QStringLiteral("«توضیحات»")),
                 qPrintable(messages.texts().first()));
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QCOMPARE(count(QStringLiteral("gharardad")), 0);
        QCOMPARE(count(QStringLiteral("yadavari")), 0);
        QVERIFY(cell(QStringLiteral("SELECT gharardad_malekin FROM malekin")).isNull());
        QVERIFY(hooks.sms.isEmpty());

        const qint64 id = storedContract(p, {{QStringLiteral("tasviye_hesab"), QStringLiteral("نقدی")}});
        namayesh_gharardad(id, false);
        w = WindowRegistry::current<TF_Gharardad>();
        child<QPlainTextEdit>(w, QStringLiteral("nahve_tasviye"))->setPlainText(tooLong);
        messages.clear();
        click(w, QStringLiteral("BitBtn7"));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("«توضیحات»")));
        QCOMPARE(cell(QStringLiteral("SELECT tasviye_hesab FROM gharardad")).toString(),
                 QStringLiteral("نقدی"));
    }

    // Another workstation deletes the owner while this one saves a contract on the owner's file, each
    // taking its locks in the program's own order: the save holds the file and waits for the contracts
    // the delete holds, the delete waits for the file. The server ends one of them; that one runs
    // again, so the save ends saved or with the file taken, never with the server's English text.
    void aSaveDeadlockedByAPersonsDeleteRunsAgain()
    {
        TestDatabase t;
        MessageRecorder messages;
        Hooks hooks;
        const Parties p = addParties();
        // Earlier contracts of the owner make the delete the larger transaction, the one the server keeps.
        for (int i = 0; i < 3; ++i)
            storedContract(p,
                           {{QStringLiteral("id_malekin"), addFile(p.owner, rental, apartment)},
                            {QStringLiteral("id_motaghaziyan"), addRequest(p.applicant, rental, apartment)}});
        TF_Gharardad* w = filledWindow(p);
        const qint64 saver = cell(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        const ConnectionSettings s = t.settings();

        std::atomic<qint64> deleter = 0;
        std::atomic<bool> held = false, go = false;
        QString deleteError;
        PersonStore::Outcome deleted = PersonStore::Outcome::Missing;
        std::thread deleting([&] {
            const QString name = QStringLiteral("second_workstation");
            {
                TDatabase second(name);
                try {
                    second.open(s);
                    deleter = second.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
                    while (!go)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    deleted = PersonStore(second).remove(p.owner);
                } catch (const Error& e) {
                    deleteError = e.text();
                    deleter = -1;
                }
                second.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        // A third holds the request until the save holds the file, then until the delete waits for it.
        bool saveWaited = false, deleteWaited = false;
        std::thread holding([&] {
            const QString name = QStringLiteral("holder");
            {
                TDatabase third(name);
                try {
                    third.open(s);
                    Transaction hold(third);
                    third.exec(
                        QStringLiteral("SELECT 1 FROM motaghaziyan WHERE id_motaghaziyan = ? FOR UPDATE"),
                        {p.request});
                    held = true;
                    // Both wait there for a lock the other holds.
                    saveWaited = runs(third, saver, QStringLiteral("SELECT 1 FROM motaghaziyan"));
                    while (deleter == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    go = true;
                    deleteWaited = deleter > 0 && runs(third, deleter, QStringLiteral("DELETE FROM malekin"));
                } catch (const Error&) {
                    held = go = true;
                }
                third.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        while (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        click(w, QStringLiteral("ثبت"));
        holding.join();
        deleting.join();

        QVERIFY(saveWaited && deleteWaited);
        QVERIFY2(deleteError.isEmpty(), qPrintable(deleteError));
        QCOMPARE(deleted, PersonStore::Outcome::Done);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first() == Texts::fileTaken || messages.texts().first() == Texts::saved,
                 qPrintable(messages.texts().first()));
        // Whichever ran first, the owner and everything of theirs are gone, and the request is free.
        QCOMPARE(count(QStringLiteral("gharardad")), 0);
        QCOMPARE(count(QStringLiteral("malekin")), 0);
        QVERIFY(
            cell(QStringLiteral("SELECT gharardad_motaghaziyan FROM motaghaziyan WHERE id_motaghaziyan = ?"),
                 {p.request})
                .isNull());
    }

    // A row another workstation keeps past the server's lock wait: the save runs again a few times, then
    // says in Persian, and in Persian alone, that another workstation works on the same records.
    // Nothing is written; once the row is free the same window saves.
    void aRowHeldPastTheLockWaitIsToldInPersian()
    {
        TestDatabase t;
        MessageRecorder messages;
        Hooks hooks;
        const Parties p = addParties();
        TF_Gharardad* w = filledWindow(p);
        const int logged = count(QStringLiteral("user_log"));
        contractDb().exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        // The gap after the last line of the action log: the save waits at its last statement.
        QSqlDatabase other = t.admin();
        QVERIFY(other.transaction());
        QSqlQuery hold(other);
        QVERIFY(hold.exec(QStringLiteral("SELECT id_user_log FROM `%1`.user_log FOR UPDATE").arg(t.name())));

        click(w, QStringLiteral("ثبت"));
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(messages.texts(), QStringList{Texts::busy});
        QCOMPARE(messages.shown().first().icon, MessageIcon::Error);
        QCOMPARE(count(QStringLiteral("gharardad")), 0);
        QCOMPARE(count(QStringLiteral("yadavari")), 0);
        QVERIFY(cell(QStringLiteral("SELECT gharardad_malekin FROM malekin")).isNull());
        QVERIFY(cell(QStringLiteral("SELECT gharardad_motaghaziyan FROM motaghaziyan")).isNull());
        QVERIFY(cell(QStringLiteral("SELECT code_melli FROM ashkhas WHERE id_ashkhas = ?"), {p.applicant})
                    .isNull());
        QCOMPARE(count(QStringLiteral("user_log")), logged);
        QVERIFY(hooks.sms.isEmpty());

        QVERIFY(other.rollback());
        messages.clear();
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        QCOMPARE(count(QStringLiteral("gharardad")), 1);
    }

    // The national-code questions: OK goes back to type it, Cancel saves; a retyped or emptied code
    // reaches the person.
    void codeQuestions_data()
    {
        QTest::addColumn<QString>("ownerCode");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty, OK") << QString() << int(QMessageBox::Ok) << false << QStringLiteral("111");
        QTest::newRow("empty, Cancel") << QString() << int(QMessageBox::Cancel) << true << QString();
        QTest::newRow("retyped") << QStringLiteral("222") << -1 << true << QStringLiteral("222");
    }
    void codeQuestions()
    {
        QFETCH(QString, ownerCode);
        QFETCH(int, answer);
        QFETCH(bool, saved);
        QFETCH(QString, stored);
        TestDatabase t;
        MessageRecorder messages;
        Hooks hooks;
        const Parties p = addParties();
        TF_Gharardad* w = filledWindow(p);
        child<QLineEdit>(w, QStringLiteral("code_meli_malek"))->setText(ownerCode);
        if (answer >= 0)
            messages.answer(QMessageBox::StandardButton(answer));
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(count(QStringLiteral("gharardad")), saved ? 1 : 0);
        QCOMPARE(
            cell(QStringLiteral("SELECT code_melli FROM ashkhas WHERE id_ashkhas = ?"), {p.owner}).toString(),
            stored);
        if (answer >= 0)
            QVERIFY(messages.texts().first().startsWith(QStringLiteral("کد ملی مالک وارد نشده است")));
        if (!saved)
            QCOMPARE(messages.texts().size(), 1);
    }

    // The checks stop the save with their message and write nothing.
    void checksStopTheSave()
    {
        TestDatabase t;
        MessageRecorder messages;
        const Parties p = addParties();
        TF_Gharardad* w = TF_Gharardad::openNew();
        click(w, QStringLiteral("ثبت"));
        w = filledWindow(p);
        child<QLineEdit>(w, QStringLiteral("fee_komeision_motaghazi"))->clear();
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(messages.texts(), QStringList({QStringLiteral("موارد ستاره دار حتما باید وارد شود"),
                                                QStringLiteral("کمیسیون متقاضی وارد نشده است")}));
        QCOMPARE(count(QStringLiteral("gharardad")), 0);
        // A file contracted meanwhile on another workstation is refused.
        QSqlQuery(t.admin()).exec(QStringLiteral("UPDATE malekin SET gharardad_malekin = -1"));
        child<QLineEdit>(w, QStringLiteral("fee_komeision_motaghazi"))->setText(QStringLiteral("1"));
        messages.clear();
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("آزاد نیست")));
        QCOMPARE(count(QStringLiteral("gharardad")), 0);
        QVERIFY(w->isVisible());
    }

    // With a voucher implementation the question is asked and the voucher gets the saved contract; a
    // failing voucher is told with the contract stored, and the save still ends.
    void voucherQuestion()
    {
        TestDatabase t;
        MessageRecorder messages;
        Hooks hooks;
        FakePosting posting;
        posting.fail = true;
        const Parties p = addParties();
        TF_Gharardad* w = filledWindow(p);
        child<QComboBox>(w, QStringLiteral("day"))->setCurrentText(QStringLiteral("2"));
        click(w, QStringLiteral("ثبت"));
        const qint64 id = cell(QStringLiteral("SELECT id_gharardad FROM gharardad")).toLongLong();
        QCOMPARE(posting.inputs.size(), 1);
        const CommissionInput& in = posting.inputs.first();
        QCOMPARE(in.contractId, id);
        QCOMPARE(in.ownerPersonId, p.owner);
        QCOMPARE(in.applicantPersonId, p.applicant);
        QCOMPARE(in.ownerCommission, 1500);
        QCOMPARE(in.applicantCommission, 2000);
        QCOMPARE(in.ownerName, QStringLiteral("علی"));
        QCOMPARE(in.voucherDate, QStringLiteral("1402/03/02"));
        // One message tells the contract stored and the voucher not, with why.
        QCOMPARE(messages.texts().size(), 2);
        QCOMPARE(messages.texts().first(), Texts::voucher);
        QVERIFY(messages.texts().last().startsWith(Texts::voucherMissing));
        QVERIFY(messages.texts().last().contains(QStringLiteral("voucher failed")));
        QCOMPARE(hooks.sms.size(), 1);
        QVERIFY(WindowRegistry::current<TF_Gharardad>() != w);
        QCOMPARE(count(QStringLiteral("gharardad")), 1);
    }

    // OK to the voucher posts the four lines, then the settlement shows modally; each of its buttons opens
    // a fresh receipt window, modal, prefilled for its party and without the account picker.
    void commissionSettlement()
    {
        TestDatabase t;
        MessageRecorder messages;
        Hooks hooks;
        BooksPosting posting;
        const Parties p = addParties();
        TF_Gharardad* w = filledWindow(p);
        child<QComboBox>(w, QStringLiteral("day"))->setCurrentText(QStringLiteral("2"));

        QStringList seen; // what the modal windows showed, in order
        QList<TF_Daryaft*> receipts;
        const auto receiptWhenShown = [&] {
            QTimer::singleShot(0, [&] {
                auto* r = WindowRegistry::current<TF_Daryaft>();
                if (!r)
                    return;
                receipts << r;
                auto* picker = WindowRegistry::current<TF_Jostojoo_hesab>();
                seen << QStringList{text(r, QStringLiteral("name_hesab")),
                                    text(r, QStringLiteral("id_hesab")),
                                    text(r, QStringLiteral("sharh_sanad")),
                                    text(r, QStringLiteral("sharh_radif")),
                                    text(r, QStringLiteral("shemare_sanad")),
                                    r->isModal() ? QStringLiteral("modal") : QStringLiteral("modeless"),
                                    picker && picker->isVisible() ? QStringLiteral("picker")
                                                                  : QStringLiteral("no picker")}
                            .join(QLatin1Char('|'));
                r->close();
            });
        };
        QTimer::singleShot(0, [&] {
            auto* s = WindowRegistry::current<TF_Gharardad_tasviye>();
            if (!s)
                return;
            seen << s->windowTitle() +
                        (s->isModal() ? QStringLiteral("|modal") : QStringLiteral("|modeless"));
            QTest::keyClick(s, Qt::Key_Escape);
            seen << (s->isVisible() ? QStringLiteral("open after Esc") : QStringLiteral("closed by Esc"));
            receiptWhenShown();
            child<QPushButton>(s, QStringLiteral("BitBtn1"))->click();
            receiptWhenShown();
            child<QPushButton>(s, QStringLiteral("BitBtn2"))->click();
            s->close();
        });
        click(w, QStringLiteral("ثبت"));

        const QString id = cell(QStringLiteral("SELECT id_gharardad FROM gharardad")).toString();
        const auto account = [](const QString& name) {
            return cell(QStringLiteral(
                            "SELECT id_hesab FROM hesab WHERE grooh = 60 AND moin = 1 AND name = ?"),
                        {name})
                .toString();
        };
        const QString receipt = QStringLiteral("دریافت بابت حق کمیسیون قرارداد شماره ") + id;
        QCOMPARE(seen,
                 QStringList(
                     {QStringLiteral("تسویه حساب کمیسیون|modal"), QStringLiteral("open after Esc"),
                      QStringList{QStringLiteral("علی"), account(QStringLiteral("علی")), receipt, receipt,
                                  QStringLiteral("2"), QStringLiteral("modal"), QStringLiteral("no picker")}
                          .join(QLatin1Char('|')),
                      QStringList{QStringLiteral("رضا"), account(QStringLiteral("رضا")), receipt, receipt,
                                  QStringLiteral("2"), QStringLiteral("modal"), QStringLiteral("no picker")}
                          .join(QLatin1Char('|'))}));
        QCOMPARE(receipts.size(), 2);
        QVERIFY(receipts[0] != receipts[1]);
        QCOMPARE(messages.texts(), QStringList({Texts::voucher, Texts::saved}));
        QCOMPARE(rows(QStringLiteral("SELECT DISTINCT shemare_sanad, date FROM asnad")),
                 QStringList{QStringLiteral("1|1402/03/02")});
        QCOMPARE(lineCount(), 4);
        QCOMPARE(totals(14), QStringLiteral("0|3500"));
        VRN_VERIFY_BOOKS();
        QCOMPARE(hooks.sms.size(), 1);
    }

    // A voucher that fails writes nothing of itself and shows no settlement; the clerk is told that the
    // contract is stored without its voucher, and why; the contract and its flags stay saved and the
    // save ends as usual.
    void voucherFailureKeepsContract_data()
    {
        QTest::addColumn<QString>("behindTheBack");
        QTest::addColumn<QString>("message"); // empty: the database's own error text
        QTest::newRow("no commission account")
            << "UPDATE hesab SET name = 'کمیسیون' WHERE id_hesab = 14"
            << QStringLiteral("حساب \"حق کمیسیون\" در جدول حساب ها وجود ندارد!");
        QTest::newRow("the fourth line refused")
            << "CREATE TRIGGER fourth_line BEFORE INSERT ON asnad FOR EACH ROW "
               "IF (SELECT COUNT(*) FROM asnad) >= 3 THEN SIGNAL SQLSTATE '45000'; END IF"
            << QString();
    }
    void voucherFailureKeepsContract()
    {
        QFETCH(QString, behindTheBack);
        QFETCH(QString, message);
        TestDatabase t;
        MessageRecorder messages;
        Hooks hooks;
        BooksPosting posting;
        const Parties p = addParties();
        admin(t, behindTheBack);
        const int accounts = count(QStringLiteral("hesab"));
        TF_Gharardad* w = filledWindow(p);
        const QPointer<TF_Gharardad_tasviye> before = WindowRegistry::current<TF_Gharardad_tasviye>();
        // Closes a settlement that should not have shown, so the test ends.
        QTimer::singleShot(0, w, [before] {
            if (auto* s = WindowRegistry::current<TF_Gharardad_tasviye>(); s && s != before)
                s->close();
        });
        click(w, QStringLiteral("ثبت"));
        QCOMPARE(WindowRegistry::current<TF_Gharardad_tasviye>(), before.data());
        const QList<MessageRecorder::Shown>& shown = messages.shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, Texts::voucher);
        QCOMPARE(shown[1].icon, MessageIcon::Warning);
        QVERIFY(shown[1].text.startsWith(Texts::voucherMissing));
        if (!message.isEmpty())
            QVERIFY(shown[1].text.contains(message));
        QCOMPARE(lineCount(), 0);
        QCOMPARE(count(QStringLiteral("hesab")), accounts);
        QCOMPARE(cell(QStringLiteral("SELECT bes FROM hesab WHERE id_hesab = 14")), QVariant(0));
        QCOMPARE(count(QStringLiteral("gharardad")), 1);
        QCOMPARE(cell(QStringLiteral("SELECT gharardad_malekin FROM malekin WHERE id_malekin = ?"), {p.file}),
                 QVariant(-1));
        QCOMPARE(hooks.sms.size(), 1);
        VRN_VERIFY_BOOKS();
    }

    // The opener fills a fresh window in stored mode, locks the parties and leaves no picker open.
    void openerFillsAndLocks()
    {
        TestDatabase t;
        MessageRecorder messages;
        const Parties p = addParties();
        const qint64 id = storedContract(p, {{QStringLiteral("engheza_date"), QStringLiteral("1403/07/05")},
                                             {QStringLiteral("fee_kol"), 1234567},
                                             {QStringLiteral("fee_komeision_malek"), QVariant()},
                                             {QStringLiteral("tasviye_hesab"), QStringLiteral("نقد")}});
        namayesh_gharardad(id, false);
        auto* w = WindowRegistry::current<TF_Gharardad>();
        QVERIFY(w && w->isVisible());
        QVERIFY(!pickerOpen());
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("قراردادها -> فایل شماره ") + QString::number(id));
        QCOMPARE(child<QComboBox>(w, QStringLiteral("year_engheza"))->currentText(), QStringLiteral("1403"));
        QCOMPARE(child<QComboBox>(w, QStringLiteral("month_engheza"))->currentText(), QStringLiteral("7"));
        QCOMPARE(child<QComboBox>(w, QStringLiteral("day_engheza"))->currentText(), QStringLiteral("5"));
        QCOMPARE(text(w, QStringLiteral("fee_kol")), QStringLiteral("1,234,567"));
        QCOMPARE(text(w, QStringLiteral("fee_komeision_malek")), QString());
        QCOMPARE(text(w, QStringLiteral("code_meli_malek")), QStringLiteral("111"));
        QCOMPARE(text(w, QStringLiteral("code_meli_motaghazi")), QString());
        // The request's own text, as its picker gave it.
        QCOMPARE(text(w, QStringLiteral("darkhast_motaghazi")),
                 QStringLiteral("فایل شماره %1 متقاضیان --- درخواست رهن و اجاره آپارتمان در منطقه ونک")
                     .arg(p.request));
        QCOMPARE(text(w, QStringLiteral("aks")), QString());
        QCOMPARE(text(w, QStringLiteral("tarikh")), QStringLiteral("تاریخ ثبت:  1402/02/01"));
        QCOMPARE(child<QComboBox>(w, QStringLiteral("gharardad_type"))->currentText(),
                 QStringLiteral("اجاره نامه"));
        for (const char* name : {"name_malek", "name_motaghazi", "morede_moamele", "darkhast_motaghazi",
                                 "BitBtn4", "BitBtn1", "noe_melk", "noe_moamele"})
            QVERIFY2(!w->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(child<QWidget>(w, QStringLiteral("ثبت"))->isHidden());
        QVERIFY(!child<QWidget>(w, QStringLiteral("BitBtn7"))->isHidden());
        QVERIFY(!child<QWidget>(w, QStringLiteral("BitBtn6"))->isHidden());
        QVERIFY(child<QWidget>(w, QStringLiteral("year"))->isHidden() ||
                !child<QWidget>(w, QStringLiteral("year"))->isVisible());
        QVERIFY(child<QWidget>(w, QStringLiteral("tarikh"))->isVisible());
    }

    // Edge cases of the opener: no expiry or a bad one keeps the preset and the opening finishes; a
    // missing deal says so at each name; a missing contract changes nothing; read-only hides the buttons.
    void openerEdgeCases()
    {
        TestDatabase t;
        MessageRecorder messages;
        const Parties p = addParties();
        for (const QVariant& expiry : {QVariant(), QVariant(QStringLiteral("14o3/x"))}) {
            namayesh_gharardad(storedContract(p, {{QStringLiteral("engheza_date"), expiry}}), false);
            auto* w = WindowRegistry::current<TF_Gharardad>();
            QCOMPARE(child<QComboBox>(w, QStringLiteral("year_engheza"))->currentText(),
                     QStringLiteral("1403"));
            QCOMPARE(child<QComboBox>(w, QStringLiteral("month_engheza"))->currentText(),
                     QStringLiteral("3"));
            QVERIFY(!child<QWidget>(w, QStringLiteral("noe_moamele"))->isEnabled());
        }
        QVERIFY(messages.texts().isEmpty());

        namayesh_gharardad(storedContract(p, {{QStringLiteral("moamele_type"), QVariant()}}), false);
        QCOMPARE(messages.texts(), QStringList({Texts::chooseDeal, Texts::chooseDeal}));
        QVERIFY(!pickerOpen());

        messages.clear();
        auto* before = WindowRegistry::current<TF_Gharardad>();
        namayesh_gharardad(999, false);
        QCOMPARE(messages.texts(), QStringList{Texts::gone});
        QCOMPARE(WindowRegistry::current<TF_Gharardad>(), before);

        namayesh_gharardad(storedContract(p), true);
        auto* w = WindowRegistry::current<TF_Gharardad>();
        for (const char* name : {"ثبت", "BitBtn5", "BitBtn6", "BitBtn7", "aks"})
            QVERIFY2(w->findChild<QWidget*>(QString::fromUtf8(name))->isHidden(), name);

        // Null columns leave the labels as the fresh window has them: the ids their placeholders, a
        // creation stamp its caption alone.
        const QList<QPair<QString, QString>> leftAlone = {
            {QStringLiteral("id_malek"), QStringLiteral("کد مالک")},
            {QStringLiteral("id_malekin"), QStringLiteral("کد مالکین")},
            {QStringLiteral("id_motaghazi"), QStringLiteral("کد متقاضی")},
            {QStringLiteral("id_motaghaziyan"), QStringLiteral("کد متقاضیان")},
            {QStringLiteral("zaman"), QStringLiteral("زمان ثبت:  ")},
            {QStringLiteral("karbar"), QStringLiteral("کاربر ثبت:  ")}};
        Row nulls;
        for (const auto& [label, caption] : leftAlone)
            nulls.append({label == QLatin1String("zaman")    ? QStringLiteral("gharardad_time")
                          : label == QLatin1String("karbar") ? QStringLiteral("user_name")
                                                             : label,
                          QVariant()});
        namayesh_gharardad(storedContract(p, nulls), false);
        w = WindowRegistry::current<TF_Gharardad>();
        for (const auto& [label, caption] : leftAlone)
            QCOMPARE(text(w, label), caption);
        QCOMPARE(text(w, QStringLiteral("tarikh")), QStringLiteral("تاریخ ثبت:  1402/02/01"));
    }

    // Edit and delete from the window close it and the search; a contract deleted meanwhile is said gone.
    void editAndDeleteThroughTheWindow()
    {
        TestDatabase t;
        MessageRecorder messages;
        const Parties p = addParties();
        const qint64 id = storedContract(
            p, {{QStringLiteral("fee_komeision_malek"), 5}, {QStringLiteral("fee_komeision_motaghazi"), 6}});
        TF_jostojoo_pish_gharardad::showInstance();
        namayesh_gharardad(id, false);
        auto* w = WindowRegistry::current<TF_Gharardad>();
        child<QLineEdit>(w, QStringLiteral("fee_komeision_malek"))->setText(QStringLiteral("70"));
        click(w, QStringLiteral("BitBtn7"));
        QCOMPARE(messages.texts().last(), Texts::edited);
        QCOMPARE(cell(QStringLiteral("SELECT fee_komeision_malek FROM gharardad")).toInt(), 70);
        QVERIFY(!w->isVisible());
        QVERIFY(!TF_jostojoo_pish_gharardad::instance()->isVisible());

        namayesh_gharardad(id, false);
        w = WindowRegistry::current<TF_Gharardad>();
        QSqlQuery(t.admin()).exec(QStringLiteral("DELETE FROM gharardad"));
        messages.clear();
        click(w, QStringLiteral("BitBtn7"));
        click(w, QStringLiteral("BitBtn6"));
        QCOMPARE(messages.texts(),
                 QStringList({Texts::gone, QStringLiteral("آیا از حذف این قرارداد مطمئنید؟"), Texts::gone}));
        QCOMPARE(count(QStringLiteral("gharardad")), 0);

        const qint64 again = storedContract(p);
        namayesh_gharardad(again, false);
        w = WindowRegistry::current<TF_Gharardad>();
        messages.clear();
        click(w, QStringLiteral("BitBtn6"));
        QCOMPARE(messages.texts().last(), Texts::deleted);
        QCOMPARE(count(QStringLiteral("gharardad")), 0);
        QVERIFY(!w->isVisible());
    }

    // The delete checks the window's right again once its question is answered: meanwhile another
    // workstation withdrew the right or deleted the account.
    void deleteChecksTheRightAfterItsQuestion_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("right withdrawn") << "UPDATE user SET sabt_file = 0 WHERE user_name = 'sara'";
        QTest::newRow("account deleted") << "DELETE FROM user WHERE user_name = 'sara'";
    }
    void deleteChecksTheRightAfterItsQuestion()
    {
        QFETCH(QString, meanwhile);
        TestDatabase t;
        MessageRecorder messages;
        const qint64 id = storedContract(addParties());
        namayesh_gharardad(id, false);
        auto* w = WindowRegistry::current<TF_Gharardad>();
        messages.whileAsking([&] { QVERIFY(QSqlQuery(t.admin()).exec(meanwhile)); });
        click(w, QStringLiteral("BitBtn6"));
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("آیا از حذف این قرارداد مطمئنید؟"),
                                                QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!")}));
        QCOMPARE(count(QStringLiteral("gharardad")), 1);
        QVERIFY(w->isVisible());
    }

    // Another workstation saves the contract between this window's opening and its edit: only the
    // columns the clerk changed are written, so another column saved meanwhile stays and an unset
    // expiry the clerk did not touch stays unset; the same column at both writes nothing and asks
    // whether to load the stored contract, the typed value staying on No and the stored one shown on Yes.
    void editMeetsAnotherWorkstationsSave_data()
    {
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<QVariant>("theirs");
        QTest::addColumn<QString>("myBox");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("load");
        QTest::newRow("settlement changed, price edited")
            << "tasviye_hesab" << QVariant(QStringLiteral("چک")) << "fee_kol"
            << "2000" << false << false;
        QTest::newRow("price edited at both, kept") << "fee_kol" << QVariant(1500) << "fee_kol"
                                                    << "2000" << true << false;
        QTest::newRow("price edited at both, loaded") << "fee_kol" << QVariant(1500) << "fee_kol"
                                                      << "2000" << true << true;
    }
    void editMeetsAnotherWorkstationsSave()
    {
        QFETCH(QString, theirColumn);
        QFETCH(QVariant, theirs);
        QFETCH(QString, myBox);
        QFETCH(QString, mine);
        QFETCH(bool, refused);
        QFETCH(bool, load);
        TestDatabase t;
        MessageRecorder messages;
        const Parties p = addParties();
        const qint64 id = storedContract(p, {{QStringLiteral("fee_kol"), 1000},
                                             {QStringLiteral("tasviye_hesab"), QStringLiteral("نقد")},
                                             {QStringLiteral("fee_komeision_malek"), 5},
                                             {QStringLiteral("fee_komeision_motaghazi"), 6},
                                             {QStringLiteral("engheza_date"), QVariant()}});
        namayesh_gharardad(id, false);
        auto* w = WindowRegistry::current<TF_Gharardad>();
        {
            SecondWorkstation other(t);
            other.db().update(QStringLiteral("gharardad"), {{theirColumn, theirs}},
                              QStringLiteral("id_gharardad"), id);
        }
        messages.answer(load ? QMessageBox::Yes : QMessageBox::No);
        child<QLineEdit>(w, myBox)->setText(mine);
        // Where the save is refused, the clerk has also typed an expiry over the unset one.
        auto* expiryYear = child<QComboBox>(w, QStringLiteral("year_engheza"));
        const QString openedYear = expiryYear->currentText();
        if (refused)
            expiryYear->setCurrentIndex(expiryYear->currentIndex() > 0 ? 0 : 1);
        const QString typedYear = expiryYear->currentText();
        click(w, QStringLiteral("BitBtn7"));

        const auto stored = [&](const QString& column) {
            return cell(QStringLiteral("SELECT `%1` FROM gharardad WHERE id_gharardad = ?").arg(column),
                        {id});
        };
        QCOMPARE(stored(theirColumn).toString(), theirs.toString());
        // The window shows its preset expiry over the unset one; untouched, it is not written.
        QVERIFY(stored(QStringLiteral("engheza_date")).isNull());
        if (refused) {
            QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
            QVERIFY(w->isVisible());
            QCOMPARE(NumberEdit::asciiDigits(text(w, myBox)).remove(QLatin1Char(',')),
                     load ? theirs.toString() : mine);
            // Loaded again, the unset expiry shows the preset it showed at opening.
            QCOMPARE(expiryYear->currentText(), load ? openedYear : typedYear);
            QVERIFY(stored(QStringLiteral("log")).isNull());
        } else {
            QCOMPARE(messages.texts(), QStringList{Texts::edited});
            QCOMPARE(stored(myBox).toString(), mine);
        }
    }

    // Two workstations open one stored contract without a folder and each attaches a scan: whichever
    // saves first, both scans are in the folder the contract names and no other folder holds one.
    void twoDesksAttachToOneStoredContract_data()
    {
        QTest::addColumn<bool>("windowSavesFirst");
        QTest::newRow("this desk saves first") << true;
        QTest::newRow("the other desk saves first") << false;
    }
    void twoDesksAttachToOneStoredContract()
    {
        QFETCH(bool, windowSavesFirst);
        TestDatabase t;
        MessageRecorder messages;
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("pics"));
        runtimeSettings().general.pic_dir = root;
        ScanChooser chooser;
        const auto scan = [&](const QString& name, const QByteArray& content) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(content);
            return f.fileName();
        };
        const qint64 id = storedContract(addParties());
        Dialogs::setHandler(&chooser);
        namayesh_gharardad(id, false);
        auto* w = WindowRegistry::current<TF_Gharardad>();
        chooser.files = {scan(QStringLiteral("page1.jpg"), "desk 1")};
        click(w, QStringLiteral("BitBtn5"));

        // The other desk: what its attach button and its edit button run, on its own connection.
        SecondWorkstation other(t);
        ContractStore otherStore(other.db());
        const std::optional<StoredContract> loaded = otherStore.find(id);
        QVERIFY(loaded);
        ContractFields theirs = loaded->fields;
        chooser.files = {scan(QStringLiteral("page2.jpg"), "desk 2")};
        AttachedFiles otherFiles(QStringLiteral("gharardad"));
        QVERIFY(TF_PicImport::openFor(AttachmentKind::Contract, id, otherFiles));
        theirs.folder = otherFiles.pending();
        otherFiles.saved();
        Dialogs::setHandler(nullptr);
        const auto otherSaves = [&] {
            QCOMPARE(otherStore.edit(id, ContractStore::storedColumns(*loaded), {}, theirs),
                     ContractStore::Outcome::Done);
        };
        if (!windowSavesFirst)
            otherSaves();
        click(w, QStringLiteral("BitBtn7"));
        if (windowSavesFirst)
            otherSaves();

        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        const QString aks =
            cell(QStringLiteral("SELECT aks FROM gharardad WHERE id_gharardad = ?"), {id}).toString();
        QMap<QString, QByteArray> files;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            files.insert(f.fileName(), f.readAll());
        }
        QCOMPARE(files,
                 (QMap<QString, QByteArray>{{QDir(aks).filePath(QStringLiteral("page1.jpg")), "desk 1"},
                                            {QDir(aks).filePath(QStringLiteral("page2.jpg")), "desk 2"}}));
    }

    // The window attaches a scan to a new contract; another desk meanwhile saves a contract, which takes
    // the number the window's would have had, and attaches its own scan. Each contract's folder holds
    // its own scan alone.
    void newContractsNeverShareAFolder()
    {
        TestDatabase t;
        MessageRecorder messages;
        Hooks hooks;
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("pics"));
        runtimeSettings().general.pic_dir = root;
        ScanChooser chooser;
        const auto scan = [&](const QString& name, const QByteArray& content) {
            QDir().mkpath(dir.filePath(QString::fromLatin1(content)));
            QFile f(dir.filePath(QString::fromLatin1(content) + QLatin1Char('/') + name));
            if (f.open(QIODevice::WriteOnly))
                f.write(content);
            return f.fileName();
        };
        storedContract(addParties());
        Dialogs::setHandler(&chooser);
        TF_Gharardad* w = filledWindow(addParties());
        chooser.files = {scan(QStringLiteral("page.jpg"), "window")};
        click(w, QStringLiteral("BitBtn5"));

        const qint64 theirs = storedContract(addParties());
        SecondWorkstation other(t);
        ContractStore otherStore(other.db());
        const std::optional<StoredContract> loaded = otherStore.find(theirs);
        QVERIFY(loaded);
        ContractFields fields = loaded->fields;
        chooser.files = {scan(QStringLiteral("page.jpg"), "other desk")};
        AttachedFiles otherFiles(QStringLiteral("gharardad"));
        QVERIFY(TF_PicImport::openFor(AttachmentKind::Contract, theirs, otherFiles));
        fields.folder = otherFiles.pending();
        otherFiles.saved();
        QCOMPARE(otherStore.edit(theirs, ContractStore::storedColumns(*loaded), {}, fields),
                 ContractStore::Outcome::Done);
        click(w, QStringLiteral("ثبت"));
        Dialogs::setHandler(nullptr);
        QCOMPARE(messages.texts(), QStringList{Texts::saved});

        const qint64 ours = cell(QStringLiteral("SELECT MAX(id_gharardad) FROM gharardad")).toLongLong();
        QVERIFY(ours != theirs);
        QMap<QString, QByteArray> files;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            files.insert(f.fileName(), f.readAll());
        }
        const auto aksOf = [&](qint64 id) {
            return cell(QStringLiteral("SELECT aks FROM gharardad WHERE id_gharardad = ?"), {id}).toString();
        };
        QCOMPARE(aksOf(ours), root + QStringLiteral("/Gharardad%1/").arg(ours));
        QCOMPARE(files,
                 (QMap<QString, QByteArray>{{aksOf(ours) + QStringLiteral("page.jpg"), "window"},
                                            {aksOf(theirs) + QStringLiteral("page.jpg"), "other desk"}}));
    }

    // The main window's button, the reminders' opener and the chooser reach the windows through the hooks.
    void hooksOpenTheWindows()
    {
        TestDatabase t;
        MessageRecorder messages;
        wireContracts();
        // The save's voucher offer is the posting on the books.
        QVERIFY(dynamic_cast<BooksCommissionPosting*>(CommissionPosting::implementation()));
        CommissionPosting::setImplementation(nullptr);
        services().openContracts();
        auto* w = WindowRegistry::current<TF_Gharardad>();
        QVERIFY(w && w->isVisible() && w->storedId() == 0);
        const qint64 id = storedContract(addParties());
        services().namayesh_gharardad(id, true);
        QCOMPARE(WindowRegistry::current<TF_Gharardad>()->storedId(), id);
        services().openContractSearch();
        QVERIFY(TF_jostojoo_pish_gharardad::instance()->isVisible());
        services().openContracts = {};
        services().namayesh_gharardad = {};
        services().openContractSearch = {};
    }

    // The search: every showing searches and logs; ticks feed the SMS; pictures; opening read-only.
    // Each filter box stands under its column, also after scrolling and resizing the columns, and the
    // boxes never make the window wider than an office screen.
    void filterBoxesStandUnderTheirColumns()
    {
        TestDatabase t;
        MessageRecorder messages;
        storedContract(addParties());
        auto* s = TF_jostojoo_pish_gharardad::showInstance();
        QVERIFY(s->minimumSizeHint().width() < 1366);
        auto* grid = child<QTableView>(s, QStringLiteral("DBGridEh2"));
        grid->resize(600, grid->height());
        s->resize(900, s->height());
        QTest::qWait(20);
        QHeaderView* titles = grid->horizontalHeader();
        const auto check = [&] {
            int checked = 0;
            for (QLineEdit* box : s->findChildren<QLineEdit*>()) {
                if (!box->objectName().startsWith(QLatin1String("filter_")))
                    continue;
                const int column = s->model()->columnOf(box->objectName().mid(7));
                const int left =
                    titles->viewport()->mapTo(s, QPoint(titles->sectionViewportPosition(column), 0)).x();
                QCOMPARE(box->mapTo(s, QPoint(0, 0)).x(), left);
                QCOMPARE(box->width(), titles->sectionSize(column));
                ++checked;
            }
            QVERIFY(checked > 10);
        };
        check();
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        titles->resizeSection(s->model()->columnOf(QStringLiteral("name_malek")), 250);
        QTest::qWait(20);
        check();
        // A column moved, then the window resized.
        titles->moveSection(titles->visualIndex(s->model()->columnOf(QStringLiteral("name_malek"))), 0);
        QTest::qWait(20);
        check();
        s->resize(1000, s->height() - 40);
        QTest::qWait(20);
        check();
    }

    void contractSearch()
    {
        TestDatabase t;
        MessageRecorder messages;
        Hooks hooks;
        ShellRecorder shell;
        const Parties p = addParties();
        QTemporaryDir scans;
        const qint64 first = storedContract(p, {{QStringLiteral("aks"), scans.path() + QLatin1Char('/')}});
        const qint64 second =
            storedContract(p, {{QStringLiteral("gharardad_date"), QStringLiteral("1402/03/01")}});
        const int logs = count(QStringLiteral("user_log"));
        auto* s = TF_jostojoo_pish_gharardad::showInstance();
        QCOMPARE(count(QStringLiteral("user_log")), logs + 1);
        QCOMPARE(
            cell(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log DESC LIMIT 1")).toString(),
            QStringLiteral("جستجوی قراردادها"));
        QCOMPARE(s->model()->rowCount(), 2);

        // No current row: the buttons do nothing; no tick: the SMS says so.
        click(s, QStringLiteral("BitBtn5"));
        click(s, QStringLiteral("BitBtn6"));
        click(s, QStringLiteral("BitBtn18"));
        QCOMPARE(messages.texts(), QStringList{Texts::noneTicked});

        test::clickRowNumber(s->findChild<QTableView*>(QStringLiteral("DBGridEh2")), 0);
        test::clickRowNumber(s->findChild<QTableView*>(QStringLiteral("DBGridEh2")), 1);
        click(s, QStringLiteral("BitBtn18"));
        QCOMPARE(hooks.sms, QStringList{QStringLiteral("\r\n0912\r\n0935\r\n0912\r\n0935|قراردادها")});

        // A failing search shows the error and keeps the rows and their ticks.
        const auto renameSearched = [&](const char* from, const char* to) {
            QVERIFY(QSqlQuery(t.admin()).exec(
                QStringLiteral("ALTER TABLE gharardad RENAME COLUMN %1 TO %2").arg(from, to)));
        };
        renameSearched("tasviye_hesab", "tasviye_hesab_gone");
        const qsizetype shown = messages.shown().size();
        child<QLineEdit>(s, QStringLiteral("name_malek"))->setText(QStringLiteral("x"));
        click(s, QStringLiteral("BitBtn8"));
        renameSearched("tasviye_hesab_gone", "tasviye_hesab");
        QCOMPARE(messages.shown().size(), shown + 1);
        QCOMPARE(messages.shown().last().icon, MessageIcon::Error);
        QCOMPARE(s->model()->rowCount(), 2);
        QCOMPARE(s->model()->ticked(), QList<qint64>({s->model()->idAt(0), s->model()->idAt(1)}));
        child<QLineEdit>(s, QStringLiteral("name_malek"))->clear();

        auto* grid = child<QTableView>(s, QStringLiteral("DBGridEh2"));
        grid->setCurrentIndex(s->model()->index(s->model()->rowOfId(first), 0));
        click(s, QStringLiteral("BitBtn5"));
        QCOMPARE(shell.opened, QStringList{scans.path()});
        grid->setCurrentIndex(s->model()->index(s->model()->rowOfId(second), 0));
        click(s, QStringLiteral("BitBtn5"));
        QCOMPARE(messages.texts().last(), Texts::noPictures);

        // A double quote is just text; a ticked date bound filters; filters keep their values.
        child<QLineEdit>(s, QStringLiteral("name_malek"))->setText(QStringLiteral("\""));
        click(s, QStringLiteral("BitBtn8"));
        QCOMPARE(s->model()->rowCount(), 0);
        child<QLineEdit>(s, QStringLiteral("name_malek"))->clear();
        child<QAbstractButton>(s, QStringLiteral("ta_tarikh"))->setChecked(true);
        child<QComboBox>(s, QStringLiteral("month2"))->setCurrentText(QStringLiteral("2"));
        click(s, QStringLiteral("BitBtn8"));
        QCOMPARE(s->model()->rowCount(), 1);
        QCOMPARE(s->model()->idAt(0), first);

        // F3 in the grid opens the contract read-only, through the program's hook.
        services().namayesh_gharardad = [](qint64 id, bool readOnly) { namayesh_gharardad(id, readOnly); };
        const auto unwire = qScopeGuard([] { services().namayesh_gharardad = {}; });
        grid->setCurrentIndex(s->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_F3);
        auto* w = WindowRegistry::current<TF_Gharardad>();
        QVERIFY(w && w->storedId() == first);
        QVERIFY(child<QWidget>(w, QStringLiteral("BitBtn7"))->isHidden());
        // The next showing brings the date presets back.
        s->hide();
        TF_jostojoo_pish_gharardad::showInstance();
        QCOMPARE(child<QComboBox>(s, QStringLiteral("month2"))->currentText(), QStringLiteral("3"));
        QCOMPARE(s->model()->rowCount(), 2);
    }
};

QTEST_MAIN(TestContractWindow)
#include "tst_contract_window.moc"
