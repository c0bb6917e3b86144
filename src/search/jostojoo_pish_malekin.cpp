// The advanced search's chooser and criteria window.
#include "search/jostojoo_pish_malekin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/DigitsValidator.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/RightsGuard.h"
#include "common/Services.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/UsersFilter.h"
#include "forms/LookupLists.h"
#include "search/jostojoo_pish_natije.h"

namespace vrn {
namespace {

using namespace CriteriaWords;

namespace Texts {
const QString chooserCaption = QStringLiteral("انتخاب جستجو پیشرفته");
const QString filesAndRequests = QStringLiteral("جستجو مالکین و متقاضیان");
const QString contracts = QStringLiteral("جستجو قرار دادها");
const QString caption = QStringLiteral("جستجو پیشرفته مالکین");
const QString general = QStringLiteral("مشخصات عمومی");
const QString details = QStringLiteral("مشخصات نوع ملک");
const QString search = QStringLiteral("جستــــــــــــــــــــــــــجو");
const QString or_ = QStringLiteral("یا");
const QString toman = QStringLiteral("تومان");
const QString metre = QStringLiteral("متر مربع");
const QString year = QStringLiteral("سال");
const QString to = QStringLiteral("تا");
const QString ownerName = QStringLiteral("نام مالک");
const QString ownerDetails = QStringLiteral("مشخصات مالک");
const QString applicantDetails = QStringLiteral("مشخصات متقاضی");
const QString bothDetails = QStringLiteral("مشخصات");
const QString minTotal = QStringLiteral("حداقل قیمت کل");
const QString maxTotal = QStringLiteral("حداکثر قیمت کل");
const QString minMetre = QStringLiteral("حداقل قیمت متری");
const QString maxMetre = QStringLiteral("حداکثر قیمت متری");
const QString minMortgage = QStringLiteral("حداقل قیمت رهن");
const QString maxMortgage = QStringLiteral("حداکثر قیمت رهن");
const QString minRent = QStringLiteral("حداقل قیمت اجاره");
const QString maxRent = QStringLiteral("حداکثر قیمت اجاره");
} // namespace Texts

const QStringList sides{owners, applicants, both};
const QStringList deals{sale,    mortgage, rent, mortgageAndRent, rentGroup, QStringLiteral("سرقفلی"),
                        preSale, purchase};
// Each name here has a second list under the same name with "2" added, as mantaghe_melk2 beside
// mantaghe_melk. The constructor's pair rows must create all ten, because FormShow() clears and
// fills them by name.
const QStringList pairLists{QStringLiteral("mantaghe_melk"), QStringLiteral("karbari_melk"),
                            QStringLiteral("position_melk"), QStringLiteral("sanad_type"),
                            QStringLiteral("pishraft")};

// Property types and the field groups they show: S shown, H hidden, P shown unless only applicants
// are searched. Groups in the order of the columns.
const QStringList typeGroups{
    QStringLiteral("s_zamin"),   QStringLiteral("zirbana"),  QStringLiteral("tabaghat"),
    QStringLiteral("khab"),      QStringLiteral("tabaghe"),  QStringLiteral("ertefa"),
    QStringLiteral("toole_bar"), QStringLiteral("javaz"),    QStringLiteral("vila_type"),
    QStringLiteral("pishraft"),  QStringLiteral("omre_bana")};
// Each string holds one letter for each of the eleven entries of typeGroups, in the same order,
// because melkChange() reads them by position. For an apartment "SSSSSHHHHPS" shows s_zamin,
// zirbana, tabaghat, khab and tabaghe, hides ertefa, toole_bar, javaz and vila_type, makes
// pishraft depend on the side and shows omre_bana. A new group needs a new letter in every row.
const QList<std::pair<QStringList, QString>>& typeTable()
{
    static const QList<std::pair<QStringList, QString>> table{
        {{QStringLiteral("آپارتمان")}, QStringLiteral("SSSSSHHHHPS")},
        {{villa, landOrVilla}, QStringLiteral("SSHSHHSHSPS")},
        {{QStringLiteral("مغازه")}, QStringLiteral("SSHHHSSSHPS")},
        {{land}, QStringLiteral("SHHHHHSHHHH")},
        {{QStringLiteral("باغ"), QStringLiteral("کارگاه"), QStringLiteral("انبار"), QStringLiteral("دامداری"),
          other},
         QStringLiteral("SSHHHHSHHHS")},
        {{QStringLiteral("گلخانه")}, QStringLiteral("SSHHHHSSHHS")}};
    return table;
}

// Two pairs of price boxes serve the different deals, and a row says which pairs its deals show
// and what they are called. The fee_metri pair holds the price per metre for a sale but the rent
// for a rental, and fee_kol holds the total price or the mortgage.
struct DealRow
{
    QStringList deals;
    bool total;
    QString minTotal, maxTotal;
    bool metre;
    QString minMetre, maxMetre;
};
const QList<DealRow>& dealTable()
{
    static const QList<DealRow> table{
        {{sale, QStringLiteral("سرقفلی"), preSale},
         true,
         Texts::minTotal,
         Texts::maxTotal,
         true,
         Texts::minMetre,
         Texts::maxMetre},
        {{mortgage}, true, Texts::minMortgage, Texts::maxMortgage, false, Texts::minRent, Texts::maxRent},
        {{rent}, false, Texts::minMortgage, Texts::maxMortgage, true, Texts::minRent, Texts::maxRent},
        {{mortgageAndRent, rentGroup},
         true,
         Texts::minMortgage,
         Texts::maxMortgage,
         true,
         Texts::minRent,
         Texts::maxRent}};
    return table;
}

} // namespace

// The chooser.

TF_jostojoo_pish::TF_jostojoo_pish(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_jostojoo_pish"));
    setWindowTitle(Texts::chooserCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* files = namedButton(QStringLiteral("BitBtn1"), Texts::filesAndRequests, this);
    QPushButton* contracts = namedButton(QStringLiteral("BitBtn3"), Texts::contracts, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(files);
    layout->addWidget(contracts);
    // A chooser left open checks its right at each button, as the menus do.
    connect(files, &QPushButton::clicked, this,
            [this] { RightsGuard::acting([this] { BitBtn1Click(); }, this); });
    connect(contracts, &QPushButton::clicked, this,
            [this] { RightsGuard::acting([this] { BitBtn3Click(); }, this); });
    // Esc closes at once; F3 opens a fresh quick search and the chooser stays.
    installWindowKeys(this, EscKey::Close);
    // A fixed border with the system menu and the minimise box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The size is fixed once the layout holds both buttons, because sizeHint() depends on them. A
    // hint of 220 by 80 becomes 300 by 80: the width is raised to 300 and the height is left
    // alone.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

TF_jostojoo_pish* TF_jostojoo_pish::open()
{
    auto* w = WindowRegistry::fresh<TF_jostojoo_pish>(WindowKind::Normal);
    w->show();
    return w;
}

// The criteria window opens before the chooser closes, so an exception while opening leaves the
// chooser on screen.
void TF_jostojoo_pish::BitBtn1Click()
{
    TF_jostojoo_pish_malekin::open();
    close();
}

// The contract search is reached through a service hook, so this code needs no header of that
// window. The hook is not one of those wireSearch() sets.
void TF_jostojoo_pish::BitBtn3Click()
{
    call(services().openContractSearch);
    close();
}

// The criteria window.

TF_jostojoo_pish_malekin::TF_jostojoo_pish_malekin(QWidget* parent) : QWidget(parent)
{
    // Apart from the date lists, the fields have no members of their own; later code finds them by
    // object name through control(). Two tables are built along the way: m_texts names the lists
    // and boxes that criteria() reads, and m_groups holds the widgets that showGroup() shows or
    // hides together. A new field has to be entered in m_texts, and in m_groups if the side, the
    // property type or the deal governs it.
    setObjectName(QStringLiteral("F_jostojoo_pish_malekin"));
    setWindowTitle(Texts::caption);
    setAttribute(Qt::WA_DeleteOnClose);

    m_general = new QGroupBox(Texts::general, this);
    m_general->setObjectName(QStringLiteral("GroupBox1"));
    m_details = new QGroupBox(Texts::details, this);
    m_details->setObjectName(QStringLiteral("GroupBox2"));
    auto* generalRows = new QVBoxLayout(m_general);
    auto* detailRows = new QVBoxLayout(m_details);
    const auto row = [](QVBoxLayout* rows, const QList<QWidget*>& widgets) {
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch(1);
        rows->addLayout(line);
    };

    // The starting choices have to agree with the state built in this constructor, because the
    // change handlers run only when the user picks an entry. Sale, for instance, goes with the
    // total and per-metre price captions that priceRow receives below.
    row(generalRows,
        {label(QStringLiteral("Label1"), QStringLiteral("جستجو در فایل های")),
         list(QStringLiteral("jos_file"), sides, both),
         label(QStringLiteral("Label2"), QStringLiteral("نوع معامله")),
         list(QStringLiteral("moamele"), deals, sale),
         label(QStringLiteral("Label5"), QStringLiteral("نوع ملک")),
         list(QStringLiteral("melk"),
              {any, QStringLiteral("آپارتمان"), villa, QStringLiteral("مغازه"), land, landOrVilla,
               QStringLiteral("باغ"), QStringLiteral("کارگاه"), QStringLiteral("انبار"),
               QStringLiteral("دامداری"), QStringLiteral("گلخانه"), other},
              any)});
    QComboBox* users = list(QStringLiteral("users"), {UsersFilter::allUsers}, UsersFilter::allUsers);
    users->setMinimumWidth(160);
    row(generalRows, {label(QStringLiteral("Label7"), QStringLiteral("وضعیت آرشیو")),
                      list(QStringLiteral("vaziyat_arshiv"), {archived, notArchived, any}, any),
                      label(QStringLiteral("Label8"), QStringLiteral("وضعیت قرارداد")),
                      list(QStringLiteral("vaziyat_gharardad"), {underContract, notUnderContract, any}, any),
                      label(QStringLiteral("Label9"), QStringLiteral("کاربر ثبت کننده:")), users});
    // Each row holds a pair of lists and, beside it, one more field whose name in edit decides its
    // kind: manba becomes a list that FormShow() fills, mohlat a list of three fixed answers, and
    // the other three become text boxes.
    const struct
    {
        const char* first;
        const char* label;
        QString caption;
        const char* editLabel;
        QString editCaption;
        const char* edit; // or the list beside the pair
    } pairRows[] = {
        {"mantaghe_melk", "Label_mantaghe", QStringLiteral("منطقه ملک"), "Label_moshakhasat",
         Texts::ownerName, "moshakhasat"},
        {"karbari_melk", "Label_karbari", QStringLiteral("کاربری ملک"), "Label_address",
         QStringLiteral("آدرس ملک"), "address"},
        {"position_melk", "Label_position", QStringLiteral("موقعیت جغرافیایی"), "Label_tozihat",
         QStringLiteral("توضیحات ملک"), "tozihat"},
        {"sanad_type", "Label_vaziyat", QStringLiteral("وضعیت سند"), "Label_manba",
         QStringLiteral("منبع اطلاع"), "manba"},
        {"pishraft", "Label_pishraft", QStringLiteral("مرحله پیشرفت"), "label_mohlat",
         QStringLiteral("مهلت مالک"), "mohlat"},
    };
    for (const auto& p : pairRows) {
        const QString first = QLatin1String(p.first);
        QLabel* pairLabel = label(QLatin1String(p.label), p.caption);
        QComboBox* firstList = list(first, {});
        QLabel* orLabel = new QLabel(Texts::or_, this);
        QComboBox* secondList = list(first + QLatin1Char('2'), {});
        QLabel* editLabel = label(QLatin1String(p.editLabel), p.editCaption);
        const QString other = QLatin1String(p.edit);
        // The casts give the branches a common type, as QComboBox* and QLineEdit* do not convert
        // to each other.
        QWidget* beside = other == QLatin1String("manba") ? static_cast<QWidget*>(list(other, {}))
                          : other == QLatin1String("mohlat")
                              ? static_cast<QWidget*>(list(other, {any, inHurry, notInHurry}, any))
                              : edit(other, false);
        row(generalRows, {pairLabel, firstList, orLabel, secondList, editLabel, beside});
        // The activated signal comes only from a choice by the user, so the filling in FormShow()
        // copies nothing to the second list. The name is captured by value because it ends with
        // this turn of the loop.
        connect(firstList, &QComboBox::activated, this,
                [this, first] { run([=, this] { pairChange(first); }); });
        if (first == QLatin1String("pishraft"))
            m_groups[QStringLiteral("pishraft")] = {pairLabel, firstList};
        // The address, source and deadline fields with their labels form the group that
        // jos_fileChange() hides when only applicants are searched. The name and description boxes
        // serve both sides and stay out of it.
        if (other != QLatin1String("moshakhasat") && other != QLatin1String("tozihat"))
            m_groups[QStringLiteral("owner_only")] << editLabel << beside;
    }

    auto* fromBox = new QCheckBox(QStringLiteral("از تاریخ"), this);
    fromBox->setObjectName(QStringLiteral("az_tarikh"));
    auto* toBox = new QCheckBox(QStringLiteral("تا تاریخ"), this);
    toBox->setObjectName(QStringLiteral("ta_tarikh"));
    m_from = new DateLists(this);
    m_to = new DateLists(this, QStringLiteral("day2"), QStringLiteral("month2"), QStringLiteral("year2"));
    // Each date is disabled until its box is ticked. criteria() reads the date texts either way
    // and passes the ticks along, so the ticks are what tell a chosen date from an idle one.
    m_from->setEnabled(false);
    m_to->setEnabled(false);
    // DateLists creates its own lists, which do not pass through list(), so their names are noted
    // here by hand.
    m_texts << QStringLiteral("day") << QStringLiteral("month") << QStringLiteral("year")
            << QStringLiteral("day2") << QStringLiteral("month2") << QStringLiteral("year2");
    connect(fromBox, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    connect(toBox, &QCheckBox::toggled, m_to, &QWidget::setEnabled);
    row(generalRows,
        {label(QStringLiteral("Label6"), QStringLiteral("تاریخ ورود فایل")), fromBox, m_from, toBox, m_to});

    const auto priceRow = [&](const char* name, const char* minLabel, const QString& minCaption,
                              const char* maxLabel, const QString& maxCaption, const char* box,
                              const QString& boxCaption) {
        const QString n = QLatin1String(name);
        QLabel* l1 = label(QLatin1String(minLabel), minCaption);
        QLineEdit* e1 = edit(QStringLiteral("min_") + n, true);
        auto* u1 = new QLabel(Texts::toman, this);
        QLabel* l2 = label(QLatin1String(maxLabel), maxCaption);
        QLineEdit* e2 = edit(QStringLiteral("max_") + n, true);
        auto* u2 = new QLabel(Texts::toman, this);
        auto* tick = new QCheckBox(boxCaption, this);
        tick->setObjectName(QLatin1String(box));
        tick->setChecked(true);
        // The tick box is left out of the group: hiding a pair of prices leaves it visible, and
        // criteria() reads it in any case.
        m_groups[n] = {l1, e1, u1, l2, e2, u2};
        row(generalRows, {l1, e1, u1, l2, e2, u2, tick});
    };
    priceRow("fee_kol", "Label_min_fee_kol1", Texts::minTotal, "Label_max_fee_kol1", Texts::maxTotal,
             "bigheimat_kol", QStringLiteral("نمایش فایل های بدون قیمت کل / رهن"));
    priceRow("fee_metri", "Label_min_fee_metri1", Texts::minMetre, "Label_max_fee_metri1", Texts::maxMetre,
             "bigheimat_metri", QStringLiteral("نمایش فایل های بدون قیمت متری / اجاره"));

    // The property-type box: digits only, no separators.
    const auto sizeRow = [&](const QString& group, const QList<std::pair<QString, QString>>& fields,
                             const QString& unit) {
        QList<QWidget*> widgets;
        for (const auto& [name, caption] : fields) {
            widgets << label(QStringLiteral("Label_") + name, caption) << edit(name, false);
            if (!unit.isEmpty())
                widgets << new QLabel(unit, this);
        }
        // Appending instead of assigning lets one group gather fields from several calls. The
        // group tabaghat gets t_tabaghe with the first line and t_vahed_tabaghe with the second,
        // and both are then shown or hidden together. The widgets are also returned, since the
        // caller joins several groups on one line.
        m_groups[group] << widgets;
        return widgets;
    };
    QList<QWidget*> line1 = sizeRow(QStringLiteral("s_zamin"),
                                    {{QStringLiteral("min_s_zamin"), QStringLiteral("حداقل مساحت زمین")},
                                     {QStringLiteral("max_s_zamin"), QStringLiteral("حداکثر مساحت زمین")}},
                                    Texts::metre);
    line1 << sizeRow(QStringLiteral("tabaghat"),
                     {{QStringLiteral("t_tabaghe"), QStringLiteral("حداکثر تعداد طبقات")}}, {});
    line1 << sizeRow(QStringLiteral("khab"), {{QStringLiteral("khab"), QStringLiteral("حداقل تعداد خواب")}},
                     {});
    row(detailRows, line1);
    QList<QWidget*> line2 = sizeRow(QStringLiteral("zirbana"),
                                    {{QStringLiteral("min_zirbana"), QStringLiteral("حداقل زیر بنا")},
                                     {QStringLiteral("max_zirbana"), QStringLiteral("حداکثر زیر بنا")}},
                                    Texts::metre);
    line2 << sizeRow(QStringLiteral("tabaghat"),
                     {{QStringLiteral("t_vahed_tabaghe"), QStringLiteral("حداکثر تعداد واحد در هر طبقه")}},
                     {});
    row(detailRows, line2);
    QList<QWidget*> line3 = sizeRow(QStringLiteral("tabaghe"),
                                    {{QStringLiteral("min_tabaghe"), QStringLiteral("طبقه از")},
                                     {QStringLiteral("max_tabaghe"), Texts::to}},
                                    {});
    line3 << sizeRow(QStringLiteral("ertefa"),
                     {{QStringLiteral("min_ertefa"), QStringLiteral("ارتفاع سقف از")},
                      {QStringLiteral("max_ertefa"), Texts::to}},
                     {});
    line3 << sizeRow(QStringLiteral("toole_bar"),
                     {{QStringLiteral("min_toole_bar"), QStringLiteral("طول بر از")},
                      {QStringLiteral("max_toole_bar"), Texts::to}},
                     {});
    row(detailRows, line3);
    // This box takes free text, so it is made without edit(), which would allow digits only, and
    // its name is added to m_texts by hand.
    QLineEdit* javaz = namedEdit(QStringLiteral("javaz"), this);
    m_texts << QStringLiteral("javaz");
    QLabel* javazLabel = label(QStringLiteral("Label_javaz"), QStringLiteral("نوع جواز"));
    m_groups[QStringLiteral("javaz")] = {javazLabel, javaz};
    QLabel* villaLabel = label(QStringLiteral("Label_vila_type"), QStringLiteral("نوع ویلا"));
    QComboBox* villaList = list(QStringLiteral("vila_type"), {any}, any);
    m_groups[QStringLiteral("vila_type")] = {villaLabel, villaList};
    QList<QWidget*> line4{javazLabel, javaz, villaLabel, villaList};
    line4 << sizeRow(QStringLiteral("omre_bana"),
                     {{QStringLiteral("min_omre_bana"), QStringLiteral("حداقل عمر بنا")},
                      {QStringLiteral("max_omre_bana"), QStringLiteral("حداکثر عمر بنا")}},
                     Texts::year);
    row(detailRows, line4);
    // The window opens with the "any" property type, for which typeTable() has no row, so the
    // groups hidden at the start are named here.
    for (const char* hidden : {"ertefa", "toole_bar", "javaz", "vila_type"})
        showGroup(QLatin1String(hidden), false);

    QPushButton* searchButton = namedButton(QStringLiteral("BitBtn8"), Texts::search, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_general);
    layout->addWidget(m_details);
    layout->addWidget(searchButton);
    // A fixed border with the system menu and the minimise box only; the size follows the fields the
    // property type and the deal show.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    connect(control<QComboBox>(QStringLiteral("jos_file")), &QComboBox::activated, this,
            [this] { run([this] { jos_fileChange(); }); });
    connect(control<QComboBox>(QStringLiteral("melk")), &QComboBox::activated, this,
            [this] { run([this] { melkChange(); }); });
    QComboBox* deal = control<QComboBox>(QStringLiteral("moamele"));
    connect(deal, &QComboBox::activated, this, [this] { run([this] { moameleChange(); }); });
    // The filter sees the list's key events before the list does, which lets eventFilter() take
    // Esc and F3.
    deal->installEventFilter(this);
    connect(searchButton, &QPushButton::clicked, this, [this] { run([this] { BitBtn8Click(); }); });
    installWindowKeys(this, EscKey::AskThenClose, CloseQuestion::arabic, false);
}

// Without a current text the index is -1, so the list starts with nothing chosen; the same happens
// when the text is not among the items. Every list made here is noted in m_texts and so becomes
// part of the criteria.
QComboBox* TF_jostojoo_pish_malekin::list(const QString& name, const QStringList& items,
                                          const QString& current)
{
    QComboBox* l = namedList(name, items, this);
    l->setCurrentIndex(current.isEmpty() ? -1 : l->findText(current, Qt::MatchExactly));
    m_texts << name;
    return l;
}

// A price box is a NumberEdit; of the others only the three boxes named below accept free text,
// and any further name gets digits only. A NumberEdit is handled as a QLineEdit, so criteria()
// reads both kinds in the same way.
QLineEdit* TF_jostojoo_pish_malekin::edit(const QString& name, bool price)
{
    QLineEdit* e = nullptr;
    if (price) {
        auto* number = new NumberEdit(this);
        number->setStepOverSeparators(false);
        number->setObjectName(name);
        e = number;
    } else {
        e = namedEdit(name, this);
        // The property-type box takes digits only.
        if (name != QLatin1String("moshakhasat") && name != QLatin1String("address") &&
            name != QLatin1String("tozihat"))
            e->setValidator(new DigitsValidator(e));
    }
    m_texts << name;
    return e;
}

QLabel* TF_jostojoo_pish_malekin::label(const QString& name, const QString& caption)
{
    return namedLabel(name, caption, this);
}

// An unknown group name yields an empty list and nothing happens, so a misspelt name goes
// unnoticed. The layout's fixed size constraint then fits the window to what is left visible.
void TF_jostojoo_pish_malekin::showGroup(const QString& group, bool shown)
{
    for (QWidget* w : m_groups.value(group))
        w->setVisible(shown);
}

void TF_jostojoo_pish_malekin::run(const std::function<void()>& body)
{
    guarded(body, this);
}

TF_jostojoo_pish_malekin* TF_jostojoo_pish_malekin::open()
{
    auto* w = WindowRegistry::fresh<TF_jostojoo_pish_malekin>(WindowKind::Normal);
    w->show();
    centreOnScreen(w);
    return w;
}

// Takes a snapshot of the window. Each name in m_texts is looked up first as a list, then as a
// text box. Fields of hidden groups and disabled dates are read as well, with whatever they hold;
// visibility plays no part here.
SearchCriteria TF_jostojoo_pish_malekin::criteria() const
{
    SearchCriteria c;
    for (const QString& name : m_texts) {
        if (auto* l = control<QComboBox>(name))
            c.texts.insert(name, l->currentText());
        else if (auto* e = control<QLineEdit>(name))
            c.texts.insert(name, e->text());
    }
    for (const char* box : {"az_tarikh", "ta_tarikh", "bigheimat_kol", "bigheimat_metri"})
        c.ticks.insert(QLatin1String(box), control<QCheckBox>(QLatin1String(box))->isChecked());
    c.fromFile = m_fromFile;
    c.fromRequest = m_fromRequest;
    c.requestVilla = m_requestVilla;
    return c;
}

// A text that is not in the list gives -1 and clears the choice instead of leaving the old one.
// The blocked signals keep listeners from taking the change for a new choice.
void TF_jostojoo_pish_malekin::selectExact(const QString& name, const QString& text)
{
    QComboBox* l = control<QComboBox>(name);
    const QSignalBlocker blocker(l);
    l->setCurrentIndex(l->findText(text, Qt::MatchExactly));
}

// QLineEdit's setText() does not consult a validator, so a caller must itself pass digits for the
// digits-only boxes. The name must belong to a text box, as the result of the lookup is used
// directly.
void TF_jostojoo_pish_malekin::setEditText(const QString& name, const QString& text)
{
    control<QLineEdit>(name)->setText(text);
}

// Restoring the minimised window is a spontaneous show; running FormShow() then would refill the
// lists and reset the dates the user has chosen.
void TF_jostojoo_pish_malekin::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        run([this] { FormShow(); });
}

void TF_jostojoo_pish_malekin::FormShow()
{
    // Both dates start from today; the first is then moved to the first entries of its day and
    // month lists. setToday() has to come before that, since it would undo the two index changes.
    m_to->setToday();
    m_from->setToday();
    m_from->dayList()->setCurrentIndex(0);
    m_from->monthList()->setCurrentIndex(0);
    // The window opens no record: a number left by an entry form or a menu would name another one.
    setWindowTitle(Texts::caption);

    // Tab order: the general box row by row, then the property-type box, then the window's own.
    const QStringList order{"jos_file",
                            "moamele",
                            "melk",
                            "vaziyat_arshiv",
                            "vaziyat_gharardad",
                            "users",
                            "mantaghe_melk",
                            "moshakhasat",
                            "karbari_melk",
                            "address",
                            "position_melk",
                            "tozihat",
                            "sanad_type",
                            "manba",
                            "pishraft",
                            "mohlat",
                            "day",
                            "month",
                            "year",
                            "day2",
                            "month2",
                            "year2",
                            "az_tarikh",
                            "ta_tarikh",
                            "min_fee_kol",
                            "max_fee_kol",
                            "bigheimat_kol",
                            "min_fee_metri",
                            "max_fee_metri",
                            "bigheimat_metri",
                            "min_s_zamin",
                            "max_s_zamin",
                            "t_tabaghe",
                            "khab",
                            "min_zirbana",
                            "max_zirbana",
                            "t_vahed_tabaghe",
                            "min_tabaghe",
                            "max_tabaghe",
                            "min_ertefa",
                            "max_ertefa",
                            "min_toole_bar",
                            "max_toole_bar",
                            "javaz",
                            "vila_type",
                            "min_omre_bana",
                            "max_omre_bana",
                            "mantaghe_melk2",
                            "karbari_melk2",
                            "position_melk2",
                            "sanad_type2",
                            "pishraft2",
                            "BitBtn8"};
    // setTabOrder() links two widgets at a time, so the names are walked as a chain. A name that
    // is not found is skipped without breaking it: with A, X, B and no X, A is linked to B.
    QWidget* previous = nullptr;
    for (const QString& name : order) {
        auto* w = findChild<QWidget*>(name);
        if (previous && w)
            setTabOrder(previous, w);
        if (w)
            previous = w;
    }

    // Learned lists in row order, duplicates kept; "مهم نیست" last and chosen in the first lists only.
    const QList<std::pair<QString, QString>> lookups{
        {QStringLiteral("mantaghe"), QStringLiteral("mantaghe_melk")},
        {QStringLiteral("position"), QStringLiteral("position_melk")},
        {QStringLiteral("karbari"), QStringLiteral("karbari_melk")},
        {QStringLiteral("sanad"), QStringLiteral("sanad_type")},
        {QStringLiteral("pishraft"), QStringLiteral("pishraft")},
        {QStringLiteral("manba"), QStringLiteral("manba")},
        {QStringLiteral("villa_type"), QStringLiteral("vila_type")}};
    QStringList columns;
    for (const auto& [column, name] : lookups) {
        columns << column;
        // FormShow() runs again at a later show of the same window, and addItems() appends;
        // without clearing, the entries would then be doubled.
        control<QComboBox>(name)->clear();
    }
    for (const QString& first : pairLists)
        control<QComboBox>(first + QLatin1Char('2'))->clear();
    const QHash<QString, QStringList> values = forms::loadLookupLists(columns);
    for (const auto& [column, name] : lookups) {
        QComboBox* first = control<QComboBox>(name);
        first->addItems(values.value(column));
        first->addItem(any);
        // The last index is used, not a search for the text, because a stored value could carry
        // the same text earlier in the list. With four stored values the added entry is index 4 of
        // a count of 5; with none it is index 0.
        first->setCurrentIndex(first->count() - 1);
        if (pairLists.contains(name)) {
            QComboBox* second = control<QComboBox>(name + QLatin1Char('2'));
            second->addItems(values.value(column));
            // An empty QComboBox selects its first entry when items are added, so the choice is
            // taken away again. Otherwise the second list would bring a value into the criteria
            // that nobody chose.
            second->setCurrentIndex(-1);
        }
    }

    QComboBox* users = control<QComboBox>(QStringLiteral("users"));
    // No signal blocker is needed here, unlike in the quick search, as this window connects no
    // handler to the list.
    users->clear();
    users->addItems(UsersFilter::sortedEntries());
    users->setCurrentIndex(users->findText(UsersFilter::allUsers, Qt::MatchExactly));
    KeyboardLayout::activate(KeyboardLayout::persian);
}

// Applies the chosen side to the caption of the shared name box and to the owner-only fields. It
// is reached only by a user's choice, and a text that is none of the three sides changes nothing.
void TF_jostojoo_pish_malekin::jos_fileChange()
{
    const QString side = control<QComboBox>(QStringLiteral("jos_file"))->currentText();
    QLabel* name = control<QLabel>(QStringLiteral("Label_moshakhasat"));
    if (side == owners) {
        name->setText(Texts::ownerDetails);
        showGroup(QStringLiteral("owner_only"), true);
        for (const char* group : {"ertefa", "toole_bar", "javaz", "vila_type"})
            showGroup(QLatin1String(group), false);
    } else if (side == applicants) {
        name->setText(Texts::applicantDetails);
        showGroup(QStringLiteral("owner_only"), false);
    } else if (side == both) {
        name->setText(Texts::bothDetails);
        showGroup(QStringLiteral("owner_only"), true);
    }
}

// The side is read along with the type, because a P group depends on both. The "any" entry has no
// row, so choosing it leaves the groups as they were.
void TF_jostojoo_pish_malekin::melkChange()
{
    const QString type = control<QComboBox>(QStringLiteral("melk"))->currentText();
    const bool onlyApplicants = control<QComboBox>(QStringLiteral("jos_file"))->currentText() == applicants;
    for (const auto& [types, shown] : typeTable()) {
        if (!types.contains(type))
            continue;
        for (int i = 0; i < typeGroups.size(); ++i) {
            const QChar s = shown.at(i);
            // For land, "SHHHHHSHHHH" leaves s_zamin and toole_bar visible and hides the other
            // nine. For a villa, the P at pishraft shows that group when owners or both sides are
            // searched and hides it for applicants.
            showGroup(typeGroups.at(i), s == QLatin1Char('S') || (s == QLatin1Char('P') && !onlyApplicants));
        }
    }
}

// Relabels the same four boxes for the chosen deal and keeps what was typed in them. With rent the
// fee_kol pair disappears and the fee_metri pair gets the rent captions; with mortgageAndRent both
// pairs show. The field names stay the same throughout, so their values have meaning only together
// with the deal.
void TF_jostojoo_pish_malekin::moameleChange()
{
    const QString deal = control<QComboBox>(QStringLiteral("moamele"))->currentText();
    for (const DealRow& row : dealTable()) {
        if (!row.deals.contains(deal))
            continue;
        showGroup(QStringLiteral("fee_kol"), row.total);
        showGroup(QStringLiteral("fee_metri"), row.metre);
        control<QLabel>(QStringLiteral("Label_min_fee_kol1"))->setText(row.minTotal);
        control<QLabel>(QStringLiteral("Label_max_fee_kol1"))->setText(row.maxTotal);
        control<QLabel>(QStringLiteral("Label_min_fee_metri1"))->setText(row.minMetre);
        control<QLabel>(QStringLiteral("Label_max_fee_metri1"))->setText(row.maxMetre);
    }
}

// The second list follows the first, so after one choice both name the same value until the user
// picks another in the second. Choosing the "any" entry leaves the second list as it was, as
// FormShow() adds no such entry to it.
void TF_jostojoo_pish_malekin::pairChange(const QString& first)
{
    const QString text = control<QComboBox>(first)->currentText();
    if (text != any)
        selectExact(first + QLatin1Char('2'), text);
}

// The criteria are collected anew at each click and this window stays open, so they can be changed
// for another search.
void TF_jostojoo_pish_malekin::BitBtn8Click()
{
    TF_jostojoo_pish_natije::open(criteria());
}

bool TF_jostojoo_pish_malekin::eventFilter(QObject* watched, QEvent* event)
{
    // The deal list keeps Esc and F3: the window's question, then the list's own; F3 the quick search.
    if (watched == control<QComboBox>(QStringLiteral("moamele")) &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_F3) {
            // Qt sends ShortcutOverride before it tries the shortcuts. Accepting it makes the key
            // arrive as an ordinary KeyPress, which the code below handles; otherwise a shortcut
            // of the window on the same key could take it first.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (key == Qt::Key_F3) {
                call(services().openQuickSearch);
            } else {
                // Both answers are stored before they are tested, so the second question is asked
                // whatever the first answer was. One yes is enough: no then yes closes, and so
                // does yes then no; only two refusals keep the window open.
                const bool first = Messages::confirm(CloseQuestion::arabic, this);
                const bool second = Messages::confirm(CloseQuestion::persian, this);
                if (first || second)
                    close();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vrn
