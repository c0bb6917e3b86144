#include "owners/OwnerOpener.h"

#include <QSqlRecord>

#include "common/AppState.h"
#include "common/Messages.h"
#include "common/WindowRegistry.h"
#include "common/WindowRights.h"
#include "owners/MaForoosh.h"
#include "owners/Malekin.h"
#include "owners/OwnerFileStore.h"
#include "owners/OwnerForm.h"
#include "owners/OwnerForms.h"
#include "persons/jostojoo_ashkhas.h"

namespace vrn {
namespace {

namespace Texts {
// Our own: the file was deleted meanwhile, or its form is not part of the program.
const QString missing = QStringLiteral("فایل شماره %1 یافت نشد");
} // namespace Texts

} // namespace

OwnerForm* namayesh_malekin(qint64 id, bool readOnly)
{
    const std::optional<QSqlRecord> row = OwnerFileStore().read(id);
    const QString className = row ? ownerFormClassFor(row->value(QStringLiteral("melk_type"))) : QString();
    if (!row || !ownerFormType(className)->create) {
        Messages::warning(Texts::missing.arg(id));
        return nullptr;
    }
    // Asked before anything changes: a form the clerk keeps leaves the menus and deal as they are.
    if (!WindowRegistry::release(className))
        return nullptr;
    // A deal outside the six leaves the deal chosen last, as no deal button matches it.
    const QString deal = row->value(QStringLiteral("moamele_type")).toString();
    if (!row->isNull(QStringLiteral("moamele_type")) && TF_Malekin::deals().contains(deal)) {
        appState().moameleType = deal;
        if (QWidget* menu = WindowRegistry::current<TF_Malekin>())
            menu->close();
    }

    OwnerForm* form = startOwnerForm(className);
    if (!form)
        return nullptr;
    // A stored file shown read-only is part of what found it, from its first show.
    WindowRights::setViewOnly(form, readOnly);
    form->show();
    form->openStored(*row);
    TF_jostojoo_ashkhas::closeCurrent();
    if (QWidget* menu = WindowRegistry::current<TF_MaForoosh>())
        menu->close();
    if (readOnly)
        form->showReadOnlyView();
    return form;
}

} // namespace vrn
