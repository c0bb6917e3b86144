// Rights on the ways a logged-in clerk still had around them: writes of windows left open, windows opened
// from other windows, menus left open, and a clerk's own work that needs no right beyond its own.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "accounting/BooksTesting.h"
#include "accounting/ChequeStore.h"
#include "accounting/ChequeTesting.h"
#include "accounting/Chek_daryafti.h"
#include "accounting/Daryaft.h"
#include "accounting/Hesabdari.h"
#include "accounting/PD_chek.h"
#include "accounting/Soorat_hesab.h"
#include "accounting/VoucherStore.h"
#include "admin/Backup.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/OfficeTesting.h"
#include "app/Update.h"
#include "app/Updater.h"
#include "app/Wiring.h"
#include "applicants/MaKharid.h"
#include "applicants/RequestForm.h"
#include "common/AppState.h"
#include "common/Dialogs.h"
#include "common/PersonHandBack.h"
#include "common/WindowRegistry.h"
#include "contracts/ContractFixture.h"
#include "contracts/ContractStore.h"
#include "contracts/Daraei.h"
#include "contracts/Daraei_info.h"
#include "contracts/Gharardad.h"
#include "contracts/Gharardad_tasviye.h"
#include "contracts/jostojoo_pish_gharardad.h"
#include "data/Users.h"
#include "forms/EntryForm.h"
#include "messaging/Sms_ersal.h"
#include "messaging/Yadavari.h"
#include "messaging/Yadavari_namayesh.h"
#include "persons/Ashkhas.h"
#include "search/Arshiv.h"
#include "search/ResultGrid.h"
#include "search/jostojoo.h"
#include "search/jostojoo_pish_malekin.h"
#include "search/jostojoo_pish_natije.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using namespace vrn::test;

namespace {

// The tests compare the recorder's whole list of messages with a list holding just this text, so a
// refusal must come once, in exactly these words, with no other message before or after it.
const QString refused = QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString voucherQuestion = QStringLiteral("آیا مایلید سند حسابداری اتوماتیک صادر شود؟");
// This is the opening of a longer message: the reason follows it, so the test checks it with
// startsWith and looks for the reason separately.
const QString voucherMissing = QStringLiteral("قرارداد ثبت شد، اما سند حسابداری کمیسیون آن صادر نشد:");
const QString anotherCheque = QStringLiteral("چک دیگری هم وجود دارد؟");

// What a table holds, to compare before and after.
QVariant contents(const QString& table)
{
    // The statement answers one row per table, its name in column 0 and the checksum in column 1.
    // A changed, added or deleted row alters the checksum, so two equal values stand for an
    // untouched table without the test reading any columns.
    QSqlQuery q = TDatabase::instance().exec(QStringLiteral("CHECKSUM TABLE `%1`").arg(table));
    return q.next() ? q.value(1) : QVariant();
}

int logLines()
{
    // Compared for equality before and after an act, so a refused act must not log even its
    // attempt.
    return TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt();
}

// The file and folder dialogs answered, and asked for counted.
struct DialogAnswers : DialogHandler
{
    // The files the dialogs answer with lie here and go with the handler, so each test row that
    // declares its own DialogAnswers starts from an empty folder.
    QTemporaryDir dir;
    // Raised by the multiple-file and the folder dialog alone; the single-file and the save dialog
    // leave it as it is. A test that expects 0 thereby demands that the right is checked before
    // the clerk is asked for files or a folder.
    int asked = 0;
    // The handler is global to the program: it is put in place for the lifetime of this object and
    // taken out by the destructor, so no dialog call can reach an object that is gone. Two of
    // these at once would not nest, as the first to go clears the handler for both.
    DialogAnswers() { Dialogs::setHandler(this); }
    ~DialogAnswers() override { Dialogs::setHandler(nullptr); }
    // An empty name is what a cancelled dialog gives, so code that asks for a single file gets
    // none.
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        ++asked;
        // A real file is written, so that the code behind the dialog has something to read should
        // it get that far. Its fixed name lets written() leave it out again.
        QFile f(dir.filePath(QStringLiteral("scan.txt")));
        f.open(QIODevice::WriteOnly);
        f.write("scan");
        return {f.fileName()};
    }
    // The name a save dialog answers with, in dir (none when empty).
    QString saveAs;
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        // With saveAs left empty the dialog counts as cancelled. With saveAs "statement.pdf" it
        // answers the full path in dir, so whatever is written there shows up in written().
        return saveAs.isEmpty() ? QString() : dir.filePath(saveAs);
    }
    QString existingDirectory(QWidget*, const QString&, const QString&) override
    {
        ++asked;
        // Each folder question gets the same folder, so a backup with two folders to fill would
        // leave its files in one place.
        return dir.path();
    }
    // The files in dir, but the scanned one.
    QStringList written() const
    {
        // Hidden files are listed as well, so a file started under a dotted name would count as
        // written too.
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("scan.txt"));
        return files;
    }
};

// The contract search showing the contract as its current row.
TF_jostojoo_pish_gharardad* searchShowing(qint64 contract)
{
    // There is one instance of this search, shown and hidden rather than made anew. It is opened
    // through the services only when it is not on the screen, so a search already showing keeps
    // the state it was opened with.
    TF_jostojoo_pish_gharardad* s = TF_jostojoo_pish_gharardad::instance();
    if (!s->isVisible())
        services().openContractSearch();
    auto* grid = child<QTableView>(s, QStringLiteral("DBGridEh2"));
    const int row = s->model()->rowOfId(contract);
    // QVERIFY returns without a value and cannot stand in a function that returns a pointer. A
    // contract that is not listed therefore ends the whole run here, instead of letting the caller
    // press a button on some other row.
    if (row < 0)
        qFatal("the contract is not listed");
    // The search's buttons and F3 work on the current row, so callers press them right after this
    // without choosing a row themselves.
    grid->setCurrentIndex(s->model()->index(row, 0));
    return s;
}

// The classes of the visible windows.
QStringList shownWindows()
{
    // One entry per visible window, so two windows of one class appear twice. The namespace is cut
    // off, which lets the tests name a class as "TF_jostojoo".
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << QString::fromLatin1(w->metaObject()->className()).remove(QStringLiteral("vrn::"));
    return shown;
}

// The entry form on the screen (an owner's file or a request), if any.
forms::EntryForm* shownForm()
{
    // Owner's files and requests share the EntryForm base, so the cast finds either kind. The
    // first visible one is returned, which is the form meant as long as a test keeps just one
    // open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<forms::EntryForm*>(w); form && form->isVisible())
            return form;
    return nullptr;
}

// Window shortcuts need the window active.
bool activate(QWidget* w)
{
    w->activateWindow();
    // Runs the event loop until the window system reports the window as active, or gives up after
    // a time and returns false. Callers verify the result, so a key press that would reach nothing
    // fails there with a clear cause.
    return QTest::qWaitForWindowActive(w);
}

} // namespace

// Each test logs a clerk into a fresh Office with a short list of rights, opens a window, and then
// acts in it, in many cases after the right or the account was taken away behind the window's
// back. What counts is the recorded messages, the windows on the screen and the stored data. The
// slots ending in _data supply the rows of the test of the same name, and their columns must match
// its QFETCH names and types. MessageRecorder is declared before Office, so it still stands while
// Office is torn down.
class TestRightsPaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once, before the first test. The folder is a member, so it lasts as long as the
        // test object and not merely as long as this function.
        keepOfficeStateIn(m_state);
        // An update check finds no server at once.
        qputenv("VRN_UPDATE_URL", "http://127.0.0.1:1");
        // 1403/07/25.
        Clock::setSource([] { return QDateTime(QDate(2024, 10, 16), QTime(10, 0)); });
    }
    // Runs before each data row, so each one starts on the same day whatever clock an earlier row
    // left. The reminder test depends on it: its reminder is dated 1403/07/25, the day set here,
    // and must count as today's.
    void init()
    {
        Clock::setSource([] { return QDateTime(QDate(2024, 10, 16), QTime(10, 0)); });
    }

    // A window left open writes only while its account exists and holds the window's right: meanwhile
    // another workstation deleted the account or withdrew the right. Refused in Persian, nothing written.
    void aWindowLeftOpenChecksItsRightWhenItWrites_data()
    {
        // The window column both names the row and selects the branch in the test, which compares
        // it literally, by the prefix "archive" and by the suffix "quick search". A renamed row
        // must be renamed there too, or it falls into the last branch, the contract attachments.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<bool>("deleted");
        // Seven ways of writing, each run with the account deleted and with the right withdrawn,
        // make 14 rows. The tables are those that the act would change if it went through; the
        // update has none and is judged by the updater instead.
        const struct
        {
            const char* window;
            QString right;
            QStringList tables;
        } windows[] = {
            {"statement delete", Rights::hesabdari, {"asnad", "hesab"}},
            {"cheque take back", Rights::hesabdari, {"chek", "asnad"}},
            {"archive from the quick search", Rights::jostojoo_file, {"malekin", "setting", "yadavari"}},
            {"archive from the advanced results", Rights::jostojoo_pish, {"malekin", "setting", "yadavari"}},
            {"backup folder", Rights::tanzimat, {"setting"}},
            {"update", Rights::tanzimat, {}},
            {"contract attachments", Rights::sabt_file, {"gharardad"}},
        };
        for (const auto& w : windows) {
            QTest::addRow("%s, account deleted", w.window) << w.window << w.right << w.tables << true;
            QTest::addRow("%s, right withdrawn", w.window) << w.window << w.right << w.tables << false;
        }
    }
    // Runs in a fixed order: set up the window while the right holds, keep the click in act, take
    // the checksums, take the right away, run act, compare. Checksums taken before the set-up was
    // complete would report the test's own rows as changes.
    void aWindowLeftOpenChecksItsRightWhenItWrites()
    {
        QFETCH(QString, window);
        QFETCH(QString, right);
        QFETCH(QStringList, tables);
        QFETCH(bool, deleted);
        MessageRecorder messages;
        DialogAnswers dialogs;
        Updater updater;
        Office o;
        // Just the rights of the way in.
        QStringList rights{right};
        // Some ways in need a second right. Only the one in the right column is withdrawn later,
        // so here the clerk loses the advanced search but keeps jostojoo_file, and the archive
        // must still be refused: holding the other right is not enough.
        if (window.startsWith(QLatin1String("archive from the advanced")))
            rights << Rights::jostojoo_file;
        if (window == QLatin1String("contract attachments"))
            rights << Rights::jostojoo_pish;
        o.logInAs(QStringLiteral("sara"), rights);
        // Holds references to the locals of this test, so whatever calls it, act included, must
        // run before the function returns.
        const auto takeAway = [&] { o.behindTheBack(QStringLiteral("sara"), right, deleted); };

        // The window open, and what the clerk does in it once the right is gone.
        std::function<void()> act;
        if (window == QLatin1String("statement delete")) {
            addTestAccounts();
            // Posts a single row of 700 on account 57, so the statement opened below has exactly
            // one row, and the row picked for deletion is certain.
            VoucherStore().postTyped(
                {1, QStringLiteral("1403/02/02"), 57, QStringLiteral("سند"), QStringLiteral("اجاره"), 700, 0},
                false);
            auto* w = TF_Soorat_hesab::open();
            w->showAccount(57, QStringLiteral("مستاجر"));
            auto* grid = child<QTableView>(w, QStringLiteral("DBGridEh1"));
            QCOMPARE(w->model()->rowCount(), 1);
            grid->setCurrentIndex(w->model()->index(0, 1));
            // Setting the current index from code does not emit clicked, as a mouse would. The
            // signal is sent by hand so that whatever the window ties to a click on a row happens
            // before the delete button is pressed.
            emit grid->clicked(grid->currentIndex());
            act = [=] { child<QPushButton>(w, QStringLiteral("BitBtn6"))->click(); };
        } else if (window == QLatin1String("cheque take back")) {
            addTestAccounts();
            ChequeStore store;
            const qint64 id = store.record(treasuryHeader(Treasury::Receipt), {QStringLiteral("ملت"),
                                                                               QStringLiteral("مرکزی"),
                                                                               {},
                                                                               QStringLiteral("1"),
                                                                               QStringLiteral("7"),
                                                                               QStringLiteral("1402/08/15"),
                                                                               {},
                                                                               500});
            // The cheque is recorded and then sent to account 58 while the right still holds, so
            // there is a sending to take back. Both steps write to the tables compared later,
            // which is why they come before the checksums.
            store.send({chequeId(QStringLiteral("7"))}, 58);
            Q_UNUSED(id);
            auto* reg = TF_Chek_daryafti::open();
            tickAllStates(reg);
            makeCurrent(reg, chequeId(QStringLiteral("7")));
            act = [=] { child<QPushButton>(reg, QStringLiteral("pas_bank"))->click(); };
        } else if (window.startsWith(QLatin1String("archive"))) {
            const qint64 file = TDatabase::instance().insert(
                QStringLiteral("malekin"), {{QStringLiteral("name_malek"), QStringLiteral("m")},
                                            {QStringLiteral("moamele_type"), QStringLiteral("فروش")},
                                            {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}});
            // Both archive cases fill these three variables, so a single act below serves the
            // quick search and the advanced results alike.
            QWidget* from = nullptr;
            ResultGrid* grid = nullptr;
            QString button;
            if (window.endsWith(QLatin1String("quick search"))) {
                auto* search = TF_jostojoo::open();
                grid = search->grid(SearchList::Files);
                from = search;
                button = QStringLiteral("BitBtn8");
            } else {
                auto* criteria = TF_jostojoo_pish_malekin::open();
                // Runs the advanced search with its criteria as they open, which puts up the
                // results window that the registry then returns. The file stored above must be
                // among the results, as the row check below demands.
                criteria->BitBtn8Click();
                auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
                QVERIFY(results);
                grid = results->grid(SearchList::Files);
                from = results;
                button = QStringLiteral("BitBtn8");
            }
            const int row = grid->model()->rowOfId(file);
            QVERIFY(row >= 0);
            grid->setCurrentIndex(grid->model()->index(row, 0));
            act = [=] {
                // The watcher is set before the archive button is pressed, because the click opens
                // the dialog and the rest has to happen inside it. The right still holds when the
                // dialog opens and is gone when its button is pressed, so the refusal has to come
                // from the write and not from the opening.
                whenShown<TF_Arshiv>([&](TF_Arshiv* dialog) {
                    takeAway();
                    dialog->findChild<QComboBox*>(QStringLiteral("arshiv_ellat"))
                        ->setEditText(QStringLiteral("sold"));
                    child<QPushButton>(dialog, QStringLiteral("BitBtn3"))->click();
                });
                QPushButton* archive = from->findChild<QPushButton*>(button);
                // A null button would crash at the click below; this ends the run with a reason
                // instead.
                if (!archive)
                    qFatal("no archive button");
                archive->click();
            };
        } else if (window == QLatin1String("backup folder")) {
            services().openBackup();
            auto* w = WindowRegistry::current<TF_Backup>();
            QVERIFY(w && w->isVisible());
            act = [=] { w->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click(); };
        } else if (window == QLatin1String("update")) {
            // The window is on the heap and deletes itself on closing, while the updater it works
            // with is a local of the test, so the test can still ask the updater afterwards
            // whether anything was started.
            auto* w = new TF_update(&updater);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
            act = [=] { child<QPushButton>(w, QStringLiteral("BitBtn1"))->click(); };
        } else {
            const qint64 contract =
                storedContract(addParties(QStringLiteral("رهن و اجاره"), QStringLiteral("رهن و اجاره")));
            child<QPushButton>(searchShowing(contract), QStringLiteral("BitBtn6"))->click();
            auto* w = WindowRegistry::current<TF_Gharardad>();
            // The window must show the stored contract, not an empty new one, so that the
            // attachments button has a record to write to and the refusal can come from nothing
            // but the right.
            QVERIFY(w && w->isVisible() && w->storedId() == contract);
            act = [=] { child<QPushButton>(w, QStringLiteral("BitBtn5"))->click(); };
        }
        // A failed check inside a helper returns from that helper alone and the test would run on.
        // This stops it here, before results are compared on a half-built window.
        QVERIFY(!QTest::currentTestFailed());

        // The state is read after the set-up and before the right is taken away. The change made
        // behind the clerk's back must therefore touch neither these tables nor user_log, or the
        // comparison would blame the window for it.
        QList<QVariant> before;
        for (const QString& t : tables)
            before << contents(t);
        const int logged = logLines();
        messages.clear();
        // The archive dialog takes the right away while it is open itself.
        if (!window.startsWith(QLatin1String("archive")))
            takeAway();
        act();
        QCOMPARE(messages.texts(), QStringList{refused});
        // Runs not once for the update, whose list is empty. On a failure the name of the changed
        // table is printed.
        for (int i = 0; i < tables.size(); ++i)
            QVERIFY2(contents(tables.at(i)) == before.at(i), qPrintable(tables.at(i)));
        QCOMPARE(logLines(), logged);
        // Still 0 although the backup folder and the attachments button would both open a dialog:
        // the refusal has to come before the question, not after the clerk has chosen.
        QCOMPARE(dialogs.asked, 0);
        // The refused click on the update window must not have started a check in the background,
        // which neither a table nor a message would show.
        QVERIFY(!updater.isBusy());
    }

    // Every act of a window behind a right runs under it, a file written as much as a row: the backup,
    // the tax office's file, the statement's PDF from its preview (which follows the window that showed it)
    // and the quick search's sheet. Meanwhile another workstation deleted the account or withdrew the right.
    void aFileIsWrittenOnlyUnderTheWindowsRight_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("deleted");
        // Four acts, each with the account deleted and with the right withdrawn, make eight rows.
        // The act column picks the branch in the test, and a name that matches none of its
        // comparisons runs the quick search sheet.
        const struct
        {
            const char* act;
            QString right;
        } acts[] = {
            {"backup", Rights::tanzimat},
            {"tax office file", Rights::hesabdari},
            {"statement PDF", Rights::hesabdari},
            {"quick search sheet", Rights::jostojoo_file},
        };
        for (const auto& a : acts) {
            QTest::addRow("%s, account deleted", a.act) << a.act << a.right << true;
            QTest::addRow("%s, right withdrawn", a.act) << a.act << a.right << false;
        }
    }
    // Each branch prepares its window and a dialog answer that would let the file be written, then
    // leaves the final press in click. An empty folder at the end is thus owed to the refusal and
    // not to a cancelled dialog.
    void aFileIsWrittenOnlyUnderTheWindowsRight()
    {
        QFETCH(QString, act);
        QFETCH(QString, right);
        QFETCH(bool, deleted);
        MessageRecorder messages;
        DialogAnswers dialogs;
        Office o;
        o.logInAs(QStringLiteral("sara"), {right});
        const auto takeAway = [&] { o.behindTheBack(QStringLiteral("sara"), right, deleted); };
        // True when click takes the right away itself, part of the way through. The common part
        // below then neither takes it first nor compares the log, since opening the preview
        // happens while the clerk still holds the right and may be logged.
        bool takenInside = false;
        std::function<void()> click;
        if (act == QLatin1String("backup")) {
            services().openBackup();
            auto* w = WindowRegistry::current<TF_Backup>();
            QVERIFY(w && w->isVisible());
            // Both folders chosen while the right held.
            child<QAbstractButton>(w, QStringLiteral("SpeedButton1"))->click();
            // Both buttons are answered with the same temporary folder, so a backup written to
            // either one would be found by written().
            child<QAbstractButton>(w, QStringLiteral("SpeedButton2"))->click();
            click = [=] { child<QPushButton>(w, QStringLiteral("BitBtn2"))->click(); };
        } else if (act == QLatin1String("tax office file")) {
            // A contract of the season the window offers first.
            TDatabase::instance().insert(QStringLiteral("gharardad"),
                                         {{QStringLiteral("gharardad_date"), QStringLiteral("1394/02/02")},
                                          {QStringLiteral("name_malek"), QStringLiteral("o")},
                                          {QStringLiteral("name_motaghazi"), QStringLiteral("a")}});
            services().showTaxOfficeFile();
            auto* w = WindowRegistry::current<TF_Daraei>();
            QVERIFY(w && w->isVisible());
            dialogs.saveAs = QStringLiteral("season.sqlite");
            // The taxpayer's window, should it open, closes as it is.
            QTimer::singleShot(0, [] {
                // A zero timer fires only when an event loop runs. If the taxpayer's window opens
                // and waits, this closes it from inside that wait and the click can return; if it
                // never opens, nothing is found and nothing is done.
                if (auto* info = WindowRegistry::current<TF_Daraei_info>())
                    info->close();
            });
            click = [=] { child<QPushButton>(w, QStringLiteral("BitBtn1"))->click(); };
        } else if (act == QLatin1String("statement PDF")) {
            addTestAccounts();
            VoucherStore().postTyped(
                {1, QStringLiteral("1403/02/02"), 57, QStringLiteral("سند"), QStringLiteral("اجاره"), 700, 0},
                false);
            auto* w = TF_Soorat_hesab::open();
            w->showAccount(57, QStringLiteral("مستاجر"));
            dialogs.saveAs = QStringLiteral("statement.pdf");
            // The right goes while the preview is open, then its PDF button is pressed.
            takenInside = true;
            click = [=, &messages] {
                // The button opens the preview and does not return until it closes, so the rest
                // has to run from a timer inside the preview's own loop. The timer is local to
                // this lambda and is gone once the click has returned.
                QTimer poll;
                poll.setInterval(20);
                QObject::connect(&poll, &QTimer::timeout, [&] {
                    // Asked every 20 ms until a modal dialog is up; before that the cast gives
                    // null and the timer simply goes on.
                    auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    if (!preview)
                        return;
                    // Stopped before anything else, as a message or dialog raised below may run a
                    // loop of its own, and a second tick there would start these steps again.
                    poll.stop();
                    takeAway();
                    // Cleared after the right is gone, so only what the PDF button says is left to
                    // compare.
                    messages.clear();
                    preview->findChild<QAction*>(QStringLiteral("export_pdf"))->trigger();
                    // Closes the preview, without which the click that opened it would never
                    // return.
                    preview->reject();
                });
                poll.start();
                child<QPushButton>(w, QStringLiteral("BitBtn7"))->click();
            };
        } else {
            TDatabase::instance().insert(QStringLiteral("malekin"),
                                         {{QStringLiteral("name_malek"), QStringLiteral("m")},
                                          {QStringLiteral("moamele_type"), QStringLiteral("فروش")},
                                          {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}});
            auto* search = TF_jostojoo::open();
            // With one file listed there is something to export, so a missing sheet cannot be put
            // down to an empty list.
            QCOMPARE(search->grid(SearchList::Files)->model()->rowCount(), 1);
            dialogs.saveAs = QStringLiteral("files.xlsx");
            click = [=] { child<QPushButton>(search, QStringLiteral("excel_export_malekin"))->click(); };
        }
        QVERIFY(!QTest::currentTestFailed());

        const int logged = logLines();
        messages.clear();
        if (!takenInside)
            takeAway();
        click();
        QCOMPARE(messages.texts(), QStringList{refused});
        // The save name was set or the folders were chosen beforehand, so a file started before
        // the check of the right, even an empty one, would be seen here.
        QCOMPARE(dialogs.written(), QStringList());
        if (!takenInside)
            QCOMPARE(logLines(), logged);
    }

    // The contract search opens a contract for editing behind the contract window's right; read-only
    // it stays part of the search.
    void theContractSearchEditsBehindTheDataEntryRight_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("opens");
        QTest::newRow("advanced search only") << QStringList{Rights::jostojoo_pish} << false;
        QTest::newRow("with data entry") << QStringList{Rights::jostojoo_pish, Rights::sabt_file} << true;
    }
    void theContractSearchEditsBehindTheDataEntryRight()
    {
        QFETCH(QStringList, rights);
        QFETCH(bool, opens);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), rights);
        const qint64 contract =
            storedContract(addParties(QStringLiteral("رهن و اجاره"), QStringLiteral("رهن و اجاره")));
        TF_jostojoo_pish_gharardad* s = searchShowing(contract);
        child<QPushButton>(s, QStringLiteral("BitBtn6"))->click();
        auto* w = WindowRegistry::current<TF_Gharardad>();
        // The registry may have no contract window at all after a refusal, so a null pointer
        // counts as not open.
        QCOMPARE(w && w->isVisible(), opens);
        QCOMPARE(messages.texts(), opens ? QStringList() : QStringList{refused});
        // The window opened for editing is closed first, so that the one found after F3 is known
        // to come from the read-only view.
        if (w)
            w->close();
        messages.clear();
        // F3 in the grid views it whatever the rights.
        QTest::keyClick(child<QTableView>(s, QStringLiteral("DBGridEh2")), Qt::Key_F3);
        w = WindowRegistry::current<TF_Gharardad>();
        QVERIFY(w && w->isVisible() && w->storedId() == contract);
        // The attachments button is taken as the mark of the view: hidden, the contract was opened
        // read-only, even for the account that may edit it.
        QVERIFY(child<QPushButton>(w, QStringLiteral("BitBtn5"))->isHidden());
        QVERIFY(messages.texts().isEmpty());
    }

    // The contract search stands behind the right of the window that showed it: a change of user to an
    // account without that right closes it, as it closes the other windows behind a right.
    void theContractSearchClosesForAUserWithoutItsRight_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("next");
        QTest::addColumn<bool>("stays");
        const QStringList advanced{Rights::jostojoo_pish};
        const QStringList entry{Rights::sabt_file};
        QTest::newRow("chooser, next holds nothing")
            << "chooser" << advanced << QStringList{Rights::sms} << false;
        // The next account holds the same right as in the last row, yet here the search closes and
        // there it stays. What decides is the window it was opened from: from the chooser it needs
        // the advanced search's right, from the contract window the data entry right.
        QTest::newRow("chooser, next data entry only") << "chooser" << advanced << entry << false;
        QTest::newRow("chooser, next advanced search") << "chooser" << advanced << advanced << true;
        QTest::newRow("contract window, next advanced search only")
            << "contract window" << entry << advanced << false;
        QTest::newRow("contract window, next data entry") << "contract window" << entry << entry << true;
    }
    void theContractSearchClosesForAUserWithoutItsRight()
    {
        QFETCH(QString, from);
        QFETCH(QStringList, first);
        QFETCH(QStringList, next);
        QFETCH(bool, stays);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), first);
        if (from == QLatin1String("chooser")) {
            services().openContractSearch();
        } else {
            services().openContracts();
            // Opens the same search as the chooser does, but from the contract window, so the
            // right it stands behind is that of data entry.
            child<QPushButton>(WindowRegistry::current<TF_Gharardad>(), QStringLiteral("search_gharardad"))
                ->click();
        }
        QVERIFY(TF_jostojoo_pish_gharardad::instance()->isVisible());
        o.changeUserTo(QStringLiteral("reza"), next);
        QCOMPARE(TF_jostojoo_pish_gharardad::instance()->isVisible(), stays);
        // Closing for the next user happens without a word; a refusal here would be shown to
        // someone who had asked for nothing.
        QVERIFY(messages.texts().isEmpty());
    }

    // "موارد مناسب" opens the advanced search's criteria and results: behind that search's right. A
    // refusal leaves the quick search as it was.
    void matchingNeedsTheAdvancedSearchRight_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("opens");
        for (bool fromFile : {true, false}) {
            const char* from = fromFile ? "file" : "request";
            QTest::addRow("%s, quick search only", from)
                << fromFile << QStringList{Rights::jostojoo_file} << false;
            QTest::addRow("%s, with the advanced search", from)
                << fromFile << QStringList{Rights::jostojoo_file, Rights::jostojoo_pish} << true;
        }
    }
    void matchingNeedsTheAdvancedSearchRight()
    {
        QFETCH(bool, fromFile);
        QFETCH(QStringList, rights);
        QFETCH(bool, opens);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), rights);
        // The file and the request get the same deal and property type, so one set of values
        // serves both directions of the matching.
        const Row deal{{QStringLiteral("moamele_type"), QStringLiteral("فروش")},
                       {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")}};
        const qint64 id = fromFile ? TDatabase::instance().insert(
                                         QStringLiteral("malekin"),
                                         Row{{QStringLiteral("name_malek"), QStringLiteral("m")}} + deal)
                                   : TDatabase::instance().insert(
                                         QStringLiteral("motaghaziyan"),
                                         Row{{QStringLiteral("name_motaghazi"), QStringLiteral("r")}} + deal);
        services().openQuickSearch();
        auto* search = WindowRegistry::current<TF_jostojoo>();
        ResultGrid* grid = search->grid(fromFile ? SearchList::Files : SearchList::Requests);
        // The match is made for the current row, so the record just stored is chosen by its id and
        // not by its place in the list.
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowOfId(id), 0));
        messages.clear();
        const int logged = logLines();
        // The two lists have a button each: BitBtn9 matches the chosen file, BitBtn14 the chosen
        // request.
        child<QPushButton>(search, QString::fromLatin1(fromFile ? "BitBtn9" : "BitBtn14"))->click();
        QCOMPARE(messages.texts(), opens ? QStringList() : QStringList{refused});
        // A refused act leaves no line in the log.
        if (!opens)
            QCOMPARE(logLines(), logged);
        // Both sides are checked: with the right the results are up and the quick search has left
        // the screen, without it no results appear and the quick search is still there.
        QCOMPARE(shownWindows().contains(QStringLiteral("TF_jostojoo_pish_natije")), opens);
        QCOMPARE(search->isVisible(), !opens);
    }

    // A menu left open checks its right at each of its buttons, as the main window's buttons do.
    void aMenuLeftOpenChecksItsRightAtEachButton_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("deleted");
        // Four menus under two ways of losing the right give eight rows. The button named is one
        // inside the menu, pressed after the right is gone, not the one that opens the menu.
        for (bool deleted : {true, false}) {
            const char* how = deleted ? "account deleted" : "right withdrawn";
            QTest::addRow("accounting, %s", how) << "accounting" << Rights::hesabdari << "BitBtn7" << deleted;
            QTest::addRow("settings, %s", how) << "settings" << Rights::tanzimat << "BitBtn6" << deleted;
            QTest::addRow("SMS, %s", how) << "SMS" << Rights::sms << "BitBtn1" << deleted;
            QTest::addRow("advanced search, %s", how)
                << "advanced search" << Rights::jostojoo_pish << "BitBtn1" << deleted;
        }
    }
    void aMenuLeftOpenChecksItsRightAtEachButton()
    {
        QFETCH(QString, menu);
        QFETCH(QString, right);
        QFETCH(QString, button);
        QFETCH(bool, deleted);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), {right});
        const QStringList before = shownWindows();
        const char* mainButton = menu == QLatin1String("accounting") ? "BitBtn4"
                                 : menu == QLatin1String("settings") ? "BitBtn5"
                                                                     : "BitBtn6";
        if (menu == QLatin1String("accounting"))
            services().openAccounting();
        else if (menu == QLatin1String("SMS"))
            services().openSmsMenu();
        else if (menu == QLatin1String("advanced search"))
            services().openAdvancedSearch();
        else
            QTest::mouseClick(o.main.findChild<QPushButton*>(QString::fromLatin1(mainButton)),
                              Qt::LeftButton);
        // The menu is recognised as the visible window whose class was not on the screen before,
        // so the test need not know the class of each menu. That works only while no window of the
        // same class is open beforehand.
        QWidget* opened = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() &&
                !before.contains(
                    QString::fromLatin1(w->metaObject()->className()).remove(QStringLiteral("vrn::"))))
                opened = w;
        QVERIFY(opened);
        QVERIFY(messages.texts().isEmpty());
        // Taken with the menu open. The same list is expected after the refused click, so the
        // button may neither open a window nor close the menu.
        const QStringList withMenu = shownWindows();
        o.behindTheBack(QStringLiteral("sara"), right, deleted);
        child<QPushButton>(opened, button)->click();
        QCOMPARE(messages.texts(), QStringList{refused});
        QCOMPARE(shownWindows(), withMenu);
    }

    // The voucher and its settlement are the accounting right's: an account without it is not asked for
    // the voucher and never meets the settlement's refusing buttons; one with it gets the receipt.
    void theSettlementDecidesAtTheClick_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("receipt");
        QTest::newRow("data entry only") << QStringList{Rights::sabt_file} << false;
        QTest::newRow("with accounting") << QStringList{Rights::sabt_file, Rights::hesabdari} << true;
    }
    void theSettlementDecidesAtTheClick()
    {
        QFETCH(QStringList, rights);
        QFETCH(bool, receipt);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), rights);
        // The contract is filled in but not yet saved; pressing the save button further down
        // starts the questions and the settlement.
        TF_Gharardad* w =
            filledContract(addParties(QStringLiteral("رهن و اجاره"), QStringLiteral("رهن و اجاره")));
        bool settled = false;
        bool receiptShown = false;
        QStringList said;
        // Looks once the settlement's modal loop runs; a settlement that never shows leaves nothing behind.
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* s = WindowRegistry::current<TF_Gharardad_tasviye>();
            if (!s || !s->isVisible())
                return;
            settled = true;
            // Marks where the settlement's messages begin, as the voucher question was recorded
            // before it. What follows this point goes into said and must stay empty, since the
            // receipt has to open without a refusal.
            const qsizetype before = messages.texts().size();
            receiptShown =
                showsModally<TF_Daryaft>([&] { child<QPushButton>(s, QStringLiteral("BitBtn1"))->click(); });
            said = messages.texts().mid(before);
            // Ends the settlement's modal loop, which lets the save click below return.
            s->close();
        });
        look.start(0);
        child<QPushButton>(w, QStringLiteral("ثبت"))->click();
        // All three results follow the accounting right. In the row without it the timer's work is
        // never done, so settled and receiptShown keep their false and said stays empty.
        QCOMPARE(settled, receipt);
        QCOMPARE(receiptShown, receipt);
        QVERIFY(said.isEmpty());
        QCOMPARE(messages.texts().contains(voucherQuestion), receipt);
    }

    // After a contract or a request is saved, the SMS window follows for an account holding the SMS right;
    // another account's save ends with its success message alone.
    void theFollowUpSmsOnlyForTheSmsRight_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("sms");
        for (const char* record : {"contract", "request"}) {
            QTest::addRow("%s, no SMS right", record) << record << false;
            QTest::addRow("%s, SMS right", record) << record << true;
        }
    }
    void theFollowUpSmsOnlyForTheSmsRight()
    {
        QFETCH(QString, record);
        QFETCH(bool, sms);
        MessageRecorder messages;
        Office o;
        QStringList rights{Rights::sabt_file};
        if (sms)
            rights << Rights::sms;
        o.logInAs(QStringLiteral("sara"), rights);
        const Parties p = addParties(QStringLiteral("رهن و اجاره"), QStringLiteral("رهن و اجاره"));
        bool composed = false;
        if (record == QLatin1String("contract")) {
            TF_Gharardad* w = filledContract(p);
            // No voucher question without the accounting right.
            composed =
                showsModally<TF_Sms_ersal>([&] { child<QPushButton>(w, QStringLiteral("ثبت"))->click(); });
            QCOMPARE(count(QStringLiteral("gharardad")), 1);
            QCOMPARE(messages.texts(), QStringList{saved});
        } else {
            RequestForm* form =
                TF_MaKharid::openFor(QStringLiteral("خرید"))->chooseType(QStringLiteral("TF_MoAparteman"));
            // Hands the applicant to the form by its token, the way a person window returns a
            // chosen person, so the request has its person before it is saved.
            PersonHandBack::deliverTo(form->description().token, QStringLiteral("رضا"), p.applicant);
            // The helper has already stored a request among the parties, so the test looks for one
            // more than before. No contract was stored beforehand, hence the plain 1 in the other
            // branch.
            const int requests = count(QStringLiteral("motaghaziyan"));
            composed = showsModally<TF_Sms_ersal>([&] { form->button(QStringLiteral("BitBtn3"))->click(); });
            QCOMPARE(count(QStringLiteral("motaghaziyan")), requests + 1);
            QCOMPARE(messages.texts(), QStringList{saved});
        }
        // Without the SMS right no window may appear and, as the single message above shows, no
        // refusal either: the follow-up is left out, not attempted and refused.
        QCOMPARE(composed, sms);
    }

    // A read-only view opens for an account that may see the record, whatever else it holds: Esc closes it
    // without a word, and each of its buttons answers to its own right (the person card's SMS to the SMS
    // right, as the list's SMS button does). The card is reached from the quick search, and from the
    // read-only owner's file or request («سایر اطلاعات»), from the quick search or the advanced results;
    // F4 in such a form's name field opens no new person, as its button is not offered.
    void aReadOnlyViewServesWhoeverMaySeeIt_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("rights");
        for (const char* from : {"quick search", "owner's file", "request", "advanced results"}) {
            // The name is a plain char pointer here, so qstrcmp compares the text; == would
            // compare addresses. Each row gets only the search right that its way in needs.
            const QString search =
                qstrcmp(from, "advanced results") == 0 ? Rights::jostojoo_pish : Rights::jostojoo_file;
            QTest::addRow("%s, search only", from) << QString::fromLatin1(from) << QStringList{search};
            QTest::addRow("%s, with SMS", from)
                << QString::fromLatin1(from) << QStringList{search, Rights::sms};
        }
    }
    void aReadOnlyViewServesWhoeverMaySeeIt()
    {
        QFETCH(QString, from);
        QFETCH(QStringList, rights);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), rights);
        const Parties p = addParties(QStringLiteral("فروش"), QStringLiteral("خرید"));
        if (from == QLatin1String("advanced results")) {
            TF_jostojoo_pish_malekin::open()->BitBtn8Click();
            auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
            QVERIFY(results && results->isVisible());
            view(results->grid(SearchList::Files), p.file);
        } else {
            services().openQuickSearch();
            auto* search = WindowRegistry::current<TF_jostojoo>();
            QVERIFY(search && search->isVisible());
            if (from == QLatin1String("quick search"))
                view(search->grid(SearchList::Persons), p.owner);
            else if (from == QLatin1String("owner's file"))
                view(search->grid(SearchList::Files), p.file);
            else
                view(search->grid(SearchList::Requests), p.request);
        }
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        // From the quick search's person list the card opens directly. The three other ways lead
        // to a read-only form first, and the card is then reached through that form's button.
        if (from != QLatin1String("quick search")) {
            forms::EntryForm* form = shownForm();
            QVERIFY(form && form->mode() == forms::FormMode::ReadOnly);
            QTest::keyClick(form->control(form->personField()), Qt::Key_F4);
            // Checked before the card button is pressed, because the card is of the same class: a
            // window found here could only be the new person that F4 must not open.
            QVERIFY(!WindowRegistry::current<TF_Ashkhas>());
            child<QPushButton>(form, forms::Buttons::personCard)->click();
        }
        auto* card = WindowRegistry::current<TF_Ashkhas>();
        QVERIFY(card && card->isVisible());
        QCOMPARE(card->mode(), TF_Ashkhas::Mode::Card);
        // A request belongs to the applicant; the three other ways lead to the owner, the advanced
        // results included, as they view the file.
        QCOMPARE(card->personId(), from == QLatin1String("request") ? p.applicant : p.owner);
        QVERIFY(messages.texts().isEmpty());

        const bool sms = rights.contains(Rights::sms);
        QCOMPARE(
            showsModally<TF_Sms_ersal>([&] { child<QPushButton>(card, QStringLiteral("BitBtn5"))->click(); }),
            sms);
        QCOMPARE(messages.texts(), sms ? QStringList() : QStringList{refused});
        messages.clear();
        // Closing may delete the card, and the guarded pointer then becomes null, so both a
        // deleted and a merely hidden card count as closed.
        QPointer<TF_Ashkhas> shown(card);
        QVERIFY(activate(card));
        QTest::keyClick(card, Qt::Key_Escape);
        QVERIFY(!shown || !shown->isVisible());
        QVERIFY(messages.texts().isEmpty());
    }

    // A contract shown read-only offers none of its edit buttons: the new owner's file and new request
    // buttons are unavailable, as its pickers are. Its contract search button answers to the contract
    // search's own right: it shows the search to an account holding it (that viewed the contract from
    // there), and refuses another (that viewed it from a reminder). Esc closes it.
    void aReadOnlyContractOffersNoEditButtons_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::newRow("advanced search") << QStringList{Rights::jostojoo_pish};
        QTest::newRow("SMS only") << QStringList{Rights::sms};
    }
    void aReadOnlyContractOffersNoEditButtons()
    {
        QFETCH(QStringList, rights);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), rights);
        const qint64 contract =
            storedContract(addParties(QStringLiteral("رهن و اجاره"), QStringLiteral("رهن و اجاره")));
        const bool searches = rights.contains(Rights::jostojoo_pish);
        // The account with the search right views the contract through F3 in the search. The other
        // cannot get there, so the read-only view is called directly, with the true that asks for
        // viewing only.
        if (searches)
            QTest::keyClick(child<QTableView>(searchShowing(contract), QStringLiteral("DBGridEh2")),
                            Qt::Key_F3);
        else
            services().namayesh_gharardad(contract, true);
        QPointer<TF_Gharardad> w = WindowRegistry::current<TF_Gharardad>();
        QVERIFY(w && w->isVisible() && w->storedId() == contract);
        // These four stay in sight but greyed out, while the buttons in the next loop are hidden
        // altogether. The two states are checked separately because isHidden is false for a
        // disabled button.
        for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4"})
            QVERIFY2(!child<QPushButton>(w, QString::fromLatin1(name))->isEnabled(), name);
        // One of the object names is Persian, so the names are read as UTF-8; fromLatin1, enough
        // for the loop above, would garble it and the button would not be found.
        for (const char* name : {"ثبت", "BitBtn5", "BitBtn6", "BitBtn7"})
            QVERIFY2(child<QPushButton>(w, QString::fromUtf8(name))->isHidden(), name);
        QVERIFY(messages.texts().isEmpty());

        // In the first row the search is still on the screen from viewing the contract. It is
        // hidden here so that finding it visible afterwards can only be the work of the button.
        TF_jostojoo_pish_gharardad::hideInstance();
        child<QPushButton>(w, QStringLiteral("search_gharardad"))->click();
        QCOMPARE(TF_jostojoo_pish_gharardad::instance()->isVisible(), searches);
        QCOMPARE(messages.texts(), searches ? QStringList() : QStringList{refused});
        messages.clear();
        QVERIFY(activate(w));
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w || !w->isVisible());
        QVERIFY(!messages.texts().contains(refused));
    }

    // «رجوع به مورد یادآوری» opens the linked file, request or contract for whoever may see the reminder:
    // read-only for an account without the data-entry right (in the reminder list, or in today's
    // reminders at login), for editing with it.
    void aReminderOpensItsRecordForWhoeverMaySeeIt_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("today"); // else the reminder list
        QTest::addColumn<QStringList>("rights");
        for (const char* link : {"file", "request", "contract"}) {
            QTest::addRow("%s, quick search only, list", link)
                << QString::fromLatin1(link) << false << QStringList{Rights::jostojoo_file};
            QTest::addRow("%s, SMS only, today's", link)
                << QString::fromLatin1(link) << true << QStringList{Rights::sms};
            QTest::addRow("%s, data entry, list", link)
                << QString::fromLatin1(link) << false << QStringList{Rights::sabt_file};
        }
    }
    void aReminderOpensItsRecordForWhoeverMaySeeIt()
    {
        QFETCH(QString, link);
        QFETCH(bool, today);
        QFETCH(QStringList, rights);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), rights);
        const Parties p = addParties(QStringLiteral("فروش"), QStringLiteral("خرید"));
        const qint64 contract = storedContract(p);
        // Exactly one of the three link columns is filled, and the reminder's button has to find
        // out from it which kind of record to open. For "request" that is id_motaghaziyan with the
        // id of the stored request.
        const QString column = link == QLatin1String("file")      ? QStringLiteral("id_malekin")
                               : link == QLatin1String("request") ? QStringLiteral("id_motaghaziyan")
                                                                  : QStringLiteral("id_gharardad");
        const qint64 linked = link == QLatin1String("file")      ? p.file
                              : link == QLatin1String("request") ? p.request
                                                                 : contract;
        TDatabase::instance().insert(QStringLiteral("yadavari"),
                                     {{QStringLiteral("matn_yadavari"), QStringLiteral("پیگیری")},
                                      {QStringLiteral("date_yadavari"), QStringLiteral("1403/07/25")},
                                      {column, linked}});
        const auto openLinked = [](QWidget* w) {
            auto* grid = child<QTableView>(w, QStringLiteral("DBGridEh1"));
            // A failure in here leaves the lambda alone; the test goes on and then fails on the
            // record that was not opened.
            QVERIFY(grid->model()->rowCount() == 1);
            grid->setCurrentIndex(grid->model()->index(0, 0));
            child<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
        };
        if (today) {
            bool seen = false;
            // The reminders shown at login hold up the caller until they are closed, so the timer
            // is set first and does its work inside that wait. Closing the window at the end lets
            // the call return.
            QTimer::singleShot(0, [&] {
                auto* w = WindowRegistry::current<TF_Yadavari_namayesh>();
                if (!w || !w->isVisible())
                    return;
                seen = true;
                openLinked(w);
                w->close();
            });
            QVERIFY(services().showTodaysReminders());
            // Proves that the window really appeared; without it a call that returned at once
            // would pass unnoticed.
            QVERIFY(seen);
        } else {
            openLinked(TF_Yadavari::openFresh());
        }
        QVERIFY(messages.texts().isEmpty());
        const bool editable = rights.contains(Rights::sabt_file);
        if (link == QLatin1String("contract")) {
            auto* w = WindowRegistry::current<TF_Gharardad>();
            QVERIFY(w && w->isVisible() && w->storedId() == contract);
            // BitBtn7 is one of the buttons hidden in a read-only contract, so its state tells
            // viewing from editing.
            QCOMPARE(child<QPushButton>(w, QStringLiteral("BitBtn7"))->isHidden(), !editable);
        } else {
            forms::EntryForm* form = shownForm();
            QVERIFY(form && form->storedId() == linked);
            QCOMPARE(form->mode(), editable ? forms::FormMode::Stored : forms::FormMode::ReadOnly);
        }
    }

    // The main window's search button leads to the search the account holds: the quick search, else the
    // advanced search's chooser (whose windows stand behind that right alone); without either, refused.
    void theSearchButtonLeadsToTheSearchTheAccountHolds_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QString>("opens");
        QTest::newRow("quick search") << QStringList{Rights::jostojoo_file} << "TF_jostojoo";
        QTest::newRow("advanced search") << QStringList{Rights::jostojoo_pish} << "TF_jostojoo_pish";
        // An account with both rights is led to the quick search; the chooser is only the second
        // choice.
        QTest::newRow("both") << QStringList{Rights::jostojoo_file, Rights::jostojoo_pish} << "TF_jostojoo";
        QTest::newRow("neither") << QStringList{Rights::sms} << "";
    }
    void theSearchButtonLeadsToTheSearchTheAccountHolds()
    {
        QFETCH(QStringList, rights);
        QFETCH(QString, opens);
        MessageRecorder messages;
        Office o;
        o.logInAs(QStringLiteral("sara"), rights);
        const QStringList before = shownWindows();
        QTest::mouseClick(child<QPushButton>(&o.main, QStringLiteral("BitBtn2")), Qt::LeftButton);
        QStringList opened = shownWindows();
        // Takes out one entry for each window seen before, so with [A] before and [A, B] after,
        // [B] is left. A second window of a class already open would remain in the list as well
        // and fail the comparison.
        for (const QString& w : before)
            opened.removeOne(w);
        QCOMPARE(opened, opens.isEmpty() ? QStringList() : QStringList{opens});
        QVERIFY2(messages.texts() == (opens.isEmpty() ? QStringList{refused} : QStringList()),
                 qPrintable(messages.texts().join(QLatin1Char('\n'))));
        // The chooser's search goes on under its own right.
        if (opens == QLatin1String("TF_jostojoo_pish")) {
            child<QPushButton>(WindowRegistry::current<TF_jostojoo_pish>(), QStringLiteral("BitBtn1"))
                ->click();
            QVERIFY(shownWindows().contains(QStringLiteral("TF_jostojoo_pish_malekin")));
            QVERIFY(messages.texts().isEmpty());
        }
    }

    // A write committed is never told as refused: the right withdrawn while a question after the commit
    // stands open stops only what the question would lead to (the commission voucher, another cheque);
    // the stored act is told as done (a contract as stored without its voucher) and its window closes as
    // after a save.
    void aStoredActIsNeverToldAsRefused_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addColumn<bool>("deleted");
        for (const char* act : {"contract", "cheque"}) {
            QTest::addRow("%s, right withdrawn", act) << QString::fromLatin1(act) << false;
            QTest::addRow("%s, account deleted", act) << QString::fromLatin1(act) << true;
        }
    }
    void aStoredActIsNeverToldAsRefused()
    {
        QFETCH(QString, act);
        QFETCH(bool, deleted);
        MessageRecorder messages;
        Office o;
        const bool contract = act == QLatin1String("contract");
        const QString right = contract ? Rights::sabt_file : Rights::hesabdari;
        // The voucher question needs the accounting right as well.
        o.logInAs(QStringLiteral("sara"), {right, Rights::hesabdari});
        // The change runs at the moment a question is put, so after the commit and before the
        // answer takes effect. It must be set before the save button is pressed, as the question
        // comes up within that click.
        messages.whileAsking([&] { o.behindTheBack(QStringLiteral("sara"), right, deleted); });
        QPointer<QWidget> window;
        if (contract) {
            TF_Gharardad* w =
                filledContract(addParties(QStringLiteral("رهن و اجاره"), QStringLiteral("رهن و اجاره")));
            window = w;
            child<QPushButton>(w, QStringLiteral("ثبت"))->click();
            QCOMPARE(count(QStringLiteral("gharardad")), 1);
            // The contract is stored and the voucher table is still empty, so the lost right
            // stopped the second step without undoing the first.
            QCOMPARE(count(QStringLiteral("asnad")), 0);
            // The contract told as stored, its voucher not, and why, in one message.
            QCOMPARE(messages.texts().size(), 2);
            QCOMPARE(messages.texts().first(), voucherQuestion);
            QVERIFY(messages.texts().last().startsWith(voucherMissing));
            QVERIFY(messages.texts().last().contains(refused));
        } else {
            addTestAccounts();
            TF_PD_chek* w = TF_PD_chek::create(treasuryHeader(Treasury::Receipt), nullptr);
            window = w;
            w->show();
            // Cheque number 7 over 500 is typed and stored by the click below; the question about
            // another cheque follows the storing.
            typeCheque(w, QStringLiteral("7"), QStringLiteral("500"));
            child<QPushButton>(w, QStringLiteral("BitBtn3"))->click();
            QCOMPARE(count(QStringLiteral("chek")), 1);
            // The order matters: the question comes first, which shows that the cheque was stored,
            // and the refusal after it concerns only the next cheque.
            QCOMPARE(messages.texts(), (QStringList{anotherCheque, refused}));
        }
        // The window closes although a refusal was shown, as its record is stored; left open, it
        // would invite the clerk to save the same thing a second time.
        QVERIFY(!window || !window->isVisible());
    }

private:
    // Removed together with the test object, after the last test has run.
    QTemporaryDir m_state;
};

// Supplies main with an application object, which the windows need, and runs the slots of the
// class. As the class is declared in a source file, the moc output has to be included after it, or
// its slots and signals would have no code.
QTEST_MAIN(TestRightsPaths)
#include "tst_rights_paths.moc"
