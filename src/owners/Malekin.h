// The owners' deal-type menu: six deals, and the next file number for the listing forms' captions.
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
    // The caption suffix with a file number (" -> فایل شماره " and the number).
    static QString captionSuffix(qint64 number);
    // Prepares the suffix with the next file number, as the menu's showing does (a failure is shown over
    // parent).
    static void prepareNextNumber(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseDeal(const QString& deal);
};

} // namespace vrn
