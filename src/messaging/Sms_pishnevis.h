// The SMS templates window: search, add, edit and delete templates, and hand one to the compose window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "messaging/SmsTemplateStore.h"

class QComboBox;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace vrn {

class PagedQueryModel;
class TF_Sms_ersal;

class TF_sms_pishnevis : public QWidget
{
    Q_OBJECT
public:
    // compose is the window whose message a double-click fills; the templates window is its tool window.
    explicit TF_sms_pishnevis(TF_Sms_ersal* compose = nullptr);

public slots:
    // Lists the chosen user's templates holding the search text; empties the title and text.
    void search();
    void BitBtn2Click(); // new
    void BitBtn4Click(); // add
    void BitBtn1Click(); // edit
    void BitBtn6Click(); // delete

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DBGridEh1CellClick(const QModelIndex& index);
    void DBGridEh1DblClick();
    // The chosen state: edit and delete offered; otherwise add.
    void setChosen(bool chosen);
    // Shows a template in the edit boxes and keeps it as loaded.
    void fillChosen(const SmsTemplate& chosen);
    bool hasSelection() const;
    qint64 currentId() const;
    QString memoText() const;
    void run(void (TF_sms_pishnevis::*handler)());

    QPointer<TF_Sms_ersal> m_compose;
    PagedQueryModel* m_model;
    QComboBox* m_users;
    QLineEdit* m_edit1;
    QTableView* m_grid;
    QLineEdit* m_onvan;
    QPlainTextEdit* m_matn;
    QPushButton* m_new;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    bool m_shown = false;
    SmsTemplate m_loaded; // the chosen template as loaded
    Row m_shownColumns;   // what the edit boxes gave right after loading
};

} // namespace vrn
