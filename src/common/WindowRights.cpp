#include "common/WindowRights.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "common/RightsGuard.h"
#include "common/WindowRegistry.h"

namespace vrn::WindowRights {
namespace {
// The dynamic property that holds the right of a window's opener.
constexpr char openerRight[] = "vrnOpenerRight";
// The dynamic property set on a read-only view, and the right of what found it.
constexpr char viewOnlyWindow[] = "vrnViewOnly";
constexpr char finderRight[] = "vrnFinderRight";
} // namespace

const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> rights = {
        // The settings menu and its windows.
        {QStringLiteral("TF_Setting"), QStringLiteral("tanzimat")},
        {QStringLiteral("TF_Setting_total"), QStringLiteral("tanzimat")},
        {QStringLiteral("TF_Setting_server"), QStringLiteral("tanzimat")},
        {QStringLiteral("TF_Setting_sms"), QStringLiteral("tanzimat")},
        {QStringLiteral("TF_Backup"), QStringLiteral("tanzimat")},
        {QStringLiteral("TF_Users"), QStringLiteral("tanzimat")},
        {QStringLiteral("TF_jostojoo_users"), QStringLiteral("tanzimat")},
        {QStringLiteral("TF_User_log"), QStringLiteral("tanzimat")},
        {QStringLiteral("TF_Taarif"), QStringLiteral("tanzimat")},
        {QStringLiteral("TF_update"), QStringLiteral("tanzimat")},
        // Data entry: the menu, persons, owners' menus and forms, amenities, attachments.
        {QStringLiteral("TF_InfoImport1"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_Ashkhas"), QStringLiteral("sabt_file")},
        // The person picker: behind the right of the window that opens it (an entry form, the chart).
        {QStringLiteral("TF_jostojoo_ashkhas"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_PicImport"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_Malekin"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaForoosh"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaFoAparteman"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaFoVila"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaFoMaghaze"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaFoZamin"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaFoBagh"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaFoKargah"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaFoAnbar"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaFoGolkhane"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaFoDamdari"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaFoSayer"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_Emkanat"), QStringLiteral("sabt_file")},
        // Applicants' menus, request forms and their amenities.
        {QStringLiteral("TF_Motaghaziyan"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MaKharid"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MoAparteman"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MoVila"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MoMaghaze"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MoZamin"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MoBagh"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MoKargah"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MoAnbar"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MoGolkhane"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MoDamdari"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_MoSayer"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_Emkanat2"), QStringLiteral("sabt_file")},
        // Contracts and their pickers.
        {QStringLiteral("TF_Gharardad"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_jostojoo_malekin"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_jostojoo_motaghaziyan"), QStringLiteral("sabt_file")},
        {QStringLiteral("TF_Gharardad_tasviye"), QStringLiteral("sabt_file")},
        // The quick search, and the archive dialog it opens (the advanced search's results open it too).
        {QStringLiteral("TF_jostojoo"), QStringLiteral("jostojoo_file")},
        {QStringLiteral("TF_Arshiv"), QStringLiteral("jostojoo_file")},
        // The advanced search: chooser, criteria and results.
        {QStringLiteral("TF_jostojoo_pish"), QStringLiteral("jostojoo_pish")},
        {QStringLiteral("TF_jostojoo_pish_malekin"), QStringLiteral("jostojoo_pish")},
        {QStringLiteral("TF_jostojoo_pish_natije"), QStringLiteral("jostojoo_pish")},
        // The contract search, shown by the chooser (and by the contract window).
        {QStringLiteral("TF_jostojoo_pish_gharardad"), QStringLiteral("jostojoo_pish")},
        // Accounting, its pickers and the tax office's windows opened from it.
        {QStringLiteral("TF_Hesabdari"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Tarif_hesab"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Jostojoo_hesab"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_jostojoo_grooh"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_jostojoo_moin"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Daraei"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Daraei_info"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Asnad"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Daryaft"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Pardakht"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_PD_naghd"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_PD_bank"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Asnad_virayesh"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_PD_naghd_virayesh"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_PD_bank_virayesh"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Jostojoo_asnad"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Soorat_hesab"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Tarazname"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Chek_daryafti"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Chek_pardakhti"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Chek_ersal"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Chek_vosool"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Chek_bargasht"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_Chek_virayesh"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_PD_chek"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_PD_kharj_chek"), QStringLiteral("hesabdari")},
        {QStringLiteral("TF_PD_chek_virayesh"), QStringLiteral("hesabdari")},
        // SMS: the menu, compose, report and templates.
        {QStringLiteral("TF_Sms"), QStringLiteral("sms")},
        {QStringLiteral("TF_Sms_ersal"), QStringLiteral("sms")},
        {QStringLiteral("TF_Sms_gozaresh"), QStringLiteral("sms")},
        {QStringLiteral("TF_sms_pishnevis"), QStringLiteral("sms")},
    };
    return rights;
}

QString rightOf(const QString& className)
{
    QString name = className;
    if (const qsizetype colons = name.lastIndexOf(QLatin1String("::")); colons >= 0)
        name = name.mid(colons + 2);
    return table().value(name);
}

bool restoresData(const QString& className)
{
    return className == QLatin1String("TF_Backup") || className.endsWith(QLatin1String("::TF_Backup"));
}

bool restoresData(const QWidget* window)
{
    return restoresData(QString::fromLatin1(window->metaObject()->className()));
}

QString rightOf(const QWidget* window)
{
    if (window->property(viewOnlyWindow).toBool())
        return window->property(finderRight).toString();
    const QString opener = window->property(openerRight).toString();
    return opener.isEmpty() ? rightOf(QString::fromLatin1(window->metaObject()->className())) : opener;
}

void followOpener(QWidget* window, const QWidget* opener)
{
    window->setProperty(openerRight, opener ? rightOf(opener->window()) : QString());
}

QString rightFollowing(const QWidget* opener, const QString& className)
{
    const QString right = opener ? rightOf(opener->window()) : QString();
    return right.isEmpty() ? rightOf(className) : right;
}

void setViewOnly(QWidget* window, bool viewOnly, const QString& withoutFinder)
{
    const QString finder = RightsGuard::actingRight();
    window->setProperty(viewOnlyWindow, viewOnly);
    window->setProperty(finderRight, !viewOnly ? QString() : finder.isEmpty() ? withoutFinder : finder);
}

bool closeWindowsWithout(const std::function<bool(const QString& right)>& hasRight)
{
    QHash<QString, bool> held;
    QList<QPointer<QWidget>> denied;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        const QString right = rightOf(w);
        if (right.isEmpty())
            continue;
        if (!held.contains(right))
            held.insert(right, hasRight(right));
        if (!held.value(right))
            denied << w;
    }
    for (const QPointer<QWidget>& w : std::as_const(denied))
        if (w && !WindowRegistry::release(w.data()))
            return false;
    for (const QPointer<QWidget>& w : std::as_const(denied)) {
        if (!w || !w->isVisible())
            continue;
        w->close();
        // Released already: a window that keeps itself open on close goes all the same.
        if (w)
            w->hide();
    }
    return true;
}

} // namespace vrn::WindowRights
