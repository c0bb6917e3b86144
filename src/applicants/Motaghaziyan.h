// The applicants' deal menu: six deals, each opening the property-type menu for it; its show step
// prepares the next request number for the forms' captions.
#pragma once

#include <QString>
#include <QWidget>

namespace vrn {

class TF_Motaghaziyan : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Motaghaziyan(QWidget* parent = nullptr);

    // The one instance of the run, created on first use and shown.
    static TF_Motaghaziyan* showMenu();
    // The one instance of the run, created on first use; not shown.
    static TF_Motaghaziyan* instance();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace vrn
