// What the three reminder grids share: the columns, the grid, the notice after a change, and the row
// handlers (memo, link buttons, entry window, opening the linked record, SMS to its party).
#pragma once

#include <QList>
#include <QObject>

#include "data/ReminderStore.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace vrn {

class PagedQueryModel;
class TickedQueryModel;
struct PagedColumn;

// Sent after a reminder was saved, edited or deleted: the open reminder windows search again.
class ReminderNotices : public QObject
{
    Q_OBJECT
public:
    static ReminderNotices& instance();
signals:
    void changed();
};

// The grid columns in the list's order (the span windows show the same ones).
QList<PagedColumn> reminderColumns();
// The grid on a model set up by ReminderStore::setUpList: a tick box by each row number, one current
// row, two lines a row.
QTableView* reminderGrid(TickedQueryModel* model, QWidget* parent);

// The group "نمایش جزئیات": the read-only memo Memo1 and the buttons BitBtn2 and BitBtn18.
struct ReminderDetails
{
    QGroupBox* group;
    QPlainTextEdit* memo;
    QPushButton* openLinked;
    QPushButton* sendSms;
};
ReminderDetails reminderDetails(QWidget* parent);

class ReminderRows : public QObject
{
    Q_OBJECT
public:
    // memoOnKeys: a key released in the grid shows the current row's text too.
    ReminderRows(QTableView* grid, PagedQueryModel* model, const ReminderDetails& details, bool memoOnKeys,
                 QWidget* window);

    // Empties the memo and disables the two link buttons (before a search).
    void clear();
    // The current row's text and link buttons, as a click on it shows them; cleared when none is current.
    void showCurrent();
    // The link of the current row.
    ReminderLink currentLink() const;

public slots:
    void openLinked();
    void sendSms();

private:
    void showText(int row);
    void cellClicked(int row);
    void doubleClicked(int row);

    QTableView* m_grid;
    PagedQueryModel* m_model;
    QPlainTextEdit* m_memo;
    QPushButton* m_open;
    QPushButton* m_sms;
    QWidget* m_window;
};

} // namespace vrn
