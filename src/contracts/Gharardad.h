// The contract window: a new contract between an owner's file and a request, or a stored one to edit.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include "common/WindowRegistry.h"
#include "data/AttachedFiles.h"
#include "data/SaveMarks.h"
#include "contracts/ContractStore.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vrn {

class DateLists;
class NumberEdit;

class TF_Gharardad : public QWidget, public KeepsWork
{
    Q_OBJECT
public:
    explicit TF_Gharardad(QWidget* parent = nullptr);

    // A fresh window in place of the current one, in new-contract mode, shown; nullptr when the current
    // one holds unsaved work the clerk keeps.
    static TF_Gharardad* openNew();

    // Fills the window from a stored contract and switches it to stored mode (read-only: no save, edit,
    // delete or scans). False, after saying so, when the contract is gone.
    bool openStored(qint64 id, bool readOnly);
    void fillStored(const StoredContract& contract, bool readOnly);

    // A pick of the owner-file and request pickers.
    void receiveFile(const PickedRecord& file);
    void receiveRequest(const PickedRecord& request);

    // The folder where the scans attached in this window wait for its save (empty while none).
    const QString& folder() const { return m_attached.pending().folder; }
    qint64 storedId() const { return m_storedId; }

    // Typed changes since it was shown or filled, or scans waiting for its save; never when read-only.
    bool holdsUnsavedWork() const override;
    bool mayDropWork() override;

    // The handlers, public for the contract search and tests.
    void noe_moameleChange();
    void sabtClick();
    void BitBtn7Click();
    void BitBtn6Click();

protected:
    void showEvent(QShowEvent* event) override;
    // Closed unsaved, the scans waiting for the save go; closed by its title bar with unsaved work, it
    // asks as Esc does first.
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Side { Owner, Applicant };

    // The deal and type checks of the picker and new-record buttons; false after a message.
    bool typesChosen();
    void openPicker(Side side);
    void openNewRecord(Side side);
    void BitBtn5Click();
    // The checks shared by save and edit; false after a message.
    bool checksPass();
    // The window's values; false after a message when an amount is no whole number.
    bool collect(ContractFields& f);
    void afterSave(qint64 id, const ContractFields& f);
    // After a save or an edit whose answer was lost: the contract the server stored, or nothing when it
    // stored none. The window then holds the contract as that save left it.
    std::optional<qint64> lostSaveStored();
    // Writes the columns the clerk changed and the scans attached to the stored contract (with
    // onlyWhenChanged, only when there are any); false, after telling the clerk, when nothing was stored.
    bool storeEdit(const ContractFields& f, bool onlyWhenChanged);
    // The commission voucher of stored contract id, offered to an account that keeps the books (at an
    // edit only while the contract has none and the clerk has not declined it). Empty when it was posted
    // or not wanted; else what tells the clerk that the contract is stored without it.
    QString offerVoucher(qint64 id, const ContractFields& f, bool onlyWhenMissing);
    // Ends an edit or a delete: this window and the contract search close.
    void finishStoredAction();
    QString labelText(const QString& name) const;
    void setLabelText(const QString& name, const QString& text);

    qint64 m_storedId = 0;
    QString m_contractDate; // the stored contract's date, "yyyy/mm/dd"; empty when it holds none
    Row m_loaded;           // the stored contract's edited columns as opened
    Row m_shown;            // what the window gave for them right after opening
    SaveAttempt m_save;
    Row m_sentShown; // what the window gave for them at the last save or edit
    SaveAttempt m_delete;
    AttachedFiles m_attached{QStringLiteral("gharardad")};
    bool m_filling = false;   // the opener is writing the name boxes
    bool m_receiving = false; // a pick is writing the name boxes
    bool m_preset = false;
    bool m_readOnly = false;
    bool m_untouchedKnown = false;
    QStringList m_untouched; // typedState() when shown or filled

    DateLists* m_date;
    DateLists* m_expiry;
    QComboBox* m_gharardad_type;
    QComboBox* m_noe_moamele;
    QComboBox* m_noe_melk;
    QLineEdit* m_name_malek;
    QLineEdit* m_code_meli_malek;
    QPlainTextEdit* m_morede_moamele;
    QLineEdit* m_name_motaghazi;
    QLineEdit* m_code_meli_motaghazi;
    QPlainTextEdit* m_darkhast_motaghazi;
    NumberEdit* m_fee_kol;
    NumberEdit* m_fee_metri;
    NumberEdit* m_fee_komeision_malek;
    NumberEdit* m_fee_komeision_motaghazi;
    QPlainTextEdit* m_nahve_tasviye;
    QHash<QString, QLabel*> m_labels;
    QList<QWidget*> m_secondAmount;
    QList<QWidget*> m_expiryControls;
};

// Opens a stored contract in a fresh contract window; a contract that is gone is said so and nothing
// changes. No picker stays open.
void namayesh_gharardad(qint64 id, bool readOnly);

} // namespace vrn
