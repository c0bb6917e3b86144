/*
 * Shared window for acting on a batch of cheques: it lists them with their total, takes a date
 * and, if the shape has an account label, an account. The account search is opened from the name
 * box or its button, and the choice returns through the shape's token to writeAccount(), which
 * keeps name and id together. save() checks the account, runs the subclass's act() and closes the
 * window. A Refused from act() is shown and leaves the window open for another try.
 */
#include "accounting/ChequeBatchWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "accounting/ChequeGrid.h"
#include "accounting/ChequeStore.h"
#include "accounting/Jostojoo_hesab.h"
#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/TokenRouter.h"
#include "data/PagedQueryModel.h"
#include "common/RightsGuard.h"

namespace vrn {
namespace {

namespace Texts {
const QString jamKol = QStringLiteral("جمع کل:");
const QString save = QStringLiteral("ثبت");
const QString noAccount = QStringLiteral("شناسه حساب");
const QString wrongAccount = QStringLiteral("نام حساب درست انتخاب نشده است!");
} // namespace Texts

} // namespace

ChequeBatchWindow::ChequeBatchWindow(const Shape& shape, const QList<qint64>& ids, QWidget* parent)
    : BooksWindow(shape.objectName, shape.caption, EscKey::Close, parent), m_ids(ids)
{
    auto* g = new QGridLayout(this);
    // Counts the rows as they are used, because the account row is optional: with it the date is
    // in row 1 and the grid in row 2, without it in rows 0 and 1.
    int row = 0;
    // Without a label the account widgets stay null, which the other methods test to tell whether
    // there is an account part.
    if (!shape.accountLabel.isEmpty()) {
        m_name_hesab = namedEdit(QStringLiteral("name_hesab"), this);
        m_name_hesab->setMaxLength(255);
        m_BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("…"), this);
        m_BitBtn4->setFocusPolicy(Qt::NoFocus);
        m_BitBtn4->setFixedWidth(32);
        m_id_hesab = namedLabel(QStringLiteral("id_hesab"), Texts::noAccount, this);
        m_id_hesab->hide();
        auto* nameRow = new QHBoxLayout;
        nameRow->addWidget(m_name_hesab, 1);
        nameRow->addWidget(m_BitBtn4);
        g->addWidget(new QLabel(shape.accountLabel, this), row, 0);
        g->addLayout(nameRow, row++, 1);
        connect(m_name_hesab, &QLineEdit::textEdited, this,
                [this] { guarded([this] { nameTyped(); }, this); });
        connect(m_BitBtn4, &QPushButton::clicked, this, [this] { guarded([this] { nameTyped(); }, this); });
        AccountHandBack::registerReceiver(shape.token, this,
                                          [this](const AccountChoice& c) { receiveAccount(c); });
    }
    m_date = new DateLists(this);
    g->addWidget(new QLabel(shape.dateLabel, this), row, 0);
    g->addWidget(m_date, row++, 1);
    m_DBGridEh1 = chequeGrid(QStringLiteral("DBGridEh1"), this, &m_model, false);
    g->addWidget(m_DBGridEh1, row++, 0, 1, 2);
    m_jam_kol = namedLabel(QStringLiteral("jam_kol"), QStringLiteral("0"), this);
    g->addWidget(new QLabel(Texts::jamKol, this), row, 0);
    g->addWidget(m_jam_kol, row++, 1);
    m_BitBtn1 = namedButton(QStringLiteral("BitBtn1"), Texts::save, this);
    g->addWidget(m_BitBtn1, row++, 1);
    resize(720, 420);
    // The token while shown; closing puts the previous one back.
    TokenRouter::takeOverWhileShown(this, shape.token);
    connect(m_BitBtn1, &QPushButton::clicked, this, [this] { RightsGuard::acting([this] { save(); }, this); });
}

void ChequeBatchWindow::firstShown()
{
    m_date->setToday();
    // The model needs the chosen ids before the refresh, or it would not list this batch.
    ChequeStore::setChosen(*m_model, m_ids, false);
    m_model->refresh();
    // The total is asked of the store for all the ids, not added up from the grid, whose model
    // loads by pages.
    m_jam_kol->setText(NumberEdit::group(QString::number(ChequeStore().sumOf(m_ids))));
}

void ChequeBatchWindow::writeAccount(const QString& name, qint64 id)
{
    // Lets a subclass call this even when the window has no account part.
    if (!m_name_hesab)
        return;
    {
        // Signals stay blocked while the name is set, so no slot of the name box runs while
        // m_accountId still belongs to the previous name.
        const QSignalBlocker blocker(m_name_hesab);
        m_name_hesab->setText(name);
    }
    m_accountId = id;
    m_id_hesab->setText(QString::number(id));
}

void ChequeBatchWindow::receiveAccount(const AccountChoice& choice)
{
    writeAccount(choice.name, choice.id);
    m_name_hesab->setFocus();
}

void ChequeBatchWindow::nameTyped()
{
    TF_Jostojoo_hesab::open(m_name_hesab->text(), this);
}

bool ChequeBatchWindow::checkAccount()
{
    // Needs both a name and an id of 1 or more; the id starts at 0, so a typed name without a
    // choice is turned down. Windows without an account part pass.
    if (m_name_hesab && (m_name_hesab->text().isEmpty() || m_accountId < 1)) {
        Messages::information(Texts::wrongAccount, this);
        return false;
    }
    return true;
}

void ChequeBatchWindow::save()
{
    if (!checkAccount())
        return;
    try {
        // Only Refused is handled here; any other exception leaves save() before close() and goes
        // to the guard around the click.
        act();
    } catch (const Refused& r) {
        Messages::information(r.text(), this);
        return;
    }
    close();
}

} // namespace vrn
