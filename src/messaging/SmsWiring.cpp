/*
 * Fills the program's service table with the functions that open the SMS menu, settings and
 * compose window. A request for one person passes through payamak, which looks up the phones, to
 * showSmsCompose, which looks up the template text and fills the one current compose window. Each
 * lookup runs under guarded, and a failure ends the request before the window is touched.
 */
#include "messaging/SmsWiring.h"

#include "common/HandlerGuard.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "messaging/Setting_sms.h"
#include "messaging/Sms.h"
#include "messaging/SmsDelivery.h"
#include "messaging/SmsTemplateStore.h"
#include "messaging/Sms_ersal.h"
#include "persons/PersonStore.h"

namespace vrn {

void showSmsCompose(const QString& numbers, const QString& templateTitle)
{
    // A lookup that fails is shown and the window stays closed.
    QString text;
    if (!guarded([&] { text = SmsTemplateStore().textByTitle(templateTitle).value_or(QString()); }))
        return;
    TF_Sms_ersal* compose = TF_Sms_ersal::instance();
    compose->clearMemos();
    compose->setNumbers(numbers);
    compose->setMessage(text);
    compose->showModal();
}

// The table argument only fits the service's signature; the id is looked up in PersonStore
// whatever it says.
void payamak(qint64 personId, const QString& /*table*/, const QString& templateTitle)
{
    QString phones;
    if (!guarded([&] {
            if (const std::optional<Person> person = PersonStore().find(personId))
                phones = person->fields.tell_ashkhas;
        }))
        return;
    showSmsCompose(phones, templateTitle);
}

void wireSms()
{
    Services& s = services();
    s.openSmsMenu = [] { TF_Sms::openFresh(); };
    s.openSmsSettings = [] { WindowRegistry::fresh<TF_Setting_sms>(WindowKind::Normal)->show(); };
    s.payamak = [](qint64 personId, const QString& table, const QString& title) {
        payamak(personId, table, title);
    };
    s.showSmsCompose = [](const QString& numbers, const QString& title) { showSmsCompose(numbers, title); };
    // Results an earlier run could not write before it ended.
    writeKeptSmsResultsWhenPossible();
}

} // namespace vrn
