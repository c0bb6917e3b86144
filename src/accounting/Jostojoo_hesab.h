// The account picker: detail accounts by part of their name, handed to the window waiting for one.
#pragma once

#include "accounting/ChartPicker.h"

namespace vrn {

class TF_Jostojoo_hesab : public ChartPicker
{
    Q_OBJECT
public:
    explicit TF_Jostojoo_hesab(QWidget* parent = nullptr);

    // Shows a fresh picker in place of the current one with the text typed so far. The choice goes to
    // the account receiver of the token waiting at the choice (AccountHandBack); with no receiver there
    // the picker only closes. Opened over a modal window, the picker is modal too, so it takes input.
    static TF_Jostojoo_hesab* open(const QString& text, QWidget* over = nullptr);
    // Closes the current picker, if one is open.
    static void closeCurrent();

protected:
    void filter(const QString& text) override;
    void choose(qint64 id) override;
};

} // namespace vrn
