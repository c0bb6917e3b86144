// The books' stored words in one place: fixed accounts, line-text beginnings, cheque kinds and states.
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QVariant>

namespace vrn::Books {

// Accounts of the default chart that postings find by their exact name.
namespace FixedAccount {
inline const QString fund = QStringLiteral("صندوق 1");
inline const QString receivedCheques = QStringLiteral("همه چک های دریافتی");
inline const QString issuedCheques = QStringLiteral("همه چک های پرداختی");
inline const QString commission = QStringLiteral("حق کمیسیون");
} // namespace FixedAccount

// The ledger that receives the contract parties' detail accounts (group 60, ledger 1).
inline constexpr int partiesGroup = 60;
inline constexpr int partiesLedger = 1;

// Beginnings of treasury line texts; the voucher search and the deletion of a line find lines by
// them, so they are a stored format.
namespace LineText {
inline const QString sharh_d_naghd = QStringLiteral("دریافت بصورت نقدی به شرح: ");
inline const QString sharh_d_bank = QStringLiteral("دریافت بصورت بانکی به شرح: ");
inline const QString sharh_d_chek = QStringLiteral("دریافت بصورت چک");
inline const QString sharh_p_naghd = QStringLiteral("پرداخت بصورت نقدی به شرح: ");
inline const QString sharh_p_bank = QStringLiteral("پرداخت بصورت بانکی به شرح: ");
inline const QString sharh_p_chek = QStringLiteral("پرداخت بصورت چک");
inline const QString sharh_p_kharj_chek = QStringLiteral("پرداخت بصورت خرج چک");
// Cheque actions, each followed by the due date, atSerial and the serial.
inline const QString chequeCollected = QStringLiteral("وصول چک به تاریخ ");
inline const QString issuedChequeCollected = QStringLiteral("واریز بابت چک به تاریخ ");
inline const QString chequeBounced = QStringLiteral("برگشت چک به تاریخ ");
inline const QString chequeReReceived = QStringLiteral("باز دریافت چک به تاریخ ");
inline const QString chequeRePaid = QStringLiteral("باز پرداخت چک به تاریخ ");
// The contract's commission voucher: only the owner's A line says "قرارداد".
inline const QString commissionOwner = QStringLiteral("بابت حق کمیسیون قرارداد شماره ");
inline const QString commissionApplicant = QStringLiteral("بابت حق کمیسیون شماره ");
inline const QString commissionReceived = QStringLiteral("بابت دریافت حق کمیسیون قرارداد شماره ");
inline const QString from = QStringLiteral(" از ");
// Joints of the cheque texts.
inline const QString atDate = QStringLiteral(" به تاریخ ");
inline const QString atSerial = QStringLiteral(" به سریال ");
inline const QString described = QStringLiteral(" به شرح: ");
inline const QString colon = QStringLiteral(": ");
// What readers look for: receipt and payment lines, and a cheque's spending, collection and bounce.
inline const QString receiptLines = QStringLiteral("دریافت بصورت ");
inline const QString paymentLines = QStringLiteral("پرداخت بصورت ");
inline const QString spentWord = QStringLiteral("خرج چک");
inline const QString collectedWord = QStringLiteral("وصول چک");
inline const QString bouncedWord = QStringLiteral("برگشت چک");
} // namespace LineText

enum class ChequeKind { Received, Issued };
enum class ChequeState { NoAction, AtBank, Collected, Bounced, Spent };

// The stored words of cheque kinds ("type_chek") and states ("vaziyat_chek").
struct ChequeKindWord
{
    ChequeKind kind;
    QString word;
};
struct ChequeStateWord
{
    ChequeState state;
    QString word;
};
const QList<ChequeKindWord>& chequeKinds();
const QList<ChequeStateWord>& chequeStates();
QString word(ChequeKind kind);
QString word(ChequeState state);
std::optional<ChequeKind> chequeKindOf(const QString& word);
std::optional<ChequeState> chequeStateOf(const QString& word);

// The side of a balance bes - bed: "بستانکار" when positive, "بدهکار" when negative, empty at 0.
inline const QString creditor = QStringLiteral("بستانکار");
inline const QString debtor = QStringLiteral("بدهکار");
struct Balance
{
    QString amount; // the magnitude, digits grouped by three with ","
    QString side;
};
Balance balance(qint64 bed, qint64 bes);
// A total as the trial balance shows it: its magnitude grouped by three, or, where it is beyond what an
// amount holds (none), the words "بیش از حد".
QString totalText(const std::optional<qint64>& total);
// An amount in a grid, as the display format "###,###" shows it: digits grouped by three, 0 as nothing.
QString gridAmount(const QVariant& value);

} // namespace vrn::Books
