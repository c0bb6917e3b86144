// The contract window's two pickers: free owners' files or requests of a deal and a property type.
#include "contracts/ContractPicker.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include "accounting/Books.h"
#include "common/FetchErrors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"

namespace vrn {

// Runs a picker window over rows that ContractStore sets up in a paged model, and hands the chosen
// record to a receiver. The constructor wires model, grid and title sorting; start puts in a first
// text and shows the window; search turns the text into a ContractRules condition and refreshes;
// pick reads the record afresh by its id, passes it on and closes. The side fixed at construction
// chooses the table in all of these, so a row's id and the record read with it belong together.
ContractPicker::ContractPicker(Side side, const QString& caption, const QString& gridName,
                               const QList<Column>& columns, const QString& deal, const QString& type,
                               EscKey esc, QWidget* parent)
    : PickerWindow(caption, QStringLiteral("عبارت مورد نظر:"), QStringLiteral("Edit1"), gridName, parent,
                   esc),
      m_side(side), m_deal(deal), m_type(type), m_model(new PagedQueryModel(this))
{
    // Closing deletes the object, so nothing may touch a member after a close; pick guards against
    // this.
    setAttribute(Qt::WA_DeleteOnClose);
    m_model->setSortMarks(true);
    QList<PagedColumn> shown;
    for (const Column& c : columns)
        shown << c.column;
    guarded(
        [&] {
            if (side == Side::OwnerFiles)
                ContractStore::setUpOwnerFiles(*m_model, shown);
            else
                ContractStore::setUpRequests(*m_model, shown);
        },
        this);
    setModel(m_model);
    QTableView* list = grid();
    list->setAlternatingRowColors(true);
    list->setWordWrap(false);
    QHeaderView* titles = list->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    // The widths match by position, since shown was filled from columns in the same order.
    for (int i = 0; i < columns.size(); ++i)
        list->setColumnWidth(i, columns.at(i).width);
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        m_model->sortByTitle(column);
        if (m_model->rowCount() > 0)
            grid()->setCurrentIndex(m_model->index(0, 0));
    });
    showFetchErrors(m_model, this);
    resize(1000, 440);
}

void ContractPicker::start(const QString& text, Receiver receiver)
{
    m_receiver = std::move(receiver);
    {
        // The blocker ends with this block, so typing signals are live again before the window
        // shows.
        const QSignalBlocker blocker(searchEdit());
        searchEdit()->setText(text);
    }
    show();
}

PagedColumn ContractPicker::textColumn(const char* name, const QString& title)
{
    return {QString::fromLatin1(name), title};
}

PagedColumn ContractPicker::amountColumn(const char* name, const QString& title)
{
    return {QString::fromLatin1(name), title, {}, [](const QVariant& v) { return Books::gridAmount(v); }};
}

void ContractPicker::search()
{
    const QString text = searchEdit()->text();
    const Condition c = m_side == Side::OwnerFiles ? ContractRules::ownerFileCondition(m_deal, m_type, text)
                                                   : ContractRules::requestCondition(m_deal, m_type, text);
    m_model->setFilter(c.sql, c.values);
    m_model->refresh();
    if (m_model->rowCount() > 0)
        grid()->setCurrentIndex(m_model->index(0, 0));
}

void ContractPicker::pick()
{
    const QModelIndex current = grid()->currentIndex();
    if (!current.isValid() || m_model->rowCount() == 0)
        return;
    const qint64 id = m_model->idAt(current.row());
    PickedRecord record;
    if (!guarded(
            [&] {
                ContractStore store;
                record = m_side == Side::OwnerFiles ? store.pickedFile(id) : store.pickedRequest(id);
            },
            this))
        return;
    // The row was deleted after the grid loaded it; the picker stays open for another choice.
    if (record.recordId == 0)
        return;
    // The receiver may itself close this picker and so get it deleted; the pointer then turns null
    // and close is skipped.
    QPointer<ContractPicker> self(this);
    if (m_receiver)
        guarded([&] { m_receiver(record); }, this);
    if (self)
        close();
}

} // namespace vrn
