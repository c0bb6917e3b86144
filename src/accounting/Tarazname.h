// The trial balance window: groups with their nets, a group's ledgers, a ledger's detail accounts, and
// a detail account's statement.
#pragma once

#include "accounting/BooksWindow.h"
#include "accounting/TrialBalance.h"
#include "paper/Report.h"

class QLabel;
class QPushButton;
class QTableView;

namespace vrn {

class TickedQueryModel;

class TF_Tarazname : public BooksWindow
{
    Q_OBJECT
public:
    explicit TF_Tarazname(QWidget* parent = nullptr);

    // Shows a fresh window in place of the current one; its showing stores and shows the groups' nets.
    static TF_Tarazname* open();

    // The handlers, public for tests.
    void showGroups();
    void drillDown(); // "جزئیات" and a double-click
    void goBack();    // "بازگشت" and Backspace
    void print();     // "چاپ ترازنامه": the level shown, through the report preview

    // What the print button hands to the preview: the rows of the level shown and their totals.
    Report printedReport() const;

    TrialBalance::Level level() const { return m_level; }
    TickedQueryModel* model(TrialBalance::Level level) const;
    QTableView* grid(TrialBalance::Level level) const;

protected:
    void firstShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLevel(TrialBalance::Level level);
    // Shows the level's totals; one beyond what an amount holds is told.
    void showTotals(const CheckedTotals& t);
    void placeTotals();
    void tickedChanged();
    void run(void (TF_Tarazname::*handler)());
    // The nets of the level's rows beyond what an amount holds (groups and ledgers only).
    const TrialBalance::BeyondRange& beyond(TrialBalance::Level level) const;
    // The stored value of a column on the grid's current row; 0 when no row is current.
    qint64 currentValue(TrialBalance::Level level, const QString& column) const;
    QString currentText(TrialBalance::Level level, const QString& column) const;

    TrialBalance::Level m_level = TrialBalance::Level::Groups;
    int m_grooh = 0;
    int m_moin = 0;
    QString m_groupName; // of the group and the ledger drilled into, for the printed heading
    QString m_ledgerName;
    QTableView* m_grids[3];
    TickedQueryModel* m_models[3];
    QWidget* m_totalsRow = nullptr;
    QLabel* m_totalCaptions[2] = {nullptr, nullptr};
    QLabel* m_bed_jam_kol;
    QLabel* m_bes_jam_kol;
    QLabel* m_bed_jam_radif;
    QLabel* m_bes_jam_radif;
    QPushButton* m_BitBtn1;
    QPushButton* m_BitBtn2;
    QPushButton* m_BitBtn7;
};

} // namespace vrn
