/*
 * Runs a cheque list for one kind of cheque. The search text and the checked state boxes become
 * the model's filter, and the chosen rows' states decide which action buttons are enabled. A batch
 * action first asks the store which of the chosen ids fit it now, then either acts through the
 * store or opens a dialog on those ids, and reloads. Reloading refreshes the rows, the grand total
 * and the buttons from the same box and search values.
 */
#include "accounting/ChequeRegister.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "accounting/ChequeGrid.h"
#include "accounting/ChequeStore.h"
#include "accounting/Chek_bargasht.h"
#include "accounting/Chek_ersal.h"
#include "accounting/Chek_virayesh.h"
#include "accounting/Chek_vosool.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/Modal.h"
#include "common/NumberEdit.h"
#include "common/RightsGuard.h"
#include "common/TypingSearch.h"
#include "common/WindowRegistry.h"
#include "data/TickedQueryModel.h"

namespace vrn {

using Books::ChequeKind;
using Books::ChequeState;

namespace {

namespace Texts {
const QString search = QStringLiteral("جستجو چک:");
const QString states = QStringLiteral("وضعبت چک:");
const QString vosool = QStringLiteral("وصول چک");
const QString bargasht = QStringLiteral("برگشت چک");
const QString ersal = QStringLiteral("ارسال به بانک");
const QString pas = QStringLiteral("پس گرفتن از بانک");
const QString virayesh = QStringLiteral("ویرایش چک");
const QString chap = QStringLiteral("چاپ");
const QString jamKol = QStringLiteral("جمع کل:");
const QString jamRadif = QStringLiteral("جمع ردیف های انتخاب شده:");
const QString jamRadifIssued = QStringLiteral("جمع ردیف");
} // namespace Texts

// decimal_separator: a non-negative total with "," between groups of three.
QString decimalSeparator(qint64 total)
{
    return NumberEdit::group(QString::number(total));
}

} // namespace

// The issued register gets no boxes for AtBank and Spent and no bank buttons, because chequeStep()
// opens sending and spending to received cheques only. m_ersal_bank and m_pas_bank then stay null,
// so code using them must test for that.
ChequeRegister::ChequeRegister(const QString& objectName, const QString& caption, ChequeKind kind,
                               QWidget* parent)
    : BooksWindow(objectName, caption, EscKey::Close, parent), m_kind(kind)
{
    const bool received = kind == ChequeKind::Received;

    m_Edit1 = new QLineEdit(this);
    m_Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(Texts::search, this));
    top->addWidget(m_Edit1, 1);
    top->addWidget(new QLabel(Texts::states, this));
    // The number goes into the object name. Collected therefore stays CheckBox3 and Bounced
    // CheckBox4 in both registers, though the issued one has no CheckBox2.
    const QList<QPair<int, ChequeState>> boxes =
        received ? QList<QPair<int, ChequeState>>{{1, ChequeState::NoAction},
                                                  {2, ChequeState::AtBank},
                                                  {3, ChequeState::Collected},
                                                  {4, ChequeState::Bounced},
                                                  {5, ChequeState::Spent}}
                 : QList<QPair<int, ChequeState>>{
                       {1, ChequeState::NoAction}, {3, ChequeState::Collected}, {4, ChequeState::Bounced}};
    for (const auto& [n, state] : boxes) {
        auto* box = new QCheckBox(Books::word(state), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(n));
        box->setChecked(state == ChequeState::NoAction);
        top->addWidget(box);
        m_boxes.append({box, state});
        // clicked comes from the user and not from setChecked(), so code that changes a box itself
        // has to call reload() too.
        connect(box, &QCheckBox::clicked, this, [this] { guarded([this] { reload(); }, this); });
    }

    m_DBGridEh1 = chequeGrid(QStringLiteral("DBGridEh1"), this, &m_model, true);

    const auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    m_vosool = button(QStringLiteral("vosool"), Texts::vosool);
    m_bargasht = button(QStringLiteral("bargasht"), Texts::bargasht);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_vosool);
    buttons->addWidget(m_bargasht);
    if (received) {
        m_ersal_bank = button(QStringLiteral("ersal_bank"), Texts::ersal);
        m_pas_bank = button(QStringLiteral("pas_bank"), Texts::pas);
        buttons->addWidget(m_ersal_bank);
        buttons->addWidget(m_pas_bank);
    }
    m_virayesh = button(QStringLiteral("virayesh"), Texts::virayesh);
    m_chap = button(QStringLiteral("chap"), Texts::chap);
    buttons->addWidget(m_virayesh);
    buttons->addWidget(m_chap);
    // No row is chosen yet, so the state-dependent buttons start disabled and currentChanged()
    // enables them. The null test covers the bank buttons of an issued register.
    for (QPushButton* b : {m_vosool, m_bargasht, m_ersal_bank, m_pas_bank})
        if (b)
            b->setEnabled(false);

    m_jam_kol = new QLabel(QStringLiteral("0"), this);
    m_jam_kol->setObjectName(QStringLiteral("jam_kol"));
    m_jam_radif = new QLabel(received ? QString() : Texts::jamRadifIssued, this);
    m_jam_radif->setObjectName(QStringLiteral("jam_radif"));
    auto* sums = new QHBoxLayout;
    sums->addWidget(new QLabel(Texts::jamKol, this));
    sums->addWidget(m_jam_kol);
    sums->addStretch();
    sums->addWidget(new QLabel(Texts::jamRadif, this));
    sums->addWidget(m_jam_radif);

    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(m_DBGridEh1, 1);
    l->addLayout(sums);
    l->addLayout(buttons);
    resize(900, 560);

    new TypingSearch(m_Edit1, [this] { guarded([this] { reload(); }, this); });
    // setModel() gives a view a new selection model. This connection works because chequeGrid()
    // has already set the model; setting another one later would leave it on the old selection
    // model.
    connect(m_DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { guarded([this] { currentChanged(); }, this); });
    connect(m_model, &TickedQueryModel::ticksChanged, this, [this] { guarded([this] { ticksChanged(); }, this); });
    // batch() is connected without guarded(), since it runs its whole body inside
    // RightsGuard::acting().
    connect(m_vosool, &QPushButton::clicked, this, [this] { batch(ChequeAction::Collect); });
    connect(m_bargasht, &QPushButton::clicked, this, [this] { batch(ChequeAction::Bounce); });
    if (received) {
        connect(m_ersal_bank, &QPushButton::clicked, this, [this] { batch(ChequeAction::Send); });
        connect(m_pas_bank, &QPushButton::clicked, this, [this] { batch(ChequeAction::TakeBack); });
    }
    connect(m_virayesh, &QPushButton::clicked, this, [this] { guarded([this] { edit(); }, this); });
}

// The constructor leaves the model on the match-nothing filter from chequeGrid(), so this first
// reload fills the list.
void ChequeRegister::firstShown()
{
    reload();
}

void ChequeRegister::reload()
{
    QList<ChequeState> states;
    for (const auto& [box, state] : m_boxes)
        if (box->isChecked())
            states << state;
    ChequeStore::setRegister(*m_model, m_kind, states, m_Edit1->text());
    m_model->refresh();
    m_model->keepListed();
    // The total comes from its own SQL sum over the same kind, states and text as the list, so it
    // does not depend on how many rows the paged model has loaded.
    m_jam_kol->setText(decimalSeparator(ChequeStore().registerSum(m_kind, states, m_Edit1->text())));
    // A cheque's state may have changed while its row stayed current, which emits no
    // currentRowChanged, so the buttons are worked out again here.
    currentChanged();
}

QList<qint64> ChequeRegister::chosenIds() const
{
    // With no current row the index is invalid and its row is -1, which the model gets as it is.
    return m_model->chosenIds(m_DBGridEh1->selectionModel()->currentIndex().row());
}

void ChequeRegister::currentChanged()
{
    // The chosen cheques decide (the ticked ones, else the current one): an action is offered when the
    // state machine takes at least one of them.
    const int stateColumn = m_model->columnOf(QStringLiteral("vaziyat_chek"));
    QList<ChequeState> states;
    // A row whose state word is not recognised adds nothing. If no state is left, any_of gives
    // false and the action buttons go off.
    for (qint64 id : chosenIds())
        if (const auto state =
                Books::chequeStateOf(m_model->value(m_model->rowOfId(id), stateColumn).toString()))
            states << *state;
    // One fitting cheque is enough. With a NoAction and a Collected cheque chosen in the received
    // register, the first enables Collect, Bounce and Send, while TakeBack stays off because
    // neither is AtBank.
    const auto allows = [&](ChequeAction a) {
        return std::any_of(states.begin(), states.end(),
                           [&](ChequeState s) { return chequeStep(m_kind, s, a).allowed; });
    };
    m_vosool->setEnabled(allows(ChequeAction::Collect));
    m_bargasht->setEnabled(allows(ChequeAction::Bounce));
    if (m_ersal_bank) {
        m_ersal_bank->setEnabled(allows(ChequeAction::Send));
        m_pas_bank->setEnabled(allows(ChequeAction::TakeBack));
    }
}

void ChequeRegister::ticksChanged()
{
    // The store sums by id in the database, so the figure does not rely on the ticked rows being
    // loaded in the grid.
    m_jam_radif->setText(decimalSeparator(ChequeStore().sumOf(m_model->ticked())));
    currentChanged();
}

void ChequeRegister::batch(ChequeAction action)
{
    RightsGuard::acting(
        [&] {
            // A mixed choice is narrowed, not refused: of a NoAction and a Spent cheque, Collect
            // goes on with the first alone. The states are read from the database again, as the
            // grid may be out of date.
            const QList<qint64> ids = ChequeStore().eligible(chosenIds(), action);
            if (ids.isEmpty()) {
                Messages::information(ChequeStore::noEligibleText(), this);
                return;
            }
            // This window may be destroyed while a dialog is open. The QPointer is null then, and
            // the reload is skipped instead of touching a dead object.
            QPointer<ChequeRegister> self(this);
            switch (action) {
            case ChequeAction::TakeBack:
                try {
                    ChequeStore().takeBack(ids);
                } catch (const Refused& r) {
                    // The refusal is shown and ends here, so the reload below still runs and the
                    // list shows the cheques' present states.
                    Messages::information(r.text(), this);
                }
                break;
            case ChequeAction::Send:
                execModal(TF_Chek_ersal::create(ids));
                break;
            case ChequeAction::Collect:
                execModal(TF_Chek_vosool::create(ids));
                break;
            case ChequeAction::Bounce:
                execModal(TF_Chek_bargasht::create(ids));
                break;
            // Spending, deleting and editing are not batch actions of this window, so they leave
            // without a reload.
            default:
                return;
            }
            if (self)
                reload();
        },
        this);
}

void ChequeRegister::edit()
{
    const QModelIndex current = m_DBGridEh1->selectionModel()->currentIndex();
    // Editing takes the current row alone and ignores the ticks, unlike the batch actions.
    const qint64 id = current.isValid() ? m_model->idAt(current.row()) : -1;
    if (id < 1)
        return;
    QPointer<ChequeRegister> self(this);
    execModal(TF_Chek_virayesh::create(id));
    if (self)
        reload();
}

} // namespace vrn
