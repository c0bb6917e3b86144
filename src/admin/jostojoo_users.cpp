#include "admin/jostojoo_users.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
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

TF_jostojoo_users::TF_jostojoo_users(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_jostojoo_users"));
    applyWindowHabits(this, WindowKind::Normal);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);

    m_Edit1 = new QLineEdit(this);
    m_Edit1->setObjectName(QStringLiteral("Edit1"));
    m_Edit1->setMaxLength(45);
    m_model = new QStandardItemModel(0, gridColumns().size(), this);
    m_DBGrid1 = new QTableView(this);
    m_DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_DBGrid1->setModel(m_model);
    m_DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_DBGrid1->verticalHeader()->hide();
    for (int i = 0; i < gridColumns().size(); ++i) {
        m_model->setHeaderData(i, Qt::Horizontal, gridColumns().at(i).title);
        m_DBGrid1->setColumnWidth(i, gridColumns().at(i).width);
    }

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(Texts::searchLabel, this));
    search->addWidget(m_Edit1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(m_DBGrid1, 1);

    connect(m_Edit1, &QLineEdit::textChanged, this, [this] { guarded([this] { Edit1Change(); }, this); });
    connect(m_DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    m_Edit1->installEventFilter(this);
    m_DBGrid1->installEventFilter(this);
    installWindowKeys(this, EscKey::Close);

    // A search text longer than the longest searched column can find nothing.
    guarded(
        [this] {
            const QHash<QString, int> lengths = TDatabase::instance().columnLengths(QStringLiteral("user"));
            const int longest =
                std::max({lengths.value(QStringLiteral("user_name")), lengths.value(QStringLiteral("name")),
                          lengths.value(QStringLiteral("info"))});
            if (longest > 0)
                m_Edit1->setMaxLength(longest);
        },
        this);

    KeyboardLayout::activate(KeyboardLayout::persian);
    setFixedSize(QSize(751, 374));
}

void TF_jostojoo_users::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_centred) {
        m_centred = true;
        if (QScreen* s = screen()) {
            QRect r = frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    guarded([this] { Edit1Change(); }, this);
    m_Edit1->setFocus();
    m_Edit1->end(false);
}

bool TF_jostojoo_users::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGrid1DblClick();
            return true;
        }
        if (watched == m_Edit1 && key == Qt::Key_Down) {
            m_DBGrid1->setFocus(Qt::TabFocusReason);
            if (!m_DBGrid1->currentIndex().isValid() && m_model->rowCount() > 0)
                m_DBGrid1->selectRow(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TF_jostojoo_users::Edit1Change()
{
    const QList<UserAccount> accounts = UserStore().search(m_Edit1->text());
    m_model->removeRows(0, m_model->rowCount());
    for (const UserAccount& a : accounts) {
        QStandardItem* id = cell(QString::number(a.id));
        id->setData(a.id, Qt::UserRole);
        m_model->appendRow({id, cell(a.userName), cell(a.userDate), cell(a.name)});
    }
    if (m_model->rowCount() > 0)
        m_DBGrid1->selectRow(0);
}

void TF_jostojoo_users::DBGrid1DblClick()
{
    // Nothing to hand back from an empty list.
    const QModelIndex current = m_DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    const qint64 id = m_model->index(current.row(), 0).data(Qt::UserRole).toLongLong();
    emit userPicked(id);
    close();
}

} // namespace vrn
