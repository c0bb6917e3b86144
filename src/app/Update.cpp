/*
 * Shows the running version and lets the clerk start an update check. The button passes the
 * request to an Updater, which reports back through its progress and aborted signals; these move
 * the bar or show the reason for stopping. The window holds no update state beyond what its
 * controls display.
 */
#include "app/Update.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/Updater.h"
#include "common/HandlerGuard.h"
#include "common/RightsGuard.h"
#include "common/Version.h"
#include "common/WindowRegistry.h"

namespace vrn {
namespace {
const QString caption = QStringLiteral("بروزرسانی");
const QString currentVersionText = QStringLiteral("نسخه فعلی نرم افزار: ");
const QString checkText = QStringLiteral("برروزرسانی خودکار");
const QString abortedCaption = QStringLiteral("بروزرسانی انجام نشد");
const QString reasonText = QStringLiteral("علت: ");
} // namespace

// A null updater selects the shared instance. The updater is held by reference, so one passed in
// must outlive this window.
TF_update::TF_update(Updater* updater, QWidget* parent)
    : QWidget(parent), m_updater(updater ? *updater : Updater::instance())
{
    setObjectName(QStringLiteral("F_update"));
    applyWindowHabits(this, WindowKind::Tool);
    // Minimise and close only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    resize(332, 165);

    m_label1 = new QLabel(currentVersionText, this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setLayoutDirection(Qt::RightToLeft);
    m_label2 = new QLabel(QStringLiteral("0"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_bitBtn1 = new QPushButton(checkText, this);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_reason = new QLabel(this);
    m_reason->setObjectName(QStringLiteral("reason"));
    m_reason->setWordWrap(true);
    // The reason is text from outside this window; plain format shows characters such as < as they
    // are.
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->hide();
    m_progressBar1 = new QProgressBar(this);
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar1->setRange(0, 100);
    m_progressBar1->setValue(0);

    auto* version = new QHBoxLayout;
    version->addWidget(m_label1);
    version->addWidget(m_label2);
    version->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(version);
    layout->addWidget(m_reason);
    layout->addStretch();
    layout->addWidget(m_bitBtn1, 0, Qt::AlignHCenter);
    layout->addWidget(m_progressBar1);

    connect(m_bitBtn1, &QPushButton::clicked, this, &TF_update::BitBtn1Click);
    // Progress from any check run by the same updater appears here, including one this window did
    // not start.
    connect(&m_updater, &Updater::progress, this, &TF_update::AutoUpgrader1Progress);
    connect(&m_updater, &Updater::aborted, this, &TF_update::AutoUpgrader1Aborted);
}

void TF_update::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring from minimised;
    // skipping them leaves the window where the clerk moved it.
    if (event->spontaneous())
        return;
    m_label2->setText(kfVersionInfo());
    // On an available area of 1920 by 1080 at the origin, a 332 by 165 window goes to 959 - 165 =
    // 794 and 539 - 82 = 457.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TF_update::BitBtn1Click()
{
    RightsGuard::acting([this] { m_updater.check(Updater::Mode::Interactive); }, this);
}

void TF_update::AutoUpgrader1Progress(int percent)
{
    m_progressBar1->setValue(percent);
}

void TF_update::AutoUpgrader1Aborted(const QString& reason)
{
    setWindowTitle(abortedCaption);
    m_reason->setText(reasonText + reason);
    m_reason->show();
    m_progressBar1->setValue(0);
}

} // namespace vrn
