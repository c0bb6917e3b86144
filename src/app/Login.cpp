#include "app/Login.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "admin/BackupTool.h"
#include "app/Main.h"
#include "common/AppState.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/RightsGuard.h"
#include "common/Services.h"
#include "common/WindowHabits.h"
#include "common/WindowRegistry.h"
#include "common/WindowRights.h"
#include "data/Database.h"
#include "data/SchemaUpgrade.h"
#include "data/Users.h"

namespace vrn {
namespace {

// Our own: a database a restore left in part lacks tables the upgrade cannot make.
const QString tablesLost =
    QStringLiteral("پایگاه داده این جدول های برنامه را ندارد: %1\nاطلاعات باید از یک فایل پشتیبان بازگردانی "
                   "شود؛ پنجره پشتیبان گیری و بازیابی اطلاعات باز می شود.");
// Our own: the program's database is not on the server.
const QString databaseGone =
    QStringLiteral("پایگاه داده %1 روی سرور نیست.\nاطلاعات باید از یک فایل پشتیبان بازگردانی شود؛ پنجره "
                   "پشتیبان گیری و بازیابی اطلاعات باز می شود.");
// Our own: a restore changed the data and did not finish.
const QString dataIncomplete = QStringLiteral(
    "اطلاعات برنامه کامل نیست: بازگردانی اطلاعات که در رایانه %1 آغاز شد به پایان نرسیده است.\n"
    "نسخه پشتیبان کامل اطلاعات در این مسیر است و باید آن را بازگردانی کنید:\n%2\n");
const QString backupWindowOpens = QStringLiteral("پنجره پشتیبان گیری و بازیابی اطلاعات باز می شود.");

// The program's tables the database lacks that the schema upgrade does not make: lost with data.
QStringList lostTables()
{
    QStringList lost = BackupTool::missingTables(TDatabase::instance());
    for (const QString& table : tablesTheUpgradeCreates())
        lost.removeAll(table);
    return lost;
}

// Tells the clerk what is wrong with the data and opens the backup window, from which it comes back.
void leadToRestore(const QString& told, QWidget* parent)
{
    Messages::error(told, parent);
    call(services().openBackup);
}

const QString wrongLogin = QStringLiteral("نام کاربری یا رمز عبور نادرست است");

// Who may go on to the backup window while the data is incomplete: an account the data still holds, with
// the window's right. With no account left (the accounts table lost or empty) or no right to read, no one
// can be checked, and whoever logs in is led there.
enum class Restorer { WrongLogin, LacksTheRight, May };
Restorer restorer(const QString& user, const QString& password)
{
    TDatabase& db = TDatabase::instance();
    try {
        const RightsGuard::Unchecked loggingIn;
        UserStore users(db);
        const std::optional<LoggedIn> account = users.logIn(user, password);
        if (!account)
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM `user`")).toLongLong() == 0
                       ? Restorer::May
                       : Restorer::WrongLogin;
        return users.holds(account->id, WindowRights::rightOf(QStringLiteral("TF_Backup")))
                   ? Restorer::May
                   : Restorer::LacksTheRight;
    } catch (const DbError& e) {
        // No accounts table, or one without the rights' columns.
        if (e.code() == QLatin1String("1146") || e.code() == QLatin1String("1054"))
            return Restorer::May;
        throw;
    }
}

// When the database is missing, or a restore changed it and did not finish, the clerk is told so and led to
// the backup window: no one works on part of the data. True then, and when the login was refused.
bool incompleteDataLeadsToRestore(const QString& user, const QString& password, QWidget* parent)
{
    TDatabase& db = TDatabase::instance();
    std::optional<BackupTool::RestoreMark> mark;
    try {
        mark = BackupTool::restoreMark(db);
    } catch (const DbError& e) {
        if (!BackupTool::databaseMissing(e))
            throw;
        leadToRestore(databaseGone.arg(isolateLeftToRight(db.databaseName())), parent);
        return true;
    }
    if (!mark)
        return false;
    const QString told =
        dataIncomplete.arg(isolateLeftToRight(mark->computer), isolateLeftToRight(mark->wholeCopy));
    switch (restorer(user, password)) {
    case Restorer::WrongLogin:
        Messages::warning(wrongLogin, parent);
        break;
    case Restorer::LacksTheRight:
        Messages::error(told + RightsGuard::Refused().text(), parent);
        break;
    case Restorer::May:
        leadToRestore(told + backupWindowOpens, parent);
        break;
    }
    return true;
}

QPixmap logo()
{
    QPixmap pix(121, 121);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 90, 150));
    p.setPen(Qt::NoPen);
    p.drawEllipse(4, 4, 113, 113);
    p.setBrush(QColor(255, 255, 255));
    const QPolygon house({QPoint(60, 24), QPoint(96, 56), QPoint(86, 56), QPoint(86, 94), QPoint(34, 94),
                          QPoint(34, 56), QPoint(24, 56)});
    p.drawPolygon(house);
    p.setBrush(QColor(30, 90, 150));
    p.drawRect(53, 70, 14, 24);
    return pix;
}

} // namespace

TF_Login::TF_Login(TF_Main* main, const ConnectionSettings& builtIn, QWidget* parent)
    : QWidget(parent), m_main(main), m_builtIn(builtIn), m_userName(new QLineEdit(this)),
      m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("F_Login"));
    setWindowTitle(QStringLiteral("ورود کاربران"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);

    auto* label1 = new QLabel(QStringLiteral("نام کاربری"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("رمز عبور"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_userName->setObjectName(QStringLiteral("user_name"));
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* login = new QPushButton(QStringLiteral("ورود"), this);
    login->setObjectName(QStringLiteral("BitBtn1"));
    login->setDefault(true);
    auto* exit = new QPushButton(QStringLiteral("خروج"), this);
    exit->setObjectName(QStringLiteral("BitBtn2"));
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(logo());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(18, 18, 18, 18);
    grid->setHorizontalSpacing(10);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(m_userName, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(m_password, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(login);
    buttons->addWidget(exit);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->addWidget(image, 0, 2, 3, 1, Qt::AlignCenter);
    m_userName->setMinimumWidth(180);
    setTabOrder(m_userName, m_password);
    setTabOrder(m_password, login);
    setTabOrder(login, exit);

    connect(m_userName, &QLineEdit::returnPressed, this, &TF_Login::BitBtn1Click);
    connect(m_password, &QLineEdit::returnPressed, this, &TF_Login::BitBtn1Click);
    connect(login, &QPushButton::clicked, this, &TF_Login::BitBtn1Click);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(sizeHint());
}

void TF_Login::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
    if (appState().userHolder != 10 && !m_loaded) {
        m_loaded = true;
        loadStartup();
    }
}

void TF_Login::loadStartup()
{
    m_outcome = runStartupLoad(m_builtIn, onConnectFailure);
    m_main->applyStartup(m_outcome);
}

void TF_Login::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        KeyboardLayout::activate(KeyboardLayout::us);
}

void TF_Login::closeEvent(QCloseEvent* event)
{
    // Closed during a change of user, it ends the program as the main window's close does; a window
    // whose work the clerk keeps keeps the program and this window open.
    if (appState().changingUser && m_main->isVisible() && !m_main->close()) {
        event->ignore();
        return;
    }
    event->accept();
    QApplication::quit();
}

void TF_Login::BitBtn1Click()
{
    guarded(
        [this] {
            if (incompleteDataLeadsToRestore(m_userName->text(), m_password->text(), this))
                return;
            const QString user = m_userName->text();
            std::optional<LoggedIn> account;
            try {
                // A password kept as plain text is stored anew while no session acts yet.
                const RightsGuard::Unchecked loggingIn;
                account = UserStore().logIn(user, m_password->text());
            } catch (const DbError& e) {
                // Without its accounts table no one can log in: the data must come back from a backup.
                const QStringList lost = e.code() == QLatin1String("1146") ? lostTables() : QStringList();
                if (!lost.contains(QStringLiteral("user")))
                    throw;
                leadToRestore(tablesLost.arg(lost.join(QStringLiteral("، "))), this);
                return;
            }
            if (!account) {
                Messages::warning(wrongLogin, this);
                return;
            }
            const QString previousUser = appState().username;
            const qint64 previousId = appState().userId;
            // The session follows the account itself, whatever its login name becomes.
            appState().username = user;
            appState().userId = account->id;
            appState().changingUser = false;
            // The next change of user starts with an empty password.
            m_password->clear();
            hide();
            setWindowModality(Qt::NonModal);
            // Windows the previous user left open close where the new user lacks their right; one holding
            // the clerk's work asks first. One the clerk keeps leaves the change of user waiting for a
            // login whose account reaches it.
            if (appState().userHolder == 10 && !WindowRights::closeWindowsWithout(RightsGuard::holds)) {
                appState().username = previousUser;
                appState().userId = previousId;
                changeUser();
                return;
            }
            // The first login is logged by the main window's show step; a change of user alike here.
            if (appState().userHolder != 10)
                m_main->showAfterLogin();
            else
                m_main->logLogin();
            m_main->setUserLabel(account->name);
            // Whoever logs in sees the reminders for today.
            try {
                if (services().showTodaysReminders)
                    services().showTodaysReminders();
            } catch (...) {
                // The reminder check never stops a login.
            }
        },
        this);
}

void TF_Login::changeUser()
{
    appState().userHolder = 10;
    // The previous account stops acting: nothing acts until someone has logged in.
    appState().changingUser = true;
    m_password->clear();
    if (!isVisible())
        setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    m_password->setFocus();
}

} // namespace vrn
