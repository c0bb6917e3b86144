// What the received and issued cheque registers share: the search, the state boxes, the ticked
// list with its totals, the action buttons by the chosen rows' states and the batch actions.
#pragma once

#include <QList>

#include "accounting/Books.h"
#include "accounting/BooksWindow.h"
#include "accounting/ChequeRules.h"
#include "data/TickedQueryModel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vrn {

class ChequeRegister : public BooksWindow
{
    Q_OBJECT
public:
    // Reloads the list and its total (Edit1Change).
    void reload();
    TickedQueryModel* model() const { return m_model; }

protected:
    ChequeRegister(const QString& objectName, const QString& caption, Books::ChequeKind kind,
                   QWidget* parent);

    void firstShown() override;

private:
    // The ticked cheques that are listed, or the current one when none is ticked.
    QList<qint64> chosenIds() const;
    void currentChanged();
    void ticksChanged();
    void batch(ChequeAction action);
    void edit();

    Books::ChequeKind m_kind;
    QLineEdit* m_Edit1;
    QList<QPair<QCheckBox*, Books::ChequeState>> m_boxes;
    QTableView* m_DBGridEh1;
    TickedQueryModel* m_model;
    QPushButton* m_vosool;
    QPushButton* m_bargasht;
    QPushButton* m_ersal_bank = nullptr;
    QPushButton* m_pas_bank = nullptr;
    QPushButton* m_virayesh;
    QPushButton* m_chap;
    QLabel* m_jam_kol;
    QLabel* m_jam_radif;
};

} // namespace vrn
