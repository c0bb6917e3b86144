/*
 * Lists stored messages in a grid, filtered by user, text, date range and sending state, and
 * deletes the chosen ones. The filter controls all lead to runSearch: the lists through search,
 * the text field through a TypingSearch that waits for a pause. runSearch collects the controls
 * into one filter, hands it to SmsStore and refreshes the model behind the grid. No search runs
 * until the first showing has set the starting values and m_ready.
 */
#include "messaging/Sms_gozaresh.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "common/DateLists.h"
#include "common/FetchErrors.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/TickHeader.h"
#include "common/TypingSearch.h"
#include "common/WindowHabits.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"
#include "data/TickedQueryModel.h"
#include "data/UserHistory.h"
#include "data/UsersFilter.h"
#include "messaging/SmsStore.h"
#include "messaging/UsersList.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("گزارش پیامک ها");
const QString searchGroup = QStringLiteral("جستجو در پیامک ها");
const QString usersLabel = QStringLiteral("کاربران:");
const QString textLabel = QStringLiteral("عبارت مورد نظر");
const QString fromLabel = QStringLiteral("از تاریخ");
const QString toLabel = QStringLiteral("تا تاریخ");
const QString groupLabel = QStringLiteral("گروه مورد نظر");
const QString all = QStringLiteral("همه");
const QString sent = QStringLiteral("ارسال شده");
const QString notSent = QStringLiteral("ارسال نشده");
const QString scheduled = QStringLiteral("زمان بندی شده");
const QString listGroup = QStringLiteral("لیست پیامک ها");
const QString deleteButton = QStringLiteral("حذف");
const QString showLog = QStringLiteral("گزارش پیامک ها");
const QString confirmDeleteCount = QStringLiteral("آیا از حذف %1 پیامک انتخاب شده مطمئن هستید؟");
const QString chooseRows = QStringLiteral("ردیف یا ردیف هایی را جهت حذف انتخاب کنید");
const QString deleted = QStringLiteral("موارد انتخاب شده حذف گردید");
} // namespace Texts

// Keeps what the model needs of a column together with how the grid shows it, so that a width or a
// hidden flag cannot slip to another column.
struct GridColumn
{
    PagedColumn column;
    bool shown;
    int width;
};

// The position in this list is the column number in both the model and the grid: the constructor
// passes the columns on in this order and then sets width and visibility by index. Hidden columns
// are still handed to the model.
const QList<GridColumn>& gridColumns()
{
    static const QList<GridColumn> columns = {
        {{QStringLiteral("id_sms"), QStringLiteral("شناسه پیامک")}, true, 70},
        {{QStringLiteral("id_sargorooh"), QStringLiteral("شناسه سرگروه")}, false, 70},
        {{QStringLiteral("date_sms"), QStringLiteral("تاریخ ارسال")}, true, 80},
        {{QStringLiteral("time_sms"), QStringLiteral("زمان ارسال")}, true, 70},
        {{QStringLiteral("tedad_tekrar"), QStringLiteral("تعداد تکرار")}, false, 60},
        {{QStringLiteral("fasele_tekrar"), QStringLiteral("فاصله تکرار")}, false, 60},
        {{QStringLiteral("dore_tekrar"), QStringLiteral("دوره تکرار")}, false, 60},
        {{QStringLiteral("phone"), QStringLiteral("شماره تلفن")}, true, 100},
        {{QStringLiteral("matn_payamak"), QStringLiteral("متن پیامک")}, true, 360},
        {{QStringLiteral("date"), QStringLiteral("تاریخ")}, false, 80},
        {{QStringLiteral("time"), QStringLiteral("زمان")}, false, 70},
        {{QStringLiteral("user_name"), QStringLiteral("نام کاربری")}, true, 80},
        {{QStringLiteral("log"), QStringLiteral("لاگ")}, false, 100},
        // An isolated left-to-right run: the minus sign stays before the figure in a right-to-left cell.
        {{QStringLiteral("vaziyat_ersal"),
          QStringLiteral("وضعیت ارسال"),
          {},
          [](const QVariant& v) { return isolateLeftToRight(v.toString()); }},
         true,
         70},
    };
    return columns;
}

} // namespace

TF_Sms_gozaresh::TF_Sms_gozaresh(QWidget* parent)
    : QWidget(parent), m_model(new TickedQueryModel(this)), m_users(new QComboBox(this)),
      m_edit1(new QLineEdit(this)), m_grooh_sms(new QComboBox(this)), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("F_Sms_gozaresh"));
    applyWindowHabits(this, WindowKind::Normal);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);

    QList<PagedColumn> columns;
    for (const GridColumn& c : gridColumns())
        columns << c.column;
    // The outcome of guarded is not looked at: when the setup fails, the rest of the window is
    // still built.
    guarded([this, &columns] { SmsStore::setUpReport(*m_model, columns); }, this);

    auto* search = new QGroupBox(Texts::searchGroup, this);
    m_users->setParent(search);
    m_users->setObjectName(QStringLiteral("users"));
    m_users->addItem(UsersFilter::allUsers);
    m_users->setMinimumWidth(150);
    m_edit1->setParent(search);
    m_edit1->setObjectName(QStringLiteral("edit1"));
    m_from = new DateLists(search);
    m_to = new DateLists(search, QStringLiteral("day2"), QStringLiteral("month2"), QStringLiteral("year2"));
    m_grooh_sms->setParent(search);
    m_grooh_sms->setObjectName(QStringLiteral("grooh_sms"));
    // Same order as groups in runSearch, which turns the index into a filter value; a new entry
    // must go into both lists at the same place.
    m_grooh_sms->addItems({Texts::all, Texts::sent, Texts::notSent, Texts::scheduled});
    auto* grid = new QGridLayout(search);
    grid->addWidget(new QLabel(Texts::usersLabel, search), 0, 0);
    grid->addWidget(m_users, 0, 1);
    grid->addWidget(new QLabel(Texts::textLabel, search), 0, 2);
    grid->addWidget(m_edit1, 0, 3, 1, 3);
    grid->addWidget(new QLabel(Texts::fromLabel, search), 1, 0);
    grid->addWidget(m_from, 1, 1);
    grid->addWidget(new QLabel(Texts::toLabel, search), 1, 2);
    grid->addWidget(m_to, 1, 3);
    grid->addWidget(new QLabel(Texts::groupLabel, search), 1, 4);
    grid->addWidget(m_grooh_sms, 1, 5);
    for (DateLists* dates : {m_from, m_to})
        dates->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->setColumnStretch(6, 1);

    auto* list = new QGroupBox(Texts::listGroup, this);
    m_grid->setParent(list);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setLayoutDirection(Qt::RightToLeft);
    setUpTickedGrid(m_grid, m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(true);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Two text lines and 6 pixels: a line spacing of 16 gives rows of 38. The heights are fixed,
    // so a longer message shows only what fits.
    m_grid->verticalHeader()->setDefaultSectionSize(2 * m_grid->fontMetrics().lineSpacing() + 6);
    for (int i = 0; i < gridColumns().size(); ++i) {
        m_grid->setColumnWidth(i, gridColumns().at(i).width);
        m_grid->setColumnHidden(i, !gridColumns().at(i).shown);
    }
    m_delete = new QPushButton(Texts::deleteButton, list);
    m_delete->setObjectName(QStringLiteral("BitBtn6"));
    m_delete->setAutoDefault(false);
    m_delete->hide();
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addStretch();
    listLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(list, 1);

    // A text search reads the whole table: typing waits for a pause.
    m_typing = new TypingSearch(m_edit1, [this] { runSearch(); });
    // Connected after the boxes got their first entries, so filling them above starts no search.
    // The dates showEvent sets do call search, and m_ready stops those calls.
    for (QComboBox* box : {m_users, m_grooh_sms, m_from->dayList(), m_from->monthList(), m_from->yearList(),
                           m_to->dayList(), m_to->monthList(), m_to->yearList()})
        connect(box, &QComboBox::currentIndexChanged, this, &TF_Sms_gozaresh::search);
    // The delete button shows from the first click on a cell on.
    connect(m_grid, &QTableView::clicked, m_delete, &QPushButton::show);
    // A click on a row header is no click on a cell, so it needs a connection of its own.
    connect(m_grid->verticalHeader(), &QHeaderView::sectionClicked, m_delete, &QPushButton::show);
    connect(m_delete, &QPushButton::clicked, this, &TF_Sms_gozaresh::BitBtn6Click);
    showFetchErrors(m_model, this, FetchErrors::First);
    installWindowKeys(this, EscKey::Close);
    setFixedSize(sizeHint().expandedTo(QSize(980, 560)));
}

TF_Sms_gozaresh* TF_Sms_gozaresh::openFresh()
{
    auto* w = WindowRegistry::fresh<TF_Sms_gozaresh>(WindowKind::Normal);
    w->show();
    return w;
}

// The work is done at the first showing only; later ones keep the filters as they were set and
// start no search.
void TF_Sms_gozaresh::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_ready)
        return;
    centreOnScreen(this);
    KeyboardLayout::activate(KeyboardLayout::persian);
    // Each list that moves here raises currentIndexChanged. While m_ready is false runSearch drops
    // those calls, and the one search at the end reads the complete filter.
    m_from->setToday();
    m_to->setToday(5);
    addUserNames(m_users, this);
    // A history entry that cannot be written does not keep the list from loading, as the outcome
    // of guarded is ignored.
    guarded([] { user_history(Texts::showLog); }, this);
    // Has to be set before search(), which would otherwise return without filling the grid.
    m_ready = true;
    search();
}

void TF_Sms_gozaresh::search()
{
    m_typing->runNow();
}

void TF_Sms_gozaresh::runSearch()
{
    if (!m_ready)
        return;
    // The positions match the entries of grooh_sms: index 2 is NotSent. An index outside the list,
    // such as -1 for no selection, gives All through the second argument of value.
    static const QList<SmsGroup> groups = {SmsGroup::All, SmsGroup::Sent, SmsGroup::NotSent,
                                           SmsGroup::Scheduled};
    const SmsReportFilter filter{m_users->currentText(), m_edit1->text(), m_from->storedText(),
                                 m_to->storedText(),
                                 groups.value(m_grooh_sms->currentIndex(), SmsGroup::All)};
    guarded(
        [this, &filter] {
            SmsStore::setReportFilter(*m_model, filter);
            m_model->refresh();
        },
        this);
}

void TF_Sms_gozaresh::BitBtn6Click()
{
    RightsGuard::acting(
        [this] {
            // The ids are fixed before the question is asked, so the count confirmed and the
            // messages removed are the same. The current row is handed over besides the ticks the
            // model holds; it is -1 when no cell is current.
            const QList<qint64> ids = m_model->chosenIds(m_grid->currentIndex().row());
            if (ids.isEmpty()) {
                Messages::show(MessageIcon::None, Texts::chooseRows, QMessageBox::Ok, this);
                return;
            }
            if (!Messages::confirm(Texts::confirmDeleteCount.arg(ids.size()), this))
                return;
            // An exception from remove skips the lines below, so the ticks stay and no success
            // message appears. After a removal the ticks are cleared before the search, so that
            // none is left standing for a deleted message.
            SmsStore().remove(ids);
            m_model->clearTicks();
            search();
            Messages::show(MessageIcon::None, Texts::deleted, QMessageBox::Ok, this);
        },
        this);
}

} // namespace vrn
