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
#include "common/Services.h"
#include "common/WaitForm.h"
#include "common/WindowRegistry.h"
#include "contracts/ContractsWiring.h"
#include "messaging/RemindersWiring.h"
#include "messaging/SmsWiring.h"
#include "owners/OwnersWiring.h"
#include "persons/PersonsWiring.h"
#include "search/SearchWiring.h"

namespace vrn {

void wireServices(TF_Login* login, TF_Main* main)
{
    Services& s = services();
    s.changeUser = [login] { login->changeUser(); };
    s.checkForUpdates = [] { Updater::instance().check(Updater::Mode::Silent); };
    s.runSchemaUpgrade = [] {
        // Freed once the steps are done, before the closing message.
        auto wait = std::make_unique<WaitWindow>();
        return runSchemaUpgradeShown(TDatabase::instance(), [&wait] { wait.reset(); });
    };
    s.openBackup = [] { WindowRegistry::fresh<TF_Backup>(WindowKind::Normal)->show(); };
    s.runBackup = [] { TF_Backup::runExitBackup(); };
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
    main->endProgram = [login] { login->close(); };
    QObject::connect(&SettingsNotices::instance(), &SettingsNotices::officeNameChanged, main,
                     &TF_Main::setOfficeName);
}

} // namespace vrn
