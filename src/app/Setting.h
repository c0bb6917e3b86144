// The settings menu: users, backup, server, SMS, definitions, general settings and update.
#pragma once

#include <QWidget>

namespace vrn {

class TF_Setting : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Setting(QWidget* parent = nullptr);
};

} // namespace vrn
