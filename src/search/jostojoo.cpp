// The quick search window.
#include "search/jostojoo.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/Controls.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/GridLayouts.h"
#include "common/Messages.h"
#include "common/Services.h"
#include "common/TypingSearch.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/PagedQueryModel.h"
#include "common/RightsGuard.h"
#include "data/UserHistory.h"
#include "data/Users.h"
#include "data/UsersFilter.h"
#include "search/ResultActions.h"
#include "search/ResultGrid.h"
#include "search/ResultPage.h"
#include "search/ResultPrints.h"
#include "search/SearchColumns.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("جستجو");
const QString searchLabel = QStringLiteral("عبارت مورد نظر:");
const QString usersLabel = QStringLiteral("کاربران:");
const QString advanced = QStringLiteral("جستجو پیشرفته");
const QString ownersTab = QStringLiteral("مالکین");
const QString requestsTab = QStringLiteral("متقضیان");
const QString personsTab = QStringLiteral("اشخاص");
const QString ownersHeading = QStringLiteral("موارد جستجو شده مالکین");
const QString requestsHeading = QStringLiteral("موارد جستجو شده متقاضیان");
const QString personsHeading = QStringLiteral("موارد جستجو شده اشخاص");
const QString pictures = QStringLiteral("نمایش عکس ها");
const QString edit = QStringLiteral("ویرایش");
const QString archive = QStringLiteral("آرشیو");
const QString matching = QStringLiteral("موارد مناسب");
const QString print = QStringLiteral("چاپ جدول");
const QString print1 = QStringLiteral("چاپ جدول 1");
const QString print2 = QStringLiteral("چاپ جدول 2");
const QString print3 = QStringLiteral("چاپ جدول 3");
const QString excel = QStringLiteral("خروجی اکسل");
const QString sms = QStringLiteral("ارسال پیامک");
const QString restoreLayout = QStringLiteral("بازگردانی قالب");
const QString serverSort = QStringLiteral("Sort is on Server");
const QString clientSort = QStringLiteral("Sort is on Client");
const QString log = QStringLiteral("جستجو");
const QString print1Log = QStringLiteral("چاپ جستجوی مالکین");
const QString print2Log = QStringLiteral("چاپ جدول 2 مالکین");
const QString print3Log = QStringLiteral("چاپ جدول 3 مالکین");
const QString designerLog = QStringLiteral("چاپ جدول 3 مالکین");
const QString requestsPrintLog = QStringLiteral("چاپ جستجوی متقاضیان");
const QString personsPrintLog = QStringLiteral("چاپ موارد جستجوی اشخاص");
const QString personsExcelLog = QStringLiteral("خروجی اکسل موارد جستجوی اشخاص");
const QString ownersExcelLog = QStringLiteral("خروجی اکسل جستجوی مالکین");
const QString requestsExcelLog = QStringLiteral("خروجی اکسل جستجوی متقاضیان");
const QString noRight = QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!");
} // namespace Texts

// The grid-layout sections of the three grids.
QString section(const QString& gridName)
{
    // Prefixes the grid's object name, so DBGridEh2 is attached under "jostojoo_DBGridEh2".
    // Renaming a grid therefore changes the section passed to attachLayout().
    return QStringLiteral("jostojoo_") + gridName;
}

} // namespace

// The order of the steps matters. The pages come first, because makePage() fills m_lists and
// grid() finds nothing until it has. The handlers are then connected to the grids found that way,
// and the layouts are attached last.
TF_jostojoo::TF_jostojoo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_jostojoo"));
    setWindowTitle(Texts::caption);
    // Qt deletes the window after an accepted close. The deletion is deferred to the event loop,
    // so a handler of this window can call close() and still return normally.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* top = new QHBoxLayout;
    QLabel* label1 = namedLabel(QStringLiteral("Label1"), Texts::searchLabel, this);
    m_text = namedEdit(QStringLiteral("Edit1"), this);
    m_text->setLayoutDirection(Qt::RightToLeft);
    QLabel* label11 = namedLabel(QStringLiteral("Label11"), Texts::usersLabel, this);
    m_users = namedList(QStringLiteral("users"), {}, this);
    m_users->setMinimumWidth(180);
    QPushButton* advanced = button(QStringLiteral("BitBtn1"), Texts::advanced);
    top->addWidget(label1);
    top->addWidget(m_text, 1);
    top->addWidget(label11);
    top->addWidget(m_users);
    top->addWidget(advanced);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    QPushButton* ownersPictures = button(QStringLiteral("BitBtn5"), Texts::pictures);
    QPushButton* ownersEdit = button(QStringLiteral("BitBtn6"), Texts::edit);
    QPushButton* ownersArchive = button(QStringLiteral("BitBtn8"), Texts::archive);
    QPushButton* ownersMatch = button(QStringLiteral("BitBtn9"), Texts::matching);
    QPushButton* ownersSms = button(QStringLiteral("BitBtn19"), Texts::sms);
    QPushButton* ownersLayout = button(QStringLiteral("BitBtn12"), Texts::restoreLayout);
    QPushButton* ownersPrint1 = button(QStringLiteral("BitBtn2"), Texts::print1);
    QPushButton* ownersPrint2 = button(QStringLiteral("BitBtn20"), Texts::print2);
    QPushButton* ownersPrint3 = button(QStringLiteral("BitBtn21"), Texts::print3);
    QPushButton* ownersExcel = button(QStringLiteral("excel_export_malekin"), Texts::excel);
    // The tabs are added as files, requests, persons, which gives them the indexes 0, 1 and 2.
    // m_lists gets its entries in the same order, while a search runs persons first.
    m_pages->addTab(makePage(QStringLiteral("TabSheet4"), SearchList::Files, Texts::ownersHeading,
                             QStringLiteral("Label3"), QStringLiteral("tedad_record_malekin"),
                             QStringLiteral("DBGridEh2"),
                             {ownersPictures, ownersEdit, ownersArchive, ownersMatch, ownersPrint1,
                              ownersPrint2, ownersPrint3, ownersExcel, ownersSms, ownersLayout}),
                    Texts::ownersTab);

    QPushButton* requestsEdit = button(QStringLiteral("BitBtn11"), Texts::edit);
    QPushButton* requestsArchive = button(QStringLiteral("BitBtn13"), Texts::archive);
    QPushButton* requestsMatch = button(QStringLiteral("BitBtn14"), Texts::matching);
    QPushButton* requestsSms = button(QStringLiteral("BitBtn18"), Texts::sms);
    QPushButton* requestsLayout = button(QStringLiteral("BitBtn15"), Texts::restoreLayout);
    QPushButton* requestsPrint = button(QStringLiteral("BitBtn4"), Texts::print);
    QPushButton* requestsExcel = button(QStringLiteral("excel_export_motaghaziyan"), Texts::excel);
    m_pages->addTab(makePage(QStringLiteral("TabSheet5"), SearchList::Requests, Texts::requestsHeading,
                             QStringLiteral("Label4"), QStringLiteral("tedad_record_motaghaziyan"),
                             QStringLiteral("DBGridEh3"),
                             {requestsEdit, requestsArchive, requestsMatch, requestsPrint, requestsExcel,
                              requestsSms, requestsLayout}),
                    Texts::requestsTab);

    QPushButton* personsPictures = button(QStringLiteral("BitBtn10"), Texts::pictures);
    QPushButton* personsEdit = button(QStringLiteral("BitBtn3"), Texts::edit);
    QPushButton* personsSms = button(QStringLiteral("BitBtn17"), Texts::sms);
    QPushButton* personsLayout = button(QStringLiteral("BitBtn16"), Texts::restoreLayout);
    QPushButton* personsPrint = button(QStringLiteral("BitBtn7"), Texts::print);
    QPushButton* personsExcel = button(QStringLiteral("excel_export_ashkhas"), Texts::excel);
    m_pages->addTab(
        makePage(QStringLiteral("TabSheet6"), SearchList::Persons, Texts::personsHeading,
                 QStringLiteral("Label2"), QStringLiteral("tedad_record_ashkhas"),
                 QStringLiteral("DBGridEh1"),
                 {personsPictures, personsEdit, personsPrint, personsExcel, personsSms, personsLayout}),
        Texts::personsTab);
    m_pages->setTabToolTip(2, Texts::personsHeading);
    m_pages->setCurrentIndex(0);
    // makePage() had the label made under this name, and findChild() reaches it because the tab
    // widget has taken the page into this window. The lookup must follow addTab(), and the name
    // must equal the one passed above.
    m_personsHeading = findChild<QLabel*>(QStringLiteral("Label2"));
    m_personsHeading->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() turns a mouse release on it into
    // Label2Click().
    m_personsHeading->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);

    // The report designer: prepares the third list and ends, as the program offers no designer.
    auto* designer = new QAction(QStringLiteral("print_form_design_malekin"), this);
    designer->setObjectName(QStringLiteral("print_form_design_malekin"));
    designer->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    // An action that belongs to no widget has no window to listen in, and its shortcut would not
    // fire.
    addAction(designer);

    // The picture buttons start disabled; the rowTouched handlers below pass them to
    // updatePicturesButton() when a row is touched.
    ownersPictures->setEnabled(false);
    personsPictures->setEnabled(false);

    ResultGrid* owners = grid(SearchList::Files);
    ResultGrid* requests = grid(SearchList::Requests);
    ResultGrid* persons = grid(SearchList::Persons);
    // Gives a button's click the run() guard. The body is copied into the slot because the
    // constructor has returned by the time it runs, and the window as context object makes Qt drop
    // the connection when the window is destroyed.
    const auto on = [this](QPushButton* b, const std::function<void()>& body) {
        connect(b, &QPushButton::clicked, this, [this, body] { run(body); });
    };
    on(ownersPictures, [=, this] { ResultActions::showPictures(SearchList::Files, owners, this); });
    on(personsPictures, [=, this] { ResultActions::showPictures(SearchList::Persons, persons, this); });
    on(ownersEdit, [=] { ResultActions::edit(SearchList::Files, owners); });
    on(requestsEdit, [=] { ResultActions::edit(SearchList::Requests, requests); });
    on(personsEdit, [=] { ResultActions::edit(SearchList::Persons, persons); });
    // Archiving checks the window's right again at the click.
    for (const auto& [b, list, g] : {std::tuple{ownersArchive, SearchList::Files, owners},
                                     std::tuple{requestsArchive, SearchList::Requests, requests}})
        connect(b, &QPushButton::clicked, this, [this, list, g] {
            RightsGuard::acting([this, list, g] { ResultActions::archive(list, g, this); }, this);
        });
    on(ownersMatch, [=, this] { ResultActions::match(SearchList::Files, owners, this); });
    on(requestsMatch, [=, this] { ResultActions::match(SearchList::Requests, requests, this); });
    on(ownersSms, [=, this] { ResultActions::sms(SearchList::Files, owners, this); });
    on(requestsSms, [=, this] { ResultActions::sms(SearchList::Requests, requests, this); });
    on(personsSms, [=, this] { ResultActions::sms(SearchList::Persons, persons, this); });
    on(ownersLayout, [=] { owners->restoreDesignedLayout(); });
    on(requestsLayout, [=] { requests->restoreDesignedLayout(); });
    on(personsLayout, [=] { persons->restoreDesignedLayout(); });
    on(advanced, [this] { BitBtn1Click(); });
    // The helper captures by reference, as it is used only inside the constructor, while the slot
    // it makes copies what it needs. The chosen keys are read at the click, so a print covers the
    // choice as it stands then.
    const auto printOn = [&](QPushButton* b, ResultReport report, ResultGrid* g, const QString& log) {
        on(b, [=, this] { ResultPrints::print(report, ResultPrints::chosenKeys(g), log, this); });
    };
    printOn(ownersPrint1, ResultReport::Owners, owners, Texts::print1Log);
    printOn(ownersPrint2, ResultReport::OwnerSheets, owners, Texts::print2Log);
    printOn(ownersPrint3, ResultReport::OwnersThird, owners, Texts::print3Log);
    printOn(requestsPrint, ResultReport::Requests, requests, Texts::requestsPrintLog);
    printOn(personsPrint, ResultReport::Persons, persons, Texts::personsPrintLog);
    on(ownersExcel, [=, this] { ResultPrints::exportGrid(owners, Texts::ownersExcelLog, this); });
    on(requestsExcel, [=, this] { ResultPrints::exportGrid(requests, Texts::requestsExcelLog, this); });
    on(personsExcel, [=, this] { ResultPrints::exportGrid(persons, Texts::personsExcelLog, this); });
    connect(designer, &QAction::triggered, this, [=, this] {
        run([=] { ResultPrints::prepareThirdDesign(ResultPrints::chosenKeys(owners), Texts::designerLog); });
    });
    for (const Page& page : m_lists) {
        const SearchList list = page.list;
        ResultGrid* g = page.grid;
        connect(g, &ResultGrid::rowActivated, this,
                [this, list, g] { run([=] { ResultActions::view(list, g); }); });
    }
    connect(owners, &ResultGrid::rowTouched, this, [=, this] {
        run([=] { ResultActions::updatePicturesButton(SearchList::Files, owners, ownersPictures); });
    });
    connect(persons, &ResultGrid::rowTouched, this, [=, this] {
        run([=] { ResultActions::updatePicturesButton(SearchList::Persons, persons, personsPictures); });
    });

    // Keys typed while the three lists are searched are read before the next search.
    auto* typing = new TypingSearch(m_text, [this] { run([this] { Edit1Change(); }); });
    // A newly chosen user goes through the same TypingSearch object as typed text, but with
    // runNow(). FormShow() blocks this signal while it fills the list, so only a later change
    // starts a search from here.
    connect(m_users, &QComboBox::currentIndexChanged, this, [typing] { typing->runNow(); });

    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, [this] { run([this] { BitBtn1Click(); }); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] { escape(); });

    // The designed layouts, then the user's.
    for (const Page& page : m_lists)
        page.grid->attachLayout(section(page.grid->objectName()));
}

QPushButton* TF_jostojoo::button(const QString& name, const QString& caption)
{
    return namedButton(name, caption, this);
}

// Makes the grid with the list's columns, sets its model up over the same list and builds the page
// around them. The caller still has to add the returned page to the tabs.
QWidget* TF_jostojoo::makePage(const QString& name, SearchList list, const QString& heading,
                               const QString& headingName, const QString& countName, const QString& gridName,
                               const QList<QPushButton*>& tools)
{
    const QList<GridColumn>& columns = list == SearchList::Files      ? SearchColumns::owners()
                                       : list == SearchList::Requests ? SearchColumns::requests()
                                                                      : SearchColumns::persons();
    auto* grid = new ResultGrid(gridName, columns, list != SearchList::Persons);
    QuickSearch::setUp(*grid->model(), list, grid->pagedColumns());
    QWidget* page = resultPage(name, heading, headingName, countName, grid, tools);
    // This entry makes the grid known to grid(), to the search and to the saving of layouts. A
    // page left out of m_lists would be shown but not searched.
    m_lists.append({list, grid});
    return page;
}

TF_jostojoo* TF_jostojoo::open()
{
    auto* w = WindowRegistry::fresh<TF_jostojoo>(WindowKind::Normal);
    w->showMaximized();
    return w;
}

// Gives null while the list has no page. Callers such as Label2Click() use the result directly and
// rely on the constructor having made all three pages.
ResultGrid* TF_jostojoo::grid(SearchList list) const
{
    for (const Page& page : m_lists)
        if (page.list == list)
            return page.grid;
    return nullptr;
}

// Qt does not support exceptions leaving a slot or an event handler, so handlers pass their bodies
// through here to guarded().
void TF_jostojoo::run(const std::function<void()>& body)
{
    guarded(body, this);
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored. FormShow() is skipped then, because it would put the user list back to everyone and
// search again.
void TF_jostojoo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        run([this] { FormShow(); });
}

void TF_jostojoo::FormShow()
{
    KeyboardLayout::activate(KeyboardLayout::persian);
    {
        // Clearing, filling and choosing can all change the current index, and each change would
        // start a search through runNow(). With the signals blocked until the closing brace, the
        // one search is the call at the end.
        const QSignalBlocker blocker(m_users);
        m_users->clear();
        m_users->addItems(UsersFilter::sortedEntries());
        // If the entry is not found, findText() gives -1, the list shows no choice and
        // currentText() is empty, which the search takes as everyone.
        m_users->setCurrentIndex(m_users->findText(UsersFilter::allUsers, Qt::MatchExactly));
    }
    user_history(Texts::log);
    Edit1Change();
}

void TF_jostojoo::Edit1Change()
{
    const QString text = m_text->text();
    // The grids keep their last results when the text does not search. Shortening "abc" to "ab"
    // therefore still shows the rows found for "abc".
    if (!QuickSearch::searches(text))
        return;
    const QString user = m_users->currentText();
    // Persons, owners, applicants: a failure stops the rest, which keep what they showed.
    for (SearchList list : {SearchList::Persons, SearchList::Files, SearchList::Requests}) {
        // m_lists is in tab order, files first, so each list's page is looked up here and the
        // search order stays independent of the tabs.
        for (const Page& page : m_lists) {
            if (page.list != list)
                continue;
            // Ticks belong to the rows of the previous result and are dropped so that none is
            // carried over to the new one.
            page.grid->model()->clearTicks();
            // setSearch() only sets the condition; the rows change at the refresh() that follows,
            // so the two stay together and in this order.
            QuickSearch::setSearch(*page.grid->model(), list, text, user);
            page.grid->model()->refresh();
        }
    }
}

// The window closes last, so it is still there if opening the advanced search throws. No question
// is asked before closing, unlike with Esc. Without the right only the message appears and the
// window stays.
void TF_jostojoo::BitBtn1Click()
{
    if (RightsGuard::holds(Rights::jostojoo_pish)) {
        call(services().openAdvancedSearch);
        close();
        return;
    }
    Messages::show(MessageIcon::None, Texts::noRight, QMessageBox::Ok, this);
}

// m_clientSort starts as true, so the first click makes it false and shows the server text, and
// the second shows the client text. The original heading is not written back, but the tab's
// tooltip still carries it.
void TF_jostojoo::Label2Click()
{
    // Both orders are the server's: a switch clears the persons' sort either way.
    m_clientSort = !m_clientSort;
    grid(SearchList::Persons)->clearSort();
    m_personsHeading->setText(m_clientSort ? Texts::clientSort : Texts::serverSort);
}

void TF_jostojoo::escape()
{
    if (Messages::confirm(CloseQuestion::persian, this))
        close();
}

// Releasing any mouse button on the heading counts as a click. The event is reported as handled,
// so the label itself does not get it; everything else goes on to the base class.
bool TF_jostojoo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_personsHeading && event->type() == QEvent::MouseButtonRelease) {
        run([this] { Label2Click(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The layouts are saved while the grids still exist, as an accepted close leads to deletion. Every
// grid is saved first, and sync() is called once after them.
void TF_jostojoo::closeEvent(QCloseEvent* event)
{
    for (const Page& page : m_lists)
        page.grid->saveLayout();
    GridLayouts::sync();
    QWidget::closeEvent(event);
}

} // namespace vrn
