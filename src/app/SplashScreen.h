// The splash window shown while the program starts.
#pragma once

#include <QWidget>

namespace vrn {

class TF_SplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TF_SplashScreen(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vrn
