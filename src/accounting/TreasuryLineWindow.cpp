#include "accounting/TreasuryLineWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "common/Controls.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"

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
    : QWidget(parent), m_header(header)
{
    setObjectName(objectName);
    applyWindowHabits(this, WindowKind::Normal);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    m_mablagh_bes = new NumberEdit(this);
    m_mablagh_bes->setObjectName(QStringLiteral("mablagh_bes"));
    m_sabt = namedButton(QStringLiteral("ثبت"), Texts::save, this);
    m_grid = new QGridLayout(this);
    m_grid->addWidget(new QLabel(Texts::amount, this), 10, 0);
    m_grid->addWidget(m_mablagh_bes, 10, 1);
    m_grid->addWidget(m_sabt, 11, 1);
    connect(m_sabt, &QPushButton::clicked, this, [this] { guarded([this] { save(); }, this); });
    installWindowKeys(this, EscKey::Close);
}

void TreasuryLineWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    KeyboardLayout::activate(KeyboardLayout::persian);
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
}

void TreasuryLineWindow::save()
{
    if (m_mablagh_bes->text().isEmpty())
        m_mablagh_bes->setText(QStringLiteral("0"));
    const std::optional<qint64> amount = VoucherStore::parseAmount(m_mablagh_bes->text());
    if (!amount || *amount == 0) {
        Messages::information(Texts::noAmount, this);
        return;
    }
    const std::optional<qint64> used = post(*amount);
    if (!used)
        return;
    m_posted = used;
    m_mablagh_bes->setText(QStringLiteral("0"));
    close();
}

} // namespace vrn
