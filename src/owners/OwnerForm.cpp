#include "owners/OwnerForm.h"

#include <QPushButton>
#include <QSqlRecord>

#include "attachments/PicImport.h"
#include "common/AppState.h"
#include "common/Messages.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/UserHistory.h"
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
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString edited = QStringLiteral("اطلاعات ویرایش گردید");
const QString confirmDelete =
    QStringLiteral("کلیه قرار دادهای مربوط به این ملک نیز حذف می گردد! آیا مایلید؟");
const QString deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید");
const QString smsTemplate = QStringLiteral("ثبت مالکين");
const QString smsTable = QStringLiteral("malekin");
// Our own: the file was deleted at another workstation meanwhile.
const QString fileMissing = QStringLiteral("این فایل در این فاصله حذف شده است؛ تغییری ثبت نشد");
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

void say(const QString& text, QWidget* parent)
{
    Messages::show(MessageIcon::None, text, QMessageBox::Ok, parent);
}

} // namespace

OwnerForm::OwnerForm(const forms::FormDescription& description, QWidget* parent)
    : forms::EntryForm(description, ownersFamily(), parent)
{
    m_amenities = new TF_Emkanat(this);
}

OwnerForm::~OwnerForm() = default;

QString OwnerForm::requiredMessage()
{
    return Texts::required;
}

QString OwnerForm::melkTypeForSave() const
{
    return description().propertyType;
}

bool OwnerForm::checkRequired()
{
    return requireOwnerFields(Texts::required);
}

void OwnerForm::fillExtra(const QSqlRecord&) {}

void OwnerForm::collectExtra(Row&, forms::WriteKind) const {}

bool OwnerForm::replacedAfterSave() const
{
    return true;
}

bool OwnerForm::requireOwnerFields(const QString& message, const QStringList& moreFields)
{
    // An empty id handed back counts as no person.
    bool complete = !text(addressField).isEmpty() && !personName().isEmpty() && personId().has_value();
    for (const QString& field : moreFields)
        complete = complete && !text(field).isEmpty();
    if (!complete)
        say(message, this);
    return complete;
}

Row OwnerForm::columns(forms::WriteKind kind) const
{
    Row row = collect(kind);
    m_amenities->collect(row, kind,
                         kind == forms::WriteKind::Insert ? description().amenitiesSkippedOnInsert
                                                          : description().amenitiesSkippedOnEdit);
    if (kind == forms::WriteKind::Insert) {
        row.append({QStringLiteral("moamele_type"), appState().moameleType});
        row.append({QStringLiteral("melk_type"), melkTypeForSave()});
        if (!m_attachFolder.isEmpty())
            row.append({aksLabel, m_attachFolder});
    }
    collectExtra(row, kind);
    return row;
}

void OwnerForm::saveRecord()
{
    if (mode() != forms::FormMode::New || !checkRequired())
        return;
    OwnerFileStore::NewFile file;
    try {
        file.columns = columns(forms::WriteKind::Insert);
    } catch (const forms::InputError& e) {
        Messages::warning(e.text(), this);
        return;
    }
    file.personId = personId();
    file.learned = newLookupValues();
    file.userName = appState().username;
    const qint64 id = OwnerFileStore().insert(file);

    // Stored: whatever fails from here on, the form no longer offers to save the file again.
    if (QWidget* save = button(forms::Buttons::save))
        save->hide();
    setText(family().keyLabel, QString::number(id));
    clearHandOff();
    say(Texts::saved, this);
    QString type;
    for (const auto& [column, value] : file.columns)
        if (column == QLatin1String("melk_type"))
            type = value.toString();
    run([&] { user_history(OwnerFileStore::insertLog(id, personName(), appState().moameleType, type)); });
    run([&] {
        if (services().payamak && file.personId)
            services().payamak(*file.personId, Texts::smsTable, Texts::smsTemplate);
    });
    afterSave();
}

void OwnerForm::afterSave()
{
    close();
    if (!replacedAfterSave() || WindowRegistry::current(description().className) != this)
        return;
    // The global names a fresh, empty, hidden instance; this one is deleted once its handler returned.
    if (OwnerForm* fresh = createOwnerForm(description().className))
        WindowRegistry::replace(description().className, fresh);
}

void OwnerForm::editRecord()
{
    const std::optional<qint64> id = storedId();
    if (mode() != forms::FormMode::Stored || !id || !checkRequired())
        return;
    OwnerFileStore::FileEdit edit;
    try {
        edit.columns = columns(forms::WriteKind::Edit);
    } catch (const forms::InputError& e) {
        Messages::warning(e.text(), this);
        return;
    }
    edit.id = *id;
    edit.ownerName = personName();
    edit.personId = personId();
    edit.attachFolder = m_attachFolder;
    edit.learned = newLookupValues();
    edit.userName = appState().username;
    const OwnerFileStore::Stored stored = OwnerFileStore().update(edit);
    clearHandOff();
    if (!stored.found) {
        Messages::warning(Texts::fileMissing, this);
        return;
    }
    say(Texts::edited, this);
    run([&] {
        user_history(OwnerFileStore::editLog(*id, personName(), stored.moameleType, stored.melkType));
    });
    close();
}

void OwnerForm::deleteRecord()
{
    const std::optional<qint64> id = storedId();
    if (!id || !Messages::confirm(Texts::confirmDelete, this))
        return;
    const OwnerFileStore::Stored stored = OwnerFileStore().remove(*id);
    if (!stored.found) {
        Messages::warning(Texts::fileMissing, this);
        return;
    }
    run([&] {
        user_history(OwnerFileStore::deleteLog(*id, personName(), stored.moameleType, stored.melkType));
    });
    say(Texts::deleted, this);
    close();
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
    state.destDir = id ? QStringLiteral("*") : text(aksLabel);
    state.destSit = description().token;
    QString current = m_attachFolder;
    if (current.isEmpty() && id)
        current = text(aksLabel);
    TF_PicImport::openFor(
        AttachmentKind::OwnerFile, id.value_or(0), current,
        [this](const QString& folder) { receiveAttachFolder(folder); }, this);
}

void OwnerForm::receiveAttachFolder(const QString& folder)
{
    m_attachFolder = folder;
    appState().destDir = folder;
    appState().destSit = description().token;
}

void OwnerForm::clearHandOff()
{
    appState().destSit.clear();
    appState().destDir.clear();
}

void OwnerForm::openStored(const QSqlRecord& row)
{
    const qint64 id = row.value(family().keyLabel).toLongLong();
    showStoredMode(id);
    fill(row);
    const QVariant aks = row.value(aksLabel);
    setText(aksLabel, aks.isNull() ? QString() : aks.toString());
    m_amenities->fill(row);
    fillExtra(row);
    showCreationStamp(row.value(QStringLiteral("malekin_date")), row.value(QStringLiteral("malekin_time")),
                      row.value(QStringLiteral("user_name")));
}

OwnerForm* OwnerForm::openStored(qint64 id, bool readOnly)
{
    return namayesh_malekin(id, readOnly);
}

} // namespace vrn
