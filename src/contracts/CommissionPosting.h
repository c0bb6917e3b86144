// The commission voucher of a saved contract, posted by an implementation the accounting side provides.
#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace vrn {

// What a new contract hands to its commission voucher.
struct CommissionInput
{
    qint64 contractId = 0;
    qint64 ownerPersonId = 0;
    qint64 applicantPersonId = 0;
    QString ownerName; // the contract window's name boxes
    QString applicantName;
    qint64 ownerCommission = 0;
    qint64 applicantCommission = 0;
    QString voucherDate; // "yyyy/mm/dd" from the window's date lists
};

class CommissionPosting
{
public:
    virtual ~CommissionPosting() = default;
    // Posts the voucher and offers its settlement; a failure throws with its own text.
    virtual void post(const CommissionInput& input, QWidget* parent) = 0;
    // Whether contract's voucher is posted; an implementation that cannot tell says it is.
    virtual bool posted(qint64 contractId)
    {
        Q_UNUSED(contractId);
        return true;
    }

    // The implementation in use; nullptr while none is installed, and then no voucher is offered.
    static CommissionPosting* implementation();
    // Not owned; nullptr removes it.
    static void setImplementation(CommissionPosting* posting);
};

} // namespace vrn
