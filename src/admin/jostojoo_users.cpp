/*
 * Lists the accounts that match a search text and hands the chosen one's id back by signal.
 * search() rebuilds the rows and stores each id as a number in the row's first cell, and pick()
 * reads it from there, whichever column is current. The constructor prepares the columns and
 * bounds the search box.
 */
#include "admin/jostojoo_users.h"

#include <algorithm>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QLineEdit>
#include <QTableView>

#include "common/HandlerGuard.h"
#include "data/Database.h"
#include "data/Users.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("جستجو کاربران");
const QString searchLabel = QStringLiteral("عبارت مورد نظر:");
} // namespace Texts

// The shown columns; the password is never read.
struct GridColumn
{
    QString title;
    int width;
};

// The order must match the cells search() appends, as titles and widths are set by position.
const QList<GridColumn>& gridColumns()
{
    static const QList<GridColumn> columns = {
        {QStringLiteral("کد کاربر"), 43},
        {QStringLiteral("نام کاربری"), 210},
        {QStringLiteral("تاریخ ثبت"), 128},
        {QStringLiteral("نام"), 268},
    };
    return columns;
}

QStandardItem* cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

TF_jostojoo_users::TF_jostojoo_users(QWidget* parent)
    : PickerWindow(Texts::caption, Texts::searchLabel, QStringLiteral("Edit1"), QStringLiteral("DBGrid1"),
                   parent),
      m_model(new QStandardItemModel(0, gridColumns().size(), this))
{
    setObjectName(QStringLiteral("F_jostojoo_users"));
    searchEdit()->setMaxLength(45);
    // Comes before the loop below: a header that has no columns yet ignores a width.
    setModel(m_model);
    grid()->verticalHeader()->hide();
    for (int i = 0; i < gridColumns().size(); ++i) {
        m_model->setHeaderData(i, Qt::Horizontal, gridColumns().at(i).title);
        grid()->setColumnWidth(i, gridColumns().at(i).width);
    }

    // A search text longer than the longest searched column can find nothing.
    guarded(
        [this] {
            const QHash<QString, int> lengths = TDatabase::instance().columnLengths(QStringLiteral("user"));
            const int longest =
                std::max({lengths.value(QStringLiteral("user_name")), lengths.value(QStringLiteral("name")),
                          lengths.value(QStringLiteral("info"))});
            // An absent column counts as 0, so lengths of 45, 45 and 300 give 300, while three
            // absent ones leave the 45 set above.
            if (longest > 0)
                searchEdit()->setMaxLength(longest);
        },
        this);
    setFixedSize(QSize(751, 374));
}

void TF_jostojoo_users::search()
{
    // Fetched before the old rows are removed, so a search that throws leaves the previous list
    // standing.
    const QList<UserAccount> accounts = UserStore().search(searchEdit()->text());
    m_model->removeRows(0, m_model->rowCount());
    for (const UserAccount& a : accounts) {
        QStandardItem* id = cell(QString::number(a.id));
        id->setData(a.id, Qt::UserRole);
        m_model->appendRow({id, cell(a.userName), cell(a.userDate), cell(a.name)});
    }
    // An empty result has no row to select, and pick() then does nothing.
    if (m_model->rowCount() > 0)
        grid()->selectRow(0);
}

void TF_jostojoo_users::pick()
{
    // Nothing to hand back from an empty list.
    const QModelIndex current = grid()->currentIndex();
    if (!current.isValid())
        return;
    const qint64 id = m_model->index(current.row(), 0).data(Qt::UserRole).toLongLong();
    // Emitted while the picker still exists; closing comes second.
    emit userPicked(id);
    close();
}

} // namespace vrn
