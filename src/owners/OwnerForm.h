// The owner's listing form: the entry-form engine with the save, edit and delete of one malekin row,
// its own amenities dialog and attachments. Each of the ten listing forms derives from it.
//
// A form class is a description plus, where needed, the hooks below:
//
//   class TF_MaFoX : public OwnerForm
//   {
//       Q_OBJECT
//   public:
//       explicit TF_MaFoX(QWidget* parent = nullptr);   // : OwnerForm(description(), parent)
//       static const forms::FormDescription& description();
//   };
//
// The description lists every control: the person field (FieldKind::Person, "name_malek"), the date
// (FieldKind::Date named "malekin_date", whose lists are "day", "month", "year"; labelName the caption
// label's name), the hidden labels "id_ashkhas", "id_malekin", "aks", "tarikh", "zaman", "karbar"
// (FieldKind::HiddenLabel, caption = placeholder), and the buttons BitBtn1 (amenities; leave it out
// when the form has none), BitBtn2 (attachments), BitBtn3 (save), BitBtn4 (person search, no tab stop),
// BitBtn5 (new person, no tab stop), BitBtn6 (delete, hidden), BitBtn7 (edit, hidden), BitBtn8 (person
// card, hidden). Hidden labels are never stored by the engine: "id_ashkhas" is written as the person's
// id, "aks" from the attachments, "id_malekin" is the key. A field with column "-" is not stored.
#pragma once

#include <QPointer>
#include <QString>

#include "data/AttachedFiles.h"
#include "data/Database.h"
#include "forms/RecordForm.h"

class QSqlRecord;

namespace vrn {

class TF_Emkanat;

class OwnerForm : public forms::RecordForm
{
    Q_OBJECT
public:
    explicit OwnerForm(const forms::FormDescription& description, QWidget* parent = nullptr);
    ~OwnerForm() override;

    // This form's own amenities dialog (also on a form without the amenities button).
    TF_Emkanat* amenities() const { return m_amenities; }

    // What the record opener does once the form is shown: edit mode, the fields, the amenities,
    // the attachment folder and the creation stamp from the stored row.
    using forms::RecordForm::openStored;
    // Opens stored file id in a fresh form of its type (see namayesh_malekin).
    static OwnerForm* openStored(qint64 id, bool readOnly);

    // The folder where the files attached through this form's attachments button wait for its save;
    // empty until then.
    QString attachFolder() const { return m_attached.pending().folder; }
    // Takes a folder of attached files to store at the save (the attachment window's hand-back).
    void receiveAttachFolder(const QString& folder);

    // The owner, address and person rule's message.
    static QString requiredMessage();

protected:
    // Tests the required fields before a save or an edit; shows the message and returns false when one
    // is missing. Default: address, owner's name and a chosen person, with requiredMessage().
    bool checkRequired() override;
    // After a successful save the form is replaced by a fresh hidden instance (true, the default) or
    // only closed (false: the apartment form).
    bool replacedAfterSave() const override;

    // The default rule with another message and further required fields (tested after the person).
    bool requireOwnerFields(const QString& message, const QStringList& moreFields = {});

    // The amenities, and on a save the attachment folder; the amenities and the folder of a stored row.
    void familyColumns(Row& row, forms::WriteKind kind) const override;
    void fillFamily(const QSqlRecord& row) override;
    qint64 insertRecord(const Row& columns, const QString& mark) override;
    forms::StoredRecord updateRecord(qint64 id, const Row& loaded, const Row& changes,
                                     const QString& mark) override;
    std::optional<QSqlRecord> readRecord(qint64 id) override;
    void lostSaveFoundStored() override;
    bool openStoredAgain(qint64 id) override;
    forms::StoredRecord removeRecord(qint64 id, const QString& mark) override;
    forms::EntryForm* freshInstance() const override;
    void afterStoreAttempt() override;
    QString storedMessage(const QString& message) const override;

    void showAmenities() override;
    void attachFiles() override;
    QString closeQuestion() const override;
    bool waitingFiles() const override { return m_attached.hasPending(); }
    // Closed unsaved, the files waiting for the save go.
    void closeEvent(QCloseEvent* event) override;

private:
    // Sets the hand-off of the attachments for the next save.
    void handOff();

    TF_Emkanat* m_amenities = nullptr;
    AttachedFiles m_attached{QStringLiteral("malekin")};
};

} // namespace vrn
