/*
 * Collects the taxpayer's details for the tax-office file and keeps them in the settings. load()
 * takes the offices and zones from the template, selects the default office and then lays the last
 * saved taxpayer over it. Choosing an office rebuilds the province and city lists and sets the
 * hidden code labels; choosing a city looks up its code. save() checks the required fields and
 * appends a row of prefixed keys, whereas snapshot() reads the widgets themselves. The edits'
 * object names double as key names, so renaming one cuts it off from its saved value.
 */
#include "contracts/Daraei_info.h"

#include <memory>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ColumnLengths.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "common/TextCut.h"
#include "common/WaitForm.h"
#include "contracts/TaxOfficeFile.h"
#include "data/Database.h"
#include "common/RightsGuard.h"
#include "data/SettingsStore.h"

namespace vrn {
namespace {

// The window's own texts.
namespace Texts {
const QString caption = QStringLiteral("اطلاعات مودی");
const QString label15 = QStringLiteral("نوع شخص");
const QString label16 = QStringLiteral("تابعیت");
const QString label1 = QStringLiteral("نام بنگاه اقتصادی (مغازه)");
const QString label2 = QStringLiteral("نام و نام خانوادگی مودی اصلی");
const QString label3 = QStringLiteral("شماره شناسنامه");
const QString label4 = QStringLiteral("کد ملی");
const QString label17 = QStringLiteral("تلفن همراه");
const QString bandA = QStringLiteral("مشمول بند الف");
const QString bandB = QStringLiteral("مشمول بند ب");
const QString label5 = QStringLiteral("اداره کل امور مالیاتی");
const QString label6 = QStringLiteral("استان");
const QString label7 = QStringLiteral("شهر");
const QString label8 = QStringLiteral("آدرس");
const QString label9 = QStringLiteral("کدپستی");
const QString label11 = QStringLiteral("شماره تلفن");
const QString label12 = QStringLiteral("کد اقتصادی پیشین");
const QString label13 = QStringLiteral("کد اقتصادی جدید");
const QString label10 = QStringLiteral("وضعیت ثبت نام کد اقتصادی");
const QString label14 = QStringLiteral("نام کاربری");
const QString codEdare = QStringLiteral("کد اداره");
const QString codOstan = QStringLiteral("کد استان");
const QString codShahr = QStringLiteral("کد شهر");
const QString save = QStringLiteral("ثبت");
const QString wait = QStringLiteral("لطفا چند لحظه صبر کنید");
const QString templateFailed = QStringLiteral("خطا در برقراری ارتباط با دیتابیس دارایی!");
const QString label1Natural = QStringLiteral("نام بنگاه اقتصادی(مغازه)");
const QString label1Legal = QStringLiteral("نام شخص حقوقی(شرکت)");
const QString label2Legal = QStringLiteral("نام و نام خانوادگی مدیر عامل");
const QString label3Legal = QStringLiteral("شماره ثبت");
const QString label4Foreign = QStringLiteral("شماره اختصاصی شخص خارجی");
const QString label14Tracking = QStringLiteral("کد رهگیری");
const QString noBongah = QStringLiteral("نام بنگاه وارد نشده است!");
const QString noMoadi = QStringLiteral("نام مودی وارد نشده است!");
const QString noShenasname = QStringLiteral("شماره شناسنامه وارد نشده است!");
const QString noCodeMeli = QStringLiteral("کد ملی وارد نشده است!");
const QString noMobile = QStringLiteral("تلفن همراه وارد نشده است!");
const QString noAddress = QStringLiteral("آدرس وارد نشده است!");
const QString noBand = QStringLiteral("نوع مشمولیت مالیاتی انتخاب نشده است!");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید!");
} // namespace Texts

// Joined with a short name to form the settings key, as in "daraei_" and "tell" giving
// "daraei_tell". load() strips it again to match column lengths to the edits.
const QString prefix = QStringLiteral("daraei_");
// The key by which load() finds a saved taxpayer among the settings rows. save() puts it in each
// row it appends, so such a row can be found again.
const QString marker = QStringLiteral("daraei_noe_shakhs");

// Selects the item equal to text, or none when the list does not hold it.
void selectText(QComboBox* list, const QString& text)
{
    // A missing text gives index -1, which clears the choice and leaves the list's current text
    // empty. The match is exact and case-sensitive, so a text that merely begins alike is not
    // taken.
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void selectFirst(QComboBox* list)
{
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

} // namespace

// load() looks this name up by exact match, so it must equal the template's spelling to the
// letter; otherwise the window opens with no office chosen.
QString TF_Daraei_info::defaultOffice()
{
    return QStringLiteral("اداره کل امور مالیاتی غرب تهران");
}

// Builds and connects the widgets without reading any data; the office, province and city lists
// stay empty until load(). Each addList and addEdit call appends a form row, so the order of the
// calls is the order on screen. Labels whose caption depends on a later choice are kept in
// members.
TF_Daraei_info::TF_Daraei_info(QWidget* parent) : SettingsWindow(Texts::caption, {}, parent)
{
    setObjectName(QStringLiteral("F_Daraei_info"));

    m_noe_shakhs = addList(QStringLiteral("noe_shakhs"), addLabel(QStringLiteral("Label15"), Texts::label15),
                           taxoffice::personTypeTexts());
    m_tabeiyat = addList(QStringLiteral("tabeiyat"), addLabel(QStringLiteral("Label16"), Texts::label16),
                         taxoffice::nationalityTexts());
    m_label1 = addLabel(QStringLiteral("Label1"), Texts::label1);
    m_name_bongah = addEdit(QStringLiteral("name_bongah"), m_label1);
    m_label2 = addLabel(QStringLiteral("Label2"), Texts::label2);
    m_name_moadi = addEdit(QStringLiteral("name_moadi"), m_label2);
    m_label3 = addLabel(QStringLiteral("Label3"), Texts::label3);
    m_shenasname = addEdit(QStringLiteral("shenasname"), m_label3);
    m_label4 = addLabel(QStringLiteral("Label4"), Texts::label4);
    m_code_meli = addEdit(QStringLiteral("code_meli"), m_label4);
    m_mobile = addEdit(QStringLiteral("mobile"), addLabel(QStringLiteral("Label17"), Texts::label17));

    m_band_a = new QRadioButton(Texts::bandA, this);
    m_band_a->setObjectName(QStringLiteral("band_a"));
    m_band_b = new QRadioButton(Texts::bandB, this);
    m_band_b->setObjectName(QStringLiteral("band_b"));
    auto* bands = new QHBoxLayout;
    bands->addWidget(m_band_a);
    bands->addWidget(m_band_b);
    bands->addStretch();
    form()->addRow(bands);

    m_edare = addList(QStringLiteral("edare"), addLabel(QStringLiteral("Label5"), Texts::label5), {});
    m_ostan = addList(QStringLiteral("ostan"), addLabel(QStringLiteral("Label6"), Texts::label6), {});
    m_shahr = addList(QStringLiteral("shahr"), addLabel(QStringLiteral("Label7"), Texts::label7), {});
    m_address = addEdit(QStringLiteral("address"), addLabel(QStringLiteral("Label8"), Texts::label8));
    m_code_posti = addEdit(QStringLiteral("code_posti"), addLabel(QStringLiteral("Label9"), Texts::label9));
    m_tell = addEdit(QStringLiteral("tell"), addLabel(QStringLiteral("Label11"), Texts::label11));
    m_code_eghtesadi_pishin =
        addEdit(QStringLiteral("code_eghtesadi_pishin"), addLabel(QStringLiteral("Label12"), Texts::label12));
    m_code_eghtesadi_jadid =
        addEdit(QStringLiteral("code_eghtesadi_jadid"), addLabel(QStringLiteral("Label13"), Texts::label13));
    // Shows a saved value only.
    m_code_eghtesadi_jadid->setEnabled(false);
    m_vaziyat_sabtename =
        addList(QStringLiteral("vaziyat_sabtename"), addLabel(QStringLiteral("Label10"), Texts::label10),
                taxoffice::registrationTexts());
    m_label14 = addLabel(QStringLiteral("Label14"), Texts::label14);
    m_user = addEdit(QStringLiteral("user"), m_label14);

    // The codes of the chosen office, province and city: hidden, read by the generation.
    m_cod_edare = addLabel(QStringLiteral("Label_cod_edare"), Texts::codEdare);
    m_cod_ostan = addLabel(QStringLiteral("Label_cod_ostan"), Texts::codOstan);
    m_cod_shahr = addLabel(QStringLiteral("Label_cod_shahr"), Texts::codShahr);
    for (QLabel* code : {m_cod_edare, m_cod_ostan, m_cod_shahr})
        code->hide();

    m_save = new QPushButton(Texts::save, this);
    m_save->setObjectName(QStringLiteral("BitBtn4"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addStretch();
    body()->addStretch();
    body()->addLayout(buttons);

    // Only the user's choices run these; setting a list in code does not.
    connect(m_edare, &QComboBox::activated, this, [this] {
        // The office goes first because cityChanged() looks up the province and city that
        // officeChanged() has just put in the lists.
        run([this] {
            officeChanged();
            // The city list changed with the office, so its code follows.
            cityChanged();
        });
    });
    connect(m_shahr, &QComboBox::activated, this, [this] { run([this] { cityChanged(); }); });
    connect(m_noe_shakhs, &QComboBox::activated, this, [this] { personTypeChosen(); });
    connect(m_tabeiyat, &QComboBox::activated, this, [this] { nationalityChosen(); });
    connect(m_vaziyat_sabtename, &QComboBox::activated, this, [this] { registrationChosen(); });
    onSave(m_save, [this] { save(); });
    fixSize(QSize(560, 620));
}

QLabel* TF_Daraei_info::addLabel(const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    return label;
}

// Appends the label and the list as one form row. An empty items list is allowed for lists that
// are filled later.
QComboBox* TF_Daraei_info::addList(const QString& name, QLabel* label, const QStringList& items)
{
    auto* list = new QComboBox(this);
    list->setObjectName(name);
    list->addItems(items);
    form()->addRow(label, list);
    return list;
}

// The name is more than a label for the widget: applySaved() and save() read it back through
// objectName() and add the prefix to get the settings key.
QLineEdit* TF_Daraei_info::addEdit(const QString& name, QLabel* label)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    form()->addRow(label, edit);
    return edit;
}

void TF_Daraei_info::load()
{
    // Kept in a member under the full column names, because stored() looks lengths up by prefixed
    // key when saving.
    m_lengths = TDatabase::instance().columnLengths(QStringLiteral("setting"));
    // The same lengths under the edits' own names: "daraei_mobile" becomes "mobile". Columns
    // without the prefix do not concern this window and are left out.
    QHash<QString, int> editLengths;
    for (auto it = m_lengths.cbegin(); it != m_lengths.cend(); ++it)
        if (it.key().startsWith(prefix))
            editLengths.insert(it.key().mid(prefix.size()), it.value());
    applyColumnLengths(this, editLengths);

    // Lives until load() returns, so it spans the template reading and the settings query and also
    // goes away on the early return below.
    WaitWindow wait(Texts::wait);
    std::unique_ptr<TaxOfficeFile> file;
    try {
        // An Error here ends the loading before the saved row is read, since its office, province
        // and city could not be matched against empty lists. The column lengths are already
        // applied by then.
        file = TaxOfficeFile::openTemplate();
    } catch (const Error&) {
        // The window opens without offices and without the saved values.
        Messages::error(Texts::templateFailed, this);
        return;
    }
    // Both lists are taken before the file object is released, because later office and city
    // choices work from these members and not from the template.
    m_offices = file->offices();
    m_zones = file->zones();
    file.reset();

    QStringList names;
    for (const taxoffice::Office& office : m_offices)
        names << office.name;
    m_edare->clear();
    m_edare->addItems(taxoffice::sortedForList(names));
    // The order matters: officeChanged() reads the chosen office and fills the province and city,
    // and cityChanged() then reads those two. This also gives the defaults that stand wherever the
    // saved row has no value.
    selectText(m_edare, defaultOffice());
    officeChanged();
    cityChanged();

    QStringList keys;
    for (const QString& name : {QStringLiteral("noe_shakhs"),
                                QStringLiteral("vaziyat"),
                                QStringLiteral("tabeiyat"),
                                QStringLiteral("edare"),
                                QStringLiteral("ostan"),
                                QStringLiteral("shahr"),
                                QStringLiteral("edare_cod"),
                                QStringLiteral("ostan_cod"),
                                QStringLiteral("shahr_cod"),
                                QStringLiteral("name_bongah"),
                                QStringLiteral("name_moadi"),
                                QStringLiteral("shenasname"),
                                QStringLiteral("code_meli"),
                                QStringLiteral("mobile"),
                                QStringLiteral("address"),
                                QStringLiteral("code_posti"),
                                QStringLiteral("tell"),
                                QStringLiteral("code_eghtesadi_pishin"),
                                QStringLiteral("code_eghtesadi_jadid"),
                                QStringLiteral("user"),
                                QStringLiteral("band")})
        keys << prefix + name;
    // The last row that holds the taxpayer decides every key.
    if (const auto row = SettingsStore().lastRowWith(marker, keys))
        applySaved(*row);
}

// Lays a saved row over the defaults that load() has set. The steps follow the dependence of the
// lists: office first, then the province and city lists built from it, then the saved choices in
// them, and last the city's code.
void TF_Daraei_info::applySaved(const QHash<QString, QVariant>& row)
{
    // A key missing from the row gives a null value, so the null tests below treat an absent key
    // and a null column alike.
    auto key = [&row](const QString& name) { return row.value(prefix + name); };
    selectText(m_noe_shakhs, key(QStringLiteral("noe_shakhs")).toString());
    // A null leaves the present choice alone; for the office that is the default one selected by
    // load().
    const QList<std::pair<QComboBox*, QString>> lists = {{m_vaziyat_sabtename, QStringLiteral("vaziyat")},
                                                         {m_tabeiyat, QStringLiteral("tabeiyat")},
                                                         {m_edare, QStringLiteral("edare")}};
    for (const auto& [list, name] : lists)
        if (!key(name).isNull())
            selectText(list, key(name).toString());
    // These are set before officeChanged() and cityChanged(), which overwrite them when the lookup
    // succeeds. A saved code therefore survives only where the office or the city is not found in
    // the template's data.
    const QList<std::pair<QLabel*, QString>> codes = {{m_cod_edare, QStringLiteral("edare_cod")},
                                                      {m_cod_ostan, QStringLiteral("ostan_cod")},
                                                      {m_cod_shahr, QStringLiteral("shahr_cod")}};
    for (const auto& [label, name] : codes)
        if (!key(name).isNull())
            label->setText(key(name).toString());
    // Must run before the saved province and city are selected: for a known office it clears and
    // refills both lists, which would discard a choice made earlier.
    officeChanged();
    if (!key(QStringLiteral("ostan")).isNull())
        selectText(m_ostan, key(QStringLiteral("ostan")).toString());
    if (!key(QStringLiteral("shahr")).isNull())
        selectText(m_shahr, key(QStringLiteral("shahr")).toString());
    cityChanged();
    // No null test here: a null becomes an empty text, which is right for a field that save() left
    // out because it was empty.
    for (QLineEdit* edit : {m_name_bongah, m_name_moadi, m_shenasname, m_code_meli, m_mobile, m_address,
                            m_code_posti, m_tell, m_code_eghtesadi_pishin, m_code_eghtesadi_jadid, m_user})
        edit->setText(key(edit->objectName()).toString());
    // Any value but "1" or "2", a null included, leaves both buttons as they are.
    const QString band = key(QStringLiteral("band")).toString();
    if (band == QLatin1String("1"))
        m_band_a->setChecked(true);
    else if (band == QLatin1String("2"))
        m_band_b->setChecked(true);
}

// Rebuilds what depends on the office. The city's code is not touched here, so a caller follows
// with cityChanged().
void TF_Daraei_info::officeChanged()
{
    const taxoffice::OfficeChange change =
        taxoffice::officeChange(m_offices, m_zones, m_edare->currentText());
    // For an unknown office the lists keep their items and fall back to the first one, and the
    // office and province codes keep their last values.
    if (!change.found) {
        selectFirst(m_ostan);
        selectFirst(m_shahr);
        return;
    }
    m_cod_edare->setText(change.officeCode);
    m_cod_ostan->setText(change.provinceCode);
    // The list holds at most the one province of the office. Without a province it stays empty,
    // and cityChanged() then looks up an empty province name.
    m_ostan->clear();
    if (change.provinceFound) {
        m_ostan->addItem(change.province);
        m_ostan->setCurrentIndex(0);
    }
    m_shahr->clear();
    m_shahr->addItems(change.cities);
    // Clearing and refilling leaves the first city current, so the wanted one is selected
    // explicitly; a name not among the cities leaves none chosen.
    selectText(m_shahr, change.chosenCity);
}

// Looks the city up together with its province. When the pair has no code the label keeps its
// text, which lets a code restored by applySaved() stand.
void TF_Daraei_info::cityChanged()
{
    if (const auto code = taxoffice::cityCode(m_zones, m_ostan->currentText(), m_shahr->currentText()))
        m_cod_shahr->setText(*code);
}

void TF_Daraei_info::personTypeChosen()
{
    // Compared by text, not by position. Whatever is not the natural person's text, an empty
    // choice included, gets the legal person's captions.
    const bool natural = m_noe_shakhs->currentText() == taxoffice::naturalPerson();
    m_label1->setText(natural ? Texts::label1Natural : Texts::label1Legal);
    m_label2->setText(natural ? Texts::label2 : Texts::label2Legal);
    m_label3->setText(natural ? Texts::label3 : Texts::label3Legal);
    // Hidden buttons keep their choice.
    m_band_a->setVisible(natural);
    m_band_b->setVisible(natural);
}

void TF_Daraei_info::nationalityChosen()
{
    // Relies on the order of nationalityTexts(): index 1 asks for the foreign person's number. Any
    // other index, also -1 for no choice, shows the national code's caption.
    m_label4->setText(m_tabeiyat->currentIndex() == 1 ? Texts::label4Foreign : Texts::label4);
}

void TF_Daraei_info::registrationChosen()
{
    // Relies on the order of registrationTexts(): index 0 asks for the user name, and every other
    // index, also -1, for the tracking code. The same edit holds either value.
    m_label14->setText(m_vaziyat_sabtename->currentIndex() == 0 ? Texts::label14 : Texts::label14Tracking);
}

// Fits a text to its settings column, given the full prefixed key. A column without a known length
// yields -1 and the text passes whole; with a length of 50, a text of 60 characters goes through
// cutToCharacters with 50.
QVariant TF_Daraei_info::stored(const QString& key, const QString& text) const
{
    const int length = m_lengths.value(key, -1);
    return length < 0 ? text : cutToCharacters(text, length);
}

// Nothing is written until all checks have passed, and a failed check leaves the window open with
// its entries. The first empty field in the list's order gives its own message and ends the
// attempt.
void TF_Daraei_info::save()
{
    const QList<std::pair<QLineEdit*, QString>> required = {
        {m_name_bongah, Texts::noBongah}, {m_name_moadi, Texts::noMoadi}, {m_shenasname, Texts::noShenasname},
        {m_code_meli, Texts::noCodeMeli}, {m_mobile, Texts::noMobile},    {m_address, Texts::noAddress}};
    for (const auto& [edit, message] : required) {
        if (edit->text().isEmpty()) {
            Messages::warning(message, this);
            return;
        }
    }
    // Only a natural person chooses a clause; a legal person's buttons are hidden.
    const bool natural = m_noe_shakhs->currentText() == taxoffice::naturalPerson();
    if (natural && !m_band_a->isChecked() && !m_band_b->isChecked()) {
        Messages::warning(Texts::noBand, this);
        return;
    }

    Row row;
    // Both the key and the length lookup use the prefixed name, so each value is fitted to the
    // column it goes to.
    auto put = [&](const QString& name, const QString& text) {
        row.append({prefix + name, stored(prefix + name, text)});
    };
    // The lists and codes are put even when empty, unlike the edits below. The person type is
    // among them, and load() depends on it to find the row.
    put(QStringLiteral("noe_shakhs"), m_noe_shakhs->currentText());
    put(QStringLiteral("vaziyat"), m_vaziyat_sabtename->currentText());
    put(QStringLiteral("tabeiyat"), m_tabeiyat->currentText());
    put(QStringLiteral("edare"), m_edare->currentText());
    put(QStringLiteral("ostan"), m_ostan->currentText());
    put(QStringLiteral("shahr"), m_shahr->currentText());
    put(QStringLiteral("edare_cod"), m_cod_edare->text());
    put(QStringLiteral("ostan_cod"), m_cod_ostan->text());
    put(QStringLiteral("shahr_cod"), m_cod_shahr->text());
    for (QLineEdit* edit : {m_name_bongah, m_name_moadi, m_shenasname, m_code_meli, m_mobile, m_address,
                            m_code_posti, m_tell, m_code_eghtesadi_pishin, m_code_eghtesadi_jadid, m_user})
        if (!edit->text().isEmpty())
            put(edit->objectName(), edit->text());
    // Without a clause code the row gets no "band" key, and applySaved() then checks neither
    // button.
    if (const auto clause =
            taxoffice::clauseCode(m_noe_shakhs->currentText(), m_band_a->isChecked(), m_band_b->isChecked()))
        put(QStringLiteral("band"), QString::number(*clause));
    // Adds a new row and leaves earlier ones in place; the next load() takes the last row with the
    // marker, so the newest save wins.
    SettingsStore().append(row, SettingsStore::Stamps::Without);
    Messages::information(Texts::saved, this);
    close();
}

// Copies the widgets' present values, so it must be called while the window still exists. The
// texts do not pass through stored() and are not cut here. The two band flags can be true for a
// legal person as well, since hiding the buttons does not uncheck them.
TaxpayerSnapshot TF_Daraei_info::snapshot() const
{
    TaxpayerSnapshot s;
    s.noe_shakhs = m_noe_shakhs->currentText();
    s.tabeiyat = m_tabeiyat->currentText();
    s.name_bongah = m_name_bongah->text();
    s.name_moadi = m_name_moadi->text();
    s.shenasname = m_shenasname->text();
    s.code_meli = m_code_meli->text();
    s.mobile = m_mobile->text();
    s.band_a = m_band_a->isChecked();
    s.band_b = m_band_b->isChecked();
    s.edare = m_edare->currentText();
    s.ostan = m_ostan->currentText();
    s.shahr = m_shahr->currentText();
    s.address = m_address->text();
    s.code_posti = m_code_posti->text();
    s.tell = m_tell->text();
    s.code_eghtesadi_pishin = m_code_eghtesadi_pishin->text();
    s.code_eghtesadi_jadid = m_code_eghtesadi_jadid->text();
    s.vaziyat_sabtename = m_vaziyat_sabtename->currentText();
    s.user = m_user->text();
    s.edareCode = m_cod_edare->text();
    s.ostanCode = m_cod_ostan->text();
    s.shahrCode = m_cod_shahr->text();
    return s;
}

} // namespace vrn
