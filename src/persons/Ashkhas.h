// The persons window: a new person, a stored person's card, and editing or deleting a stored person.
#pragma once

#include <QString>
#include <QWidget>

#include "common/WindowRegistry.h"
#include "data/AttachedFiles.h"
#include "data/SaveMarks.h"
#include "persons/PersonStore.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vrn {

class TF_Ashkhas : public QWidget, public KeepsWork
{
    Q_OBJECT
public:
    enum class Mode {
        New,  // save and attach
        Card, // read-only, SMS only
        Edit  // edit, delete, attach and SMS
    };

    explicit TF_Ashkhas(QWidget* parent = nullptr);

    // Shows a fresh window for a new person in place of the current one. With a token (an entry form's
    // new-person action) the saved person is handed back to that token's receiver. Nullptr when the
    // current one holds unsaved work the clerk keeps.
    static TF_Ashkhas* openNew(const QString& handBackToken = {});
    // Shows a fresh window with a stored person, as the card or for editing. Says so and returns nullptr
    // when there is no such person; nullptr too when the current one holds unsaved work the clerk keeps.
    static TF_Ashkhas* openStored(qint64 id, Mode mode);

    Mode mode() const { return m_mode; }
    // The shown person's id; 0 for a new person.
    qint64 personId() const { return m_personId; }
    QString handBackToken() const { return m_handBackToken; }

    // Typed changes since it was shown or filled, or files waiting for its save; never on a card.
    bool holdsUnsavedWork() const override;
    bool mayDropWork() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Closed by its title bar with unsaved work, it asks as Esc does; No keeps it open.
    void closeEvent(QCloseEvent* event) override;

private:
    void setMode(Mode mode);
    // Fills the controls from a stored person and keeps it as loaded.
    void fill(const Person& person);
    // Fills the controls again from the stored person; false when it is gone.
    bool reloadStored();
    PersonFields fields() const;
    // The first failing check's message, or an empty text.
    QString check(qint64 exceptId);
    // After a save whose answer was lost: true when the server stored it; the window then holds the stored
    // person as that save left it.
    bool lostSaveWasStored();
    // Writes the clerk's changes and the files attached to the stored person (with onlyWhenChanged, only
    // when there are any); false, after telling the clerk, when it was not stored.
    bool storeEdit(bool onlyWhenChanged);
    void handBack(const QString& name, qint64 id);
    void run(void (TF_Ashkhas::*handler)());

    void BitBtn1Click(); // save
    void BitBtn2Click(); // edit
    void BitBtn3Click(); // delete
    void BitBtn4Click(); // attach
    void BitBtn5Click(); // SMS
    void F5Key();
    void EscKey();

    PersonStore m_store;
    Mode m_mode = Mode::New;
    qint64 m_personId = 0;
    QString m_handBackToken;
    PersonFields m_loaded; // the shown person as stored when loaded
    PersonFields m_shown;  // what the controls gave right after loading
    SaveAttempt m_save;
    PersonFields m_sentStored; // what the stored row holds once the last save is stored
    PersonFields m_sentShown;  // what the controls gave for that save
    SaveAttempt m_delete;
    AttachedFiles m_attached{QStringLiteral("ashkhas")};
    bool m_centred = false;
    bool m_untouchedKnown = false;
    QStringList m_untouched; // typedState() when shown or filled

    QGroupBox* m_group;
    QLineEdit* m_name_ashkhas;
    QLineEdit* m_code_melli;
    QPlainTextEdit* m_tell_ashkhas;
    QPlainTextEdit* m_address_ashkhas;
    QLineEdit* m_maharat_ashkhas;
    QComboBox* m_sex_ashkhas;
    QComboBox* m_emtiyaz_ashkhas;
    QPlainTextEdit* m_info_ashkhas;
    QLabel* m_id_ashkhas;
    QLabel* m_aks;
    QPushButton* m_BitBtn1;
    QPushButton* m_BitBtn2;
    QPushButton* m_BitBtn3;
    QPushButton* m_BitBtn4;
    QPushButton* m_BitBtn5;
};

} // namespace vrn
