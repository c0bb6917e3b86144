#include "contracts/CommissionVoucher.h"

#include "accounting/Books.h"
#include "accounting/ChartStore.h"
#include "accounting/Ledger.h"
#include "persons/PersonStore.h"

namespace vrn {

CommissionVoucher::CommissionVoucher(TDatabase& db) : m_db(db) {}

QString CommissionVoucher::ownerDebitText(qint64 contract)
{
    return Books::LineText::commissionOwner + QString::number(contract);
}

QString CommissionVoucher::applicantDebitText(qint64 contract)
{
    return Books::LineText::commissionApplicant + QString::number(contract);
}

QString CommissionVoucher::creditText(qint64 contract, const QString& partyName)
{
    return Books::LineText::commissionReceived + QString::number(contract) + Books::LineText::from +
           partyName;
}

bool CommissionVoucher::isPosted(qint64 contract)
{
    // Found through the commission account's lines, whatever names the parties' accounts carry.
    return m_db
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM asnad a JOIN hesab h ON h.id_hesab = a.id_hesab "
                               "WHERE h.name = ? AND a.sharh_radif LIKE CONCAT(?, '%'))"),
                {Books::FixedAccount::commission,
                 Books::LineText::commissionReceived + QString::number(contract) + Books::LineText::from})
        .toBool();
}

PostedCommission CommissionVoucher::post(const CommissionInput& input)
{
    return m_db.retried([&] { return postOnce(input); });
}

PostedCommission CommissionVoucher::postOnce(const CommissionInput& input)
{
    BooksTransaction tx(m_db);
    // Asked again under the lock: another workstation may have posted it since the clerk was asked.
    if (isPosted(input.contractId)) {
        PostedCommission none;
        none.alreadyPosted = true;
        return none;
    }
    Ledger ledger(tx);
    ChartStore chart(m_db);
    // Refused before anything is written when the chart lacks it.
    const qint64 commission = ledger.fixedAccount(Books::FixedAccount::commission);

    // The name box first, then the register name: a register name that differs from the box finds the
    // account made at the party's earlier contract.
    const auto partyAccount = [&](const QString& nameBox, qint64 personId) {
        QStringList names{nameBox};
        if (const std::optional<Person> person = PersonStore(m_db).find(personId))
            names << person->fields.name_ashkhas;
        return chart.partyAccount(tx, names, personId);
    };
    const auto postPair = [&](qint64 party, qint64 amount, const QString& debitText,
                              const QString& creditText, qint64 voucher) {
        PairPosting p;
        p.voucher = voucher;
        p.date = input.voucherDate;
        p.amount = amount;
        p.sideOfA = Side::Bed;
        p.a = {party, debitText, debitText};
        p.b = {commission, creditText, creditText};
        p.link = Link::None;
        ledger.postPair(p);
    };

    PostedCommission posted;
    const qint64 n = input.contractId;
    posted.ownerAccount = partyAccount(input.ownerName, input.ownerPersonId);
    posted.voucher = ledger.takeVoucherNumber();
    postPair(posted.ownerAccount, input.ownerCommission, ownerDebitText(n), creditText(n, input.ownerName),
             posted.voucher);
    // After the owner's pair, so a party of both sides finds the account just made.
    posted.applicantAccount = partyAccount(input.applicantName, input.applicantPersonId);
    postPair(posted.applicantAccount, input.applicantCommission, applicantDebitText(n),
             creditText(n, input.applicantName), posted.voucher);
    posted.ownerAccountName = chart.account(posted.ownerAccount)->fields.name;
    posted.applicantAccountName = chart.account(posted.applicantAccount)->fields.name;
    tx.commit();
    return posted;
}

} // namespace vrn
