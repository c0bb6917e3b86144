/*
 * Maps a table and column to the Persian label of their text box through a fixed hash built on the
 * first call.
 */
#include "common/TextBoxLabels.h"

#include <QHash>

namespace vrn {

QString textBoxLabel(const QString& table, const QString& column)
{
    // Keys are "table.column" in lower case because the lookup lowers both names; a key with a
    // capital letter would never be found.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("ashkhas.tell_ashkhas"), QStringLiteral("تلفن ها")},
        {QStringLiteral("ashkhas.address_ashkhas"), QStringLiteral("آدرس")},
        {QStringLiteral("ashkhas.info_ashkhas"), QStringLiteral("توضیحات")},
        {QStringLiteral("malekin.address_melk"), QStringLiteral("آدرس ملک")},
        {QStringLiteral("malekin.info_melk"), QStringLiteral("توضیحات ملک")},
        {QStringLiteral("malekin.vaziyat_sakhtemani"), QStringLiteral("وضعیت ساختمانی")},
        {QStringLiteral("malekin.tell_ashkhas"), QStringLiteral("تلفن ها")},
        {QStringLiteral("motaghaziyan.info_melk"), QStringLiteral("توضیحات ملک مورد نظر")},
        {QStringLiteral("motaghaziyan.tell_ashkhas"), QStringLiteral("تلفن ها")},
        {QStringLiteral("gharardad.tasviye_hesab"), QStringLiteral("توضیحات")},
        {QStringLiteral("yadavari.matn_yadavari"), QStringLiteral("متن یادآوری")},
        {QStringLiteral("sms.matn_payamak"), QStringLiteral("متن پیامک")},
        {QStringLiteral("sms_pishnevis.onvan_sms_pishnevis"), QStringLiteral("عنوان")},
        {QStringLiteral("sms_pishnevis.matn_sms_pishnevis"), QStringLiteral("متن پیش نویس")},
        {QStringLiteral("setting.address_daftar"), QStringLiteral("آدرس دفتر")},
    };
    // "SMS" and "Matn_Payamak" become "sms.matn_payamak" and find their label; an unlisted column
    // comes back in the caller's own spelling, not lowered.
    return labels.value(table.toLower() + QLatin1Char('.') + column.toLower(), column);
}

} // namespace vrn
