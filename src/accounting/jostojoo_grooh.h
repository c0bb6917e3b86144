// The group picker of the chart of accounts: groups by part of their name.
#pragma once

#include <functional>

#include "accounting/ChartPicker.h"

namespace vrn {

class TF_jostojoo_grooh : public ChartPicker
{
    Q_OBJECT
public:
    // The chosen group's name and number, and the highest ledger number it has (0 when none).
    using Chosen = std::function<void(const QString& name, int grooh, int highestLedger)>;

    explicit TF_jostojoo_grooh(QWidget* parent = nullptr);

    // Shows a fresh picker in place of the current one; chosen answers the chart.
    static TF_jostojoo_grooh* open(Chosen chosen);
    static void closeCurrent();

protected:
    void filter(const QString& text) override;
    void choose(qint64 id) override;

private:
    Chosen m_chosen;
};

} // namespace vrn
