/*
 * Builds the settings menu: a fixed-size window whose buttons either call a hook from services()
 * or open a fresh window through WindowRegistry. The constructor does all the work by handing
 * addMenuButtons the names, captions and actions.
 */
#include "app/Setting.h"

#include "admin/Setting_server.h"
#include "admin/Setting_total.h"
#include "app/Update.h"
#include "common/MenuWindow.h"
#include "common/Services.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"

namespace vrn {

TF_Setting::TF_Setting(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("تنظیمات"));
    setFixedSize(428, 481);
    installWindowKeys(this, EscKey::Nothing);
    // Copies the hook into the returned action, so a button keeps the hook as it was when this
    // window was built; one assigned later is not seen until the window is built again.
    auto service = [](const std::function<void()>& open) { return [open] { call(open); }; };
    // The second list repeats the seven names in a slightly different order, with BitBtn6 before
    // BitBtn2.
    addMenuButtons(
        this,
        {
            {QStringLiteral("BitBtn4"), QStringLiteral("مدیریت کاربران"), service(services().openUsers)},
            {QStringLiteral("BitBtn5"), QStringLiteral("پشتیبان گیری"), service(services().openBackup)},
            {QStringLiteral("BitBtn7"), QStringLiteral("تنظیمات سرور"),
             [] { WindowRegistry::fresh<TF_Setting_server>(WindowKind::Normal)->show(); }},
            {QStringLiteral("BitBtn1"), QStringLiteral("تنظیمات پیامک"), service(services().openSmsSettings)},
            {QStringLiteral("BitBtn2"), QStringLiteral("تعاریف"), service(services().openDefinitions)},
            {QStringLiteral("BitBtn6"), QStringLiteral("تنظیمات کلی"),
             [] { WindowRegistry::fresh<TF_Setting_total>(WindowKind::Normal)->show(); }},
            {QStringLiteral("BitBtn3"), QStringLiteral("بروزرسانی نرم افزار"),
             [] { WindowRegistry::fresh<TF_update>(WindowKind::Tool)->show(); }},
        },
        {QStringLiteral("BitBtn4"), QStringLiteral("BitBtn5"), QStringLiteral("BitBtn7"),
         QStringLiteral("BitBtn1"), QStringLiteral("BitBtn6"), QStringLiteral("BitBtn2"),
         QStringLiteral("BitBtn3")});
}

} // namespace vrn
