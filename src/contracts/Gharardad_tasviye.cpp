#include "contracts/Gharardad_tasviye.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/Daryaft.h"
#include "common/Controls.h"
#include "common/HandlerGuard.h"
#include "common/Modal.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("تسویه حساب کمیسیون");
const QString owner = QStringLiteral("تسویه حساب کمیسیون مالک");
const QString applicant = QStringLiteral("تسویه حساب کمیسیون متقاضی");
const QString receipt = QStringLiteral("دریافت بابت حق کمیسیون قرارداد شماره ");
} // namespace Texts

} // namespace

TF_Gharardad_tasviye::TF_Gharardad_tasviye(qint64 contractId, const PostedCommission& posted, QWidget* parent)
    : QWidget(parent), m_contractId(contractId), m_posted(posted)
{
    setObjectName(QStringLiteral("F_Gharardad_tasviye"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);
    m_BitBtn1 = namedButton(QStringLiteral("BitBtn1"), Texts::owner, this);
    m_BitBtn2 = namedButton(QStringLiteral("BitBtn2"), Texts::applicant, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_BitBtn1);
    layout->addWidget(m_BitBtn2);
    setFixedSize(sizeHint().expandedTo(QSize(280, 110)));
    // No keys of its own: Esc does nothing.
    connect(m_BitBtn1, &QPushButton::clicked, this, [this] {
        RightsGuard::acting([this] { settle(m_posted.ownerAccountName, m_posted.ownerAccount); }, this);
    });
    connect(m_BitBtn2, &QPushButton::clicked, this, [this] {
        RightsGuard::acting([this] { settle(m_posted.applicantAccountName, m_posted.applicantAccount); },
                            this);
    });
}

QString TF_Gharardad_tasviye::receiptText(qint64 contractId)
{
    return Texts::receipt + QString::number(contractId);
}

void TF_Gharardad_tasviye::showModal(qint64 contractId, const PostedCommission& posted)
{
    QPointer<TF_Gharardad_tasviye> w =
        WindowRegistry::fresh<TF_Gharardad_tasviye>(WindowKind::Normal, contractId, posted);
    centreOnScreen(w);
    execModal(w);
}

void TF_Gharardad_tasviye::settle(const QString& accountName, qint64 accountId)
{
    // The receipt saves on the books: an account without the accounting right hears so before typing it.
    if (!RightsGuard::allowsWindow<TF_Daryaft>(this))
        return;
    guarded(
        [&] {
            // Prefilled before showing, so its account picker never opens.
            TF_Daryaft* receipt = TF_Daryaft::create();
            receipt->prefill(accountName, accountId, receiptText(m_contractId));
            execModal(receipt);
        },
        this);
}

void BooksCommissionPosting::post(const CommissionInput& input, QWidget*)
{
    // The voucher is committed before the settlement shows; a failure throws and shows no settlement.
    const PostedCommission posted = CommissionVoucher().post(input);
    // Its buttons open receipts: without their right it would only refuse.
    if (!posted.alreadyPosted && RightsGuard::holdsWindow(QStringLiteral("TF_Daryaft")))
        TF_Gharardad_tasviye::showModal(input.contractId, posted);
}

bool BooksCommissionPosting::posted(qint64 contractId)
{
    return CommissionVoucher().isPosted(contractId);
}

} // namespace vrn
