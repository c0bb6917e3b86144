// The cheque line edit window: a cheque line's voucher data and, while the cheque allows, its fields.
#pragma once

#include "accounting/BooksWindow.h"
#include "accounting/ChequeStore.h"
#include "accounting/VoucherWindow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vrn {

class ChequeFieldsGroup;
class DateLists;

class TF_PD_chek_virayesh : public BooksWindow
{
    Q_OBJECT
public:
    TF_PD_chek_virayesh(qint64 lineId, LineSaved saved, QWidget* parent = nullptr);
    static TF_PD_chek_virayesh* create(qint64 lineId, LineSaved saved);

protected:
    void firstShown() override;

private:
    void save();
    // Shows the stored line and cheque and keeps them as loaded; false when the line is gone.
    bool load();
    // The line's columns as the controls give them, with the amount given.
    Row lineColumns(qint64 amount) const;

    qint64 m_lineId;
    StoredLine m_loadedLine;     // as stored when loaded
    ChequeFields m_loadedCheque; // as stored when loaded
    Row m_shownLine;             // what the controls gave right after loading
    Row m_shownCheque;
    LineSaved m_saved;
    DateLists* m_date;
    QPlainTextEdit* m_sharh_sanad;
    QPlainTextEdit* m_sharh_radif;
    QLabel* m_id_asnad;
    QLabel* m_shemare_sanad;
    QLabel* m_id_chek;
    ChequeFieldsGroup* m_group;
    QPushButton* m_BitBtn3;
};

} // namespace vrn
