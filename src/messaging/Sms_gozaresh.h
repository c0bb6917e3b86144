// The SMS report: sent messages by text, date range, result and user, and the deletion of chosen rows.
#pragma once

#include <QWidget>

#include "data/TickedQueryModel.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace vrn {

class DateLists;

class TF_Sms_gozaresh : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Sms_gozaresh(QWidget* parent = nullptr);

    // A fresh instance shown non-modally (the SMS menu).
    static TF_Sms_gozaresh* openFresh();

public slots:
    // Lists the rows of the chosen user, group and text dated in the range, ordered by date.
    void search();
    void BitBtn6Click(); // delete the ticked rows, or the current one when none is ticked
    TickedQueryModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TickedQueryModel* m_model;
    QComboBox* m_users;
    QLineEdit* m_edit1;
    DateLists* m_from;
    DateLists* m_to;
    QComboBox* m_grooh_sms;
    QTableView* m_grid;
    QPushButton* m_delete;
    QTimer* m_typing;
    bool m_ready = false;
};

} // namespace vrn
