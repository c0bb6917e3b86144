/*
 * Enters a bank line against an account that is picked in a search window, not taken from typed
 * text. Typing in the name field or pressing the button opens the search; the choice returns
 * through AccountHandBack to receiveAccount, which stores the id. post then combines that id and
 * the serial with the amount and the header held by the base window.
 */
#include "accounting/PD_bank.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "accounting/Jostojoo_hesab.h"
#include "common/Controls.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/TokenRouter.h"
#include "common/WindowRegistry.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("واریز به بانک");
const QString name = QStringLiteral("نام حساب");
const QString serial = QStringLiteral("سریال");
const QString noAccount = QStringLiteral("شناسه حساب");
const QString wrongAccount = QStringLiteral("نام حساب درست انتخاب نشده است!");
} // namespace Texts

const QString token = QStringLiteral("PD_bank");

} // namespace

TF_PD_bank::TF_PD_bank(const TreasuryHeader& header, QWidget* parent)
    : TreasuryLineWindow(QStringLiteral("F_PD_bank"), Texts::caption, header, parent)
{
    m_name_hesab = namedEdit(QStringLiteral("name_hesab"), this);
    m_name_hesab->setMaxLength(255);
    m_BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("…"), this);
    // Without focus of its own, the button leaves the cursor in the field the user was typing in.
    m_BitBtn4->setFocusPolicy(Qt::NoFocus);
    m_BitBtn4->setFixedWidth(32);
    m_serial = namedEdit(QStringLiteral("serial"), this);
    m_serial->setMaxLength(45);
    m_id_hesab = namedLabel(QStringLiteral("id_hesab"), Texts::noAccount, this);
    m_id_hesab->hide();
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name_hesab, 1);
    nameRow->addWidget(m_BitBtn4);
    m_grid->addWidget(new QLabel(Texts::name, this), 0, 0);
    m_grid->addLayout(nameRow, 0, 1);
    m_grid->addWidget(new QLabel(Texts::serial, this), 1, 0);
    m_grid->addWidget(m_serial, 1, 1);
    setTabOrder(m_name_hesab, m_serial);
    setTabOrder(m_serial, m_mablagh_bes);
    setTabOrder(m_mablagh_bes, m_sabt);
    resize(360, 160);

    connect(m_name_hesab, &QLineEdit::textChanged, this, [this] { guarded([this] { nameTyped(); }, this); });
    connect(m_BitBtn4, &QPushButton::clicked, this, [this] { guarded([this] { nameTyped(); }, this); });
    // The receiver is registered under the same token that is taken over on the next line; the two
    // must match for a choice to reach this window.
    AccountHandBack::registerReceiver(token, this, [this](const AccountChoice& c) { receiveAccount(c); });
    TokenRouter::takeOverWhileShown(this, token);
}

TF_PD_bank* TF_PD_bank::create(const TreasuryHeader& header)
{
    return WindowRegistry::fresh<TF_PD_bank>(WindowKind::Normal, header);
}

void TF_PD_bank::nameTyped()
{
    TF_Jostojoo_hesab::open(m_name_hesab->text(), this);
}

void TF_PD_bank::receiveAccount(const AccountChoice& choice)
{
    {
        // Setting the text would emit textChanged and so run nameTyped, opening the search again
        // right after a choice was made.
        const QSignalBlocker blocker(m_name_hesab);
        m_name_hesab->setText(choice.name);
    }
    m_bankId = choice.id;
    m_id_hesab->setText(QString::number(choice.id));
    m_name_hesab->setFocus();
}

std::optional<qint64> TF_PD_bank::post(qint64 amount)
{
    // m_bankId starts at 0 and only receiveAccount sets it, so a name typed without picking an
    // account is refused and nothing is posted.
    if (m_bankId < 1) {
        Messages::information(Texts::wrongAccount, this);
        return std::nullopt;
    }
    return VoucherStore().postBank(m_header, m_bankId, m_serial->text(), amount);
}

} // namespace vrn
