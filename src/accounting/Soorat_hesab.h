// The account statement window: one account's lines in a period with totals and balance, a search in
// the list, the edit, deletion and print of lines.
#pragma once

#include "accounting/AccountHandBack.h"
#include "accounting/BooksWindow.h"
#include "accounting/StatementStore.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vrn {

class DateLists;
class TickedQueryModel;
class TypingSearch;

class TF_Soorat_hesab : public BooksWindow
{
    Q_OBJECT
public:
    explicit TF_Soorat_hesab(QWidget* parent = nullptr);

    // Shows a fresh statement window in place of the current one.
    static TF_Soorat_hesab* open();

    // Fills the account without opening the picker, sets the default period and builds the statement.
    void showAccount(qint64 id, const QString& name);

    // The handlers, public for tests.
    void build();         // "نمایش"
    void editCurrent();   // "ویرایش"
    void deleteCurrent(); // "حذف"
    void print();         // "چاپ صورت حساب"
    // What the print button hands to the printer: the listed rows, or the ticked ones.
    StatementReport printedReport() const;

    TickedQueryModel* model() const { return m_model; }
    qint64 currentLineId() const;

protected:
    void firstShown() override;
    bool event(QEvent* event) override;

private:
    void receiveAccount(const AccountChoice& choice);
    void writeName(const QString& name);
    void setDefaultPeriod();
    void searchTyped();
    void gridClicked();
    void enableLineButtons(bool on);
    void run(void (TF_Soorat_hesab::*handler)());

    qint64 m_accountId = 0;
    StatementQuery m_shown; // the account and period of the last "نمایش"
    QLineEdit* m_name_hesab;
    QPushButton* m_BitBtn4;
    QLabel* m_id_hesab;
    DateLists* m_from;
    DateLists* m_to;
    QPushButton* m_sabt;
    QLineEdit* m_Edit1;
    TypingSearch* m_typing;
    QTableView* m_DBGridEh1;
    TickedQueryModel* m_model;
    QLabel* m_bed;
    QLabel* m_bes;
    QLabel* m_mande_hesab;
    QLabel* m_besbed;
    QPushButton* m_BitBtn1;
    QPushButton* m_BitBtn6;
    QPushButton* m_BitBtn7;
};

} // namespace vrn
