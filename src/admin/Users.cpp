/*
 * Builds the accounts form and moves its entries to and from the user store. The form is either
 * adding, with a loaded id of 0, or editing, which begins when the picker's signal brings an id to
 * loadUser(). Loading keeps two things for the later save: the account as stored and a snapshot of
 * what the controls gave. The save compares the controls with that snapshot, so it must be taken
 * after the controls are filled. A finished add, edit or delete empties the form and returns it to
 * adding, while an outcome such as a taken login leaves the entries in place.
 */
#include "admin/Users.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "admin/User_log.h"
#include "admin/jostojoo_users.h"
#include "common/AppState.h"
#include "common/Controls.h"
#include "common/Errors.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/TextCut.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/RecordEdit.h"
#include "common/RightsGuard.h"
#include "data/UserHistory.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("کاربران");
const QString detailsGroup = QStringLiteral("مشخصات");
const QString rightsGroup = QStringLiteral("سطح دسترسی");
const QString nameLabel = QStringLiteral("نام و نام خانوادگی");
const QString usernameLabel = QStringLiteral("نام کاربری");
const QString passLabel = QStringLiteral("کلمه عبور");
const QString pass2Label = QStringLiteral("تکرار کلمه عبور");
const QString infoLabel = QStringLiteral("اطلاعات کاربر");
const QString pickerButton = QStringLiteral("جستجو کاربران");
const QString logButton = QStringLiteral("تاریخچه عملیات کاربران");
const QString addButton = QStringLiteral("ثبت");
const QString editButton = QStringLiteral("ویرایش");
const QString deleteButton = QStringLiteral("حذف");

const QString noName = QStringLiteral("نام و نام خانوادگی وارد نشده است");
const QString noUsername = QStringLiteral("نام کاربری وارد نشده است");
const QString noPass = QStringLiteral("کلمه عبور وارد نشده است");
const QString noPass2 = QStringLiteral("تکرار کلمه عبور وارد نشده است");
const QString passMismatch = QStringLiteral("کلمه عبور با تکرار آن مغایرت دارد");
const QString loginTaken = QStringLiteral("این نام کاربری قبلا ثبت شده است");
const QString added = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString edited = QStringLiteral("اطلاعات با موفقیت ویرایش گردید");
const QString confirmDelete = QStringLiteral("آیا از حذف نمودن کاربر مورد نظر اطمینان دارید؟");
const QString lastAccount =
    QStringLiteral("ابتدا کاربر دیگری تعریف نمایید، سپس اقدام به حذف این کاربر بفرمایید");
const QString deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید");
// Our own: the picked account was deleted at another workstation meanwhile.
const QString accountMissing = QStringLiteral("کاربر مورد نظر یافت نشد");
// Our own: a delete or edit would leave no account able to open the settings.
const QString lastAdministrator = QStringLiteral("حداقل یک کاربر باید دسترسی تنظیمات را داشته باشد");

// The name or login is appended directly to these three, hence the space at their end.
const QString addLog = QStringLiteral("افزودن کابر جدید ");
const QString editLog = QStringLiteral("ویرایش کاربر ");
const QString deleteLog = QStringLiteral("حذف کاربر ");
} // namespace Texts

// Right column, check box name, caption; in the order of the group.
struct RightBox
{
    QString column;
    QString box;
    QString caption;
};

// The list's order is the order on screen, as the constructor places the boxes by index. It is
// built on the first call, so it does not depend on when other source files initialise their
// constants.
const QList<RightBox>& rightBoxes()
{
    static const QList<RightBox> boxes = {
        {Rights::sabt_file, QStringLiteral("sabt_melk"), QStringLiteral("ثبت فایل املاک")},
        {Rights::jostojoo_file, QStringLiteral("jostojoo_melk"), QStringLiteral("جستجو فایل املاک")},
        {Rights::jostojoo_pish, QStringLiteral("jostojoo_pish"), QStringLiteral("جستجو پیشرفته")},
        {Rights::hesabdari, QStringLiteral("hesabdari"), QStringLiteral("حسابداری")},
        {Rights::sms, QStringLiteral("sms"), QStringLiteral("پیامک")},
        {Rights::tanzimat, QStringLiteral("tanzimat"), QStringLiteral("تنظیمات")},
    };
    return boxes;
}

// The password column holds a hash; what is typed is bounded by the password's own length.
constexpr int passwordMaxLength = 45;
constexpr int defaultMaxLength = 45;

void say(const QString& text, QWidget* parent)
{
    Messages::show(MessageIcon::None, text, QMessageBox::Ok, parent);
}

// The application runs right to left; leftToRight turns a single box around, as the login name and
// the passwords need. The length set here is only a start: the constructor replaces it for some
// boxes.
QLineEdit* makeEdit(const QString& name, QWidget* parent, bool leftToRight)
{
    QLineEdit* edit = namedEdit(name, parent);
    edit->setMaxLength(defaultMaxLength);
    if (leftToRight)
        edit->setLayoutDirection(Qt::LeftToRight);
    return edit;
}

} // namespace

TF_Users::TF_Users(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Users"));
    applyWindowHabits(this, WindowKind::Normal);
    // Fixed border: minimise and close only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);

    auto* details = new QGroupBox(Texts::detailsGroup, this);
    auto* form = new QFormLayout(details);
    m_name1 = makeEdit(QStringLiteral("name1"), details, false);
    m_username = makeEdit(QStringLiteral("username"), details, true);
    m_pass1 = makeEdit(QStringLiteral("pass1"), details, true);
    m_pass2 = makeEdit(QStringLiteral("pass2"), details, true);
    for (QLineEdit* pass : {m_pass1, m_pass2}) {
        pass->setEchoMode(QLineEdit::Password);
        pass->setMaxLength(passwordMaxLength);
    }
    m_info = new QPlainTextEdit(details);
    m_info->setObjectName(QStringLiteral("info"));
    // Without this the Tab key would type a tab into the notes instead of moving on.
    m_info->setTabChangesFocus(true);
    // A plain text edit has no maximum length of its own, so the limit is applied after each
    // change.
    connect(m_info, &QPlainTextEdit::textChanged, this, &TF_Users::limitInfo);
    form->addRow(Texts::nameLabel, m_name1);
    form->addRow(Texts::usernameLabel, m_username);
    form->addRow(Texts::passLabel, m_pass1);
    form->addRow(Texts::pass2Label, m_pass2);
    form->addRow(Texts::infoLabel, m_info);

    auto* rights = new QGroupBox(Texts::rightsGroup, this);
    auto* grid = new QGridLayout(rights);
    for (int i = 0; i < rightBoxes().size(); ++i) {
        const RightBox& r = rightBoxes().at(i);
        auto* box = new QCheckBox(r.caption, rights);
        box->setObjectName(r.box);
        // Keyed by right column: fields() and loadUser() reach the boxes only through this map, so
        // a right added to rightBoxes() is read and shown without further code here.
        m_rights.insert(r.column, box);
        // Three boxes to a row: index 4 goes to row 1, column 1.
        grid->addWidget(box, i / 3, i % 3);
    }

    m_BitBtn2 = namedButton(QStringLiteral("BitBtn2"), Texts::pickerButton, this);
    m_BitBtn3 = namedButton(QStringLiteral("BitBtn3"), Texts::logButton, this);
    m_BitBtn4 = namedButton(QStringLiteral("BitBtn4"), Texts::addButton, this);
    m_BitBtn1 = namedButton(QStringLiteral("BitBtn1"), Texts::editButton, this);
    m_BitBtn6 = namedButton(QStringLiteral("BitBtn6"), Texts::deleteButton, this);
    // Not tab stops.
    m_BitBtn2->setFocusPolicy(Qt::ClickFocus);
    m_BitBtn3->setFocusPolicy(Qt::ClickFocus);

    auto* tools = new QHBoxLayout;
    tools->addWidget(m_BitBtn2);
    tools->addWidget(m_BitBtn3);
    tools->addStretch();
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_BitBtn4);
    actions->addWidget(m_BitBtn1);
    actions->addWidget(m_BitBtn6);
    actions->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(details);
    layout->addWidget(rights);
    layout->addLayout(actions);

    setTabOrder(m_name1, m_username);
    setTabOrder(m_username, m_pass1);
    setTabOrder(m_pass1, m_pass2);
    setTabOrder(m_pass2, m_info);

    // Adding, editing and deleting check the window's right again at the click.
    for (const auto& [b, handler] :
         {std::pair{m_BitBtn4, &TF_Users::BitBtn4Click}, std::pair{m_BitBtn1, &TF_Users::BitBtn1Click},
          std::pair{m_BitBtn6, &TF_Users::BitBtn6Click}})
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RightsGuard::acting([this, handler] { (this->*handler)(); }, this); });
    // These two only open other windows and change no account; they go through run(), without the
    // rights check of the three above.
    connect(m_BitBtn2, &QPushButton::clicked, this, [this] { run(&TF_Users::BitBtn2Click); });
    connect(m_BitBtn3, &QPushButton::clicked, this, [this] { run(&TF_Users::BitBtn3Click); });
    installWindowKeys(this, EscKey::AskThenClose, CloseQuestion::persian);

    // Bounded by the columns they fill; the usual 45 stand when the table cannot be read.
    guarded(
        [this] {
            const QHash<QString, int> lengths = TDatabase::instance().columnLengths(QStringLiteral("user"));
            // A column absent from the answer also falls back to 45, through the default given to
            // value().
            m_name1->setMaxLength(lengths.value(QStringLiteral("name"), defaultMaxLength));
            m_username->setMaxLength(lengths.value(QStringLiteral("user_name"), defaultMaxLength));
            m_infoMaxLength = lengths.value(QStringLiteral("info"), defaultMaxLength);
        },
        this);

    // Needs the three action buttons to exist; the form starts in adding.
    setLoaded(false);
    // Taken last, when the layout holds all its rows. The larger value wins in each direction: a
    // hint of 580 by 500 gives 621 by 500.
    setFixedSize(sizeHint().expandedTo(QSize(621, 458)));
}

// Centres the window on its first show only, so a later show leaves it where the clerk moved it.
// Spontaneous events come from the window system, such as a restore after minimising, and are
// passed over.
void TF_Users::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_centred || event->spontaneous())
        return;
    m_centred = true;
    centreOnScreen(this);
}

void TF_Users::run(void (TF_Users::*handler)())
{
    guarded([this, handler] { (this->*handler)(); }, this);
}

// Works on the whole text after the change, so pasted text is bounded like typed text. Equal sizes
// mean nothing was cut, and the early return then matters: setting the text again at each key
// would move the cursor and drop the undo history.
void TF_Users::limitInfo()
{
    const QString text = m_info->toPlainText();
    const QString cut = cutToCharacters(text, m_infoMaxLength);
    if (cut.size() == text.size())
        return;
    // Setting the text would emit textChanged and call this method again.
    const QSignalBlocker block(m_info);
    m_info->setPlainText(cut);
    // Replacing the text puts the cursor at the start; the clerk goes on typing at the end.
    m_info->moveCursor(QTextCursor::End);
}

// Checks run from the top of the form down and stop at the first failure. When editing, only two
// empty password boxes pass as "keep"; with one filled the rules for adding apply, so "abc" above
// an empty repeat gives the missing-repeat message. Whether a login is already taken is not known
// here: the store answers that.
QString TF_Users::check(bool editing) const
{
    if (m_name1->text().isEmpty())
        return Texts::noName;
    if (m_username->text().isEmpty())
        return Texts::noUsername;
    if (editing && m_pass1->text().isEmpty() && m_pass2->text().isEmpty())
        return {};
    if (m_pass1->text().isEmpty())
        return Texts::noPass;
    if (m_pass2->text().isEmpty())
        return Texts::noPass2;
    if (m_pass1->text() != m_pass2->text())
        return Texts::passMismatch;
    return {};
}

// Reads the controls only. The id is 0 while adding, and the password is not part of the result:
// the handlers pass it to the store separately.
UserAccount TF_Users::fields() const
{
    UserAccount a;
    a.id = m_loadedId;
    a.name = m_name1->text();
    a.userName = m_username->text();
    a.info = m_info->toPlainText();
    for (auto it = m_rights.cbegin(); it != m_rights.cend(); ++it)
        a.rights.insert(it.key(), it.value()->isChecked());
    return a;
}

// An id of 0 is what marks "nothing loaded". m_loaded and m_shown keep their last values, which
// the edit handler does not reach while the id is 0 and which the next load overwrites.
void TF_Users::clear()
{
    for (QLineEdit* edit : {m_name1, m_username, m_pass1, m_pass2})
        edit->clear();
    m_info->clear();
    for (QCheckBox* box : std::as_const(m_rights))
        box->setChecked(false);
    m_loadedId = 0;
    m_loadedLogin.clear();
    setLoaded(false);
}

// Adding and editing exclude each other: either the add button is enabled, or the edit and delete
// buttons are.
void TF_Users::setLoaded(bool loaded)
{
    m_BitBtn4->setEnabled(!loaded);
    m_BitBtn1->setEnabled(loaded);
    m_BitBtn6->setEnabled(loaded);
}

// Reached from the picker's signal and from the edit handler when the clerk agrees to reload. The
// account is read before any control is touched, so one that is missing leaves the form as it was.
void TF_Users::loadUser(qint64 id)
{
    guarded(
        [this, id] {
            const std::optional<UserAccount> a = m_store.account(id);
            if (!a) {
                say(Texts::accountMissing, this);
                return;
            }
            // Set before fields() is called below, which copies this id into the snapshot.
            m_loadedId = a->id;
            m_loadedLogin = a->userName;
            m_username->setText(a->userName);
            // The stored password is never shown; empty boxes keep it.
            m_pass1->clear();
            m_pass2->clear();
            m_name1->setText(a->name);
            m_info->setPlainText(a->info);
            // A right the account has no entry for comes back as false and clears its box.
            for (auto it = m_rights.cbegin(); it != m_rights.cend(); ++it)
                it.value()->setChecked(a->rights.value(it.key()));
            m_loaded = *a;
            // Read back from the controls, not taken from the stored account, so what a control
            // alters by itself does not count as an edit. A stored name of 60 characters in a box
            // limited to 45 shows 45, both here and at the save, and so is no difference.
            m_shown = UserStore::columns(fields());
            setLoaded(true);
            // The picker emits its signal before it closes, so this window has to be brought
            // forward itself.
            activateWindow();
            m_name1->setFocus();
            // False moves the cursor without selecting, so typing adds to the name instead of
            // replacing it.
            m_name1->end(false);
        },
        this);
}

// The store decides whether the login is free, and a taken one keeps the entries for another try.
// The account is a copy of the controls, and the log line is written from it once the add has
// returned.
void TF_Users::BitBtn4Click()
{
    if (const QString problem = check(false); !problem.isEmpty()) {
        say(problem, this);
        return;
    }
    const UserAccount a = fields();
    if (m_store.add(a, m_pass1->text(), appState().username) == AccountChange::LoginTaken) {
        say(Texts::loginTaken, this);
        return;
    }
    say(Texts::added, this);
    user_history(Texts::addLog + a.name);
    clear();
    focusNextChild();
}

void TF_Users::BitBtn1Click()
{
    if (m_loadedId == 0)
        return;
    if (const QString problem = check(true); !problem.isEmpty()) {
        say(problem, this);
        return;
    }
    const UserAccount a = fields();
    // check(true) has passed, so the two boxes are equal or both empty and the first alone
    // decides. No value keeps the stored password; an empty string is never sent.
    const std::optional<QString> password =
        m_pass1->text().isEmpty() ? std::nullopt : std::optional<QString>(m_pass1->text());
    // Only what the clerk changed is written; logged with the edit, which may withdraw the editor's own
    // settings right.
    const QString logLine = Texts::editLog + a.name;
    AccountChange outcome;
    try {
        // The account as loaded goes along with the changes, so the store can tell that it was
        // altered since and throw ChangedElsewhere.
        outcome = m_store.edit(m_loaded, changedColumns(m_shown, UserStore::columns(a)), password,
                               appState().username, [&logLine] { user_history(logLine); });
    } catch (const ChangedElsewhere& e) {
        // Agreeing replaces the clerk's entries with the account as it now stands, and the next
        // save compares with that. Declining keeps the entries and the old snapshot.
        if (Messages::question(e.text(), this))
            loadUser(m_loadedId);
        return;
    }
    // The refusals return before clear(), so the account stays loaded and its entries can be
    // corrected.
    switch (outcome) {
    case AccountChange::LoginTaken:
        say(Texts::loginTaken, this);
        return;
    case AccountChange::Missing:
        say(Texts::accountMissing, this);
        return;
    case AccountChange::LastAdministrator:
        say(Texts::lastAdministrator, this);
        return;
    default:
        break;
    }
    say(Texts::edited, this);
    clear();
    focusNextChild();
}

// The question is asked only when an account is loaded. The log names the login kept at loading,
// not the text in the login box, which the clerk may have changed since without saving.
void TF_Users::BitBtn6Click()
{
    if (m_loadedId == 0 || !Messages::confirm(Texts::confirmDelete, this))
        return;
    // Logged with the delete: an account deleting itself still exists when its log is written.
    const QString logLine = Texts::deleteLog + m_loadedLogin;
    switch (m_store.remove(m_loadedId, [&logLine] { user_history(logLine); })) {
    case AccountChange::LastAccount:
        say(Texts::lastAccount, this);
        return;
    case AccountChange::Missing:
        say(Texts::accountMissing, this);
        return;
    case AccountChange::LastAdministrator:
        say(Texts::lastAdministrator, this);
        return;
    default:
        break;
    }
    say(Texts::deleted, this);
    clear();
    focusNextChild();
}

// Returns with the picker still open; the answer arrives later through the signal. Closing the
// picker without a choice leaves this form untouched.
void TF_Users::BitBtn2Click()
{
    auto* picker = WindowRegistry::fresh<TF_jostojoo_users>(WindowKind::Normal);
    connect(picker, &TF_jostojoo_users::userPicked, this, &TF_Users::loadUser);
    picker->show();
}

void TF_Users::BitBtn3Click()
{
    WindowRegistry::fresh<TF_User_log>(WindowKind::Tool)->show();
}

} // namespace vrn
