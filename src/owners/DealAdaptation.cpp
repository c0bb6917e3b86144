/*
 * Adapts a property entry form to the kind of deal: its window caption, the texts of some labels
 * and the controls to hide. Two constant tables hold the data, one with captions by form class and
 * deal, the other with label and hiding rules by property kind and deal. dealChanges() looks up
 * both and returns the result without touching a widget; adaptToDeal() passes that result to
 * forms::applyDealChanges. A deal or class that the caption table does not list gives no caption,
 * and a deal without a rule gives no labels and nothing to hide.
 */
#include "owners/DealAdaptation.h"

#include <QHash>
#include <QWidget>

#include "forms/EntryForm.h"

namespace vrn {
namespace {

// One row of the rules table: what changes on a form of a given kind when it is used for one deal.
// The rows are written as brace lists, so the order of the three fields matters: deal, then label
// texts, then hidden names. The last two are copied unchanged into DealChanges.
struct DealRule
{
    // Compared with the caller's deal word by exact equality, so spaces and letter forms count.
    // The keys are written with the Persian yeh (ی), while many captions have the Arabic one (ي);
    // a word copied from such a caption into a key would not match.
    QString deal;
    // Pairs of a label's name and its new text. A label may stand here and in hidden at once: the
    // apartment rule for اجاره gives Label18 and Label34 a text and hides both.
    QList<QPair<QString, QString>> labels;
    // Names of the controls to hide. A field and the labels that go with it are separate entries,
    // so each has to be listed: hiding fee_metri on the villa form also takes Label_fee_metri and
    // Label33.
    QStringList hidden;
};

// Window captions by deal, and the labels relabelled and controls hidden by deal.
const QHash<QString, QList<QPair<QString, QString>>>& captionsByDeal()
{
    // The outer key is the class name of the form, the inner pairs are deal word and caption. Ten
    // classes are listed, each with the same five deals: رهن, اجاره, رهن و اجاره, سرقفلی and پیش
    // فروش. A new form class needs its own entry here even if its property kind already has rules,
    // since captions go by class and rules by kind. The inner container is a list and is searched
    // from front to back, so the order of the pairs has no effect as long as each deal occurs
    // once.
    static const QHash<QString, QList<QPair<QString, QString>>> captions = {
        {QStringLiteral("TF_MaFoAparteman"),
         {{QStringLiteral("رهن"), QStringLiteral("ورود اطلاعات -> مالکین -> رهن-> آپارتمان")},
          {QStringLiteral("اجاره"), QStringLiteral("ورود اطلاعات -> مالکین -> اجاره-> آپارتمان")},
          {QStringLiteral("رهن و اجاره"),
           QStringLiteral("ورود اطلاعات -> مالکین -> رهن و اجاره -> آپارتمان")},
          {QStringLiteral("سرقفلی"), QStringLiteral("ورود اطلاعات -> مالکین -> سرقفلی-> آپارتمان")},
          {QStringLiteral("پیش فروش"), QStringLiteral("ورود اطلاعات -> مالکین -> پیش فروش -> آپارتمان")}}},
        {QStringLiteral("TF_MaFoVila"),
         {{QStringLiteral("رهن"), QStringLiteral("ورود اطلاعات -> مالکین -> رهن-> ویلا و خانه")},
          {QStringLiteral("اجاره"), QStringLiteral("ورود اطلاعات -> مالکین -> اجاره-> ویلا و خانه")},
          {QStringLiteral("رهن و اجاره"),
           QStringLiteral("ورود اطلاعات -> مالکین -> رهن و اجاره -> ویلا و خانه")},
          {QStringLiteral("سرقفلی"), QStringLiteral("ورود اطلاعات -> مالکین -> سرقفلی-> ویلا و خانه")},
          {QStringLiteral("پیش فروش"), QStringLiteral("ورود اطلاعات -> مالکین -> پیش فروش -> ویلا و خانه")}}},
        {QStringLiteral("TF_MaFoMaghaze"),
         {{QStringLiteral("رهن"), QStringLiteral("اطلاعات -> مالکين -> رهن-> مغازه")},
          {QStringLiteral("اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> مغازه")},
          {QStringLiteral("رهن و اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> مغازه")},
          {QStringLiteral("سرقفلی"), QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> مغازه")},
          {QStringLiteral("پیش فروش"), QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> مغازه")}}},
        {QStringLiteral("TF_MaFoZamin"),
         {{QStringLiteral("رهن"), QStringLiteral("اطلاعات -> مالکين -> رهن-> زمین")},
          {QStringLiteral("اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> زمین")},
          {QStringLiteral("رهن و اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> زمین")},
          {QStringLiteral("سرقفلی"), QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> زمین")},
          {QStringLiteral("پیش فروش"), QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> زمین")}}},
        {QStringLiteral("TF_MaFoBagh"),
         {{QStringLiteral("رهن"), QStringLiteral("اطلاعات -> مالکين -> رهن-> باغ و باغچه")},
          {QStringLiteral("اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> باغ و باغچه")},
          {QStringLiteral("رهن و اجاره"),
           QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> باغ و باغچه")},
          {QStringLiteral("سرقفلی"), QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> باغ و باغچه")},
          {QStringLiteral("پیش فروش"), QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> باغ و باغچه")}}},
        {QStringLiteral("TF_MaFoKargah"),
         {{QStringLiteral("رهن"), QStringLiteral("اطلاعات -> مالکين -> رهن-> کارخانه و کارگاه")},
          {QStringLiteral("اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> کارخانه و کارگاه")},
          {QStringLiteral("رهن و اجاره"),
           QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> کارخانه و کارگاه")},
          {QStringLiteral("سرقفلی"), QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> کارخانه و کارگاه")},
          {QStringLiteral("پیش فروش"),
           QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> کارخانه و کارگاه")}}},
        {QStringLiteral("TF_MaFoAnbar"),
         {{QStringLiteral("رهن"), QStringLiteral("اطلاعات -> مالکين -> رهن-> انبار و سالن")},
          {QStringLiteral("اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> انبار و سالن")},
          {QStringLiteral("رهن و اجاره"),
           QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> انبار و سالن")},
          {QStringLiteral("سرقفلی"), QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> انبار و سالن")},
          {QStringLiteral("پیش فروش"),
           QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> انبار و سالن")}}},
        {QStringLiteral("TF_MaFoDamdari"),
         {{QStringLiteral("رهن"), QStringLiteral("اطلاعات -> مالکين -> رهن-> دامداری و دامپروری")},
          {QStringLiteral("اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> دامداری و دامپروری")},
          {QStringLiteral("رهن و اجاره"),
           QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> دامداری و دامپروری")},
          {QStringLiteral("سرقفلی"), QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> دامداری و دامپروری")},
          {QStringLiteral("پیش فروش"),
           QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> دامداری و دامپروری")}}},
        {QStringLiteral("TF_MaFoGolkhane"),
         {{QStringLiteral("رهن"), QStringLiteral("اطلاعات -> مالکين -> رهن-> گلخانه")},
          {QStringLiteral("اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> گلخانه")},
          {QStringLiteral("رهن و اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> گلخانه")},
          {QStringLiteral("سرقفلی"), QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> گلخانه")},
          {QStringLiteral("پیش فروش"), QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> گلخانه")}}},
        {QStringLiteral("TF_MaFoSayer"),
         {{QStringLiteral("رهن"), QStringLiteral("اطلاعات -> مالکين -> رهن-> سایر")},
          {QStringLiteral("اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> سایر")},
          {QStringLiteral("رهن و اجاره"), QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> سایر")},
          {QStringLiteral("سرقفلی"), QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> سایر")},
          {QStringLiteral("پیش فروش"), QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> سایر")}}},
    };
    // The table is built on the first call and lives until the program ends, so the reference
    // stays valid and all callers share one copy.
    return captions;
}

// Label and hiding rules, keyed by the strings that kindOf() returns; a key spelled differently in
// the two places would silently give no rules. Within each kind the deals follow one pattern. رهن
// hides the fee_metri group, اجاره hides the fee_kol group, and the remaining three deals keep
// both. Those three also hide the same controls as each other, and سرقفلی and پیش فروش have
// identical label texts as well.
const QHash<QString, QList<DealRule>>& rulesByKind()
{
    // The same two labels change their meaning with the deal: Label34 reads as the رهن amount or
    // the total price, Label33 as the اجاره amount or the price per metre. The apartment form has
    // a second pair, Label18 and Label19, treated likewise. Some controls are hidden for all five
    // deals: karshenasi, Label42 and sanad_type in every kind, Label43 and pishraft in all but
    // "other", and Label15, eslahi and Label_eslahi in all but "apartment". A change to one of
    // these has to be repeated in each deal's row.
    static const QHash<QString, QList<DealRule>> rules = {
        {QStringLiteral("apartment"),
         {
             {QStringLiteral("رهن"),
              {{QStringLiteral("Label18"), QStringLiteral("فیمت رهن")},
               {QStringLiteral("Label19"), QStringLiteral("قیمت اجاره")},
               {QStringLiteral("Label34"), QStringLiteral("فیمت رهن")}},
              {QStringLiteral("Label19"), QStringLiteral("fee_metri_vahedha"),
               QStringLiteral("Label_fee_metri_vahedha"), QStringLiteral("Label33"),
               QStringLiteral("fee_metri"), QStringLiteral("Label_fee_metri"), QStringLiteral("karshenasi"),
               QStringLiteral("Label42"), QStringLiteral("Label43"), QStringLiteral("sanad_type"),
               QStringLiteral("pishraft")}},
             {QStringLiteral("اجاره"),
              {{QStringLiteral("Label18"), QStringLiteral("فیمت رهن")},
               {QStringLiteral("Label19"), QStringLiteral("قیمت اجاره")},
               {QStringLiteral("Label34"), QStringLiteral("فیمت رهن")},
               {QStringLiteral("Label33"), QStringLiteral("فیمت اجاره")}},
              {QStringLiteral("Label18"), QStringLiteral("fee_kol_vahedha"), QStringLiteral("fee_kol"),
               QStringLiteral("Label_fee_kol_vahedha"), QStringLiteral("Label34"),
               QStringLiteral("Label_fee_kol"), QStringLiteral("karshenasi"), QStringLiteral("Label42"),
               QStringLiteral("Label43"), QStringLiteral("sanad_type"), QStringLiteral("pishraft")}},
             {QStringLiteral("رهن و اجاره"),
              {{QStringLiteral("Label18"), QStringLiteral("فیمت رهن")},
               {QStringLiteral("Label19"), QStringLiteral("قیمت اجاره")},
               {QStringLiteral("Label34"), QStringLiteral("فیمت رهن")},
               {QStringLiteral("Label33"), QStringLiteral("فیمت اجاره")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft")}},
             {QStringLiteral("سرقفلی"),
              {{QStringLiteral("Label18"), QStringLiteral("قیمت کل")},
               {QStringLiteral("Label19"), QStringLiteral("قیمت متری")},
               {QStringLiteral("Label34"), QStringLiteral("قیمت کل")},
               {QStringLiteral("Label33"), QStringLiteral("قیمت متری")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft")}},
             {QStringLiteral("پیش فروش"),
              {{QStringLiteral("Label18"), QStringLiteral("قیمت کل")},
               {QStringLiteral("Label19"), QStringLiteral("قیمت متری")},
               {QStringLiteral("Label34"), QStringLiteral("قیمت کل")},
               {QStringLiteral("Label33"), QStringLiteral("قیمت متری")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft")}},
         }},
        {QStringLiteral("villa"),
         {
             {QStringLiteral("رهن"),
              {{QStringLiteral("Label34"), QStringLiteral("قیمت رهن")}},
              {QStringLiteral("fee_metri"), QStringLiteral("Label_fee_metri"), QStringLiteral("Label33"),
               QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft"), QStringLiteral("Label15"),
               QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("اجاره"),
              {{QStringLiteral("Label33"), QStringLiteral("قیمت اجاره")}},
              {QStringLiteral("Label34"), QStringLiteral("fee_kol"), QStringLiteral("Label_fee_kol"),
               QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft"), QStringLiteral("Label15"),
               QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("رهن و اجاره"),
              {{QStringLiteral("Label34"), QStringLiteral("قیمت رهن")},
               {QStringLiteral("Label33"), QStringLiteral("قیمت اجاره")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft"), QStringLiteral("Label15"),
               QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("سرقفلی"),
              {{QStringLiteral("Label34"), QStringLiteral("قیمت کل")},
               {QStringLiteral("Label33"), QStringLiteral("قیمت متری")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft"), QStringLiteral("Label15"),
               QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("پیش فروش"),
              {{QStringLiteral("Label34"), QStringLiteral("قیمت کل")},
               {QStringLiteral("Label33"), QStringLiteral("قیمت متری")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft"), QStringLiteral("Label15"),
               QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
         }},
        {QStringLiteral("shop"),
         {
             {QStringLiteral("رهن"),
              {{QStringLiteral("Label34"), QStringLiteral("قيمت رهن")}},
              {QStringLiteral("fee_metri"), QStringLiteral("Label_fee_metri"), QStringLiteral("Label33"),
               QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft"), QStringLiteral("Label15"),
               QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("اجاره"),
              {{QStringLiteral("Label33"), QStringLiteral("قيمت اجاره")}},
              {QStringLiteral("Label34"), QStringLiteral("fee_kol"), QStringLiteral("Label_fee_kol"),
               QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft"), QStringLiteral("Label15"),
               QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("رهن و اجاره"),
              {{QStringLiteral("Label34"), QStringLiteral("قيمت رهن")},
               {QStringLiteral("Label33"), QStringLiteral("قيمت اجاره")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft"), QStringLiteral("Label15"),
               QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("سرقفلی"),
              {{QStringLiteral("Label34"), QStringLiteral("قيمت کل")},
               {QStringLiteral("Label33"), QStringLiteral("قيمت متری")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft"), QStringLiteral("Label15"),
               QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("پیش فروش"),
              {{QStringLiteral("Label34"), QStringLiteral("قيمت کل")},
               {QStringLiteral("Label33"), QStringLiteral("قيمت متری")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("Label43"),
               QStringLiteral("sanad_type"), QStringLiteral("pishraft"), QStringLiteral("Label15"),
               QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
         }},
        {QStringLiteral("other"),
         {
             {QStringLiteral("رهن"),
              {{QStringLiteral("Label34"), QStringLiteral("قيمت رهن")}},
              {QStringLiteral("fee_metri"), QStringLiteral("Label_fee_metri"), QStringLiteral("Label33"),
               QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("sanad_type"),
               QStringLiteral("Label15"), QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("اجاره"),
              {{QStringLiteral("Label33"), QStringLiteral("قيمت اجاره")}},
              {QStringLiteral("Label34"), QStringLiteral("fee_kol"), QStringLiteral("Label_fee_kol"),
               QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("sanad_type"),
               QStringLiteral("Label15"), QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("رهن و اجاره"),
              {{QStringLiteral("Label34"), QStringLiteral("قيمت رهن")},
               {QStringLiteral("Label33"), QStringLiteral("قيمت اجاره")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("sanad_type"),
               QStringLiteral("Label15"), QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("سرقفلی"),
              {{QStringLiteral("Label34"), QStringLiteral("قيمت کل")},
               {QStringLiteral("Label33"), QStringLiteral("قيمت متری")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("sanad_type"),
               QStringLiteral("Label15"), QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
             {QStringLiteral("پیش فروش"),
              {{QStringLiteral("Label34"), QStringLiteral("قيمت کل")},
               {QStringLiteral("Label33"), QStringLiteral("قيمت متری")}},
              {QStringLiteral("karshenasi"), QStringLiteral("Label42"), QStringLiteral("sanad_type"),
               QStringLiteral("Label15"), QStringLiteral("eslahi"), QStringLiteral("Label_eslahi")}},
         }},
    };
    // Handed out by const reference like the captions; value() in dealChanges() then copies out
    // just the list for one kind.
    return rules;
}

// The rows of the labels table: the shop's texts use other letter forms than the villa's.
QString kindOf(const QString& className, forms::DealGroup group)
{
    // The group alone decides except for VillaOrShop, which covers two kinds with separate rules;
    // only there is the class name looked at.
    switch (group) {
    case forms::DealGroup::Apartment:
        return QStringLiteral("apartment");
    case forms::DealGroup::VillaOrShop:
        // Within this group, every class other than TF_MaFoMaghaze is treated as a villa, so a
        // further shop-like class would need its own test here.
        return className == QLatin1String("TF_MaFoMaghaze") ? QStringLiteral("shop")
                                                            : QStringLiteral("villa");
    case forms::DealGroup::Other:
        break;
    }
    // Reached by Other and also by a group value that no case names, so the result is always one
    // of the four keys of the rules table.
    return QStringLiteral("other");
}

} // namespace

// Looks up the caption by class and the rules by kind, independently of each other, so one may be
// found without the other. For TF_MaFoMaghaze in the VillaOrShop group with the deal اجاره, the
// caption is the one ending in مغازه, kindOf() gives "shop", Label33 becomes قيمت اجاره, and
// eleven controls are hidden, starting with Label34, fee_kol and Label_fee_kol.
DealChanges dealChanges(const QString& className, forms::DealGroup group, const QString& deal)
{
    // Nothing below reports a failed lookup: what is not found simply keeps the state it has here.
    DealChanges changes;
    // value() returns an empty list for a class that is not in the table, so the loop does not run
    // and the caption is left alone. The returned list is a temporary, but the range-for keeps it
    // alive until the loop ends.
    for (const auto& [word, caption] : captionsByDeal().value(className))
        if (word == deal)
            changes.caption = caption;
    // kindOf() always gives a key that exists, so an empty outcome here means that the deal word
    // has no rule. The loop does not stop at a match: if a deal were listed twice, the later row
    // would win, and its lists would replace the earlier ones instead of adding to them.
    for (const DealRule& rule : rulesByKind().value(kindOf(className, group))) {
        if (rule.deal == deal) {
            // Copied, because the rule belongs to a temporary list that is gone when the loop
            // ends.
            changes.labels = rule.labels;
            changes.hidden = rule.hidden;
        }
    }
    return changes;
}

// The entry point for forms. The deal word is used twice: to look up the changes and as an
// argument of its own to applyDealChanges. className is taken as given and not read from the form,
// so the caller has to pass the name exactly as the caption table spells it, such as TF_MaFoVila.
void adaptToDeal(QWidget* form, const QString& className, forms::DealGroup group, const QString& deal)
{
    forms::applyDealChanges(form, deal, dealChanges(className, group, deal));
}

} // namespace vrn
