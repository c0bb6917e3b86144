/*
 * Shows a small menu of SMS actions. Compose and report open their own window and close the menu,
 * while the account page goes to the browser and leaves the menu open. The constructor builds
 * everything once; showEvent() then handles the position and the keyboard each time the program
 * shows the window.
 */
#include "messaging/Sms.h"

#include <QShortcut>
#include <QShowEvent>

#include "common/KeyboardLayout.h"
#include "common/MenuWindow.h"
#include "common/Services.h"
#include "common/Shell.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "messaging/SmsHttp.h"
#include "messaging/Sms_ersal.h"
#include "messaging/Sms_gozaresh.h"

namespace vrn {

TF_Sms::TF_Sms(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Sms"));
    applyWindowHabits(this, WindowKind::Normal);
    // CustomizeWindowHint turns off the default title bar buttons, so only those named here are
    // asked for: minimise and close, but no maximise, in keeping with the fixed size below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("پیامک"));
    addMenuButtons(this, {
                             {QStringLiteral("BitBtn1"), QStringLiteral("ارسال پیامک"),
                              [this] {
                                  TF_Sms_ersal::openFresh();
                                  close();
                              }},
                             {QStringLiteral("BitBtn2"), QStringLiteral("گزارش پیامک ها"),
                              [this] {
                                  TF_Sms_gozaresh::openFresh();
                                  close();
                              }},
                             // Nothing is said when no browser opens the page.
                             {QStringLiteral("BitBtn3"), QStringLiteral("شارژ پنل پیامک"),
                              [] { Shell::openAddress(SmsAddresses::panel()); }},
                         });
    installWindowKeys(this, EscKey::Close);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_U), QKeySequence(Qt::CTRL | Qt::Key_F6)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        // changeUser is looked up when the keys are pressed, so a callback set after this window
        // was built still counts.
        connect(shortcut, &QShortcut::activated, this, [] { call(services().changeUser); });
    }
    setFixedSize(360, 300);
}

TF_Sms* TF_Sms::openFresh()
{
    auto* w = WindowRegistry::fresh<TF_Sms>(WindowKind::Normal);
    w->show();
    return w;
}

void TF_Sms::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising; they
    // change neither the position nor the keyboard.
    if (event->spontaneous())
        return;
    // Centred at the first show only, so a window hidden and shown again stays where the user
    // moved it.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
    KeyboardLayout::activate(KeyboardLayout::persian);
}

} // namespace vrn
