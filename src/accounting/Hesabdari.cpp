/*
 * Builds the accounting menu, a fixed-size window whose buttons each run a small captureless
 * action. Eight of them call the static open() of another accounting window, while the ninth goes
 * through the services table instead. The constructor sets up everything that does not depend on
 * being visible; centring and the keyboard layout wait for showEvent.
 */
#include "accounting/Hesabdari.h"

#include <QShowEvent>

#include "accounting/Asnad.h"
#include "accounting/Chek_daryafti.h"
#include "accounting/Chek_pardakhti.h"
#include "accounting/Daryaft.h"
#include "accounting/Pardakht.h"
#include "accounting/Soorat_hesab.h"
#include "accounting/Tarazname.h"
#include "accounting/Tarif_hesab.h"
#include "common/KeyboardLayout.h"
#include "common/MenuWindow.h"
#include "common/Services.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("حسابداری");
} // namespace Texts

} // namespace

TF_Hesabdari::TF_Hesabdari(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Hesabdari"));
    applyWindowHabits(this, WindowKind::Normal);
    // This replaces the whole set of window flags, so it drops any set earlier. With the customize
    // hint only the listed decorations appear: there is no maximize button, in keeping with the
    // fixed size below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);
    // Buttons 1 to 8 each show a fresh instance of their window; 9 the tax office's file as it stands.
    addMenuButtons(
        this, {
                  {QStringLiteral("BitBtn1"), QStringLiteral("تعریف حساب"), [] { TF_Tarif_hesab::open(); }},
                  {QStringLiteral("BitBtn2"), QStringLiteral("دریافت"), [] { TF_Daryaft::open(); }},
                  {QStringLiteral("BitBtn3"), QStringLiteral("پرداخت"), [] { TF_Pardakht::open(); }},
                  {QStringLiteral("BitBtn4"), QStringLiteral("اسناد"), [] { TF_Asnad::open(); }},
                  {QStringLiteral("BitBtn5"), QStringLiteral("چک های دریافتی"), [] { TF_Chek_daryafti::open(); }},
                  {QStringLiteral("BitBtn6"), QStringLiteral("چک های پرداختی"), [] { TF_Chek_pardakhti::open(); }},
                  {QStringLiteral("BitBtn7"), QStringLiteral("صورت حساب"), [] { TF_Soorat_hesab::open(); }},
                  {QStringLiteral("BitBtn8"), QStringLiteral("ترازنامه"), [] { TF_Tarazname::open(); }},
                  {QStringLiteral("BitBtn9"), QStringLiteral("صندوق مکانیزه"),
                   [] { call(services().showTaxOfficeFile); }},
              });
    setFixedSize(360, 620);
    installWindowKeys(this, EscKey::Close);
}

TF_Hesabdari* TF_Hesabdari::open()
{
    auto* w = WindowRegistry::fresh<TF_Hesabdari>(WindowKind::Normal);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// Spontaneous show events come from the window system, for instance when a minimized window is
// restored, and change nothing here. On a show made by the program the Persian layout is activated
// each time, but the window is centred only the first time, so a menu hidden and shown again stays
// where the user moved it.
void TF_Hesabdari::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
    KeyboardLayout::activate(KeyboardLayout::persian);
}

} // namespace vrn
