// The SMS report: sent messages by text, date range, result and user, and the deletion of chosen rows.
#pragma once

#include <QWidget>

#include "data/TickedQueryModel.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vrn {

class DateLists;
class TypingSearch;

class TF_Sms_gozaresh : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Sms_gozaresh(QWidget* parent = nullptr);

    // A fresh instance shown non-modally (the SMS menu).
    static TF_Sms_gozaresh* openFresh();

public slots:
    // Lists the rows of the chosen user, group and text dated in the range, ordered by date; a search
    // waiting for the keys to pause is not run again.
    void search();
    void BitBtn6Click(); // delete the ticked rows, or the current one when none is ticked
    TickedQueryModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runSearch();

    TickedQueryModel* m_model;
    QComboBox* m_users;
    QLineEdit* m_edit1;
    DateLists* m_from;
    DateLists* m_to;
    QComboBox* m_grooh_sms;
    QTableView* m_grid;
    QPushButton* m_delete;
    TypingSearch* m_typing = nullptr;
    bool m_ready = false;
};

} // namespace vrn
