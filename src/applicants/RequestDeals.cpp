/*
 * Turns a deal word into the changes a request form needs, as data: a caption, price label texts
 * and the names of controls to hide. requestDealChanges looks the deal up in a table of rules,
 * adds deed and stage to what the rule hides and adjusts the wording for the other-property form.
 * Nothing here touches a widget; startRequestForm hands the result to forms::applyDealChanges. The
 * label names have to match those set in priceRanges.
 */
#include "applicants/RequestDeals.h"

#include <QHash>

namespace vrn {
namespace {

namespace Texts {
const QString menuCaption = QStringLiteral("ورود اطلاعات -> متقاضیان -> ");
const QString purchase = QStringLiteral("خرید");
const QString mortgage = QStringLiteral("رهن");
const QString rent = QStringLiteral("اجاره");
const QString both = QStringLiteral("رهن و اجاره");
const QString goodwill = QStringLiteral("سرقفلی");
const QString preSale = QStringLiteral("پیش خرید");
// The other form's captions spell two deal words with other letters.
const QString goodwillOther = QStringLiteral("سرقفلي");
const QString preSaleOther = QStringLiteral("پيش خرید");
const QString tightSeparator = QStringLiteral("-> ");
const QString separator = QStringLiteral(" -> ");
} // namespace Texts

const QString otherForm = QStringLiteral("TF_MoSayer");

struct Rule
{
    // Pairs of a label's name and its new text.
    QList<QPair<QString, QString>> labels;
    QStringList hidden;
};

const QStringList& deedAndStage()
{
    static const QStringList names = {QStringLiteral("Label42"), QStringLiteral("sanad_type"),
                                      QStringLiteral("Label43"), QStringLiteral("pishraft")};
    return names;
}

// Each amount is three controls: caption label, input and unit label. All three are listed, or a
// caption or unit would stay behind without its input.
QStringList totals()
{
    return {QStringLiteral("Label34"), QStringLiteral("min_fee_kol"), QStringLiteral("Label_min_fee_kol"),
            QStringLiteral("Label18"), QStringLiteral("max_fee_kol"), QStringLiteral("Label_max_fee_kol")};
}

QStringList perMetre()
{
    return {
        QStringLiteral("Label19"), QStringLiteral("min_fee_metri"), QStringLiteral("Label_min_fee_metri"),
        QStringLiteral("Label33"), QStringLiteral("max_fee_metri"), QStringLiteral("Label_max_fee_metri")};
}

// Label34 and Label18 caption the totals, Label19 and Label33 the per-metre prices. For mortgage,
// rent and the two together, the total pair carries the mortgage sums and the per-metre pair the
// rents.
QList<QPair<QString, QString>> priceLabels(const QString& minTotal, const QString& maxTotal,
                                           const QString& minMetre, const QString& maxMetre)
{
    return {{QStringLiteral("Label34"), minTotal},
            {QStringLiteral("Label18"), maxTotal},
            {QStringLiteral("Label19"), minMetre},
            {QStringLiteral("Label33"), maxMetre}};
}

// The labels and hidden controls by deal; deed and stage are hidden for every deal but a purchase.
const QHash<QString, Rule>& rules()
{
    // Keyed by the deal words as requestDeals() spells them. Purchase has no entry, which is how
    // it leaves a form unchanged.
    static const QHash<QString, Rule> table = {
        {Texts::mortgage,
         {priceLabels(QStringLiteral("حداقل قیمت رهن"), QStringLiteral("حداکثر قیمت رهن"),
                      QStringLiteral("حداقل قیمت اجاره"), QStringLiteral("حداکثر قیمت اجاره")),
          perMetre()}},
        {Texts::rent,
         {priceLabels(QStringLiteral("حداقل قیمت رهن"), QStringLiteral("حداکثر قیمت رهن"),
                      QStringLiteral("حداقل قیمت اجاره"), QStringLiteral("حداکثر قیمت اجاره")),
          totals()}},
        {Texts::both,
         {priceLabels(QStringLiteral("حداقل قیمت رهن"), QStringLiteral("حداکثر قیمت رهن"),
                      QStringLiteral("حداقل قیمت اجاره"), QStringLiteral("حداکثر قیمت اجاره")),
          {}}},
        {Texts::goodwill,
         {priceLabels(QStringLiteral("حداقل قیمت کل"), QStringLiteral("حداکثر قیمت کل"),
                      QStringLiteral("حداقل قیمت متری"), QStringLiteral("حداکثر قیمت متری")),
          {}}},
        {Texts::preSale,
         {priceLabels(QStringLiteral("حداقل قیمت کل"), QStringLiteral("حداکثر قیمت کل"),
                      QStringLiteral("حداقل قیمت متری"), QStringLiteral("حداکثر قیمت متری")),
          perMetre()}},
    };
    return table;
}

} // namespace

const QStringList& requestDeals()
{
    // The order also numbers the deal menu's buttons: purchase is BitBtn1, pre-sale BitBtn6.
    static const QStringList words = {Texts::purchase, Texts::mortgage, Texts::rent,
                                      Texts::both,     Texts::goodwill, Texts::preSale};
    return words;
}

QString requestMenuCaption(const QString& deal)
{
    // A word outside the list gets the purchase caption.
    return Texts::menuCaption + (requestDeals().contains(deal) ? deal : Texts::purchase);
}

forms::DealChanges requestDealChanges(const QString& className, const QString& typeLabel, const QString& deal)
{
    forms::DealChanges changes;
    if (!rules().contains(deal))
        return changes;
    // value() returns a copy; binding it to a const reference keeps it alive to the end of the
    // function.
    const Rule& rule = rules().value(deal);
    const bool other = className == otherForm;
    QString word = deal;
    if (other && deal == Texts::goodwill)
        word = Texts::goodwillOther;
    else if (other && deal == Texts::preSale)
        word = Texts::preSaleOther;
    // Tests deal, not word, so the pre-sale keeps its spaced separator on the other-property form,
    // where word is spelled differently.
    const bool spaced = deal == Texts::both || deal == Texts::preSale;
    changes.caption =
        Texts::menuCaption + word + (spaced ? Texts::separator : Texts::tightSeparator) + typeLabel;
    changes.labels = rule.labels;
    if (other && deal == Texts::goodwill)
        changes.labels = priceLabels(QStringLiteral("قیمت کل"), QStringLiteral("قیمت کل"),
                                     QStringLiteral("قیمت متری"), QStringLiteral("قیمت متری"));
    // The sum is a new list, so the table keeps its own. A mortgage hides 6 per-metre names plus 4
    // for deed and stage, 10 in all; mortgage with rent hides just the 4.
    changes.hidden = rule.hidden + deedAndStage();
    return changes;
}

} // namespace vrn
