// The chart of accounts window: the tree, new groups, ledgers and detail accounts, edits and deletions.
#pragma once

#include <QString>
#include <QWidget>

#include "accounting/ChartStore.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vrn {

class TF_Tarif_hesab : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Tarif_hesab(QWidget* parent = nullptr);

    // Shows a fresh window in place of the current one.
    static TF_Tarif_hesab* open();
    // The new-detail mode (the "تفصیلی جدید" button), for the windows that open the chart to get a new
    // detail account back.
    void startNewDetail();

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Level { None, Group, Ledger, Detail };
    enum class Action { None, Add, Edit };
    // A row of the name panel: hidden, shown with its edit disabled, or shown for typing.
    enum class NameRow { Hidden, Shown, Typed };

    void buildTree();
    void TreeView1DblClick(QTreeWidgetItem* item);
    void BitBtn1Click(); // new group
    void BitBtn2Click(); // new ledger
    void BitBtn3Click(); // new detail
    void BitBtn4Click(); // save a new account
    void BitBtn9Click(); // save an edit
    void BitBtn5Click(); // delete
    void BitBtn6Click(); // group picker
    void BitBtn7Click(); // ledger picker
    void BitBtn8Click(); // person look-up
    void run(void (TF_Tarif_hesab::*handler)());

    // Hides both panels and the three action buttons: the first step of every mode.
    void hideModes();
    // Shows the name panel's rows; pickers shows both picker buttons (else both are hidden).
    void showNames(NameRow group, NameRow ledger, bool pickers);
    void showPersonPanel();
    void showSave();
    // Empties the edits and memos, puts the lists on their first item, forgets the chosen numbers and ids.
    void clearControls();
    void setGroup(int grooh, const QString& name);
    void setLedger(int moin, const QString& name);
    void receivePerson(qint64 id);
    // The first failing test's message for the level, or an empty text; the name test comes first.
    QString check(qint64 exceptId);
    QString nameOfLevel() const;
    DetailFields detailFields() const;
    // Loads a stored account for editing; says so and builds the tree again when it is gone.
    void showAccount(qint64 id);
    void handOver(const QString& name, qint64 id);
    void say(const QString& text);

    ChartStore m_store;
    Level m_level = Level::None;
    Action m_action = Action::None;
    int m_grooh = 0;        // the chosen group's number, or the loaded account's group
    int m_moin = 0;         // the chosen ledger's number, or the loaded account's ledger
    qint64 m_accountId = 0; // the loaded account
    DetailFields m_loaded;  // its fields as stored when loaded
    Row m_shown;            // what the controls gave right after loading
    bool m_centred = false;

    QTreeWidget* m_TreeView1;
    QPushButton* m_BitBtn1;
    QPushButton* m_BitBtn2;
    QPushButton* m_BitBtn3;
    QGroupBox* m_GroupBox1;
    QLabel* m_Label1;
    QLineEdit* m_Edit1;
    QPushButton* m_BitBtn6;
    QLabel* m_Label2;
    QLineEdit* m_Edit2;
    QPushButton* m_BitBtn7;
    QLabel* m_code_grooh;
    QLabel* m_code_moin;
    QLabel* m_code_hesab;
    QGroupBox* m_GroupBox2;
    QLineEdit* m_name_ashkhas;
    QLineEdit* m_code_melli;
    QPlainTextEdit* m_tell_ashkhas;
    QLineEdit* m_maharat_ashkhas;
    QPlainTextEdit* m_address_ashkhas;
    QPlainTextEdit* m_info_ashkhas;
    QComboBox* m_sex_ashkhas;
    QComboBox* m_emtiyaz_ashkhas;
    QPushButton* m_BitBtn8;
    QPushButton* m_BitBtn4;
    QPushButton* m_BitBtn9;
    QPushButton* m_BitBtn5;
};

} // namespace vrn
