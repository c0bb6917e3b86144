/*
 * Lets the user gather received cheques and spend them together in one payment. The upper grid
 * shows what the search finds and the lower one the cheques chosen so far; both are fed by
 * queries, while m_chosen is the actual list. add and remove change that list and then call
 * rebuild to bring the lower grid into line. save hands the list and the header to ChequeStore and
 * keeps the result for postedVoucher.
 */
#include "accounting/PD_kharj_chek.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "accounting/ChequeGrid.h"
#include "accounting/ChequeStore.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/TypingSearch.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"
#include "data/TickedQueryModel.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("خرج چک");
const QString searchGroup = QStringLiteral("جستجوی چک");
const QString searchLabel = QStringLiteral("عبارت مورد نظر:");
const QString add = QStringLiteral("اضافه کردن ردیف فوق");
const QString chosenGroup = QStringLiteral("چک های انتخاب شده");
const QString remove = QStringLiteral("حذف ردیف زیر");
const QString save = QStringLiteral("ثبت");
} // namespace Texts

// The ticked rows, else the selected one.
QList<qint64> selectedIds(QTableView* grid, TickedQueryModel* model)
{
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    // Row -1 stands for no selection; with several rows selected, just the first is passed as the
    // fallback for when nothing is ticked.
    return model->chosenIds(selected.isEmpty() ? -1 : selected.first().row());
}

} // namespace

TF_PD_kharj_chek::TF_PD_kharj_chek(const TreasuryHeader& header, QWidget* parent)
    : BooksWindow(QStringLiteral("F_PD_kharj_chek"), Texts::caption, EscKey::Close, parent), m_header(header)
{
    auto* top = new QGroupBox(Texts::searchGroup, this);
    m_Edit1 = new QLineEdit(top);
    m_Edit1->setObjectName(QStringLiteral("Edit1"));
    // chequeGrid also hands back the grid's model through the pointer, so both grids must be built
    // before search or rebuild can run.
    m_DBGridEh1 = chequeGrid(QStringLiteral("DBGridEh1"), top, &m_found, false);
    auto* tl = new QGridLayout(top);
    tl->addWidget(new QLabel(Texts::searchLabel, top), 0, 0);
    tl->addWidget(m_Edit1, 0, 1);
    tl->addWidget(m_DBGridEh1, 1, 0, 1, 2);
    m_BitBtn1 = new QPushButton(Texts::add, this);
    m_BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* bottom = new QGroupBox(Texts::chosenGroup, this);
    m_DBGridEh2 = chequeGrid(QStringLiteral("DBGridEh2"), bottom, &m_chosenModel, false);
    auto* bl = new QVBoxLayout(bottom);
    bl->addWidget(m_DBGridEh2);
    m_BitBtn2 = new QPushButton(Texts::remove, this);
    m_BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    m_BitBtn3 = new QPushButton(Texts::save, this);
    m_BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(top, 1);
    l->addWidget(m_BitBtn1);
    l->addWidget(bottom, 1);
    l->addWidget(m_BitBtn2);
    l->addWidget(m_BitBtn3);
    resize(720, 560);

    new TypingSearch(m_Edit1, [this] { guarded([this] { search(); }, this); });
    connect(m_BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { add(); }, this); });
    connect(m_BitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { remove(); }, this); });
    connect(m_BitBtn3, &QPushButton::clicked, this, [this] { RightsGuard::acting([this] { save(); }, this); });
}

TF_PD_kharj_chek* TF_PD_kharj_chek::create(const TreasuryHeader& header)
{
    return WindowRegistry::fresh<TF_PD_kharj_chek>(WindowKind::Normal, header);
}

// The list is emptied before rebuild, so the lower grid starts with no cheques, and search then
// fills the upper grid from the current search text.
void TF_PD_kharj_chek::firstShown()
{
    m_chosen.clear();
    rebuild();
    search();
}

void TF_PD_kharj_chek::search()
{
    ChequeStore::setSpendable(*m_found, m_Edit1->text());
    m_found->refresh();
}

void TF_PD_kharj_chek::add()
{
    const QList<qint64> ids = selectedIds(m_DBGridEh1, m_found);
    if (ids.isEmpty())
        return;
    // Ids below 1 and cheques already chosen are skipped, which keeps each cheque in the list once
    // and in the order of adding. With 7 and 9 chosen, adding 9 and 12 gives 7, 9, 12.
    for (qint64 id : ids)
        if (id > 0 && !m_chosen.contains(id))
            m_chosen << id;
    rebuild();
}

void TF_PD_kharj_chek::remove()
{
    // The ids are collected once before the loop starts, and the model is refreshed only after it,
    // so the rows are not changing while they are being removed.
    for (qint64 id : selectedIds(m_DBGridEh2, m_chosenModel))
        m_chosen.removeAll(id);
    rebuild();
}

void TF_PD_kharj_chek::rebuild()
{
    ChequeStore::setChosen(*m_chosenModel, m_chosen, true);
    m_chosenModel->refresh();
}

void TF_PD_kharj_chek::save()
{
    // With nothing chosen, save just closes the window and postedVoucher stays empty.
    if (!m_chosen.isEmpty()) {
        try {
            m_posted = ChequeStore().spend(m_header, m_chosen);
        } catch (const Refused& r) {
            Messages::information(r.text(), this);
            // A refusal keeps the choice and the window; querying the chosen cheques again shows
            // their present state, so the user can remove the one that stands in the way.
            rebuild();
            return;
        }
    }
    close();
}

} // namespace vrn
