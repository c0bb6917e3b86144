// The users window: adds, edits and deletes accounts and their six rights.
#pragma once

#include <QHash>
#include <QWidget>

#include "data/Users.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vrn {

class TF_Users : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Users(QWidget* parent = nullptr);

public slots:
    // Loads the account of id for editing or deletion (the picker's hand-back). An account deleted
    // meanwhile loads nothing.
    void loadUser(qint64 id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BitBtn4Click(); // add
    void BitBtn1Click(); // save the loaded account
    void BitBtn6Click(); // delete the loaded account
    void BitBtn2Click(); // user picker
    void BitBtn3Click(); // user-action log

    // The first failing check's message, or an empty text. Editing may leave both password boxes
    // empty to keep the stored password.
    QString check(bool editing) const;
    UserAccount fields() const;
    // Empties the boxes and returns to adding.
    void clear();
    void setLoaded(bool loaded);
    // Cuts the notes to their column's length.
    void limitInfo();
    void run(void (TF_Users::*handler)());

    UserStore m_store;
    qint64 m_loadedId = 0;
    QString m_loadedLogin;
    UserAccount m_loaded; // the account as stored when loaded
    Row m_shown;          // what the controls gave right after loading
    int m_infoMaxLength = 45;
    bool m_centred = false;

    QLineEdit* m_name1;
    QLineEdit* m_username;
    QLineEdit* m_pass1;
    QLineEdit* m_pass2;
    QPlainTextEdit* m_info;
    QHash<QString, QCheckBox*> m_rights; // right column -> box
    QPushButton* m_BitBtn2;
    QPushButton* m_BitBtn3;
    QPushButton* m_BitBtn4;
    QPushButton* m_BitBtn1;
    QPushButton* m_BitBtn6;
};

} // namespace vrn
