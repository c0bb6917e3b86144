// The advanced search's results window.
#include "search/jostojoo_pish_natije.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/Controls.h"
#include "common/GridLayouts.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/Modal.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/WindowRights.h"
#include "data/PagedQueryModel.h"
#include "data/ReminderStore.h"
#include "common/RightsGuard.h"
#include "data/UserHistory.h"
#include "search/AdvancedSearch.h"
#include "search/Arshiv.h"
#include "search/ResultActions.h"
#include "search/ResultGrid.h"
#include "search/ResultPage.h"
#include "search/ResultPrints.h"
#include "search/SearchColumns.h"

namespace vrn {
namespace {

namespace Texts {
// The constants ending in Log, and log itself, are handed to the history, print and export calls.
// The others are captions, headings and the question put to the user.
const QString caption = QStringLiteral("نتایج جستجو پیشرفته");
const QString ownersTab = QStringLiteral("مالکین");
const QString requestsTab = QStringLiteral("متقضیان");
const QString ownersHeading = QStringLiteral("موارد جستجو شده مالکین");
const QString requestsHeading = QStringLiteral("موارد جستجو شده متقاضیان");
const QString pictures = QStringLiteral("نمایش عکس ها");
const QString edit = QStringLiteral("ویرایش");
const QString archive = QStringLiteral("آرشیو");
const QString matching = QStringLiteral("موارد مناسب");
const QString print = QStringLiteral("چاپ جدول");
const QString print3 = QStringLiteral("چاپ جدول 3");
const QString excel = QStringLiteral("خروجی اکسل");
const QString sms = QStringLiteral("ارسال پیامک");
const QString restoreLayout = QStringLiteral("بازگردانی قالب");
const QString log = QStringLiteral("جستجو پیشرفته مالکین متقاضیان");
const QString advancedPrintLog = QStringLiteral("چاپ اطلاعات جستجوی پیشرفته مالکین");
const QString advancedPrint3Log = QStringLiteral("چاپ جدول 3 مالکین");
const QString advancedRequestsPrintLog = QStringLiteral("چاپ موارد جستجو پیشرفته متقاضیان");
const QString advancedOwnersExcelLog = QStringLiteral("خروجی اکسل جستجوی پیشرفته مالکین");
const QString advancedRequestsExcelLog = QStringLiteral("خروجی اکسل جستجو پیشرفته متقاضیان");
const QString reactivate = QStringLiteral("این فایل قبلا آرشیو شده است، آیا مایلید دوباره فعال شود؟");
} // namespace Texts

// Compared with the column names in ownerColumns(). The applicants' side needs no such test,
// because its order list simply leaves this name out.
const QString tellColumn = QStringLiteral("tell_ashkhas");

// The quick search's owners' columns without the phone, every title sorting.
QList<GridColumn> ownerColumns()
{
    QList<GridColumn> columns;
    // Iterates by value, so the title and width changes below land on a copy and leave the quick
    // search's own column definitions as they were.
    for (GridColumn c : SearchColumns::owners()) {
        if (c.name == tellColumn)
            continue;
        c.titleButton = true;
        // Just these two columns get a width of this window's own; the rest keep the one they
        // carry in the quick search.
        if (c.name == QLatin1String("id_malekin"))
            c.width = 41;
        else if (c.name == QLatin1String("moamele_type"))
            c.width = 62;
        columns << c;
    }
    return columns;
}

// The quick search's applicants' columns without the phone, in this window's order.
QList<GridColumn> requestColumns()
{
    // The order of this array is the order of the grid's columns. A name must equal one from
    // SearchColumns::requests() exactly: a misspelt name yields no column and no error, and a
    // column added to the quick search stays out of this window until its name is listed here.
    static const char* const order[] = {"id_motaghaziyan",
                                        "id_ashkhas",
                                        "motaghaziyan_date",
                                        "moamele_type",
                                        "melk_type",
                                        "name_motaghazi",
                                        "motaghaziyan_time",
                                        "t_tabaghe",
                                        "t_vahed_tabaghe",
                                        "mantaghe_melk",
                                        "min_s_zamin",
                                        "max_s_zamin",
                                        "min_zirbana",
                                        "max_zirbana",
                                        "khab",
                                        "service_farangi",
                                        "tell",
                                        "parking",
                                        "anbari",
                                        "min_fee_metri",
                                        "max_fee_metri",
                                        "min_fee_kol",
                                        "max_fee_kol",
                                        "karbari_melk",
                                        "position_melk",
                                        "ifon_tasviri",
                                        "dar_remote",
                                        "asansor",
                                        "balabar",
                                        "moble",
                                        "nim_moble",
                                        "fazaye_sabz",
                                        "hayat_mostaghel",
                                        "seraidari",
                                        "estakhr",
                                        "sona",
                                        "jakozi",
                                        "bargh_sefaz",
                                        "bargh",
                                        "gaz",
                                        "ab",
                                        "min_omre_bana",
                                        "max_omre_bana",
                                        "sanad_type",
                                        "info_melk",
                                        "pishraft",
                                        "villa_type",
                                        "ertefa",
                                        "javaz",
                                        "javaz_type",
                                        "parvaneh",
                                        "shoghle_feli",
                                        "mahsool_type",
                                        "gharardad_motaghaziyan",
                                        "chahe_ab",
                                        "tabaghe",
                                        "mohlat",
                                        "zaman_bazdid",
                                        "user_name",
                                        "arshiv",
                                        "arshiv_ellat",
                                        "yadavari_date",
                                        "log",
                                        "labi",
                                        "tak_vahedi"};
    QList<GridColumn> columns;
    // The outer loop runs over the names and the inner one over the columns, which is what makes
    // the array decide the order. Swapping them would give the quick search's order back.
    for (const char* name : order) {
        for (GridColumn c : SearchColumns::requests()) {
            if (c.name == QLatin1String(name)) {
                c.titleButton = true;
                columns << c;
                // Stops at the first match, so a listed name adds one column at most.
                break;
            }
        }
    }
    return columns;
}

// Builds the key under which a grid's layout is kept, for example DBGridEh2 becomes
// jostojoo_pish_DBGridEh2. The prefix keeps it apart from a grid with the same object name in
// another window.
QString section(const QString& gridName)
{
    return QStringLiteral("jostojoo_pish_") + gridName;
}

} // namespace

// Builds both pages and wires their buttons, but searches nothing: the queries wait for
// FormShow(), when the window is shown. The pages must come first, because makePage() fills
// m_lists, and grid() and the loops further down read from it.
TF_jostojoo_pish_natije::TF_jostojoo_pish_natije(const SearchCriteria& criteria, QWidget* parent)
    : QWidget(parent), m_criteria(criteria)
{
    setObjectName(QStringLiteral("F_jostojoo_pish_natije"));
    setWindowTitle(Texts::caption);
    // Qt deletes the window once it has closed, so a pointer obtained from open() must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    const auto button = [this](const char* name, const QString& caption) {
        return namedButton(QLatin1String(name), caption, this);
    };

    QPushButton* ownersPictures = button("BitBtn5", Texts::pictures);
    QPushButton* ownersEdit = button("BitBtn6", Texts::edit);
    QPushButton* ownersArchive = button("BitBtn8", Texts::archive);
    QPushButton* ownersMatch = button("BitBtn9", Texts::matching);
    QPushButton* ownersPrint = button("BitBtn2", Texts::print);
    QPushButton* ownersPrint3 = button("BitBtn21", Texts::print3);
    QPushButton* ownersExcel = button("excel_export_malekin", Texts::excel);
    QPushButton* ownersSms = button("BitBtn19", Texts::sms);
    QPushButton* ownersLayout = button("BitBtn16", Texts::restoreLayout);
    // The owners' page has to be added first: FormShow() addresses it as tab 0 and the applicants'
    // page as tab 1. The shorter button list at the end is the subset that printButtons() returns
    // for this side.
    m_pages->addTab(makePage(SearchList::Files, QStringLiteral("TabSheet4"), Texts::ownersHeading,
                             QStringLiteral("Label3"), QStringLiteral("tedad_record_malekin"),
                             QStringLiteral("DBGridEh2"),
                             {ownersPictures, ownersEdit, ownersArchive, ownersMatch, ownersPrint,
                              ownersPrint3, ownersExcel, ownersSms, ownersLayout},
                             {ownersPrint, ownersPrint3, ownersExcel}),
                    Texts::ownersTab);

    QPushButton* requestsEdit = button("BitBtn11", Texts::edit);
    QPushButton* requestsArchive = button("BitBtn13", Texts::archive);
    QPushButton* requestsMatch = button("BitBtn14", Texts::matching);
    QPushButton* requestsPrint = button("BitBtn4", Texts::print);
    QPushButton* requestsExcel = button("excel_export_motaghaziyan", Texts::excel);
    QPushButton* requestsSms = button("BitBtn18", Texts::sms);
    QPushButton* requestsLayout = button("BitBtn15", Texts::restoreLayout);
    m_pages->addTab(makePage(SearchList::Requests, QStringLiteral("TabSheet5"), Texts::requestsHeading,
                             QStringLiteral("Label4"), QStringLiteral("tedad_record_motaghaziyan"),
                             QStringLiteral("DBGridEh3"),
                             {requestsEdit, requestsArchive, requestsMatch, requestsPrint, requestsExcel,
                              requestsSms, requestsLayout},
                             {requestsPrint, requestsExcel}),
                    Texts::requestsTab);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    // Starts disabled because no row has been touched yet; the rowTouched connection below then
    // lets updatePicturesButton() decide.
    ownersPictures->setEnabled(false);

    // Neither pointer is null here, since both pages were made above. The handlers below capture
    // them by value, as these locals are gone by the time a button is clicked.
    ResultGrid* owners = grid(SearchList::Files);
    ResultGrid* requests = grid(SearchList::Requests);
    // Sends a button's body through run(), so that it executes under guarded(). With this window
    // as the context object, Qt drops the connection when the window is destroyed.
    const auto on = [this](QPushButton* b, const std::function<void()>& body) {
        connect(b, &QPushButton::clicked, this, [this, body] { run(body); });
    };
    on(ownersPictures, [=, this] { ResultActions::showPictures(SearchList::Files, owners, this); });
    on(ownersEdit, [=] { ResultActions::edit(SearchList::Files, owners); });
    on(requestsEdit, [=] { ResultActions::edit(SearchList::Requests, requests); });
    // Archiving and re-activating check the window's right again at the click.
    for (const auto& [b, list] :
         {std::pair{ownersArchive, SearchList::Files}, std::pair{requestsArchive, SearchList::Requests}})
        connect(b, &QPushButton::clicked, this,
                [this, list] { RightsGuard::acting([this, list] { archive(list); }, this); });
    on(ownersMatch, [=, this] { ResultActions::match(SearchList::Files, owners, this); });
    on(requestsMatch, [=, this] { ResultActions::match(SearchList::Requests, requests, this); });
    on(ownersSms, [=, this] { ResultActions::sms(SearchList::Files, owners, this); });
    on(requestsSms, [=, this] { ResultActions::sms(SearchList::Requests, requests, this); });
    // The outer lambda may capture by reference because it is called only inside this constructor.
    // The inner one outlives it and so copies the report, grid and log text. chosenKeys() is
    // evaluated at the click, so it reflects the grid at that moment and not at construction.
    const auto printOn = [&](QPushButton* b, ResultReport report, ResultGrid* g, const QString& log) {
        on(b, [=, this] { ResultPrints::print(report, ResultPrints::chosenKeys(g), log, this); });
    };
    printOn(ownersPrint, ResultReport::Owners, owners, Texts::advancedPrintLog);
    printOn(ownersPrint3, ResultReport::OwnersThird, owners, Texts::advancedPrint3Log);
    printOn(requestsPrint, ResultReport::Requests, requests, Texts::advancedRequestsPrintLog);
    on(ownersExcel, [=, this] { ResultPrints::exportGrid(owners, Texts::advancedOwnersExcelLog, this); });
    on(requestsExcel,
       [=, this] { ResultPrints::exportGrid(requests, Texts::advancedRequestsExcelLog, this); });
    on(ownersLayout, [=] { owners->restoreDesignedLayout(); });
    on(requestsLayout, [=] { requests->restoreDesignedLayout(); });
    for (const Page& page : m_lists) {
        // Copied into locals so that the handler holds its own values and does not depend on the
        // entry in m_lists.
        const SearchList list = page.list;
        ResultGrid* g = page.grid;
        connect(g, &ResultGrid::rowActivated, this,
                [this, list, g] { run([=] { ResultActions::view(list, g); }); });
    }
    connect(owners, &ResultGrid::rowTouched, this, [=, this] {
        run([=] { ResultActions::updatePicturesButton(SearchList::Files, owners, ownersPictures); });
    });
    installWindowKeys(this, EscKey::AskThenClose, CloseQuestion::arabic, false);

    // Uses the grids' object names as keys, so those names must differ between the two pages.
    // closeEvent() later saves the layouts of the same grids.
    for (const Page& page : m_lists)
        page.grid->attachLayout(section(page.grid->objectName()));
}

// Creates one side's grid with its model and lays it out with its heading, count and buttons. The
// caller still has to add the returned page to the tabs. It also registers the side in m_lists,
// through which grid(), printButtons(), search() and closeEvent() find it.
QWidget* TF_jostojoo_pish_natije::makePage(SearchList list, const QString& name, const QString& heading,
                                           const QString& headingName, const QString& countName,
                                           const QString& gridName, const QList<QPushButton*>& tools,
                                           const QList<QPushButton*>& printing)
{
    auto* grid =
        new ResultGrid(gridName, list == SearchList::Files ? ownerColumns() : requestColumns(), false);
    // Prepares the model in the same way as the quick search; the advanced conditions are put on
    // it later, in search().
    QuickSearch::setUp(*grid->model(), list, grid->pagedColumns());
    grid->model()->setSortMarks(true);
    QWidget* page = resultPage(name, heading, headingName, countName, grid, tools);
    m_lists.append({list, grid, printing});
    return page;
}

// Showing the window delivers its show event, which leads to FormShow(), so the searches start
// from this call and the caller need not trigger them.
TF_jostojoo_pish_natije* TF_jostojoo_pish_natije::open(const SearchCriteria& criteria)
{
    auto* w = WindowRegistry::fresh<TF_jostojoo_pish_natije>(WindowKind::Normal, criteria);
    w->showMaximized();
    return w;
}

// Gives null when no page was made for the list. The constructor makes one for Files and one for
// Requests, so later callers such as archive() use the result unchecked.
ResultGrid* TF_jostojoo_pish_natije::grid(SearchList list) const
{
    for (const Page& page : m_lists)
        if (page.list == list)
            return page.grid;
    return nullptr;
}

// Follows the same lookup as grid(), with an empty list when there is no such page.
QList<QPushButton*> TF_jostojoo_pish_natije::printButtons(SearchList list) const
{
    for (const Page& page : m_lists)
        if (page.list == list)
            return page.printing;
    return {};
}

// The common path for the show step, the row signals and the buttons wired with on(). Handlers
// added later should go through it too, to get the same guarding.
void TF_jostojoo_pish_natije::run(const std::function<void()>& body)
{
    guarded(body, this);
}

void TF_jostojoo_pish_natije::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them avoids repeating the searches and the history entry, while a show
    // made by the program does run them.
    if (!event->spontaneous())
        run([this] { FormShow(); });
}

// Writes the history entry before any search, so it does not depend on a search succeeding. The
// jos_file text then picks the sides: the word for both enables and searches the two tabs, one
// side's word does so for its own tab, and any other text disables both tabs and searches nothing.
void TF_jostojoo_pish_natije::FormShow()
{
    user_history(Texts::log);
    const QString side = m_criteria.text(QStringLiteral("jos_file"));
    const bool owners = side == CriteriaWords::owners || side == CriteriaWords::both;
    const bool applicants = side == CriteriaWords::applicants || side == CriteriaWords::both;
    m_pages->setTabEnabled(0, owners);
    m_pages->setTabEnabled(1, applicants);
    // Brings the applicants' page forward only when it is the sole side; with both sides chosen
    // the current tab is left alone.
    if (applicants && !owners)
        m_pages->setCurrentIndex(1);
    // A failing owners' search leaves the applicants' unsearched.
    if (owners)
        search(SearchList::Files);
    if (applicants)
        search(SearchList::Requests);
}

void TF_jostojoo_pish_natije::search(SearchList list)
{
    for (const Page& page : m_lists) {
        if (page.list != list)
            continue;
        // Ticks belong to the rows of the earlier result, so they are cleared before new
        // conditions replace it. refresh() has to come after apply(), otherwise the list would
        // load without the new criteria.
        page.grid->model()->clearTicks();
        AdvancedSearch::apply(*page.grid->model(), list == SearchList::Files ? search_pish_ma(m_criteria)
                                                                             : search_pish_mo(m_criteria));
        page.grid->model()->refresh();
    }
}

// Runs inside RightsGuard::acting(), on the current row of the given side's grid and not on its
// ticked rows. Each early return leaves the shared melkType untouched.
void TF_jostojoo_pish_natije::archive(SearchList list)
{
    ResultGrid* g = grid(list);
    const qint64 id = g->currentId();
    // An id of 0 means there is no current row, and the click then ends without a message.
    if (!id)
        return;
    // Looked up by id at the click, not taken from the grid, whose rows date from the search. A
    // record that has since disappeared is reported as missing.
    const std::optional<SearchRecord> record = SearchRecordStore().find(list, id);
    if (!record) {
        Messages::warning(ResultTexts::missing, this);
        return;
    }
    // Checked ahead of the archived state, so a record under contract is neither re-activated nor
    // sent to the archive dialog.
    if (record->underContract) {
        Messages::warning(ResultTexts::underContract, this);
        return;
    }
    // The question is put only for an archived record, as && stops before confirm() otherwise. A
    // yes re-activates the record and ends here.
    if (record->archived && Messages::confirm(Texts::reactivate, this)) {
        ResultActions::reactivate(list, id, this);
        return;
    }
    // Application-wide state, set before the dialog is created so that it already names this side
    // by then. It is not restored here afterwards.
    appState().melkType = list == SearchList::Files ? ReminderStore::ownerToken : ReminderStore::requestToken;
    auto* dialog = WindowRegistry::fresh<TF_Arshiv>(WindowKind::Normal, list, id);
    WindowRights::followOpener(dialog, this);
    // The owners' dialog is modal, the applicants' not.
    if (list == SearchList::Files)
        execModal(dialog);
    else
        dialog->show();
}

void TF_jostojoo_pish_natije::closeEvent(QCloseEvent* event)
{
    // The layouts are saved while the grids still exist, since deletion follows the close event,
    // and are synced once after both have been written.
    for (const Page& page : m_lists)
        page.grid->saveLayout();
    GridLayouts::sync();
    QWidget::closeEvent(event);
}

} // namespace vrn
