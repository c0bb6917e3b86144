/*
 * Keeps one table that ties each listing form class to its stored property word, its menu button
 * and its deal group, and makes forms from it. A stored word is turned into a class name, the name
 * finds the table entry, and the entry's create function builds the form. startOwnerForm adds what
 * a form needs to become the current one: the old form of the class is released, the new one
 * registered and then adapted to the deal in appState().
 */
#include "owners/OwnerForms.h"

#include <QHash>

#include "common/AppState.h"
#include "common/WindowRegistry.h"
#include "owners/DealAdaptation.h"
#include "owners/MaFoAparteman.h"
#include "owners/MaFoVila.h"
#include "owners/MaFoMaghaze.h"
#include "owners/MaFoZamin.h"
#include "owners/MaFoBagh.h"
#include "owners/MaFoKargah.h"
#include "owners/MaFoAnbar.h"
#include "owners/MaFoDamdari.h"
#include "owners/MaFoGolkhane.h"
#include "owners/MaFoSayer.h"

namespace vrn {
namespace {

// The form is made without a parent, so whoever calls the function takes charge of it. The cast
// compiles only for classes related to OwnerForm, and lets forms of different types share one
// function type.
template <typename F> std::function<OwnerForm*()> factory()
{
    return [] { return static_cast<OwnerForm*>(new F); };
}

// Every form class of the program by name.
QHash<QString, std::function<OwnerForm*()>> factories()
{
    QHash<QString, std::function<OwnerForm*()>> f;
    f.insert(QStringLiteral("TF_MaFoAparteman"), factory<TF_MaFoAparteman>());
    f.insert(QStringLiteral("TF_MaFoVila"), factory<TF_MaFoVila>());
    f.insert(QStringLiteral("TF_MaFoMaghaze"), factory<TF_MaFoMaghaze>());
    f.insert(QStringLiteral("TF_MaFoZamin"), factory<TF_MaFoZamin>());
    f.insert(QStringLiteral("TF_MaFoBagh"), factory<TF_MaFoBagh>());
    f.insert(QStringLiteral("TF_MaFoKargah"), factory<TF_MaFoKargah>());
    f.insert(QStringLiteral("TF_MaFoAnbar"), factory<TF_MaFoAnbar>());
    f.insert(QStringLiteral("TF_MaFoDamdari"), factory<TF_MaFoDamdari>());
    f.insert(QStringLiteral("TF_MaFoGolkhane"), factory<TF_MaFoGolkhane>());
    f.insert(QStringLiteral("TF_MaFoSayer"), factory<TF_MaFoSayer>());
    return f;
}

} // namespace

const QList<OwnerFormType>& ownerFormTypes()
{
    // Built once, on the first call, and constant afterwards, so the entry pointers handed out by
    // ownerFormType stay valid for the rest of the run.
    static const QList<OwnerFormType> types = [] {
        // The order matters beyond the menu: ownerFormClassFor falls back on the last entry, so
        // the form for other property has to stay at the end.
        QList<OwnerFormType> list = {
            {QStringLiteral("TF_MaFoAparteman"), QStringLiteral("آپارتمان"), QStringLiteral("BitBtn1"),
             QStringLiteral("آپارتمان"), forms::DealGroup::Apartment},
            {QStringLiteral("TF_MaFoVila"), QStringLiteral("ویلا"), QStringLiteral("BitBtn2"),
             QStringLiteral("ویلا - خانه"), forms::DealGroup::VillaOrShop},
            {QStringLiteral("TF_MaFoMaghaze"), QStringLiteral("مغازه"), QStringLiteral("BitBtn3"),
             QStringLiteral("مغازه"), forms::DealGroup::VillaOrShop},
            {QStringLiteral("TF_MaFoZamin"), QStringLiteral("زمین"), QStringLiteral("BitBtn4"),
             QStringLiteral("زمین"), forms::DealGroup::Other},
            {QStringLiteral("TF_MaFoBagh"), QStringLiteral("باغ"), QStringLiteral("BitBtn5"),
             QStringLiteral("باغ - باغچه"), forms::DealGroup::Other},
            {QStringLiteral("TF_MaFoKargah"), QStringLiteral("کارگاه"), QStringLiteral("BitBtn6"),
             QStringLiteral("کارخانه - کارگاه"), forms::DealGroup::Other},
            {QStringLiteral("TF_MaFoAnbar"), QStringLiteral("انبار"), QStringLiteral("BitBtn7"),
             QStringLiteral("انبار - سالن"), forms::DealGroup::Other},
            {QStringLiteral("TF_MaFoDamdari"), QStringLiteral("دامداری"), QStringLiteral("BitBtn8"),
             QStringLiteral("دامداری - دامپروری"), forms::DealGroup::Other},
            {QStringLiteral("TF_MaFoGolkhane"), QStringLiteral("گلخانه"), QStringLiteral("BitBtn9"),
             QStringLiteral("گلخانه"), forms::DealGroup::Other},
            {QStringLiteral("TF_MaFoSayer"), QString(), QStringLiteral("BitBtn10"), QStringLiteral("سایر"),
             forms::DealGroup::Other},
        };
        const QHash<QString, std::function<OwnerForm*()>> made = factories();
        // The class name must be spelled alike here and in factories(). A name not found there
        // gets an empty function, which createOwnerForm answers with nullptr.
        for (OwnerFormType& t : list)
            t.create = made.value(t.className);
        return list;
    }();
    return types;
}

const OwnerFormType* ownerFormType(const QString& className)
{
    for (const OwnerFormType& t : ownerFormTypes())
        if (t.className == className)
            return &t;
    return nullptr;
}

OwnerForm* createOwnerForm(const QString& className)
{
    const OwnerFormType* type = ownerFormType(className);
    return type && type->create ? type->create() : nullptr;
}

// The comparison is exact and uses the stored word, not the menu caption: "ویلا" gives
// TF_MaFoVila, while "ویلا - خانه" gives TF_MaFoSayer. Null, empty and unknown values end at
// TF_MaFoSayer too, so the result always names an entry of the table.
QString ownerFormClassFor(const QVariant& melkType)
{
    if (!melkType.isNull()) {
        const QString word = melkType.toString();
        for (const OwnerFormType& t : ownerFormTypes())
            if (!t.melkType.isEmpty() && t.melkType == word)
                return t.className;
    }
    return ownerFormTypes().last().className;
}

OwnerForm* startOwnerForm(const QString& className)
{
    // May be null for an unknown name. It is used below only after createOwnerForm has returned a
    // form, which it does only for a name in the table.
    const OwnerFormType* type = ownerFormType(className);
    // The form in place may hold the clerk's typing: it goes only when the clerk agrees.
    if (!WindowRegistry::release(className))
        return nullptr;
    OwnerForm* form = createOwnerForm(className);
    if (!form)
        return nullptr;
    WindowRegistry::replace(className, form);
    // The deal is read at this moment, so a caller that wants another one must set
    // appState().moameleType before the call, as namayesh_malekin does.
    adaptToDeal(form, className, type->group, appState().moameleType);
    return form;
}

} // namespace vrn
