#include "common/WaitForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace vrn {

// Not kept on top: the job's message boxes, centred where it stands, must come above it.
TF_WaitForm::TF_WaitForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_WaitForm"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(398, 202);
    setWindowOpacity(230.0 / 255.0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: #87ceeb; }"));
    auto* label = new QLabel(QStringLiteral("لطفا صبر کنید ..."), panel);
    label->setObjectName(QStringLiteral("Label1"));
    QFont f = label->font();
    f.setPointSize(12);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    auto* inner = new QVBoxLayout(panel);
    inner->addWidget(label);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

TF_WaitForm* TF_WaitForm::showWait(const QString& message)
{
    auto* form = new TF_WaitForm;
    if (!message.isEmpty())
        form->findChild<QLabel*>(QStringLiteral("Label1"))->setText(message);
    QWidget* over = QApplication::activeWindow();
    const QRect area = over ? over->frameGeometry() : QApplication::primaryScreen()->availableGeometry();
    form->move(area.center() - form->rect().center());
    form->show();
    form->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return form;
}

void TF_WaitForm::closeEvent(QCloseEvent* event)
{
    if (m_canClose)
        event->accept();
    else
        event->ignore();
}

WaitWindow::WaitWindow(const QString& message) : m_form(TF_WaitForm::showWait(message)) {}

WaitWindow::~WaitWindow()
{
    if (m_form) {
        m_form->allowClose();
        m_form->close();
        delete m_form;
    }
}

} // namespace vrn
