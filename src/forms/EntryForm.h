// The entry-form engine: one right-to-left window built from a FormDescription, with the input habits
// that the owners' listing forms and the applicants' request forms share.
#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "common/Errors.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "forms/FormDescription.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSqlRecord;

namespace vrn::forms {

// What the two families of entry forms differ in.
struct FormFamily
{
    QString table;                // "malekin"
    QString keyLabel;             // hidden label holding a stored record's id: "id_malekin"
    QString personGroupCaption;   // GroupBox1 (the person and the date)
    QString propertyGroupCaption; // GroupBox2 (the property and the record buttons)
};

enum class WriteKind { Insert, Edit };

// Read from the buttons' visibility: save shown = New; save hidden, edit shown = Stored; both hidden =
// ReadOnly.
enum class FormMode { New, Stored, ReadOnly };

// Input that cannot be stored; the text tells the user why, and nothing is written.
class InputError : public Error
{
public:
    using Error::Error;
};

// Buttons the engine wires by name (every form of both families names them so).
namespace Buttons {
inline const QString amenities = QStringLiteral("BitBtn1");
inline const QString attach = QStringLiteral("BitBtn2");
inline const QString save = QStringLiteral("BitBtn3");
inline const QString personSearch = QStringLiteral("BitBtn4");
inline const QString newPerson = QStringLiteral("BitBtn5");
inline const QString remove = QStringLiteral("BitBtn6");
inline const QString edit = QStringLiteral("BitBtn7");
inline const QString personCard = QStringLiteral("BitBtn8");
} // namespace Buttons

// The hidden label of the chosen person.
inline const QString personIdLabel = QStringLiteral("id_ashkhas");

// Dynamic property set on a control that the deal adaptation hid: a toggle does not show it again.
inline const char* const hiddenByDealProperty = "vrnHiddenByDeal";

class EntryForm : public QWidget, public KeepsWork
{
    Q_OBJECT
public:
    EntryForm(const FormDescription& description, const FormFamily& family, QWidget* parent = nullptr);
    ~EntryForm() override;

    const FormDescription& description() const { return m_description; }
    const FormFamily& family() const { return m_family; }

    // A control by objectName: fields, buttons, hidden labels, caption and unit labels, day/month/year.
    QWidget* control(const QString& name) const;
    QPushButton* button(const QString& name) const;
    // The text of an edit, memo, drop-down or label (a money edit's text with its separators).
    QString text(const QString& name) const;
    void setText(const QString& name, const QString& text);
    bool isChecked(const QString& name) const;
    // Ticks or clears a check box and runs its toggle, as a click would.
    void setChecked(const QString& name, bool checked);

    FormMode mode() const;
    // Edit mode as the record opener leaves it: save hidden, edit and delete shown, the key label set,
    // the caption naming the record's number.
    void showStoredMode(qint64 id);
    // The caption as designed (or adapted to the deal), with " -> فایل شماره " and number.
    void showNumber(qint64 number);
    // The creation stamp in place of the date lists; a null value leaves its label's own caption.
    void showCreationStamp(const QVariant& date, const QVariant& time, const QVariant& user);
    // The read-only view: every record, person and attachment button hidden, the person card shown, no
    // field (nor amenity) taking input.
    void showReadOnlyView();

    // The stored record's id; nothing while the form holds a new record.
    std::optional<qint64> storedId() const;
    // The chosen person's id; nothing while none is chosen (placeholder, empty or not a positive number).
    std::optional<qint64> personId() const;
    // The text of the person field.
    QString personName() const;
    QString personField() const { return m_personField; }
    // A person handed back by the picker or the persons window: name and id in place, no picker opened.
    void receivePerson(const QString& name, qint64 id);

    // The stored columns of the fields for a save or an edit: a save writes what is not empty, an edit
    // writes empty texts as null; check boxes always -1 or 0; money without separators. Throws
    // InputError for a money text that is not a whole number.
    Row collect(WriteKind kind) const;
    // The texts typed into learned lists that the lists did not offer (letter case ignored), by lookup
    // column, with the first five characters of code_posti beside a new region. An edit leaves out the
    // lists that learn on a save only.
    Row newLookupValues(WriteKind kind = WriteKind::Insert) const;
    // Fills the fields from a stored row; a null column leaves its control as the fresh form has it.
    void fill(const QSqlRecord& record);
    // Refills the learned lists from setting.
    void reloadLookups();
    // The items loaded into a learned list at the last reload.
    QStringList lookupItems(const QString& name) const { return m_loaded.value(name); }

    // Typed changes since the form was shown (a new record) or filled (a stored one), or files waiting
    // for its save; never in a read-only view.
    bool holdsUnsavedWork() const override;
    // The form's close question, as Esc asks it.
    bool mayDropWork() override;

    // The deal the form was built and adapted for: its toggles follow it, its save stores and logs it.
    // The program-wide deal word when the form was made, until the deal adaptation sets it.
    QString currentDeal() const { return m_deal; }
    void setDeal(const QString& deal) { m_deal = deal; }
    // The stored column of a field ("-" or empty: not stored).
    static QString columnOf(const Field& field);

protected:
    // Button actions of the family; the engine wires them and runs them through the handler guard.
    virtual void saveRecord() {}    // BitBtn3, and F5 while BitBtn3 is shown
    virtual void editRecord() {}    // BitBtn7
    virtual void deleteRecord() {}  // BitBtn6
    virtual void showAmenities() {} // BitBtn1
    virtual void attachFiles() {}   // BitBtn2
    // What Esc asks before it closes the form.
    virtual QString closeQuestion() const;
    // Files attached from the form that wait for its save.
    virtual bool waitingFiles() const { return false; }
    // What the form holds now is what the clerk has not changed yet.
    void markUntouched();
    // While set, the form's work is the clerk's to drop (the stored record loaded again in its place).
    bool m_lettingGo = false;

    void showEvent(QShowEvent* event) override;
    // Closed by its title bar with unsaved work, it asks as Esc does; No keeps it open.
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Runs a handler's body; a failure is shown and ends it. Returns false when it failed.
    bool run(const std::function<void()>& body);

private:
    void build();
    QWidget* makeControl(const Field& field, QWidget* parent);
    void placeFields();
    void orderTabs();
    void applyLengths();
    void fitToScreen();
    void applyToggle(const Toggle& toggle);
    void personTextChanged();
    void openPicker();
    void openNewPerson();
    void showPersonCard();
    bool handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers);
    void fieldValue(const Field& field, WriteKind kind, Row& row) const;

    FormDescription m_description;
    FormFamily m_family;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_fields = nullptr; // the groups, scrolled where the screen is shorter than they need
    QGroupBox* m_groups[2] = {nullptr, nullptr};
    QHash<QString, QWidget*> m_controls;
    QHash<QString, QStringList> m_loaded;
    QString m_personField;
    QString m_baseCaption;
    QString m_deal;
    bool m_quietPerson = false;
    bool m_lengthsApplied = false;
    bool m_untouchedKnown = false;
    QStringList m_untouched; // typedState() when the form was shown or filled
};

} // namespace vrn::forms
