// The data-entry menu: owners' files, applicants' requests and persons.
#pragma once

#include <QWidget>

namespace vrn {

class TF_InfoImport1 : public QWidget
{
    Q_OBJECT
public:
    explicit TF_InfoImport1(QWidget* parent = nullptr);
};

} // namespace vrn
