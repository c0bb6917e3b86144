// The reminder list: reminders by text, user, group and days; add, edit, delete, open the linked record.
#pragma once

#include <optional>

#include <QWidget>

#include "data/ReminderStore.h"
#include "data/TickedQueryModel.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vrn {

class DateLists;
class ReminderRows;
class TypingSearch;

class TF_Yadavari : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Yadavari(QWidget* parent = nullptr);

    // A fresh instance shown non-modally (the main window's reminders button).
    static TF_Yadavari* openFresh();

    TickedQueryModel* model() const { return m_model; }

public slots:
    void jostojoo_yadavari(); // the search; one waiting for the keys to pause is not run again
    void BitBtn1Click();      // edit the current row
    void BitBtn6Click();      // delete the ticked rows, or the current one when none is ticked

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void listReminders();

    TickedQueryModel* m_model;
    QLineEdit* m_edit1;
    QComboBox* m_users;
    DateLists* m_from;
    DateLists* m_to;
    QComboBox* m_group;
    QTableView* m_grid;
    ReminderRows* m_rows = nullptr;
    TypingSearch* m_typing = nullptr;
    bool m_ready = false;
    std::optional<ReminderListFilter> m_listed; // the filter the rows were last read with
};

} // namespace vrn
