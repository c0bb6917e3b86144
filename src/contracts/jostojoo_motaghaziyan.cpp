// The request picker of the contract window.
#include "contracts/jostojoo_motaghaziyan.h"

#include <QShortcut>

#include "common/WindowRegistry.h"

namespace vrn {
// Built like the owner-file picker, but on the request side. A request holds a range where an
// owner file holds one value, so land area, floor area, price per metre and total price each take
// a min and a max column. The prices use amountColumn(), the areas textColumn().
TF_jostojoo_motaghaziyan::TF_jostojoo_motaghaziyan(const QString& deal, const QString& type, QWidget* parent)
    : ContractPicker(Side::Requests, QStringLiteral("جستجو درخواست متقاضی"), QStringLiteral("DBGridEh3"),
                     {
                         {textColumn("id_motaghaziyan", QStringLiteral("شماره فایل")), 60},
                         {textColumn("motaghaziyan_date", QStringLiteral("تاریخ ثبت")), 80},
                         {textColumn("moamele_type", QStringLiteral("نوع درخواست")), 80},
                         {textColumn("melk_type", QStringLiteral("نوع ملک")), 80},
                         {textColumn("name_motaghazi", QStringLiteral("نام متقاضی")), 140},
                         {textColumn("tell_ashkhas", QStringLiteral("تلفن متقاضی")), 110},
                         {textColumn("mantaghe_melk", QStringLiteral("منطقه")), 80},
                         {textColumn("min_s_zamin", QStringLiteral("حداقل مساحت زمین")), 70},
                         {textColumn("max_s_zamin", QStringLiteral("حداکثر مساحت زمین")), 70},
                         {textColumn("min_zirbana", QStringLiteral("حداقل زیر بنا")), 70},
                         {textColumn("max_zirbana", QStringLiteral("حداکثر زیربنا")), 70},
                         {amountColumn("min_fee_metri", QStringLiteral("حداقل فی متری")), 100},
                         {amountColumn("max_fee_metri", QStringLiteral("حداکثر فی متری")), 100},
                         {amountColumn("min_fee_kol", QStringLiteral("حداقل فی کل")), 100},
                         {amountColumn("max_fee_kol", QStringLiteral("حداکثر فی کل")), 100},
                         {textColumn("karbari_melk", QStringLiteral("کاربری")), 70},
                         {textColumn("position_melk", QStringLiteral("موقعیت جغرافیایی")), 80},
                         {textColumn("sanad_type", QStringLiteral("نوع سند")), 70},
                         {textColumn("info_melk", QStringLiteral("سایر اطلاعات")), 160},
                     },
                     deal, type, EscKey::Close, parent)
{
    setObjectName(QStringLiteral("F_jostojoo_motaghaziyan"));
    // This picker has no quick search of its own; the Persian layout comes with every picker.
    for (QShortcut* s : findChildren<QShortcut*>()) {
        // The base constructor has already run, so the shortcuts it made are found here, nested
        // children included; one created later would not be. Only plain F3 matches, as Shift+F3 is
        // a different key sequence. The shortcut is disabled, not deleted, so its owner keeps a
        // valid pointer.
        if (s->key() == QKeySequence(Qt::Key_F3))
            s->setEnabled(false);
    }
}

TF_jostojoo_motaghaziyan* TF_jostojoo_motaghaziyan::open(const QString& deal, const QString& type,
                                                         const QString& text, Receiver receiver)
{
    auto* w = WindowRegistry::fresh<TF_jostojoo_motaghaziyan>(WindowKind::Normal, deal, type);
    // Hands over what the constructor does not take: the text to search and the receiver, which is
    // moved and so is spent after this line.
    w->start(text, std::move(receiver));
    return w;
}

void TF_jostojoo_motaghaziyan::closeCurrent()
{
    // Does nothing when no request picker is current. close() goes through Qt's close event, as
    // when the user closes the window.
    if (auto* w = WindowRegistry::current<TF_jostojoo_motaghaziyan>())
        w->close();
}

} // namespace vrn
