/*
 * Maps class names and stored property words to the ten request forms and creates them. One static
 * list feeds the lookups, so they stay in step when a type is added to it. startRequestForm works
 * in a fixed order: the registry releases the old form, then a new one is created, registered and
 * adapted to the deal. A refused release or an unknown class name ends it with null.
 */
#include "applicants/RequestForms.h"

#include "applicants/MoAnbar.h"
#include "applicants/MoAparteman.h"
#include "applicants/MoBagh.h"
#include "applicants/MoDamdari.h"
#include "applicants/MoGolkhane.h"
#include "applicants/MoKargah.h"
#include "applicants/MoMaghaze.h"
#include "applicants/MoSayer.h"
#include "applicants/MoVila.h"
#include "applicants/MoZamin.h"
#include "applicants/RequestDeals.h"
#include "common/WindowRegistry.h"

namespace vrn {
namespace {

// The form is created when the returned function is called, not when the list is built. It has no
// parent, so the caller has to take charge of it.
template <typename F> std::function<RequestForm*()> factory()
{
    return [] { return static_cast<RequestForm*>(new F); };
}

} // namespace

// TF_MoSayer has to stay last, because requestFormClassFor falls back on the last entry. The list
// lives for the whole run, so the pointers requestFormType returns into it stay valid.
const QList<RequestFormType>& requestFormTypes()
{
    static const QList<RequestFormType> types = {
        {QStringLiteral("TF_MoAparteman"), QStringLiteral("آپارتمان"), QStringLiteral("BitBtn1"),
         QStringLiteral("آپارتمان"), QStringLiteral("آپارتمان"), factory<TF_MoAparteman>()},
        {QStringLiteral("TF_MoVila"), QStringLiteral("ویلا"), QStringLiteral("BitBtn2"),
         QStringLiteral("ویلا - خانه"), QStringLiteral("ویلا و خانه"), factory<TF_MoVila>()},
        {QStringLiteral("TF_MoMaghaze"), QStringLiteral("مغازه"), QStringLiteral("BitBtn3"),
         QStringLiteral("مغازه"), QStringLiteral("مغازه"), factory<TF_MoMaghaze>()},
        {QStringLiteral("TF_MoZamin"), QStringLiteral("زمین"), QStringLiteral("BitBtn4"),
         QStringLiteral("زمین"), QStringLiteral("زمین"), factory<TF_MoZamin>()},
        {QStringLiteral("TF_MoBagh"), QStringLiteral("باغ"), QStringLiteral("BitBtn5"),
         QStringLiteral("باغ - باغچه"), QStringLiteral("باغ و باغچه"), factory<TF_MoBagh>()},
        {QStringLiteral("TF_MoKargah"), QStringLiteral("کارگاه"), QStringLiteral("BitBtn6"),
         QStringLiteral("کارخانه - کارگاه"), QStringLiteral("کارگاه و کارخانه"), factory<TF_MoKargah>()},
        {QStringLiteral("TF_MoAnbar"), QStringLiteral("انبار"), QStringLiteral("BitBtn7"),
         QStringLiteral("انبار - سالن"), QStringLiteral("انبار و سالن"), factory<TF_MoAnbar>()},
        {QStringLiteral("TF_MoDamdari"), QStringLiteral("دامداری"), QStringLiteral("BitBtn8"),
         QStringLiteral("دامداری - دامپروری"), QStringLiteral("دامداری و دامپروری"), factory<TF_MoDamdari>()},
        {QStringLiteral("TF_MoGolkhane"), QStringLiteral("گلخانه"), QStringLiteral("BitBtn9"),
         QStringLiteral("گلخانه"), QStringLiteral("گلخانه"), factory<TF_MoGolkhane>()},
        {QStringLiteral("TF_MoSayer"), QString(), QStringLiteral("BitBtn10"), QStringLiteral("سایر"),
         QStringLiteral("سایر"), factory<TF_MoSayer>()},
    };
    return types;
}

const RequestFormType* requestFormType(const QString& className)
{
    for (const RequestFormType& t : requestFormTypes())
        if (t.className == className)
            return &t;
    return nullptr;
}

// Names the purchase because that is the one listed deal for which requestDealChanges leaves the
// caption alone; the other five replace it.
QString requestDesignCaption(const QString& typeLabel)
{
    return QStringLiteral("ورود اطلاعات -> متقاضیان -> خرید -> ") + typeLabel;
}

RequestForm* createRequestForm(const QString& className)
{
    const RequestFormType* type = requestFormType(className);
    return type ? type->create() : nullptr;
}

// The word "زمین" gives TF_MoZamin; a null or a word not in the list gives TF_MoSayer, where the
// kind is free text.
QString requestFormClassFor(const QVariant& melkType)
{
    if (!melkType.isNull()) {
        const QString word = melkType.toString();
        for (const RequestFormType& t : requestFormTypes())
            if (!t.melkType.isEmpty() && t.melkType == word)
                return t.className;
    }
    return requestFormTypes().last().className;
}

RequestForm* startRequestForm(const QString& className, const QString& deal)
{
    // Not tested for null here: createRequestForm repeats the lookup, so an unknown name has
    // already returned before type is used.
    const RequestFormType* type = requestFormType(className);
    // The form in place may hold the clerk's typing: it goes only when the clerk agrees.
    if (!WindowRegistry::release(className))
        return nullptr;
    RequestForm* form = createRequestForm(className);
    if (!form)
        return nullptr;
    WindowRegistry::replace(className, form);
    forms::applyDealChanges(form, deal, requestDealChanges(className, type->typeLabel, deal));
    return form;
}

} // namespace vrn
