/*
 * Translates between the cheque enums and their stored words, and turns amounts into display text.
 * Both directions of a translation walk the same list, so a word is spelled in one place. balance
 * works out size and side, and totalText borrows its size.
 */
#include "accounting/Books.h"

#include <cstdint>

#include "common/NumberEdit.h"

namespace vrn::Books {

// Built at the first call and then kept, so callers may hold the reference.
const QList<ChequeKindWord>& chequeKinds()
{
    static const QList<ChequeKindWord> kinds = {
        {ChequeKind::Received, QStringLiteral("دریافتی")},
        {ChequeKind::Issued, QStringLiteral("پرداختی")},
    };
    return kinds;
}

const QList<ChequeStateWord>& chequeStates()
{
    static const QList<ChequeStateWord> states = {
        {ChequeState::NoAction, QStringLiteral("بدون اقدام")},
        {ChequeState::AtBank, QStringLiteral("ارسال شده به بانک")},
        {ChequeState::Collected, QStringLiteral("وصول شده")},
        {ChequeState::Bounced, QStringLiteral("برگشت شده")},
        {ChequeState::Spent, QStringLiteral("خرج شده")},
    };
    return states;
}

QString word(ChequeKind kind)
{
    for (const ChequeKindWord& k : chequeKinds())
        if (k.kind == kind)
            return k.word;
    return {};
}

QString word(ChequeState state)
{
    for (const ChequeStateWord& s : chequeStates())
        if (s.state == state)
            return s.word;
    return {};
}

// The text must match exactly; an unknown word gives nullopt, which callers have to handle.
std::optional<ChequeKind> chequeKindOf(const QString& word)
{
    for (const ChequeKindWord& k : chequeKinds())
        if (k.word == word)
            return k.kind;
    return std::nullopt;
}

std::optional<ChequeState> chequeStateOf(const QString& word)
{
    for (const ChequeStateWord& s : chequeStates())
        if (s.word == word)
            return s.state;
    return std::nullopt;
}

// For bed 1500000 and bes 250000 the amount is "1,250,000" and the side debtor; equal sums give
// "0" and an empty side.
Balance balance(qint64 bed, qint64 bes)
{
    // In unsigned arithmetic the difference of any two 64-bit amounts fits.
    const bool credit = bes > bed;
    const std::uint64_t magnitude =
        credit ? std::uint64_t(bes) - std::uint64_t(bed) : std::uint64_t(bed) - std::uint64_t(bes);
    Balance b;
    b.amount = NumberEdit::group(QString::number(magnitude));
    if (bes != bed)
        b.side = credit ? creditor : debtor;
    return b;
}

QString totalText(const std::optional<qint64>& total)
{
    // With 0 as the debit the total's size remains: -2500 shows as "2,500".
    return total ? balance(0, *total).amount : QStringLiteral("بیش از حد");
}

QString gridAmount(const QVariant& value)
{
    if (value.isNull())
        return {};
    const qint64 n = value.toLongLong();
    if (n == 0)
        return {};
    const QString grouped = NumberEdit::group(QString::number(n));
    return n < 0 ? QLatin1Char('-') + grouped : grouped;
}

} // namespace vrn::Books
