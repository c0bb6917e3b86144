/*
 * Builds a tool window for SMS templates: a filtered grid on top, and below it a title box and a
 * text box used both for adding and for editing. A click on a row copies it into the boxes through
 * fillChosen(), which also keeps the two snapshots that BitBtn1Click() later compares against. The
 * store does the reading and writing, and its outcome decides which message appears and whether
 * the list is read again. Finished adds, edits and deletions end in search(), which empties the
 * boxes. The constructor reads no templates; the first search runs in showEvent(), once the user
 * names are in.
 */
#include "messaging/Sms_pishnevis.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/Controls.h"
#include "common/Errors.h"
#include "common/FetchErrors.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/TypingSearch.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/PagedQueryModel.h"
#include "data/RecordEdit.h"
#include "common/RightsGuard.h"
#include "data/UserHistory.h"
#include "data/UsersFilter.h"
#include "messaging/SmsTemplateStore.h"
#include "messaging/SmsText.h"
#include "messaging/Sms_ersal.h"
#include "messaging/UsersList.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("پیشنویس ها");
const QString searchLabel = QStringLiteral("عبارت جستجو:");
const QString idTitle = QStringLiteral("شناسه");
const QString titleTitle = QStringLiteral("عنوان");
const QString textTitle = QStringLiteral("متن پیش نویس");
const QString titleLabel = QStringLiteral("عنوان:");
const QString textLabel = QStringLiteral("متن پیش نویس:");
const QString newButton = QStringLiteral("جدید");
const QString addButton = QStringLiteral("افزودن");
const QString editButton = QStringLiteral("ویرایش");
const QString deleteButton = QStringLiteral("حذف");
const QString hint = QStringLiteral("برای اسفاده از برچسب کافیست نام برچسب مورد") + QLatin1Char('\n') +
                     QStringLiteral("نظر را بین دو علامت # قرار دهید.") + QLatin1Char('\n') +
                     QStringLiteral("مثال: آقای #نام شخص# تولدتان مبارک");
const QString showLog = QStringLiteral("نمایش پیامک های پیش نویس");
const QString required = QStringLiteral("عنوان و متن پیامک پیش نویس باید وارد شود");
const QString duplicate = QStringLiteral("این عنوان قبلا ثبت شده است، عنوان جدیدی را انتخاب کنید");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString chooseOne = QStringLiteral("یک مورد را جهت ویرایش انتخاب کنید");
const QString keyTitle =
    QStringLiteral("از آنجاییکه این عنوان یک عنوان کلیدی برای ارسال پیامک می باشد، قابل ویرایش "
                   "نیست. ولی متن آنرا میتوانید تغییر دهید");
const QString edited = QStringLiteral("ویرایش شد");
const QString keyDelete =
    QStringLiteral("از آنجاییکه این عنوان یک عنوان کلیدی برای ارسال پیامک می باشد، قابل حذف نیست.");
const QString confirmDelete = QStringLiteral("آیا از حذف این رکورد مطمئن هستید؟");
const QString deleted = QStringLiteral("رکورد حذف گردید");
// Our own: the template was deleted at another workstation meanwhile.
const QString missing = QStringLiteral("پیش نویس مورد نظر یافت نشد");
} // namespace Texts

// Positions in the column list given to SmsTemplateStore::setUpSearch() in the constructor. The
// click handlers read cells by these numbers, so the two orders must change together.
enum Column { IdColumn, TitleColumn, TextColumn };

void say(const QString& text, QWidget* parent)
{
    Messages::show(MessageIcon::None, text, QMessageBox::Ok, parent);
}

} // namespace

TF_sms_pishnevis::TF_sms_pishnevis(TF_Sms_ersal* compose)
    : QWidget(compose), m_compose(compose), m_model(new PagedQueryModel(this)), m_users(new QComboBox(this)),
      m_edit1(new QLineEdit(this)), m_grid(new QTableView(this)), m_onvan(new QLineEdit(this)),
      m_matn(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("F_sms_pishnevis"));
    // close() therefore destroys the window, and the next opening starts from a new object with
    // empty boxes.
    setAttribute(Qt::WA_DeleteOnClose);
    applyWindowHabits(this, WindowKind::Tool);
    setWindowTitle(Texts::caption);

    guarded(
        [this] {
            SmsTemplateStore::setUpSearch(*m_model,
                                          {{QStringLiteral("id_sms_pishnevis"), Texts::idTitle},
                                           {QStringLiteral("onvan_sms_pishnevis"), Texts::titleTitle},
                                           {QStringLiteral("matn_sms_pishnevis"), Texts::textTitle}});
        },
        this);

    m_users->setObjectName(QStringLiteral("users"));
    // The only entry until showEvent() adds the names. It is added before currentIndexChanged is
    // connected, so it starts no search during construction.
    m_users->addItem(UsersFilter::allUsers);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    auto* searchLabel = new QLabel(Texts::searchLabel, this);
    searchLabel->setBuddy(m_edit1);
    auto* filters = new QHBoxLayout;
    filters->addWidget(m_users);
    filters->addSpacing(12);
    filters->addWidget(searchLabel);
    filters->addWidget(m_edit1, 1);

    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setWordWrap(true);
    // Two text lines per row, fixed, so the view never asks every row for its size.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With a line spacing of 17 pixels each row is 2 * 17 + 6 = 40 pixels high. Longer templates
    // are cut off in the grid but show in full in the text box after a click.
    m_grid->verticalHeader()->setDefaultSectionSize(2 * m_grid->fontMetrics().lineSpacing() + 6);
    m_grid->setColumnWidth(IdColumn, 50);
    m_grid->setColumnWidth(TitleColumn, 140);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_onvan->setObjectName(QStringLiteral("onvan"));
    m_matn->setObjectName(QStringLiteral("matn"));
    m_matn->setTabChangesFocus(true);
    m_matn->setFixedHeight(m_matn->fontMetrics().lineSpacing() * 5 + 12);
    auto* fields = new QFormLayout;
    fields->addRow(Texts::titleLabel, m_onvan);
    fields->addRow(Texts::textLabel, m_matn);

    m_new = namedButton(QStringLiteral("BitBtn2"), Texts::newButton, this);
    m_add = namedButton(QStringLiteral("BitBtn4"), Texts::addButton, this);
    m_edit = namedButton(QStringLiteral("BitBtn1"), Texts::editButton, this);
    m_delete = namedButton(QStringLiteral("BitBtn6"), Texts::deleteButton, this);
    auto* hint = new QLabel(Texts::hint, this);
    hint->setObjectName(QStringLiteral("Label4"));
    hint->setStyleSheet(QStringLiteral("color: maroon;"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(hint);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setChosen(false);

    // A TINYTEXT title holds 255 bytes.
    guarded(
        [this] {
            // The box counts characters while the column counts bytes. If the column is not among
            // the lengths read, 85 applies: even at three bytes a character that is 85 * 3 = 255
            // bytes.
            m_onvan->setMaxLength(TDatabase::instance()
                                      .columnLengths(QStringLiteral("sms_pishnevis"))
                                      .value(QStringLiteral("onvan_sms_pishnevis"), 85));
        },
        this);

    new TypingSearch(m_edit1, [this] { search(); });
    connect(m_users, &QComboBox::currentIndexChanged, this, &TF_sms_pishnevis::search);
    connect(m_grid, &QTableView::clicked, this, &TF_sms_pishnevis::DBGridEh1CellClick);
    connect(m_grid, &QTableView::doubleClicked, this, &TF_sms_pishnevis::DBGridEh1DblClick);
    connect(m_new, &QPushButton::clicked, this, [this] { run(&TF_sms_pishnevis::BitBtn2Click); });
    // Adding, editing and deleting check the window's right again at the click.
    for (const auto& [b, handler] : {std::pair{m_add, &TF_sms_pishnevis::BitBtn4Click},
                                     std::pair{m_edit, &TF_sms_pishnevis::BitBtn1Click},
                                     std::pair{m_delete, &TF_sms_pishnevis::BitBtn6Click}})
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RightsGuard::acting([this, handler] { (this->*handler)(); }, this); });
    showFetchErrors(m_model, this);
    // F3 only: Esc is the window's own, when no control has the focus.
    installWindowKeys(this, EscKey::Nothing);
    resize(720, 520);
}

// For handlers that need no rights check, such as clearing the form. The handlers that write are
// connected through RightsGuard::acting instead.
void TF_sms_pishnevis::run(void (TF_sms_pishnevis::*handler)())
{
    guarded([this, handler] { (this->*handler)(); }, this);
}

void TF_sms_pishnevis::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. The set-up below must run once only, or the user names would be appended a second
    // time.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    centreOnScreen(this);
    KeyboardLayout::activate(KeyboardLayout::persian);
    addUserNames(m_users, this);
    // Guarded on its own, so a failed history entry does not keep the first search from running.
    // That search has to be called directly because addUserNames() fills the list with its signals
    // blocked.
    guarded([] { user_history(Texts::showLog); }, this);
    search();
}

void TF_sms_pishnevis::keyPressEvent(QKeyEvent* event)
{
    // Controls pass Esc on to the window; it counts only while none of them has the focus.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        QWidget* focused = focusWidget();
        if ((!focused || focused == this) && Messages::confirm(CloseQuestion::persian, this))
            close();
        // Esc ends here even when a control has the focus or the clerk answers no. Only other
        // keys, and Esc with a modifier, reach the base class.
        return;
    }
    QWidget::keyPressEvent(event);
}

void TF_sms_pishnevis::setChosen(bool chosen)
{
    m_add->setEnabled(!chosen);
    m_edit->setEnabled(chosen);
    m_delete->setEnabled(chosen);
}

bool TF_sms_pishnevis::hasSelection() const
{
    // The selection and the current index are separate: a Ctrl+click can deselect a row that stays
    // current. Handlers acting on a row therefore test both. selectedRows() counts fully selected
    // rows, which the SelectRows behaviour provides.
    return m_grid->selectionModel() && !m_grid->selectionModel()->selectedRows().isEmpty();
}

qint64 TF_sms_pishnevis::currentId() const
{
    // With no current index the row is -1, so callers check currentIndex().isValid() first.
    return m_model->idAt(m_grid->currentIndex().row());
}

QString TF_sms_pishnevis::memoText() const
{
    // The text box gives line breaks as a bare LF. Adding, comparing and editing all take the text
    // from here, so they see the same line ends; fillChosen() converts the other way.
    return SmsText::withCrLf(m_matn->toPlainText());
}

void TF_sms_pishnevis::search()
{
    m_onvan->clear();
    m_matn->clear();
    guarded(
        [this] {
            SmsTemplateStore::setSearch(*m_model, m_users->currentText(), m_edit1->text());
            m_model->refresh();
        },
        this);
    // Only an empty result changes the buttons. When rows are found they keep their state, and
    // callers wanting Add back, such as BitBtn2Click(), call setChosen(false) themselves.
    if (m_model->rowCount() == 0)
        setChosen(false);
}

void TF_sms_pishnevis::DBGridEh1CellClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    fillChosen({m_model->idAt(index.row()), m_model->value(index.row(), TitleColumn).toString(),
                m_model->value(index.row(), TextColumn).toString()});
    // If this click was a Ctrl+click that removed the last selection, the boxes are filled but Add
    // is offered, not Edit.
    setChosen(hasSelection());
}

void TF_sms_pishnevis::fillChosen(const SmsTemplate& chosen)
{
    m_onvan->setText(chosen.title);
    m_matn->setPlainText(SmsText::withLf(chosen.text));
    m_loaded = chosen;
    // The baseline is read back from the boxes rather than taken from chosen, because the boxes
    // may alter what they are given. With a limit of 85, a 90-character title shows as 85
    // characters; the baseline holds the same 85, so an untouched title does not count as changed.
    m_shownColumns = SmsTemplateStore::columns(m_onvan->text(), memoText());
}

// Hands over the text as the model holds it, not what was typed in the box. m_compose is a
// QPointer and turns null if the compose window is destroyed first; the templates window then just
// closes.
void TF_sms_pishnevis::DBGridEh1DblClick()
{
    const QModelIndex current = m_grid->currentIndex();
    if (hasSelection() && current.isValid() && m_compose)
        m_compose->setMessage(m_model->value(current.row(), TextColumn).toString());
    close();
}

void TF_sms_pishnevis::BitBtn2Click()
{
    setChosen(false);
    // Without the blocker, clearing the box would also set off the typing search, and the list
    // would be read twice. It holds until the method returns.
    const QSignalBlocker blocker(m_edit1);
    m_edit1->clear();
    search();
}

// An empty or duplicate title returns early, so what the clerk typed stays in the boxes for
// correction. Only a stored template goes on to BitBtn2Click(), which clears the form and lists
// the user's templates without a search text.
void TF_sms_pishnevis::BitBtn4Click()
{
    switch (SmsTemplateStore().add(m_onvan->text(), memoText(), appState().username)) {
    case SmsTemplateStore::AddOutcome::Empty:
        say(Texts::required, this);
        return;
    case SmsTemplateStore::AddOutcome::Duplicate:
        say(Texts::duplicate, this);
        return;
    case SmsTemplateStore::AddOutcome::Added:
        say(Texts::saved, this);
        break;
    }
    BitBtn2Click();
}

// Writes the difference between the boxes and m_shownColumns to the current row. Changing only the
// text, for instance, leaves the title out of changes. m_loaded goes along as the state the clerk
// started from, and ChangedElsewhere reports that the stored template has since moved on.
void TF_sms_pishnevis::BitBtn1Click()
{
    if (m_onvan->text().isEmpty() || m_matn->toPlainText().isEmpty()) {
        say(Texts::required, this);
        return;
    }
    if (!hasSelection() || !m_grid->currentIndex().isValid()) {
        say(Texts::chooseOne, this);
        return;
    }
    const qint64 id = currentId();
    // Only what the clerk changed is written.
    const Row changes =
        changedColumns(m_shownColumns, SmsTemplateStore::columns(m_onvan->text(), memoText()));
    SmsTemplateStore::EditOutcome outcome;
    try {
        outcome = SmsTemplateStore().edit(id, m_loaded, changes, appState().username);
    } catch (const ChangedElsewhere& e) {
        // Nothing has been written at this point. On yes, fillChosen() replaces the typed text
        // with the stored template and renews both snapshots, so the next click on Edit compares
        // with the newer version. On no, the typed text stays.
        if (Messages::question(e.text(), this)) {
            if (const std::optional<SmsTemplate> stored = SmsTemplateStore().find(id))
                fillChosen(*stored);
            else
                say(Texts::missing, this);
        }
        return;
    }
    switch (outcome) {
    case SmsTemplateStore::EditOutcome::Empty:
        say(Texts::required, this);
        return;
    case SmsTemplateStore::EditOutcome::Missing:
        // Breaks instead of returning, so the search below runs and the vanished template leaves
        // the list.
        say(Texts::missing, this);
        break;
    // For a key template the title is kept and the rest is written, so the clerk sees two
    // messages: why the title stayed, then that the edit was made.
    case SmsTemplateStore::EditOutcome::KeyTitleKept:
        say(Texts::keyTitle, this);
        say(Texts::edited, this);
        break;
    case SmsTemplateStore::EditOutcome::Edited:
        say(Texts::edited, this);
        break;
    }
    const QSignalBlocker blocker(m_edit1);
    m_edit1->clear();
    search();
}

// Deletes one template, that of the current row, even when several rows are selected.
void TF_sms_pishnevis::BitBtn6Click()
{
    if (!hasSelection() || !m_grid->currentIndex().isValid())
        return;
    const qint64 id = currentId();
    // Tested before the confirmation, so the clerk is not asked about a deletion that would then
    // be refused.
    if (SmsTemplateStore::isKey(id)) {
        say(Texts::keyDelete, this);
        return;
    }
    if (!Messages::confirm(Texts::confirmDelete, this))
        return;
    if (SmsTemplateStore().remove(id) == SmsTemplateStore::RemoveOutcome::Removed)
        say(Texts::deleted, this);
    else
        say(Texts::missing, this);
    // Runs for both outcomes: a template already gone must leave the list just as one deleted
    // here.
    search();
}

} // namespace vrn
