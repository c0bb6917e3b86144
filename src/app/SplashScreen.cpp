/*
 * Paints a frameless splash window that stays on top, with the program's name in the centre and a
 * loading label in the upper right corner.
 */
#include "app/SplashScreen.h"

#include <QLabel>
#include <QPainter>

namespace vrn {

TF_SplashScreen::TF_SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("F_SplashScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(463, 240);
    auto* label = new QLabel(QStringLiteral("در حال بارگذاری ..."), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setStyleSheet(QStringLiteral("color: white;"));
    label->adjustSize();
    // Needs the width set by adjustSize: a label 90 wide goes to x = 463 - 90 - 18 = 355, leaving
    // 18 pixels on its right.
    label->move(width() - label->width() - 18, 14);
}

void TF_SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(24, 70, 120));
    g.setColorAt(1, QColor(60, 130, 190));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    // The inset keeps the two-pixel frame inside the window.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    QFont f = font();
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("سیستم یکپارچه املاک ورنیک"));
}

} // namespace vrn
