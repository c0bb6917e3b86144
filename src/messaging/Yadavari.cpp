/*
 * Shows reminders in a grid of tickable rows, with filters above and the details of the current
 * row below. Changes to the lists, reminder notices, activation of the window and the first show
 * all call jostojoo_yadavari(), which passes through TypingSearch to listReminders(); typing gets
 * there after a pause. listReminders() builds a filter from the controls and either rereads the
 * rows in place or runs a new search, depending on m_listed. Until showEvent() sets m_ready, these
 * calls do nothing. Adding and editing happen in another window, while deletion is done here and
 * announced through ReminderNotices.
 */
#include "messaging/Yadavari.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/FetchErrors.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/TypingSearch.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/ReminderStore.h"
#include "data/TickedQueryModel.h"
#include "data/UserHistory.h"
#include "data/UsersFilter.h"
#include "messaging/ReminderRows.h"
#include "messaging/UsersList.h"
#include "messaging/Yadavari_afzoodan.h"
#include "messaging/Yadavari_namayesh.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("یادآوری ها");
const QString searchGroup = QStringLiteral("جستجو در یادآوری ها");
const QString textLabel = QStringLiteral("عبارت مورد نظر");
const QString usersLabel = QStringLiteral("کاربران:");
const QString fromLabel = QStringLiteral("از تاریخ");
const QString toLabel = QStringLiteral("تا تاریخ");
const QString groupLabel = QStringLiteral("گروه مورد نظر");
const QString all = QStringLiteral("همه");
const QString own = QStringLiteral("یادآوری های ثبت شده");
const QString owners = QStringLiteral("مالکین آرشیو شده");
const QString requests = QStringLiteral("متقاضیان آرشیو شده");
const QString contracts = QStringLiteral("قرارداد ها");
const QString chequesReceived = QStringLiteral("چک های دریافتی");
const QString chequesIssued = QStringLiteral("چک های پرداختی");
const QString listGroup = QStringLiteral("لیست یادآوری ها");
const QString add = QStringLiteral("افزودن");
const QString edit = QStringLiteral("ویرایش");
const QString remove = QStringLiteral("حذف");
const QString today = QStringLiteral("نمایش یادآوری های امروز");
const QString shownLog = QStringLiteral("نمایش یادآوری و جستجو");
const QString chooseOne = QStringLiteral("یک مورد را جهت ویرایش انتخاب کنید");
const QString confirmDelete = QStringLiteral("آیا از حذف این یادآوری مطمئن هستید؟");
const QString confirmDeleteMany = QStringLiteral("آیا از حذف %1 یادآوری انتخاب شده مطمئن هستید؟");
const QString chooseRows = QStringLiteral("ردیف یا ردیف هایی را جهت حذف انتخاب کنید");
const QString deleted = QStringLiteral("موارد انتخاب شده حذف گردید");
} // namespace Texts

void say(const QString& text, QWidget* parent)
{
    Messages::show(MessageIcon::None, text, QMessageBox::Ok, parent);
}

} // namespace

TF_Yadavari::TF_Yadavari(QWidget* parent) : QWidget(parent), m_model(new TickedQueryModel(this))
{
    setObjectName(QStringLiteral("F_Yadavari"));
    applyWindowHabits(this, WindowKind::Normal);
    // Replaces the whole set of flags, so it must come after applyWindowHabits().
    // CustomizeWindowHint drops the default title bar buttons; only those named here remain, which
    // leaves out maximise. Changing flags hides a visible widget, so this belongs before the first
    // show.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);
    guarded([this] { ReminderStore::setUpList(*m_model, reminderColumns()); }, this);

    auto* search = new QGroupBox(Texts::searchGroup, this);
    m_edit1 = namedEdit(QStringLiteral("Edit1"), search);
    m_users = namedList(QStringLiteral("users"), {UsersFilter::allUsers}, search);
    m_users->setMinimumWidth(150);
    m_from = new DateLists(search);
    m_to = new DateLists(search, QStringLiteral("day2"), QStringLiteral("month2"), QStringLiteral("year2"));
    // The order of these entries is tied to the groups list in listReminders(), which turns the
    // chosen index into a ReminderGroup.
    m_group = namedList(QStringLiteral("grooh_yadavari"),
                        {Texts::all, Texts::own, Texts::owners, Texts::requests, Texts::contracts,
                         Texts::chequesReceived, Texts::chequesIssued},
                        search);
    auto* grid = new QGridLayout(search);
    grid->addWidget(new QLabel(Texts::textLabel, search), 0, 0);
    grid->addWidget(m_edit1, 0, 1, 1, 3);
    grid->addWidget(new QLabel(Texts::usersLabel, search), 0, 4);
    grid->addWidget(m_users, 0, 5);
    grid->addWidget(new QLabel(Texts::fromLabel, search), 1, 0);
    grid->addWidget(m_from, 1, 1);
    grid->addWidget(new QLabel(Texts::toLabel, search), 1, 2);
    grid->addWidget(m_to, 1, 3);
    grid->addWidget(new QLabel(Texts::groupLabel, search), 1, 4);
    grid->addWidget(m_group, 1, 5);
    for (DateLists* dates : {m_from, m_to})
        dates->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Column 6 holds no widget. It takes the spare width, so the filters stay together when the
    // window is widened.
    grid->setColumnStretch(6, 1);

    auto* list = new QGroupBox(Texts::listGroup, this);
    m_grid = reminderGrid(m_model, list);
    auto* add = namedButton(QStringLiteral("BitBtn4"), Texts::add, list);
    auto* edit = namedButton(QStringLiteral("BitBtn1"), Texts::edit, list);
    auto* remove = namedButton(QStringLiteral("BitBtn6"), Texts::remove, list);
    auto* today = namedButton(QStringLiteral("BitBtn7"), Texts::today, list);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, edit, remove, today})
        buttons->addWidget(b);
    buttons->addStretch();
    listLayout->addLayout(buttons);

    const ReminderDetails details = reminderDetails(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(list, 1);
    layout->addWidget(details.group);

    m_rows = new ReminderRows(m_grid, m_model, details, false, this);

    // A text search reads every text of the range: typing waits for a pause.
    m_typing = new TypingSearch(m_edit1, [this] { listReminders(); });
    // Connected after m_typing is made, because the slot uses that pointer without a check. Each
    // date counts as three lists, so setting one date from code can raise several signals.
    for (QComboBox* box : {m_users, m_group, m_from->dayList(), m_from->monthList(), m_from->yearList(),
                           m_to->dayList(), m_to->monthList(), m_to->yearList()})
        connect(box, &QComboBox::currentIndexChanged, this, &TF_Yadavari::jostojoo_yadavari);
    connect(add, &QPushButton::clicked, this,
            [this] { guarded([] { TF_Yadavari_afzoodan::openNew(); }, this); });
    connect(edit, &QPushButton::clicked, this, &TF_Yadavari::BitBtn1Click);
    connect(remove, &QPushButton::clicked, this, &TF_Yadavari::BitBtn6Click);
    connect(today, &QPushButton::clicked, this,
            [this] { guarded([] { TF_Yadavari_namayesh::openFresh(); }, this); });
    // Reminders saved or deleted in other windows arrive here. Having this window as receiver ends
    // the connection when it is destroyed.
    connect(&ReminderNotices::instance(), &ReminderNotices::changed, this, &TF_Yadavari::jostojoo_yadavari);
    showFetchErrors(m_model, this, FetchErrors::First);
    installWindowKeys(this, EscKey::Close);
    resize(sizeHint().expandedTo(QSize(980, 640)));
}

TF_Yadavari* TF_Yadavari::openFresh()
{
    auto* w = WindowRegistry::fresh<TF_Yadavari>(WindowKind::Normal);
    w->show();
    return w;
}

// Prepares the filters on the first real show and then searches once. Setting the dates raises
// change signals that already lead to listReminders(), so m_ready is set only after the dates and
// names are in place; set earlier, it would let half-set filters be searched.
void TF_Yadavari::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_ready)
        return;
    centreOnScreen(this);
    KeyboardLayout::activate(KeyboardLayout::persian);
    m_from->setToday();
    m_to->setToday(5);
    addUserNames(m_users, this);
    guarded([] { user_history(Texts::shownLog); }, this);
    m_ready = true;
    jostojoo_yadavari();
}

// ActivationChange comes on losing the front as well as on gaining it, and isActiveWindow() keeps
// only the gain. Closing a message box over this window counts as a gain too, so this path runs
// often and relies on the cheaper reread in place when the filter is unchanged.
void TF_Yadavari::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Rows written at other workstations show when the list comes back to the front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        jostojoo_yadavari();
}

void TF_Yadavari::jostojoo_yadavari()
{
    // Calling listReminders() directly would leave a search still waiting on the keys to run a
    // second time.
    m_typing->runNow();
}

void TF_Yadavari::listReminders()
{
    if (!m_ready)
        return;
    // Empties the details before the rows change, so they cannot go on showing a reminder that is
    // no longer listed. showCurrent() at the end fills them again.
    m_rows->clear();
    // Indexed by the position in the group box: entry 0 is All, entry 3 is Requests. A new entry
    // must go into both lists at the same place. An index outside the list, such as -1 for no
    // choice, falls back to All.
    static const QList<ReminderGroup> groups = {ReminderGroup::All,          ReminderGroup::Own,
                                                ReminderGroup::Owners,       ReminderGroup::Requests,
                                                ReminderGroup::Contracts,    ReminderGroup::ChequesReceived,
                                                ReminderGroup::ChequesIssued};
    const ReminderListFilter filter{m_edit1->text(), m_users->currentText(), m_from->storedText(),
                                    m_to->storedText(),
                                    groups.value(m_group->currentIndex(), ReminderGroup::All)};
    guarded(
        [this, &filter] {
            // The same search again (the window activated, a reminder saved or deleted) reads the rows
            // in place: the current row, the scroll and the heights the clerk dragged stay.
            if (m_listed == filter) {
                m_model->refreshInPlace();
                return;
            }
            // Forgotten before the model is touched, and set again only once refresh() has
            // returned. Suppose A is listed and a search for B fails: had m_listed kept A, going
            // back to A would take the in-place path while the model might already carry B's
            // filter. Empty, it equals no filter, so the next search is a full one.
            m_listed.reset();
            ReminderStore::setListFilter(*m_model, filter);
            m_model->refresh();
            m_listed = filter;
        },
        this);
    // A search again in place keeps the current row: its details show again.
    m_rows->showCurrent();
}

void TF_Yadavari::BitBtn1Click()
{
    guarded(
        [this] {
            // Works on the current row and ignores ticks. An id of 0 or below is taken as no
            // reminder chosen.
            const qint64 id = m_model->idAt(m_grid->currentIndex().row());
            if (id <= 0) {
                say(Texts::chooseOne, this);
                return;
            }
            TF_Yadavari_afzoodan::openEdit(id);
        },
        this);
}

void TF_Yadavari::BitBtn6Click()
{
    guarded(
        [this] {
            const QList<qint64> ids = m_model->chosenIds(m_grid->currentIndex().row());
            if (ids.isEmpty()) {
                say(Texts::chooseRows, this);
                return;
            }
            // One id gives the plain question; three ids give the other text with 3 in place of
            // %1. The count comes from the same ids that are passed to remove().
            const QString question =
                ids.size() == 1 ? Texts::confirmDelete : Texts::confirmDeleteMany.arg(ids.size());
            if (!Messages::confirm(question, this))
                return;
            // The order matters. If the deletion fails, the ticks stay, no notice goes out and no
            // success message appears. After it succeeds, the ticks are cleared before the notice,
            // so the reread it causes does not start with deleted reminders still ticked.
            ReminderStore().remove(ids);
            m_model->clearTicks();
            // This list and the open span windows search again.
            emit ReminderNotices::instance().changed();
            // Shown last, because the box waits for the clerk; by then the windows listening to
            // the notice have already been told.
            say(Texts::deleted, this);
        },
        this);
}

} // namespace vrn
