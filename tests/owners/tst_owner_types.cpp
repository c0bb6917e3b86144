// The ten owners' listing forms as a user meets them, type by type: every field stored in its own
// column, a file opened and edited unchanged, the deal's captions and hidden fields, the toggles, the
// read-only view, the other-property kind and a file deleted behind an open form.
#include <algorithm>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "common/AppState.h"
#include "common/Errors.h"
#include "common/NumberEdit.h"
#include "common/PersonHandBack.h"
#include "common/Services.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "owners/Emkanat.h"
#include "owners/MaForoosh.h"
#include "owners/OwnerForm.h"
#include "owners/OwnerForms.h"
#include "owners/OwnerOpener.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::SecondWorkstation;
using test::TestDatabase;

namespace {

namespace Texts {
// The message tests compare the recorder's texts whole with these constants, so a single letter or
// space changed in the program's wording makes them fail.
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString edited = QStringLiteral("اطلاعات ویرایش گردید");
// Also expected from the other-property form when owner and address are filled and only the kind
// is empty, because the one text covers the three required fields.
const QString kindRequired = QStringLiteral("نام مالک، آدرس ملک و نوع ملک حتما باید وارد شود");
const QString confirmDelete =
    QStringLiteral("کلیه قرار دادهای مربوط به این ملک نیز حذف می گردد! آیا مایلید؟");
// Stands before the kind in melk_type on the other-property form: the kind "سوله" is stored as
// "سایر-سوله" and is shown again without the prefix.
const QString kindPrefix = QStringLiteral("سایر-");
// The designed texts of Label34 and Label33. dealAdaptsCaptionsAndFields() falls back on them when
// no text is given for a visible label, which happens for a sale.
const QString totalPrice = QStringLiteral("قیمت کل");
const QString pricePerMetre = QStringLiteral("قیمت متری");
} // namespace Texts

// Design caption (the sale's) of each form.
const QHash<QString, QString>& saleCaptions()
{
    // Keyed by class name and read with value(), so a form without an entry would give an empty
    // caption instead of an error; a form added to ownerFormTypes() needs a line here.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("TF_MaFoAparteman"), QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> آپارتمان")},
        {QStringLiteral("TF_MaFoVila"), QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> ویلا و خانه")},
        {QStringLiteral("TF_MaFoMaghaze"), QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> مغازه")},
        {QStringLiteral("TF_MaFoZamin"), QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> زمین")},
        {QStringLiteral("TF_MaFoBagh"), QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> باغ و باغچه")},
        {QStringLiteral("TF_MaFoKargah"),
         QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> کارخانه و کارگاه")},
        {QStringLiteral("TF_MaFoAnbar"), QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> انبار و سالن")},
        {QStringLiteral("TF_MaFoGolkhane"), QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> گلخانه")},
        {QStringLiteral("TF_MaFoDamdari"),
         QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> دامداری و دامپروری")},
        {QStringLiteral("TF_MaFoSayer"), QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> سایر")},
    };
    return captions;
}

// The stored type word of each form but the other-property one.
const QHash<QString, QString>& typeWords()
{
    // The other-property form has no entry because its stored word is put together from the prefix
    // and the typed kind; storedWord() makes that choice.
    static const QHash<QString, QString> words = {
        {QStringLiteral("TF_MaFoAparteman"), QStringLiteral("آپارتمان")},
        {QStringLiteral("TF_MaFoVila"), QStringLiteral("ویلا")},
        {QStringLiteral("TF_MaFoMaghaze"), QStringLiteral("مغازه")},
        {QStringLiteral("TF_MaFoZamin"), QStringLiteral("زمین")},
        {QStringLiteral("TF_MaFoBagh"), QStringLiteral("باغ")},
        {QStringLiteral("TF_MaFoKargah"), QStringLiteral("کارگاه")},
        {QStringLiteral("TF_MaFoAnbar"), QStringLiteral("انبار")},
        {QStringLiteral("TF_MaFoGolkhane"), QStringLiteral("گلخانه")},
        {QStringLiteral("TF_MaFoDamdari"), QStringLiteral("دامداری")},
    };
    return words;
}

// Window captions by form for the five deals but sale, in the order of dealWords() from its second.
const QHash<QString, QStringList>& dealCaptions()
{
    // The spellings are expected letter for letter. The apartment and the house write "مالکین"
    // with the Persian yeh, the remaining forms "مالکين" with the Arabic one, and their deposit
    // caption starts at "اطلاعات" without the word before it. The title is compared by code point,
    // so making the letters uniform here would break the match. Each list needs its five entries
    // in deal order, because it is read by position.
    static const QHash<QString, QStringList> captions = {
        {QStringLiteral("TF_MaFoAparteman"),
         {QStringLiteral("ورود اطلاعات -> مالکین -> رهن-> آپارتمان"),
          QStringLiteral("ورود اطلاعات -> مالکین -> اجاره-> آپارتمان"),
          QStringLiteral("ورود اطلاعات -> مالکین -> رهن و اجاره -> آپارتمان"),
          QStringLiteral("ورود اطلاعات -> مالکین -> سرقفلی-> آپارتمان"),
          QStringLiteral("ورود اطلاعات -> مالکین -> پیش فروش -> آپارتمان")}},
        {QStringLiteral("TF_MaFoVila"),
         {QStringLiteral("ورود اطلاعات -> مالکین -> رهن-> ویلا و خانه"),
          QStringLiteral("ورود اطلاعات -> مالکین -> اجاره-> ویلا و خانه"),
          QStringLiteral("ورود اطلاعات -> مالکین -> رهن و اجاره -> ویلا و خانه"),
          QStringLiteral("ورود اطلاعات -> مالکین -> سرقفلی-> ویلا و خانه"),
          QStringLiteral("ورود اطلاعات -> مالکین -> پیش فروش -> ویلا و خانه")}},
        {QStringLiteral("TF_MaFoMaghaze"),
         {QStringLiteral("اطلاعات -> مالکين -> رهن-> مغازه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> مغازه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> مغازه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> مغازه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> مغازه")}},
        {QStringLiteral("TF_MaFoZamin"),
         {QStringLiteral("اطلاعات -> مالکين -> رهن-> زمین"),
          QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> زمین"),
          QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> زمین"),
          QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> زمین"),
          QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> زمین")}},
        {QStringLiteral("TF_MaFoBagh"),
         {QStringLiteral("اطلاعات -> مالکين -> رهن-> باغ و باغچه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> باغ و باغچه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> باغ و باغچه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> باغ و باغچه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> باغ و باغچه")}},
        {QStringLiteral("TF_MaFoKargah"),
         {QStringLiteral("اطلاعات -> مالکين -> رهن-> کارخانه و کارگاه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> کارخانه و کارگاه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> کارخانه و کارگاه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> کارخانه و کارگاه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> کارخانه و کارگاه")}},
        {QStringLiteral("TF_MaFoAnbar"),
         {QStringLiteral("اطلاعات -> مالکين -> رهن-> انبار و سالن"),
          QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> انبار و سالن"),
          QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> انبار و سالن"),
          QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> انبار و سالن"),
          QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> انبار و سالن")}},
        {QStringLiteral("TF_MaFoDamdari"),
         {QStringLiteral("اطلاعات -> مالکين -> رهن-> دامداری و دامپروری"),
          QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> دامداری و دامپروری"),
          QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> دامداری و دامپروری"),
          QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> دامداری و دامپروری"),
          QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> دامداری و دامپروری")}},
        {QStringLiteral("TF_MaFoGolkhane"),
         {QStringLiteral("اطلاعات -> مالکين -> رهن-> گلخانه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> گلخانه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> گلخانه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> گلخانه"),
          QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> گلخانه")}},
        {QStringLiteral("TF_MaFoSayer"),
         {QStringLiteral("اطلاعات -> مالکين -> رهن-> سایر"),
          QStringLiteral("ورود اطلاعات -> مالکين -> اجاره-> سایر"),
          QStringLiteral("ورود اطلاعات -> مالکين -> رهن و اجاره -> سایر"),
          QStringLiteral("ورود اطلاعات -> مالکين -> سرقفلي-> سایر"),
          QStringLiteral("ورود اطلاعات -> مالکين -> پيش فروش -> سایر")}},
    };
    return captions;
}

// Texts of Label34 and Label33 by group of forms and deal; an empty text leaves the label as designed.
const QHash<QString, QHash<QString, QStringList>>& dealLabels()
{
    // Each pair is Label34, then Label33. The empty texts sit at the label the deal hides: the
    // second for a deposit, the first for a rent. The test compares only visible labels, so the
    // apartment's Label34 text under a rent is not looked at either.
    static const QHash<QString, QHash<QString, QStringList>> labels = {
        {QStringLiteral("apartment"),
         {{QStringLiteral("رهن"), {QStringLiteral("فیمت رهن"), QString()}},
          {QStringLiteral("اجاره"), {QStringLiteral("فیمت رهن"), QStringLiteral("فیمت اجاره")}},
          {QStringLiteral("رهن و اجاره"), {QStringLiteral("فیمت رهن"), QStringLiteral("فیمت اجاره")}},
          {QStringLiteral("سرقفلی"), {QStringLiteral("قیمت کل"), QStringLiteral("قیمت متری")}},
          {QStringLiteral("پیش فروش"), {QStringLiteral("قیمت کل"), QStringLiteral("قیمت متری")}}}},
        {QStringLiteral("villa"),
         {{QStringLiteral("رهن"), {QStringLiteral("قیمت رهن"), QString()}},
          {QStringLiteral("اجاره"), {QString(), QStringLiteral("قیمت اجاره")}},
          {QStringLiteral("رهن و اجاره"), {QStringLiteral("قیمت رهن"), QStringLiteral("قیمت اجاره")}},
          {QStringLiteral("سرقفلی"), {QStringLiteral("قیمت کل"), QStringLiteral("قیمت متری")}},
          {QStringLiteral("پیش فروش"), {QStringLiteral("قیمت کل"), QStringLiteral("قیمت متری")}}}},
        {QStringLiteral("shop"),
         {{QStringLiteral("رهن"), {QStringLiteral("قيمت رهن"), QString()}},
          {QStringLiteral("اجاره"), {QString(), QStringLiteral("قيمت اجاره")}},
          {QStringLiteral("رهن و اجاره"), {QStringLiteral("قيمت رهن"), QStringLiteral("قيمت اجاره")}},
          {QStringLiteral("سرقفلی"), {QStringLiteral("قيمت کل"), QStringLiteral("قيمت متری")}},
          {QStringLiteral("پیش فروش"), {QStringLiteral("قيمت کل"), QStringLiteral("قيمت متری")}}}},
        {QStringLiteral("land"),
         {{QStringLiteral("رهن"), {QStringLiteral("قيمت رهن"), QString()}},
          {QStringLiteral("اجاره"), {QString(), QStringLiteral("قيمت اجاره")}},
          {QStringLiteral("رهن و اجاره"), {QStringLiteral("قيمت رهن"), QStringLiteral("قيمت اجاره")}},
          {QStringLiteral("سرقفلی"), {QStringLiteral("قيمت کل"), QStringLiteral("قيمت متری")}},
          {QStringLiteral("پیش فروش"), {QStringLiteral("قيمت کل"), QStringLiteral("قيمت متری")}}}},
    };
    // Only four groups exist. A form that is not the apartment, the house or the shop is looked up
    // under "land".
    return labels;
}

const QStringList& dealWords()
{
    // The order matters, because other code here works by position: 0 is the sale, 1 the deposit,
    // 2 the rent and 4 the goodwill, and the lists of dealCaptions() follow from position 1.
    // Inserting or moving a word shifts all of these.
    static const QStringList words = {QStringLiteral("فروش"),   QStringLiteral("رهن"),
                                      QStringLiteral("اجاره"),  QStringLiteral("رهن و اجاره"),
                                      QStringLiteral("سرقفلی"), QStringLiteral("پیش فروش")};
    return words;
}

// Most tests work under this deal because it hides neither of the two prices nor the appraisal,
// the deed, the construction stage and the correction.
const QString& sale()
{
    return dealWords().at(0);
}

const QString& goodwill()
{
    return dealWords().at(4);
}

// The columns every listing form writes on a save with everything filled.
const QStringList& commonColumns()
{
    // Taken together with a type's own columns as the exact set of non-null columns, so a column
    // missing here is reported as extra. The audit column "log" is left out on purpose: a newly
    // saved file must still have it null, and only an edit fills it.
    static const QStringList columns = {
        QStringLiteral("id_malekin"),
        QStringLiteral("id_ashkhas"),
        QStringLiteral("name_malek"),
        QStringLiteral("tell_ashkhas"),
        QStringLiteral("address_melk"),
        QStringLiteral("code_posti"),
        QStringLiteral("pelak"),
        QStringLiteral("mantaghe_melk"),
        QStringLiteral("position_melk"),
        QStringLiteral("karbari_melk"),
        QStringLiteral("sanad_type"),
        QStringLiteral("s_zamin"),
        QStringLiteral("karshenasi"),
        QStringLiteral("karshenasi_name"),
        QStringLiteral("karshenasi_mablagh"),
        QStringLiteral("fee_kol"),
        QStringLiteral("fee_metri"),
        QStringLiteral("takhfif"),
        QStringLiteral("ajale"),
        QStringLiteral("info_melk"),
        QStringLiteral("manba_etela"),
        QStringLiteral("moamele_type"),
        QStringLiteral("melk_type"),
        QStringLiteral("malekin_date"),
        QStringLiteral("malekin_time"),
        QStringLiteral("user_name"),
    };
    return columns;
}

// The test rows and the cleanup both come from this list, so a type added to ownerFormTypes() is
// tested at once and then needs its captions, type word and own columns in the tables here.
QStringList allTypes()
{
    QStringList classes;
    for (const OwnerFormType& t : ownerFormTypes())
        classes << t.className;
    return classes;
}

bool isOtherForm(const QString& className)
{
    return className == QLatin1String("TF_MaFoSayer");
}

// The column a control of a form is stored in, as the documents name it.
QString storedColumn(const QString& className, const QString& control)
{
    // Two controls are not named after their column. The electricity control is renamed wherever
    // it occurs, while mahsool_type goes to melk_type on the other-property form only; on the
    // remaining forms that have it, it keeps a column of its own.
    if (control == QLatin1String("vaziyat_barghresani"))
        return QStringLiteral("vaziyat_bargh");
    if (control == QLatin1String("mahsool_type") && isOtherForm(className))
        return QStringLiteral("melk_type");
    return control;
}

TDatabase& db()
{
    return TDatabase::instance();
}

// Returns the new person's id, which the tests use as id_ashkhas of a file and as the person
// handed back to a form.
qint64 addPerson(const QString& name)
{
    return db().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), name},
                                                   {QStringLiteral("tell_ashkhas"), QStringLiteral("0912")}});
}

// A stored file of a type, with what the required checks need.
qint64 addFile(qint64 person, const QVariant& melkType, const QVariant& deal, const Row& more = {})
{
    // The owner's name is built from the person's id just as choosePerson() builds it. A null
    // melkType is passed on as null, which the test of files without a type relies on.
    Row row = {{QStringLiteral("id_ashkhas"), person},
               {QStringLiteral("name_malek"), QStringLiteral("مالک %1").arg(person)},
               {QStringLiteral("address_melk"), QStringLiteral("نشانی")},
               {QStringLiteral("melk_type"), melkType},
               {QStringLiteral("moamele_type"), deal}};
    // Callers pass only columns not set above, such as {"javaz", -1} for a file with the permit
    // box ticked.
    row << more;
    return db().insert(QStringLiteral("malekin"), row);
}

// What melk_type holds for a file of this form. The kind counts for the other-property form only;
// for the nine others it is ignored and the fixed word is returned.
QVariant storedWord(const QString& className, const QString& kind = QStringLiteral("سوله"))
{
    return isOtherForm(className) ? QVariant(Texts::kindPrefix + kind)
                                  : QVariant(typeWords().value(className));
}

// Reads the row afresh on each call. A file that does not exist gives an empty record, and
// isNull() is true for a column the record lacks, so a null check alone does not prove that the
// file is there.
QSqlRecord fileRow(qint64 id)
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM malekin WHERE id_malekin = ?"), {id});
    return q.next() ? q.record() : QSqlRecord();
}

// Counts the whole table, which gives useful numbers only because init() empties it before each
// test row.
int fileCount()
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM malekin")).toInt();
}

// The highest id is taken for the file saved last, so it must be read after a save known to have
// succeeded; after a refused save it would return an earlier file. On an empty table the maximum
// is null and becomes 0.
qint64 newestId()
{
    return db().scalar(QStringLiteral("SELECT MAX(id_malekin) FROM malekin")).toLongLong();
}

// Only null counts as not filled: a column holding an empty string or a zero is listed. This is
// how an unticked amenity box, written as a value, still appears among the filled columns.
QStringList filledColumns(const QSqlRecord& row)
{
    QStringList names;
    for (int i = 0; i < row.count(); ++i)
        if (!row.isNull(i))
            names << row.fieldName(i);
    names.sort();
    return names;
}

// Every column but the audit text, as text.
QHash<QString, QVariant> withoutLog(const QSqlRecord& row)
{
    // The audit text is dropped because an edit adds to it, so a comparison with it could not
    // succeed. Keying by column name makes the comparison independent of column order, and null
    // columns stay in, so a column filled or emptied by mistake shows up.
    QHash<QString, QVariant> values;
    for (int i = 0; i < row.count(); ++i)
        if (row.fieldName(i) != QLatin1String("log"))
            values.insert(row.fieldName(i), row.value(i));
    return values;
}

// A fresh form of the type from the property-type menu, for a deal.
OwnerForm* newForm(const QString& className, const QString& deal)
{
    // chooseType() is called directly and not through the menu's button. That lets the caption
    // test open each type under the goodwill deal too, although the menu enables only the shop's
    // button then.
    return TF_MaForoosh::openFor(deal)->chooseType(className);
}

// Stands in for the clerk picking a person: the form's token addresses the delivery, and the name
// has the same pattern as in addFile().
void choosePerson(OwnerForm* form, qint64 person)
{
    PersonHandBack::deliverTo(form->description().token, QStringLiteral("مالک %1").arg(person), person);
}

// A control of the form's own window (the amenities dialog has a "BitBtn1" of its own).
QWidget* ownControl(const QWidget* form, const QString& name)
{
    // findChildren() also descends into dialogs that are children of the form, so the name alone
    // may match twice. window() gives the nearest top-level widget, which is the dialog for a
    // control of the dialog and the form for one of its own.
    for (QWidget* w : form->findChildren<QWidget*>(name))
        if (w->window() == form)
            return w;
    return nullptr;
}

// Asks whether the control itself was hidden, not whether it is on screen, so the answer does not
// depend on the form being shown. A control the form lacks counts as not shown; a check for false
// therefore passes for it, while a check for true fails.
bool shown(const QWidget* form, const QString& name)
{
    const QWidget* w = ownControl(form, name);
    return w && !w->isHidden();
}

// The input controls of the form itself (not of its amenities dialog), by objectName.
QList<QWidget*> inputs(OwnerForm* form)
{
    QList<QWidget*> found;
    for (auto* w : form->findChildren<QWidget*>()) {
        // The last condition skips the line edit inside an editable combo box. The box is filled
        // as a whole, and its inner edit is no field with a column.
        if (w->window() != form || w->objectName().isEmpty() || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        // A combo box without an edit line is left out, since setEditText() would have nothing to
        // write to. Hidden controls are not filtered, so the appraisal and permit fields are
        // filled whether or not their box has been ticked yet.
        auto* list = qobject_cast<QComboBox*>(w);
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
            (list && list->isEditable()))
            found << w;
    }
    return found;
}

// Types a distinct value into every input but the owner's name and ticks every box; returns what each
// control should store, by objectName.
QHash<QString, QString> fillEverything(OwnerForm* form)
{
    // The distinct values are the point: if two fields were stored in each other's columns, equal
    // values would hide it.
    QHash<QString, QString> typed;
    // Raised before use, so the first input gets 11. Checkboxes use up a number as well.
    int n = 10;
    for (QWidget* w : inputs(form)) {
        const QString name = w->objectName();
        // The name comes from choosePerson() and must stay as delivered. It is not in the returned
        // map, so the tests check only that its column is filled.
        if (name == QLatin1String("name_malek"))
            continue;
        ++n;
        // NumberEdit is asked for before QLineEdit, here and in shownValue(), so that an amount
        // goes in through setValue(). For n = 11 the value is 11000500, long enough to show
        // whether digits are lost on the way to the column.
        if (auto* money = qobject_cast<NumberEdit*>(w)) {
            money->setValue(1000000LL * n + 500);
            typed.insert(name, QString::number(1000000LL * n + 500));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // setText() does not consult a validator, so the choice is made here: an input with
            // one gets the bare number, such as "14", and the others a word with the number.
            const QString t = edit->validator() ? QString::number(n) : QStringLiteral("مقدار %1").arg(n);
            edit->setText(t);
            typed.insert(name, t);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            // Two lines, so that the line break has to survive storing and loading. What is
            // recorded is the text read back from the control, not the literal.
            memo->setPlainText(QStringLiteral("سطر %1\nسطر دوم").arg(n));
            typed.insert(name, memo->toPlainText());
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            list->setEditText(QStringLiteral("گزینه %1").arg(n));
            typed.insert(name, list->currentText());
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            // A real click, so the handlers that show the dependent fields run as for a user. It
            // toggles, so the box must start unticked for the recorded -1, the stored form of a
            // ticked box, to be right.
            box->click();
            typed.insert(name, QStringLiteral("-1"));
        }
    }
    return typed;
}

// What a control shows, in the form it is stored.
QString shownValue(OwnerForm* form, const QString& name)
{
    // The counterpart of fillEverything(): amounts as plain digits and boxes as "-1" or "0", so
    // that the result can be compared directly with the typed map after a file is opened.
    QWidget* w = form->control(name);
    if (auto* money = qobject_cast<NumberEdit*>(w))
        return money->digits();
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->isChecked() ? QStringLiteral("-1") : QStringLiteral("0");
    return form->text(name);
}

// Objects given to deleteLater() go only when their event is delivered, and no event loop runs
// between two tests. The null receiver means the pending deletes of all objects.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A new file of the type saved with everything filled; returns its id and what was typed.
std::pair<qint64, QHash<QString, QString>> saveFilledFile(const QString& className, MessageRecorder& messages)
{
    // The file is saved through the form as a user would do it: pick the owner, fill the inputs,
    // set two amenities, press the save button.
    const qint64 person = addPerson(QStringLiteral("مالک"));
    // Guarded, because the form belongs to the program and not to the test.
    QPointer<OwnerForm> form = newForm(className, sale());
    choosePerson(form, person);
    QHash<QString, QString> typed = fillEverything(form);
    // The land form has no amenities button; ownControl() then returns null, the cast passes the
    // null on and the block is skipped.
    if (auto* amenities = qobject_cast<QPushButton*>(ownControl(form, QStringLiteral("BitBtn1")))) {
        // The click has to return while the dialog is open, because the next lines type into it.
        amenities->click();
        form->amenities()->count(QStringLiteral("chahe_ab"))->setText(QStringLiteral("3"));
        form->amenities()->check(QStringLiteral("shoofaj"))->click();
    }
    // The new-file button; BitBtn7 writes an edit and BitBtn6 deletes.
    form->button(QStringLiteral("BitBtn3"))->click();
    // The id is given only if the success message was the one and only message. Any other outcome
    // gives 0, which the callers check with id > 0, so an older file cannot be mistaken for the
    // new one.
    return {messages.texts() == QStringList{Texts::saved} ? newestId() : 0, typed};
}

} // namespace

// Qt Test calls init() and cleanup() around each data row, so a row starts with empty tables,
// fresh global state and no open listing form. Several tests share a data function: a test may
// fetch only some of its columns, but changing such a function changes the rows of each test that
// calls it.
class TestOwnerTypes : public QObject
{
    Q_OBJECT

private slots:
    // One database serves the whole run; init() empties its tables, which avoids building it again
    // for each row.
    void initTestCase() { m_database = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { m_database.reset(); }
    void init()
    {
        // fileCount() and newestId() read the whole table, and the region test expects only its
        // own regions in "setting", so leftovers from an earlier row would falsify them.
        for (const char* table : {"malekin", "ashkhas", "setting", "gharardad", "user_log"})
            db().exec(QStringLiteral("TRUNCATE TABLE `%1`").arg(QLatin1String(table)));
        // The state is replaced first and the user set afterwards; the other way round the name
        // would be lost. user_name is among the columns a save must fill.
        appState() = AppState();
        appState().username = QStringLiteral("1");
        // Drops the hook set by readOnlyViewChangesTheOpenedFormOnly(). That hook refers to a
        // local variable of the test and must not be called in a later one.
        services() = Services();
        // Otherwise a person still waiting from an earlier row could reach the next form that asks
        // for one.
        PersonHandBack::clearWaiting();
    }
    void cleanup()
    {
        // Forms are registered by class name, and replacing one with null leaves none current. A
        // form left over with typed text would bring up the close question in the next row and add
        // a message that its test does not expect.
        for (const QString& className : allTypes())
            WindowRegistry::replace(className, nullptr);
        // The type menu is not among the listing forms and has to be closed on its own.
        if (QWidget* menu = WindowRegistry::current<TF_MaForoosh>())
            menu->close();
        // Must come last, because it carries out the deletes that the closing above has put off.
        flushDeletes();
    }

    // "own" holds the columns a type fills beyond commonColumns(), named as columns and not as
    // controls, so the electricity field is vaziyat_bargh here. "amenities" tells whether the form
    // has the amenities button.
    void everyFieldIsStoredInItsColumn_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<bool>("amenities");
        // Splits the blank-separated names; neighbouring literals join without a separator, so
        // each piece but the last must end in a blank.
        auto row = [](const char* className, const QString& own, bool amenities) {
            QTest::newRow(className) << QString::fromLatin1(className)
                                     << own.split(QLatin1Char(' '), Qt::SkipEmptyParts) << amenities;
        };
        row("TF_MaFoAparteman",
            QStringLiteral("pishraft t_tabaghe t_vahed_tabaghe kol_vahedha fee_kol_vahedha fee_metri_vahedha "
                           "tabaghe vahed zirbana khab ashpazkhane open_ash kafpoosh panjereh nama tell_melk "
                           "omre_bana bazsazi_shode gheir_ghabele_sokoonat vazeeyat_sokoonat"),
            true);
        row("TF_MaFoVila",
            QStringLiteral(
                "pishraft villa_type zirbana toole_bar arze_gozar eslahi khab ashpazkhane open_ash "
                "kafpoosh panjereh nama tell_melk omre_bana bazsazi_shode gheir_ghabele_sokoonat "
                "vazeeyat_sokoonat"),
            true);
        row("TF_MaFoMaghaze",
            QStringLiteral(
                "pishraft zirbana toole_bar arze_gozar eslahi shoghle_feli javaz javaz_type ertefa "
                "kafpoosh panjereh nama tell_melk omre_bana bazsazi_shode gheir_ghabele_sokoonat"),
            true);
        // The one type without amenities. The amenity box columns are still expected for it, since
        // they are written for each file, but chahe_ab must stay null.
        row("TF_MaFoZamin", QStringLiteral("toole_bar arze_gozar eslahi"), false);
        row("TF_MaFoBagh",
            QStringLiteral("divar_keshi zirbana toole_bar arze_gozar eslahi vaziyat_sakhtemani mahsool_type "
                           "vaziyat_abresani vaziyat_gazresani"),
            true);
        row("TF_MaFoKargah",
            QStringLiteral("divar_keshi zirbana toole_bar arze_gozar eslahi vaziyat_sakhtemani mahsool_type "
                           "vaziyat_abresani vaziyat_gazresani vaziyat_bargh tell_melk"),
            true);
        row("TF_MaFoAnbar",
            QStringLiteral("zirbana toole_bar arze_gozar eslahi vaziyat_sakhtemani vaziyat_gazresani "
                           "vaziyat_bargh tell_melk"),
            true);
        row("TF_MaFoGolkhane",
            QStringLiteral("divar_keshi zirbana toole_bar arze_gozar eslahi vaziyat_sakhtemani mahsool_type "
                           "vaziyat_abresani vaziyat_gazresani vaziyat_bargh tell_melk javaz javaz_type"),
            true);
        row("TF_MaFoDamdari",
            QStringLiteral("zirbana toole_bar arze_gozar eslahi vaziyat_sakhtemani mahsool_type "
                           "vaziyat_abresani vaziyat_gazresani vaziyat_bargh tell_melk javaz javaz_type"),
            true);
        // The kind goes into melk_type; the electricity field is stored as on the workshop form.
        row("TF_MaFoSayer",
            QStringLiteral("zirbana toole_bar arze_gozar eslahi vaziyat_sakhtemani vaziyat_abresani "
                           "vaziyat_gazresani vaziyat_bargh tell_melk"),
            true);
    }
    // Checks first which columns are filled and then what they hold. The first check catches a
    // field written to a column of another type, the second a value that landed in the wrong
    // column.
    void everyFieldIsStoredInItsColumn()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, own);
        QFETCH(bool, amenities);
        MessageRecorder messages;
        const auto [id, typed] = saveFilledFile(className, messages);
        QVERIFY(id > 0);
        const QSqlRecord row = fileRow(id);

        // Exactly the type's columns: the amenity boxes are always written, the well count when typed.
        QStringList expected = commonColumns() + own + TF_Emkanat::checkColumns();
        if (amenities)
            expected << QStringLiteral("chahe_ab");
        expected.sort();
        const QStringList filled = filledColumns(row);
        // The two lists are subtracted from each other both ways, so a failure names the columns:
        // with "a b" filled and "b c" expected it would report extra "a" and missing "c".
        QStringList extra = filled;
        QStringList missing = expected;
        for (const QString& c : expected)
            extra.removeAll(c);
        for (const QString& c : filled)
            missing.removeAll(c);
        QVERIFY2(
            extra.isEmpty() && missing.isEmpty(),
            qPrintable(QStringLiteral("extra: %1; missing: %2").arg(extra.join(' '), missing.join(' '))));

        // A mismatch prints the control's name, not the column's. Everything is compared as text,
        // so a numeric column has to give back exactly the digits typed.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            const QString column = storedColumn(className, it.key());
            // Only the other-property form maps a control to melk_type. Its typed "گزینه 20" or
            // similar must come back with the prefix in front.
            const QString value =
                column == QLatin1String("melk_type") ? Texts::kindPrefix + it.value() : it.value();
            QVERIFY2(row.value(column).toString() == value, qPrintable(it.key()));
        }
        QCOMPARE(row.value(QStringLiteral("moamele_type")).toString(), sale());
        if (!isOtherForm(className))
            QCOMPARE(row.value(QStringLiteral("melk_type")), QVariant(typeWords().value(className)));
        if (amenities) {
            QCOMPARE(row.value(QStringLiteral("chahe_ab")).toString(), QStringLiteral("3"));
            QCOMPARE(row.value(QStringLiteral("shoofaj")).toInt(), -1);
        }
    }

    void openedFileIsWrittenBackUnchanged_data() { everyFieldIsStoredInItsColumn_data(); }
    // Saves a full file, opens it, presses the edit button without touching anything and expects
    // the same row. A field that is loaded wrongly, or not at all, would be lost on such an edit.
    void openedFileIsWrittenBackUnchanged()
    {
        QFETCH(QString, className);
        MessageRecorder messages;
        const auto [id, typed] = saveFilledFile(className, messages);
        QVERIFY(id > 0);
        // Removes the message of the save, so that the later comparison sees the edit's message
        // alone.
        messages.clear();
        const QSqlRecord before = fileRow(id);

        QPointer<OwnerForm> form = namayesh_malekin(id);
        QVERIFY(form);
        QCOMPARE(form->description().className, className);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            QVERIFY2(shownValue(form, it.key()) == it.value(), qPrintable(it.key()));
        // The amenities are read without opening their dialog, so they must have been loaded with
        // the file. On the land form the count was never typed and has to be empty.
        QCOMPARE(form->amenities()->count(QStringLiteral("chahe_ab"))->text(),
                 before.isNull(QStringLiteral("chahe_ab")) ? QString() : QStringLiteral("3"));

        form->button(QStringLiteral("BitBtn7"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        const QSqlRecord after = fileRow(id);
        // The comparison includes malekin_date, malekin_time and user_name, so an edit must not
        // stamp the file anew. Only the audit text may change, and the next check requires that it
        // was written.
        QCOMPARE(withoutLog(after), withoutLog(before));
        QVERIFY(!after.value(QStringLiteral("log")).toString().isEmpty());
    }

    // One row for each pair of type and deal, including goodwill under types the menu does not
    // offer for it.
    void dealAdaptsCaptionsAndFields_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("deal");
        for (const QString& className : allTypes())
            for (const QString& deal : dealWords())
                QTest::addRow("%s %s", qPrintable(className), qPrintable(deal)) << className << deal;
    }
    void dealAdaptsCaptionsAndFields()
    {
        QFETCH(QString, className);
        QFETCH(QString, deal);
        OwnerForm* form = newForm(className, deal);
        // Position in dealWords(), on which the captions depend. For "اجاره" it is 2, so the
        // caption is entry 1 of the form's list; a sale is 0 and has its own table, since d - 1
        // would be out of range.
        const qsizetype d = dealWords().indexOf(deal);
        const bool forSale = d == 0;

        const QString caption =
            forSale ? saleCaptions().value(className) : dealCaptions().value(className).at(d - 1);
        // The file number follows this start of the title and is not compared.
        QVERIFY2(form->windowTitle().startsWith(caption + QStringLiteral(" -> فایل شماره ")),
                 qPrintable(form->windowTitle()));
        // The default for the forms without label texts of their own; only the three named below
        // have a separate group.
        QString group = QStringLiteral("land");
        if (className == QLatin1String("TF_MaFoAparteman"))
            group = QStringLiteral("apartment");
        else if (className == QLatin1String("TF_MaFoVila"))
            group = QStringLiteral("villa");
        else if (className == QLatin1String("TF_MaFoMaghaze"))
            group = QStringLiteral("shop");
        const QStringList labels =
            forSale ? QStringList{QString(), QString()} : dealLabels().value(group).value(deal);

        // A deposit shows the total only, a rent the per-metre price only.
        const bool total = deal != dealWords().at(2);
        const bool perMetre = deal != dealWords().at(1);
        // A price field goes with two labels, and the three must be shown or hidden together, or a
        // caption would stand beside nothing.
        for (const char* name : {"fee_kol", "Label34", "Label_fee_kol"})
            QVERIFY2(shown(form, QString::fromLatin1(name)) == total, name);
        for (const char* name : {"fee_metri", "Label33", "Label_fee_metri"})
            QVERIFY2(shown(form, QString::fromLatin1(name)) == perMetre, name);
        // A hidden label's text is not compared, because it does not matter to the user and the
        // table leaves it empty for some deals.
        if (total)
            QCOMPARE(form->text(QStringLiteral("Label34")),
                     labels.at(0).isEmpty() ? Texts::totalPrice : labels.at(0));
        if (perMetre)
            QCOMPARE(form->text(QStringLiteral("Label33")),
                     labels.at(1).isEmpty() ? Texts::pricePerMetre : labels.at(1));

        // Only a sale shows the appraisal, the deed, the construction stage and the correction.
        QStringList saleOnly = {QStringLiteral("karshenasi"), QStringLiteral("sanad_type"),
                                QStringLiteral("Label42")};
        // Not every form has the correction or the construction stage; the apartment has no
        // eslahi, the land no pishraft. Asking for the control first matters on a sale, where
        // shown() would return false for a missing one and fail the test.
        if (form->control(QStringLiteral("eslahi")))
            saleOnly << QStringLiteral("eslahi") << QStringLiteral("Label15")
                     << QStringLiteral("Label_eslahi");
        if (form->control(QStringLiteral("pishraft")))
            saleOnly << QStringLiteral("pishraft") << QStringLiteral("Label43");
        for (const QString& name : saleOnly)
            QVERIFY2(shown(form, name) == forSale, qPrintable(name));
    }

    // The menu's rule is tested at the buttons, then a shop is saved to see that the deal chosen
    // at the menu reaches moamele_type.
    void goodwillIsOfferedForShopsOnly()
    {
        MessageRecorder messages;
        TF_MaForoosh* menu = TF_MaForoosh::openFor(goodwill());
        QStringList enabled;
        for (const OwnerFormType& type : ownerFormTypes())
            if (menu->findChild<QPushButton*>(type.menuButton)->isEnabled())
                enabled << type.className;
        QCOMPARE(enabled, QStringList{QStringLiteral("TF_MaFoMaghaze")});

        const qint64 person = addPerson(QStringLiteral("مالک"));
        OwnerForm* shop = menu->chooseType(QStringLiteral("TF_MaFoMaghaze"));
        choosePerson(shop, person);
        // Owner and address are enough to save a shop; the kind is asked for on the other-property
        // form only.
        shop->setText(QStringLiteral("address_melk"), QStringLiteral("بازار"));
        shop->button(QStringLiteral("BitBtn3"))->click();
        QCOMPARE(messages.texts(), QStringList{Texts::saved});
        QCOMPARE(fileRow(newestId()).value(QStringLiteral("moamele_type")).toString(), goodwill());

        // The next deal offers every type again.
        menu = TF_MaForoosh::openFor(sale());
        for (const OwnerFormType& type : ownerFormTypes())
            QVERIFY(menu->findChild<QPushButton*>(type.menuButton)->isEnabled());
    }

    void togglesShowTheirFields_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("shows");
        // The text input must come first, because the test types into shows.first().
        const QStringList appraisal = {QStringLiteral("karshenasi_name"),
                                       QStringLiteral("karshenasi_mablagh"), QStringLiteral("Label46"),
                                       QStringLiteral("Label47"), QStringLiteral("Label_karshenasi_mablagh")};
        for (const QString& className : allTypes())
            QTest::addRow("%s appraisal", qPrintable(className)) << className << "karshenasi" << appraisal;
        // The permit box has the same name on these three forms, but the label beside its field is
        // Label20 on the shop and Label25 on the other two.
        QTest::newRow("shop permit") << "TF_MaFoMaghaze"
                                     << "javaz" << QStringList{"javaz_type", "Label20"};
        QTest::newRow("greenhouse permit") << "TF_MaFoGolkhane"
                                           << "javaz" << QStringList{"javaz_type", "Label25"};
        QTest::newRow("livestock permit") << "TF_MaFoDamdari"
                                          << "javaz" << QStringList{"javaz_type", "Label25"};
    }
    void togglesShowTheirFields()
    {
        QFETCH(QString, className);
        QFETCH(QString, check);
        QFETCH(QStringList, shows);
        OwnerForm* form = newForm(className, sale());
        // Collects the names in the order of "shows", so the result can be compared with the list
        // itself, and an empty list means that all of them are hidden.
        auto visible = [&] {
            QStringList names;
            for (const QString& name : shows)
                if (shown(form, name))
                    names << name;
            return names;
        };
        QCOMPARE(visible(), QStringList());
        auto* box = form->findChild<QCheckBox*>(check);
        box->click();
        QCOMPARE(visible(), shows);
        // The field is filled before the box is cleared, which makes the next checks show both
        // that hiding keeps the text and that the form now has unsaved typing.
        form->setText(shows.first(), QStringLiteral("12"));
        box->click();
        QCOMPARE(visible(), QStringList());
        QCOMPARE(shownValue(form, shows.first()), QStringLiteral("12")); // hiding keeps what was typed

        // A stored file with the box set opens with its fields shown, in place of the form typed in once
        // the clerk agrees.
        const qint64 id =
            addFile(addPerson(QStringLiteral("مالک")), storedWord(className), sale(), {{check, -1}});
        // Created only now, so it records just what opening the stored file brings up. Its default
        // answer lets the old form be closed; otherwise the stored file would not appear.
        MessageRecorder messages;
        OwnerForm* opened = namayesh_malekin(id);
        QCOMPARE(messages.texts(), QStringList{CloseQuestion::persian});
        QVERIFY(opened->isChecked(check));
        for (const QString& name : shows)
            QVERIFY2(shown(opened, name), qPrintable(name));
    }

    void readOnlyViewChangesTheOpenedFormOnly_data()
    {
        QTest::addColumn<QString>("className");
        for (const QString& className : allTypes())
            QTest::newRow(qPrintable(className)) << className;
    }
    // Two forms of different types are open together. The read-only state must apply to the opened
    // file alone and must not change the form on which a new file is being entered.
    void readOnlyViewChangesTheOpenedFormOnly()
    {
        QFETCH(QString, className);
        MessageRecorder messages;
        // The hook takes the place of the person's card and notes whose card was asked for; 0
        // means that it was not called.
        qint64 cardOf = 0;
        services().namayesh_ashkhas = [&cardOf](qint64 person) { cardOf = person; };
        const qint64 person = addPerson(QStringLiteral("مالک"));
        const qint64 id = addFile(person, storedWord(className), sale());
        // A new file of another type is being entered meanwhile.
        const QString otherClass = className == QLatin1String("TF_MaFoVila")
                                       ? QStringLiteral("TF_MaFoAparteman")
                                       : QStringLiteral("TF_MaFoVila");
        QPointer<OwnerForm> other = newForm(otherClass, sale());

        // The second argument asks for the read-only view.
        QPointer<OwnerForm> form = namayesh_malekin(id, true);
        QVERIFY(form && form->isVisible());
        for (const char* name : {"BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7"})
            QVERIFY2(!shown(form, QString::fromLatin1(name)), name);
        QVERIFY(shown(form, QStringLiteral("BitBtn8")));
        // The amenities can still be looked at where the form has them.
        QCOMPARE(shown(form, QStringLiteral("BitBtn1")), className != QLatin1String("TF_MaFoZamin"));

        // The guarded pointer turns null if the other form was deleted, so this proves that
        // opening the file did not close it.
        QVERIFY(other);
        QVERIFY(shown(other, QStringLiteral("BitBtn3")));
        QVERIFY(shown(other, QStringLiteral("BitBtn4")));
        QVERIFY(!shown(other, QStringLiteral("BitBtn8")));

        form->button(QStringLiteral("BitBtn8"))->click();
        QCOMPARE(cardOf, person);
        // The shortcut has to be dead as well, not only the hidden buttons: still one file
        // afterwards means that nothing new was saved. Escape, in contrast, must still close the
        // view.
        QTest::keyClick(form, Qt::Key_F5);
        QCOMPARE(fileCount(), 1);
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        // No message at all: a read-only form has nothing unsaved to ask about, and the ignored
        // key gives no warning.
        QVERIFY(messages.texts().isEmpty());
    }

    // Follows one file through a save, three edits and a refused edit, and then a refused new
    // file. The file is opened again before each edit, so each one starts from what was really
    // stored.
    void otherKindKeepsItsFormAcrossEdits()
    {
        MessageRecorder messages;
        const qint64 person = addPerson(QStringLiteral("مالک"));
        const QString kind = QStringLiteral("کارواش");
        const QString sayer = QStringLiteral("TF_MaFoSayer");
        const QString kindField = QStringLiteral("mahsool_type");

        OwnerForm* form = newForm(sayer, sale());
        choosePerson(form, person);
        form->setText(QStringLiteral("address_melk"), QStringLiteral("جاده"));
        form->setText(kindField, kind);
        form->button(QStringLiteral("BitBtn3"))->click();
        const qint64 id = newestId();
        // Reads the database at each call, so it can be used after each step without keeping an
        // old row.
        auto stored = [id] { return fileRow(id).value(QStringLiteral("melk_type")).toString(); };
        QCOMPARE(stored(), Texts::kindPrefix + kind);

        // Two edits, unchanged and with a new kind: one prefix, never more.
        form = namayesh_malekin(id);
        QCOMPARE(form->text(kindField), kind);
        form->button(QStringLiteral("BitBtn7"))->click();
        QCOMPARE(stored(), Texts::kindPrefix + kind);
        form = namayesh_malekin(id);
        QCOMPARE(form->text(kindField), kind);
        form->setText(kindField, QStringLiteral("سوله"));
        form->button(QStringLiteral("BitBtn7"))->click();
        QCOMPARE(stored(), Texts::kindPrefix + QStringLiteral("سوله"));
        // A kind typed with the prefix is not prefixed again.
        form = namayesh_malekin(id);
        form->setText(kindField, Texts::kindPrefix + kind);
        form->button(QStringLiteral("BitBtn7"))->click();
        QCOMPARE(stored(), Texts::kindPrefix + kind);
        // One save and three edits, in that order, and no close question between them: a form just
        // saved or edited counts as unchanged when the next one replaces it.
        QCOMPARE(messages.texts(), (QStringList{Texts::saved, Texts::edited, Texts::edited, Texts::edited}));
        // The kind is typed in a control named mahsool_type but lives in melk_type, so the column
        // of that name must stay null.
        QVERIFY(fileRow(id).isNull(QStringLiteral("mahsool_type")));

        // Without a kind nothing is written, on a save or an edit.
        messages.clear();
        form = namayesh_malekin(id);
        form->setText(kindField, QString());
        // A second field is changed too, so the null check on the plate shows that the refusal
        // covers the whole edit and not just the kind.
        form->setText(QStringLiteral("pelak"), QStringLiteral("۷"));
        form->button(QStringLiteral("BitBtn7"))->click();
        QCOMPARE(stored(), Texts::kindPrefix + kind);
        QVERIFY(fileRow(id).isNull(QStringLiteral("pelak")));
        form = newForm(sayer, sale());
        choosePerson(form, person);
        form->setText(QStringLiteral("address_melk"), QStringLiteral("جاده"));
        form->button(QStringLiteral("BitBtn3"))->click();
        // The refused edit's typing is dropped for the new form only once the clerk agrees.
        QCOMPARE(messages.texts(),
                 (QStringList{Texts::kindRequired, CloseQuestion::persian, Texts::kindRequired}));
        QCOMPARE(fileCount(), 1);
    }

    // The kind is compared like any other field: another workstation's new kind is kept by an edit of
    // another field, and refused only when this edit changes the kind too.
    void otherKindChangedElsewhere_data()
    {
        QTest::addColumn<QString>("myKind"); // empty: left as loaded
        QTest::addColumn<bool>("refused");
        QTest::newRow("plate edited") << QString() << false;
        QTest::newRow("kind edited at both") << QStringLiteral("گاوداری") << true;
    }
    // The order is essential: the form loads the file, the other workstation changes the kind, and
    // only then does this form write. If the change came first, the form would load the new kind
    // and there would be no conflict.
    void otherKindChangedElsewhere()
    {
        QFETCH(QString, myKind);
        QFETCH(bool, refused);
        MessageRecorder messages;
        const QString kindField = QStringLiteral("mahsool_type");
        const QString theirs = Texts::kindPrefix + QStringLiteral("سوله");
        const qint64 id =
            addFile(addPerson(QStringLiteral("مالک")), Texts::kindPrefix + QStringLiteral("کارواش"), sale());
        QPointer<OwnerForm> form = namayesh_malekin(id);
        QCOMPARE(form->description().className, QStringLiteral("TF_MaFoSayer"));
        {
            // The inner block ends the second workstation before the form writes its edit.
            SecondWorkstation other(*m_database);
            other.db().update(QStringLiteral("malekin"), {{QStringLiteral("melk_type"), theirs}},
                              QStringLiteral("id_malekin"), id);
        }
        // Counts only in the row where both changed the kind. In the other row no question may
        // appear, which the comparison of the messages confirms.
        messages.answer(QMessageBox::No);
        form->setText(QStringLiteral("pelak"), QStringLiteral("7"));
        if (!myKind.isEmpty())
            form->setText(kindField, myKind);
        form->button(QStringLiteral("BitBtn7"))->click();

        const QSqlRecord row = fileRow(id);
        // Holds in both rows: kept because this edit left the kind alone, or kept because the edit
        // was refused.
        QCOMPARE(row.value(QStringLiteral("melk_type")).toString(), theirs);
        if (refused) {
            QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
            // A refused edit writes nothing, not even the plate, which nobody else had changed.
            QVERIFY(row.isNull(QStringLiteral("pelak")));
        } else {
            QCOMPARE(messages.texts(), QStringList{Texts::edited});
            QCOMPARE(row.value(QStringLiteral("pelak")).toString(), QStringLiteral("7"));
        }
    }

    // "kind" is what the form shows, "written" what melk_type holds after an edit. An empty
    // "written" marks the row in which the edit is refused.
    void unknownTypeOpensTheOtherForm_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("written");
        const QString prefix = Texts::kindPrefix;
        QTest::newRow("saved kind") << QVariant(prefix + QStringLiteral("سوله")) << QStringLiteral("سوله")
                                    << prefix + QStringLiteral("سوله");
        // A word without the prefix is shown as it is and gains the prefix on the first edit, even
        // if nothing was typed: "کلنگی" becomes "سایر-کلنگی".
        QTest::newRow("word outside the nine") << QVariant(QStringLiteral("کلنگی")) << QStringLiteral("کلنگی")
                                               << prefix + QStringLiteral("کلنگی");
        QTest::newRow("no type") << QVariant() << QString() << QString();
    }
    void unknownTypeOpensTheOtherForm()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, kind);
        QFETCH(QString, written);
        MessageRecorder messages;
        const qint64 id = addFile(addPerson(QStringLiteral("مالک")), stored, sale());
        OwnerForm* form = namayesh_malekin(id);
        QVERIFY(form);
        QCOMPARE(form->description().className, QStringLiteral("TF_MaFoSayer"));
        QCOMPARE(form->text(QStringLiteral("mahsool_type")), kind);
        // The edit button is pressed without any typing, so the result depends on the loaded kind
        // alone.
        form->button(QStringLiteral("BitBtn7"))->click();
        // With no kind the edit is refused and the file keeps its null type.
        QCOMPARE(messages.texts(), QStringList{written.isEmpty() ? Texts::kindRequired : Texts::edited});
        if (written.isEmpty())
            QVERIFY(fileRow(id).isNull(QStringLiteral("melk_type")));
        else
            QCOMPARE(fileRow(id).value(QStringLiteral("melk_type")).toString(), written);
    }

    void vanishedFileIsNotWritten_data() { readOnlyViewChangesTheOpenedFormOnly_data(); }
    // The file is deleted in the database while its form is open. Neither the edit nor the delete
    // may then report success, bring the row back or touch another file.
    void vanishedFileIsNotWritten()
    {
        QFETCH(QString, className);
        MessageRecorder messages;
        const qint64 person = addPerson(QStringLiteral("مالک"));
        const qint64 gone = addFile(person, storedWord(className), sale());
        // A second file of the same person and type; a write that picked its row by anything but
        // the id would change this one.
        const qint64 kept = addFile(person, storedWord(className), sale());
        const QSqlRecord keptBefore = fileRow(kept);

        QPointer<OwnerForm> form = namayesh_malekin(gone);
        // Done by direct SQL, so the form learns nothing of it and still holds the old id.
        db().exec(QStringLiteral("DELETE FROM malekin WHERE id_malekin = ?"), {gone});
        form->setText(QStringLiteral("address_melk"), QStringLiteral("نشانی تازه"));
        form->button(QStringLiteral("BitBtn7"))->click();
        // The delete asks for confirmation before it finds the file gone, which explains the three
        // messages checked below: the edit's warning, the question, the delete's warning.
        form->button(QStringLiteral("BitBtn6"))->click();

        QCOMPARE(fileCount(), 1);
        QCOMPARE(withoutLog(fileRow(kept)), withoutLog(keptBefore));
        // The log is checked separately, because withoutLog() leaves it out of the comparison
        // above.
        QVERIFY(fileRow(kept).isNull(QStringLiteral("log")));
        // The edit and the delete each say that the file is gone.
        const QStringList texts = messages.texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(1), Texts::confirmDelete);
        QCOMPARE(texts.at(2), texts.at(0));
        QVERIFY(texts.at(0) != Texts::edited);
        QCOMPARE(messages.shown().at(0).icon, MessageIcon::Warning);
        // The form stays open, so what the clerk typed is still there after the warning.
        QVERIFY(form && form->isVisible());
    }

    // The garden is the only type whose list must keep the order of the rows.
    void regionListIsSortedButOnTheGarden_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("sorted");
        for (const QString& className : allTypes())
            QTest::newRow(qPrintable(className)) << className << (className != QLatin1String("TF_MaFoBagh"));
    }
    // Regions in Persian alphabetical order ("و" before "ه", "پ" after "ب", "ی" last); the garden's list
    // keeps row order.
    void regionListIsSortedButOnTheGarden()
    {
        QFETCH(QString, className);
        QFETCH(bool, sorted);
        // Mixed on purpose, so that neither the stored order nor a sort by code point gives the
        // expected list. By code point "هروی" would come before "ونک", and "پونک", "چیتگر" and
        // "ژاندارمری" would follow both.
        const QStringList regions = {
            QStringLiteral("ونک"),       QStringLiteral("یوسف آباد"), QStringLiteral("الهیه"),
            QStringLiteral("هروی"),      QStringLiteral("پونک"),      QStringLiteral("چیتگر"),
            QStringLiteral("گیشا"),      QStringLiteral("کامرانیه"),  QStringLiteral("بهار"),
            QStringLiteral("ژاندارمری"), QStringLiteral("زعفرانیه")};
        for (const QString& region : regions)
            db().insert(QStringLiteral("setting"), {{QStringLiteral("mantaghe"), region}});
        // Opened after the regions are stored, since the form fills its list from that table.
        OwnerForm* form = newForm(className, sale());
        auto* list = form->findChild<QComboBox*>(QStringLiteral("mantaghe_melk"));
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        const QStringList persianOrder = {
            QStringLiteral("الهیه"),    QStringLiteral("بهار"),     QStringLiteral("پونک"),
            QStringLiteral("چیتگر"),    QStringLiteral("زعفرانیه"), QStringLiteral("ژاندارمری"),
            QStringLiteral("کامرانیه"), QStringLiteral("گیشا"),     QStringLiteral("ونک"),
            QStringLiteral("هروی"),     QStringLiteral("یوسف آباد")};
        QCOMPARE(items, sorted ? persianOrder : regions);
    }

private:
    // Owned here for the whole run; otherKindChangedElsewhere() also passes it to the second
    // workstation, so both work on the same data.
    std::unique_ptr<TestDatabase> m_database;
};

// Supplies main() with the application object that the widgets need. The class is declared in a
// source file and not in a header, so the moc output has to be included after it.
QTEST_MAIN(TestOwnerTypes)
#include "tst_owner_types.moc"
