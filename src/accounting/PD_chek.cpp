/*
 * Records cheques one after another under a single voucher. save checks the fields, stores the
 * cheque through ChequeStore and refreshes the opener, then either prepares the next cheque or
 * closes. The voucher number from the first cheque is written into this window's own copy of the
 * header, so the opener has to read it from postedVoucher.
 */
#include "accounting/PD_chek.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/ChequeFieldsGroup.h"
#include "accounting/TreasuryWindow.h"
#include "common/DateLists.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("چک");
const QString save = QStringLiteral("ثبت");
const QString another = QStringLiteral("چک دیگری هم وجود دارد؟");
} // namespace Texts

} // namespace

TF_PD_chek::TF_PD_chek(const TreasuryHeader& header, TreasuryWindow* opener, QWidget* parent)
    : BooksWindow(QStringLiteral("F_PD_chek"), Texts::caption, EscKey::AskThenClose, parent),
      m_header(header), m_opener(opener)
{
    m_group = new ChequeFieldsGroup(this, false);
    m_BitBtn3 = new QPushButton(Texts::save, this);
    m_BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_group);
    l->addWidget(m_BitBtn3);
    resize(380, 360);
    connect(m_BitBtn3, &QPushButton::clicked, this, [this] { RightsGuard::acting([this] { save(); }, this); });
    enterPresses(m_BitBtn3, {m_group->amount()});
}

TF_PD_chek* TF_PD_chek::create(const TreasuryHeader& header, TreasuryWindow* opener)
{
    return WindowRegistry::fresh<TF_PD_chek>(WindowKind::Normal, header, opener);
}

void TF_PD_chek::firstShown()
{
    m_group->date()->setToday();
    ChequeStore store;
    m_group->fillNames(store);
}

void TF_PD_chek::save()
{
    if (const QString problem = m_group->check(); !problem.isEmpty()) {
        Messages::information(problem, this);
        return;
    }
    // A refusal returns before m_posted and m_header change, so the same entry can be corrected
    // and saved again under the voucher state it had.
    qint64 used = 0;
    try {
        used = ChequeStore().record(m_header, m_group->fields());
    } catch (const Refused& r) {
        Messages::information(r.text(), this);
        return;
    }
    // Later cheques of the run join the voucher the first one used.
    m_posted = used;
    m_header.voucher = used;
    m_header.claim = false;
    // The opener's refresh can lead to this window being destroyed; after that no member may be
    // touched, hence the check below.
    QPointer<TF_PD_chek> self(this);
    if (m_opener)
        m_opener->dbgrid_refresh();
    if (!self)
        return;
    // Cleared before the question, so the amount just recorded is not carried into the next
    // cheque.
    m_group->amount()->setText(QStringLiteral("0"));
    if (Messages::confirm(Texts::another, this)) {
        nextCheque();
        return;
    }
    close();
}

// Prepares the fields for the next cheque of a monthly series: the serial moves on and the date
// goes one month ahead with its day left alone. Month 5 becomes 6; month 12 becomes 1 and the year
// goes up by one. Nothing is stored until save runs again.
void TF_PD_chek::nextCheque()
{
    m_group->serial()->setText(nextSerial(m_group->serial()->text()));
    QComboBox* month = m_group->date()->monthList();
    QComboBox* year = m_group->date()->yearList();
    const int m = month->currentText().toInt();
    if (m >= 12) {
        month->setCurrentIndex(month->findText(QStringLiteral("1")));
        year->setCurrentIndex(year->findText(QString::number(year->currentText().toInt() + 1)));
    } else {
        month->setCurrentIndex(month->findText(QString::number(m + 1)));
    }
    ChequeStore store;
    m_group->fillNames(store);
}

} // namespace vrn
