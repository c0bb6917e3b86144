// The ledger picker of the chart of accounts: the ledgers of one group by part of their name.
#pragma once

#include <functional>

#include "accounting/ChartPicker.h"

namespace vrn {

class TF_jostojoo_moin : public ChartPicker
{
    Q_OBJECT
public:
    // The chosen ledger's name and number, and the highest detail number it has (0 when none).
    using Chosen = std::function<void(const QString& name, int moin, int highestDetail)>;

    explicit TF_jostojoo_moin(QWidget* parent = nullptr);

    // Shows a fresh picker of the ledgers of group grooh in place of the current one; chosen answers
    // the chart.
    static TF_jostojoo_moin* open(int grooh, Chosen chosen);
    static void closeCurrent();

protected:
    void filter(const QString& text) override;
    void choose(qint64 id) override;

private:
    int m_grooh = 0;
    Chosen m_chosen;
};

} // namespace vrn
