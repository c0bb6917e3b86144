// The user picker: finds an account and hands its id back to the users window.
#pragma once

#include <QWidget>

class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace vrn {

class TF_jostojoo_users : public QWidget
{
    Q_OBJECT
public:
    explicit TF_jostojoo_users(QWidget* parent = nullptr);

signals:
    // The chosen account (double click or Enter on a row); the picker closes right after.
    void userPicked(qint64 id);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lists the accounts whose login name, full name or notes contain the search text.
    void Edit1Change();
    void DBGrid1DblClick();

    QLineEdit* m_Edit1;
    QTableView* m_DBGrid1;
    QStandardItemModel* m_model;
    bool m_centred = false;
};

} // namespace vrn
