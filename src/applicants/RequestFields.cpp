// Builders of the fields the ten request forms share.
#include "applicants/RequestFields.h"

#include "applicants/RequestForms.h"

namespace vrn {

using forms::Field;
using forms::FieldKind;
using forms::Range;

// The name and date controls are named here once for the callers, which choose just the label
// names: the land form passes Label2, Label6 and Label4.
QList<Field> requestStrip(const QString& dateLabel, const QString& firstSlash, const QString& secondSlash)
{
    return forms::personStrip(QStringLiteral("name_motaghazi"), QStringLiteral("motaghaziyan_date"),
                              dateLabel, {firstSlash, secondSlash});
}

QList<Field> landAreaRange(int row, int col)
{
    // The column is given without its prefix: s_zamin becomes the pair min_s_zamin and
    // max_s_zamin.
    return forms::rangeFields({.column = QStringLiteral("s_zamin"),
                               .minCaption = QStringLiteral("حداقل مساحت زمین"),
                               .maxCaption = QStringLiteral("حداکثر مساحت زمین"),
                               .unit = QStringLiteral("متر مربع")},
                              row, col);
}

QList<Field> floorAreaRange(int row, int col)
{
    return forms::rangeFields({.column = QStringLiteral("zirbana"),
                               .minCaption = QStringLiteral("حداقل زیر بنا"),
                               .maxCaption = QStringLiteral("حداکثر زیر بنا"),
                               .unit = QStringLiteral("متر مربع")},
                              row, col);
}

QList<Field> ageRange(int row, int col)
{
    return forms::rangeFields({.column = QStringLiteral("omre_bana"),
                               .minCaption = QStringLiteral("حداقل عمر بنا"),
                               .maxCaption = QStringLiteral("حداکثر عمر بنا"),
                               .unit = QStringLiteral("سال")},
                              row, col);
}

// Totals go on row and per-metre prices on row + 1, so the next free row is row + 2: with row 5
// that is 7. minTotalTakesPoint reaches just the minimum total, not the other three prices.
QList<Field> priceRanges(int row, bool minTotalTakesPoint)
{
    // The four caption labels have fixed names because requestDealChanges retitles them by name:
    // on a mortgage, Label34 turns from the minimum total price into the minimum mortgage.
    // Renaming one here means renaming it there too.
    return forms::joinFields({
        forms::rangeFields({.column = QStringLiteral("fee_kol"),
                            .minCaption = QStringLiteral("حداقل قیمت کل"),
                            .maxCaption = QStringLiteral("حداکثر قیمت کل"),
                            .kind = FieldKind::Money,
                            .unit = QStringLiteral("تومان"),
                            .minLabel = QStringLiteral("Label34"),
                            .maxLabel = QStringLiteral("Label18"),
                            .namedUnits = true,
                            .minTakesPoint = minTotalTakesPoint},
                           row, 0, 2),
        forms::rangeFields({.column = QStringLiteral("fee_metri"),
                            .minCaption = QStringLiteral("حداقل قیمت متری"),
                            .maxCaption = QStringLiteral("حداکثر قیمت متری"),
                            .kind = FieldKind::Money,
                            .unit = QStringLiteral("تومان"),
                            .minLabel = QStringLiteral("Label19"),
                            .maxLabel = QStringLiteral("Label33"),
                            .namedUnits = true},
                           row + 1, 0, 2),
    });
}

Field minBedroomsField(int row, int col)
{
    return {.name = QStringLiteral("khab"),
            .caption = QStringLiteral("حداقل تعداد خواب"),
            .kind = FieldKind::Digits,
            .group = 2,
            .row = row,
            .col = col};
}

// Takes row to row + 3: with row 7 the wait is on 7, the visit time on 8, notes and buttons on 9
// and the key label on 10. id_motaghaziyan has to keep its name, since requestsFamily() gives it
// as the key label.
QList<Field> closingRows(int row, bool saveFirst)
{
    // The notes span columns 0 to 2, which leaves 3 to 5 of that row for the buttons. The first
    // column number is the save button's: 3 puts it first, 5 puts it after the other two.
    return forms::joinFields({
        {{.name = QStringLiteral("mohlat"),
          .caption = QStringLiteral("برای سفارش خود چه مدت وقت دارید؟"),
          .kind = FieldKind::Edit,
          .group = 2,
          .row = row,
          .col = 0,
          .span = 4},
         {.name = QStringLiteral("zaman_bazdid"),
          .caption = QStringLiteral("زمان مناسب برای بازدید"),
          .kind = FieldKind::Edit,
          .group = 2,
          .row = row + 1,
          .col = 0,
          .span = 4},
         {.name = QStringLiteral("info_melk"),
          .caption = QStringLiteral("توضیحات ملک مورد نظر"),
          .kind = FieldKind::Memo,
          .group = 2,
          .row = row + 2,
          .col = 0,
          .span = 3},
         {.name = QStringLiteral("id_motaghaziyan"),
          .caption = QStringLiteral("کد متقاضیان"),
          .kind = FieldKind::HiddenLabel,
          .group = 2,
          .row = row + 3,
          .col = 0}},
        saveFirst ? forms::recordButtons(row + 2, 3, 4, 5) : forms::recordButtons(row + 2, 5, 3, 4),
    });
}

// The token MoBagh gives the class name TF_MoBagh. That name has to be in requestFormTypes(),
// because RequestForm::freshInstance creates the next form by it and would otherwise get null.
// word has to match the stored word listed there, or a saved row would reopen on the
// other-property form.
forms::FormDescription gardenDescription(const QString& token, const QString& word, const QString& typeLabel,
                                         bool amenitiesBesideFloorArea)
{
    return {.className = QStringLiteral("TF_") + token,
            .token = token,
            .propertyType = word,
            .designCaption = requestDesignCaption(typeLabel),
            .dealGroup = forms::DealGroup::Other,
            .hasAmenities = true,
            .fields = forms::joinFields({
                requestStrip(QStringLiteral("Label2"), QStringLiteral("Label15"), QStringLiteral("Label20")),
                gardenPropertyBox(amenitiesBesideFloorArea),
            })};
}

// firstRowExtras have to stay clear of columns 0 and 1 of row 0, which region and position take;
// TF_MoSayer puts its kind at column 2.
QList<Field> gardenPropertyBox(bool amenitiesBesideFloorArea, const QList<Field>& firstRowExtras)
{
    // Row 3 holds the floor-area range and row 4 the age range; the button goes to column 2 of the
    // chosen one.
    const int amenitiesRow = amenitiesBesideFloorArea ? 3 : 4;
    return forms::joinFields({
        {forms::regionField(0, 0), forms::positionField(0, 1)},
        firstRowExtras,
        {forms::usageField(1, 0), forms::deedField(1, 1), forms::progressField(1, 2)},
        landAreaRange(2, 0),
        floorAreaRange(3, 0),
        ageRange(4, 0),
        {forms::amenitiesButton(amenitiesRow, 2)},
        priceRanges(5),
        closingRows(7),
    });
}

} // namespace vrn
