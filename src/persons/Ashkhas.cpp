/*
 * Shows one person in a window, as a blank form, an editable record or a read-only card, and turns
 * the clicks on it into calls on PersonStore. Callers enter through openNew or openStored, which
 * replace the window already open; setMode then decides which buttons show, and fields() reads the
 * controls back for checks and saves. An edit is found by comparing the controls with m_shown,
 * while m_loaded goes to the store as the values the edit started from. Writes run through a
 * SaveAttempt, which is asked about a lost answer before the next write and told once the outcome
 * is settled.
 */
#include "persons/Ashkhas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/ColumnLengths.h"
#include "common/Controls.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/PersonHandBack.h"
#include "common/Services.h"
#include "common/WindowKeys.h"
#include "common/RightsGuard.h"
#include "common/WindowRegistry.h"
#include "common/WindowRights.h"
#include "data/RecordEdit.h"
#include "persons/jostojoo_ashkhas.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ورود اطلاعات -> اشخاص");
const QString group = QStringLiteral("اطلاعات اشخاص");
const QString nameLabel = QStringLiteral("نام و نام خانوادگی");
const QString codeLabel = QStringLiteral("کد ملی");
const QString tellLabel = QStringLiteral("تلفن ها");
const QString addressLabel = QStringLiteral("آدرس");
const QString maharatLabel = QStringLiteral("شغل");
const QString sexLabel = QStringLiteral("جنسیت");
const QString emtiyazLabel = QStringLiteral("امتیاز");
const QString infoLabel = QStringLiteral("توضیحات");
// The two sex texts are stored as well as shown: currentText() goes into the column and findText()
// looks for an exact match on loading. Rewording one would leave the rows already stored without a
// matching item.
const QString woman = QStringLiteral("زن");
const QString man = QStringLiteral("مرد");
const QString idPlaceholder = QStringLiteral("کد شخص");
const QString aksPlaceholder = QStringLiteral("عکس");

const QString saveButton = QStringLiteral("ثبت");
const QString editButton = QStringLiteral("ویرایش");
const QString deleteButton = QStringLiteral("حذف");
const QString attachButton = QStringLiteral("افزودن عکس پرسنلی یا کارت ویزیت");
const QString smsButton = QStringLiteral("ارسال پیامک");

const QString nameAndPhoneRequired = QStringLiteral("نام و تلفن مالک حتما باید وارد شود");
const QString namesake = QStringLiteral(
    "این نام قبلا ثبت شده است، چنانچه مایل به ثبت مجدد این نام می باشید کد ملی جدید را وارد کنید");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString confirmDelete = QStringLiteral(
    "کلیه فایل های مالکین، متقاضیان و قراردادها که با این نام ثبت شده اند پاک می شوند! آیا مایلید؟");
const QString deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید");
// Our own: the person was deleted at another workstation meanwhile.
const QString personMissing = QStringLiteral("شخص مورد نظر یافت نشد");

const QString smsTable = QStringLiteral("ashkhas");
const QString smsTemplate = QStringLiteral("اشخاص");
} // namespace Texts

void say(const QString& text, QWidget* parent)
{
    Messages::show(MessageIcon::None, text, QMessageBox::Ok, parent);
}

// Sets the field of a column.
void setField(PersonFields& f, const QString& column, const QString& value)
{
    // These pointers stand in the same order as the pairs from PersonStore::columns, because the
    // loop below uses one index for both: index 3 is tell_ashkhas in each. A column added or moved
    // there must be added or moved here too, or a value lands in another field.
    QString* fields[] = {&f.name_ashkhas,    &f.code_melli,      &f.sex_ashkhas,     &f.tell_ashkhas,
                         &f.address_ashkhas, &f.maharat_ashkhas, &f.emtiyaz_ashkhas, &f.info_ashkhas};
    const Row columns = PersonStore::columns(f);
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i).first == column)
            *fields[i] = value;
}

// Selects the item equal to a stored value; none when no item matches.
void selectStored(QComboBox* box, const std::optional<QString>& value)
{
    // A null column leaves the box as it is, which on a fresh window is the constructor's preset.
    // A stored text that is not in the list gives -1 from findText, and the box then shows no
    // item.
    if (value)
        box->setCurrentIndex(box->findText(*value, Qt::MatchExactly));
}

} // namespace

TF_Ashkhas::TF_Ashkhas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Ashkhas"));
    // close() also destroys the window, so the click handlers make it their last step and the
    // attach callback holds a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    applyWindowHabits(this, WindowKind::Normal);
    // setWindowFlags replaces the whole set of flags, so this list must hold each one that is
    // wanted. It has no maximize button, in keeping with the fixed size that showEvent sets.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);

    m_group = new QGroupBox(Texts::group, this);
    m_group->setLayoutDirection(Qt::RightToLeft);
    m_name_ashkhas = namedEdit(QStringLiteral("name_ashkhas"), m_group);
    m_code_melli = namedEdit(QStringLiteral("code_melli"), m_group);
    m_tell_ashkhas = namedMemo(QStringLiteral("tell_ashkhas"), m_group);
    m_address_ashkhas = namedMemo(QStringLiteral("address_ashkhas"), m_group);
    m_maharat_ashkhas = namedEdit(QStringLiteral("maharat_ashkhas"), m_group);
    m_sex_ashkhas = namedList(QStringLiteral("sex_ashkhas"), {Texts::woman, Texts::man}, m_group);
    m_sex_ashkhas->setCurrentIndex(m_sex_ashkhas->findText(Texts::man));
    QStringList ratings;
    for (int i = 1; i <= 5; ++i)
        ratings << QString::number(i);
    m_emtiyaz_ashkhas = namedList(QStringLiteral("emtiyaz_ashkhas"), ratings, m_group);
    m_info_ashkhas = namedMemo(QStringLiteral("info_ashkhas"), m_group);
    // This label and m_aks are hidden and stay out of the layout; they only carry the person's id
    // and the attachment folder as text.
    m_id_ashkhas = new QLabel(Texts::idPlaceholder, m_group);
    m_id_ashkhas->setObjectName(QStringLiteral("id_ashkhas"));
    m_id_ashkhas->hide();
    m_aks = new QLabel(Texts::aksPlaceholder, m_group);
    m_aks->setObjectName(QStringLiteral("aks"));
    m_aks->hide();

    m_BitBtn1 = namedButton(QStringLiteral("BitBtn1"), Texts::saveButton, m_group);
    m_BitBtn2 = namedButton(QStringLiteral("BitBtn2"), Texts::editButton, m_group);
    m_BitBtn3 = namedButton(QStringLiteral("BitBtn3"), Texts::deleteButton, m_group);
    m_BitBtn4 = namedButton(QStringLiteral("BitBtn4"), Texts::attachButton, m_group);
    m_BitBtn5 = namedButton(QStringLiteral("BitBtn5"), Texts::smsButton, m_group);

    auto* form = new QFormLayout;
    form->addRow(Texts::nameLabel, m_name_ashkhas);
    form->addRow(Texts::codeLabel, m_code_melli);
    form->addRow(Texts::tellLabel, m_tell_ashkhas);
    form->addRow(Texts::addressLabel, m_address_ashkhas);
    form->addRow(Texts::maharatLabel, m_maharat_ashkhas);
    form->addRow(Texts::sexLabel, m_sex_ashkhas);
    form->addRow(Texts::emtiyazLabel, m_emtiyaz_ashkhas);
    form->addRow(Texts::infoLabel, m_info_ashkhas);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_BitBtn1, m_BitBtn2, m_BitBtn3, m_BitBtn4, m_BitBtn5})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* inner = new QVBoxLayout(m_group);
    inner->addLayout(form);
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);

    // Rows from top to bottom, then the buttons from SMS to save.
    const QList<QWidget*> order = {m_name_ashkhas,    m_code_melli,  m_tell_ashkhas,    m_address_ashkhas,
                                   m_maharat_ashkhas, m_sex_ashkhas, m_emtiyaz_ashkhas, m_info_ashkhas,
                                   m_BitBtn5,         m_BitBtn4,     m_BitBtn3,         m_BitBtn2,
                                   m_BitBtn1};
    // Each call puts the second widget right behind the first, so the pairs must be linked from
    // front to back to form one chain.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Saving, editing and deleting check the window's right again at the click.
    for (const auto& [b, handler] :
         {std::pair{m_BitBtn1, &TF_Ashkhas::BitBtn1Click}, std::pair{m_BitBtn2, &TF_Ashkhas::BitBtn2Click},
          std::pair{m_BitBtn3, &TF_Ashkhas::BitBtn3Click}})
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RightsGuard::acting([this, handler] { (this->*handler)(); }, this); });
    connect(m_BitBtn4, &QPushButton::clicked, this, [this] { run(&TF_Ashkhas::BitBtn4Click); });
    connect(m_BitBtn5, &QPushButton::clicked, this, [this] { run(&TF_Ashkhas::BitBtn5Click); });
    // The window context makes the key work wherever the focus is inside this window, memos
    // included. The handler is captured by value because the connection outlives this constructor.
    const auto key = [this](Qt::Key k, void (TF_Ashkhas::*handler)()) {
        auto* shortcut = new QShortcut(QKeySequence(k), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, handler] { run(handler); });
    };
    key(Qt::Key_F5, &TF_Ashkhas::F5Key);
    key(Qt::Key_Escape, &TF_Ashkhas::EscKey);
    // Esc already has its own shortcut above. Qt treats two shortcuts for one key in the same
    // window as ambiguous and emits activated() for neither.
    installWindowKeys(this, vrn::EscKey::Nothing); // F3

    // The lengths come from the database, so reading them is guarded: the window is still built
    // when the read fails.
    guarded(
        [this] { applyColumnLengths(this, TDatabase::instance().columnLengths(QStringLiteral("ashkhas"))); },
        this);
    // The window starts out as a new person's; openStored switches the mode after filling it.
    setMode(Mode::New);
}

TF_Ashkhas* TF_Ashkhas::openNew(const QString& handBackToken)
{
    // Release comes before anything else, so when the clerk keeps the current window, neither it
    // nor the waiting token is touched.
    if (!WindowRegistry::release<TF_Ashkhas>())
        return nullptr;
    auto* w = WindowRegistry::fresh<TF_Ashkhas>(WindowKind::Normal);
    w->m_handBackToken = handBackToken;
    if (!handBackToken.isEmpty())
        PersonHandBack::setWaiting(handBackToken);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

TF_Ashkhas* TF_Ashkhas::openStored(qint64 id, Mode mode)
{
    // The card stands behind the right of what found the person; found through a record every account
    // sees (a reminder's), behind the persons' own right.
    const QString ownRight = WindowRights::rightOf(QStringLiteral("TF_Ashkhas"));
    if (mode == Mode::Card && RightsGuard::actingRight().isEmpty() && !RightsGuard::allows(ownRight))
        return nullptr;
    std::optional<Person> person;
    // An id of 0 or less skips the read and ends in the same message as a deleted person. A failed
    // read returns without that message, since it says nothing about whether the person exists.
    if (id > 0 && !guarded([&] { person = PersonStore().find(id); }))
        return nullptr;
    if (!person) {
        say(Texts::personMissing, nullptr);
        return nullptr;
    }
    // The person is read before the current window is released, so a missing person or a failed
    // read leaves the open window alone.
    if (!WindowRegistry::release<TF_Ashkhas>())
        return nullptr;
    auto* w = WindowRegistry::fresh<TF_Ashkhas>(WindowKind::Normal);
    // The card is part of whatever found the person: it closes and sends its SMS for any account that
    // may see it, under the SMS window's own right.
    WindowRights::setViewOnly(w, mode == Mode::Card, ownRight);
    // Filling comes before show(), so that the untouched state taken in showEvent already holds
    // the stored values.
    w->fill(*person);
    // A stored person is never opened as New: that mode shows the save button, which would insert
    // the same person a second time.
    w->setMode(mode == Mode::New ? Mode::Edit : mode);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void TF_Ashkhas::setMode(Mode mode)
{
    m_mode = mode;
    m_BitBtn1->setVisible(mode == Mode::New);
    m_BitBtn2->setVisible(mode == Mode::Edit);
    m_BitBtn3->setVisible(mode == Mode::Edit);
    m_BitBtn4->setVisible(mode != Mode::Card);
    m_BitBtn5->setVisible(mode != Mode::New);
    // Text fields turn read-only, so their text can still be selected and copied. A combo box has
    // no such state and is disabled instead.
    const bool readOnly = mode == Mode::Card;
    for (QLineEdit* e : {m_name_ashkhas, m_code_melli, m_maharat_ashkhas})
        e->setReadOnly(readOnly);
    for (QPlainTextEdit* m : {m_tell_ashkhas, m_address_ashkhas, m_info_ashkhas})
        m->setReadOnly(readOnly);
    m_sex_ashkhas->setEnabled(!readOnly);
    m_emtiyaz_ashkhas->setEnabled(!readOnly);
}

void TF_Ashkhas::fill(const Person& person)
{
    const PersonFields& f = person.fields;
    m_personId = person.id;
    m_name_ashkhas->setText(f.name_ashkhas);
    m_code_melli->setText(f.code_melli);
    m_tell_ashkhas->setPlainText(f.tell_ashkhas);
    m_address_ashkhas->setPlainText(f.address_ashkhas);
    m_maharat_ashkhas->setText(f.maharat_ashkhas);
    m_info_ashkhas->setPlainText(f.info_ashkhas);
    selectStored(m_sex_ashkhas, person.sex);
    selectStored(m_emtiyaz_ashkhas, person.emtiyaz);
    m_id_ashkhas->setText(QString::number(person.id));
    if (!person.aks.isEmpty())
        m_aks->setText(person.aks);
    // m_loaded keeps the database texts, m_shown what the controls give back, so m_shown must be
    // read after the controls are filled. For a null sex m_loaded is empty while m_shown holds the
    // preset; comparing later entries with m_shown keeps that preset from counting as a change.
    m_loaded = f;
    m_shown = fields();
    // Files attached before a reload still wait for the save.
    m_attached.load(person.aks);
    // Before the first showing this is left to showEvent. On a reload the state is taken anew, or
    // the freshly loaded values would count as unsaved typing.
    if (m_untouchedKnown)
        m_untouched = typedState(this);
}

// Overwrites whatever was typed with the stored row, so storeEdit calls it only after the clerk
// agrees. When the person is gone, the controls keep their entries.
bool TF_Ashkhas::reloadStored()
{
    const std::optional<Person> person = m_store.find(m_personId);
    if (!person) {
        say(Texts::personMissing, this);
        return false;
    }
    fill(*person);
    return true;
}

PersonFields TF_Ashkhas::fields() const
{
    // Blanks around one-line entries are never meant; the memos keep what was typed.
    PersonFields f;
    f.name_ashkhas = m_name_ashkhas->text().trimmed();
    f.code_melli = m_code_melli->text().trimmed();
    // With no item selected this is empty. A stored value outside the list therefore reads back
    // empty both in m_shown and now, and is not taken for a change.
    f.sex_ashkhas = m_sex_ashkhas->currentText();
    f.tell_ashkhas = m_tell_ashkhas->toPlainText();
    f.address_ashkhas = m_address_ashkhas->toPlainText();
    f.maharat_ashkhas = m_maharat_ashkhas->text().trimmed();
    f.emtiyaz_ashkhas = m_emtiyaz_ashkhas->currentText();
    f.info_ashkhas = m_info_ashkhas->toPlainText();
    return f;
}

QString TF_Ashkhas::check(qint64 exceptId)
{
    const PersonFields f = fields();
    // The phones are trimmed for this test only: a memo holding nothing but blanks or line breaks
    // counts as empty, although fields() keeps memos as typed.
    if (f.name_ashkhas.isEmpty() || f.tell_ashkhas.trimmed().isEmpty())
        return Texts::nameAndPhoneRequired;
    // exceptId leaves the person's own row out of the search while editing; a new person passes 0,
    // which stands for no person here.
    if (m_store.namesakeClash(f.name_ashkhas, f.code_melli, exceptId))
        return Texts::namesake;
    return {};
}

void TF_Ashkhas::run(void (TF_Ashkhas::*handler)())
{
    guarded([this, handler] { (this->*handler)(); }, this);
}

void TF_Ashkhas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Focus and keyboard layout then stay as the clerk left them.
    if (event->spontaneous())
        return;
    // Sized and centred at the first showing only, so a window the clerk has moved is not pulled
    // back. adjustSize() must run before the size is fixed.
    if (!m_centred) {
        m_centred = true;
        adjustSize();
        setFixedSize(size());
        centreOnScreen(this);
    }
    m_name_ashkhas->setFocus();
    KeyboardLayout::activate(KeyboardLayout::persian);
    // Taken once the presets or the stored values are in place. Until then holdsUnsavedWork()
    // answers false.
    if (!m_untouchedKnown) {
        m_untouched = typedState(this);
        m_untouchedKnown = true;
    }
}

bool TF_Ashkhas::holdsUnsavedWork() const
{
    if (m_mode == Mode::Card || !m_untouchedKnown)
        return false;
    // The texts themselves are compared, so an entry typed and then taken back leaves nothing
    // unsaved. Waiting files count even when no text changed.
    return m_attached.hasPending() || typedState(this) != m_untouched;
}

bool TF_Ashkhas::mayDropWork()
{
    return Messages::confirm(m_attached.closeQuestion(CloseQuestion::persian), this);
}

void TF_Ashkhas::closeEvent(QCloseEvent* event)
{
    // When the window is kept, the event must not reach QWidget::closeEvent, which accepts it and
    // would let the window close after all.
    if (keepsWorkOnClose(event))
        return;
    QWidget::closeEvent(event);
}

void TF_Ashkhas::BitBtn1Click()
{
    // After a lost answer the row may already exist, and a second insert would store the person
    // twice. The server is asked first, and when it holds the row, the save goes on as an edit of
    // it.
    if (lostSaveWasStored()) {
        // What was typed or attached since is written to the person that save stored.
        if (!storeEdit(true))
            return;
    } else {
        if (const QString problem = check(0); !problem.isEmpty()) {
            say(problem, this);
            return;
        }
        const PersonFields f = fields();
        // Both copies must be set before the run: if its answer is lost, lostSaveWasStored() takes
        // them as what the row and the controls held. For a new row they are equal, as a field
        // left empty is empty in both.
        m_sentStored = f;
        m_sentShown = f;
        // The id is the inserted row's own, whatever other workstations saved meanwhile.
        m_personId =
            m_save.run([&](const QString& mark) { return m_store.add(f, m_attached.pending(), mark); });
        // Reached only when run() returned. A failure thrown out of it leaves m_personId at 0 and
        // the files still pending for another try.
        m_save.told();
        m_attached.saved();
    }
    say(m_attached.savedMessage(Texts::saved), this);
    // The name comes through fields(), so the receiver gets it trimmed, as it was stored.
    handBack(fields().name_ashkhas, m_personId);
    close();
}

bool TF_Ashkhas::lostSaveWasStored()
{
    // False both when no answer was lost and when the lost save never took effect; the caller then
    // writes as usual.
    if (!m_save.answerLost())
        return false;
    const std::optional<qint64> id = m_save.lostSaveStored();
    if (!id)
        return false;
    // The window holds the person as that save left it.
    m_personId = *id;
    m_id_ashkhas->setText(QString::number(*id));
    // Moves the base of comparison to the save that was sent. If name A was sent and the clerk has
    // since typed B, the next edit holds only the name, with A as its loaded value.
    m_loaded = m_sentStored;
    m_shown = m_sentShown;
    m_attached.keptIsStored();
    m_save.told();
    return true;
}

bool TF_Ashkhas::storeEdit(bool onlyWhenChanged)
{
    // The person's own id is excepted; without that, a person with no code would clash with its
    // own row.
    if (const QString problem = check(m_personId); !problem.isEmpty()) {
        say(problem, this);
        return false;
    }
    // Only what the clerk changed is written: a list's preset over an unset column stays unset.
    const PersonFields f = fields();
    const Row changes = changedColumns(PersonStore::columns(m_shown), PersonStore::columns(f));
    // Nothing followed the recovered save, so it counts as stored without a second write or log
    // line. An ordinary edit passes false and reaches the store even without changes.
    if (onlyWhenChanged && changes.isEmpty() && !m_attached.hasPending())
        return true;
    // What the stored row holds once this edit is stored: an emptied field leaves its column alone.
    m_sentStored = m_loaded;
    // Follows the rule storedColumns keeps in the store. Renaming A to B while clearing the
    // address gives B with the old address here, whereas m_sentShown holds the cleared address.
    for (const auto& [column, value] : changes)
        if (!value.toString().isEmpty())
            setField(m_sentStored, column, value.toString());
    m_sentShown = f;
    PersonStore::Outcome outcome;
    try {
        outcome = m_save.run([&](const QString& mark) {
            return m_store.edit(m_personId, m_loaded, changes, m_attached.pending(), mark);
        });
    } catch (const ChangedElsewhere& e) {
        // Yes replaces the clerk's entries with the stored row, No keeps them. Either way the
        // result is false, so the window stays open for another try.
        if (Messages::question(e.text(), this))
            reloadStored();
        return false;
    }
    if (outcome == PersonStore::Outcome::Missing) {
        say(Texts::personMissing, this);
        return false;
    }
    m_save.told();
    m_attached.saved();
    return true;
}

void TF_Ashkhas::handBack(const QString& name, qint64 id)
{
    // Only a window opened by an entry form's new-person action hands its person back.
    if (m_handBackToken.isEmpty())
        return;
    // A QPointer, because the receiver may be destroyed while the picker closes; it is tested
    // again before use.
    QPointer<QObject> receiver = PersonHandBack::deliverTo(m_handBackToken, name, id);
    // Filling the form's name field opens the picker again; no picker stays open after a hand-back.
    TF_jostojoo_ashkhas::closeCurrent();
    PersonHandBack::clearWaiting();
    // Focus moves on from the receiving form's name field, as a Tab there would.
    if (auto* widget = qobject_cast<QWidget*>(receiver.data())) {
        QWidget* form = widget->window();
        form->activateWindow();
        if (QWidget* focus = form->focusWidget()) {
            // sendEvent delivers the event before it returns and does not take ownership, so the
            // event can live on the stack. It goes to the form's focused widget, which need not be
            // the receiver itself.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(focus, &tab);
        }
    }
}

void TF_Ashkhas::BitBtn2Click()
{
    if (m_personId <= 0)
        return;
    // An edit whose answer was lost and that was stored is not written again, only what followed it.
    if (!storeEdit(lostSaveWasStored()))
        return;
    // The message is built after saved() and before close(), while the window and its m_attached
    // still exist.
    say(m_attached.savedMessage(Texts::saved), this);
    close();
}

void TF_Ashkhas::BitBtn3Click()
{
    // The id is tested first, so that no question appears when there is no stored person to
    // delete.
    if (m_personId <= 0 || !Messages::confirm(Texts::confirmDelete, this))
        return;
    // A delete whose answer was lost and that the server ran is told done, not as a person gone meanwhile.
    if (!m_delete.answerLost() || !m_delete.lostSaveStored()) {
        if (m_delete.run([&](const QString& mark) { return m_store.remove(m_personId, mark); }) ==
            PersonStore::Outcome::Missing) {
            say(Texts::personMissing, this);
            return;
        }
    }
    m_delete.told();
    say(Texts::deleted, this);
    close();
}

void TF_Ashkhas::BitBtn4Click()
{
    // Attaching is reached through a service entry; while none is set, the click does nothing.
    const auto& attach = services().attachPersonFiles;
    if (!attach)
        return;
    // The callback may run after this window has closed, and the pointer is then null.
    QPointer<TF_Ashkhas> self(this);
    attach(m_personId, &m_attached, this, [self] {
        // A new person's label shows where the files wait; a stored person's shows its own folder.
        if (self && self->m_personId <= 0)
            self->m_aks->setText(self->m_attached.pending().folder);
    });
}

void TF_Ashkhas::BitBtn5Click()
{
    const auto& payamak = services().payamak;
    // A person not yet saved has no id to send to. The id goes out with the name of the table it
    // belongs to.
    if (payamak && m_personId > 0)
        payamak(m_personId, Texts::smsTable, Texts::smsTemplate);
}

// Goes through the same right check as a click on the save button.
void TF_Ashkhas::F5Key()
{
    // F5 saves only while the save button is shown: a card or an opened person is never saved as a new one.
    if (m_mode == Mode::New)
        RightsGuard::acting([this] { BitBtn1Click(); }, this);
}

void TF_Ashkhas::EscKey()
{
    // A card takes no entries and closes at once. In the other modes Esc asks even when nothing
    // was typed.
    if (m_mode == Mode::Card || Messages::confirm(m_attached.closeQuestion(CloseQuestion::persian), this))
        close();
}

} // namespace vrn
