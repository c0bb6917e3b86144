// Builders of the fields and toggles the owners' listing forms share.
#include "owners/OwnerFields.h"

namespace vrn {

using forms::Field;
using forms::FieldKind;
using forms::Toggle;

// forms::personStrip builds the strip, and only the names of the owner field and the date field
// are settled here. The date label differs between forms, Label2 for land and Label3 for villas,
// so the caller passes it.
QList<Field> ownerGroupFields(const QString& dateLabelName)
{
    return forms::personStrip(QStringLiteral("name_malek"), QStringLiteral("malekin_date"), dateLabelName);
}

// The address starts at column 0, so the span of 5 that the villa form gives covers columns 0 to
// 4. Row 1 is used up to column 2, and a form that adds a field to it has to start at column 3.
// areaSorted is handed on to regionField unchanged.
QList<Field> addressFields(int addressSpan, bool areaSorted)
{
    return {
        {.name = QStringLiteral("address_melk"),
         .caption = QStringLiteral("آدرس ملک"),
         .kind = FieldKind::Memo,
         .group = 2,
         .row = 0,
         .col = 0,
         .span = addressSpan},
        {.name = QStringLiteral("code_posti"),
         .caption = QStringLiteral("کد پستی"),
         .kind = FieldKind::Edit,
         .group = 2,
         .row = 1,
         .col = 0},
        {.name = QStringLiteral("pelak"),
         .caption = QStringLiteral("پلاک"),
         .kind = FieldKind::Edit,
         .group = 2,
         .row = 1,
         .col = 1},
        forms::regionField(1, 2, areaSorted),
    };
}

// Neither toggle built here names this check box, unlike karshenasi and javaz, so it shows and
// hides nothing through them.
Field wallField(int row, int col)
{
    return {.name = QStringLiteral("divar_keshi"),
            .caption = QStringLiteral("دیوار کشی"),
            .kind = FieldKind::Check,
            .group = 2,
            .row = row,
            .col = col};
}

Field landAreaField(int row, int col)
{
    // C++20 wants designated initialisers in the order in which Field declares its members, so an
    // added one goes in its declared place, such as .unit before .asciiDigits, and not simply at
    // the end.
    return {.name = QStringLiteral("s_zamin"),
            .caption = QStringLiteral("مساحت زمین"),
            .kind = FieldKind::Edit,
            .group = 2,
            .row = row,
            .col = col,
            .unit = QStringLiteral("متر مربع"),
            .asciiDigits = true};
}

// Differs from landAreaField in name and caption only, so a change to how areas are entered
// belongs in both builders.
Field floorAreaField(int row, int col)
{
    return {.name = QStringLiteral("zirbana"),
            .caption = QStringLiteral("زیر بنا"),
            .kind = FieldKind::Edit,
            .group = 2,
            .row = row,
            .col = col,
            .unit = QStringLiteral("متر مربع"),
            .asciiDigits = true};
}

// Uses the Digits kind without a unit, where the areas and the building age are an Edit with
// asciiDigits and a unit beside it.
Field bedroomsField(int row, int col)
{
    return {.name = QStringLiteral("khab"),
            .caption = QStringLiteral("خواب"),
            .kind = FieldKind::Digits,
            .group = 2,
            .row = row,
            .col = col};
}

// The lookup key repeats the objectName. The other Learned builders here do the same, except for
// manba_etela in closingFields, whose key is manba.
Field kitchenField(int row, int col)
{
    return {.name = QStringLiteral("ashpazkhane"),
            .caption = QStringLiteral("سرویس آشپزخانه"),
            .kind = FieldKind::Learned,
            .group = 2,
            .row = row,
            .col = col,
            .lookup = QStringLiteral("ashpazkhane")};
}

Field openKitchenField(int row, int col)
{
    return {.name = QStringLiteral("open_ash"),
            .caption = QStringLiteral("اپن"),
            .kind = FieldKind::Check,
            .group = 2,
            .row = row,
            .col = col};
}

Field flooringField(int row, int col)
{
    return {.name = QStringLiteral("kafpoosh"),
            .caption = QStringLiteral("کف پوش"),
            .kind = FieldKind::Learned,
            .group = 2,
            .row = row,
            .col = col,
            .lookup = QStringLiteral("kafpoosh")};
}

Field windowsField(int row, int col)
{
    return {.name = QStringLiteral("panjereh"),
            .caption = QStringLiteral("نوع پنجره ها"),
            .kind = FieldKind::Learned,
            .group = 2,
            .row = row,
            .col = col,
            .lookup = QStringLiteral("panjereh")};
}

Field facadeField(int row, int col)
{
    return {.name = QStringLiteral("nama"),
            .caption = QStringLiteral("نما"),
            .kind = FieldKind::Learned,
            .group = 2,
            .row = row,
            .col = col,
            .lookup = QStringLiteral("nama")};
}

// The value is how many lines the property has, not a telephone number. The owner's own numbers go
// to tell_ashkhas when OwnerFileStore inserts the file.
Field phoneLinesField(int row, int col)
{
    return {.name = QStringLiteral("tell_melk"),
            .caption = QStringLiteral("تعداد تلفن"),
            .kind = FieldKind::Digits,
            .group = 2,
            .row = row,
            .col = col};
}

// The age is typed as a number of years, not as a year of building, so a stored value does not
// grow as the listing gets older.
Field buildingAgeField(int row, int col)
{
    return {.name = QStringLiteral("omre_bana"),
            .caption = QStringLiteral("عمر بنا"),
            .kind = FieldKind::Edit,
            .group = 2,
            .row = row,
            .col = col,
            .unit = QStringLiteral("سال"),
            .asciiDigits = true};
}

Field renovatedField(int row, int col)
{
    return {.name = QStringLiteral("bazsazi_shode"),
            .caption = QStringLiteral("بازسازی شده"),
            .kind = FieldKind::Check,
            .group = 2,
            .row = row,
            .col = col};
}

Field uninhabitableField(int row, int col)
{
    return {.name = QStringLiteral("gheir_ghabele_sokoonat"),
            .caption = QStringLiteral("غیر قابل سکونت"),
            .kind = FieldKind::Check,
            .group = 2,
            .row = row,
            .col = col};
}

// The name is spelled vazeeyat here but vaziyat in the building state and supply fields. The
// objectName and the lookup key both use this spelling, so change neither alone.
Field occupancyField(int row, int col)
{
    return {.name = QStringLiteral("vazeeyat_sokoonat"),
            .caption = QStringLiteral("وضعیت سکونت"),
            .kind = FieldKind::Learned,
            .group = 2,
            .row = row,
            .col = col,
            .lookup = QStringLiteral("vazeeyat_sokoonat")};
}

// Takes a span in place of a column because the field starts at column 0. The other-property form
// passes 6, which covers columns 0 to 5.
Field buildingStateField(int row, int span)
{
    return {.name = QStringLiteral("vaziyat_sakhtemani"),
            .caption = QStringLiteral("وضعیت ساختمانی"),
            .kind = FieldKind::Edit,
            .group = 2,
            .row = row,
            .col = 0,
            .span = span};
}

// TF_MaFoSayer describes a field of its own under this same name, with another caption and column.
// The two must not meet in one form, where controls are looked up by name.
Field produceField(int row, int span)
{
    return {.name = QStringLiteral("mahsool_type"),
            .caption = QStringLiteral("نوع محصول"),
            .kind = FieldKind::Edit,
            .group = 2,
            .row = row,
            .col = 0,
            .span = span};
}

// The water, gas and power fields each start at column 0, so each needs a row to itself: the
// other-property form gives them rows 6, 7 and 8.
Field waterSupplyField(int row, int span)
{
    return {.name = QStringLiteral("vaziyat_abresani"),
            .caption = QStringLiteral("وضعیت آبرسانی"),
            .kind = FieldKind::Edit,
            .group = 2,
            .row = row,
            .col = 0,
            .span = span};
}

Field gasSupplyField(int row, int span)
{
    return {.name = QStringLiteral("vaziyat_gazresani"),
            .caption = QStringLiteral("وضعیت گاز رسانی"),
            .kind = FieldKind::Edit,
            .group = 2,
            .row = row,
            .col = 0,
            .span = span};
}

// The control and the table column have different names here, vaziyat_barghresani and
// vaziyat_bargh. The .column entry is what joins them, so keep it if either name changes.
Field powerSupplyField(int row, int span)
{
    return {.name = QStringLiteral("vaziyat_barghresani"),
            .caption = QStringLiteral("وضعیت برق رسانی"),
            .kind = FieldKind::Edit,
            .group = 2,
            .row = row,
            .col = 0,
            .column = QStringLiteral("vaziyat_bargh"),
            .span = span};
}

// Takes three columns in a row from col. With col 2 the fields stand at 2, 3 and 4, which is why
// the other-property form puts its amenities button at column 5. The third field also names its
// label and unit label explicitly, and code that looks these up depends on the exact names.
QList<Field> frontageFields(int row, int col)
{
    return {
        {.name = QStringLiteral("toole_bar"),
         .caption = QStringLiteral("طول بر"),
         .kind = FieldKind::Edit,
         .group = 2,
         .row = row,
         .col = col,
         .unit = QStringLiteral("متر"),
         .asciiDigits = true},
        {.name = QStringLiteral("arze_gozar"),
         .caption = QStringLiteral("عرض گذر"),
         .kind = FieldKind::Edit,
         .group = 2,
         .row = row,
         .col = col + 1,
         .unit = QStringLiteral("متر"),
         .asciiDigits = true},
        {.name = QStringLiteral("eslahi"),
         .caption = QStringLiteral("اصلاحی"),
         .kind = FieldKind::Edit,
         .group = 2,
         .row = row,
         .col = col + 2,
         .unit = QStringLiteral("متر"),
         .labelName = QStringLiteral("Label15"),
         .unitName = QStringLiteral("Label_eslahi"),
         .asciiDigits = true},
    };
}

// The permit type starts hidden and appears when the box is ticked, which needs permitToggle in
// the form's toggles. Give both the same typeLabelName, or the toggle addresses a label that the
// field does not have. With col 0 and typeSpan 2 the box is at column 0 and the type covers 1 and
// 2.
QList<Field> permitFields(int row, int col, const QString& typeLabelName, int typeSpan)
{
    return {
        {.name = QStringLiteral("javaz"),
         .caption = QStringLiteral("جواز دارد"),
         .kind = FieldKind::Check,
         .group = 2,
         .row = row,
         .col = col},
        {.name = QStringLiteral("javaz_type"),
         .caption = QStringLiteral("نوع جواز"),
         .kind = FieldKind::Edit,
         .group = 2,
         .row = row,
         .col = col + 1,
         .labelName = typeLabelName,
         .hidden = true,
         .span = typeSpan},
    };
}

// Lists the label beside the edit, so that the caption appears and disappears together with its
// control.
Toggle permitToggle(const QString& typeLabelName)
{
    return {.check = QStringLiteral("javaz"), .shows = {QStringLiteral("javaz_type"), typeLabelName}};
}

// Each price spans two columns, the total 0 and 1, the per-metre price 2 and 3, so the row is free
// from column 4 on. The total and the price per metre are described as separate entries, and
// nothing here derives one from the other.
QList<Field> priceFields(int row)
{
    return {
        {.name = QStringLiteral("fee_kol"),
         .caption = QStringLiteral("قیمت کل"),
         .kind = FieldKind::Money,
         .group = 2,
         .row = row,
         .col = 0,
         .unit = QStringLiteral("تومان"),
         .labelName = QStringLiteral("Label34"),
         .unitName = QStringLiteral("Label_fee_kol"),
         .span = 2},
        {.name = QStringLiteral("fee_metri"),
         .caption = QStringLiteral("قیمت متری"),
         .kind = FieldKind::Money,
         .group = 2,
         .row = row,
         .col = 2,
         .unit = QStringLiteral("تومان"),
         .labelName = QStringLiteral("Label33"),
         .unitName = QStringLiteral("Label_fee_metri"),
         .span = 2},
    };
}

// The last two fields start hidden, so a form that uses them also needs appraisalToggle in its
// toggles, or they stay out of sight. The box is at column 0, the name at 1 and the amount at 2
// and 3. Their labels get fixed names because the toggle refers to them.
QList<Field> appraisalFields(int row)
{
    return {
        {.name = QStringLiteral("karshenasi"),
         .caption = QStringLiteral("کارشناسی شده"),
         .kind = FieldKind::Check,
         .group = 2,
         .row = row,
         .col = 0},
        {.name = QStringLiteral("karshenasi_name"),
         .caption = QStringLiteral("نام کارشناس"),
         .kind = FieldKind::Edit,
         .group = 2,
         .row = row,
         .col = 1,
         .labelName = QStringLiteral("Label46"),
         .hidden = true},
        {.name = QStringLiteral("karshenasi_mablagh"),
         .caption = QStringLiteral("مبلغ کارشناسی"),
         .kind = FieldKind::Money,
         .group = 2,
         .row = row,
         .col = 2,
         .unit = QStringLiteral("تومان"),
         .labelName = QStringLiteral("Label47"),
         .unitName = QStringLiteral("Label_karshenasi_mablagh"),
         .hidden = true,
         .span = 2},
    };
}

// Names five widgets: the two fields, their captions and the unit label of the amount. The strings
// repeat those in appraisalFields, so a label renamed there has to be renamed here, or it no
// longer follows the check box.
Toggle appraisalToggle()
{
    return {.check = QStringLiteral("karshenasi"),
            .shows = {QStringLiteral("karshenasi_name"), QStringLiteral("karshenasi_mablagh"),
                      QStringLiteral("Label46"), QStringLiteral("Label47"),
                      QStringLiteral("Label_karshenasi_mablagh")}};
}

// The source field follows notes.row, not row, and stands at column 0. For the villa form, row 9
// with notes at row 9, column 2, span 3 puts the notes over columns 2 to 4 and the source on row
// 10. Whatever shares that next row has to start at column 1 or later.
QList<Field> closingFields(int row, GridPlace notes)
{
    return {
        {.name = QStringLiteral("takhfif"),
         .caption = QStringLiteral("امکان تخفیف دارد"),
         .kind = FieldKind::Check,
         .group = 2,
         .row = row,
         .col = 0},
        {.name = QStringLiteral("ajale"),
         .caption = QStringLiteral("مالک عجله دارد"),
         .kind = FieldKind::Check,
         .group = 2,
         .row = row,
         .col = 1},
        {.name = QStringLiteral("info_melk"),
         .caption = QStringLiteral("توضیحات ملک"),
         .kind = FieldKind::Memo,
         .group = 2,
         .row = notes.row,
         .col = notes.col,
         .span = notes.span},
        {.name = QStringLiteral("manba_etela"),
         .caption = QStringLiteral("منبع اطلاعاتی"),
         .kind = FieldKind::Learned,
         .group = 2,
         .row = notes.row + 1,
         .col = 0,
         .lookup = QStringLiteral("manba")},
    };
}

// The delete button goes right after the picture button, at firstCol + 1, so saveCol has to be at
// least firstCol + 2. For land, firstCol 1 and saveCol 3 give picture 1, delete 2, and edit and
// save together at 3. For villas, saveCol 4 leaves column 3 empty.
QList<Field> actionButtons(int row, int firstCol, int saveCol)
{
    return joinFields({{{.name = QStringLiteral("BitBtn2"),
                         .caption = QStringLiteral("افزودن فایل عکس یا نقشه"),
                         .kind = FieldKind::Button,
                         .group = 2,
                         .row = row,
                         .col = firstCol}},
                       forms::recordButtons(row, saveCol, firstCol + 1, saveCol)});
}

// Takes two cells, col and col + 1, even though the labels are hidden. The forms pass the column
// after the save button, such as 5 when saveCol is 4, so that no cell is used twice. The second
// label bears the name of the key column of the malekin table.
QList<Field> stateLabels(int row, int col)
{
    return {
        {.name = QStringLiteral("aks"),
         .caption = QStringLiteral("عکس"),
         .kind = FieldKind::HiddenLabel,
         .group = 2,
         .row = row,
         .col = col},
        {.name = QStringLiteral("id_malekin"),
         .caption = QStringLiteral("کد مالکین"),
         .kind = FieldKind::HiddenLabel,
         .group = 2,
         .row = row,
         .col = col + 1},
    };
}

} // namespace vrn
