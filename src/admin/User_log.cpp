/*
 * Shows the user_log table in a read-only grid, narrowed by a user box and a search text. Both
 * inputs lead to filterRows: typing goes through m_typing, and a change of user calls its runNow.
 * filterRows rebuilds the whole condition from the current state of both, hands it to the model
 * and refreshes. Showing the window refreshes the rows as well, and fills the user box until that
 * has succeeded once.
 */
#include "admin/User_log.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "common/Errors.h"
#include "common/FetchErrors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/TypingSearch.h"
#include "common/WindowRegistry.h"
#include "data/PagedQueryModel.h"
#include "data/LikePattern.h"

namespace vrn {
namespace {

// These are positions in the setColumns list and in the widths array of the constructor, so a
// column added or moved must change in all three places.
enum Column { IdColumn, NameColumn, DateColumn, TimeColumn, UserNameColumn, InfoColumn };

// The first item of the user box. It carries no user data, and filterRows treats its index 0 as no
// restriction.
const QString allUsers = QStringLiteral("همه کاربران");

} // namespace

TF_User_log::TF_User_log(QWidget* parent)
    : QWidget(parent), m_model(new PagedQueryModel(this)), m_grid(new QTableView(this)),
      m_users(new QComboBox(this)), m_search(new QLineEdit(this))
{
    setObjectName(QStringLiteral("F_User_log"));
    setWindowTitle(QStringLiteral("تاریخچه عملیات کاربران"));
    applyWindowHabits(this, WindowKind::Tool);

    m_model->setSource(QStringLiteral("user_log"), QStringLiteral("id_user_log"));
    m_model->setColumns({
        {.name = QStringLiteral("id_user_log"), .title = QStringLiteral("شناسه")},
        {.name = QStringLiteral("name"), .title = QStringLiteral("نام کاربر")},
        {.name = QStringLiteral("user_log_date"), .title = QStringLiteral("تاریخ")},
        {.name = QStringLiteral("user_log_time"), .title = QStringLiteral("ساعت")},
        {.name = QStringLiteral("user_name"), .title = QStringLiteral("شناسه کاربری")},
        {.name = QStringLiteral("info"),
         .title = QStringLiteral("شرح عملیات"),
         .titleAlignment = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter},
    });

    auto* usersLabel = new QLabel(QStringLiteral("کاربران:"), this);
    usersLabel->setObjectName(QStringLiteral("Label1"));
    m_users->setObjectName(QStringLiteral("users"));
    m_users->addItem(allUsers);
    m_users->setMinimumWidth(160);
    usersLabel->setBuddy(m_users);
    auto* searchLabel = new QLabel(QStringLiteral("جستجو:"), this);
    searchLabel->setObjectName(QStringLiteral("Label2"));
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setMinimumWidth(220);
    searchLabel->setBuddy(m_search);

    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setModel(m_model);
    // The log is an audit record: nothing in this window edits or deletes a row.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setAlternatingRowColors(true);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::AlternateBase, QColor(236, 236, 255));
    m_grid->setPalette(palette);
    m_grid->setWordWrap(true);
    // Fixed row heights: the view never asks every row for its size.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Room for two wrapped lines plus 6 pixels: a line spacing of 16 gives rows of 38. A longer
    // description does not make its row grow.
    m_grid->verticalHeader()->setDefaultSectionSize(2 * m_grid->fontMetrics().lineSpacing() + 6);
    // Indexed by Column, in pixels: IdColumn gets 53 and InfoColumn 814. The hidden UserNameColumn
    // needs its entry too, or the widths after it would shift.
    const int widths[] = {53, 100, 87, 97, 115, 814};
    for (int column = IdColumn; column <= InfoColumn; ++column)
        m_grid->setColumnWidth(column, widths[column]);
    m_grid->setColumnHidden(UserNameColumn, true);

    auto* filters = new QHBoxLayout;
    filters->addWidget(usersLabel);
    filters->addWidget(m_users);
    filters->addSpacing(16);
    filters->addWidget(searchLabel);
    filters->addWidget(m_search);
    filters->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);

    m_typing = new TypingSearch(m_search, [this] { filterRows(); });
    connect(m_users, &QComboBox::currentIndexChanged, this, &TF_User_log::applyFilter);
    // Rows are read while the grid paints; a failure is shown once per listing.
    showFetchErrors(m_model, this, FetchErrors::First);

    resize(909, 497);
    // The resize must come first, since rect() supplies the half size. On an available area of
    // 1920 x 1040 at the origin the centre is (959, 519); less (454, 248) the window lands at
    // (505, 271). Without a primary screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TF_User_log::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Runs on each show by the program, so entries logged since the last one appear. The accounts
    // are read only until one attempt succeeds.
    refresh();
    if (!m_usersLoaded)
        guarded([this] { loadUsers(); }, this);
}

// Reads all accounts into local lists before touching the box. An error therefore leaves the box
// with its first item only, and the next show can try again without doubling names.
void TF_User_log::loadUsers()
{
    PagedQueryModel accounts;
    accounts.setSource(QStringLiteral("user"), QStringLiteral("id_user"));
    accounts.setColumns({{.name = QStringLiteral("name"), .title = QString()},
                         {.name = QStringLiteral("user_name"), .title = QString()}});
    accounts.setFilter(QStringLiteral("name IS NOT NULL AND name <> '' AND user_name IS NOT NULL"));
    accounts.setOrder(0);
    accounts.refresh();
    QStringList names;
    QVariantList userNames;
    for (int row = 0; row < accounts.rowCount(); ++row) {
        names << accounts.value(row, 0).toString();
        userNames << accounts.value(row, 1);
    }
    // Checked after the loop because reading the values can itself fetch rows and fail. Throwing
    // here hands the error to the guard in showEvent.
    if (!accounts.lastError().isEmpty())
        throw DbError(accounts.lastError());
    // Keeps the box's change signal from starting a new listing while it is being filled.
    const QSignalBlocker blocker(m_users);
    for (int i = 0; i < names.size(); ++i)
        m_users->addItem(names.at(i), userNames.at(i));
    // Set last, so that only a complete fill stops further attempts.
    m_usersLoaded = true;
}

void TF_User_log::applyFilter()
{
    m_typing->runNow();
}

// The values must be added in the order of their placeholders. With a user chosen and a search
// text the filter reads "user_name = ? AND info LIKE ? ESCAPE '!'", with the user name first and
// the pattern second. With neither, the filter is empty and the listing is unrestricted.
void TF_User_log::filterRows()
{
    QStringList conditions;
    QVariantList values;
    const QVariant userName = m_users->currentData();
    if (m_users->currentIndex() > 0 && userName.isValid()) {
        conditions << QStringLiteral("user_name = ?");
        values << userName;
    }
    if (!m_search->text().isEmpty()) {
        conditions << QStringLiteral("info LIKE ? ESCAPE '!'");
        // containsPattern must escape with the same '!' that the clause above names, or a typed %
        // or _ would act as a wildcard.
        values << containsPattern(m_search->text());
    }
    m_model->setFilter(conditions.join(QStringLiteral(" AND ")), values);
    refresh();
}

void TF_User_log::refresh()
{
    // Called from an event handler and from filter changes, where an exception must not escape
    // into Qt's event loop.
    guarded([this] { m_model->refresh(); }, this);
}

} // namespace vrn
