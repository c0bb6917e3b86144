/*
 * Decides what an action does to a cheque of a given kind and state, and counts serials up as
 * decimal text, all without a database or window. Callers test allowed first; a refused step
 * carries no next state, pairs or flags. The register's buttons and the store's checks on locked
 * rows both use chequeStep(), so a changed case affects both.
 */
#include "accounting/ChequeRules.h"

namespace vrn {

using Books::ChequeKind;
using Books::ChequeState;

ChequeStep chequeStep(ChequeKind kind, ChequeState state, ChequeAction action, bool sentToBank)
{
    const bool received = kind == ChequeKind::Received;
    ChequeStep s;
    const auto allow = [&s](std::optional<ChequeState> next, QList<ChequePair> pairs = {}) {
        s.allowed = true;
        s.next = next;
        s.pairs = std::move(pairs);
    };
    switch (action) {
    case ChequeAction::Send:
        if (!received)
            break;
        // A bounce moved the amount from the holding account back to the counterparty. ReReceipt
        // reverses that, so a bounced cheque is held again before it goes to the bank.
        if (state == ChequeState::NoAction)
            allow(ChequeState::AtBank);
        else if (state == ChequeState::Bounced)
            allow(ChequeState::AtBank, {ChequePair::ReReceipt});
        s.setsBank = s.allowed;
        break;
    case ChequeAction::TakeBack:
        if (received && state == ChequeState::AtBank) {
            allow(ChequeState::NoAction);
            s.clearsBank = true;
        }
        break;
    case ChequeAction::Collect:
        if (state == ChequeState::NoAction || (received && state == ChequeState::AtBank))
            allow(ChequeState::Collected, {ChequePair::Collection});
        else if (state == ChequeState::Bounced)
            allow(ChequeState::Collected, {ChequePair::ReReceipt, ChequePair::Collection});
        break;
    case ChequeAction::Bounce:
        if (state == ChequeState::NoAction || (received && state == ChequeState::AtBank))
            allow(ChequeState::Bounced, {ChequePair::Bounce});
        break;
    case ChequeAction::Spend:
        if (received && state == ChequeState::NoAction)
            allow(ChequeState::Spent, {ChequePair::Spending});
        break;
    // From NoAction either delete action removes the whole cheque. From AtBank both are refused,
    // so the cheque has to be taken back first.
    case ChequeAction::DeleteNewestPair:
    case ChequeAction::DeleteOtherLine:
        if (state == ChequeState::NoAction) {
            allow(std::nullopt);
            s.deletesCheque = true;
        } else if (action == ChequeAction::DeleteNewestPair &&
                   (state == ChequeState::Collected || state == ChequeState::Bounced ||
                    state == ChequeState::Spent)) {
            // A collected cheque that still names a bank account returns to AtBank; one that was
            // not sent returns to NoAction.
            allow(sentToBank ? ChequeState::AtBank : ChequeState::NoAction);
        }
        break;
    case ChequeAction::EditLine:
        allow(state);
        s.writesCheque = state == ChequeState::NoAction || state == ChequeState::AtBank;
        break;
    case ChequeAction::EditCheque:
        allow(state);
        s.writesCheque = true;
        break;
    }
    return s;
}

bool isUndoableActionText(const QString& sharhRadif)
{
    return sharhRadif.contains(Books::LineText::spentWord) ||
           sharhRadif.contains(Books::LineText::collectedWord) ||
           sharhRadif.contains(Books::LineText::bouncedWord) ||
           sharhRadif.startsWith(Books::LineText::issuedChequeCollected);
}

namespace {
// Only the ASCII digits count, so a serial in Persian digits is treated as text and left
// unchanged.
bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

QString nextSerial(const QString& serial)
{
    if (!allDigits(serial))
        return serial;
    QString s = serialAsNumber(serial);
    int i = s.size() - 1;
    // Carries over trailing nines: "00199" is first cut to "199", becomes "100" here and "200"
    // below. "999" runs out of digits and gets a leading 1, giving "1000".
    while (i >= 0 && s[i] == QLatin1Char('9')) {
        s[i] = QLatin1Char('0');
        --i;
    }
    if (i < 0)
        return QLatin1Char('1') + s;
    s[i] = QChar(s[i].unicode() + 1);
    return s;
}

QString serialAsNumber(const QString& serial)
{
    if (!allDigits(serial))
        return serial;
    int i = 0;
    while (i < serial.size() - 1 && serial[i] == QLatin1Char('0'))
        ++i;
    return serial.mid(i);
}

} // namespace vrn
