// The edit window of a typed voucher line: date, descriptions and amounts; account and number stay.
#pragma once

#include "accounting/VoucherWindow.h"

namespace vrn {

class TF_Asnad_virayesh : public BooksWindow
{
    Q_OBJECT
public:
    TF_Asnad_virayesh(const StoredLine& line, LineSaved saved, QWidget* parent = nullptr);
    // A fresh window in place of the current one, filled from the line; the opener shows it.
    static TF_Asnad_virayesh* create(const StoredLine& line, LineSaved saved);

private:
    void save();
    // Shows the line's stored values and keeps them as loaded.
    void fill(const StoredLine& line);
    // The columns as the controls give them now.
    Row shownColumns() const;

    StoredLine m_line; // as stored when loaded
    Row m_shown;       // what the controls gave right after loading
    LineSaved m_saved;
    QLabel* m_shemare_sanad;
    QLabel* m_id_asnad;
    DateLists* m_date;
    QPlainTextEdit* m_sharh_sanad;
    QLineEdit* m_name_hesab;
    QPushButton* m_BitBtn4;
    QLabel* m_id_hesab;
    QPlainTextEdit* m_sharh_radif;
    NumberEdit* m_mablagh_bed;
    NumberEdit* m_mablagh_bes;
    QLabel* m_bed_hesab;
    QLabel* m_bes_hesab;
    QPushButton* m_sabt;
};

} // namespace vrn
