/*
 * Sets up the receipts and payments windows as one class whose differences come from a
 * TreasuryKind, and opens the line windows that post to their voucher. A line button goes through
 * lineButton(): the header is checked, a line window is shown for header(), and the voucher number
 * it posted under is passed to numberUsed() before the list is loaded again. The cheque and spend
 * windows are reached through two functions that have to be set beforehand; while one is empty,
 * its button does no more than check the header.
 */
#include "accounting/TreasuryWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/PD_bank.h"
#include "accounting/PD_naghd.h"
#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/HandlerGuard.h"
#include "common/Modal.h"

namespace vrn {
namespace {

namespace Texts {
const QString cash = QStringLiteral("نقد");
const QString cheque = QStringLiteral("چک");
const QString spend = QStringLiteral("خرج چک");
} // namespace Texts

// The function sits in a local static, built at the first call, so it can be set or read whatever
// the order in which other files' statics start up.
TreasuryWindow::LineWindow& chequeLineWindow()
{
    static TreasuryWindow::LineWindow w;
    return w;
}

TreasuryWindow::LineWindow& spendLineWindow()
{
    static TreasuryWindow::LineWindow w;
    return w;
}

} // namespace

// The twins' differences.
TreasuryKind TreasuryKind::receipts()
{
    // The values fill TreasuryKind by position, so they must keep the order of its fields. The two
    // flags at the end are spendButton, then modalPairedEdits; swapped, they would still compile.
    return {Treasury::Receipt,
            QStringLiteral("F_Daryaft"),
            QStringLiteral("دریافت"),
            QStringLiteral("daryaft"),
            QStringLiteral("اطلاعات دریافت"),
            QStringLiteral("نحوه دریافت"),
            QStringLiteral("دهنده وجه"),
            QStringLiteral("واریز به بانک"),
            QStringLiteral("جستجو دریافت ثبت شده"),
            false,
            true};
}

TreasuryKind TreasuryKind::payments()
{
    return {Treasury::Payment,
            QStringLiteral("F_Pardakht"),
            QStringLiteral("پرداخت"),
            QStringLiteral("pardakht"),
            QStringLiteral("اطلاعات پرداخت"),
            QStringLiteral("نحوه پرداخت"),
            QStringLiteral("گیرنده وجه"),
            QStringLiteral("برداشت از بانک"),
            QStringLiteral("جستجو پرداخت ثبت شده"),
            true,
            false};
}

void TreasuryWindow::setChequeLineWindow(LineWindow window)
{
    chequeLineWindow() = std::move(window);
}

void TreasuryWindow::setSpendLineWindow(LineWindow window)
{
    spendLineWindow() = std::move(window);
}

TreasuryWindow::TreasuryWindow(const TreasuryKind& kind, QWidget* parent)
    : VoucherWindow(kind.objectName, kind.caption, kind.token,
                    kind.kind == Treasury::Receipt ? VoucherSide::Receipts : VoucherSide::Payments, parent),
      m_kind(kind)
{
    m_voucherBox->setTitle(kind.infoGroup);
    m_BitBtn8->setText(kind.searchButton);
    m_nameLabel->setText(kind.nameLabel);

    m_howBox = new QGroupBox(kind.howGroup, this);
    m_howBox->setObjectName(QStringLiteral("GroupBox4"));
    m_BitBtn1 = namedButton(QStringLiteral("BitBtn1"), Texts::cash, m_howBox);
    m_BitBtn2 = namedButton(QStringLiteral("BitBtn2"), kind.bankButton, m_howBox);
    m_BitBtn3 = namedButton(QStringLiteral("BitBtn3"), Texts::cheque, m_howBox);
    auto* row = new QHBoxLayout(m_howBox);
    row->addWidget(m_BitBtn1);
    row->addWidget(m_BitBtn2);
    row->addWidget(m_BitBtn3);
    // Receipts have no spend button: m_BitBtn9 stays null there, so code that uses it must test it
    // first.
    if (kind.spendButton) {
        m_BitBtn9 = namedButton(QStringLiteral("BitBtn9"), Texts::spend, m_howBox);
        row->addWidget(m_BitBtn9);
        connect(m_BitBtn9, &QPushButton::clicked, this, [this] { lineButton(LineButton::Spend); });
    }
    m_layout->insertWidget(2, m_howBox);
    // Only the counterparty side's total shows.
    (kind.kind == Treasury::Receipt ? m_bed : m_bes)->hide();
    m_tafavot->hide();
    if (auto* Label15 = findChild<QLabel*>(QStringLiteral("Label15")))
        Label15->hide();

    connect(m_BitBtn1, &QPushButton::clicked, this, [this] { lineButton(LineButton::Cash); });
    connect(m_BitBtn2, &QPushButton::clicked, this, [this] { lineButton(LineButton::Bank); });
    connect(m_BitBtn3, &QPushButton::clicked, this, [this] { lineButton(LineButton::Cheque); });
}

SearchScope TreasuryWindow::searchScope() const
{
    return m_kind.kind == Treasury::Receipt ? SearchScope::Receipts : SearchScope::Payments;
}

TreasuryHeader TreasuryWindow::header() const
{
    TreasuryHeader h;
    h.kind = m_kind.kind;
    h.voucher = m_voucher;
    // With claim set, VoucherStore posts under the number that claiming returns; without it, it
    // posts under m_voucher as it stands.
    h.claim = !m_claimed;
    h.date = m_date->storedText();
    h.sharhSanad = m_sharh_sanad->toPlainText();
    h.sharhRadif = m_sharh_radif->toPlainText();
    h.partyId = m_accountId;
    return h;
}

void TreasuryWindow::prefill(const QString& name, qint64 accountId, const QString& text)
{
    writeName(name);
    m_accountId = accountId;
    m_id_hesab->setText(QString::number(accountId));
    m_sharh_sanad->setPlainText(text);
    m_sharh_radif->setPlainText(text);
}

void TreasuryWindow::lineButton(LineButton button)
{
    guarded(
        [&] {
            if (!checkHeader())
                return;
            // A modal window runs its own event loop, in which this window can be deleted. self is
            // null then, and the steps after the switch, which use members, are left out.
            QPointer<TreasuryWindow> self(this);
            std::optional<qint64> used;
            switch (button) {
            case LineButton::Cash: {
                QPointer<TF_PD_naghd> w = TF_PD_naghd::create(header());
                execModal(w);
                // The line window may be gone when execModal returns; its number can't be read
                // then, and used stays empty.
                if (w)
                    used = w->postedVoucher();
                break;
            }
            case LineButton::Bank: {
                QPointer<TF_PD_bank> w = TF_PD_bank::create(header());
                execModal(w);
                if (w)
                    used = w->postedVoucher();
                break;
            }
            case LineButton::Cheque:
            case LineButton::Spend: {
                const LineWindow& open =
                    button == LineButton::Cheque ? chequeLineWindow() : spendLineWindow();
                // No function is set for this button: nothing was shown, so the list needs no
                // reload.
                if (!open)
                    return;
                used = open(header(), this);
                break;
            }
            }
            if (!self)
                return;
            // An empty used means that no line was posted. The voucher number is left alone then,
            // but the list is loaded again all the same.
            if (used)
                numberUsed(*used);
            reload();
        },
        this);
}

} // namespace vrn
