// The habits of the voucher, line and edit windows: a normal window with its caption and keys, centred
// and switched to the Persian keyboard when first shown.
#pragma once

#include <QWidget>

#include "common/WindowKeys.h"

namespace vrn {

class BooksWindow : public QWidget
{
    Q_OBJECT

protected:
    BooksWindow(const QString& objectName, const QString& caption, EscKey esc, QWidget* parent);

    // Runs once, at the first showing, after the keyboard and the position.
    virtual void firstShown() {}

    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

} // namespace vrn
