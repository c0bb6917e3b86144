/*
 * Joins the program's windows to the shared service hooks, so that one window can open another
 * through services() without knowing its class. wireServices installs the right reader, assigns
 * the hooks, partly here and partly through the wire functions of each area, and then has
 * guardOpenings wrap the ones that stand behind a right. The guards must come after the
 * assignments, because assigning a hook again would replace its guard. Several hooks keep the bare
 * login pointer, so the login window must outlive any call through them.
 */
#include "app/Wiring.h"

#include <memory>

#include "accounting/AccountingWiring.h"
#include "admin/Backup.h"
#include "admin/SchemaUpgradeRun.h"
#include "applicants/ApplicantsWiring.h"
#include "admin/SettingsWindow.h"
#include "admin/Taarif.h"
#include "admin/Users.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/Updater.h"
#include "attachments/AttachmentsWiring.h"
#include "common/AppState.h"
#include "common/Services.h"
#include "common/WaitForm.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"
#include "contracts/ContractsWiring.h"
#include "data/Users.h"
#include "messaging/RemindersWiring.h"
#include "messaging/SmsWiring.h"
#include "owners/OwnersWiring.h"
#include "persons/PersonsWiring.h"
#include "search/SearchWiring.h"

namespace vrn {

namespace {

// Every hook that opens a window standing behind a right checks it first, whoever calls it: the main
// window's buttons and keys, F3 in every window, other windows' buttons.
void guardOpenings()
{
    using RightsGuard::guardOpening;
    Services& s = services();
    guardOpening(s.openQuickSearch, QStringLiteral("TF_jostojoo"));
    guardOpening(s.openOwnersMenu, QStringLiteral("TF_Malekin"));
    guardOpening(s.openApplicantsMenu, QStringLiteral("TF_Motaghaziyan"));
    guardOpening(s.openPersons, QStringLiteral("TF_Ashkhas"));
    guardOpening(s.openContracts, QStringLiteral("TF_Gharardad"));
    guardOpening(s.openAccounting, QStringLiteral("TF_Hesabdari"));
    guardOpening(s.openSmsMenu, QStringLiteral("TF_Sms"));
    guardOpening(s.openUsers, QStringLiteral("TF_Users"));
    guardOpening(s.openBackup, QStringLiteral("TF_Backup"));
    guardOpening(s.openSmsSettings, QStringLiteral("TF_Setting_sms"));
    guardOpening(s.openDefinitions, QStringLiteral("TF_Taarif"));
    guardOpening(s.payamak, QStringLiteral("TF_Sms_ersal"));
    guardOpening(s.showSmsCompose, QStringLiteral("TF_Sms_ersal"));
    guardOpening(s.openAdvancedSearch, QStringLiteral("TF_jostojoo_pish"));
    guardOpening(s.openContractSearch, QStringLiteral("TF_jostojoo_pish_gharardad"));
    guardOpening(s.showTaxOfficeFile, QStringLiteral("TF_Daraei"));
    // New owners' files and requests open in the forms of the two menus' area.
    guardOpening(s.openNewOwnerFile, QStringLiteral("TF_Malekin"));
    guardOpening(s.openNewRequest, QStringLiteral("TF_Motaghaziyan"));
    guardOpening(s.attachPersonFiles, QStringLiteral("TF_PicImport"));
    // A stored record opens for editing behind its form's right; a read-only view is part of the
    // search that found it.
    const auto guardEditing = [](std::function<void(qint64, bool)>& hook, const QString& windowClass) {
        // An empty hook stays empty: a wrapper would make it look set, and the call inside would
        // throw std::bad_function_call.
        if (!hook)
            return;
        // The capture copies the present opener before the assignment replaces it; calling hook
        // itself from inside would come back to this guard without end. With id 7 and readOnly
        // true the opener runs without asking for the right; with readOnly false it runs only when
        // the window class is allowed.
        hook = [open = hook, windowClass](qint64 id, bool readOnly) {
            if (readOnly || RightsGuard::allowsWindow(windowClass))
                open(id, readOnly);
        };
    };
    guardEditing(s.namayesh_malekin, QStringLiteral("TF_Malekin"));
    guardEditing(s.namayesh_motaghaziyan, QStringLiteral("TF_Motaghaziyan"));
    guardEditing(s.namayesh_gharardad, QStringLiteral("TF_Gharardad"));
}

} // namespace

void wireServices(TF_Login* login, TF_Main* main)
{
    // The user id is read at each call and not at wiring time, so the same reader serves whoever
    // is logged in later.
    RightsGuard::setRightReader(
        [](const QString& right) { return UserStore().holds(appState().userId, right); });
    Services& s = services();
    s.changeUser = [login] { login->changeUser(); };
    // The result is dropped: false only means that another check is already under way.
    s.checkForUpdates = [] { Updater::instance().check(Updater::Mode::Silent); };
    // Should the callback not be called, the unique_ptr still frees the wait window when the hook
    // returns.
    s.runSchemaUpgrade = [] {
        // Freed once the steps are done, before the closing message.
        auto wait = std::make_unique<WaitWindow>();
        return runSchemaUpgradeShown(TDatabase::instance(), [&wait] { wait.reset(); });
    };
    s.openBackup = [] { WindowRegistry::fresh<TF_Backup>(WindowKind::Normal)->show(); };
    s.runBackup = [] { TF_Backup::runExitBackup(); };
    s.reloadStartup = [login] { login->loadStartup(); };
    s.openUsers = [] { WindowRegistry::fresh<TF_Users>(WindowKind::Normal)->show(); };
    s.openDefinitions = [] { WindowRegistry::fresh<TF_Taarif>(WindowKind::Tool)->show(); };
    wirePersons();
    wireAttachments();
    wireOwners();
    wireApplicants();
    wireAccounting();
    wireContracts();
    wireSms();
    wireReminders();
    wireSearch();
    guardOpenings();
    main->endProgram = [login] { login->close(); };
    // With main as the context object, Qt ends the connection when the main window is destroyed.
    QObject::connect(&SettingsNotices::instance(), &SettingsNotices::officeNameChanged, main,
                     &TF_Main::setOfficeName);
}

} // namespace vrn
