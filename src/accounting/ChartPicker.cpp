/*
 * Fills a picker's grid with hesab rows and passes the chosen id on. search applies the derived
 * class's filter and reloads; pick hands the current row's id to choose and closes the window.
 */
#include "accounting/ChartPicker.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include "common/FetchErrors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"

namespace vrn {

ChartPicker::ChartPicker(const QString& caption, const QString& label, EnterPicks enter,
                         const QList<PagedColumn>& columns, QWidget* parent)
    : PickerWindow(caption, label, QStringLiteral("Edit1"), QStringLiteral("DBGridEh1"), parent,
                   EscKey::Nothing, enter),
      m_model(new PagedQueryModel(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    searchEdit()->setMaxLength(255);
    m_model->setSource(QStringLiteral("hesab"), QStringLiteral("id_hesab"));
    guarded([&] { m_model->setColumns(columns); }, this);
    setModel(m_model);
    grid()->setWordWrap(false);
    grid()->horizontalHeader()->setStretchLastSection(true);
    showFetchErrors(m_model, this);
}

void ChartPicker::search()
{
    // Rows come in the database's order: by id.
    filter(searchEdit()->text());
    m_model->refresh();
    // Makes the first row current, so pick has a row without a click; column 0 holds the id.
    if (m_model->rowCount() > 0)
        grid()->setCurrentIndex(m_model->index(0, 1));
}

void ChartPicker::pick()
{
    const QModelIndex current = grid()->currentIndex();
    if (m_chosen || !current.isValid())
        return;
    // Set before choose runs, so a second pick during it does nothing.
    m_chosen = true;
    const qint64 id = m_model->idAt(current.row());
    // choose may destroy this window; close is then skipped.
    QPointer<ChartPicker> self(this);
    guarded([&] { choose(id); }, this);
    if (self)
        close();
}

} // namespace vrn
