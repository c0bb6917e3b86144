// Lists that open records show them as stored once the record was edited, deleted, archived or put
// under contract, keeping their search text, sort, ticks and current row; with the services wired as the
// program wires them.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "accounting/WindowTesting.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/OfficeTesting.h"
#include "app/Wiring.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "contracts/ContractFixture.h"
#include "contracts/ContractStore.h"
#include "contracts/ContractPicker.h"
#include "contracts/jostojoo_malekin.h"
#include "data/TickedQueryModel.h"
#include "owners/OwnerForm.h"
#include "search/Arshiv.h"
#include "search/ResultGrid.h"
#include "search/SearchCriteria.h"
#include "search/jostojoo.h"
#include "search/jostojoo_pish_malekin.h"
#include "search/jostojoo_pish_natije.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using namespace vrn::test;

namespace {

// One deal, property type and owner name serve the stored files, the searches and the contract
// alike; the owner's name is also the text typed into Edit1, so the three files of that person are
// what the search has to find.
const QString sale = QStringLiteral("فروش");
const QString apartment = QStringLiteral("آپارتمان");
const QString owner = QStringLiteral("حسن");

// Where the list is open: the two result windows act on their own rows, the contract's file picker
// lists the files while the quick search acts on them.
enum class Window { QuickSearch, AdvancedResults, ContractFilePicker };
// What is done to one of its files, through the windows.
enum class Action { Edit, Delete, Archive, Contract };

// Writes the price straight to the table, past the program's stores. The test calls it before a
// list is opened, so the lists read these prices with their first query and need no refresh for
// them.
void setPrice(qint64 file, qint64 price)
{
    db().exec(QStringLiteral("UPDATE malekin SET fee_kol = ? WHERE id_malekin = ?"), {price, file});
}

// Lets the queued refreshes run.
void settle()
{
    QCoreApplication::processEvents();
}

// Gives the price as the list displays it, digit groups included, or a null string when the file
// is not listed. The null string equals the empty price of the rows whose record goes, so one
// comparison covers both outcomes.
QString shownPrice(PagedQueryModel* model, qint64 file)
{
    const int row = model->rowOfId(file);
    return row < 0 ? QString()
                   : model->data(model->index(row, model->columnOf(QStringLiteral("fee_kol")))).toString();
}

void select(QTableView* view, PagedQueryModel* model, qint64 id)
{
    const int row = model->rowOfId(id);
    // A failed check here leaves only this helper, not the test that called it; the test is marked
    // as failed all the same.
    QVERIFY(row >= 0);
    view->setCurrentIndex(model->index(row, 1));
}

} // namespace

// Both enums travel as columns of the test's data table, which stores its values as QVariant;
// without these declarations addColumn and QFETCH would not compile for them.
Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(Action)

class TestFreshLists : public QObject
{
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    // The temporary directory is a member, so it lasts through the rows of the test and is removed
    // with the test object.
    void initTestCase() { keepOfficeStateIn(m_config); }
    void cleanup() { endOfficeTest(); }

    void resultListsShowTheStoredRecord_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<Action>("action");
        // Whether the record stays listed, and its price shown then.
        QTest::addColumn<bool>("stays");
        QTest::addColumn<QString>("price");
        // Between the prices of the two other files, 19,800,000,000 and 19,000,000,000, so the
        // edit has to move the record from first place to second and not merely repaint its row.
        const QString edited = QStringLiteral("19,500,000,000");
        QTest::newRow("quick search, edit") << Window::QuickSearch << Action::Edit << true << edited;
        QTest::newRow("quick search, delete") << Window::QuickSearch << Action::Delete << false << QString();
        QTest::newRow("quick search, archive") << Window::QuickSearch << Action::Archive << false << QString();
        QTest::newRow("quick search, contract") << Window::QuickSearch << Action::Contract << false << QString();
        QTest::newRow("advanced, edit") << Window::AdvancedResults << Action::Edit << true << edited;
        QTest::newRow("advanced, delete") << Window::AdvancedResults << Action::Delete << false << QString();
        QTest::newRow("advanced, archive") << Window::AdvancedResults << Action::Archive << false << QString();
        QTest::newRow("advanced, contract") << Window::AdvancedResults << Action::Contract << false << QString();
        QTest::newRow("file picker, edit") << Window::ContractFilePicker << Action::Edit << true << edited;
        QTest::newRow("file picker, archive")
            << Window::ContractFilePicker << Action::Archive << false << QString();
    }
    // Three files of one owner sorted by price, highest first; in the result windows the dearest one and
    // the cheapest are ticked; the dearest is current and gets the action.
    void resultListsShowTheStoredRecord()
    {
        QFETCH(Window, window);
        QFETCH(Action, action);
        QFETCH(bool, stays);
        QFETCH(QString, price);
        // Declared first and so destroyed last, after the main window, the login and whatever else
        // below still refers to the database.
        TestDatabase t;
        TF_Main main;
        TF_Login login(&main, TDatabase::instance().settings());
        wireServices(&login, &main);
        fixToday();
        MessageRecorder messages;
        const qint64 person = addPerson(owner, QStringLiteral("111"), QStringLiteral("0912"));
        // The files are added as dearest, cheapest, middle: neither rising nor falling by price,
        // so the order of adding cannot pass for the sorted order checked later.
        const qint64 dearest = addFile(person, sale, apartment);
        const qint64 cheapest = addFile(person, sale, apartment);
        const qint64 middle = addFile(person, sale, apartment);
        // Prices beyond the 32-bit range, whose maximum is 2,147,483,647, hence the LL suffix and
        // the qint64 parameter.
        setPrice(dearest, 20000000000LL);
        setPrice(cheapest, 19000000000LL);
        setPrice(middle, 19800000000LL);

        // The window acting on the files and its grid; the list watched, its view and its ticks.
        QWidget* list = nullptr;
        ResultGrid* grid = nullptr;
        PagedQueryModel* model = nullptr;
        QTableView* view = nullptr;
        TickedQueryModel* ticks = nullptr;
        ContractPicker* picker = nullptr;
        // The picker is only watched. Setting model and view here makes the later "if (!model)"
        // step pass over them, and ticks stays null, which switches off the tick steps and checks
        // for this window.
        if (window == Window::ContractFilePicker) {
            picker = TF_jostojoo_malekin::open(sale, apartment, owner, {});
            QVERIFY(picker->isVisible());
            model = picker->model();
            view = child<QTableView>(picker, QStringLiteral("DBGridEh2"));
        }
        // Entered for the picker as well: the quick search is then the window whose buttons act on
        // the file, so list and grid belong to it while model and view stay the picker's.
        if (window != Window::AdvancedResults) {
            services().openQuickSearch();
            auto* quick = WindowRegistry::current<TF_jostojoo>();
            QVERIFY(quick && quick->isVisible());
            child<QLineEdit>(quick, QStringLiteral("Edit1"))->setText(owner);
            list = quick;
            grid = quick->grid(SearchList::Files);
        } else {
            TF_jostojoo_pish_malekin* criteria = TF_jostojoo_pish_malekin::open();
            criteria->selectExact(QStringLiteral("jos_file"), CriteriaWords::owners);
            // The search asks for files neither archived nor under contract. That is why archiving
            // the file or saving a contract for it must take it out of these results, while an
            // edit of its price must not.
            criteria->selectExact(QStringLiteral("vaziyat_arshiv"), CriteriaWords::notArchived);
            criteria->selectExact(QStringLiteral("vaziyat_gharardad"), CriteriaWords::notUnderContract);
            criteria->BitBtn8Click();
            flushDeletes();
            auto* results = WindowRegistry::current<TF_jostojoo_pish_natije>();
            QVERIFY(results && results->isVisible());
            list = results;
            grid = results->grid(SearchList::Files);
        }
        // For the two result windows the acting grid is also the list watched, so its model
        // supplies the ticks too.
        if (!model) {
            model = ticks = grid->model();
            view = grid;
        }
        QCOMPARE(model->rowCount(), 3);
        const int priceColumn = model->columnOf(QStringLiteral("fee_kol"));
        // Two calls on the same column have to end in one descending key, not in two keys; the
        // comparison with sorted below holds it to that.
        model->sortByTitle(priceColumn);
        model->sortByTitle(priceColumn);
        const QList<PagedQueryModel::SortKey> sorted{{priceColumn, Qt::DescendingOrder}};
        QCOMPARE(model->sortKeys(), sorted);
        QCOMPARE(model->ids(), (QList<qint64>{dearest, middle, cheapest}));
        if (ticks) {
            ticks->setTicked(dearest, true);
            ticks->setTicked(cheapest, true);
        }
        // Two selections, because in the picker case they are different lists: the picker's
        // current row is what must survive the refresh, and the grid's current row is what the
        // buttons act on. In the result windows both calls reach the same grid.
        select(view, model, dearest);
        select(grid, grid->model(), dearest);
        // Looks up the label at each call, so the same lambda gives the count before the action
        // and after it.
        const auto countShown = [list] {
            return child<QLabel>(list, QStringLiteral("tedad_record_malekin"))->text().toInt();
        };
        QCOMPARE(countShown(), 3);
        const QString editButton = QStringLiteral("BitBtn6");
        const QString archiveButton = QStringLiteral("BitBtn8");

        switch (action) {
        case Action::Edit:
        case Action::Delete: {
            child<QPushButton>(list, editButton)->click();
            // The form may be deleted while its buttons do their work; a QPointer turns null then
            // instead of dangling.
            QPointer<OwnerForm> form =
                qobject_cast<OwnerForm*>(WindowRegistry::current(QStringLiteral("TF_MaFoAparteman")));
            QVERIFY(form && form->isVisible());
            if (action == Action::Edit) {
                form->setText(QStringLiteral("fee_kol"), QStringLiteral("19,500,000,000"));
                form->button(forms::Buttons::edit)->click();
            } else {
                form->button(forms::Buttons::remove)->click();
            }
            break;
        }
        case Action::Archive:
            // The handler must be in place before the click below that brings the dialog up; it
            // fills in the reason and presses the dialog's button.
            whenShown<TF_Arshiv>([](TF_Arshiv* dialog) {
                dialog->findChild<QComboBox*>(QStringLiteral("arshiv_ellat"))->setEditText(QStringLiteral("sold"));
                dialog->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
            });
            child<QPushButton>(list, archiveButton)->click();
            break;
        case Action::Contract: {
            // A contract for the file, saved meanwhile (the contract window's save).
            const qint64 applicant = addPerson(QStringLiteral("رضا"), QStringLiteral("555"));
            ContractFields f;
            f.ownerPersonId = person;
            f.applicantPersonId = applicant;
            f.fileId = dearest;
            // The contract joins two sides, so besides the owner's file it needs an applicant and
            // a request of that applicant for the same property type.
            f.requestId = addRequest(applicant, QStringLiteral("خرید"), apartment);
            f.ownerName = owner;
            f.applicantName = QStringLiteral("رضا");
            f.subject = QStringLiteral("خیابان یک");
            f.contractType = QStringLiteral("مبایعه نامه");
            f.deal = sale;
            f.propertyType = apartment;
            // The contract is saved through the store alone, with no button of the list pressed,
            // so the list can learn of it only from the save.
            QCOMPARE(ContractStore().save(f, {}, nullptr), ContractStore::Outcome::Done);
            break;
        }
        }
        // The checks must wait for this: until the queued events have run, the lists may still
        // show the old rows.
        settle();

        // The stored record as it is now: in its sorted place or gone; the others, the search and the
        // sort as they were; the ticks of the rows listed kept.
        QCOMPARE(model->rowOfId(dearest) >= 0, stays);
        // After the edit the prices are 19.8, 19.5 and 19.0 billion, which puts the edited file in
        // the middle; otherwise the two remaining files keep their order.
        QCOMPARE(model->ids(), stays ? (QList<qint64>{middle, dearest, cheapest}) : (QList<qint64>{middle, cheapest}));
        QCOMPARE(shownPrice(model, dearest), price);
        QCOMPARE(model->sortKeys(), sorted);
        // Compared with the grid of the window that owns the label, not with the watched model,
        // which in the picker case belongs to another window.
        QCOMPARE(countShown(), grid->model()->rowCount());
        // A tick must not outlive its row: once the dearest file has gone, only the cheapest may
        // still be ticked.
        if (ticks)
            QCOMPARE(ticks->ticked(), stays ? (QList<qint64>{dearest, cheapest}) : (QList<qint64>{cheapest}));
        // The current row is followed by record and not by position: the edited file was in row 0
        // and is now in row 1. Where it has gone there is no such record to compare.
        if (stays)
            QCOMPARE(model->idAt(view->currentIndex().row()), dearest);
        // The advanced results are skipped because their search was made from chosen criteria,
        // with no text typed in the list's window.
        if (window != Window::AdvancedResults)
            QCOMPARE(child<QLineEdit>(list, QStringLiteral("Edit1"))->text(), owner);
        if (picker)
            QCOMPARE(child<QLineEdit>(picker, QStringLiteral("Edit1"))->text(), owner);
    }
};

QTEST_MAIN(TestFreshLists)
#include "tst_fresh_lists.moc"
