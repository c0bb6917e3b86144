/*
 * Supplies the reminder grid, its details panel and the object that ties them together. One column
 * table feeds both the model's query columns and the grid's widths and hidden state, so the two
 * agree by position. ReminderRows then follows the grid's current row: it shows the reminder's
 * text, works out which record the reminder is linked to, and enables the two buttons only when
 * there is one. The buttons work out the link again when pressed and go through the application's
 * service hooks, which may be unset. Grid and model must be joined before a ReminderRows is built
 * on them.
 */
#include "messaging/ReminderRows.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/HandlerGuard.h"
#include "common/RightsGuard.h"
#include "common/Services.h"
#include "common/TickHeader.h"
#include "data/PagedQueryModel.h"
#include "data/TickedQueryModel.h"
#include "messaging/Yadavari_afzoodan.h"

namespace vrn {
namespace {

// One grid column: what the model reads, and how the view shows it.
struct GridColumn
{
    PagedColumn column;
    bool shown;
    int width;
};

// The position in this list is both the model's column and the grid's section, so a new entry
// shifts the widths and hidden flags along with it. Hidden columns are still read: the link of a
// reminder comes from three of them.
const QList<GridColumn>& gridColumns()
{
    static const QList<GridColumn> columns = {
        {{QStringLiteral("id_yadavari"), QStringLiteral("شناسه")}, true, 60},
        {{QStringLiteral("id_sargrooh"), QStringLiteral("شناسه سرگروه")}, false, 60},
        {{QStringLiteral("date_yadavari"), QStringLiteral("تاریخ یادآوری")}, true, 85},
        {{QStringLiteral("tedad_tekrar"), QStringLiteral("تعداد تکرار")}, true, 65},
        {{QStringLiteral("fasele_tekrar"), QStringLiteral("فاصله تکرار")}, true, 65},
        {{QStringLiteral("dore_tekrar"), QStringLiteral("دوره تکرار")}, true, 65},
        {{QStringLiteral("matn_yadavari"), QStringLiteral("متن یادآوری")}, true, 420},
        {{QStringLiteral("time"), QStringLiteral("ساعت ثبت")}, false, 70},
        {{QStringLiteral("date"), QStringLiteral("تاریخ ثبت")}, false, 80},
        {{QStringLiteral("log"), QStringLiteral("لاگ")}, false, 100},
        {{QStringLiteral("user_name"), QStringLiteral("کاربر ثبت")}, false, 80},
        {{QStringLiteral("id_malekin"), QStringLiteral("شناسه مالکین")}, false, 60},
        {{QStringLiteral("id_chek"), QStringLiteral("شناسه چک")}, false, 60},
        {{QStringLiteral("id_gharardad"), QStringLiteral("شناسه قرارداد")}, false, 60},
        {{QStringLiteral("id_motaghaziyan"), QStringLiteral("شناسه متقاضیان")}, false, 60},
    };
    return columns;
}

// Key releases in the grid, for the span windows' memo.
class KeyReleaseFilter : public QObject
{
public:
    KeyReleaseFilter(QObject* parent, std::function<void()> onRelease)
        : QObject(parent), m_onRelease(std::move(onRelease))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease)
            m_onRelease();
        // False lets the grid handle the key as usual; true would swallow the event.
        return false;
    }

private:
    std::function<void()> m_onRelease;
};

} // namespace

ReminderNotices& ReminderNotices::instance()
{
    // Built at first use and shared by every caller until the program ends.
    static ReminderNotices notices;
    return notices;
}

QList<PagedColumn> reminderColumns()
{
    QList<PagedColumn> columns;
    for (const GridColumn& c : gridColumns())
        columns << c.column;
    return columns;
}

QTableView* reminderGrid(TickedQueryModel* model, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setLayoutDirection(Qt::RightToLeft);
    // Must precede the width loop: the header has no sections to size or hide until the grid has
    // its model.
    setUpTickedGrid(grid, model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Room for two lines of wrapped text: with a line spacing of 16 pixels a row is 2 * 16 + 6 =
    // 38 high. Interactive mode lets the user drag rows taller.
    grid->verticalHeader()->setDefaultSectionSize(2 * grid->fontMetrics().lineSpacing() + 6);
    for (int i = 0; i < gridColumns().size(); ++i) {
        grid->setColumnWidth(i, gridColumns().at(i).width);
        grid->setColumnHidden(i, !gridColumns().at(i).shown);
    }
    return grid;
}

ReminderDetails reminderDetails(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("نمایش جزئیات"), parent);
    // The braces fill ReminderDetails by position, so reordering its members would swap the roles
    // of these widgets.
    ReminderDetails details{
        group, namedMemo(QStringLiteral("Memo1"), group),
        namedButton(QStringLiteral("BitBtn2"), QStringLiteral("رجوع به مورد یادآوری"), group),
        namedButton(QStringLiteral("BitBtn18"), QStringLiteral("ارسال پیامک"), group)};
    alignPersian(details.memo);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(details.memo, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(details.openLinked);
    buttons->addWidget(details.sendSms);
    buttons->addStretch();
    layout->addLayout(buttons);
    return details;
}

// The grid needs its model by now: without one selectionModel() is null, and a later setModel()
// brings a new selection model that the connection below would not follow.
ReminderRows::ReminderRows(QTableView* grid, PagedQueryModel* model, const ReminderDetails& details,
                           bool memoOnKeys, QWidget* window)
    : QObject(window), m_grid(grid), m_model(model), m_memo(details.memo), m_open(details.openLinked),
      m_sms(details.sendSms), m_window(window)
{
    m_memo->setReadOnly(true);
    clear();
    // Needed beside currentRowChanged, which stays silent on a click in the row that is already
    // current. A click on another row runs cellClicked twice, with the same result.
    connect(m_grid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { cellClicked(index.row()); });
    // A click on a row number ticks it and makes it current, as a click on a cell does the latter.
    connect(m_grid->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int row) { cellClicked(row); });
    connect(m_grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClicked(index.row()); });
    // The details follow the current row whatever moved it: the keys, a click, a search in place.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrent(); });
    connect(m_open, &QPushButton::clicked, this, &ReminderRows::openLinked);
    connect(m_sms, &QPushButton::clicked, this, &ReminderRows::sendSms);
    // A key release refreshes the memo alone; the buttons already followed the current row when it
    // moved.
    if (memoOnKeys)
        m_grid->installEventFilter(
            new KeyReleaseFilter(this, [this] { showText(m_grid->currentIndex().row()); }));
}

void ReminderRows::clear()
{
    m_memo->clear();
    m_open->setEnabled(false);
    m_sms->setEnabled(false);
}

// A model reset drops the current row without emitting currentRowChanged, so after a reload the
// old details stay until this or clear() is called.
void ReminderRows::showCurrent()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        clear();
    else
        cellClicked(row);
}

ReminderLink ReminderRows::currentLink() const
{
    // The row is -1 when nothing is current, and the empty link returned then has kind None, which
    // disables the buttons and stops both actions.
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return {};
    // Looks columns up by name in the model, so it works for those the grid hides.
    auto value = [this, row](const char* name) {
        return m_model->value(row, m_model->columnOf(QString::fromLatin1(name)));
    };
    return ReminderStore::firstLink(value("id_malekin"), value("id_motaghaziyan"), value("id_gharardad"));
}

void ReminderRows::showText(int row)
{
    // Reached with -1 by a key release in a grid without a current row; the memo then keeps its
    // text.
    if (row < 0)
        return;
    m_memo->setPlainText(m_model->value(row, m_model->columnOf(QStringLiteral("matn_yadavari"))).toString());
}

// The text comes from row but the link from the grid's current row, so the caller must pass the
// current row or the buttons would describe another reminder than the memo.
void ReminderRows::cellClicked(int row)
{
    showText(row);
    const bool linked = currentLink().kind != ReminderLink::Kind::None;
    m_open->setEnabled(linked);
    m_sms->setEnabled(linked);
}

void ReminderRows::doubleClicked(int row)
{
    const qint64 id = m_model->idAt(row);
    // A negative id means there is no record to open for this row.
    if (id < 0)
        return;
    guarded([this, id] { TF_Yadavari_afzoodan::openEditOrDelete(id, m_window); }, m_window);
}

void ReminderRows::openLinked()
{
    const ReminderLink link = currentLink();
    const Services& s = services();
    // Whoever may see the reminder sees its record: for editing behind the record's window's right,
    // read-only without it. An unwired opener does nothing.
    auto open = [&link](const std::function<void(qint64, bool)>& opener, const QString& editor) {
        // The second argument asks for read-only: a user without the TF_Malekin right opens owner
        // record 12 as (12, true), one who holds it as (12, false).
        if (opener)
            opener(link.id, !RightsGuard::holdsWindow(editor));
    };
    switch (link.kind) {
    case ReminderLink::Kind::Owner:
        open(s.namayesh_malekin, QStringLiteral("TF_Malekin"));
        break;
    case ReminderLink::Kind::Request:
        open(s.namayesh_motaghaziyan, QStringLiteral("TF_Motaghaziyan"));
        break;
    case ReminderLink::Kind::Contract:
        open(s.namayesh_gharardad, QStringLiteral("TF_Gharardad"));
        break;
    case ReminderLink::Kind::None:
        break;
    }
}

void ReminderRows::sendSms()
{
    const ReminderLink link = currentLink();
    if (link.kind == ReminderLink::Kind::None)
        return;
    // The phones are read under the guard first, so a failed read ends here and no compose window
    // appears. An empty result is no failure: the window still opens, with the template chosen by
    // the kind of link.
    QString numbers;
    if (!guarded([&] { numbers = ReminderStore().phones(link); }, m_window))
        return;
    if (services().showSmsCompose)
        services().showSmsCompose(numbers, ReminderStore::smsTemplate(link.kind));
}

} // namespace vrn
