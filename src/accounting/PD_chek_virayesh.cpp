/*
 * Edits a stored cheque line together with its cheque, sending only the columns that the user
 * changed. load fills the controls and keeps two pictures: the records as stored, and the columns
 * the controls gave back right after filling. save compares the controls with the second picture
 * to find the changes and passes the first along with them to ChequeStore. If the store reports a
 * change made elsewhere, load can run again to replace both pictures.
 */
#include "accounting/PD_chek_virayesh.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/ChequeFieldsGroup.h"
#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/Errors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"
#include "data/RecordEdit.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ویرایش سند");
const QString voucherGroup = QStringLiteral("اطلاعات سند");
const QString date = QStringLiteral("تاریخ  سند");
const QString sharhSanad = QStringLiteral("شرح سند");
const QString sharhRadif = QStringLiteral("شرح ردیف");
const QString idAsnad = QStringLiteral("شناسه سند");
const QString shemare = QStringLiteral("شماره سند");
const QString idChek = QStringLiteral("شناسه چک");
const QString save = QStringLiteral("ثبت");
const QString noSharhSanad = QStringLiteral("شرح سند وارد نشده است!");
const QString noSharhRadif = QStringLiteral("شرح ردیف وارد نشده است!");
} // namespace Texts

} // namespace

TF_PD_chek_virayesh::TF_PD_chek_virayesh(qint64 lineId, LineSaved saved, QWidget* parent)
    : BooksWindow(QStringLiteral("F_PD_chek_virayesh"), Texts::caption, EscKey::AskThenClose, parent),
      m_lineId(lineId), m_saved(std::move(saved))
{
    auto* voucher = new QGroupBox(Texts::voucherGroup, this);
    m_date = new DateLists(voucher);
    m_sharh_sanad = namedMemo(QStringLiteral("sharh_sanad"), voucher);
    m_sharh_radif = namedMemo(QStringLiteral("sharh_radif"), voucher);
    m_id_asnad = namedLabel(QStringLiteral("id_asnad"), Texts::idAsnad, voucher);
    m_shemare_sanad = namedLabel(QStringLiteral("shemare_sanad"), Texts::shemare, voucher);
    // The three id labels stay hidden; they carry the ids of the loaded record but take no part in
    // saving, which works from m_lineId and m_loadedLine.
    m_id_asnad->hide();
    m_shemare_sanad->hide();
    auto* vg = new QGridLayout(voucher);
    vg->addWidget(new QLabel(Texts::date, voucher), 0, 0);
    vg->addWidget(m_date, 0, 1);
    vg->addWidget(new QLabel(Texts::sharhSanad, voucher), 1, 0);
    vg->addWidget(m_sharh_sanad, 1, 1);
    vg->addWidget(new QLabel(Texts::sharhRadif, voucher), 2, 0);
    vg->addWidget(m_sharh_radif, 2, 1);
    m_group = new ChequeFieldsGroup(this, true);
    m_id_chek = namedLabel(QStringLiteral("id_chek"), Texts::idChek, this);
    m_id_chek->hide();
    m_BitBtn3 = namedButton(QStringLiteral("BitBtn3"), Texts::save, this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(voucher);
    l->addWidget(m_group);
    l->addWidget(m_BitBtn3);
    resize(420, 600);
    connect(m_BitBtn3, &QPushButton::clicked, this,
            [this] { RightsGuard::acting([this] { save(); }, this); });
    enterPresses(m_BitBtn3, {m_group->amount()});
}

TF_PD_chek_virayesh* TF_PD_chek_virayesh::create(qint64 lineId, LineSaved saved)
{
    return WindowRegistry::fresh<TF_PD_chek_virayesh>(WindowKind::Normal, lineId, std::move(saved));
}

void TF_PD_chek_virayesh::firstShown()
{
    ChequeStore store;
    m_group->fillNames(store);
    load();
}

// Runs on first showing and again after a conflict, so it overwrites whatever the controls hold. A
// missing line returns before any control or kept record is touched.
bool TF_PD_chek_virayesh::load()
{
    ChequeStore store;
    const std::optional<StoredLine> line = VoucherStore().line(m_lineId);
    if (!line)
        return false;
    m_id_asnad->setText(QString::number(line->id));
    m_shemare_sanad->setText(QString::number(line->voucher));
    m_id_chek->setText(QString::number(line->idChek));
    m_date->setStoredText(line->date);
    m_sharh_sanad->setPlainText(line->sharhSanad);
    m_sharh_radif->setPlainText(line->sharhRadif);
    const std::optional<StoredCheque> c = store.cheque(line->idChek);
    if (c)
        m_group->show(*c);
    // A line carries its amount on one of two sides: with bes 0 and bed 500, 500 is shown. This
    // comes after show, so the line's amount is the one that stands even if the cheque's differs.
    m_group->amount()->setValue(line->bes != 0 ? line->bes : line->bed);
    // The cheque's fields only while the cheque has not moved on; the amount only while no other
    // line carries it (such changes go through the cheque edit).
    const bool writable =
        c && c->kind && c->state && chequeStep(*c->kind, *c->state, ChequeAction::EditLine).writesCheque;
    // Without a cheque, or without its kind or state, writable is false and the whole group is
    // locked. The amount needs the second condition as well, so it can be locked while the rest of
    // the group is open.
    m_group->setEnabled(writable);
    m_group->amount()->setEnabled(writable && store.lineAmountEditable(*line));
    m_loadedLine = *line;
    m_loadedCheque = c ? c->fields : ChequeFields();
    // Read back from the controls, not taken from the records, so that any reformatting by a
    // control does not later count as a change by the user. It must follow the last write to the
    // controls above.
    const ChequeFields shown = m_group->fields();
    m_shownLine = lineColumns(shown.amount);
    m_shownCheque = ChequeStore::columns(shown);
    return true;
}

// Used both for the picture taken in load and for the comparison in save, so the two rows are
// built the same way and differ only where a control does.
Row TF_PD_chek_virayesh::lineColumns(qint64 amount) const
{
    return VoucherStore::pairedColumns(m_date->storedText(), m_sharh_sanad->toPlainText(),
                                       m_sharh_radif->toPlainText(), amount);
}

void TF_PD_chek_virayesh::save()
{
    if (m_sharh_sanad->toPlainText().isEmpty()) {
        Messages::information(Texts::noSharhSanad, this);
        return;
    }
    if (m_sharh_radif->toPlainText().isEmpty()) {
        Messages::information(Texts::noSharhRadif, this);
        return;
    }
    // A locked cheque group keeps what is stored; only an open one is checked.
    if (const QString problem = m_group->isEnabled() ? m_group->check() : QString(); !problem.isEmpty()) {
        Messages::information(problem, this);
        return;
    }
    // Only what the clerk changed is written.
    const ChequeFields now = m_group->fields();
    ChequeLineEdit e;
    // The records go along as they were loaded, not as now shown, so the store has the earlier
    // state to compare with.
    e.line = m_loadedLine;
    e.cheque = m_loadedCheque;
    e.lineChanges = changedColumns(m_shownLine, lineColumns(now.amount));
    // A locked group still gives the values it was loaded with, so it adds no cheque changes here.
    e.chequeChanges = changedColumns(m_shownCheque, ChequeStore::columns(now));
    std::optional<qint64> voucher;
    try {
        voucher = ChequeStore().editLine(m_lineId, e);
    } catch (const ChangedElsewhere& changed) {
        // Agreeing reloads the stored data over the user's entries; declining keeps the entries
        // and the old pictures. The message about a missing line appears only if the reload was
        // wanted and found nothing.
        if (Messages::question(changed.text(), this) && !load())
            Messages::information(VoucherStore::missingText(), this);
        return;
    } catch (const Refused& r) {
        Messages::information(r.text(), this);
        return;
    }
    // An empty result means the line no longer exists, so there is nothing left to edit and the
    // window closes without calling m_saved.
    if (!voucher) {
        Messages::warning(VoucherStore::missingText(), this);
        close();
        return;
    }
    if (m_saved)
        m_saved(*voucher);
    m_group->amount()->setText(QStringLiteral("0"));
    close();
}

} // namespace vrn
