// The applicant's request form: the entry-form engine with the save, edit and delete of one
// motaghaziyan row and its own amenities dialog. Each of the ten request forms derives from it.
//
// A form class is a description plus, where needed, the hooks below. The description lists every
// control: the applicant strip (requestStrip), the property fields, the amenities button BitBtn1 (left
// out by the land form), the closing rows with the record buttons BitBtn3 (save), BitBtn6 (delete,
// hidden), BitBtn7 (edit, hidden) and the hidden key label "id_motaghaziyan".
#pragma once

#include <QString>

#include "data/Database.h"
#include "forms/RecordForm.h"

class QSqlRecord;

namespace vrn {

class TF_Emkanat2;

class RequestForm : public forms::RecordForm
{
    Q_OBJECT
public:
    explicit RequestForm(const forms::FormDescription& description, QWidget* parent = nullptr);
    ~RequestForm() override;

    // This form's own amenities dialog (also on the land form, which has no amenities button).
    TF_Emkanat2* amenities() const { return m_amenities; }

    // What the record opener does once the form is shown: stored mode, the fields, the amenities and
    // the creation stamp from the stored row.
    using forms::RecordForm::openStored;
    // Opens stored request id in a fresh form of its type (see namayesh_motaghaziyan).
    static RequestForm* openStored(qint64 id, bool readOnly);

    // The name and person rule's message.
    static QString requiredMessage();

protected:
    // Default: the applicant's name and a chosen person.
    bool checkRequired() override;
    // A save and an edit leave a fresh hidden instance in the form's place.
    bool replacedAfterSave() const override;
    bool replacedAfterEdit() const override;

    // The 23 amenities; the amenities of a stored row.
    void familyColumns(Row& row, forms::WriteKind kind) const override;
    void fillFamily(const QSqlRecord& row) override;
    qint64 insertRecord(const Row& columns, const QString& mark) override;
    forms::StoredRecord updateRecord(qint64 id, const Row& loaded, const Row& changes,
                                     const QString& mark) override;
    std::optional<QSqlRecord> readRecord(qint64 id) override;
    bool openStoredAgain(qint64 id) override;
    forms::StoredRecord removeRecord(qint64 id, const QString& mark) override;
    forms::EntryForm* freshInstance() const override;

    void showAmenities() override;

private:
    TF_Emkanat2* m_amenities = nullptr;
};

} // namespace vrn
