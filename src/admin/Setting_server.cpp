#include "admin/Setting_server.h"

#include <exception>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlDatabase>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/WindowKeys.h"
#include "data/Database.h"
#include "data/RuntimeSettings.h"
#include "data/SettingsStore.h"
#include "data/UserHistory.h"

namespace vrn {
namespace {

// The window's own texts.
namespace Texts {
const QString caption = QStringLiteral("تنظیمات سرور");
const QString serverLabel = QStringLiteral("سرور");
const QString portLabel = QStringLiteral("پورت");
const QString userLabel = QStringLiteral("نام کاربری");
const QString passwordLabel = QStringLiteral("رمز عبور");
const QString databaseLabel = QStringLiteral("نام دیتابیس");
const QString connectButton = QStringLiteral("اتصال");
const QString checkInput = QStringLiteral("مقادیر ورودی را بررسی نمایید");
const QString confirmSave = QStringLiteral("آیا از ذخیره این تنظیمات مطمئن هستید؟ اشتباه در ورود پارامتر ها "
                                           "منجر به قطع ارتباط شما با پایگاه داده می گردد!");
const QString cannotConnect = QStringLiteral("اتصال به سرور امکان پذیر نیست");
const QString connected = QStringLiteral("اتصال با دیتابیس برقرار شد");
const QString connectLog = QStringLiteral("اتصال به سرور ");
} // namespace Texts

// The connection file is the connection the program starts with.
ConnectionSettings builtInConnection()
{
    return ConnectionSettings::fromFile(ConnectionSettings::defaultFilePath());
}

// Opens and closes a connection of its own with the values, leaving the program's connection alone.
bool canConnect(const ConnectionSettings& s)
{
    static int probes = 0;
    const QString name = QStringLiteral("vrn_probe_%1").arg(++probes);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(s.server);
        db.setPort(s.port.toInt());
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        db.setConnectOptions(TDatabase::instance().networkConnectOptions());
        ok = db.open() && TDatabase::makeSessionStrict(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The server keys' row is stamped with the system's Gregorian short date, unlike other settings rows.
void storeServerRow(const ConnectionSettings& s)
{
    SettingsStore().append({{QStringLiteral("server_add"), s.server},
                            {QStringLiteral("port"), s.port},
                            {QStringLiteral("mysql_user"), s.user},
                            {QStringLiteral("mysql_pass"), s.password},
                            {QStringLiteral("db_name"), s.database}},
                           appState().username,
                           QLocale::system().toString(Clock::today(), QLocale::ShortFormat));
}

} // namespace

TF_Setting_server::TF_Setting_server(QWidget* parent)
    : SettingsWindow(Texts::caption, CloseQuestion::arabic, parent)
{
    setObjectName(QStringLiteral("F_Setting_server"));
    // Made first so that it leads the tab order.
    m_connectButton = new QPushButton(Texts::connectButton, this);
    m_connectButton->setObjectName(QStringLiteral("BitBtn1"));

    // Server values read left to right.
    m_server = addField(QStringLiteral("server_add"), Texts::serverLabel, 45);
    m_port = addField(QStringLiteral("port"), Texts::portLabel, 8);
    digitsOnly(m_port);
    m_user = addField(QStringLiteral("mysql_user"), Texts::userLabel, 45);
    m_password = addField(QStringLiteral("mysql_pass"), Texts::passwordLabel, 45);
    m_password->setEchoMode(QLineEdit::Password);
    m_database = addField(QStringLiteral("db_name"), Texts::databaseLabel, 45);
    for (QLineEdit* edit : {m_server, m_port, m_user, m_password, m_database})
        edit->setLayoutDirection(Qt::LeftToRight);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_connectButton);
    buttons->addStretch();
    body()->addStretch();
    body()->addLayout(buttons);

    setTabOrder(m_connectButton, m_server);
    setTabOrder(m_server, m_port);
    setTabOrder(m_port, m_user);
    setTabOrder(m_user, m_password);
    setTabOrder(m_password, m_database);

    onSave(m_connectButton, [this] { save(); });
    fixSize(QSize(524, 268));
}

ConnectionSettings TF_Setting_server::fields() const
{
    ConnectionSettings s;
    s.server = m_server->text();
    s.port = m_port->text();
    s.user = m_user->text();
    s.password = m_password->text();
    s.database = m_database->text();
    return s;
}

void TF_Setting_server::setFields(const ConnectionSettings& s)
{
    m_server->setText(s.server);
    m_port->setText(s.port);
    m_user->setText(s.user);
    m_password->setText(s.password);
    m_database->setText(s.database);
}

void TF_Setting_server::load()
{
    KeyboardLayout::activate(KeyboardLayout::us);
    // Should the table not be readable, the built-in values stay in the fields to be corrected.
    const ConnectionSettings builtIn = builtInConnection();
    ConnectionSettings shown = builtIn;
    shown.password.clear();
    setFields(shown);
    setFields(loadServerSettings(builtIn, /*emptyPassword=*/true));
}

void TF_Setting_server::save()
{
    const ConnectionSettings s = fields();
    if (s.server.isEmpty() || s.port.isEmpty() || s.user.isEmpty() || s.database.isEmpty()) {
        Messages::warning(Texts::checkInput, this);
        return;
    }
    if (!Messages::confirm(Texts::confirmSave, this))
        return;
    // An empty password is the built-in one, as at start-up; the row keeps it empty.
    ConnectionSettings target = s;
    if (target.password.isEmpty())
        target.password = builtInConnection().password;
    // Tried first, so that values that cannot connect are never stored.
    if (!canConnect(target)) {
        Messages::error(Texts::cannotConnect, this);
        return;
    }
    // Stored through the connection still in use, before switching: at start-up that is the connection
    // file's database, whose settings the next start reads. A failure here leaves the connection alone.
    storeServerRow(s);
    if (!TDatabase::instance().connectWith(target)) {
        Messages::error(Texts::cannotConnect, this);
        return;
    }
    runtimeSettings().server = target;
    Messages::information(Texts::connected, this);
    logOrAskForUpgrade([&] { user_history(Texts::connectLog + s.server); }, this);
    close();
}

} // namespace vrn
