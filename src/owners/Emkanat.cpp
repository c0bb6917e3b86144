#include "owners/Emkanat.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>

#include "common/Messages.h"
#include "common/DigitsValidator.h"
#include "common/YesNo.h"

namespace vrn {
namespace {

namespace Texts {
const QString onlyDigits = QStringLiteral("فقط عدد تایپ کنید");
} // namespace Texts

using forms::Amenity;

// Object name and caption, in tab order.
const QList<Amenity>& checkAmenities()
{
    static const QList<Amenity> list = {
        {QStringLiteral("shoofaj"), QStringLiteral("شوفاژ")},
        {QStringLiteral("anten_markazi"), QStringLiteral("آنتن مرکزی")},
        {QStringLiteral("salon_ejtemaat"), QStringLiteral("سالن اجتماعات")},
        {QStringLiteral("hayat_mostaghel"), QStringLiteral("حیاط مستقل")},
        {QStringLiteral("ifon_tasviri"), QStringLiteral("آیفون تصویری")},
        {QStringLiteral("labi"), QStringLiteral("لابی")},
        {QStringLiteral("jaroo_markazi"), QStringLiteral("جارو مرکزی")},
        {QStringLiteral("seraidari"), QStringLiteral("سرایداری")},
        {QStringLiteral("dar_remote"), QStringLiteral("درب ریموت")},
        {QStringLiteral("fazaye_sabz"), QStringLiteral("فضای سبز")},
        {QStringLiteral("balcon"), QStringLiteral("بالکن")},
        {QStringLiteral("landriroom"), QStringLiteral("لاندری روم")},
        {QStringLiteral("fan_cooel"), QStringLiteral("فن کوئل")},
        {QStringLiteral("pasio"), QStringLiteral("پاسیو")},
        {QStringLiteral("shooting_zobale"), QStringLiteral("شوتینگ زباله")},
        {QStringLiteral("estakhr"), QStringLiteral("استخر")},
        {QStringLiteral("moble"), QStringLiteral("مبله")},
        {QStringLiteral("hayat_khalvat"), QStringLiteral("حیاط خلوت")},
        {QStringLiteral("doorbin"), QStringLiteral("دوربین مداربسته")},
        {QStringLiteral("sona"), QStringLiteral("سونا")},
        {QStringLiteral("nim_moble"), QStringLiteral("نیم مبله")},
        {QStringLiteral("package"), QStringLiteral("پکیج")},
        {QStringLiteral("chiler"), QStringLiteral("چیلر")},
        {QStringLiteral("jakozi"), QStringLiteral("جکوزی")},
        {QStringLiteral("shoomine"), QStringLiteral("شومینه")},
        {QStringLiteral("kerkere_barghi"), QStringLiteral("کرکره برقی")},
        {QStringLiteral("barbiqu"), QStringLiteral("باربیکیو")},
        {QStringLiteral("system_hooshmand"), QStringLiteral("سیستم هوشمند")},
        {QStringLiteral("tahviye_matboo"), QStringLiteral("تهویه مطبوع")},
        {QStringLiteral("bargh_ezterari"), QStringLiteral("برق اضطراری")},
        {QStringLiteral("elame_harigh"), QStringLiteral("اعلام حریق")},
        {QStringLiteral("etfa_harigh"), QStringLiteral("اطفاء حریق")},
        {QStringLiteral("dozdgir"), QStringLiteral("دزدگیر")},
    };
    return list;
}

const QList<Amenity>& countAmenities()
{
    static const QList<Amenity> list = {
        {QStringLiteral("parking"), QStringLiteral("پارکینگ")},
        {QStringLiteral("balabar"), QStringLiteral("بالابر")},
        {QStringLiteral("ab"), QStringLiteral("کنتور آب")},
        {QStringLiteral("service_irani"), QStringLiteral("سرویس ایرانی")},
        {QStringLiteral("master"), QStringLiteral("مستر")},
        {QStringLiteral("cooler_abi"), QStringLiteral("کولر آبی")},
        {QStringLiteral("gaz"), QStringLiteral("کنتور گاز")},
        {QStringLiteral("service_farangi"), QStringLiteral("سرویس فرنگی")},
        {QStringLiteral("anbari"), QStringLiteral("انباری")},
        {QStringLiteral("cooler_gazi"), QStringLiteral("کولر گازی")},
        {QStringLiteral("bargh"), QStringLiteral("کنتور برق")},
        {QStringLiteral("service_irani_farangi"), QStringLiteral("سرویس ابرانی فرنگی")},
        {QStringLiteral("asansor"), QStringLiteral("آسانسور")},
        {QStringLiteral("chahe_ab"), QStringLiteral("چاه آب")},
        {QStringLiteral("bargh_sefaz"), QStringLiteral("برق سه فاز")},
        {QStringLiteral("hamam"), QStringLiteral("حمام")},
    };
    return list;
}

QStringList columnsOf(const QList<Amenity>& list)
{
    QStringList columns;
    for (const Amenity& a : list)
        columns << a.column;
    return columns;
}

} // namespace

TF_Emkanat::TF_Emkanat(QWidget* owner)
    : forms::AmenityDialog(owner, QStringLiteral("F_Emkanat"), checkAmenities(), 4, wordColumns())
{
    // The counts in rows of four below the ticks, each with its label at its right.
    auto* counts = new QGridLayout;
    for (int i = 0; i < countAmenities().size(); ++i) {
        const Amenity& a = countAmenities().at(i);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(a.column);
        edit->setMaxLength(45);
        // The parking count refuses other keys with a message of its own.
        if (a.column != QLatin1String("parking"))
            edit->setValidator(new DigitsValidator(edit));
        auto* label = new QLabel(a.caption, this);
        label->setBuddy(edit);
        counts->addWidget(label, i / 4, 2 * (i % 4));
        counts->addWidget(edit, i / 4, 2 * (i % 4) + 1);
        m_counts.insert(a.column, edit);
        chain(edit);
    }
    addPart(counts);
    finish();
}

TF_Emkanat::~TF_Emkanat() = default;

TF_Emkanat* TF_Emkanat::latest()
{
    return qobject_cast<TF_Emkanat*>(AmenityDialog::latest(QStringLiteral("F_Emkanat")));
}

const QStringList& TF_Emkanat::checkColumns()
{
    static const QStringList columns = columnsOf(checkAmenities());
    return columns;
}

const QStringList& TF_Emkanat::countColumns()
{
    static const QStringList columns = columnsOf(countAmenities());
    return columns;
}

const QStringList& TF_Emkanat::wordColumns()
{
    static const QStringList columns = {QStringLiteral("shoomine"), QStringLiteral("estakhr"),
                                        QStringLiteral("sona"), QStringLiteral("jakozi")};
    return columns;
}

void TF_Emkanat::collect(Row& row, forms::WriteKind kind, const QStringList& skipped) const
{
    for (const QString& column : countColumns()) {
        if (skipped.contains(column))
            continue;
        const QString t = m_counts.value(column)->text();
        if (!t.isEmpty())
            row.append({column, t});
        else if (kind == forms::WriteKind::Edit)
            row.append({column, QVariant()});
    }
    collectChecks(row, skipped);
}

void TF_Emkanat::fill(const QSqlRecord& row)
{
    for (const QString& column : countColumns()) {
        const int i = row.indexOf(column);
        if (i >= 0 && !row.isNull(i))
            m_counts.value(column)->setText(row.value(i).toString());
    }
    fillChecks(row, &isSet);
}

bool TF_Emkanat::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* parking = m_counts.value(QStringLiteral("parking"));
    // A read-only view's box takes no key, and has nothing to say about one.
    if (watched == parking && !parking->isReadOnly()) {
        const QString typed = key->text();
        const bool digit =
            typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9');
        if (!typed.isEmpty() && typed.at(0).isPrint() && !digit) {
            parking->setToolTip(Texts::onlyDigits);
            Messages::show(MessageIcon::None, Texts::onlyDigits, QMessageBox::Ok, this);
            return true;
        }
    }
    return forms::AmenityDialog::eventFilter(watched, event);
}

} // namespace vrn
