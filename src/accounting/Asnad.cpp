/*
 * Enters vouchers line by line, each with a debit and a credit amount, on top of the shared
 * VoucherWindow. A handed-over account fills the account box, addLine checks and posts the typed
 * line, and the window then reloads and clears the account for the next one. A stored line picked
 * in the search comes back through loadLine and fills the same fields. The account id and voucher
 * number behind those fields are what a posting uses, so they must change together with the text
 * on screen.
 */
#include "accounting/Asnad.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "accounting/Asnad_virayesh.h"
#include "accounting/Books.h"
#include "accounting/ChartStore.h"
#include "accounting/Jostojoo_asnad.h"
#include "accounting/Jostojoo_hesab.h"
#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/HandlerGuard.h"
#include "common/Modal.h"
#include "common/NumberEdit.h"
#include "common/WindowRegistry.h"
#include "common/RightsGuard.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("اسناد");
const QString voucherGroup = QStringLiteral("اطلاعات سند");
const QString accountGroup = QStringLiteral("اطلاعات حساب");
const QString search = QStringLiteral("جستجو اسناد ثبت شده");
const QString name = QStringLiteral("نام حساب");
const QString balance = QStringLiteral("مانده حساب:");
const QString noDebit = QStringLiteral("بدهکاری حساب");
const QString noCredit = QStringLiteral("بستانکاری حساب");
const QString debit = QStringLiteral("مبلغ بدهکار");
const QString credit = QStringLiteral("مبلغ بستانکار");
const QString save = QStringLiteral("ثبت");
const QString noAccount = QStringLiteral("شناسه حساب");
const QString noAmount = QStringLiteral("مبلغ بدهکاری، بستانکاری وارد نشده است!");
} // namespace Texts

// Starts at 0, so that a line with only one side needs only that side typed.
NumberEdit* amountEdit(const QString& name, QWidget* parent)
{
    auto* e = new NumberEdit(parent);
    e->setObjectName(name);
    e->setText(QStringLiteral("0"));
    return e;
}

} // namespace

TF_Asnad::TF_Asnad(QWidget* parent)
    : VoucherWindow(QStringLiteral("F_Asnad"), Texts::caption, QStringLiteral("asnad"), VoucherSide::All,
                    parent)
{
    // The boxes, the search button and the name label belong to the base window; only their texts
    // are set here, and this window's own rows go into grid rows 2 and 3.
    m_voucherBox->setTitle(Texts::voucherGroup);
    m_accountBox->setTitle(Texts::accountGroup);
    m_BitBtn8->setText(Texts::search);
    m_nameLabel->setText(Texts::name);

    auto* Label11 = namedLabel(QStringLiteral("Label11"), Texts::balance, m_accountBox);
    m_mande_hesab = namedLabel(QStringLiteral("mande_hesab"), QString(), m_accountBox);
    m_besbed = namedLabel(QStringLiteral("besbed"), QString(), m_accountBox);
    m_bed_hesab = namedLabel(QStringLiteral("bed_hesab"), Texts::noDebit, m_accountBox);
    m_bes_hesab = namedLabel(QStringLiteral("bes_hesab"), Texts::noCredit, m_accountBox);
    // These two labels hold the account's raw totals but stay hidden; the user sees the balance
    // and its side instead.
    m_bed_hesab->hide();
    m_bes_hesab->hide();
    m_mablagh_bed = amountEdit(QStringLiteral("mablagh_bed"), m_accountBox);
    m_mablagh_bes = amountEdit(QStringLiteral("mablagh_bes"), m_accountBox);
    m_sabt = namedButton(QStringLiteral("ثبت"), Texts::save, m_accountBox);

    auto* balanceRow = new QHBoxLayout;
    balanceRow->addWidget(Label11);
    balanceRow->addWidget(m_mande_hesab);
    balanceRow->addWidget(m_besbed);
    balanceRow->addStretch(1);
    m_accountGrid->addLayout(balanceRow, 2, 1);
    auto* amounts = new QHBoxLayout;
    amounts->addWidget(new QLabel(Texts::debit, m_accountBox));
    amounts->addWidget(m_mablagh_bed, 1);
    amounts->addWidget(new QLabel(Texts::credit, m_accountBox));
    amounts->addWidget(m_mablagh_bes, 1);
    amounts->addWidget(m_sabt);
    m_accountGrid->addLayout(amounts, 3, 1);

    connect(m_sabt, &QPushButton::clicked, this, [this] { RightsGuard::acting([this] { addLine(); }, this); });
}

TF_Asnad* TF_Asnad::open()
{
    auto* w = WindowRegistry::fresh<TF_Asnad>(WindowKind::Normal);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// Keeps the raw totals in the hidden labels and shows the balance worked out from them, so the two
// pairs always change together.
void TF_Asnad::showAccountTotals(qint64 bed, qint64 bes)
{
    m_bed_hesab->setText(QString::number(bed));
    m_bes_hesab->setText(QString::number(bes));
    const Books::Balance b = Books::balance(bed, bes);
    m_mande_hesab->setText(b.amount);
    m_besbed->setText(b.side);
}

void TF_Asnad::receiveAccount(const AccountChoice& choice)
{
    // The base takes in the choice first, then this window adds the totals. An account just made
    // in the chart brings 0 and 0.
    VoucherWindow::receiveAccount(choice);
    showAccountTotals(choice.bed, choice.bes);
}

void TF_Asnad::addLine()
{
    // A cleared amount becomes 0 before anything is checked, and stays so on screen even if the
    // header is then refused.
    for (NumberEdit* e : {m_mablagh_bed, m_mablagh_bes})
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    if (!checkHeader())
        return;
    const std::optional<qint64> bed = VoucherStore::parseAmount(m_mablagh_bed->text());
    const std::optional<qint64> bes = VoucherStore::parseAmount(m_mablagh_bes->text());
    // Refuses the line when either amount cannot be read or when both are 0: 500 and 0 goes
    // through, 0 and 0 does not.
    if (!bed || !bes || (*bed == 0 && *bes == 0)) {
        say(Texts::noAmount);
        return;
    }
    SingleLine line;
    line.voucher = m_voucher;
    line.date = m_date->storedText();
    line.accountId = m_accountId;
    line.sharhSanad = m_sharh_sanad->toPlainText();
    line.sharhRadif = m_sharh_radif->toPlainText();
    line.bed = *bed;
    line.bes = *bes;
    // Posting is told whether the number is still unclaimed, and its result goes to numberUsed
    // before the reload, so the lines are read again with the number settled. The account is
    // cleared last, since the line was built from it.
    numberUsed(VoucherStore().postTyped(line, !m_claimed));
    reload();
    resetAccount();
}

// Clears only what belongs to one account. The voucher number, the date and both descriptions
// stay, so the next line of the same voucher can follow at once.
void TF_Asnad::resetAccount()
{
    writeName(QString());
    m_mablagh_bed->setText(QStringLiteral("0"));
    m_mablagh_bes->setText(QStringLiteral("0"));
    m_accountId = 0;
    m_id_hesab->setText(Texts::noAccount);
    m_besbed->clear();
    m_mande_hesab->clear();
    m_bed_hesab->setText(Texts::noDebit);
    m_bes_hesab->setText(Texts::noCredit);
}

void TF_Asnad::loadLine(qint64 lineId)
{
    VoucherStore store;
    const std::optional<StoredLine> line = store.line(lineId);
    // A line that no longer exists leaves the window as it was.
    if (!line)
        return;
    // If the account is gone from the chart, the name is empty and the totals are 0, but the
    // line's account id is still kept.
    const std::optional<Account> account = ChartStore().account(line->accountId);
    writeName(account ? account->fields.name : QString());
    m_accountId = line->accountId;
    m_id_hesab->setText(QString::number(line->accountId));
    setVoucherNumber(line->voucher, true);
    m_sharh_sanad->setPlainText(line->sharhSanad);
    m_sharh_radif->setPlainText(line->sharhRadif);
    m_mablagh_bed->setText(QString::number(line->bed));
    m_mablagh_bes->setText(QString::number(line->bes));
    showAccountTotals(account ? account->bed : 0, account ? account->bes : 0);
    TF_Jostojoo_hesab::closeCurrent();
    reload();
    m_name_hesab->setFocus();
    // Puts the cursor behind the name without selecting it.
    m_name_hesab->end(false);
}

void TF_Asnad::openSearch()
{
    // The search runs its own event loop, during which this window may be destroyed; the guarded
    // pointer turns null then and the callback does nothing.
    QPointer<TF_Asnad> self(this);
    auto* w = TF_Jostojoo_asnad::create(SearchScope::All, m_name_hesab->text(), [self](qint64 lineId) {
        if (self)
            self->loadLine(lineId);
    });
    execModal(w);
}

void TF_Asnad::editPlainLine(const StoredLine& line)
{
    QPointer<TF_Asnad> self(this);
    auto* w = TF_Asnad_virayesh::create(line, [self](qint64 voucher) {
        if (self)
            self->showVoucherFigures(voucher);
    });
    execModal(w);
    // Checked again after the editor closes, because reload would otherwise run on a window
    // destroyed in the meantime.
    if (self)
        reload();
}

} // namespace vrn
