// The voucher search: posted lines by any part of nine columns, or the lines of unbalanced vouchers.
#pragma once

#include <functional>

#include "accounting/VoucherStore.h"
#include "common/PickerWindow.h"

class QPushButton;

namespace vrn {

class PagedQueryModel;

class TF_Jostojoo_asnad : public PickerWindow
{
    Q_OBJECT
public:
    // What the vouchers window does with a chosen line; empty: a choice only closes the search.
    using Choose = std::function<void(qint64 lineId)>;

    TF_Jostojoo_asnad(SearchScope scope, Choose choose, QWidget* parent = nullptr);
    // A fresh search in place of the current one with the asking window's text; the opener shows it
    // modally.
    static TF_Jostojoo_asnad* create(SearchScope scope, const QString& text, Choose choose);

    PagedQueryModel* model() const { return m_model; }

protected:
    void search() override;
    void pick() override;

private:
    void showUnbalanced();

    SearchScope m_scope;
    Choose m_choose;
    PagedQueryModel* m_model;
    QPushButton* m_BitBtn1;
    bool m_chosen = false;
};

} // namespace vrn
