/*
 * Lays out the part that the treasury line windows share and runs their save. The save button
 * leads to save(), which parses the amount, hands it to the subclass's post() and keeps the
 * returned voucher number, so that the opener can still read it from postedVoucher() after the
 * window closes.
 */
#include "accounting/TreasuryLineWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "common/Controls.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"

namespace vrn {
namespace {

namespace Texts {
const QString amount = QStringLiteral("مبلغ");
const QString save = QStringLiteral("ثبت");
const QString noAmount = QStringLiteral("مبلغ وارد نشده است!");
} // namespace Texts

} // namespace

TreasuryLineWindow::TreasuryLineWindow(const QString& objectName, const QString& caption,
                                       const TreasuryHeader& header, QWidget* parent)
    : BooksWindow(objectName, caption, EscKey::Close, parent), m_header(header)
{
    m_mablagh_bes = new NumberEdit(this);
    m_mablagh_bes->setObjectName(QStringLiteral("mablagh_bes"));
    m_sabt = namedButton(QStringLiteral("ثبت"), Texts::save, this);
    m_grid = new QGridLayout(this);
    // Rows 10 and 11 leave rows 0 to 9 of the grid free for what a subclass puts above the amount.
    m_grid->addWidget(new QLabel(Texts::amount, this), 10, 0);
    m_grid->addWidget(m_mablagh_bes, 10, 1);
    m_grid->addWidget(m_sabt, 11, 1);
    connect(m_sabt, &QPushButton::clicked, this, [this] { RightsGuard::acting([this] { save(); }, this); });
    enterPresses(m_sabt, {m_mablagh_bes});
}

void TreasuryLineWindow::save()
{
    if (m_mablagh_bes->text().isEmpty())
        m_mablagh_bes->setText(QStringLiteral("0"));
    const std::optional<qint64> amount = VoucherStore::parseAmount(m_mablagh_bes->text());
    // Text that is no number and a plain zero are refused alike, so post() gets an amount above
    // zero.
    if (!amount || *amount == 0) {
        Messages::information(Texts::noAmount, this);
        return;
    }
    const std::optional<qint64> used = post(*amount);
    // Nothing was posted: the window stays open with the typed amount, ready for another try.
    if (!used)
        return;
    m_posted = used;
    m_mablagh_bes->setText(QStringLiteral("0"));
    close();
}

} // namespace vrn
