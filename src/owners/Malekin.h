// The owners' deal-type menu: six deals.
#pragma once

#include <QString>
#include <QWidget>

namespace vrn {

class TF_Malekin : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Malekin(QWidget* parent = nullptr);

    // The one instance of the run, created on first use and shown.
    static TF_Malekin* showMenu();

    // The six deal words, top to bottom.
    static const QStringList& deals();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseDeal(const QString& deal);
};

} // namespace vrn
