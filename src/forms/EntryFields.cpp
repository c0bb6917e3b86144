// Builders of the fields both families of entry forms share.
#include "forms/EntryFields.h"

namespace vrn::forms {

// The order of the runs counts: EntryForm creates and collects fields in list order, and its
// stable tab sort keeps that order for fields in the same place.
QList<Field> joinFields(std::initializer_list<QList<Field>> runs)
{
    QList<Field> fields;
    for (const QList<Field>& run : runs)
        fields.append(run);
    return fields;
}

QList<Field> personStrip(const QString& personField, const QString& dateField, const QString& dateLabelName,
                         const QStringList& separatorNames)
{
    // Some fields share a cell because they are not meant to be seen together. BitBtn8 starts
    // hidden over BitBtn4, and the tarikh label lies in the date's column until
    // EntryForm::showCreationStamp hides the date and shows the stamp labels.
    return {
        {.name = personField,
         .caption = QStringLiteral("نام و نام خانوادگی"),
         .kind = FieldKind::Person,
         .group = 1,
         .row = 0,
         .col = 0,
         .span = 2},
        // The person card lies over the picker buttons, a little higher: its tab comes before the name.
        {.name = QStringLiteral("BitBtn8"),
         .caption = QStringLiteral("سایر اطلاعات"),
         .kind = FieldKind::Button,
         .group = 1,
         .row = 0,
         .col = 2,
         .hidden = true,
         .tabCol = -1},
        {.name = QStringLiteral("BitBtn4"), .kind = FieldKind::Button, .group = 1, .row = 0, .col = 2},
        {.name = QStringLiteral("BitBtn5"), .kind = FieldKind::Button, .group = 1, .row = 0, .col = 3},
        {.name = dateField,
         .caption = QStringLiteral("تاریخ "),
         .kind = FieldKind::Date,
         .group = 1,
         .row = 0,
         .col = 4,
         .labelName = dateLabelName,
         .separatorNames = separatorNames},
        {.name = QStringLiteral("tarikh"),
         .caption = QStringLiteral("تاریخ ثبت"),
         .kind = FieldKind::HiddenLabel,
         .group = 1,
         .row = 0,
         .col = 4},
        {.name = QStringLiteral("zaman"),
         .caption = QStringLiteral("زمان ثبت"),
         .kind = FieldKind::HiddenLabel,
         .group = 1,
         .row = 0,
         .col = 5},
        {.name = QStringLiteral("karbar"),
         .caption = QStringLiteral("کاربر ثبت"),
         .kind = FieldKind::HiddenLabel,
         .group = 1,
         .row = 0,
         .col = 6},
        {.name = QStringLiteral("id_ashkhas"),
         .caption = QStringLiteral("کد شخص"),
         .kind = FieldKind::HiddenLabel,
         .group = 1,
         .row = 0,
         .col = 7},
    };
}

Field regionField(int row, int col, bool sorted)
{
    // The record keeps the value in mantaghe_melk, while its suggestions come from the mantaghe
    // list. That list name also matters in EntryForm::newLookupValues, where a new region brings
    // the start of the postal code with it.
    return {.name = QStringLiteral("mantaghe_melk"),
            .caption = QStringLiteral("منطقه"),
            .kind = FieldKind::Learned,
            .group = 2,
            .row = row,
            .col = col,
            .lookup = QStringLiteral("mantaghe"),
            .sorted = sorted};
}

Field positionField(int row, int col)
{
    // The record column and the list column differ, so EntryForm::applyLengths limits the text to
    // the shorter of position_melk and position.
    return {.name = QStringLiteral("position_melk"),
            .caption = QStringLiteral("موقعیت جغرافیایی"),
            .kind = FieldKind::Learned,
            .group = 2,
            .row = row,
            .col = col,
            .lookup = QStringLiteral("position")};
}

Field usageField(int row, int col)
{
    return {.name = QStringLiteral("karbari_melk"),
            .caption = QStringLiteral("نوع کاربری"),
            .kind = FieldKind::Learned,
            .group = 2,
            .row = row,
            .col = col,
            .lookup = QStringLiteral("karbari")};
}

Field deedField(int row, int col)
{
    // Naming the caption replaces the default caption_sanad_type, so a deal that relabels this
    // field has to address Label42.
    return {.name = QStringLiteral("sanad_type"),
            .caption = QStringLiteral("وضعیت سند"),
            .kind = FieldKind::Learned,
            .group = 2,
            .row = row,
            .col = col,
            .lookup = QStringLiteral("sanad"),
            .labelName = QStringLiteral("Label42")};
}

Field progressField(int row, int col)
{
    // No column is given, so the objectName pishraft serves as the record column, and here it is
    // the name of the list as well.
    return {.name = QStringLiteral("pishraft"),
            .caption = QStringLiteral("مرحله پیشرفت"),
            .kind = FieldKind::Learned,
            .group = 2,
            .row = row,
            .col = col,
            .lookup = QStringLiteral("pishraft"),
            .labelName = QStringLiteral("Label43")};
}

Field amenitiesButton(int row, int col)
{
    // Nothing is connected here: EntryForm::build attaches the actions by objectName, so changing
    // the name would cut the button off.
    return {.name = QStringLiteral("BitBtn1"),
            .caption = QStringLiteral("امکانات"),
            .kind = FieldKind::Button,
            .group = 2,
            .row = row,
            .col = col};
}

QList<Field> recordButtons(int row, int saveCol, int removeCol, int editCol)
{
    // Delete and edit start hidden and save starts shown, the state of a new record.
    // EntryForm::showStoredMode reverses this for a stored one, and EntryForm::mode reads the
    // state back from the buttons.
    return {
        {.name = QStringLiteral("BitBtn6"),
         .caption = QStringLiteral("حذف"),
         .kind = FieldKind::Button,
         .group = 2,
         .row = row,
         .col = removeCol,
         .hidden = true},
        {.name = QStringLiteral("BitBtn7"),
         .caption = QStringLiteral("ویرایش"),
         .kind = FieldKind::Button,
         .group = 2,
         .row = row,
         .col = editCol,
         .hidden = true},
        {.name = QStringLiteral("BitBtn3"),
         .caption = QStringLiteral("ثبت"),
         .kind = FieldKind::Button,
         .group = 2,
         .row = row,
         .col = saveCol},
    };
}

// Makes the two ends from one description. Column s_zamin at col 2 with span 2 gives min_s_zamin
// at col 2 and max_s_zamin at col 4; with namedUnits their unit labels are Label_min_s_zamin and
// Label_max_s_zamin.
QList<Field> rangeFields(const Range& range, int row, int col, int span)
{
    const QString ends[2] = {QStringLiteral("min_"), QStringLiteral("max_")};
    const QString captions[2] = {range.minCaption, range.maxCaption};
    const QString labels[2] = {range.minLabel, range.maxLabel};
    QList<Field> fields;
    for (int i = 0; i < 2; ++i) {
        // The prefixed name is also the database column, because no separate column is set below.
        const QString name = ends[i] + range.column;
        // asciiDigits is needed only for plain edits, as EntryForm::fieldValue converts Digits
        // fields anyway and reads Money through its own control. Only the minimum can take a
        // point.
        fields.append({.name = name,
                       .caption = captions[i],
                       .kind = range.kind,
                       .group = 2,
                       .row = row,
                       .col = col + i * span,
                       .unit = range.unit,
                       .labelName = labels[i],
                       .unitName = range.namedUnits ? QStringLiteral("Label_") + name : QString(),
                       .span = span,
                       .asciiDigits = range.kind == FieldKind::Edit,
                       .takesPoint = i == 0 && range.minTakesPoint});
    }
    return fields;
}

} // namespace vrn::forms
