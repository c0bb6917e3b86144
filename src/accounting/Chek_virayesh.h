// The cheque edit window of the registers: the cheque's fields; a new amount reaches every line.
#pragma once

#include "accounting/BooksWindow.h"
#include "accounting/ChequeStore.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vrn {

class ChequeFieldsGroup;

class TF_Chek_virayesh : public BooksWindow
{
    Q_OBJECT
public:
    explicit TF_Chek_virayesh(qint64 chequeId, QWidget* parent = nullptr);
    static TF_Chek_virayesh* create(qint64 chequeId);

protected:
    void firstShown() override;

private:
    void save();
    // Shows the stored cheque and keeps it as loaded; false when it is gone.
    bool load();

    qint64 m_id;
    ChequeFieldsGroup* m_group;
    QComboBox* m_vaziyat_chek;
    QLabel* m_id_chek;
    QLabel* m_mablagh_chek_ghabl;
    QPushButton* m_BitBtn3;
    ChequeFields m_loaded; // the cheque's fields as stored when loaded
    Row m_shown;           // what the controls gave right after loading
};

} // namespace vrn
