// The group "مشخصات چک" the cheque line, cheque line edit and cheque edit windows share: due date,
// bank, branch, branch code, account number, serial, amount and notes, with their checks.
#pragma once

#include <QGroupBox>

#include "accounting/ChequeStore.h"

class QComboBox;
class QLineEdit;

namespace vrn {

class DateLists;
class NumberEdit;

class ChequeFieldsGroup : public QGroupBox
{
    Q_OBJECT
public:
    // chequeDateNames: the object names of the due-date lists are day_chek... instead of day...
    explicit ChequeFieldsGroup(QWidget* parent, bool chequeDateNames);

    // Fills the bank and branch lists with the learned names only.
    void fillNames(ChequeStore& store);
    void show(const StoredCheque& cheque);
    ChequeFields fields() const;
    // The first failing check's message, in the windows' order; empty when all pass. An empty amount
    // becomes "0" first; any amount reading as zero is refused.
    QString check();

    DateLists* date() const { return m_date; }
    NumberEdit* amount() const { return m_mablagh_chek; }
    QLineEdit* serial() const { return m_serial_chek; }

private:
    DateLists* m_date;
    QComboBox* m_bank_name;
    QComboBox* m_bank_shobe;
    QLineEdit* m_shobe_code;
    QLineEdit* m_hesab_chek;
    QLineEdit* m_serial_chek;
    NumberEdit* m_mablagh_chek;
    QLineEdit* m_info_chek;
};

} // namespace vrn
