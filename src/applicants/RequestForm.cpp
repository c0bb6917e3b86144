/*
 * Connects the general record form to the motaghaziyan table, supplying the texts, the required
 * check and the store calls as overrides of forms::RecordForm. The amenities dialog adds its
 * columns to a row to be written and is filled from a stored one. Saves, edits and deletes go to
 * RequestStore with the mark and the applicant's name, each through a RequestStore made for that
 * call. Opening a stored request goes through namayesh_motaghaziyan.
 */
#include "applicants/RequestForm.h"

#include <QScopedValueRollback>
#include <QSqlRecord>

#include "applicants/Emkanat2.h"
#include "applicants/RequestForms.h"
#include "applicants/RequestOpener.h"
#include "applicants/RequestStore.h"
#include "common/AppState.h"

namespace vrn {
namespace {

namespace Texts {
const QString personGroup = QStringLiteral("اطلاعات متقاضی");
const QString propertyGroup = QStringLiteral("مشخصات ملک مورد نظر");
const QString required = QStringLiteral("نام متقاضی حتما باید وارد شود");
} // namespace Texts

forms::FormFamily requestsFamily()
{
    return {.table = QStringLiteral("motaghaziyan"),
            .keyLabel = QStringLiteral("id_motaghaziyan"),
            .personGroupCaption = Texts::personGroup,
            .propertyGroupCaption = Texts::propertyGroup};
}

forms::RecordTexts requestsTexts()
{
    return {.saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید"),
            .edited = QStringLiteral("اطلاعات با موفقیت ویرایش گردید"),
            .confirmDelete =
                QStringLiteral("کلیه قرار دادهای مربوط به این متقاضی نیز حذف می گردد! آیا مایلید؟"),
            .deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید"),
            .smsTable = QString(),
            .smsTemplate = QStringLiteral("ثبت متقاضيان")};
}

} // namespace

RequestForm::RequestForm(const forms::FormDescription& description, QWidget* parent)
    : forms::RecordForm(description, requestsFamily(), requestsTexts(), parent)
{
    // Created also where the description has no amenities button, because familyColumns and
    // fillFamily use it without a null test.
    m_amenities = new TF_Emkanat2(this);
}

RequestForm::~RequestForm() = default;

QString RequestForm::requiredMessage()
{
    return Texts::required;
}

// A name typed without choosing a person fails just as an empty name does.
bool RequestForm::checkRequired()
{
    // An empty id handed back counts as no person.
    const bool complete = !personName().isEmpty() && personId().has_value();
    if (!complete)
        say(Texts::required);
    return complete;
}

bool RequestForm::replacedAfterSave() const
{
    return true;
}

bool RequestForm::replacedAfterEdit() const
{
    return true;
}

// Save and edit collect the same columns, so the write kind is ignored.
void RequestForm::familyColumns(Row& row, forms::WriteKind) const
{
    m_amenities->collect(row);
}

void RequestForm::fillFamily(const QSqlRecord& row)
{
    m_amenities->fill(row);
}

qint64 RequestForm::insertRecord(const Row& columns, const QString& mark)
{
    RequestStore::NewRequest request;
    request.mark = mark;
    request.columns = columns;
    request.personId = personId();
    // The write kind decides which typed words are learned: a new villa_type counts here but not
    // in updateRecord, as its field has learnedOnEdit false.
    request.learned = newLookupValues(forms::WriteKind::Insert);
    request.userName = appState().username;
    request.logName = personName();
    return RequestStore().insert(request);
}

forms::StoredRecord RequestForm::updateRecord(qint64 id, const Row& loaded, const Row& changes,
                                              const QString& mark)
{
    RequestStore::RequestEdit edit;
    edit.mark = mark;
    edit.id = id;
    edit.columns = changes;
    edit.loaded = loaded;
    edit.learned = newLookupValues(forms::WriteKind::Edit);
    edit.userName = appState().username;
    edit.logName = personName();
    const RequestStore::Stored stored = RequestStore().update(edit);
    // Filled by position, so the order has to follow StoredRecord's members.
    return {stored.found, stored.moameleType, stored.melkType};
}

std::optional<QSqlRecord> RequestForm::readRecord(qint64 id)
{
    return RequestStore().read(id);
}

forms::StoredRecord RequestForm::removeRecord(qint64 id, const QString& mark)
{
    const RequestStore::Stored stored = RequestStore().remove(id, personName(), mark);
    return {stored.found, stored.moameleType, stored.melkType};
}

// Makes another form of the same class through the type list; null if the class name is not listed
// there.
forms::EntryForm* RequestForm::freshInstance() const
{
    return createRequestForm(description().className);
}

void RequestForm::showAmenities()
{
    m_amenities->show();
    // show() alone can leave an already open dialog behind other windows.
    m_amenities->raise();
    m_amenities->activateWindow();
}

RequestForm* RequestForm::openStored(qint64 id, bool readOnly)
{
    return namayesh_motaghaziyan(id, readOnly);
}

bool RequestForm::openStoredAgain(qint64 id)
{
    // The clerk chose the stored record over what was typed.
    const QScopedValueRollback<bool> lettingGo(m_lettingGo, true);
    // The flag is raised just for this call and gets its former value back on return, whether or
    // not a form opened. The false asks for a form that is not read-only.
    return namayesh_motaghaziyan(id, false) != nullptr;
}

} // namespace vrn
