#include "applicants/Motaghaziyan.h"

#include <QPushButton>
#include <QShowEvent>

#include "applicants/RequestDeals.h"
#include "applicants/RequestForm.h"
#include "applicants/RequestForms.h"
#include "applicants/RequestStore.h"
#include "common/AppState.h"
#include "common/HandlerGuard.h"
#include "common/MenuWindow.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "forms/RecordStore.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ورود اطلاعات -> متقاضیان");
} // namespace Texts

// Goodwill is offered for shops only.
const QString goodwill = QStringLiteral("سرقفلی");
const QString shopButton = QStringLiteral("BitBtn3");

void makeMenuWindow(QWidget* w, const QString& name, const QString& caption)
{
    w->setObjectName(name);
    applyWindowHabits(w, WindowKind::Normal);
    w->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    w->setWindowTitle(caption);
}

} // namespace

TF_Motaghaziyan::TF_Motaghaziyan(QWidget* parent) : QWidget(parent)
{
    makeMenuWindow(this, QStringLiteral("F_Motaghaziyan"), Texts::caption);
    QList<MenuButton> buttons;
    for (int i = 0; i < requestDeals().size(); ++i) {
        const QString deal = requestDeals().at(i);
        buttons.append({QStringLiteral("BitBtn%1").arg(i + 1), deal,
                        [this, deal] { passOn(this, TF_MaKharid::openFor(deal)); }});
    }
    addMenuButtons(this, buttons);
    installWindowKeys(this, EscKey::Close);
}

TF_Motaghaziyan* TF_Motaghaziyan::instance()
{
    auto* menu = WindowRegistry::current<TF_Motaghaziyan>();
    return menu ? menu : WindowRegistry::fresh<TF_Motaghaziyan>(WindowKind::Normal);
}

TF_Motaghaziyan* TF_Motaghaziyan::showMenu()
{
    TF_Motaghaziyan* menu = instance();
    menu->show();
    menu->raise();
    menu->activateWindow();
    return menu;
}

void TF_Motaghaziyan::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    guarded([] { forms::forecastNextNumber(RequestStore().newestId()); }, this);
    centreOnScreen(this);
}

TF_MaKharid::TF_MaKharid(QWidget* parent) : QWidget(parent)
{
    makeMenuWindow(this, QStringLiteral("F_MaKharid"), requestMenuCaption(QString()));
    QList<MenuButton> buttons;
    for (const RequestFormType& type : requestFormTypes()) {
        const QString className = type.className;
        buttons.append({type.menuButton, type.menuCaption, [this, className] { chooseType(className); }});
    }
    addMenuButtons(this, buttons);
    installWindowKeys(this, EscKey::Close);
}

TF_MaKharid* TF_MaKharid::openFor(const QString& deal)
{
    auto* menu = WindowRegistry::fresh<TF_MaKharid>(WindowKind::Normal);
    menu->m_deal = deal;
    appState().moameleType = deal;
    menu->setWindowTitle(requestMenuCaption(deal));
    if (deal == goodwill) {
        for (QPushButton* b : menu->findChildren<QPushButton*>())
            b->setEnabled(b->objectName() == shopButton);
    }
    centreOnScreen(menu);
    return menu;
}

RequestForm* TF_MaKharid::chooseType(const QString& className)
{
    RequestForm* form = startRequestForm(className, m_deal);
    if (!form)
        return nullptr;
    passOn(this, form);
    return form;
}

} // namespace vrn
