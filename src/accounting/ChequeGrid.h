// The cheque grids of the cheque windows: a paged list of chek rows, optionally with a tick per row
// kept by cheque id.
#pragma once

#include <QIdentityProxyModel>
#include <QList>

class QTableView;
class QWidget;

namespace vrn {

class PagedQueryModel;

// Ticks on the first column, kept by id so that reloads and paging keep them.
class TickedModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    TickedModel(PagedQueryModel* source, QObject* parent);

    // Ticked ids in the order they were ticked.
    QList<qint64> ticked() const { return m_ticked; }
    void clearTicks();
    // Forgets the ticks of ids the list no longer shows (after a reload).
    void keepListed();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void ticksChanged();

private:
    PagedQueryModel* m_source;
    QList<qint64> m_ticked;
};

// A read-only grid on a new paged model of chek (the model is a child of the grid), whole rows,
// several rows selectable.
QTableView* chequeGrid(const QString& objectName, QWidget* parent, PagedQueryModel** model, bool withState);

} // namespace vrn
