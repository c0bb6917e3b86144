// What the cash and bank line edit windows share: a line and its partner get one amount, date and texts.
#pragma once

#include "accounting/VoucherWindow.h"

namespace vrn {

class PairedLineEdit : public BooksWindow
{
    Q_OBJECT

protected:
    // bank: the serial is shown and saved, the voucher number hidden.
    PairedLineEdit(const QString& objectName, const QString& linkName, bool bank, const StoredLine& line,
                   LineSaved saved, QWidget* parent);

private:
    void save();
    // Shows the line's stored values and keeps them as loaded.
    void fill(const StoredLine& line);
    // The columns as the controls give them now, the amount as given.
    Row shownColumns(qint64 amount) const;

    StoredLine m_line; // as stored when loaded
    Row m_shown;       // what the controls gave right after loading
    LineSaved m_saved;
    NumberEdit* m_mablagh_bes;
    QPushButton* m_sabt;
    QLineEdit* m_serial = nullptr;
    DateLists* m_date;
    QPlainTextEdit* m_sharh_sanad;
    QPlainTextEdit* m_sharh_radif;
    QLabel* m_shemare_sanad;
    QLabel* m_id_asnad;
    QLabel* m_link;
};

} // namespace vrn
