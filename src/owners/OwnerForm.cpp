/*
 * Gives the shared record form what is particular to one malekin row: its columns, its texts, its
 * amenities dialog and its attached files. On a save or an edit the form's values are packed with
 * the person, the newly learned lookup values and the waiting files, and OwnerFileStore writes
 * them. The waiting files live in m_attached, which is told they are saved only after the store
 * has returned. Their folder is also mirrored into appState() by handOff, so that mirror has to be
 * renewed whenever the folder changes.
 */
#include "owners/OwnerForm.h"

#include <QCloseEvent>
#include <QScopedValueRollback>
#include <QSqlRecord>

#include "attachments/PicImport.h"
#include "common/AppState.h"
#include "owners/Emkanat.h"
#include "owners/OwnerFileStore.h"
#include "owners/OwnerForms.h"
#include "owners/OwnerOpener.h"

namespace vrn {
namespace {

namespace Texts {
const QString personGroup = QStringLiteral("اطلاعات مالک");
const QString propertyGroup = QStringLiteral("اطلاعات ملک");
const QString required = QStringLiteral("نام مالک و آدرس ملک حتما باید وارد شود");
} // namespace Texts

const QString addressField = QStringLiteral("address_melk");
const QString aksLabel = QStringLiteral("aks");

forms::FormFamily ownersFamily()
{
    return {.table = QStringLiteral("malekin"),
            .keyLabel = QStringLiteral("id_malekin"),
            .personGroupCaption = Texts::personGroup,
            .propertyGroupCaption = Texts::propertyGroup};
}

forms::RecordTexts ownersTexts()
{
    return {.saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید"),
            .edited = QStringLiteral("اطلاعات ویرایش گردید"),
            .confirmDelete = QStringLiteral("کلیه قرار دادهای مربوط به این ملک نیز حذف می گردد! آیا مایلید؟"),
            .deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید"),
            .smsTable = QStringLiteral("malekin"),
            .smsTemplate = QStringLiteral("ثبت مالکين")};
}

} // namespace

OwnerForm::OwnerForm(const forms::FormDescription& description, QWidget* parent)
    : forms::RecordForm(description, ownersFamily(), ownersTexts(), parent)
{
    // The dialog is a child of the form, so Qt deletes it with the form. It exists from
    // construction on because familyColumns and fillFamily use it without a test, even when the
    // user never opens it.
    m_amenities = new TF_Emkanat(this);
}

OwnerForm::~OwnerForm() = default;

QString OwnerForm::requiredMessage()
{
    return Texts::required;
}

bool OwnerForm::checkRequired()
{
    return requireOwnerFields(Texts::required);
}

bool OwnerForm::replacedAfterSave() const
{
    return true;
}

bool OwnerForm::requireOwnerFields(const QString& message, const QStringList& moreFields)
{
    // An empty id handed back counts as no person.
    bool complete = !text(addressField).isEmpty() && !personName().isEmpty() && personId().has_value();
    // Further fields can only make the rule stricter; with an empty list the three conditions
    // above decide alone.
    for (const QString& field : moreFields)
        complete = complete && !text(field).isEmpty();
    if (!complete)
        say(message);
    return complete;
}

void OwnerForm::familyColumns(Row& row, forms::WriteKind kind) const
{
    m_amenities->collect(row, kind,
                         kind == forms::WriteKind::Insert ? description().amenitiesSkippedOnInsert
                                                          : description().amenitiesSkippedOnEdit);
    // Only an insert with waiting files carries the folder as a column. An edit leaves it out
    // here, and updateRecord passes it through attachFolder instead.
    if (kind == forms::WriteKind::Insert && m_attached.hasPending())
        row.append({aksLabel, m_attached.pending().folder});
}

qint64 OwnerForm::insertRecord(const Row& columns, const QString& mark)
{
    OwnerFileStore::NewFile file;
    file.mark = mark;
    file.columns = columns;
    file.personId = personId();
    file.learned = newLookupValues();
    file.userName = appState().username;
    file.logName = personName();
    file.attached = m_attached.pending();
    const qint64 id = OwnerFileStore().insert(file);
    // Reached only when insert returned: an exception skips it, and the files go on waiting for
    // another try.
    m_attached.saved();
    return id;
}

forms::StoredRecord OwnerForm::updateRecord(qint64 id, const Row& loaded, const Row& changes,
                                            const QString& mark)
{
    OwnerFileStore::FileEdit edit;
    edit.mark = mark;
    edit.columns = changes;
    edit.loaded = loaded;
    edit.id = id;
    edit.attachFolder = m_attached.pending();
    edit.learned = newLookupValues(forms::WriteKind::Edit);
    edit.userName = appState().username;
    edit.logName = personName();
    const OwnerFileStore::Stored stored = OwnerFileStore().update(edit);
    // When the row is gone, nothing was written, so the files stay pending.
    if (stored.found)
        m_attached.saved();
    return {stored.found, stored.moameleType, stored.melkType};
}

std::optional<QSqlRecord> OwnerForm::readRecord(qint64 id)
{
    return OwnerFileStore().read(id);
}

void OwnerForm::lostSaveFoundStored()
{
    m_attached.keptIsStored();
}

forms::StoredRecord OwnerForm::removeRecord(qint64 id, const QString& mark)
{
    const OwnerFileStore::Stored stored = OwnerFileStore().remove(id, personName(), mark);
    return {stored.found, stored.moameleType, stored.melkType};
}

// Works through the class name in the description, so a derived form needs no override as long as
// its name is in the table of ownerFormTypes. The new form is neither registered nor shown.
forms::EntryForm* OwnerForm::freshInstance() const
{
    return createOwnerForm(description().className);
}

void OwnerForm::showAmenities()
{
    m_amenities->show();
    m_amenities->raise();
    m_amenities->activateWindow();
}

void OwnerForm::attachFiles()
{
    AppState& state = appState();
    const std::optional<qint64> id = storedId();
    state.tmp = text(family().keyLabel);
    // A stored file, say 57, sends "*" here and 57 to openFor; a file not yet saved sends the text
    // of the aks label and 0.
    state.destDir = id ? QStringLiteral("*") : text(aksLabel);
    state.destSit = description().token;
    if (TF_PicImport::openFor(AttachmentKind::OwnerFile, id.value_or(0), m_attached, this))
        handOff();
}

void OwnerForm::receiveAttachFolder(const QString& folder)
{
    // The folder is set first because handOff reads it back from m_attached.
    m_attached.setPending(folder);
    handOff();
}

void OwnerForm::handOff()
{
    appState().destDir = m_attached.pending().folder;
    appState().destSit = description().token;
}

QString OwnerForm::closeQuestion() const
{
    return m_attached.closeQuestion(forms::RecordForm::closeQuestion());
}

void OwnerForm::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the form may close. If it refuses, the form stays open
    // and must keep its waiting files.
    forms::RecordForm::closeEvent(event);
    if (event->isAccepted())
        m_attached.discard();
}

void OwnerForm::afterStoreAttempt()
{
    // Both values are application-wide, so without this the folder and token of this form would
    // still stand there after the attempt.
    appState().destSit.clear();
    appState().destDir.clear();
}

QString OwnerForm::storedMessage(const QString& message) const
{
    return m_attached.savedMessage(message);
}

void OwnerForm::fillFamily(const QSqlRecord& row)
{
    const QVariant aks = row.value(aksLabel);
    setText(aksLabel, aks.isNull() ? QString() : aks.toString());
    m_attached.load(aks.toString());
    m_amenities->fill(row);
}

OwnerForm* OwnerForm::openStored(qint64 id, bool readOnly)
{
    // Opens by id from the start; namayesh_malekin then calls the inherited openStored with the
    // row it read, on the form it created, so the two do not call each other in a circle.
    return namayesh_malekin(id, readOnly);
}

bool OwnerForm::openStoredAgain(qint64 id)
{
    // The clerk chose the stored record over what was typed; the files attached go on waiting.
    const QScopedValueRollback<bool> lettingGo(m_lettingGo, true);
    // The opener releases the current form of the class before it makes the new one, hence the
    // flag set above. This form must outlive the call, since its m_attached is read afterwards. On
    // nullptr the files have not moved and stay with this form.
    OwnerForm* fresh = namayesh_malekin(id, false);
    if (!fresh)
        return false;
    // The files attached here wait for the fresh form's save.
    fresh->m_attached.takeFrom(m_attached);
    // Must follow takeFrom, as it copies the folder now held by the fresh form.
    fresh->handOff();
    return true;
}

} // namespace vrn
