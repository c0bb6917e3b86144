/*
 * Reads groups of settings through SettingsStore and completes them, and holds the one instance
 * the program shares. Each loader fetches its keys in one call, treats a missing or null value
 * like an empty one, and then puts a default or the built-in connection value in its place. The
 * loaders return a new struct and leave the shared instance alone, so a caller has to store the
 * result there itself.
 */
#include "data/RuntimeSettings.h"

#include "data/SettingsStore.h"

namespace vrn {

RuntimeSettings& runtimeSettings()
{
    // Created at the first call and returned by reference, so a change made through it is seen by
    // later callers.
    static RuntimeSettings s;
    return s;
}

namespace Defaults {
const QString pic_dir = QStringLiteral("D:\\Redaz_varnik_pic");
const QString name_daftar = QStringLiteral("دفتر املاک");
const QString tel_daftar = QStringLiteral("021-00000000");
const QString address_daftar = QStringLiteral("تهران");
const QString yadavari = QStringLiteral("2");
const QString backup_dir1 = QStringLiteral("c:\\Redaz_Varnik_backup");
const QString backup_dir2 = QStringLiteral("d:\\Redaz_Varnik_backup");
const SmsAccountSettings sms{QStringLiteral("office"), QStringLiteral("0000000000"),
                             QStringLiteral("10000000000000"), QStringLiteral("abcde")};
} // namespace Defaults

namespace {
// Empty is the only test, so a field the user cleared gets the default back just like one never
// stored.
void fill(QString& field, const QString& value)
{
    if (field.isEmpty())
        field = value;
}
} // namespace

void fillGeneralDefaults(GeneralSettings& s)
{
    fill(s.pic_dir, Defaults::pic_dir);
    fill(s.name_daftar, Defaults::name_daftar);
    fill(s.yadavari_ghabl, Defaults::yadavari);
    fill(s.yadavari_baad, Defaults::yadavari);
    fill(s.tel_daftar, Defaults::tel_daftar);
    fill(s.address_daftar, Defaults::address_daftar);
}

void fillSmsDefaults(SmsAccountSettings& s)
{
    fill(s.sms_user, Defaults::sms.sms_user);
    fill(s.sms_pass, Defaults::sms.sms_pass);
    fill(s.sms_line_no, Defaults::sms.sms_line_no);
    fill(s.sms_webse_pass, Defaults::sms.sms_webse_pass);
}

GeneralSettings loadGeneralSettings()
{
    const auto v = SettingsStore().values({QStringLiteral("pic_dir"), QStringLiteral("name_daftar"),
                                           QStringLiteral("skin_add"), QStringLiteral("yadavari_ghabl"),
                                           QStringLiteral("yadavari_baad"), QStringLiteral("tel_daftar"),
                                           QStringLiteral("address_daftar")});
    auto get = [&](const char* key) { return v.value(QString::fromLatin1(key)).value_or(QString()); };
    // The order here is that of the struct's members, not of the key list above: phone and address
    // come before skin_add. All members are QString, so a swapped pair would still compile.
    GeneralSettings s{get("pic_dir"),  get("name_daftar"),    get("tel_daftar"),   get("address_daftar"),
                      get("skin_add"), get("yadavari_ghabl"), get("yadavari_baad")};
    fillGeneralDefaults(s);
    return s;
}

ConnectionSettings loadServerSettings(const ConnectionSettings& builtIn, bool emptyPassword)
{
    const auto v = SettingsStore().values({QStringLiteral("server_add"), QStringLiteral("port"),
                                           QStringLiteral("mysql_user"), QStringLiteral("mysql_pass"),
                                           QStringLiteral("db_name")});
    // Each key falls back by itself, so a stored server with an empty port is combined with the
    // built-in port.
    auto get = [&](const char* key, const QString& fallback) {
        const QString value = v.value(QString::fromLatin1(key)).value_or(QString());
        return value.isEmpty() ? fallback : value;
    };
    ConnectionSettings s;
    s.server = get("server_add", builtIn.server);
    s.port = get("port", builtIn.port);
    s.user = get("mysql_user", builtIn.user);
    s.password = get("mysql_pass", emptyPassword ? QString() : builtIn.password);
    s.database = get("db_name", builtIn.database);
    return s;
}

} // namespace vrn
