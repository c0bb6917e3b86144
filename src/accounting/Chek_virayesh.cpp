/*
 * Edits the fields of one stored cheque. When first shown, the window fills the name lists and
 * loads the cheque, keeping two snapshots: the stored fields and what the controls gave back for
 * them. Saving compares the controls with the second snapshot to find the clerk's changes, and
 * hands the first to the store so that it can tell when the cheque was changed elsewhere. Both
 * must therefore be renewed together, as load() does.
 */
#include "accounting/Chek_virayesh.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/ChequeFieldsGroup.h"
#include "accounting/VoucherStore.h"
#include "data/RecordEdit.h"
#include "common/Controls.h"
#include "common/Errors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ویرایش چک");
const QString state = QStringLiteral("وضعیت چک");
const QString idChek = QStringLiteral("شناسه چک");
const QString amountBefore = QStringLiteral("مبلغ چک");
const QString save = QStringLiteral("ثبت");
const QString question = QStringLiteral(
    "در صورت تغییر مبلغ چک، این مبلغ در کلیه اسناد مرتبط با این چک نیز تغییر خواهد یافت. آیا مایل به اعمال تغییرات هستید؟");
const QString done = QStringLiteral("عملیات با موفقیت انجام شد");
} // namespace Texts

} // namespace

TF_Chek_virayesh::TF_Chek_virayesh(qint64 chequeId, QWidget* parent)
    : BooksWindow(QStringLiteral("F_Chek_virayesh"), Texts::caption, EscKey::AskThenClose, parent),
      m_id(chequeId)
{
    m_group = new ChequeFieldsGroup(this, true);
    m_vaziyat_chek =
        namedList(QStringLiteral("vaziyat_chek"),
                  {Books::word(Books::ChequeState::NoAction), Books::word(Books::ChequeState::AtBank),
                   Books::word(Books::ChequeState::Spent), Books::word(Books::ChequeState::Collected),
                   Books::word(Books::ChequeState::Bounced)},
                  m_group);
    // The state is for display; this window never writes it.
    m_vaziyat_chek->setEnabled(false);
    if (auto* g = qobject_cast<QGridLayout*>(m_group->layout())) {
        // The group has filled rows 0 to 7 with its own eight fields, so rowCount() gives 8 and
        // the state goes below them.
        const int r = g->rowCount();
        g->addWidget(new QLabel(Texts::state, m_group), r, 0);
        g->addWidget(m_vaziyat_chek, r, 1);
    }
    m_id_chek = namedLabel(QStringLiteral("id_chek"), Texts::idChek, this);
    m_id_chek->hide();
    m_mablagh_chek_ghabl = namedLabel(QStringLiteral("mablagh_chek_ghabl"), Texts::amountBefore, this);
    m_mablagh_chek_ghabl->hide();
    m_BitBtn3 = namedButton(QStringLiteral("BitBtn3"), Texts::save, this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_group);
    l->addWidget(m_BitBtn3);
    resize(380, 400);
    connect(m_BitBtn3, &QPushButton::clicked, this, [this] { RightsGuard::acting([this] { save(); }, this); });
    enterPresses(m_BitBtn3, {m_group->amount()});
}

TF_Chek_virayesh* TF_Chek_virayesh::create(qint64 chequeId)
{
    return WindowRegistry::fresh<TF_Chek_virayesh>(WindowKind::Normal, chequeId);
}

void TF_Chek_virayesh::firstShown()
{
    ChequeStore store;
    m_group->fillNames(store);
    load();
}

// A missing cheque leaves the controls and both snapshots as they were.
bool TF_Chek_virayesh::load()
{
    const std::optional<StoredCheque> c = ChequeStore().cheque(m_id);
    if (!c)
        return false;
    m_id_chek->setText(QString::number(c->id));
    m_mablagh_chek_ghabl->setText(QString::number(c->fields.amount));
    m_group->show(*c);
    // A stored word that is not in the list gives index -1, which shows no state at all.
    m_vaziyat_chek->setCurrentIndex(m_vaziyat_chek->findText(c->stateWord));
    m_loaded = c->fields;
    // Read back from the controls, not from c, so that a text the controls alter while showing it
    // does not count as the clerk's change. It has to come after show().
    m_shown = ChequeStore::columns(m_group->fields());
    return true;
}

// The fields are checked before the question is asked, and the question comes on every save,
// whether or not the amount was changed.
void TF_Chek_virayesh::save()
{
    if (const QString problem = m_group->check(); !problem.isEmpty()) {
        Messages::information(problem, this);
        return;
    }
    if (!Messages::confirm(Texts::question, this))
        return;
    // Only what the clerk changed is written.
    try {
        ChequeStore().editCheque(m_id, m_loaded,
                                 changedColumns(m_shown, ChequeStore::columns(m_group->fields())));
    } catch (const ChangedElsewhere& e) {
        // Yes reloads the cheque over what was typed and renews the snapshots; the missing text
        // appears if it is gone by then. No keeps the typed values. Either way the window stays
        // open.
        if (Messages::question(e.text(), this) && !load())
            Messages::information(VoucherStore::missingText(), this);
        return;
    } catch (const Refused& r) {
        Messages::information(r.text(), this);
        return;
    }
    Messages::information(Texts::done, this);
    close();
}

} // namespace vrn
