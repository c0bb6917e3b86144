#include "forms/RecordForm.h"

#include <algorithm>

#include <QPushButton>
#include <QSqlRecord>

#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/Services.h"
#include "common/SmsFollowUp.h"
#include "common/WindowRegistry.h"
#include "data/RecordEdit.h"

namespace vrn::forms {
namespace {

namespace Texts {
// Our own: the record was deleted at another workstation meanwhile.
const QString missing = QStringLiteral("این فایل در این فاصله حذف شده است؛ تغییری ثبت نشد");
} // namespace Texts

} // namespace

RecordForm::RecordForm(const FormDescription& description, const FormFamily& family, const RecordTexts& texts,
                       QWidget* parent)
    : EntryForm(description, family, parent), m_texts(texts)
{
}

QString RecordForm::missingMessage()
{
    return Texts::missing;
}

void RecordForm::say(const QString& text)
{
    Messages::show(MessageIcon::None, text, QMessageBox::Ok, this);
}

QString RecordForm::melkTypeForSave() const
{
    return description().propertyType;
}

void RecordForm::collectExtra(Row&, WriteKind) const {}

void RecordForm::fillExtra(const QSqlRecord&) {}

Row RecordForm::columns(WriteKind kind) const
{
    Row row = collect(kind);
    familyColumns(row, kind);
    if (kind == WriteKind::Insert) {
        row.append({QStringLiteral("moamele_type"), currentDeal()});
        row.append({QStringLiteral("melk_type"), melkTypeForSave()});
    }
    collectExtra(row, kind);
    return row;
}

void RecordForm::openStored(const QSqlRecord& row)
{
    showStoredMode(row.value(family().keyLabel).toLongLong());
    fill(row);
    fillFamily(row);
    fillExtra(row);
    const QString table = family().table;
    showCreationStamp(row.value(table + QStringLiteral("_date")), row.value(table + QStringLiteral("_time")),
                      row.value(QStringLiteral("user_name")));
    // Kept so that an edit writes only what the clerk changes from here on.
    m_loaded = row;
    try {
        m_shown = columns(WriteKind::Edit);
    } catch (const InputError&) {
        m_shown.clear();
    }
    markUntouched();
}

void RecordForm::saveRecord()
{
    if (mode() != FormMode::New || !checkRequired())
        return;
    const std::optional<qint64> person = personId();
    qint64 id = 0;
    if (const std::optional<qint64> stored = lostSaveStored()) {
        // What was typed or attached since is written to the record that save stored.
        if (!storeEdit(*stored, true))
            return;
        id = *stored;
    } else {
        Row row;
        try {
            row = columns(WriteKind::Insert);
            m_sentShown = columns(WriteKind::Edit);
        } catch (const InputError& e) {
            Messages::warning(e.text(), this);
            return;
        }
        id = m_save.run([&](const QString& mark) { return insertRecord(row, mark); });
        m_save.told();
    }

    // Stored: whatever fails from here on, the form no longer offers to save the record again.
    if (QWidget* save = button(Buttons::save))
        save->hide();
    setText(family().keyLabel, QString::number(id));
    // The number the save gave, whichever workstation saved first: the caption names it under the box.
    showNumber(id);
    afterStoreAttempt();
    say(storedMessage(m_texts.saved));
    // Stored with its log line: only the SMS offer is left, under its own right, and it fails as itself.
    reportFailures(
        [&] {
            if (services().payamak && person)
                offerFollowUpSms([&] { services().payamak(*person, m_texts.smsTable, m_texts.smsTemplate); });
        },
        this);
    close();
    if (replacedAfterSave())
        replaceByFresh();
}

std::optional<qint64> RecordForm::lostSaveStored()
{
    if (!m_save.answerLost())
        return std::nullopt;
    const std::optional<qint64> id = m_save.lostSaveStored();
    if (!id)
        return std::nullopt;
    m_loaded = readRecord(*id).value_or(QSqlRecord());
    m_shown = m_sentShown;
    lostSaveFoundStored();
    m_save.told();
    return id;
}

bool RecordForm::storeEdit(qint64 id, bool onlyWhenChanged)
{
    Row row;
    try {
        row = columns(WriteKind::Edit);
    } catch (const InputError& e) {
        Messages::warning(e.text(), this);
        return false;
    }
    Row changes = changedColumns(m_shown, row);
    // What a form derives on its own (the other-property form's type from its kind) is compared like any
    // other field; left as shown, it is still written where the stored value is not in the form the form
    // gives it (a kind stored without its prefix).
    Row extra;
    collectExtra(extra, WriteKind::Edit);
    for (const auto& [column, value] : extra)
        if (std::none_of(changes.cbegin(), changes.cend(),
                         [&](const auto& c) { return c.first == column; }) &&
            (!m_loaded.contains(column) || !sameStoredValue(m_loaded.value(column), value)))
            changes.append({column, value});
    if (onlyWhenChanged && changes.isEmpty() && !waitingFiles())
        return true;
    Row loaded;
    for (const auto& [column, value] : changes)
        if (m_loaded.contains(column))
            loaded.append({column, m_loaded.value(column)});
    m_sentShown = row;
    StoredRecord stored;
    try {
        stored = m_save.run([&](const QString& mark) { return updateRecord(id, loaded, changes, mark); });
    } catch (const ChangedElsewhere& e) {
        afterStoreAttempt();
        // On No the typed values stay in this form.
        if (Messages::question(e.text(), this) && openStoredAgain(id))
            close();
        return false;
    }
    afterStoreAttempt();
    if (!stored.found) {
        Messages::warning(Texts::missing, this);
        return false;
    }
    m_save.told();
    return true;
}

void RecordForm::editRecord()
{
    const std::optional<qint64> id = storedId();
    if (mode() != FormMode::Stored || !id || !checkRequired())
        return;
    // An edit whose answer was lost and that was stored is not written again, only what followed it.
    if (!storeEdit(*id, lostSaveStored().has_value()))
        return;
    say(storedMessage(m_texts.edited));
    close();
    if (replacedAfterEdit())
        replaceByFresh();
}

void RecordForm::deleteRecord()
{
    const std::optional<qint64> id = storedId();
    if (!id || !Messages::confirm(m_texts.confirmDelete, this))
        return;
    // A delete whose answer was lost and that the server ran is told done, not as a record gone meanwhile.
    if (!m_delete.answerLost() || !m_delete.lostSaveStored()) {
        const StoredRecord stored =
            m_delete.run([&](const QString& mark) { return removeRecord(*id, mark); });
        if (!stored.found) {
            Messages::warning(Texts::missing, this);
            return;
        }
    }
    m_delete.told();
    say(m_texts.deleted);
    close();
}

void RecordForm::replaceByFresh()
{
    const QString className = description().className;
    if (WindowRegistry::current(className) != this)
        return;
    // The registry names a fresh, empty, hidden instance; this one is deleted once its handler returned.
    if (EntryForm* fresh = freshInstance())
        WindowRegistry::replace(className, fresh);
}

} // namespace vrn::forms
