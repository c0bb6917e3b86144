// What the vouchers, receipts and payments windows share: the voucher header, the account part, the
// list of the voucher's lines with its totals, and the delete and edit buttons.
#pragma once

#include <functional>
#include <optional>

#include "accounting/BooksWindow.h"

#include "accounting/AccountHandBack.h"
#include "accounting/VoucherStore.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace vrn {

class DateLists;
class NumberEdit;
class PagedQueryModel;

// What an edit window calls after a save, with the voucher of the line it saved.
using LineSaved = std::function<void(qint64 voucher)>;

// After another workstation's save met a line edit: asks the clerk whether to load the stored line and
// on Yes hands it to fill (or says it is gone); on No the typed values stay.
void offerStoredLine(const QString& question, qint64 lineId, QWidget* window,
                     const std::function<void(const StoredLine&)>& fill);

class VoucherWindow : public BooksWindow
{
    Q_OBJECT
public:
    // The cheque line edit window of the cheques' part: opened for a line whose id_chek is set.
    using ChequeLineEditor = std::function<void(qint64 lineId, QWidget* opener, LineSaved saved)>;
    static void setChequeLineEditor(ChequeLineEditor editor);
    // The edit window of a line by its link columns (cash, bank, else the typed line's), made fresh and
    // not shown; a cheque line goes to the cheques' editor at once (when set) and gives nullptr.
    static QWidget* lineEditor(const StoredLine& line, QWidget* opener, LineSaved saved);

    // Reloads the voucher's lines and their totals (dbgrid_referesh / dbgrid_refresh).
    void reload();
    // The voucher's figures over all its lines in bed, bes and tafavot (after an edit).
    void showVoucherFigures(qint64 voucher);

    qint64 voucherNumber() const { return m_voucher; }
    qint64 accountId() const { return m_accountId; }
    // The current line of the list; 0 when there is none.
    qint64 currentLineId() const;
    PagedQueryModel* model() const { return m_model; }

protected:
    // The caller token of the window ("asnad", "daryaft", "pardakht").
    VoucherWindow(const QString& objectName, const QString& caption, const QString& token, VoucherSide side,
                  QWidget* parent);

    // The parts the derived windows lay out.
    QGroupBox* voucherBox() const { return m_voucherBox; }
    QGroupBox* accountBox() const { return m_accountBox; }
    QGroupBox* linesBox() const { return m_linesBox; }

    // Writes an account into the account part without opening the picker.
    virtual void receiveAccount(const AccountChoice& choice);
    void writeName(const QString& name);
    // The edit window for a line without links; the treasury windows open none.
    virtual void editPlainLine(const StoredLine&) {}
    // Whether the cash and bank edit windows are modal with a reload after them.
    virtual bool modalPairedEdits() const { return true; }
    virtual SearchScope searchScope() const = 0;
    // The voucher search; the vouchers window takes a chosen line back.
    virtual void openSearch();

    // The common first checks of a line; false after the message.
    bool checkHeader();
    // The number for the next posting and whether it still has to be claimed; then what was used.
    bool numberClaimed() const { return m_claimed; }
    void numberUsed(qint64 voucher);
    void setVoucherNumber(qint64 voucher, bool claimed);
    void say(const QString& text);

    void firstShown() override;
    bool event(QEvent* event) override;

    QVBoxLayout* m_layout;
    QGridLayout* m_accountGrid;
    QString m_token;
    VoucherSide m_side;
    qint64 m_voucher = 0;
    qint64 m_accountId = 0;
    bool m_claimed = false;

    QGroupBox* m_voucherBox;
    QGroupBox* m_accountBox;
    QGroupBox* m_linesBox;
    QLabel* m_shemare_sanad;
    DateLists* m_date;
    QPlainTextEdit* m_sharh_sanad;
    QPlainTextEdit* m_sharh_radif;
    QLabel* m_nameLabel;
    QLineEdit* m_name_hesab;
    QPushButton* m_BitBtn4;
    QPushButton* m_BitBtn5;
    QPushButton* m_BitBtn8;
    QLabel* m_id_hesab;
    QTableView* m_DBGridEh1;
    PagedQueryModel* m_model;
    QLabel* m_bed;
    QLabel* m_bes;
    QLabel* m_tafavot;
    QLabel* m_Label6;
    QLabel* m_Label_name_hesab;
    QPushButton* m_BitBtn6;
    QPushButton* m_BitBtn7;

private:
    void gridClicked();
    void deleteCurrent();
    void editCurrent();
    void nameTyped();
    void run(void (VoucherWindow::*handler)());
};

} // namespace vrn
