#include "applicants/RequestOpener.h"

#include <QHash>
#include <QSqlRecord>

#include "applicants/MaKharid.h"
#include "applicants/Motaghaziyan.h"
#include "applicants/RequestDeals.h"
#include "applicants/RequestForm.h"
#include "applicants/RequestForms.h"
#include "applicants/RequestStore.h"
#include "common/AppState.h"
#include "common/Messages.h"
#include "common/WindowRegistry.h"
#include "persons/jostojoo_ashkhas.h"

namespace vrn {
namespace {

namespace Texts {
// Our own: the request was deleted meanwhile.
const QString missing = QStringLiteral("فایل شماره %1 یافت نشد");
} // namespace Texts

// The deal menu's button for a deal, pressed in code: a fresh type menu. A word outside the six
// presses nothing and the current type menu (or a fresh one for the last deal) serves.
TF_MaKharid* typeMenuFor(const QVariant& deal)
{
    if (!deal.isNull() && requestDeals().contains(deal.toString())) {
        TF_MaKharid* menu = TF_MaKharid::openFor(deal.toString());
        if (QWidget* dealMenu = WindowRegistry::current<TF_Motaghaziyan>())
            dealMenu->close();
        return menu;
    }
    if (auto* menu = WindowRegistry::current<TF_MaKharid>())
        return menu;
    return TF_MaKharid::openFor(appState().moameleType);
}

// The contract window's deal words and the deal buttons they press.
QString dealButtonWord(const QString& contractDeal)
{
    static const QHash<QString, int> buttons = {{QStringLiteral("فروش"), 0},
                                                {QStringLiteral("رهن و اجاره"), 3},
                                                {QStringLiteral("سرقفلی"), 4},
                                                {QStringLiteral("پیش فروش"), 5}};
    const int i = buttons.value(contractDeal, -1);
    return i >= 0 ? requestDeals().at(i) : contractDeal;
}

} // namespace

RequestForm* namayesh_motaghaziyan(qint64 id, bool readOnly)
{
    const std::optional<QSqlRecord> row = RequestStore().read(id);
    if (!row) {
        Messages::warning(Texts::missing.arg(id));
        return nullptr;
    }
    const QString className = requestFormClassFor(row->value(QStringLiteral("melk_type")));
    // Asked before anything changes: a form the clerk keeps leaves the menus as they are.
    if (!WindowRegistry::release(className))
        return nullptr;
    TF_MaKharid* menu = typeMenuFor(row->value(QStringLiteral("moamele_type")));
    RequestForm* form = menu->chooseType(className, readOnly);
    if (!form)
        return nullptr;
    form->openStored(*row);
    TF_jostojoo_ashkhas::closeCurrent();
    if (readOnly)
        form->showReadOnlyView();
    return form;
}

RequestForm* openNewRequest(const QString& deal, const QString& type)
{
    TF_Motaghaziyan::showMenu();
    TF_MaKharid* menu = typeMenuFor(dealButtonWord(deal));
    return menu->chooseType(requestFormClassFor(type));
}

} // namespace vrn
