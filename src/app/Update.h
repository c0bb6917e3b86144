// The update window: the running version and the button that checks for a newer one.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vrn {

class Updater;

class TF_update : public QWidget
{
    Q_OBJECT

public:
    // Follows the updater's progress and aborts, also while hidden.
    explicit TF_update(Updater* updater = nullptr, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BitBtn1Click();
    void AutoUpgrader1Progress(int percent);
    void AutoUpgrader1Aborted(const QString& reason);

    Updater& m_updater;
    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_reason;
    QPushButton* m_bitBtn1;
    QProgressBar* m_progressBar1;
};

} // namespace vrn
