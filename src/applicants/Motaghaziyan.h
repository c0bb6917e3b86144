// The applicants' menus: six deals, then ten property types, each opening a fresh request form adapted
// to the deal; the deal menu also prepares the next request number for the forms' captions.
#pragma once

#include <QString>
#include <QWidget>

namespace vrn {

class RequestForm;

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

class TF_MaKharid : public QWidget
{
    Q_OBJECT
public:
    explicit TF_MaKharid(QWidget* parent = nullptr);

    // What a deal button does: a fresh menu for the deal in place of the current one (goodwill leaves
    // only the shop enabled), shown; the deal menu closes. The deal also becomes the program-wide one.
    static TF_MaKharid* openFor(const QString& deal);

    // What a type button does, enabled or not: a fresh request form of the class adapted to the menu's
    // deal, shown; the menu closes.
    RequestForm* chooseType(const QString& className);

    QString deal() const { return m_deal; }

private:
    QString m_deal;
};

} // namespace vrn
