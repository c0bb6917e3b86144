// The cheque's state machine as a pure unit: what each action may do from a kind and state.
#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "accounting/Books.h"

namespace vrn {

enum class ChequeAction {
    Send,
    TakeBack,
    Collect,
    Bounce,
    Spend,
    // Deleting a line of the pair holding the cheque's newest line, whose text is an action's.
    DeleteNewestPair,
    // Deleting any other line of the cheque.
    DeleteOtherLine,
    EditLine,
    EditCheque,
};

// The pairs an action posts, in order.
enum class ChequePair { ReReceipt, Collection, Bounce, Spending };

struct ChequeStep
{
    bool allowed = false;
    // The state after the action; nothing when the cheque itself is deleted.
    std::optional<Books::ChequeState> next;
    QList<ChequePair> pairs;
    // Whether the action deletes the cheque row with all its lines.
    bool deletesCheque = false;
    // Whether bank_vagozari is set to the chosen account (send) or cleared (take back).
    bool setsBank = false;
    bool clearsBank = false;
    // Line edits: whether the cheque row's fields may change with the line.
    bool writesCheque = false;
};

// sentToBank: bank_vagozari holds an account (deletion restores "ارسال شده به بانک" then).
ChequeStep chequeStep(Books::ChequeKind kind, Books::ChequeState state, ChequeAction action,
                      bool sentToBank = false);

// Whether a line text is one an action wrote that deletion may undo (spending, collection, bounce).
bool isUndoableActionText(const QString& sharhRadif);

// The next serial of a run: the whole number plus one, any length ("00123" -> "124"); an empty or
// non-digit text stays as it is.
QString nextSerial(const QString& serial);
// A serial as a number in decimal, leading zeros dropped ("00123" -> "123", "000" -> "0").
QString serialAsNumber(const QString& serial);

} // namespace vrn
