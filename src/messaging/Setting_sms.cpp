/*
 * Edits the four SMS account values and keeps the stored settings and runtimeSettings().sms in
 * step with them. load() fills the fields from the store, publishes them for the running program
 * and notes them as the baseline. save() writes the keys that differ from that baseline, then
 * reads the store back into the run-time settings before closing.
 */
#include "messaging/Setting_sms.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/KeyboardLayout.h"
#include "common/WindowKeys.h"
#include "data/Database.h"
#include "data/SettingsStore.h"
#include "data/UserHistory.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("تنظیمات پیامک");
const QString userLabel = QStringLiteral("نام کاربری");
const QString passLabel = QStringLiteral("کلمه عبور");
const QString lineLabel = QStringLiteral("شماره خط ارسال");
const QString keyLabel = QStringLiteral("کلمه عبور وب سرویس");
const QString saveButton = QStringLiteral("ثبت");
const QString saveLog = QStringLiteral("تغییر تنظیمات پنل پیامک");
} // namespace Texts

// The order is a contract: keysOf() and stored() pick keys by position, so moving an entry here
// without changing both would file one value under another's key.
const QStringList keys = {QStringLiteral("sms_user"), QStringLiteral("sms_pass"),
                          QStringLiteral("sms_line_no"), QStringLiteral("sms_webse_pass")};

} // namespace

TF_Setting_sms::TF_Setting_sms(QWidget* parent)
    : SettingsWindow(Texts::caption, CloseQuestion::arabic, parent)
{
    setObjectName(QStringLiteral("F_Setting_sms"));
    m_user = addField(QStringLiteral("sms_user"), Texts::userLabel, 45);
    m_pass = addField(QStringLiteral("sms_pass"), Texts::passLabel, 45);
    m_pass->setEchoMode(QLineEdit::Password);
    m_line = addField(QStringLiteral("sms_line_no"), Texts::lineLabel, 20);
    m_key = addField(QStringLiteral("sms_webse_pass"), Texts::keyLabel, 45);
    m_key->setEchoMode(QLineEdit::Password);
    for (QLineEdit* edit : {m_user, m_pass, m_line, m_key})
        edit->setLayoutDirection(Qt::LeftToRight);

    m_saveButton = new QPushButton(Texts::saveButton, this);
    m_saveButton->setObjectName(QStringLiteral("BitBtn1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addStretch();
    body()->addStretch();
    body()->addLayout(buttons);

    onSave(m_saveButton, [this] { save(); });
    fixSize(QSize(400, 210));
}

SmsAccountSettings TF_Setting_sms::fields() const
{
    return {m_user->text(), m_pass->text(), m_line->text(), m_key->text()};
}

void TF_Setting_sms::setFields(const SmsAccountSettings& s)
{
    m_user->setText(s.sms_user);
    m_pass->setText(s.sms_pass);
    m_line->setText(s.sms_line_no);
    m_key->setText(s.sms_webse_pass);
}

Row TF_Setting_sms::keysOf(const SmsAccountSettings& s)
{
    return {{keys.at(0), s.sms_user},
            {keys.at(1), s.sms_pass},
            {keys.at(2), s.sms_line_no},
            {keys.at(3), s.sms_webse_pass}};
}

void TF_Setting_sms::load()
{
    KeyboardLayout::activate(KeyboardLayout::us);
    setFields(stored(fields()));
    // Taken from the fields, not from stored(): if an edit altered a value on the way in, the
    // run-time copy and the baseline still equal what is shown, and save() sees no change nobody
    // typed.
    runtimeSettings().sms = fields();
    keepShownKeys(keysOf(fields()));
}

SmsAccountSettings TF_Setting_sms::stored(SmsAccountSettings s)
{
    const auto v = SettingsStore().values(keys);
    // The test is on the optional, not on the text: a stored empty string still replaces the
    // field, and an empty optional leaves it as passed in.
    auto take = [&v](QString& field, const QString& key) {
        if (const std::optional<QString> value = v.value(key))
            field = *value;
    };
    take(s.sms_user, keys.at(0));
    take(s.sms_pass, keys.at(1));
    take(s.sms_line_no, keys.at(2));
    take(s.sms_webse_pass, keys.at(3));
    fillSmsDefaults(s);
    return s;
}

void TF_Setting_sms::save()
{
    const SmsAccountSettings s = fields();
    // Only the keys changed here: another workstation's key stays in effect.
    const Row changed = changedKeys(keysOf(s));
    // The attempt may be repeated, so the transaction begins inside it, while the values were read
    // before it and stay the same each time. The settings and the log entry are committed
    // together.
    TDatabase::instance().retried([&] {
        Transaction t;
        SettingsStore().append(changed, appState().username);
        user_history(Texts::saveLog);
        t.commit();
    });
    // Read back after the commit, not copied from the fields. If only the line number was changed
    // here while another workstation stored a new password, the append holds sms_line_no alone and
    // the run-time settings get the new line with that new password. An exception from the write
    // skips this and the close, so the typed text stays.
    runtimeSettings().sms = stored(s);
    close();
}

} // namespace vrn
