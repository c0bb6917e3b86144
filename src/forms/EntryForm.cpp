/*
 * Turns a form description into a working window and carries one record between its controls and a
 * database row. The constructor creates the controls, lays them out in two grids and connects
 * buttons, toggles and keys; the first show adds dates, column lengths and lookup lists and then
 * records the untouched state. collect and newLookupValues turn the fields into rows, and fill
 * does the reverse. The visibility of the save and edit buttons is itself state: mode derives new,
 * stored or read-only from it, and the keys, the person picker and the unsaved-work check depend
 * on that.
 */
#include "forms/EntryForm.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSqlRecord>
#include <QStyle>
#include <QValidator>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/ColumnLengths.h"
#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/PersianOrder.h"
#include "common/PersonHandBack.h"
#include "common/Services.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/YesNo.h"
#include "common/DigitsValidator.h"
#include "common/RightsGuard.h"
#include "data/RecordNumbers.h"
#include "forms/LookupLists.h"
#include "forms/RecordStore.h"
#include "persons/Ashkhas.h"
#include "persons/jostojoo_ashkhas.h"

namespace vrn::forms {
namespace {

namespace Texts {
const QString stampDate = QStringLiteral("تاریخ ثبت:  ");
const QString stampTime = QStringLiteral("زمان ثبت:  ");
const QString stampUser = QStringLiteral("کاربر ثبت:  ");
// Our own: a money field whose text is not a whole number of 64 bits.
const QString notAmount = QStringLiteral("مبلغ «%1» باید یک عدد صحیح باشد؛ اطلاعات ثبت نشد");
} // namespace Texts

// Check boxes, buttons and hidden labels carry their caption as their own text, so a separate
// label would show it twice.
bool hasCaptionLabel(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Edit:
    case FieldKind::Digits:
    case FieldKind::Money:
    case FieldKind::Memo:
    case FieldKind::Learned:
    case FieldKind::Fixed:
    case FieldKind::Date:
    case FieldKind::Person:
        return true;
    default:
        return false;
    }
}

// The controls that take part in the tab order, in their own order.
QList<QWidget*> tabStops(QWidget* control)
{
    // A date is one control with three lists; linking each of them fixes the order day, month,
    // year inside the form's chain.
    if (auto* date = qobject_cast<DateLists*>(control))
        return {date->dayList(), date->monthList(), date->yearList()};
    // Labels take no input, so the hidden stamp labels must not become links in the chain.
    if (qobject_cast<QLabel*>(control))
        return {};
    return {control};
}

// The amount validator of a money field that also takes "." (digits, separators and points).
class PointAmountValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // The text is rewritten in place, so the field itself shows the converted digits. Empty
        // text passes, and so does any number of points; whether the whole is an amount is settled
        // when fieldValue reads it.
        input = NumberEdit::asciiAmount(input);
        // isDigit alone would also accept Persian and Arabic digits, hence the limit to codes
        // below 128.
        for (QChar c : input)
            if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(',') && c != QLatin1Char('.'))
                return Invalid;
        return Acceptable;
    }
};

QString bareCaption(const QString& caption)
{
    // The second trim removes a blank left before the colon: "Price : " becomes "Price :", then
    // "Price " and finally "Price".
    QString c = caption.trimmed();
    while (c.endsWith(QLatin1Char(':')))
        c.chop(1);
    return c.trimmed();
}

} // namespace

EntryForm::EntryForm(const FormDescription& description, const FormFamily& family, QWidget* parent)
    : QWidget(parent), m_description(description), m_family(family), m_deal(appState().moameleType)
{
    // Drops the first three characters of the class name, so TF_Sample gives F_Sample; a class
    // name needs a prefix of exactly that length.
    setObjectName(QStringLiteral("F_") + m_description.className.mid(3));
    applyWindowHabits(this, WindowKind::Normal);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(m_description.designCaption);
    build();
    PersonHandBack::registerReceiver(m_description.token, this,
                                     [this](const QString& name, qint64 id) { receivePerson(name, id); });
}

EntryForm::~EntryForm() = default;

void EntryForm::build()
{
    // The form's size follows its fields' layout (fitToScreen), never past the screen; on a screen
    // shorter than the fields need, they scroll.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The default constraint would let this layout impose a minimum size on the window;
    // fitToScreen is to be the one place that sets its size.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // No horizontal bar is needed, since fitToScreen never makes the window narrower than the
    // fields' minimum width.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fields = new QWidget(m_scroll);
    auto* main = new QVBoxLayout(m_fields);
    const QString captions[2] = {m_family.personGroupCaption, m_family.propertyGroupCaption};
    for (int g = 0; g < 2; ++g) {
        m_groups[g] = new QGroupBox(captions[g], m_fields);
        m_groups[g]->setObjectName(QStringLiteral("GroupBox%1").arg(g + 1));
        m_groups[g]->setLayoutDirection(Qt::RightToLeft);
        auto* grid = new QGridLayout(m_groups[g]);
        grid->setHorizontalSpacing(6);
        main->addWidget(m_groups[g]);
    }
    m_scroll->setWidget(m_fields);
    outer->addWidget(m_scroll);
    // The fields must exist before the tab order, the toggles and the buttons are set up, because
    // all of these look controls up by name.
    placeFields();
    orderTabs();

    // A toggle acts only when its tick changes; until then Field::hidden decides what is seen.
    for (const Toggle& t : m_description.toggles) {
        if (auto* box = qobject_cast<QCheckBox*>(control(t.check)))
            connect(box, &QCheckBox::toggled, this, [this, t] { applyToggle(t); });
    }

    const QHash<QString, void (EntryForm::*)()> actions = {
        {Buttons::save, &EntryForm::saveRecord},         {Buttons::edit, &EntryForm::editRecord},
        {Buttons::remove, &EntryForm::deleteRecord},     {Buttons::amenities, &EntryForm::showAmenities},
        {Buttons::attach, &EntryForm::attachFiles},      {Buttons::personSearch, &EntryForm::openPicker},
        {Buttons::newPerson, &EntryForm::openNewPerson}, {Buttons::personCard, &EntryForm::showPersonCard},
    };
    // Saving, editing and deleting check the form's right again at the click.
    const QStringList writes = {Buttons::save, Buttons::edit, Buttons::remove};
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        // A form that lacks one of the buttons is simply left without that action.
        if (QPushButton* b = button(it.key())) {
            const auto action = it.value();
            const bool acts = writes.contains(it.key());
            connect(b, &QPushButton::clicked, this, [this, action, acts] {
                const auto body = [this, action] { (this->*action)(); };
                acts ? RightsGuard::acting(body, this) : run(body);
            });
        }
    }
    // m_personField was set while the fields were made. Each change of the name typed by hand
    // leads to the picker, while changes made by the form are kept quiet with m_quietPerson.
    if (auto* person = qobject_cast<QLineEdit*>(control(m_personField)))
        connect(person, &QLineEdit::textChanged, this, [this] { run([this] { personTextChanged(); }); });

    // Done last, so that inner widgets such as the line edits of editable lists are watched too.
    // m_fields must be among them, since eventFilter waits for its layout requests.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

QWidget* EntryForm::makeControl(const Field& field, QWidget* parent)
{
    QWidget* w = nullptr;
    switch (field.kind) {
    case FieldKind::Edit:
    case FieldKind::Person:
        w = new QLineEdit(parent);
        break;
    case FieldKind::Digits: {
        auto* e = new QLineEdit(parent);
        e->setValidator(new DigitsValidator(e));
        w = e;
        break;
    }
    case FieldKind::Money: {
        auto* money = new NumberEdit(parent);
        if (field.takesPoint)
            money->setValidator(new PointAmountValidator(money));
        w = money;
        break;
    }
    case FieldKind::Memo: {
        auto* m = new QPlainTextEdit(parent);
        // Otherwise Tab would type a tab character and hold the user in the memo.
        m->setTabChangesFocus(true);
        // Room for three lines and a margin: with a line spacing of 20 the memo is 72 pixels high.
        m->setFixedHeight(3 * m->fontMetrics().lineSpacing() + 12);
        w = m;
        break;
    }
    case FieldKind::Check:
        w = new QCheckBox(field.caption, parent);
        break;
    case FieldKind::Learned: {
        auto* c = new QComboBox(parent);
        c->setEditable(true);
        // A typed value stays text until the save learns it.
        c->setInsertPolicy(QComboBox::NoInsert);
        // A reloaded list stays empty until the form is shown. A list given by the description is
        // also noted in m_loaded, against which newLookupValues later checks the typed text.
        if (!field.reloaded) {
            c->addItems(field.items);
            m_loaded.insert(field.name, field.items);
        }
        // Adding items to an empty list selects the first one; without this an untouched field
        // would be saved with that value.
        c->setCurrentIndex(-1);
        w = c;
        break;
    }
    case FieldKind::Fixed: {
        auto* c = new QComboBox(parent);
        c->addItems(field.items);
        // As above, no choice is made for the user, and the field counts as empty until one is.
        c->setCurrentIndex(-1);
        w = c;
        break;
    }
    case FieldKind::Date:
        w = new DateLists(parent);
        break;
    case FieldKind::HiddenLabel: {
        auto* l = new QLabel(field.caption, parent);
        // An explicit hide keeps the label out of sight when its parent is shown; its text still
        // carries data such as the person's id.
        l->hide();
        w = l;
        break;
    }
    case FieldKind::Button: {
        auto* b = new QPushButton(field.caption, parent);
        if (field.name == Buttons::personSearch || field.name == Buttons::newPerson) {
            // Without focus these two are passed over by Tab, which goes straight from the name to
            // the next field.
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(32, 26);
            b->setIcon(style()->standardIcon(field.name == Buttons::personSearch
                                                 ? QStyle::SP_FileDialogContentsView
                                                 : QStyle::SP_FileDialogNewFolder));
        }
        w = b;
        break;
    }
    }
    w->setObjectName(field.name);
    // Only one person field is remembered; with two in a description the last one would win.
    if (field.kind == FieldKind::Person)
        m_personField = field.name;
    return w;
}

void EntryForm::placeFields()
{
    for (const Field& f : m_description.fields) {
        // Any group number other than 1 lands in the second box; orderTabs sorts by the same rule.
        QGroupBox* group = m_groups[f.group == 1 ? 0 : 1];
        auto* grid = static_cast<QGridLayout*>(group->layout());
        QWidget* w = makeControl(f, group);
        m_controls.insert(f.name, w);
        const int span = std::max(1, f.span);
        // Each cell is caption, control and unit; column 0 stands at the right.
        const int base = 3 * f.col;
        QLabel* caption = nullptr;
        QLabel* unit = nullptr;
        if (hasCaptionLabel(f.kind)) {
            caption = new QLabel(f.caption, group);
            // showCreationStamp and fieldValue build this name again to find the caption, so the
            // rule has to stay the same in all three places.
            caption->setObjectName(f.labelName.isEmpty() ? QStringLiteral("caption_") + f.name : f.labelName);
            caption->setBuddy(w);
            grid->addWidget(caption, f.row, base);
            // Labels are entered beside the controls, so that toggles can show or hide them by
            // name.
            m_controls.insert(caption->objectName(), caption);
        }
        if (f.kind == FieldKind::Date && f.separatorNames.size() == 2) {
            int i = 0;
            for (QLabel* slash : w->findChildren<QLabel*>()) {
                // Only the slashes between the lists are renamed, and no more than the two names
                // given, in the order in which the labels are found.
                if (slash->text() != QLatin1String("/") || i >= 2)
                    continue;
                slash->setObjectName(f.separatorNames.at(i++));
                m_controls.insert(slash->objectName(), slash);
            }
        }
        // With col 2 and span 2, base is 6: the caption takes grid column 6, the control columns 7
        // to 10 and the unit column 11. A check box or button has no caption label, so it starts
        // at 6 and covers 5 columns.
        if (f.kind == FieldKind::Check || f.kind == FieldKind::Button)
            grid->addWidget(w, f.row, base, 1, 3 * span - 1);
        else
            grid->addWidget(w, f.row, base + 1, 1, 3 * span - 2);
        if (!f.unit.isEmpty()) {
            unit = new QLabel(f.unit, group);
            unit->setObjectName(f.unitName.isEmpty() ? QStringLiteral("unit_") + f.name : f.unitName);
            // Room between the unit and the next cell's caption on its left.
            unit->setContentsMargins(14, 0, 0, 0);
            grid->addWidget(unit, f.row, base + 3 * span - 1);
            m_controls.insert(unit->objectName(), unit);
        }
        // Caption and unit are separate widgets and do not follow the control's visibility. A
        // toggle that shows the field later must therefore name them as well.
        if (f.hidden) {
            w->hide();
            if (caption)
                caption->hide();
            if (unit)
                unit->hide();
        }
    }
}

void EntryForm::orderTabs()
{
    // Within each group: rows top to bottom, and right to left within a row.
    QList<const Field*> order;
    for (const Field& f : m_description.fields)
        order << &f;
    // The sort is stable, so fields sharing a cell keep the order of the description.
    std::stable_sort(order.begin(), order.end(), [](const Field* a, const Field* b) {
        const int ga = a->group == 1 ? 1 : 2;
        const int gb = b->group == 1 ? 1 : 2;
        if (ga != gb)
            return ga < gb;
        if (a->row != b->row)
            return a->row < b->row;
        // tabCol replaces the grid column for tabbing only: a button at column 2 with tabCol -1
        // comes before the field at column 0 of the same row.
        return a->tabCol.value_or(a->col) < b->tabCol.value_or(b->col);
    });
    QWidget* previous = nullptr;
    for (const Field* f : order) {
        for (QWidget* w : tabStops(m_controls.value(f->name))) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            // Carried on across rows and groups, so that the form has one unbroken chain.
            previous = w;
        }
    }
}

void EntryForm::applyLengths()
{
    QHash<QString, int> lengths;
    const bool read = guarded(
        [&] {
            TDatabase& db = TDatabase::instance();
            for (const Field& f : m_description.fields) {
                const QString column = columnOf(f);
                int n = column.isEmpty() ? 0 : db.cachedColumnLength(m_family.table, column);
                // A learned value must also fit its list's column.
                const int m =
                    f.lookup.isEmpty() ? 0 : db.cachedColumnLength(QStringLiteral("setting"), f.lookup);
                // Zero stands for no known limit, and the shorter known one wins: 50 and 30 give
                // 30, an unknown column and 30 give 30, and 50 with an unknown list stays 50.
                if (m > 0 && (n == 0 || m < n))
                    n = m;
                if (n > 0)
                    lengths.insert(f.name, n);
            }
        },
        this);
    // After a failed read nothing is applied, rather than limits for only some of the fields.
    if (read)
        applyColumnLengths(this, lengths);
}

QWidget* EntryForm::control(const QString& name) const
{
    // Controls made from the description are found here at once; the search below also reaches
    // others, such as the group boxes.
    if (QWidget* w = m_controls.value(name))
        return w;
    // Only the form's own controls: its amenities dialog is a child window with names of its own.
    for (QWidget* w : findChildren<QWidget*>(name))
        if (w->window() == this)
            return w;
    return nullptr;
}

QPushButton* EntryForm::button(const QString& name) const
{
    return qobject_cast<QPushButton*>(control(name));
}

QString EntryForm::text(const QString& name) const
{
    QWidget* w = control(name);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    // A missing control reads as empty text, so callers that must tell the two apart have to ask
    // control first.
    return {};
}

void EntryForm::setText(const QString& name, const QString& text)
{
    // An editable list takes any text. A fixed one selects the item with exactly that text, and an
    // unknown text gives index -1, which clears the choice.
    QWidget* w = control(name);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->isEditable() ? c->setEditText(text) : c->setCurrentIndex(c->findText(text));
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
}

bool EntryForm::isChecked(const QString& name) const
{
    auto* box = qobject_cast<QCheckBox*>(control(name));
    return box && box->isChecked();
}

void EntryForm::setChecked(const QString& name, bool checked)
{
    if (auto* box = qobject_cast<QCheckBox*>(control(name)))
        box->setChecked(checked);
}

FormMode EntryForm::mode() const
{
    // isHidden reports only an explicit hide, so the answer also holds before the window is shown,
    // when isVisible would be false for both buttons.
    const QPushButton* save = button(Buttons::save);
    const QPushButton* edit = button(Buttons::edit);
    if (save && !save->isHidden())
        return FormMode::New;
    if (edit && !edit->isHidden())
        return FormMode::Stored;
    return FormMode::ReadOnly;
}

void EntryForm::showStoredMode(qint64 id)
{
    // Hiding save and showing edit is what moves mode from New to Stored.
    if (QPushButton* b = button(Buttons::save))
        b->hide();
    for (const QString& name : {Buttons::edit, Buttons::remove})
        if (QPushButton* b = button(name))
            b->show();
    // The label is the only place that holds the id; storedId converts it back from this text.
    setText(m_family.keyLabel, QString::number(id));
    showNumber(id);
}

void EntryForm::showNumber(qint64 number)
{
    // The caption without a number is kept at the first call, so a second number replaces the
    // first instead of following it. A title set after that is lost at the next call, which is why
    // a deal must be applied beforehand.
    if (m_baseCaption.isEmpty())
        m_baseCaption = windowTitle();
    setWindowTitle(m_baseCaption + captionSuffix(number));
}

void EntryForm::showCreationStamp(const QVariant& date, const QVariant& time, const QVariant& user)
{
    for (const Field& f : m_description.fields) {
        if (f.kind != FieldKind::Date)
            continue;
        // The date lists would show a day that is not the record's, and the stamp labels need
        // their place in the grid.
        control(f.name)->hide();
        if (QWidget* caption =
                control(f.labelName.isEmpty() ? QStringLiteral("caption_") + f.name : f.labelName))
            caption->hide();
    }
    const std::pair<QString, std::pair<QString, QVariant>> stamps[] = {
        {QStringLiteral("tarikh"), {Texts::stampDate, date}},
        {QStringLiteral("zaman"), {Texts::stampTime, time}},
        {QStringLiteral("karbar"), {Texts::stampUser, user}},
    };
    for (const auto& [name, stamp] : stamps) {
        if (QWidget* label = control(name)) {
            label->show();
            // For a null value the label is still shown, but with the text it already had.
            if (!stamp.second.isNull())
                setText(name, stamp.first + stamp.second.toString());
        }
    }
}

void EntryForm::showReadOnlyView()
{
    // With save and edit both hidden, mode answers ReadOnly, which blocks the picker, saving by F5
    // and the question on closing.
    for (const QString& name : {Buttons::attach, Buttons::save, Buttons::personSearch, Buttons::newPerson,
                                Buttons::remove, Buttons::edit})
        if (QPushButton* b = button(name))
            b->hide();
    if (QPushButton* b = button(Buttons::personCard))
        b->show();
    // Its fields and its amenities take no input, so that nothing leads to a picker.
    takeNoInput(this);
}

std::optional<qint64> EntryForm::storedId() const
{
    bool ok = false;
    const qint64 id = text(m_family.keyLabel).trimmed().toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

std::optional<qint64> EntryForm::personId() const
{
    if (!control(personIdLabel))
        return std::nullopt;
    bool ok = false;
    // A hidden label starts with its caption as text. That does not convert to a number, so a form
    // without a chosen person gives no id instead of 0.
    const qint64 id = text(personIdLabel).trimmed().toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

QString EntryForm::personName() const
{
    return text(m_personField);
}

void EntryForm::receivePerson(const QString& name, qint64 id)
{
    auto* person = qobject_cast<QLineEdit*>(control(m_personField));
    if (!person)
        return;
    // The picker delivering the choice closes itself; the name does not open another one.
    m_quietPerson = true;
    // textChanged is emitted inside this call, so the flag has to be raised before it and lowered
    // only after it.
    person->setText(name);
    m_quietPerson = false;
    // The cursor goes to the end with nothing selected, so further typing adds to the name instead
    // of replacing it.
    person->end(false);
    setText(personIdLabel, QString::number(id));
    activateWindow();
    person->setFocus();
}

QString EntryForm::columnOf(const Field& field)
{
    // Three cases: no column given means the objectName is the column, "-" means the field is not
    // stored, and any other text is the column itself.
    const QString c = field.column.isEmpty() ? field.name : field.column;
    return c == QLatin1String("-") ? QString() : c;
}

void EntryForm::fieldValue(const Field& f, WriteKind kind, Row& row) const
{
    const QString column = columnOf(f);
    if (column.isEmpty())
        return;
    // Empty fields differ by kind of write: an insert leaves the column out, while an edit writes
    // null, without which a cleared field would keep its stored value.
    const bool editing = kind == WriteKind::Edit;
    QWidget* w = control(f.name);
    switch (f.kind) {
    case FieldKind::Check:
        row.append({column, isChecked(f.name) ? -1 : 0});
        return;
    case FieldKind::Money: {
        const auto* money = static_cast<NumberEdit*>(w);
        if (money->digits().isEmpty()) {
            if (editing)
                row.append({column, QVariant()});
            return;
        }
        const std::optional<qint64> value = money->value();
        // The exception ends the whole collection, so no partial row reaches the caller. The
        // message takes the caption from the label on screen, because a deal may have changed it,
        // and falls back to the description when that label is missing or empty.
        if (!value) {
            const QString caption =
                text(f.labelName.isEmpty() ? QStringLiteral("caption_") + f.name : f.labelName);
            throw InputError(Texts::notAmount.arg(bareCaption(caption.isEmpty() ? f.caption : caption)));
        }
        row.append({column, *value});
        return;
    }
    case FieldKind::Date:
        // An edit never writes the date: fill does not load it, so the lists hold the day set at
        // showing and would overwrite the stored one.
        if (!editing)
            row.append({column, static_cast<DateLists*>(w)->storedText()});
        return;
    case FieldKind::Edit:
    case FieldKind::Digits:
    case FieldKind::Memo:
    case FieldKind::Learned:
    case FieldKind::Fixed:
    case FieldKind::Person: {
        QString t = text(f.name);
        // Digits typed with a Persian keyboard are converted here, so that the column receives
        // ASCII digits.
        if (f.kind == FieldKind::Digits || f.asciiDigits)
            t = NumberEdit::asciiDigits(t);
        if (!t.isEmpty())
            row.append({column, t});
        else if (editing)
            row.append({column, QVariant()});
        return;
    }
    case FieldKind::HiddenLabel:
    case FieldKind::Button:
        return;
    }
}

Row EntryForm::collect(WriteKind kind) const
{
    Row row;
    for (const Field& f : m_description.fields) {
        if ((kind == WriteKind::Insert && !f.onInsert) || (kind == WriteKind::Edit && !f.onEdit))
            continue;
        // fieldValue writes nothing for hidden labels, so the person's id is taken here. Without a
        // person an insert omits the column and an edit clears it.
        if (f.name == personIdLabel) {
            if (const std::optional<qint64> id = personId())
                row.append({personIdLabel, *id});
            else if (kind == WriteKind::Edit)
                row.append({personIdLabel, QVariant()});
            continue;
        }
        fieldValue(f, kind, row);
    }
    return row;
}

Row EntryForm::newLookupValues(WriteKind kind) const
{
    Row learned;
    for (const Field& f : m_description.fields) {
        if (f.kind != FieldKind::Learned || f.lookup.isEmpty())
            continue;
        if (kind == WriteKind::Edit && !f.learnedOnEdit)
            continue;
        const QString t = text(f.name);
        if (t.isEmpty())
            continue;
        // The comparison uses the items as loaded and ignores case, so a value that differs from a
        // known one only in case is not learned again.
        const QStringList known = m_loaded.value(f.name);
        const bool listed = std::any_of(known.cbegin(), known.cend(), [&t](const QString& item) {
            return item.compare(t, Qt::CaseInsensitive) == 0;
        });
        if (listed)
            continue;
        learned.append({f.lookup, t});
        // A new region is followed directly by the first five characters of the postal code, when
        // the form has one: 1234567890 gives 12345.
        if (f.lookup == QLatin1String("mantaghe") && control(QStringLiteral("code_posti"))) {
            const QString code = text(QStringLiteral("code_posti"));
            if (!code.isEmpty())
                learned.append({QStringLiteral("code_posti"), code.left(5)});
        }
    }
    return learned;
}

void EntryForm::fill(const QSqlRecord& record)
{
    // Setting the stored person name would otherwise count as typing and open the picker.
    m_quietPerson = true;
    for (const Field& f : m_description.fields) {
        if (!f.filledOnOpen || f.kind == FieldKind::Button || f.kind == FieldKind::Date)
            continue;
        // Of the hidden labels only the person's id is loaded; the stamp labels are the business
        // of showCreationStamp.
        if (f.kind == FieldKind::HiddenLabel && f.name != personIdLabel)
            continue;
        const int index = record.indexOf(columnOf(f));
        if (index < 0)
            continue;
        const QVariant v = record.value(index);
        if (f.kind == FieldKind::Check) {
            setChecked(f.name, isSet(v));
            continue;
        }
        // A null leaves the control as it stands, so fill expects a fresh form; values from an
        // earlier record would remain. Ticks are the exception, as they are set for null too.
        if (v.isNull())
            continue;
        // Money is entered as plain whole digits, without the decimals or exponent that the text
        // of a floating-point value can have.
        setText(f.name, f.kind == FieldKind::Money ? QString::number(v.toLongLong()) : v.toString());
    }
    m_quietPerson = false;
}

void EntryForm::reloadLookups()
{
    QStringList columns;
    // Fields that share a list name it once, so each list is asked for only once.
    for (const Field& f : m_description.fields)
        if (f.kind == FieldKind::Learned && f.reloaded && !f.lookup.isEmpty() && !columns.contains(f.lookup))
            columns << f.lookup;
    const QHash<QString, QStringList> lists = loadLookupLists(columns);
    for (const Field& f : m_description.fields) {
        if (f.kind != FieldKind::Learned || !f.reloaded || f.lookup.isEmpty())
            continue;
        auto* box = qobject_cast<QComboBox*>(control(f.name));
        QStringList items = lists.value(f.lookup);
        if (f.sorted)
            sortPersian(items);
        // Clearing the box would lose what the user typed or fill loaded, so the text is put back
        // after the refill. Signals stay blocked so that this does not look like a change.
        const QString typed = box->currentText();
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(-1);
        box->setEditText(typed);
        // Must go along with the refill: newLookupValues would otherwise judge the text against an
        // outdated list.
        m_loaded.insert(f.name, items);
    }
}

void EntryForm::applyToggle(const Toggle& toggle)
{
    const bool ticked = isChecked(toggle.check);
    // For these deals ticking shows nothing, but unticking still goes on and hides the controls.
    if (ticked && toggle.inertDeals.contains(currentDeal()))
        return;
    for (const QString& name : toggle.shows) {
        QWidget* w = control(name);
        if (!w)
            continue;
        // A control the deal has hidden stays hidden even when its toggle is ticked, while
        // unticking hides without looking at the mark.
        if (!ticked)
            w->hide();
        else if (!w->property(hiddenByDealProperty).toBool())
            w->show();
    }
}

void EntryForm::personTextChanged()
{
    if (m_quietPerson)
        return;
    openPicker();
}

void EntryForm::openPicker()
{
    // A read-only view leads nowhere its finder did not.
    if (mode() == FormMode::ReadOnly)
        return;
    PersonHandBack::registerReceiver(m_description.token, this,
                                     [this](const QString& name, qint64 id) { receivePerson(name, id); });
    // Receiver and token are set before the picker opens, so that a person chosen there already
    // has a form to go to.
    PersonHandBack::setWaiting(m_description.token);
    TF_jostojoo_ashkhas::open(personName(), this);
}

void EntryForm::openNewPerson()
{
    PersonHandBack::registerReceiver(m_description.token, this,
                                     [this](const QString& name, qint64 id) { receivePerson(name, id); });
    PersonHandBack::setWaiting(m_description.token);
    TF_Ashkhas::openNew(m_description.token);
}

void EntryForm::showPersonCard()
{
    if (const std::optional<qint64> id = personId(); id && services().namayesh_ashkhas)
        services().namayesh_ashkhas(*id);
}

void EntryForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring the window from minimised must not reset the dates, reload the lists or move the
    // window.
    if (event->spontaneous())
        return;
    for (const Field& f : m_description.fields) {
        if (f.kind != FieldKind::Date)
            continue;
        const Tmydate& today = appState().mydate;
        // An empty year means that the session has no date of its own, so the current day is used.
        static_cast<DateLists*>(control(f.name))->setDate(today.myyear.isEmpty() ? shamsiToday() : today);
    }
    // A new record's form names the number its own table gives next; a stored one its own number.
    if (const std::optional<qint64> id = storedId())
        showNumber(*id);
    else if (mode() == FormMode::New)
        run([this] { showNumber(nextRecordNumber(m_family.table, m_family.keyLabel)); });
    // At the first show, not at construction: the fresh hidden instance a save leaves reads nothing.
    if (!m_lengthsApplied) {
        m_lengthsApplied = true;
        applyLengths();
    }
    run([this] { reloadLookups(); });
    KeyboardLayout::activate(KeyboardLayout::persian);
    // Brings the size hints up to date after the refill; fitToScreen reads them, and centring in
    // turn needs the final size.
    m_fields->layout()->activate();
    fitToScreen();
    centreOnScreen(this);
    if (QWidget* person = control(m_personField))
        person->setFocus();
    // Taken last, so that dates and lists filled by the form itself do not count as the user's
    // work, and only once, so that showing the form again does not forget unsaved changes.
    if (!m_untouchedKnown)
        markUntouched();
}

void EntryForm::closeEvent(QCloseEvent* event)
{
    if (keepsWorkOnClose(event))
        return;
    QWidget::closeEvent(event);
}

void EntryForm::markUntouched()
{
    m_untouched = typedState(this);
    m_untouchedKnown = true;
}

bool EntryForm::holdsUnsavedWork() const
{
    // Before the untouched state is known there is nothing to compare with, and a read-only view
    // has nothing to save.
    if (m_lettingGo || !m_untouchedKnown || mode() == FormMode::ReadOnly)
        return false;
    // Files waiting to be attached count as work even when no field was changed.
    return waitingFiles() || typedState(this) != m_untouched;
}

bool EntryForm::mayDropWork()
{
    return Messages::confirm(closeQuestion(), this);
}

bool EntryForm::event(QEvent* event)
{
    // With several entry forms open, the one activated last declares itself as waiting for a
    // chosen person.
    if (event->type() == QEvent::WindowActivate) {
        PersonHandBack::registerReceiver(m_description.token, this,
                                         [this](const QString& name, qint64 id) { receivePerson(name, id); });
        PersonHandBack::setWaiting(m_description.token);
    }
    const bool done = QWidget::event(event);
    // The layout has just been redone: a control shown or hidden, a list refilled.
    if (event->type() == QEvent::LayoutRequest)
        fitToScreen();
    return done;
}

void EntryForm::fitToScreen()
{
    // As big as the fields' layout asks, as a fixed-size form, but never past the screen's free area
    // with the frame: there the fields give up width down to what their captions and units need, and
    // height down to theirs; below that they scroll, beside a scroll bar.
    const QSize hint = m_fields->layout()->totalSizeHint();
    const QSize least = m_fields->layout()->totalMinimumSize();
    // Without a screen the room is unlimited and the layout's own wish decides.
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen* s = screen()) {
        const QMargins frame = frameAllowance(this);
        room = s->availableGeometry().size().shrunkBy(frame);
    }
    // Suppose the hint is 900 by 1000, the least 700 by 800 and the bar 16 wide. In a room of 1000
    // by 760 the fields scroll and the window becomes 916 by 760; in one of 1000 by 900 they are
    // squeezed without a bar to 900 by 900. The least width wins even over a narrower room.
    const bool scrolls = least.height() > room.height();
    const int bar = scrolls ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    const QSize size(qMax(qMin(hint.width() + bar, room.width()), least.width() + bar),
                     scrolls ? room.height() : qMin(hint.height(), room.height()));
    // A new size can cause another layout request, which leads back here; an unchanged size is
    // therefore not set again.
    if (size != minimumSize() || size != maximumSize())
        setFixedSize(size);
}

bool EntryForm::eventFilter(QObject* watched, QEvent* event)
{
    // The fields' layout has been redone: a control shown or hidden, a list refilled.
    if (watched == m_fields && event->type() == QEvent::LayoutRequest)
        fitToScreen();
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys of a drop-down's open list belong to the list.
        if (w && w->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A handled key is swallowed; any other goes on to the control that has the focus.
            if (handleKey(watched, key->key(), key->modifiers()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool EntryForm::handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers)
{
    // Each watched widget sees the key once; the form itself only when no child took it.
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_F4:
        if (!m_personField.isEmpty() && watched == control(m_personField)) {
            // The key of the new-person button, and only while the form offers it (not in a read-only view).
            const QPushButton* newPerson = button(Buttons::newPerson);
            if (!newPerson || !newPerson->isHidden())
                run([this] { openNewPerson(); });
            // On the person field F4 is used up even when no window opens.
            return true;
        }
        // Elsewhere F4 goes on to the control, where it opens a drop-down list.
        return false;
    case Qt::Key_F5:
        // A stored or read-only record is never saved as a new one.
        if (mode() == FormMode::New)
            RightsGuard::acting([this] { saveRecord(); }, this);
        // F5 is consumed in every mode, also when nothing is saved.
        return true;
    case Qt::Key_F6:
        run([this] { showPersonCard(); });
        // With Ctrl held both happen, the person card first and then the change of user.
        if (ctrl && services().changeUser)
            services().changeUser();
        return true;
    case Qt::Key_U:
        // A plain U is a letter and has to reach the field.
        if (!ctrl)
            return false;
        if (services().changeUser)
            services().changeUser();
        return true;
    case Qt::Key_Escape: {
        const QPushButton* save = button(Buttons::save);
        const QPushButton* edit = button(Buttons::edit);
        // The question comes up in new and stored mode; a read-only view closes at once.
        const bool asks = (save && !save->isHidden()) || (edit && !edit->isHidden());
        if (!asks || Messages::confirm(closeQuestion(), this))
            close();
        return true;
    }
    case Qt::Key_F3:
        if (services().openQuickSearch)
            services().openQuickSearch();
        return true;
    default:
        return false;
    }
}

QString EntryForm::closeQuestion() const
{
    return CloseQuestion::persian;
}

bool EntryForm::run(const std::function<void()>& body)
{
    // Buttons, keys and show steps go through here because their bodies may throw, and an
    // exception must not escape into Qt's event handling.
    return guarded(body, this);
}

} // namespace vrn::forms
