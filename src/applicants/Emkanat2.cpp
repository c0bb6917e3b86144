/*
 * Describes the request amenities dialog as one list of column and caption pairs and leaves the
 * boxes, ticks and layout to AmenityDialog. The same list gives the constructor its boxes and
 * columns() its names, so an amenity is added or moved in one place. collect and fill pass the
 * ticks between the dialog and a row through the base class.
 */
#include "applicants/Emkanat2.h"

#include "common/YesNo.h"
#include "forms/EntryForm.h"

namespace vrn {
namespace {

using forms::Amenity;

const QString dialogName = QStringLiteral("F_Emkanat2");

// Two to a row, the right-hand one first; the last row holds only its left-hand box.
const QList<Amenity>& amenities()
{
    // The order is the layout: entry i stands in row i / 2, even entries on the right. The empty
    // pair is entry 22, which leaves the right of row 11 blank and puts entry 23, the telephone,
    // on the left. Without it the telephone would move to the right.
    static const QList<Amenity> list = {
        {QStringLiteral("parking"), QStringLiteral("پارکینگ")},
        {QStringLiteral("ifon_tasviri"), QStringLiteral("آیفون تصویری")},
        {QStringLiteral("balabar"), QStringLiteral("بالابر")},
        {QStringLiteral("dar_remote"), QStringLiteral("درب ریموت")},
        {QStringLiteral("anbari"), QStringLiteral("انباری")},
        {QStringLiteral("moble"), QStringLiteral("مبله")},
        {QStringLiteral("asansor"), QStringLiteral("آسانسور")},
        {QStringLiteral("nim_moble"), QStringLiteral("نیم مبله")},
        {QStringLiteral("ab"), QStringLiteral("کنتور آب")},
        {QStringLiteral("labi"), QStringLiteral("لابی")},
        {QStringLiteral("gaz"), QStringLiteral("کنتور گاز")},
        {QStringLiteral("fazaye_sabz"), QStringLiteral("فضای سبز")},
        {QStringLiteral("bargh"), QStringLiteral("کنتور برق")},
        {QStringLiteral("seraidari"), QStringLiteral("سرایداری")},
        {QStringLiteral("bargh_sefaz"), QStringLiteral("برق سه فاز")},
        {QStringLiteral("estakhr"), QStringLiteral("استخر")},
        {QStringLiteral("service_farangi"), QStringLiteral("سرویس فرنگی")},
        {QStringLiteral("sona"), QStringLiteral("سونا")},
        {QStringLiteral("hayat_mostaghel"), QStringLiteral("حیاط مستقل")},
        {QStringLiteral("jakozi"), QStringLiteral("جکوزی")},
        {QStringLiteral("chahe_ab"), QStringLiteral("چاه آب")},
        {QStringLiteral("tak_vahedi"), QStringLiteral("تک واحدی")},
        {QString(), QString()},
        {QStringLiteral("tell"), QStringLiteral("تلفن")},
    };
    return list;
}

} // namespace

TF_Emkanat2::TF_Emkanat2(QWidget* owner)
    : forms::AmenityDialog(owner, dialogName, amenities(), 2, wordColumns())
{
    finish();
}

TF_Emkanat2* TF_Emkanat2::latest()
{
    // The cast gives null both when no dialog is found and when the one found is of another class.
    return qobject_cast<TF_Emkanat2*>(AmenityDialog::latest(dialogName));
}

const QStringList& TF_Emkanat2::columns()
{
    // Built once from the layout list; the blank place is skipped, so 24 entries give 23 columns
    // in the same order.
    static const QStringList list = [] {
        QStringList c;
        for (const Amenity& a : amenities())
            if (!a.column.isEmpty())
                c << a.column;
        return c;
    }();
    return list;
}

const QStringList& TF_Emkanat2::wordColumns()
{
    static const QStringList list = {QStringLiteral("service_farangi"), QStringLiteral("chahe_ab")};
    return list;
}

void TF_Emkanat2::collect(Row& row) const
{
    collectChecks(row);
}

void TF_Emkanat2::fill(const QSqlRecord& row)
{
    fillChecks(row, &isTicked);
}

} // namespace vrn
