// The applicants' property-type menu: ten types, each opening a fresh request form adapted to the deal.
#pragma once

#include <QString>
#include <QWidget>

namespace vrn {

class RequestForm;

class TF_MaKharid : public QWidget
{
    Q_OBJECT
public:
    explicit TF_MaKharid(QWidget* parent = nullptr);

    // What a deal button does: a fresh menu for the deal in place of the current one (goodwill leaves
    // only the shop enabled), shown; the deal menu closes. The deal also becomes the program-wide one.
    static TF_MaKharid* openFor(const QString& deal);

    // What a type button does, enabled or not: a fresh request form of the class adapted to the menu's
    // deal, shown; the menu closes. A read-only form stands behind no right (WindowRights::setViewOnly).
    RequestForm* chooseType(const QString& className, bool readOnly = false);

    QString deal() const { return m_deal; }

private:
    QString m_deal;
};

} // namespace vrn
