// The clerk's work around a save: nothing typed or attached is dropped unasked, a stored record is told
// as stored and carries its log line and its voucher, a new form names the number its save gives, and
// read-only views follow the account. A proxy between the program and its server is cut while a box is
// up; rights are withdrawn by SQL behind the program's back.
#include <QCloseEvent>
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
#include "contracts/ContractFixture.h"
#include "contracts/ContractStore.h"
#include "contracts/Gharardad.h"
#include "contracts/Gharardad_tasviye.h"
#include "contracts/jostojoo_pish_gharardad.h"
#include "data/RuntimeSettings.h"
#include "data/UserHistory.h"
#include "data/Users.h"
#include "forms/EntryForm.h"
#include "owners/MaForoosh.h"
#include "owners/Malekin.h"
#include "owners/OwnerForm.h"
#include "persons/Ashkhas.h"
#include "search/ResultGrid.h"
#include "search/jostojoo.h"
#include "support/FileChoice.h"
#include "support/MessageRecorder.h"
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

// The lines of the user-action log, read behind the program's back.
QStringList logLines(const TestDatabase& t)
{
    QSqlQuery q(t.admin());
    q.exec(QStringLiteral("SELECT info FROM user_log ORDER BY id_user_log"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines;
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
        QCOMPARE(logLines(o.db).filter(QStringLiteral("فایل مالکین")), QStringList{line});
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
        QCOMPARE(logLines(o.db).filter(QStringLiteral("تصاویر")), QStringList());
        work.window->close();
        flushDeletes();
        QCOMPARE(logLines(o.db).filter(QStringLiteral("تصاویر")), QStringList());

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
        QCOMPARE(logLines(o.db).filter(QStringLiteral("تصاویر")), QStringList{picturesLogLine(table, id)});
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
