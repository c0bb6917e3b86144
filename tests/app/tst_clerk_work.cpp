// The clerk's work around a save: nothing typed or attached is dropped unasked, a stored record is told
// as stored and carries its log line and its voucher, a new form names the number its save gives, and
// read-only views follow the account. A proxy between the program and its server is cut while a box is
// up; rights are withdrawn by SQL behind the program's back.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include "accounting/BooksTesting.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/OfficeTesting.h"
#include "app/Wiring.h"
#include "applicants/MaKharid.h"
#include "applicants/Motaghaziyan.h"
#include "applicants/RequestForm.h"
#include "common/AppState.h"
#include "common/PersonHandBack.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "contracts/CommissionVoucher.h"
#include "contracts/ContractFixture.h"
#include "contracts/ContractStore.h"
#include "contracts/Gharardad.h"
#include "contracts/Gharardad_tasviye.h"
#include "contracts/jostojoo_malekin.h"
#include "contracts/jostojoo_motaghaziyan.h"
#include "contracts/jostojoo_pish_gharardad.h"
#include "data/RuntimeSettings.h"
#include "data/UserHistory.h"
#include "data/Users.h"
#include "forms/EntryForm.h"
#include "owners/MaForoosh.h"
#include "owners/Malekin.h"
#include "owners/OwnerForm.h"
#include "persons/Ashkhas.h"
#include "persons/jostojoo_ashkhas.h"
#include "search/ResultGrid.h"
#include "search/jostojoo.h"
#include "support/FileChoice.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/ServerAway.h"
#include "support/TcpProxy.h"
#include "support/TestDatabase.h"

using namespace vrn;
using namespace vrn::test;

namespace {

namespace Texts {
const QString refused = QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString edited = QStringLiteral("اطلاعات ویرایش گردید");
const QString deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید");
const QString confirmDelete =
    QStringLiteral("کلیه قرار دادهای مربوط به این ملک نیز حذف می گردد! آیا مایلید؟");
const QString voucherQuestion = QStringLiteral("آیا مایلید سند حسابداری اتوماتیک صادر شود؟");
const QString voucherMissing = QStringLiteral("قرارداد ثبت شد، اما سند حسابداری کمیسیون آن صادر نشد:");
const QString backupQuestion = QStringLiteral("فایل پشتیبان ذخیره شود؟");
const QString exitLine = QStringLiteral("خروج از برنامه");
const QString ownerInserted = QStringLiteral("فایل مالکین ثبت شد ---فایل شماره ");
const QString ownerEdited = QStringLiteral("فایل مالکین ویرایش شد ---فایل شماره ");
const QString ownerDeleted = QStringLiteral("فایل مالکین حذف شد ---فایل شماره ");
const QString sale = QStringLiteral("فروش");
const QString purchase = QStringLiteral("خرید");
const QString rental = QStringLiteral("رهن و اجاره");
const QString apartment = QStringLiteral("TF_MaFoAparteman");
const QString apartmentRequest = QStringLiteral("TF_MoAparteman");
} // namespace Texts

// A close by the window's title bar, as the window manager sends it; the window hides when it is accepted.
bool closeByTitleBar(QWidget* w)
{
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    static_cast<QObject*>(w)->event(&e);
    if (e.isAccepted()) {
        w->hide();
        if (w->testAttribute(Qt::WA_DeleteOnClose))
            w->deleteLater();
    }
    return e.isAccepted();
}

qint64 rowsOf(const TestDatabase& t, const QString& table)
{
    return ServerAway::rowsOf(t.admin(), table);
}

// A new owner's file form of the sale deal, opened as its menus open it.
OwnerForm* newOwnerForm()
{
    services().openOwnersMenu();
    child<QPushButton>(WindowRegistry::current<TF_Malekin>(), QStringLiteral("BitBtn1"))->click();
    return WindowRegistry::current<TF_MaForoosh>()->chooseType(Texts::apartment);
}

RequestForm* newRequestForm()
{
    services().openApplicantsMenu();
    child<QPushButton>(WindowRegistry::current<TF_Motaghaziyan>(), QStringLiteral("BitBtn1"))->click();
    return WindowRegistry::current<TF_MaKharid>()->chooseType(Texts::apartmentRequest);
}

ResultGrid* quickSearch(SearchList list)
{
    services().openQuickSearch();
    return WindowRegistry::current<TF_jostojoo>()->grid(list);
}

// The window a test types into: its registry key, and what it holds of the clerk's.
struct Work
{
    QPointer<QWidget> window;
    QString key;
    QString typed;   // the text typed into one of its boxes; empty when none
    QString waiting; // the folder of files waiting for its save; empty when none
};

// The typed text of a window's box: the memos of the entry forms and the contract window, the persons
// window's name.
QString typedBox(QWidget* w)
{
    if (auto* form = qobject_cast<forms::EntryForm*>(w))
        return form->text(QStringLiteral("info_melk"));
    if (qobject_cast<TF_Gharardad*>(w))
        return text(w, QStringLiteral("nahve_tasviye"));
    return text(w, QStringLiteral("name_ashkhas"));
}

void typeInto(QWidget* w, const QString& t)
{
    if (auto* form = qobject_cast<forms::EntryForm*>(w))
        form->setText(QStringLiteral("info_melk"), t);
    else if (qobject_cast<TF_Gharardad*>(w))
        child<QPlainTextEdit>(w, QStringLiteral("nahve_tasviye"))->setPlainText(t);
    else
        child<QLineEdit>(w, QStringLiteral("name_ashkhas"))->setText(t);
}

// The new record's window of a kind ("owner", "person", "request", "contract"), with a text typed when
// typed, and files attached when attach (the owner's form, the persons window and the contract window).
Work openWork(const QString& kind, bool typed, bool attach, FileChoice& choice, const QString& in)
{
    Work work;
    QString attachButton;
    if (kind == QLatin1String("owner")) {
        work.window = newOwnerForm();
        work.key = Texts::apartment;
        attachButton = forms::Buttons::attach;
    } else if (kind == QLatin1String("request")) {
        work.window = newRequestForm();
        work.key = Texts::apartmentRequest;
    } else if (kind == QLatin1String("person")) {
        services().openPersons();
        work.window = WindowRegistry::current<TF_Ashkhas>();
        work.key = QStringLiteral("vrn::TF_Ashkhas");
        attachButton = QStringLiteral("BitBtn4");
    } else {
        services().openContracts();
        work.window = WindowRegistry::current<TF_Gharardad>();
        work.key = QStringLiteral("vrn::TF_Gharardad");
        attachButton = QStringLiteral("BitBtn5");
    }
    if (typed) {
        work.typed = QStringLiteral("نوشته منشی");
        typeInto(work.window, work.typed);
    }
    if (attach) {
        choice.files = {writeFile(in + QStringLiteral("/plan.png"), "plan")};
        child<QPushButton>(work.window, attachButton)->click();
        if (auto* owner = qobject_cast<OwnerForm*>(work.window.data()))
            work.waiting = owner->attachFolder();
        else if (auto* contract = qobject_cast<TF_Gharardad*>(work.window.data()))
            work.waiting = contract->folder();
        else
            work.waiting = text(work.window, QStringLiteral("aks"));
        if (work.waiting.isEmpty() || !QDir(work.waiting).exists())
            qFatal("nothing attached");
    }
    return work;
}

// Opens the stored record of kind in the way the clerk meets it: the quick search's view, «ویرایش» of a
// contract.
void openStored(const QString& kind, const Parties& p, qint64 contract)
{
    if (kind == QLatin1String("owner"))
        view(quickSearch(SearchList::Files), p.file);
    else if (kind == QLatin1String("request"))
        view(quickSearch(SearchList::Requests), p.request);
    else if (kind == QLatin1String("person"))
        view(quickSearch(SearchList::Persons), p.owner);
    else
        services().namayesh_gharardad(contract, false);
}

// Whether a window of class W is shown.
template <typename W> bool shown()
{
    W* w = WindowRegistry::current<W>();
    return w && w->isVisible();
}

// Whether a letter typed into every box, a key pressed in every list and a click on every tick of window
// (its child windows too) leave what they hold as it was.
bool takesNoInput(QWidget* window)
{
    const QStringList before = typedState(window);
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(c) || qobject_cast<QPlainTextEdit*>(c))
            QTest::keyClicks(c, QStringLiteral("x"));
        else if (qobject_cast<QComboBox*>(c))
            QTest::keyClick(c, Qt::Key_Down);
        else if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isCheckable())
            b->click();
    }
    return typedState(window) == before;
}

bool holdsQuestionOnly(const MessageRecorder& messages)
{
    return messages.shown().size() == 1 && messages.texts().first().startsWith(CloseQuestion::persian) &&
           messages.shown().first().buttons == (QMessageBox::Ok | QMessageBox::Cancel);
}

} // namespace

class TestClerkWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ServerAway::shortenTheWait();
        keepOfficeStateIn(m_state);
        qputenv("VRN_UPDATE_URL", "http://127.0.0.1:1");
        Clock::setSource([] { return QDateTime(QDate(2024, 10, 16), QTime(10, 0)); });
    }
    void init()
    {
        Clock::setSource([] { return QDateTime(QDate(2024, 10, 16), QTime(10, 0)); });
    }

    // A window holding typed text or waiting pictures is replaced by the record the clerk opens only once
    // the clerk agrees, asked as Esc asks: No keeps it with its work, and nothing else opens in its place;
    // OK opens the record and the waiting copies go. A window without work is replaced unasked.
    void openingARecordAsksBeforeItDropsAWindowsWork_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("attach");
        QTest::newRow("owner's file, typed") << "owner" << true << false;
        QTest::newRow("owner's file, pictures") << "owner" << false << true;
        QTest::newRow("owner's file, untouched") << "owner" << false << false;
        QTest::newRow("person, typed") << "person" << true << false;
        QTest::newRow("person, pictures") << "person" << false << true;
        QTest::newRow("request, typed") << "request" << true << false;
        QTest::newRow("request, untouched") << "request" << false << false;
        QTest::newRow("contract, typed") << "contract" << true << false;
        QTest::newRow("contract, pictures") << "contract" << false << true;
    }
    void openingARecordAsksBeforeItDropsAWindowsWork()
    {
        QFETCH(QString, kind);
        QFETCH(bool, typed);
        QFETCH(bool, attach);
        MessageRecorder messages;
        FileChoice choice;
        QTemporaryDir files;
        runtimeSettings().general.pic_dir = files.filePath(QStringLiteral("pics"));
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file, Rights::jostojoo_file});
        const Parties p = addParties(Texts::sale, Texts::purchase);
        const qint64 contract = storedContract(p);
        const Work work = openWork(kind, typed, attach, choice, files.filePath(QStringLiteral("in")));
        QVERIFY(work.window && work.window->isVisible());
        QVERIFY(messages.texts().isEmpty());

        if (typed || attach) {
            messages.answer(QMessageBox::Cancel);
            openStored(kind, p, contract);
            QVERIFY2(holdsQuestionOnly(messages), qPrintable(messages.texts().join(QLatin1Char('\n'))));
            // The pictures are named in the question.
            QCOMPARE(messages.texts().first() != CloseQuestion::persian, attach);
            QCOMPARE(WindowRegistry::current(work.key), work.window.data());
            QVERIFY(work.window->isVisible());
            QCOMPARE(typedBox(work.window), work.typed);
            if (attach)
                QVERIFY(QDir(work.waiting).exists());
            messages.clear();
        }

        openStored(kind, p, contract);
        QCOMPARE(messages.texts().size(), typed || attach ? 1 : 0);
        flushDeletes();
        QWidget* opened = WindowRegistry::current(work.key);
        QVERIFY(opened && opened != work.window && opened->isVisible());
        QVERIFY(!work.window || !work.window->isVisible());
        if (attach)
            QVERIFY(!QDir(work.waiting).exists());
    }

    // The title bar's close asks as Esc does while the window holds typed text or waiting pictures: No
    // keeps it open with its work, OK closes it and the waiting copies go. Without work it closes unasked.
    void theTitleBarCloseAsksAsEscDoes_data() { openingARecordAsksBeforeItDropsAWindowsWork_data(); }
    void theTitleBarCloseAsksAsEscDoes()
    {
        QFETCH(QString, kind);
        QFETCH(bool, typed);
        QFETCH(bool, attach);
        MessageRecorder messages;
        FileChoice choice;
        QTemporaryDir files;
        runtimeSettings().general.pic_dir = files.filePath(QStringLiteral("pics"));
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file});
        const Work work = openWork(kind, typed, attach, choice, files.filePath(QStringLiteral("in")));
        const bool asks = typed || attach;
        if (asks) {
            messages.answer(QMessageBox::Cancel);
            QVERIFY(!closeByTitleBar(work.window));
            QVERIFY(holdsQuestionOnly(messages));
            QVERIFY(work.window->isVisible());
            QCOMPARE(typedBox(work.window), work.typed);
            if (attach)
                QVERIFY(QDir(work.waiting).exists());
            messages.clear();
        }
        QVERIFY(closeByTitleBar(work.window));
        QCOMPARE(messages.texts().size(), asks ? 1 : 0);
        flushDeletes();
        if (attach)
            QVERIFY(!QDir(work.waiting).exists());
    }

    // Closing the main window while a window holds the clerk's typing asks for it first: No keeps the
    // program running with the window and its text; OK goes on to the backup question.
    void theProgramsEndAsksForAWindowsWork()
    {
        MessageRecorder messages;
        FileChoice choice;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file});
        const Work work = openWork(QStringLiteral("owner"), true, false, choice, QString());
        messages.answer(QMessageBox::Cancel);
        o.main.close();
        QVERIFY(holdsQuestionOnly(messages));
        QVERIFY(o.main.isVisible());
        QVERIFY(work.window->isVisible());
        QCOMPARE(typedBox(work.window), work.typed);

        messages.clear();
        messages.answer(QMessageBox::Ok);
        messages.answer(QMessageBox::No);
        o.main.close();
        QCOMPARE(messages.texts().size(), 2);
        QVERIFY(messages.texts().at(1).startsWith(Texts::backupQuestion));
        QVERIFY(!o.main.isVisible());
    }

    // A change of user closes the windows the new account may not reach; one holding typed text or
    // waiting pictures asks first, as the program's end does: Cancel keeps it with its work, and the
    // login window waits for another login; OK closes it and the waiting copies go. An untouched window
    // closes unasked. Ctrl+U is pressed in the window itself.
    void aChangeOfUserAsksForAWindowsWork_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("attach");
        QTest::newRow("owner's file, typed") << "owner" << true << false;
        QTest::newRow("owner's file, pictures") << "owner" << false << true;
        QTest::newRow("owner's file, untouched") << "owner" << false << false;
        QTest::newRow("contract, typed") << "contract" << true << false;
        QTest::newRow("contract, pictures") << "contract" << false << true;
        QTest::newRow("contract, untouched") << "contract" << false << false;
    }
    void aChangeOfUserAsksForAWindowsWork()
    {
        QFETCH(QString, kind);
        QFETCH(bool, typed);
        QFETCH(bool, attach);
        MessageRecorder messages;
        FileChoice choice;
        QTemporaryDir files;
        runtimeSettings().general.pic_dir = files.filePath(QStringLiteral("pics"));
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file, Rights::jostojoo_file});
        o.db.addAccount(QStringLiteral("reza"), {Rights::jostojoo_file});
        const Work work = openWork(kind, typed, attach, choice, files.filePath(QStringLiteral("in")));
        work.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(work.window));
        QTest::keyClick(work.window, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(o.login.isVisible());

        const bool asks = typed || attach;
        if (asks) {
            messages.answer(QMessageBox::Cancel);
            o.pressLogIn(QStringLiteral("reza"));
            QVERIFY2(holdsQuestionOnly(messages), qPrintable(messages.texts().join(QLatin1Char('\n'))));
            QCOMPARE(messages.texts().first() != CloseQuestion::persian, attach);
            QVERIFY(work.window->isVisible());
            QCOMPARE(typedBox(work.window), work.typed);
            if (attach)
                QVERIFY(QDir(work.waiting).exists());
            QVERIFY(o.login.isVisible());
            QCOMPARE(appState().username, QStringLiteral("sara"));
            QVERIFY(appState().changingUser);
            messages.clear();
            messages.answer(QMessageBox::Ok);
        }
        o.logIn(QStringLiteral("reza"));
        QCOMPARE(messages.texts().size(), asks ? 1 : 0);
        flushDeletes();
        QVERIFY(!work.window || !work.window->isVisible());
        if (attach)
            QVERIFY(!QDir(work.waiting).exists());
    }

    // Closing the login window of a change of user, by «خروج» or its title bar, ends the program as the
    // main window's close does, for the account still logged in: a window's work is asked for first
    // (Cancel keeps the program and the login window), then the backup, and the exit is logged.
    void closingTheChangeOfUserLoginEndsTheProgramAsItsCloseDoes_data()
    {
        QTest::addColumn<bool>("titleBar");
        QTest::newRow("exit button") << false;
        QTest::newRow("title bar") << true;
    }
    void closingTheChangeOfUserLoginEndsTheProgramAsItsCloseDoes()
    {
        QFETCH(bool, titleBar);
        MessageRecorder messages;
        FileChoice choice;
        Office o;
        bool ended = false;
        o.main.endProgram = [&ended] { ended = true; };
        int backups = 0;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file});
        services().runBackup = [&backups] { ++backups; };
        const Work work = openWork(QStringLiteral("owner"), true, false, choice, QString());
        services().changeUser();
        const auto closeLogin = [&] {
            if (titleBar)
                closeByTitleBar(&o.login);
            else
                child<QPushButton>(&o.login, QStringLiteral("BitBtn2"))->click();
        };

        messages.answer(QMessageBox::Cancel);
        closeLogin();
        QVERIFY(holdsQuestionOnly(messages));
        QVERIFY(!ended);
        QVERIFY(o.login.isVisible() && o.main.isVisible() && work.window->isVisible());
        QCOMPARE(typedBox(work.window), work.typed);
        QVERIFY(appState().changingUser);
        QCOMPARE(ServerAway::logLines(o.db.admin()).filter(Texts::exitLine), QStringList());

        messages.clear();
        messages.answer(QMessageBox::Ok);
        messages.answer(QMessageBox::Yes);
        closeLogin();
        QCOMPARE(messages.texts().size(), 2);
        QVERIFY(messages.texts().last().startsWith(Texts::backupQuestion));
        QCOMPARE(backups, 1);
        QVERIFY(ended);
        QCOMPARE(cell(QStringLiteral("SELECT user_name FROM user_log WHERE info = ?"), {Texts::exitLine})
                     .toString(),
                 QStringLiteral("sara"));
    }

    // An owner's file saved, edited or deleted carries its log line in the same transaction: with the
    // server gone, or the data-entry right withdrawn, while the success box is up, the clerk reads that
    // box alone and the log holds the act once.
    void aStoredRecordIsToldStoredWithItsLogLine_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addColumn<bool>("cut"); // else the right is withdrawn
        for (const char* act : {"save", "edit", "delete"}) {
            QTest::addRow("%s, server gone", act) << QString::fromLatin1(act) << true;
            QTest::addRow("%s, right withdrawn", act) << QString::fromLatin1(act) << false;
        }
    }
    void aStoredRecordIsToldStoredWithItsLogLine()
    {
        QFETCH(QString, act);
        QFETCH(bool, cut);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file});
        const Parties p = addParties(Texts::sale, Texts::purchase);
        const auto meanwhile = [&] {
            if (cut)
                o.proxy.cut();
            else
                o.behindTheBack(QStringLiteral("sara"), Rights::sabt_file, false);
        };
        QString box, line;
        qint64 files = 1;
        if (act == QLatin1String("save")) {
            OwnerForm* form = newOwnerForm();
            PersonHandBack::deliverTo(form->description().token, QStringLiteral("علی"), p.owner);
            form->setText(QStringLiteral("address_melk"), QStringLiteral("خیابان دو"));
            box = Texts::saved;
            messages.whileShowing(box, meanwhile);
            form->button(forms::Buttons::save)->click();
            files = 2;
            line = Texts::ownerInserted + QString::number(p.file + 1) + QStringLiteral("---علی---") +
                   Texts::sale + QStringLiteral("---آپارتمان");
        } else {
            services().namayesh_malekin(p.file, false);
            auto* form = qobject_cast<OwnerForm*>(WindowRegistry::current(Texts::apartment));
            QVERIFY(form && form->storedId() == p.file);
            if (act == QLatin1String("edit")) {
                form->setText(QStringLiteral("address_melk"), QStringLiteral("خیابان سه"));
                box = Texts::edited;
                messages.whileShowing(box, meanwhile);
                form->button(forms::Buttons::edit)->click();
                line = Texts::ownerEdited;
            } else {
                box = Texts::deleted;
                messages.whileShowing(box, meanwhile);
                form->button(forms::Buttons::remove)->click();
                files = 0;
                line = Texts::ownerDeleted;
            }
            line += QString::number(p.file) + QStringLiteral("---علی---") + Texts::sale +
                    QStringLiteral("---آپارتمان");
        }
        o.proxy.mend();
        QStringList told = messages.texts();
        told.removeAll(Texts::confirmDelete);
        QVERIFY2(told == QStringList{box}, qPrintable(told.join(QLatin1Char('\n'))));
        QCOMPARE(rowsOf(o.db, QStringLiteral("malekin")), files);
        QCOMPARE(ServerAway::logLines(o.db.admin()).filter(QStringLiteral("فایل مالکین")), QStringList{line});
    }

    // Pictures are logged by the save that stores them, under the number the record took; attached to a
    // window closed unsaved they are not logged at all.
    void picturesAreLoggedWhenTheSaveStoresThem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        for (const auto& [kind, table] :
             {std::pair{"owner", "malekin"}, {"person", "ashkhas"}, {"contract", "gharardad"}})
            QTest::newRow(kind) << QString::fromLatin1(kind) << QString::fromLatin1(table);
    }
    void picturesAreLoggedWhenTheSaveStoresThem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        MessageRecorder messages;
        FileChoice choice;
        QTemporaryDir files;
        runtimeSettings().general.pic_dir = files.filePath(QStringLiteral("pics"));
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file});
        const Parties p = addParties(Texts::rental, Texts::rental);
        // The newest record deleted: its number is not given again.
        const QString key = QStringLiteral("id_") + table;
        const qint64 gone =
            TDatabase::instance().insert(table, {{QStringLiteral("user_name"), QStringLiteral("x")}});
        TDatabase::instance().exec(QStringLiteral("DELETE FROM `%1` WHERE `%2` = ?").arg(table, key), {gone});

        Work work = openWork(kind, false, true, choice, files.filePath(QStringLiteral("in")));
        QCOMPARE(ServerAway::logLines(o.db.admin()).filter(QStringLiteral("تصاویر")), QStringList());
        work.window->close();
        flushDeletes();
        QCOMPARE(ServerAway::logLines(o.db.admin()).filter(QStringLiteral("تصاویر")), QStringList());

        work = openWork(kind, false, true, choice, files.filePath(QStringLiteral("in")));
        if (kind == QLatin1String("owner")) {
            auto* form = qobject_cast<OwnerForm*>(work.window.data());
            PersonHandBack::deliverTo(form->description().token, QStringLiteral("علی"), p.owner);
            form->setText(QStringLiteral("address_melk"), QStringLiteral("خیابان دو"));
            form->button(forms::Buttons::save)->click();
        } else if (kind == QLatin1String("person")) {
            child<QLineEdit>(work.window, QStringLiteral("name_ashkhas"))->setText(QStringLiteral("مریم"));
            child<QPlainTextEdit>(work.window, QStringLiteral("tell_ashkhas"))
                ->setPlainText(QStringLiteral("0913"));
            child<QPushButton>(work.window, QStringLiteral("BitBtn1"))->click();
        } else {
            auto* w = qobject_cast<TF_Gharardad*>(work.window.data());
            choose(w, QStringLiteral("noe_moamele"), Texts::rental);
            choose(w, QStringLiteral("noe_melk"), QStringLiteral("آپارتمان"));
            w->receiveFile(ContractStore().pickedFile(p.file));
            w->receiveRequest(ContractStore().pickedRequest(p.request));
            child<QLineEdit>(w, QStringLiteral("fee_komeision_malek"))->setText(QStringLiteral("1500"));
            child<QLineEdit>(w, QStringLiteral("fee_komeision_motaghazi"))->setText(QStringLiteral("2000"));
            child<QLineEdit>(w, QStringLiteral("code_meli_motaghazi"))->setText(QStringLiteral("555"));
            child<QPushButton>(w, QStringLiteral("ثبت"))->click();
        }
        const qint64 id = TDatabase::instance()
                              .scalar(QStringLiteral("SELECT MAX(`%1`) FROM `%2`").arg(key, table))
                              .toLongLong();
        QCOMPARE(id, gone + 1);
        QCOMPARE(ServerAway::logLines(o.db.admin()).filter(QStringLiteral("تصاویر")),
                 QStringList{picturesLogLine(table, id)});
    }

    // The server gone while the voucher question is up, or once the contract is stored and before the
    // question (the accounting right not readable): the clerk is told that the contract is stored and its
    // voucher is not. Its next edit asks again and posts the voucher for that contract; no second
    // contract is made, and an edit after that asks nothing.
    void aVoucherLostAtTheSaveIsOfferedAtTheNextEdit_data()
    {
        QTest::addColumn<bool>("whileAsked");
        QTest::newRow("while asked") << true;
        QTest::newRow("before asking") << false;
    }
    void aVoucherLostAtTheSaveIsOfferedAtTheNextEdit()
    {
        QFETCH(bool, whileAsked);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file, Rights::hesabdari});
        const Parties p = addParties(Texts::rental, Texts::rental);
        TF_Gharardad* w = filledContract(p);
        if (whileAsked)
            messages.whileShowing(Texts::voucherQuestion, [&] { o.proxy.cut(); });
        else
            o.proxy.cutAt(QByteArrayLiteral("SELECT `hesabdari`"));
        child<QPushButton>(w, QStringLiteral("ثبت"))->click();
        o.proxy.mend();
        QVERIFY2(messages.texts().size() == (whileAsked ? 2 : 1),
                 qPrintable(messages.texts().join(QLatin1Char('\n'))));
        if (whileAsked)
            QCOMPARE(messages.texts().first(), Texts::voucherQuestion);
        QVERIFY2(messages.texts().last().startsWith(Texts::voucherMissing),
                 qPrintable(messages.texts().last()));
        QVERIFY(messages.texts().last().contains(ServerAway::unreachable));
        QCOMPARE(rowsOf(o.db, QStringLiteral("gharardad")), 1);
        QCOMPARE(rowsOf(o.db, QStringLiteral("asnad")), 0);
        const qint64 id = cell(QStringLiteral("SELECT id_gharardad FROM gharardad")).toLongLong();

        // An edit of the contract; whether the settlement showed.
        const auto edit = [&] {
            messages.clear();
            services().namayesh_gharardad(id, false);
            auto* stored = WindowRegistry::current<TF_Gharardad>();
            if (!stored || stored->storedId() != id)
                qFatal("the contract did not open");
            child<QLineEdit>(stored, QStringLiteral("fee_kol"))->setText(QStringLiteral("9000"));
            return showsModally<TF_Gharardad_tasviye>(
                [&] { child<QPushButton>(stored, QStringLiteral("BitBtn7"))->click(); });
        };
        QVERIFY(edit());
        QCOMPARE(messages.texts(), (QStringList{Texts::voucherQuestion, Texts::edited}));
        QCOMPARE(rowsOf(o.db, QStringLiteral("gharardad")), 1);
        QCOMPARE(rowsOf(o.db, QStringLiteral("asnad")), 4);
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM asnad WHERE sharh_radif LIKE ?"),
                      {QStringLiteral("%شماره ") + QString::number(id) + QLatin1Char('%')})
                     .toInt(),
                 4);
        QVERIFY(!edit());
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        QCOMPARE(rowsOf(o.db, QStringLiteral("asnad")), 4);
    }

    // Two desks edit one contract without a voucher and both are asked: the other desk posts while this
    // desk's question is up, and this desk's yes posts nothing more. The voucher an edit posts is dated
    // the contract's own day, not the edit's.
    void aContractsVoucherIsPostedOnceOnItsOwnDate_data()
    {
        QTest::addColumn<bool>("otherDesk");
        QTest::newRow("alone") << false;
        QTest::newRow("another desk posts while asked") << true;
    }
    void aContractsVoucherIsPostedOnceOnItsOwnDate()
    {
        QFETCH(bool, otherDesk);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file, Rights::hesabdari});
        const Parties p = addParties(Texts::rental, Texts::rental);
        const qint64 id = storedContract(p);
        const QString contractDate = QStringLiteral("1402/02/01");
        SecondWorkstation desk(o.db);
        if (otherDesk)
            messages.whileShowing(Texts::voucherQuestion, [&] {
                CommissionVoucher(desk.db()).post({id, p.owner, p.applicant, QStringLiteral("علی"),
                                                   QStringLiteral("رضا"), 1500, 2000, contractDate});
            });
        services().namayesh_gharardad(id, false);
        auto* w = WindowRegistry::current<TF_Gharardad>();
        child<QLineEdit>(w, QStringLiteral("fee_kol"))->setText(QStringLiteral("9000"));
        showsModally<TF_Gharardad_tasviye>(
            [&] { child<QPushButton>(w, QStringLiteral("BitBtn7"))->click(); });
        QCOMPARE(messages.texts(), (QStringList{Texts::voucherQuestion, Texts::edited}));
        QCOMPARE(rowsOf(o.db, QStringLiteral("asnad")), 4);
        QCOMPARE(cell(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT `date`) FROM asnad")).toString(),
                 contractDate);
    }

    // A voucher the clerk declined at the save is not offered at the contract's edits: the contract's row
    // keeps the answer, for every desk. One cut off still is (aVoucherLostAtTheSaveIsOfferedAtTheNextEdit).
    void aDeclinedVoucherIsNotOfferedAgain()
    {
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file, Rights::hesabdari});
        TF_Gharardad* w = filledContract(addParties(Texts::rental, Texts::rental));
        messages.answer(QMessageBox::Cancel);
        child<QPushButton>(w, QStringLiteral("ثبت"))->click();
        QCOMPARE(messages.texts(), (QStringList{Texts::voucherQuestion, Texts::saved}));
        const qint64 id = cell(QStringLiteral("SELECT id_gharardad FROM gharardad")).toLongLong();
        SecondWorkstation desk(o.db);
        QCOMPARE(desk.db()
                     .scalar(QStringLiteral("SELECT sanad_rad FROM gharardad WHERE id_gharardad = ?"), {id})
                     .toInt(),
                 -1);

        messages.clear();
        services().namayesh_gharardad(id, false);
        auto* stored = WindowRegistry::current<TF_Gharardad>();
        child<QLineEdit>(stored, QStringLiteral("fee_kol"))->setText(QStringLiteral("9000"));
        child<QPushButton>(stored, QStringLiteral("BitBtn7"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        QCOMPARE(rowsOf(o.db, QStringLiteral("asnad")), 0);
    }

    // A stored contract shows the request's own text in «درخواست», and its edit's log line keeps the deal,
    // the contract type and the request apart.
    void aStoredContractShowsWhatWasStored()
    {
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file});
        const Parties p = addParties(Texts::rental, Texts::rental);
        const qint64 id = storedContract(p);
        const QString request =
            QStringLiteral("فایل شماره %1 متقاضیان --- درخواست رهن و اجاره آپارتمان در منطقه ونک")
                .arg(p.request);
        services().namayesh_gharardad(id, false);
        auto* w = WindowRegistry::current<TF_Gharardad>();
        QCOMPARE(text(w, QStringLiteral("darkhast_motaghazi")), request);
        child<QLineEdit>(w, QStringLiteral("fee_kol"))->setText(QStringLiteral("9000"));
        child<QPushButton>(w, QStringLiteral("BitBtn7"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        QCOMPARE(ServerAway::logLines(o.db.admin()).filter(QStringLiteral("ویرایش قرارداد")),
                 QStringList{
                     QStringLiteral("ویرایش قرارداد--- قرارداد شماره %1---نام مالک: علی---نام متقاضی: رضا---"
                                    "رهن و اجاره---مبایعه نامه---")
                         .arg(id) +
                     request});
    }

    // An account without the accounting right is not asked for the voucher, and the settlement never
    // opens to it; the accounting right withdrawn while the question is up is told with the contract
    // stored, and no voucher or settlement follows.
    void theVoucherNeedsTheBooksRight_data()
    {
        QTest::addColumn<bool>("books");
        QTest::addColumn<bool>("withdrawn");
        QTest::newRow("data entry only") << false << false;
        QTest::newRow("accounting withdrawn while asked") << true << true;
    }
    void theVoucherNeedsTheBooksRight()
    {
        QFETCH(bool, books);
        QFETCH(bool, withdrawn);
        MessageRecorder messages;
        Office o;
        QStringList rights{Rights::sabt_file};
        if (books)
            rights << Rights::hesabdari;
        o.logInAs(QStringLiteral("sara"), rights);
        TF_Gharardad* w = filledContract(addParties(Texts::rental, Texts::rental));
        if (withdrawn)
            messages.whileShowing(Texts::voucherQuestion,
                                  [&] { o.behindTheBack(QStringLiteral("sara"), Rights::hesabdari, false); });
        QVERIFY(!showsModally<TF_Gharardad_tasviye>(
            [&] { child<QPushButton>(w, QStringLiteral("ثبت"))->click(); }));
        QCOMPARE(rowsOf(o.db, QStringLiteral("gharardad")), 1);
        QCOMPARE(rowsOf(o.db, QStringLiteral("asnad")), 0);
        if (withdrawn) {
            QCOMPARE(messages.texts().size(), 2);
            QCOMPARE(messages.texts().first(), Texts::voucherQuestion);
            QVERIFY(messages.texts().last().startsWith(Texts::voucherMissing));
            QVERIFY(messages.texts().last().contains(Texts::refused));
        } else {
            QCOMPARE(messages.texts(), QStringList{Texts::saved});
        }
    }

    // A new form's caption names the number its save gives, after the newest record was deleted too; a
    // new office's first contract is number 1.
    void aNewFormNamesTheNumberItsSaveGives_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("empty");
        QTest::newRow("owner's file") << "owner" << false;
        QTest::newRow("request") << "request" << false;
        QTest::newRow("contract") << "contract" << false;
        QTest::newRow("first contract") << "contract" << true;
    }
    void aNewFormNamesTheNumberItsSaveGives()
    {
        QFETCH(QString, kind);
        QFETCH(bool, empty);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file});
        const Parties p = addParties(Texts::rental, Texts::rental);
        const QString table = kind == QLatin1String("owner")     ? QStringLiteral("malekin")
                              : kind == QLatin1String("request") ? QStringLiteral("motaghaziyan")
                                                                 : QStringLiteral("gharardad");
        const QString key = QStringLiteral("id_") + table;
        if (!empty) {
            const qint64 newest =
                TDatabase::instance().insert(table, {{QStringLiteral("user_name"), QStringLiteral("x")}});
            TDatabase::instance().exec(QStringLiteral("DELETE FROM `%1` WHERE `%2` = ?").arg(table, key),
                                       {newest});
        }
        const qint64 next =
            empty ? 1 : cell(QStringLiteral("SELECT MAX(`%1`) FROM `%2`").arg(key, table)).toLongLong() + 2;
        const QString suffix = QStringLiteral(" -> فایل شماره ") + QString::number(next);
        if (kind == QLatin1String("owner")) {
            OwnerForm* form = newOwnerForm();
            QVERIFY2(form->windowTitle().endsWith(suffix), qPrintable(form->windowTitle()));
            PersonHandBack::deliverTo(form->description().token, QStringLiteral("علی"), p.owner);
            form->setText(QStringLiteral("address_melk"), QStringLiteral("خیابان دو"));
            form->button(forms::Buttons::save)->click();
        } else if (kind == QLatin1String("request")) {
            RequestForm* form = newRequestForm();
            QVERIFY2(form->windowTitle().endsWith(suffix), qPrintable(form->windowTitle()));
            PersonHandBack::deliverTo(form->description().token, QStringLiteral("رضا"), p.applicant);
            form->button(forms::Buttons::save)->click();
        } else {
            TF_Gharardad* w = filledContract(p);
            QCOMPARE(w->windowTitle(), QStringLiteral("قراردادها") + suffix);
            if (empty)
                return;
            child<QPushButton>(w, QStringLiteral("ثبت"))->click();
        }
        QCOMPARE(cell(QStringLiteral("SELECT MAX(`%1`) FROM `%2`").arg(key, table)).toLongLong(), next);
    }

    // A new form names its own table's next number, however the clerk opened a record of the other table
    // meanwhile from a type menu left open; when another desk saved first, the caption names the number
    // the save gave while its box is up.
    void eachNewFormNamesItsOwnTablesNumber_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("request after a stored owner's file") << "request";
        QTest::newRow("owner's file after a stored request") << "owner";
        QTest::newRow("contract") << "contract";
    }
    void eachNewFormNamesItsOwnTablesNumber()
    {
        QFETCH(QString, kind);
        const bool owner = kind == QLatin1String("owner");
        const bool contract = kind == QLatin1String("contract");
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file});
        const Parties p = addParties(Texts::rental, Texts::rental);
        const QString table = owner      ? QStringLiteral("malekin")
                              : contract ? QStringLiteral("gharardad")
                                         : QStringLiteral("motaghaziyan");
        const QString key = QStringLiteral("id_") + table;
        const QString numbered = QStringLiteral(" -> فایل شماره %1");
        // The other table's newest record has a number above this table's next one.
        qint64 stored = 0;
        for (int i = 0; i < 3; ++i)
            stored = owner ? addRequest(p.applicant, Texts::purchase, QStringLiteral("آپارتمان"))
                           : addFile(p.owner, Texts::sale, QStringLiteral("آپارتمان"));
        const qint64 next =
            cell(QStringLiteral("SELECT COALESCE(MAX(`%1`), 0) FROM `%2`").arg(key, table)).toLongLong() + 1;
        QVERIFY(stored > next);

        QWidget* form = nullptr;
        if (contract) {
            form = filledContract(p);
        } else {
            // The type menu of the new form is left open while the stored record is opened.
            if (owner) {
                services().openOwnersMenu();
                child<QPushButton>(WindowRegistry::current<TF_Malekin>(), QStringLiteral("BitBtn1"))->click();
                services().namayesh_motaghaziyan(stored, false);
            } else {
                services().openApplicantsMenu();
                child<QPushButton>(WindowRegistry::current<TF_Motaghaziyan>(), QStringLiteral("BitBtn1"))
                    ->click();
                services().namayesh_malekin(stored, false);
            }
            QVERIFY(WindowRegistry::current(owner ? Texts::apartmentRequest : Texts::apartment)
                        ->windowTitle()
                        .endsWith(numbered.arg(stored)));
            auto* entry = owner ? static_cast<forms::EntryForm*>(
                                      WindowRegistry::current<TF_MaForoosh>()->chooseType(Texts::apartment))
                                : WindowRegistry::current<TF_MaKharid>()->chooseType(Texts::apartmentRequest);
            PersonHandBack::deliverTo(entry->description().token, QStringLiteral("علی"),
                                      owner ? p.owner : p.applicant);
            entry->setText(QStringLiteral("address_melk"), QStringLiteral("خیابان دو"));
            form = entry;
        }
        QVERIFY2(form->windowTitle().endsWith(numbered.arg(next)), qPrintable(form->windowTitle()));

        // Another desk saves first: this save gives the number after it.
        SecondWorkstation desk(o.db);
        desk.db().insert(table, {{QStringLiteral("user_name"), QStringLiteral("x")}});
        QString shownWithTheBox;
        messages.whileShowing(Texts::saved, [&] { shownWithTheBox = form->windowTitle(); });
        child<QPushButton>(form, contract ? QStringLiteral("ثبت") : forms::Buttons::save)->click();
        QCOMPARE(cell(QStringLiteral("SELECT MAX(`%1`) FROM `%2`").arg(key, table)).toLongLong(), next + 1);
        QVERIFY2(shownWithTheBox.endsWith(numbered.arg(next + 1)), qPrintable(shownWithTheBox));
    }

    // After Ctrl+U read-only views close where the new account may not reach what found them, as the
    // other windows close; a view a reminder opened stays, as every account sees the reminders.
    void aReadOnlyViewFollowsTheAccount()
    {
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::jostojoo_file});
        const Parties p = addParties(Texts::sale, Texts::purchase);
        view(quickSearch(SearchList::Files), p.file);
        QPointer<QWidget> file = WindowRegistry::current(Texts::apartment);
        QVERIFY(file && file->isVisible());
        child<QPushButton>(file, forms::Buttons::personCard)->click();
        QPointer<TF_Ashkhas> card = WindowRegistry::current<TF_Ashkhas>();
        QVERIFY(card && card->isVisible());
        services().namayesh_gharardad(storedContract(p), true);
        QPointer<TF_Gharardad> contract = WindowRegistry::current<TF_Gharardad>();
        QVERIFY(contract && contract->isVisible());
        QVERIFY(messages.texts().isEmpty());

        o.changeUserTo(QStringLiteral("reza"), {Rights::sms});
        QVERIFY(!file || !file->isVisible());
        QVERIFY(!card || !card->isVisible());
        QVERIFY(contract && contract->isVisible());
    }

    // A record a reminder opens read-only to an account without the data-entry right takes no typing in
    // its boxes, lists, ticks or amenities and leads to no picker; its «سایر اطلاعات» stands behind the
    // persons' right. The read-only contract takes nothing either.
    void aReadOnlyViewLeadsOnlyWhereItsAccountMayGo()
    {
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sms});
        const Parties p = addParties(Texts::sale, Texts::purchase);
        const qint64 contract = storedContract(p);
        // As «رجوع به مورد یادآوری» opens them to such an account.
        services().namayesh_malekin(p.file, true);
        auto* file = qobject_cast<forms::EntryForm*>(WindowRegistry::current(Texts::apartment));
        QVERIFY(file && file->isVisible() && file->mode() == forms::FormMode::ReadOnly);
        QVERIFY(takesNoInput(file));
        QVERIFY(!shown<TF_jostojoo_ashkhas>());
        child<QPushButton>(file, forms::Buttons::personCard)->click();
        QVERIFY2(messages.texts() == QStringList{Texts::refused},
                 qPrintable(messages.texts().join(QLatin1Char('\n'))));
        QVERIFY(!shown<TF_Ashkhas>());

        messages.clear();
        services().namayesh_gharardad(contract, true);
        auto* w = WindowRegistry::current<TF_Gharardad>();
        QVERIFY(w && w->isVisible());
        QVERIFY(takesNoInput(w));
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!shown<TF_jostojoo_malekin>() && !shown<TF_jostojoo_motaghaziyan>());
    }

    // The person picker stands behind the right of the window that opened it: a change of user to an
    // account without it closes the picker with its form.
    void thePersonPickerStandsBehindItsOpenersRight()
    {
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::sabt_file, Rights::sms});
        addParties(Texts::sale, Texts::purchase);
        OwnerForm* form = newOwnerForm();
        QTest::keyClicks(form->control(form->personField()), QStringLiteral("x"));
        QPointer<TF_jostojoo_ashkhas> picker = WindowRegistry::current<TF_jostojoo_ashkhas>();
        QVERIFY(picker && picker->isVisible());
        messages.answer(QMessageBox::Ok);
        o.changeUserTo(QStringLiteral("reza"), {Rights::sms});
        QVERIFY(!picker || !picker->isVisible());
    }

    // The contract search's double click and F3 open a contract under the search's right: withdrawn
    // meanwhile, they are refused and open nothing.
    void theContractSearchOpensNothingOnceItsRightIsGone_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("double click") << true;
        QTest::newRow("F3") << false;
    }
    void theContractSearchOpensNothingOnceItsRightIsGone()
    {
        QFETCH(bool, doubleClick);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {Rights::jostojoo_pish});
        const qint64 contract = storedContract(addParties(Texts::rental, Texts::rental));
        services().openContractSearch();
        TF_jostojoo_pish_gharardad* s = TF_jostojoo_pish_gharardad::instance();
        QVERIFY(s->isVisible());
        auto* grid = child<QTableView>(s, QStringLiteral("DBGridEh2"));
        const int row = s->model()->rowOfId(contract);
        QVERIFY(row >= 0);
        grid->setCurrentIndex(s->model()->index(row, 0));
        o.behindTheBack(QStringLiteral("sara"), Rights::jostojoo_pish, false);
        if (doubleClick)
            emit grid->doubleClicked(grid->currentIndex());
        else
            QTest::keyClick(grid, Qt::Key_F3);
        QCOMPARE(messages.texts(), QStringList{Texts::refused});
        auto* w = WindowRegistry::current<TF_Gharardad>();
        QVERIFY(!w || !w->isVisible());
    }

private:
    QTemporaryDir m_state;
};

QTEST_MAIN(TestClerkWork)
#include "tst_clerk_work.moc"
