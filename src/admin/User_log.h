// The user-action log window: the rows of user_log, read only, narrowed by user and by text.
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QTableView;

namespace vrn {

class PagedQueryModel;
class TypingSearch;

class TF_User_log : public QWidget
{
    Q_OBJECT
public:
    explicit TF_User_log(QWidget* parent = nullptr);

public slots:
    // Lists the rows of the chosen user whose text contains the search text, in ascending id; a search
    // waiting for the keys to pause is not run again.
    void applyFilter();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadUsers();
    void filterRows();
    void refresh();

    PagedQueryModel* m_model;
    QTableView* m_grid;
    QComboBox* m_users;
    QLineEdit* m_search;
    TypingSearch* m_typing = nullptr;
    bool m_usersLoaded = false;
};

} // namespace vrn
