// The owner-file picker of the contract window.
#include "contracts/jostojoo_malekin.h"

#include "common/WindowRegistry.h"

namespace vrn {
// The class has no fields of its own: this constructor just hands ContractPicker the owner side,
// the titles, the grid's name and the column list, and the searching is left to the base. Each
// entry pairs a column, made from a field name and a caption, with a number. The three fee fields
// use amountColumn(), while the areas s_zamin and zirbana go through textColumn() like the rest.
TF_jostojoo_malekin::TF_jostojoo_malekin(const QString& deal, const QString& type, QWidget* parent)
    : ContractPicker(Side::OwnerFiles, QStringLiteral("جستجو مورد معامله"), QStringLiteral("DBGridEh2"),
                     {
                         {textColumn("id_malekin", QStringLiteral("شماره فایل")), 60},
                         {textColumn("malekin_date", QStringLiteral("تاریخ ثبت")), 80},
                         {textColumn("moamele_type", QStringLiteral("نوع درخواست")), 80},
                         {textColumn("melk_type", QStringLiteral("نوع ملک")), 80},
                         {textColumn("name_malek", QStringLiteral("نام مالک")), 140},
                         {textColumn("tell_ashkhas", QStringLiteral("تلفن مالک")), 110},
                         {textColumn("mantaghe_melk", QStringLiteral("منطقه")), 80},
                         {textColumn("s_zamin", QStringLiteral("مساحت زمین")), 70},
                         {textColumn("zirbana", QStringLiteral("زیربنا")), 70},
                         {amountColumn("fee_kol", QStringLiteral("فی کل")), 100},
                         {amountColumn("fee_metri", QStringLiteral("فی متری")), 100},
                         {amountColumn("karshenasi_mablagh", QStringLiteral("فی کارشناسی شده")), 100},
                         {textColumn("address_melk", QStringLiteral("آدرس ملک")), 200},
                         {textColumn("position_melk", QStringLiteral("موقعیت جغرافیایی")), 80},
                         {textColumn("karbari_melk", QStringLiteral("کاربری")), 70},
                         {textColumn("nama", QStringLiteral("نوع نما")), 70},
                         {textColumn("omre_bana", QStringLiteral("عمر بنا")), 60},
                         {textColumn("sanad_type", QStringLiteral("نوع سند")), 70},
                         {textColumn("manba_etela", QStringLiteral("منبع اطلاع")), 80},
                         {textColumn("info_melk", QStringLiteral("سایر اطلاعات")), 160},
                         {textColumn("aks", QStringLiteral("عکس")), 100},
                     },
                     deal, type, EscKey::Close, parent)
{
    // F3 opens the quick search, as the picker's window keys give it.
    setObjectName(QStringLiteral("F_jostojoo_malekin"));
}

TF_jostojoo_malekin* TF_jostojoo_malekin::open(const QString& deal, const QString& type, const QString& text,
                                               Receiver receiver)
{
    // The template argument chooses the picker class, and deal and type are passed on for its
    // constructor.
    auto* w = WindowRegistry::fresh<TF_jostojoo_malekin>(WindowKind::Normal, deal, type);
    // The constructor gets neither the search text nor the receiver, so a picker made without this
    // call has nobody to report to. The receiver is moved from and must not be used here
    // afterwards.
    w->start(text, std::move(receiver));
    return w;
}

void TF_jostojoo_malekin::closeCurrent()
{
    // The lookup is by class, so a request picker is left alone. With no owner picker current the
    // pointer is null and nothing happens.
    if (auto* w = WindowRegistry::current<TF_jostojoo_malekin>())
        w->close();
}

} // namespace vrn
