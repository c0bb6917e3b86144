// What the send, collection and bounce windows share: the chosen cheques with their total, a date,
// an optional account picked through the caller token, and "ثبت".
#pragma once

#include <QList>

#include "accounting/AccountHandBack.h"
#include "accounting/BooksWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vrn {

class DateLists;
class PagedQueryModel;

class ChequeBatchWindow : public BooksWindow
{
    Q_OBJECT
public:
    QList<qint64> cheques() const { return m_ids; }
    qint64 chosenAccount() const { return m_accountId; }

protected:
    struct Shape
    {
        QString objectName;
        QString caption;
        QString dateLabel;
        QString token;
        QString accountLabel; // empty: no account part
    };
    ChequeBatchWindow(const Shape& shape, const QList<qint64>& ids, QWidget* parent);

    // Runs the action on the chosen cheques; the window closes after it.
    virtual void act() = 0;
    void firstShown() override;
    void writeAccount(const QString& name, qint64 id);
    // False after the message when no account is chosen.
    bool checkAccount();

    QList<qint64> m_ids;
    qint64 m_accountId = 0;
    DateLists* m_date;

private:
    void receiveAccount(const AccountChoice& choice);
    void nameTyped();
    void save();

    QTableView* m_DBGridEh1;
    PagedQueryModel* m_model;
    QLabel* m_jam_kol;
    QLineEdit* m_name_hesab = nullptr;
    QLabel* m_id_hesab = nullptr;
    QPushButton* m_BitBtn4 = nullptr;
    QPushButton* m_BitBtn1;
};

} // namespace vrn
