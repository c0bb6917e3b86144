/*
 * Opens the first connection with the built-in values, then reads the stored settings through it
 * and tries to move to the stored server. openAtStart runs first, because runStartupLoad reads its
 * settings from the database. Results land in the shared runtimeSettings(), and the returned
 * outcome tells the main window which buttons to enable.
 */
#include "app/StartupLoad.h"

#include "admin/BackupTool.h"
#include "app/ApplicationSetup.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "common/Skins.h"
#include "data/Database.h"
#include "data/RuntimeSettings.h"
#include "data/SettingsStore.h"

namespace vrn {

std::optional<QString> openAtStart(const ConnectionSettings& builtIn)
{
    try {
        TDatabase::instance().open(builtIn);
        return std::nullopt;
    } catch (const DbError& e) {
        // The server answers without the program's database: the login leads to the backup window.
        if (BackupTool::databaseMissing(e))
            return std::nullopt;
        return startupConnectionFailure(e.text());
    } catch (const Error& e) {
        return startupConnectionFailure(e.text());
    }
}

StartupOutcome runStartupLoad(const ConnectionSettings& builtIn,
                              const std::function<void()>& onConnectFailure)
{
    RuntimeSettings& rt = runtimeSettings();
    try {
        static const QStringList keys = {
            QStringLiteral("pic_dir"),        QStringLiteral("name_daftar"),   QStringLiteral("skin_add"),
            QStringLiteral("yadavari_ghabl"), QStringLiteral("yadavari_baad"), QStringLiteral("tel_daftar"),
            QStringLiteral("address_daftar"), QStringLiteral("server_add"),    QStringLiteral("port"),
            QStringLiteral("mysql_user"),     QStringLiteral("mysql_pass"),    QStringLiteral("db_name"),
            QStringLiteral("sms_user"),       QStringLiteral("sms_pass"),      QStringLiteral("sms_line_no"),
            QStringLiteral("sms_webse_pass"), QStringLiteral("backup_dir1"),   QStringLiteral("backup_dir2")};
        const auto v = SettingsStore().values(keys);
        // A key without a row and a key with a null value both become an empty string, which the
        // defaults below then replace.
        auto get = [&](const char* key) { return v.value(QString::fromLatin1(key)).value_or(QString()); };

        rt.general = {get("pic_dir"),  get("name_daftar"),    get("tel_daftar"),   get("address_daftar"),
                      get("skin_add"), get("yadavari_ghabl"), get("yadavari_baad")};
        rt.server = {get("server_add"), get("port"), get("mysql_user"), get("mysql_pass"), get("db_name")};
        rt.sms = {get("sms_user"), get("sms_pass"), get("sms_line_no"), get("sms_webse_pass")};
        rt.backup = {get("backup_dir1"), get("backup_dir2")};

        Skins::apply(rt.general.skin_add);

        // Works field by field and keeps what is stored: a stored server with an empty port is
        // combined with the built-in port.
        auto fill = [](QString& field, const QString& value) {
            if (field.isEmpty())
                field = value;
        };
        fillGeneralDefaults(rt.general);
        fill(rt.server.server, builtIn.server);
        fill(rt.server.port, builtIn.port);
        fill(rt.server.user, builtIn.user);
        fill(rt.server.password, builtIn.password);
        fill(rt.server.database, builtIn.database);
        fillSmsDefaults(rt.sms);
        fill(rt.backup.backup_dir1, Defaults::backup_dir1);
        fill(rt.backup.backup_dir2, Defaults::backup_dir2);

        TDatabase& db = TDatabase::instance();
        // Nothing is reconnected when the open connection already uses these values. If
        // connectWith fails, an open connection leads on to the warning and NotConnected, and a
        // closed one means Failed.
        if (rt.server == db.settings() && db.isOpen())
            return StartupOutcome::Loaded;
        if (db.connectWith(rt.server))
            return StartupOutcome::Loaded;
        if (!db.isOpen())
            return StartupOutcome::Failed;
    } catch (const Error&) {
        return StartupOutcome::Failed;
    }
    // Outside the try block, so an error thrown by onConnectFailure reaches the caller and is not
    // turned into Failed.
    Messages::warning(QStringLiteral("اتصال به سرور امکان پذير نيست"));
    if (onConnectFailure)
        onConnectFailure();
    return StartupOutcome::NotConnected;
}

} // namespace vrn
