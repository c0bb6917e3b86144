// The settings the running program reads: loaded at start-up, replaced when a settings window
// is opened or saved.
#pragma once

#include <QString>

#include "data/ConnectionSettings.h"

namespace vrn {

struct GeneralSettings
{
    QString pic_dir;
    QString name_daftar;
    QString tel_daftar;
    QString address_daftar;
    QString skin_add;
    QString yadavari_ghabl;
    QString yadavari_baad;
};

struct SmsAccountSettings
{
    QString sms_user;
    QString sms_pass;
    QString sms_line_no;
    QString sms_webse_pass;
};

struct BackupSettings
{
    QString backup_dir1;
    QString backup_dir2;
};

struct RuntimeSettings
{
    GeneralSettings general;
    ConnectionSettings server;
    SmsAccountSettings sms;
    BackupSettings backup;
};

RuntimeSettings& runtimeSettings();

namespace Defaults {
extern const QString pic_dir;
extern const QString name_daftar;
extern const QString tel_daftar;
extern const QString address_daftar;
extern const QString yadavari;
extern const QString backup_dir1;
extern const QString backup_dir2;
extern const SmsAccountSettings sms;
} // namespace Defaults

// The general keys as the general settings window loads them: last non-null values, then the
// defaults for empty ones (the skin has none). Throws when the table cannot be read.
GeneralSettings loadGeneralSettings();
// The server keys with the built-in connection (the connection file) for empty values; an
// empty password stays empty when emptyPassword is true.
ConnectionSettings loadServerSettings(const ConnectionSettings& builtIn, bool emptyPassword);
// Fills every empty field of s with its default.
void fillGeneralDefaults(GeneralSettings& s);
void fillSmsDefaults(SmsAccountSettings& s);

} // namespace vrn
