// The contract window: a new contract between an owner's file and a request, or a stored one to edit.
#include "contracts/Gharardad.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "attachments/PicImport.h"
#include "common/AppState.h"
#include "common/ColumnLengths.h"
#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/Services.h"
#include "common/SmsFollowUp.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/WindowRights.h"
#include "common/RightsGuard.h"
#include "contracts/CommissionPosting.h"
#include "contracts/jostojoo_malekin.h"
#include "contracts/jostojoo_motaghaziyan.h"
#include "contracts/jostojoo_pish_gharardad.h"
#include "data/RecordEdit.h"
#include "persons/jostojoo_ashkhas.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("قراردادها");
const QString captionNumber = QStringLiteral(" -> فایل شماره ");
const QString chooseDeal = QStringLiteral("نوع معامله را مشخص کنید");
const QString chooseType = QStringLiteral("نوع ملک را مشخص کنید");
const QString starred = QStringLiteral("موارد ستاره دار حتما باید وارد شود");
const QString badApplicant = QStringLiteral("نام متقاضی به درستی وارد نشده است");
const QString badOwner = QStringLiteral("نام مالک به درستی وارد نشده است");
const QString badFile = QStringLiteral("مورد معامله به درستی وارد نشده است");
const QString badRequest = QStringLiteral("درخواست متقاضی به درستی وارد نشده است");
const QString noOwnerCommission = QStringLiteral("کمیسیون مالک وارد نشده است");
const QString noApplicantCommission = QStringLiteral("کمیسیون متقاضی وارد نشده است");
// Yes to this question means the clerk wants to go back and type the code, so sabtClick stops
// there; No lets the save go on without it. An edit does not ask it.
const QString noOwnerCode = QStringLiteral(
    "کد ملی مالک وارد نشده است، در اینصورت هنگام تولید فایل دارایی، امتناع مالک گزارش خواهد شد. "
    "آیا مایل به وارد کردن کد ملی ایشان هستید؟");
const QString noApplicantCode = QStringLiteral(
    "کد ملی متقاضی وارد نشده است، در اینصورت هنگام تولید فایل دارایی، امتناع متقاضی گزارش خواهد "
    "شد. آیا مایل به وارد کردن کد ملی ایشان هستید؟");
const QString voucherQuestion = QStringLiteral("آیا مایلید سند حسابداری اتوماتیک صادر شود؟");
// Our own: the contract is stored, its voucher is not.
const QString voucherMissing =
    QStringLiteral("قرارداد ثبت شد، اما سند حسابداری کمیسیون آن صادر نشد:\n%1\nهنگام ویرایش و ثبت دوباره "
                   "همین قرارداد، صدور سند دوباره پرسیده می‌شود.");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString edited = QStringLiteral("اطلاعات ویرایش گردید");
const QString deleteQuestion = QStringLiteral("آیا از حذف این قرارداد مطمئنید؟");
const QString deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید");
const QString smsTemplate = QStringLiteral("ثبت قرارداد");
// Our own: a contract deleted meanwhile, a record contracted or archived meanwhile, a bad amount.
const QString gone = QStringLiteral("این قرارداد دیگر وجود ندارد");
const QString fileTaken = QStringLiteral("این فایل مالک دیگر آزاد نیست (حذف، بایگانی یا قرارداد شده است)");
const QString requestTaken =
    QStringLiteral("این درخواست متقاضی دیگر آزاد نیست (حذف، بایگانی یا قرارداد شده است)");
const QString badAmount = QStringLiteral("مبلغ وارد شده عدد صحیح نیست");
// The three captions share their index with the stampNames arrays of the constructor and of
// fillStored: 0 is the date, 1 the time, 2 the user. Changing the order in one place puts a value
// under the wrong caption.
const QString stamp[3] = {QStringLiteral("تاریخ ثبت:  "), QStringLiteral("زمان ثبت:  "),
                          QStringLiteral("کاربر ثبت:  ")};
} // namespace Texts

namespace Words = ContractDeals;

// The hidden labels that carry state, with the captions that mean "nothing chosen".
const QList<QPair<QString, QString>>& stateLabels()
{
    // Each caption does double duty: it is the label's first text and the mark that nothing has
    // been picked yet. The constructor writes it and checksPass compares against it, so both must
    // go on reading it from this one list. The two national code labels start empty, so a code
    // typed for a person without a stored one counts as retyped.
    static const QList<QPair<QString, QString>> labels = {
        {QStringLiteral("id_malek"), QStringLiteral("کد مالک")},
        {QStringLiteral("id_malekin"), QStringLiteral("کد مالکین")},
        {QStringLiteral("id_motaghazi"), QStringLiteral("کد متقاضی")},
        {QStringLiteral("id_motaghaziyan"), QStringLiteral("کد متقاضیان")},
        {QStringLiteral("code_gharardad"), QStringLiteral("کد قرارداد")},
        {QStringLiteral("aks"), QStringLiteral("عکس")},
        {QStringLiteral("Label_code_meli_malek"), QString()},
        {QStringLiteral("Label_code_meli_motaghazi"), QString()},
        {QStringLiteral("id_hesab_malek"), QStringLiteral("شناسه جساب مالک")},
        {QStringLiteral("id_hesab_motaghazi"), QStringLiteral("شناسه حساب متقاضی")},
        {QStringLiteral("Label_code_gharardad"), QStringLiteral("Label_code_gharardad")},
    };
    return labels;
}

// A linear search is enough for this short list. A name that is not in it gives a null string,
// which would equal an empty label, so ask only for names that stateLabels() holds.
QString placeholderOf(const QString& name)
{
    for (const auto& [label, placeholder] : stateLabels())
        if (label == name)
            return placeholder;
    return {};
}

// A null value leaves the list as it stands. A text the list does not hold makes findText give -1,
// which clears the selection instead of keeping the earlier item.
void selectItem(QComboBox* list, const QVariant& value)
{
    if (!value.isNull())
        list->setCurrentIndex(list->findText(value.toString()));
}

// An unset amount becomes an empty box and zero becomes "0", so the two stay apart on screen.
QString amountText(const std::optional<qint64>& v)
{
    return v ? QString::number(*v) : QString();
}

} // namespace

// Builds the controls first, then lays them out, and connects the signals last, so that clearing
// the lists during the set-up runs no handler. The object names matter: fillStored finds several
// controls again with findChild, and m_labels is keyed by the same names.
TF_Gharardad::TF_Gharardad(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Gharardad"));
    setWindowTitle(Texts::caption);

    m_date = new DateLists(this);
    m_expiry = new DateLists(this, QStringLiteral("day_engheza"), QStringLiteral("month_engheza"),
                             QStringLiteral("year_engheza"));
    m_gharardad_type = namedList(QStringLiteral("gharardad_type"),
                                 {QStringLiteral("مبایعه نامه"), QStringLiteral("اجاره نامه"),
                                  QStringLiteral("پیش فروش آپارتمان"), QStringLiteral("مشارکت در ساخت")},
                                 this);
    // The items are the ContractDeals words themselves. noe_moameleChange compares the chosen text
    // with them and the pickers receive it as it stands, so the list must not show a different
    // wording.
    m_noe_moamele = namedList(QStringLiteral("noe_moamele"),
                              {Words::sale, Words::rental, Words::goodwill, Words::presale}, this);
    // A combo box filled with items may already stand on its first one. Clearing it makes
    // typesChosen hold back the pickers until the clerk has really chosen a deal; the property
    // list below is cleared for the same reason.
    m_noe_moamele->setCurrentIndex(-1);
    m_noe_melk = namedList(QStringLiteral("noe_melk"),
                           {QStringLiteral("آپارتمان"), QStringLiteral("ویلا"), QStringLiteral("مغازه"),
                            QStringLiteral("زمین"), QStringLiteral("باغ"), QStringLiteral("کارگاه"),
                            QStringLiteral("انبار"), QStringLiteral("دامداری"), QStringLiteral("گلخانه"),
                            QStringLiteral("سایر")},
                           this);
    m_noe_melk->setCurrentIndex(-1);

    m_name_malek = namedEdit(QStringLiteral("name_malek"), this);
    m_code_meli_malek = namedEdit(QStringLiteral("code_meli_malek"), this);
    m_morede_moamele = namedMemo(QStringLiteral("morede_moamele"), this);
    m_name_motaghazi = namedEdit(QStringLiteral("name_motaghazi"), this);
    m_code_meli_motaghazi = namedEdit(QStringLiteral("code_meli_motaghazi"), this);
    m_darkhast_motaghazi = namedMemo(QStringLiteral("darkhast_motaghazi"), this);
    m_nahve_tasviye = namedMemo(QStringLiteral("nahve_tasviye"), this);
    auto numberEdit = [this](const char* name) {
        auto* e = new NumberEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_fee_kol = numberEdit("fee_kol");
    m_fee_metri = numberEdit("fee_metri");
    m_fee_komeision_malek = numberEdit("fee_komeision_malek");
    m_fee_komeision_motaghazi = numberEdit("fee_komeision_motaghazi");

    // The labels work as the window's named variables: setLabelText writes an id into one and
    // collect parses it back. They stay hidden, but they must exist before the first call of
    // labelText or setLabelText.
    for (const auto& [name, placeholder] : stateLabels()) {
        QLabel* l = namedLabel(name, placeholder, this);
        l->hide();
        m_labels.insert(name, l);
    }
    // These three stay hidden for a new contract, which has no stamp yet; fillStored shows them in
    // place of the date lists.
    const char* stampNames[3] = {"tarikh", "zaman", "karbar"};
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(stampNames[i]);
        QLabel* l = namedLabel(name, Texts::stamp[i], this);
        l->hide();
        m_labels.insert(name, l);
    }

    // BitBtn4 and BitBtn2 are the picker and the "new record" button of the owner's side, BitBtn1
    // and BitBtn3 those of the applicant's side. The numbers do not follow the sides, so check the
    // connections below before moving one.
    auto* BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("..."), this);
    auto* BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("+"), this);
    auto* BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("..."), this);
    auto* BitBtn3 = namedButton(QStringLiteral("BitBtn3"), QStringLiteral("+"), this);
    // The object name is a Persian word. A lookup through fromLatin1 would not match it, so
    // fillStored uses QStringLiteral or fromUtf8 for this button.
    auto* sabt = namedButton(QStringLiteral("ثبت"), QStringLiteral("ثبت"), this);
    auto* BitBtn7 = namedButton(QStringLiteral("BitBtn7"), QStringLiteral("ویرایش"), this);
    auto* BitBtn6 = namedButton(QStringLiteral("BitBtn6"), QStringLiteral("حذف"), this);
    auto* BitBtn5 =
        namedButton(QStringLiteral("BitBtn5"), QStringLiteral("افزودن تصویر قرارداد کاغذی"), this);
    auto* search = namedButton(QStringLiteral("search_gharardad"), QStringLiteral("جستجوی قراردادها"), this);
    for (QPushButton* small : {BitBtn4, BitBtn2, BitBtn1, BitBtn3})
        small->setFixedWidth(32);
    // Editing and deleting need a stored contract, so both buttons stay hidden until fillStored
    // shows them and hides the save button instead.
    BitBtn7->hide();
    BitBtn6->hide();

    // Top row: the voucher date and the three lists.
    auto* top = new QHBoxLayout;
    top->addWidget(namedLabel(QStringLiteral("Label11"), QStringLiteral("تاریخ "), this));
    top->addWidget(m_date);
    for (const char* name : {"tarikh", "zaman", "karbar"})
        top->addWidget(m_labels.value(QString::fromLatin1(name)));
    top->addStretch();
    top->addWidget(m_gharardad_type);
    top->addWidget(m_noe_moamele);
    top->addWidget(m_noe_melk);

    // Adding the controls to the box's grid makes the box their parent instead of the window.
    // findChild on the window still reaches them because it searches all levels.
    auto partyGroup = [this](const QString& title, QLineEdit* name, QLineEdit* code, QPlainTextEdit* memo,
                             QPushButton* picker, QPushButton* add, const QString& nameCaption,
                             const QString& memoCaption) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        grid->addWidget(new QLabel(nameCaption, box), 0, 0);
        grid->addWidget(name, 0, 1);
        grid->addWidget(picker, 0, 2);
        grid->addWidget(add, 0, 3);
        grid->addWidget(new QLabel(QStringLiteral("کد ملی"), box), 1, 0);
        grid->addWidget(code, 1, 1, 1, 3);
        grid->addWidget(new QLabel(memoCaption, box), 2, 0);
        grid->addWidget(memo, 2, 1, 1, 3);
        return box;
    };
    auto* owner = partyGroup(QStringLiteral("مالک و ملک"), m_name_malek, m_code_meli_malek, m_morede_moamele,
                             BitBtn4, BitBtn2, QStringLiteral("* نام مالک"), QStringLiteral("* مورد معامله"));
    auto* applicant = partyGroup(QStringLiteral("متقاضی و درخواست"), m_name_motaghazi, m_code_meli_motaghazi,
                                 m_darkhast_motaghazi, BitBtn1, BitBtn3, QStringLiteral("* نام متقاضی"),
                                 QStringLiteral("* درخواست"));

    auto* price = new QGroupBox(QStringLiteral("ثمن معامله"), this);
    auto* priceGrid = new QGridLayout(price);
    QLabel* Label6 = namedLabel(QStringLiteral("Label6"), QStringLiteral("مبلغ کل"), price);
    QLabel* Label7 = namedLabel(QStringLiteral("Label7"), QStringLiteral("مبلغ اجاره"), price);
    auto* unit7 = new QLabel(QStringLiteral("تومان"), price);
    priceGrid->addWidget(Label6, 0, 0);
    priceGrid->addWidget(m_fee_kol, 0, 1);
    priceGrid->addWidget(new QLabel(QStringLiteral("تومان"), price), 0, 2);
    priceGrid->addWidget(Label7, 1, 0);
    priceGrid->addWidget(m_fee_metri, 1, 1);
    priceGrid->addWidget(unit7, 1, 2);
    // Label6 and Label7 join the map although they carry no state, because noe_moameleChange
    // rewrites their captions by name through setLabelText.
    m_labels.insert(QStringLiteral("Label6"), Label6);
    m_labels.insert(QStringLiteral("Label7"), Label7);
    // The caption, the box and the currency unit of the rent are hidden and shown as one row.
    m_secondAmount = {Label7, m_fee_metri, unit7};

    auto* commission = new QGroupBox(QStringLiteral("حق کمیسیون"), this);
    auto* commissionGrid = new QGridLayout(commission);
    commissionGrid->addWidget(new QLabel(QStringLiteral("حق کمیسیون مالک"), commission), 0, 0);
    commissionGrid->addWidget(m_fee_komeision_malek, 0, 1);
    commissionGrid->addWidget(new QLabel(QStringLiteral("تومان"), commission), 0, 2);
    commissionGrid->addWidget(new QLabel(QStringLiteral("حق کمیسیون متقاضی"), commission), 1, 0);
    commissionGrid->addWidget(m_fee_komeision_motaghazi, 1, 1);
    commissionGrid->addWidget(new QLabel(QStringLiteral("تومان"), commission), 1, 2);

    // The expiry: its caption, and the lists with their two "/" labels.
    QLabel* Label15 = namedLabel(QStringLiteral("Label15"), QStringLiteral("تاریخ انقضاء قرارداد"), this);
    m_labels.insert(QStringLiteral("Label15"), Label15);
    // The separators are found by type, in the order they were made inside DateLists. The bounds
    // let the window open even if that control holds fewer than two labels; further labels keep
    // their own names.
    const QList<QLabel*> slashes = m_expiry->findChildren<QLabel*>();
    for (int i = 0; i < slashes.size() && i < 2; ++i)
        slashes.at(i)->setObjectName(i == 0 ? QStringLiteral("Label16") : QStringLiteral("Label17"));
    m_expiryControls = {Label15, m_expiry};
    auto* expiryRow = new QHBoxLayout;
    expiryRow->addWidget(Label15);
    expiryRow->addWidget(m_expiry);
    expiryRow->addStretch();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {sabt, BitBtn7, BitBtn6, BitBtn5, search})
        buttons->addWidget(b);
    buttons->addStretch();
    // Hidden widgets take no room in a box layout, so the state labels can sit after the buttons
    // without changing how the row looks.
    for (const auto& [name, placeholder] : stateLabels())
        buttons->addWidget(m_labels.value(name));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    auto* parties = new QHBoxLayout;
    parties->addWidget(owner);
    parties->addWidget(applicant);
    layout->addLayout(parties);
    auto* amounts = new QHBoxLayout;
    amounts->addWidget(price);
    amounts->addWidget(commission);
    layout->addLayout(amounts);
    layout->addLayout(expiryRow);
    layout->addWidget(new QLabel(QStringLiteral("توضیحات"), this));
    layout->addWidget(m_nahve_tasviye);
    layout->addLayout(buttons);

    // An explicit hide() before the window is shown lasts through the window's own show(). This
    // agrees with the empty deal list: without a rental there is no rent row and no expiry.
    for (QWidget* w : m_secondAmount)
        w->hide();
    for (QWidget* w : m_expiryControls)
        w->hide();
    m_expiry->setToday(1);

    // The handler reads the chosen text itself, so the index the signal carries is dropped.
    connect(m_noe_moamele, &QComboBox::currentIndexChanged, this, [this] { noe_moameleChange(); });
    // textChanged also fires for setText, not just for typing. A keystroke opens the picker with
    // the text typed so far, while m_receiving keeps the picker from opening again when
    // receiveFile writes the chosen name.
    connect(m_name_malek, &QLineEdit::textChanged, this, [this] {
        if (!m_receiving)
            openPicker(Side::Owner);
    });
    connect(m_name_motaghazi, &QLineEdit::textChanged, this, [this] {
        if (!m_receiving)
            openPicker(Side::Applicant);
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { openPicker(Side::Owner); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { openPicker(Side::Applicant); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { openNewRecord(Side::Owner); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { openNewRecord(Side::Applicant); });
    connect(BitBtn5, &QPushButton::clicked, this,
            [this] { RightsGuard::acting([this] { BitBtn5Click(); }, this); });
    // Saving, editing and deleting check the window's right again at the click.
    connect(sabt, &QPushButton::clicked, this,
            [this] { RightsGuard::acting([this] { sabtClick(); }, this); });
    connect(BitBtn7, &QPushButton::clicked, this,
            [this] { RightsGuard::acting([this] { BitBtn7Click(); }, this); });
    connect(BitBtn6, &QPushButton::clicked, this,
            [this] { RightsGuard::acting([this] { BitBtn6Click(); }, this); });
    connect(search, &QPushButton::clicked, this, [this] {
        RightsGuard::acting(
            [this] {
                // A contract only looked at stands behind no right: the search stands behind its own.
                if (WindowRights::rightOf(this).isEmpty() &&
                    !RightsGuard::allowsWindow<TF_jostojoo_pish_gharardad>(this))
                    return;
                TF_jostojoo_pish_gharardad::showInstance(this);
            },
            this);
    });
    // The closing question is fetched from m_attached through a function instead of being fixed
    // here, because scans can be attached long after the window was built.
    installWindowKeys(this, EscKey::AskThenClose,
                      [this] { return m_attached.closeQuestion(CloseQuestion::persian); });
    installChangeUserKeys(this);
}

// Gives null when the contract window already open is not released, and that window then stays as
// it is. A caller must test the result before using it.
TF_Gharardad* TF_Gharardad::openNew()
{
    if (!WindowRegistry::release<TF_Gharardad>())
        return nullptr;
    auto* w = WindowRegistry::fresh<TF_Gharardad>(WindowKind::Normal);
    w->show();
    return w;
}

// The preset runs once per window, at its first show. Spontaneous shows, such as a restore from
// the taskbar, come from the window system and are skipped; a later show by the program sets the
// keyboard layout again and stops at m_preset.
void TF_Gharardad::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    KeyboardLayout::activate(KeyboardLayout::persian);
    if (m_preset)
        return;
    // Set before the database is read, so a failed read is reported once and does not come back
    // with each later show.
    m_preset = true;
    centreOnScreen(this);
    // The national codes are as long as the persons' column allows; names and subject are cut at the
    // save. Read at the first show: the fresh hidden instance a save leaves reads nothing.
    guarded(
        [this] {
            const int code = TDatabase::instance()
                                 .columnLengths(QStringLiteral("ashkhas"))
                                 .value(QStringLiteral("code_melli"));
            applyColumnLengths(this, {{QStringLiteral("code_meli_malek"), code},
                                      {QStringLiteral("code_meli_motaghazi"), code}});
        },
        this);
    // The dates are set again here because afterSave creates the next window hidden, and it may
    // first be shown on a later day than it was built.
    m_date->setToday();
    m_expiry->setToday(1);
    // Zero marks a new contract. The number shown is a forecast: another workstation may save
    // first, and afterSave then replaces it with the id really given. namayesh_gharardad shows the
    // window before filling it, so a stored contract also passes here and fillStored corrects the
    // caption.
    if (m_storedId == 0) {
        guarded(
            [this] {
                setWindowTitle(Texts::caption + Texts::captionNumber +
                               QString::number(ContractStore().nextNumber()));
            },
            this);
    }
    // The baseline is taken after the presets, so that today's dates do not count as the clerk's
    // typing. One that fillStored has already taken is kept.
    if (!m_untouchedKnown) {
        m_untouched = typedState(this);
        m_untouchedKnown = true;
    }
}

// The name must be a key of m_labels. An unknown one gives a null pointer from value(), which is
// used here without a test; the same holds for setLabelText.
QString TF_Gharardad::labelText(const QString& name) const
{
    return m_labels.value(name)->text();
}

void TF_Gharardad::setLabelText(const QString& name, const QString& text)
{
    m_labels.value(name)->setText(text);
}

// Fits the captions and the visible rows to the deal. A sale, or no choice at all, keeps the
// general caption for the first amount; a rental renames it and also shows the rent and the
// expiry. It runs from the list's signal and directly from fillStored.
void TF_Gharardad::noe_moameleChange()
{
    const QString deal = m_noe_moamele->currentText();
    QString first = QStringLiteral("مبلغ کل");
    if (deal == Words::rental)
        first = QStringLiteral("مبلغ رهن");
    else if (deal == Words::goodwill)
        first = QStringLiteral("مبلغ سرقفلی");
    else if (deal == Words::presale)
        first = QStringLiteral("مبلغ پیش فروش");
    setLabelText(QStringLiteral("Label6"), first);
    setLabelText(QStringLiteral("Label7"), QStringLiteral("مبلغ اجاره"));
    // Hidden boxes keep their text; only a rental has a rent and an expiry.
    const bool rental = deal == Words::rental;
    // setHidden sets the widget's own flag, whether or not the window is on screen. collect reads
    // that flag on Label15 to decide whether the contract has an expiry.
    for (QWidget* w : m_secondAmount)
        w->setHidden(!rental);
    for (QWidget* w : m_expiryControls)
        w->setHidden(!rental);
}

// Tells the first missing choice and stops, so the clerk sees one message at a time. The pickers
// and the "new record" buttons both depend on it because they pass the two texts on.
bool TF_Gharardad::typesChosen()
{
    if (m_noe_moamele->currentIndex() < 0 || m_noe_moamele->currentText().isEmpty()) {
        Messages::information(Texts::chooseDeal, this);
        return false;
    }
    if (m_noe_melk->currentIndex() < 0 || m_noe_melk->currentText().isEmpty()) {
        Messages::information(Texts::chooseType, this);
        return false;
    }
    return true;
}

// The order of the tests counts. A read-only window returns silently, before typesChosen can show
// a message; m_filling comes last, so names written by fillStored still go through the check of
// the types but open nothing.
void TF_Gharardad::openPicker(Side side)
{
    // A contract only looked at leads to no picker.
    if (m_readOnly || !typesChosen() || m_filling)
        return;
    const QString deal = m_noe_moamele->currentText();
    const QString type = m_noe_melk->currentText();
    // The picker keeps the callback and may answer after this window has been destroyed. The
    // QPointer is null by then and the answer is dropped; capturing a bare "this" would leave a
    // dangling pointer.
    QPointer<TF_Gharardad> self(this);
    if (side == Side::Owner)
        TF_jostojoo_malekin::open(deal, type, m_name_malek->text(), [self](const PickedRecord& r) {
            if (self)
                self->receiveFile(r);
        });
    else
        TF_jostojoo_motaghaziyan::open(deal, type, m_name_motaghazi->text(), [self](const PickedRecord& r) {
            if (self)
                self->receiveRequest(r);
        });
}

// Passes on the deal and the property type but no callback, so the new record does not come back
// by itself: the clerk then chooses it through the picker.
void TF_Gharardad::openNewRecord(Side side)
{
    if (m_readOnly || !typesChosen())
        return;
    const Services& s = services();
    // The program supplies these two functions through Services. An empty one makes the button do
    // nothing.
    const auto& open = side == Side::Owner ? s.openNewOwnerFile : s.openNewRequest;
    if (open)
        open(m_noe_moamele->currentText(), m_noe_melk->currentText());
}

// Takes over the owner's side from the picker. The person's id and the file's id go into separate
// labels, and replacing their placeholders is what lets checksPass accept the side; a name that
// was just typed would not do.
void TF_Gharardad::receiveFile(const PickedRecord& file)
{
    m_receiving = true;
    m_name_malek->setText(file.name);
    m_name_malek->end(false);
    m_receiving = false;
    setLabelText(QStringLiteral("id_malek"), QString::number(file.personId));
    if (!file.codeMelli.isNull()) {
        m_code_meli_malek->setText(file.codeMelli.toString());
        // Keeps the code as it was picked, beside the box the clerk can change. sabtClick compares
        // the two: equal texts send nothing, while a difference is sent with the save as a
        // RetypedCode for this person.
        setLabelText(QStringLiteral("Label_code_meli_malek"), file.codeMelli.toString());
    }
    setLabelText(QStringLiteral("id_malekin"), QString::number(file.recordId));
    m_morede_moamele->setPlainText(file.text);
    m_morede_moamele->moveCursor(QTextCursor::End);
    // Focus goes to the name first so that focusNextChild starts from there and leaves the clerk
    // on the control that follows it.
    m_name_malek->setFocus();
    focusNextChild();
}

// The applicant's counterpart of receiveFile, with the same steps on its own boxes and labels. A
// change to one side usually belongs in the other too.
void TF_Gharardad::receiveRequest(const PickedRecord& request)
{
    m_receiving = true;
    m_name_motaghazi->setText(request.name);
    m_name_motaghazi->end(false);
    m_receiving = false;
    setLabelText(QStringLiteral("id_motaghazi"), QString::number(request.personId));
    if (!request.codeMelli.isNull()) {
        m_code_meli_motaghazi->setText(request.codeMelli.toString());
        setLabelText(QStringLiteral("Label_code_meli_motaghazi"), request.codeMelli.toString());
    }
    setLabelText(QStringLiteral("id_motaghaziyan"), QString::number(request.recordId));
    m_darkhast_motaghazi->setPlainText(request.text);
    m_darkhast_motaghazi->moveCursor(QTextCursor::End);
    m_name_motaghazi->setFocus();
    focusNextChild();
}

void TF_Gharardad::BitBtn5Click()
{
    // The scans wait in the window's attachments until the save or the edit.
    TF_PicImport::openFor(AttachmentKind::Contract, m_storedId, m_attached, this);
}

// The scans are dropped only after the close has been accepted. Discarding them earlier would lose
// them when the window in fact stays open.
void TF_Gharardad::closeEvent(QCloseEvent* event)
{
    if (keepsWorkOnClose(event))
        return;
    QWidget::closeEvent(event);
    if (event->isAccepted())
        m_attached.discard();
}

// Before the first show or fill there is no baseline to compare with, and each window would seem
// changed, so the answer is false until m_untouchedKnown is set. A pending scan counts as work
// even when no text differs.
bool TF_Gharardad::holdsUnsavedWork() const
{
    if (m_readOnly || !m_untouchedKnown)
        return false;
    return m_attached.hasPending() || typedState(this) != m_untouched;
}

// True means the clerk agreed to lose the work. The wording comes from m_attached, as it does for
// the Esc key.
bool TF_Gharardad::mayDropWork()
{
    return Messages::confirm(m_attached.closeQuestion(CloseQuestion::persian), this);
}

// Reports the first problem it finds, in a fixed order: empty starred boxes, then sides not picked
// from a list, then commissions. If the owner's name is typed but no file was picked, id_malek
// still shows its placeholder and the clerk reads that the owner is not entered properly. A
// commission of "0" passes, an empty one does not.
bool TF_Gharardad::checksPass()
{
    auto unset = [this](const char* name) {
        const QString n = QString::fromLatin1(name);
        return labelText(n) == placeholderOf(n);
    };
    QString problem;
    if (m_name_motaghazi->text().isEmpty() || m_name_malek->text().isEmpty() ||
        m_morede_moamele->toPlainText().isEmpty() || m_darkhast_motaghazi->toPlainText().isEmpty())
        problem = Texts::starred;
    else if (unset("id_motaghazi"))
        problem = Texts::badApplicant;
    else if (unset("id_malek"))
        problem = Texts::badOwner;
    else if (unset("id_malekin"))
        problem = Texts::badFile;
    else if (unset("id_motaghaziyan"))
        problem = Texts::badRequest;
    else if (m_fee_komeision_malek->text().isEmpty())
        problem = Texts::noOwnerCommission;
    else if (m_fee_komeision_motaghazi->text().isEmpty())
        problem = Texts::noApplicantCommission;
    if (problem.isEmpty())
        return true;
    Messages::information(problem, this);
    return false;
}

// Reads the window into f and gives false for a bad amount alone, before anything in f is set. It
// does not check the ids: a label still showing its placeholder parses to 0, so saving and editing
// call checksPass first, while fillStored calls it without that check to take its picture of the
// window.
bool TF_Gharardad::collect(ContractFields& f)
{
    for (NumberEdit* e : {m_fee_kol, m_fee_metri, m_fee_komeision_malek, m_fee_komeision_motaghazi}) {
        // Digits without a value mean a number the box could not turn into an amount. An empty box
        // has no digits and passes as "no amount".
        if (!e->digits().isEmpty() && !e->value()) {
            Messages::warning(Texts::badAmount, this);
            e->setFocus();
            return false;
        }
    }
    f.ownerPersonId = labelText(QStringLiteral("id_malek")).toLongLong();
    f.applicantPersonId = labelText(QStringLiteral("id_motaghazi")).toLongLong();
    f.fileId = labelText(QStringLiteral("id_malekin")).toLongLong();
    f.requestId = labelText(QStringLiteral("id_motaghaziyan")).toLongLong();
    f.ownerName = m_name_malek->text();
    f.applicantName = m_name_motaghazi->text();
    f.subject = m_morede_moamele->toPlainText();
    f.requestText = m_darkhast_motaghazi->toPlainText();
    f.settlement = m_nahve_tasviye->toPlainText();
    f.contractType = m_gharardad_type->currentText();
    f.deal = m_noe_moamele->currentText();
    f.propertyType = m_noe_melk->currentText();
    // A hidden box still counts: a rent typed before switching the deal is stored.
    f.feeKol = m_fee_kol->value();
    f.feeMetri = m_fee_metri->value();
    // A missing commission becomes 0, whereas the total and the rent above keep the difference
    // between nothing entered and zero.
    f.ownerCommission = m_fee_komeision_malek->value().value_or(0);
    f.applicantCommission = m_fee_komeision_motaghazi->value().value_or(0);
    // isHidden looks at the label's own flag. isVisible would also be false while the whole window
    // is hidden, and a rental would then lose its expiry.
    if (!m_labels.value(QStringLiteral("Label15"))->isHidden())
        f.expiry = m_expiry->date();
    f.folder = m_attached.pending();
    return true;
}

// Saves a new contract. The steps run from the cheapest to the final one: the checks on screen, a
// look for an earlier save whose answer never came, the questions about missing codes, and then
// the write. Each early return leaves the window open with what was typed.
void TF_Gharardad::sabtClick()
{
    if (!checksPass())
        return;
    if (const std::optional<qint64> stored = lostSaveStored()) {
        // What was typed or attached since is written to the contract that save stored.
        ContractFields f;
        // lostSaveStored has just set m_storedId, so this is now an edit of that contract. With
        // nothing changed since, storeEdit writes nothing and still gives true, and the clerk gets
        // the normal end of a save instead of a second contract.
        if (!collect(f) || !storeEdit(f, true))
            return;
        afterSave(*stored, f);
        return;
    }
    if (m_code_meli_malek->text().isEmpty() && Messages::confirm(Texts::noOwnerCode, this))
        return;
    if (m_code_meli_motaghazi->text().isEmpty() && Messages::confirm(Texts::noApplicantCode, this))
        return;
    ContractFields f;
    if (!collect(f))
        return;
    // Holds only codes that differ from the picked ones. With "123" picked and "123" in the box
    // the list stays empty; with "124" in the box that person's id and "124" are added.
    QList<RetypedCode> codes;
    if (m_code_meli_malek->text() != labelText(QStringLiteral("Label_code_meli_malek")))
        codes << RetypedCode{f.ownerPersonId, m_code_meli_malek->text()};
    if (m_code_meli_motaghazi->text() != labelText(QStringLiteral("Label_code_meli_motaghazi")))
        codes << RetypedCode{f.applicantPersonId, m_code_meli_motaghazi->text()};

    qint64 id = 0;
    ContractStore::Outcome outcome = ContractStore::Outcome::Missing;
    // Kept before the write is sent. If the answer is lost, lostSaveStored needs these values to
    // tell what the server received from what the clerk typed afterwards.
    m_sentShown = ContractStore::editColumns(f);
    if (!guarded(
            [&] {
                // The mark travels with the write. When the connection breaks before the answer,
                // m_save can use it at the next click to find out whether the contract was stored.
                outcome = m_save.run(
                    [&](const QString& mark) { return ContractStore().save(f, codes, &id, mark); });
            },
            this))
        return;
    // Someone else used the file since it was picked. The window stays open, so the clerk can pick
    // another file and save again without retyping the rest.
    if (outcome == ContractStore::Outcome::FileTaken) {
        Messages::information(Texts::fileTaken, this);
        return;
    }
    if (outcome == ContractStore::Outcome::RequestTaken) {
        Messages::information(Texts::requestTaken, this);
        return;
    }
    m_save.told();
    afterSave(id, f);
}

// Empty in two cases: no answer was lost, or the lost save never reached the database; the caller
// then saves as usual. Otherwise the window is turned into one that edits the stored contract. It
// serves both a first save and an edit.
std::optional<qint64> TF_Gharardad::lostSaveStored()
{
    if (!m_save.answerLost())
        return std::nullopt;
    const std::optional<qint64> id = m_save.lostSaveStored();
    if (!id)
        return std::nullopt;
    // The window holds the contract as that save left it.
    const std::optional<StoredContract> contract = ContractStore().find(*id);
    m_storedId = *id;
    // Two pictures are set: m_loaded is what the database holds now, m_shown is what was sent. If
    // a total of 500 was sent and the clerk has since typed 600, storeEdit finds the total alone
    // changed.
    m_loaded = contract ? ContractStore::storedColumns(*contract) : Row();
    m_shown = m_sentShown;
    m_attached.keptIsStored();
    m_save.told();
    return id;
}

// Writes the clerk's changes to the contract m_storedId names. True means stored, or nothing to
// store; false means the clerk has already been told why, so callers just return. m_loaded and
// m_shown must have been set before, by fillStored or lostSaveStored.
bool TF_Gharardad::storeEdit(const ContractFields& f, bool onlyWhenChanged)
{
    const Row now = ContractStore::editColumns(f);
    // Compared with what the window showed, not with the database. An unset expiry, for example,
    // is displayed as the preset date; that date is in both m_shown and now, so it is not written
    // as if the clerk had chosen it.
    const Row changes = changedColumns(m_shown, now);
    // The shortcut is for a write already known to be stored. Pending scans still need an edit,
    // because the contract must receive their folder.
    if (onlyWhenChanged && changes.isEmpty() && !m_attached.hasPending())
        return true;
    m_sentShown = now;
    ContractStore::Outcome outcome = ContractStore::Outcome::Missing;
    // The handler below catches the exception inside guarded, which then sees a normal end. This
    // flag carries the conflict out, so the method still gives false and no success is announced.
    bool changedElsewhere = false;
    if (!guarded(
            [&] {
                // Caught here and not left to guarded, because this case asks a question: Yes
                // loads the contract afresh and gives up the typed values.
                try {
                    outcome = m_save.run([&](const QString& mark) {
                        return ContractStore().edit(m_storedId, m_loaded, changes, f, mark);
                    });
                } catch (const ChangedElsewhere& e) {
                    changedElsewhere = true;
                    // On No the typed values stay in the window.
                    if (Messages::question(e.text(), this))
                        openStored(m_storedId, false);
                }
            },
            this) ||
        changedElsewhere)
        return false;
    if (outcome == ContractStore::Outcome::Missing) {
        Messages::information(Texts::gone, this);
        return false;
    }
    m_save.told();
    return true;
}

// Gives the text of a warning, or an empty string when there is nothing to tell: the voucher was
// posted, was declined, or could not be offered to this clerk. The contract is already stored when
// this runs, so a failure here must not look like a failed save.
QString TF_Gharardad::offerVoucher(qint64 id, const ContractFields& f, bool onlyWhenMissing)
{
    CommissionPosting* posting = CommissionPosting::implementation();
    if (!posting)
        return {};
    try {
        // Asked before the question, so that a clerk without the right to the vouchers is not
        // offered one.
        RightsGuard::requireWindow(QStringLiteral("TF_Asnad"));
        // Not known now (the server gone meanwhile): offered at the next edit. One the clerk declined is
        // not offered again.
        if (onlyWhenMissing && (posting->posted(id) || ContractStore().voucherDeclined(id)))
            return {};
    } catch (const RightsGuard::Refused&) {
        // A missing right is no failure of the contract, so it ends silently.
        return {};
    } catch (const Error& e) {
        // A save's voucher that could not be offered is told; an edit's may have been posted before.
        return onlyWhenMissing ? QString() : Texts::voucherMissing.arg(e.text());
    }
    bool wanted = false;
    {
        // The answer is the clerk's: a right or a server lost meanwhile is told with the voucher below.
        const RightsGuard::Unchecked answer;
        // The inner block limits the unchecked state to this question. It ends before the posting,
        // which checks the right again.
        wanted = Messages::confirm(Texts::voucherQuestion, this);
    }
    if (!wanted) {
        // Remembered where every workstation sees it; should that fail, the question only comes again.
        try {
            // This runs for a declined new contract as well, so a later edit of it finds the
            // answer through voucherDeclined and does not ask.
            ContractStore().declineVoucher(id);
        } catch (const Error&) {
        }
        return {};
    }
    // A stored contract's voucher is dated the contract's own day; a new one's by the date lists.
    const QString date = m_storedId && !m_contractDate.isEmpty() ? m_contractDate : m_date->storedText();
    // The right is asked a second time because the question may have stood open for long. A
    // failure from here on gives the text that the contract is stored but its voucher is not.
    try {
        RightsGuard::requireWindow(QStringLiteral("TF_Asnad"));
        posting->post({id, f.ownerPersonId, f.applicantPersonId, f.ownerName, f.applicantName,
                       f.ownerCommission, f.applicantCommission, date},
                      this);
    } catch (const Error& e) {
        return Texts::voucherMissing.arg(e.text());
    }
    return {};
}

void TF_Gharardad::afterSave(qint64 id, const ContractFields& f)
{
    // Comes first, so that the scans now belong to the stored contract and the close() further
    // down has none of them left to discard.
    m_attached.saved();
    // The number the save gave, whichever workstation saved first: the caption names it under the boxes.
    setWindowTitle(Texts::caption + Texts::captionNumber + QString::number(id));
    // The contract is stored: whatever fails from here is reported, and the save still ends.
    const QString voucherMissing = offerVoucher(id, f, false);
    if (voucherMissing.isEmpty())
        Messages::information(m_attached.savedMessage(Texts::saved), this);
    else
        Messages::warning(m_attached.savedMessage(voucherMissing), this);
    // The SMS window answers to its own right; the contract window's is not asked again once it is stored.
    reportFailures(
        [&] {
            offerFollowUpSms([&] {
                const QStringList phones = ContractStore().partyPhones({id});
                // The numbers go over one per line. Without an SMS window supplied by the program
                // nothing is shown, and the save still ends normally.
                if (services().showSmsCompose)
                    services().showSmsCompose(phones.join(QStringLiteral("\r\n")), Texts::smsTemplate);
            });
        },
        this);
    close();
    // The next contract starts from a fresh window.
    WindowRegistry::fresh<TF_Gharardad>(WindowKind::Normal);
}

// Stores an edit. Unlike sabtClick it neither asks about missing national codes nor sends retyped
// ones; what it writes is the contract's own columns.
void TF_Gharardad::BitBtn7Click()
{
    if (!checksPass())
        return;
    // An edit whose answer was lost and that was stored is not written again, only what followed it.
    const bool lostEditStored = lostSaveStored().has_value();
    ContractFields f;
    if (!collect(f) || !storeEdit(f, lostEditStored))
        return;
    m_attached.saved();
    // A voucher lost at the save is offered again.
    const QString voucherMissing = offerVoucher(m_storedId, f, true);
    if (voucherMissing.isEmpty())
        Messages::information(m_attached.savedMessage(Texts::edited), this);
    else
        Messages::warning(m_attached.savedMessage(voucherMissing), this);
    finishStoredAction();
}

// Deletes the stored contract without checksPass, since the contents of the boxes do not matter.
// It has its own m_delete beside m_save, so a lost delete and a lost save are followed up
// separately.
void TF_Gharardad::BitBtn6Click()
{
    if (!Messages::confirm(Texts::deleteQuestion, this))
        return;
    ContractStore::Outcome outcome = ContractStore::Outcome::Missing;
    if (!guarded(
            [&] {
                // A delete whose answer was lost and that the server ran is told done, not as a contract
                // gone meanwhile.
                if (m_delete.answerLost() && m_delete.lostSaveStored())
                    outcome = ContractStore::Outcome::Done;
                else
                    outcome = m_delete.run(
                        [&](const QString& mark) { return ContractStore().remove(m_storedId, mark); });
            },
            this))
        return;
    // The contract was already gone when the delete ran. The window stays open and the list is not
    // hidden, unlike after a delete that was carried out.
    if (outcome == ContractStore::Outcome::Missing) {
        Messages::information(Texts::gone, this);
        return;
    }
    m_delete.told();
    Messages::information(Texts::deleted, this);
    finishStoredAction();
}

// The common end of editing and deleting. A new save ends in afterSave instead, which leaves a
// fresh window ready.
void TF_Gharardad::finishStoredAction()
{
    close();
    TF_jostojoo_pish_gharardad::hideInstance();
}

// Loads a contract into this same window, as storeEdit does after a conflict. False means it could
// not be read or no longer exists; the boxes then keep what they held.
bool TF_Gharardad::openStored(qint64 id, bool readOnly)
{
    WindowRights::setViewOnly(this, readOnly);
    std::optional<StoredContract> contract;
    if (!guarded([&] { contract = ContractStore().find(id); }, this))
        return false;
    if (!contract) {
        Messages::information(Texts::gone, this);
        return false;
    }
    fillStored(*contract, readOnly);
    return true;
}

// Turns the window into one for a stored contract, and can run again on the same window. The order
// is: fill the controls, lock what an edit may not change, take the pictures for later comparison,
// and last apply the read-only state.
void TF_Gharardad::fillStored(const StoredContract& c, bool readOnly)
{
    const ContractFields& f = c.fields;
    m_storedId = c.id;
    // Holds back the pickers while the names are written, since setText fires the same signal as
    // typing.
    m_filling = true;
    // An empty text becomes a null value, which selectItem ignores, so an unset column does not
    // clear the list.
    auto word = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    // The lists are selected before the names are written, because writing a name runs typesChosen
    // and an empty list would bring up its message.
    selectItem(m_gharardad_type, word(f.contractType));
    selectItem(m_noe_melk, word(f.propertyType));
    selectItem(m_noe_moamele, word(f.deal));
    // Called directly as well, because the signal does not fire when the deal found is the one
    // already selected.
    noe_moameleChange();
    setLabelText(QStringLiteral("code_gharardad"), QString::number(c.id));
    // A null id leaves its label's placeholder, which says that nothing is chosen.
    const auto setId = [this](const char* label, qint64 id) {
        if (id > 0)
            setLabelText(QString::fromLatin1(label), QString::number(id));
    };
    // Writing the names runs the picker buttons' checks, as typing would, but opens no picker.
    // A window loaded again keeps nothing the clerk typed over an unset column.
    m_name_malek->setText(f.ownerName);
    setId("id_malek", f.ownerPersonId);
    m_code_meli_malek->setText(c.ownerCode.isNull() ? QString() : c.ownerCode.toString());
    m_morede_moamele->setPlainText(f.subject);
    setId("id_malekin", f.fileId);
    m_name_motaghazi->setText(f.applicantName);
    setId("id_motaghazi", f.applicantPersonId);
    m_code_meli_motaghazi->setText(c.applicantCode.isNull() ? QString() : c.applicantCode.toString());
    // The request's own text; a request gone meanwhile leaves the contract's property type.
    m_darkhast_motaghazi->setPlainText(f.requestText.isEmpty() ? f.propertyType : f.requestText);
    setId("id_motaghaziyan", f.requestId);
    m_fee_kol->setText(amountText(f.feeKol));
    m_fee_metri->setText(amountText(f.feeMetri));
    // Taken from the stored column and not from f, so a commission that was never set shows as an
    // empty box and not as 0.
    m_fee_komeision_malek->setText(c.ownerCommission.isNull() ? QString() : c.ownerCommission.toString());
    m_fee_komeision_motaghazi->setText(c.applicantCommission.isNull() ? QString()
                                                                      : c.applicantCommission.toString());
    m_nahve_tasviye->setPlainText(f.settlement);
    m_filling = false;
    // An expiry unset or no date shows the preset, and the opening goes on.
    m_expiry->setToday(1);
    if (!c.engheza_date.isNull())
        m_expiry->setStoredText(c.engheza_date.toString());

    // The date lists give way to the stored date, time and user shown below.
    findChild<QLabel*>(QStringLiteral("Label11"))->hide();
    m_date->hide();
    const char* stampNames[3] = {"tarikh", "zaman", "karbar"};
    for (const char* name : stampNames)
        m_labels.value(QString::fromLatin1(name))->show();
    // A stamp whose column is null keeps its label's own caption.
    const QString stamps[3] = {c.gharardad_date, c.gharardad_time, c.user_name};
    // A stored text that dateKey does not accept counts as no date. offerVoucher then falls back
    // to the date lists, which still hold their preset although they are hidden.
    m_contractDate = ContractRules::dateKey(QVariant(c.gharardad_date)) ? c.gharardad_date : QString();
    for (int i = 0; i < 3; ++i)
        if (!stamps[i].isEmpty())
            setLabelText(QString::fromLatin1(stampNames[i]), Texts::stamp[i] + stamps[i]);
    // From here the window edits instead of saving anew; for a read-only contract the block at the
    // end hides the edit and delete buttons again.
    findChild<QPushButton*>(QStringLiteral("ثبت"))->hide();
    findChild<QPushButton*>(QStringLiteral("BitBtn6"))->show();
    findChild<QPushButton*>(QStringLiteral("BitBtn7"))->show();
    findChild<QPushButton*>(QStringLiteral("search_gharardad"))->show();
    // The parties, the subject and the property are locked; an edit never takes another request either.
    for (QWidget* w : std::initializer_list<QWidget*>{m_name_malek, m_name_motaghazi, m_morede_moamele,
                                                      m_darkhast_motaghazi, m_noe_melk, m_noe_moamele,
                                                      findChild<QPushButton*>(QStringLiteral("BitBtn4")),
                                                      findChild<QPushButton*>(QStringLiteral("BitBtn1"))})
        w->setEnabled(false);
    setLabelText(QStringLiteral("aks"), c.aks.isNull() ? QString() : c.aks.toString());
    // Scans attached before a reload still wait for the save.
    m_attached.load(c.aks.toString());
    setWindowTitle(Texts::caption + Texts::captionNumber + QString::number(c.id));
    // Kept so that an edit writes only what the clerk changes from here on.
    m_loaded = ContractStore::storedColumns(c);
    // collect is run on the freshly filled window, so m_shown holds the values exactly as the
    // controls give them back. Taking them from the contract instead would make each difference in
    // display look like a change by the clerk.
    ContractFields shown;
    m_shown = collect(shown) ? ContractStore::editColumns(shown) : Row();
    m_readOnly = readOnly;
    // Taken after the last control is filled, so that loading a contract does not count as unsaved
    // work.
    m_untouched = typedState(this);
    m_untouchedKnown = true;
    if (readOnly) {
        // fromUtf8 is needed for the Persian name and reads the plain ones equally well.
        for (const char* name : {"ثبت", "BitBtn5", "BitBtn6", "BitBtn7"})
            findChild<QPushButton*>(QString::fromUtf8(name))->hide();
        // A new owner's file or request has no place in a contract only looked at.
        for (const char* name : {"BitBtn2", "BitBtn3"})
            findChild<QPushButton*>(QString::fromLatin1(name))->setEnabled(false);
        m_labels.value(QStringLiteral("aks"))->hide();
        // Comes last, after the buttons have been hidden or disabled one by one, and covers the
        // controls left over.
        takeNoInput(this);
    }
}

// Shows a stored contract from elsewhere in the program. It reads the contract before touching any
// window, so a failed read or a deleted contract leaves the one already open as it was.
void namayesh_gharardad(qint64 id, bool readOnly)
{
    std::optional<StoredContract> contract;
    if (!guarded([&] { contract = ContractStore().find(id); }))
        return;
    if (!contract) {
        Messages::information(Texts::gone);
        return;
    }
    // When the open contract window is not released, nothing new is shown and the pickers stay
    // open too.
    if (!WindowRegistry::release<TF_Gharardad>())
        return;
    auto* w = WindowRegistry::fresh<TF_Gharardad>(WindowKind::Normal);
    // A stored contract shown read-only is part of what found it, from its first show.
    WindowRights::setViewOnly(w, readOnly);
    w->show();
    // Must follow show(): the first show presets the dates and the caption of a new contract, and
    // would overwrite the stored expiry if the window were filled before it.
    w->fillStored(*contract, readOnly);
    // The search windows still open were started for earlier work, and a picker's answer would go
    // to the window that opened it, not to this one.
    TF_jostojoo_ashkhas::closeCurrent();
    TF_jostojoo_malekin::closeCurrent();
    TF_jostojoo_motaghaziyan::closeCurrent();
}

} // namespace vrn
