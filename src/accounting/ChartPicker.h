// What the account, group and ledger pickers share: a paged list of hesab rows under a search box.
#pragma once

#include <QList>

#include "common/PickerWindow.h"
#include "data/PagedQueryModel.h"

namespace vrn {

class ChartPicker : public PickerWindow
{
    Q_OBJECT
public:
    PagedQueryModel* model() const { return m_model; }

protected:
    // Esc does nothing in these pickers; columns' first one is id_hesab.
    ChartPicker(const QString& caption, const QString& label, EnterPicks enter,
                const QList<PagedColumn>& columns, QWidget* parent);

    // Sets the model's filter for the search text.
    virtual void filter(const QString& text) = 0;
    // Called once, for the current row's id.
    virtual void choose(qint64 id) = 0;

    void search() override;
    void pick() override;

private:
    PagedQueryModel* m_model;
    bool m_chosen = false;
};

} // namespace vrn
