// The owners' property-type menu: ten types, each opening a fresh listing form adapted to the deal.
#pragma once

#include <QString>
#include <QWidget>

namespace vrn {

class OwnerForm;

class TF_MaForoosh : public QWidget
{
    Q_OBJECT
public:
    explicit TF_MaForoosh(QWidget* parent = nullptr);

    // A fresh menu in place of the current one for a deal: the deal becomes appState().moameleType, the
    // caption names it, and goodwill leaves only the shop enabled. Not shown.
    static TF_MaForoosh* openFor(const QString& deal);

    // What a type button does: a fresh listing form of the class, adapted to the deal and shown; the
    // menu closes. nullptr when the form is not part of the program.
    OwnerForm* chooseType(const QString& className);

    // The caption of the menu for a deal.
    static QString captionFor(const QString& deal);
};

} // namespace vrn
