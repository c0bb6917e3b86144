// The commission voucher of a new contract: both parties' pairs under one voucher number, on the books.
#pragma once

#include <QString>

#include "contracts/CommissionPosting.h"
#include "data/Database.h"

namespace vrn {

// What a posted commission voucher leaves for its settlement.
struct PostedCommission
{
    qint64 voucher = 0;
    qint64 ownerAccount = 0;
    qint64 applicantAccount = 0;
    QString ownerAccountName; // the accounts' own names, which the receipt window shows
    QString applicantAccountName;
    // The contract's voucher was on the books already (another workstation posted it): nothing was posted.
    bool alreadyPosted = false;
};

class CommissionVoucher
{
public:
    explicit CommissionVoucher(TDatabase& db = TDatabase::instance());

    // One books transaction: per party, owner first, the party's detail account (found by the name box,
    // then by the register name, or made in ledger 60-1 from the person) debited with its commission
    // and "حق کمیسیون" credited, as a pair cross-linked by the lines' ids; one new voucher number for
    // the four lines, dated input.voucherDate, with the texts naming input.contractId. A commission of 0
    // still posts its pair. A contract whose voucher is on the books when the lock is taken posts nothing
    // (alreadyPosted). Throws Refused (a missing "حق کمیسیون" or ledger 60-1) or DbError, and then
    // nothing of the voucher is written.
    PostedCommission post(const CommissionInput& input);

    // Whether a commission voucher of contract is on the books: the commission account's line for it.
    bool isPosted(qint64 contract);

    // The line texts for contract n.
    static QString ownerDebitText(qint64 contract);
    static QString applicantDebitText(qint64 contract);
    static QString creditText(qint64 contract, const QString& partyName);

private:
    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    PostedCommission postOnce(const CommissionInput& input);
};

} // namespace vrn
