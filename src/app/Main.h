// The main window: the seven area buttons, the reminder calendar, the keys and the timer.
#pragma once

#include <QDate>
#include <QWidget>

#include "app/StartupLoad.h"

class QCalendarWidget;
class QLabel;
class QPushButton;
class QTimer;

namespace vrn {

class TF_Main : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Main(QWidget* parent = nullptr);
    ~TF_Main() override;

    // After the start-up load: a failed load leaves only the settings button usable, one that succeeds
    // (again, after a restore) every button.
    void applyStartup(StartupOutcome outcome);
    // First login: caption with the version, show, activation step.
    void showAfterLogin();
    void setUserLabel(const QString& fullName);
    void setOfficeName(const QString& name);
    // Today's date and the reminder marks of the shown month.
    void activationStep();
    // The ten-minute timer's work: update check and keep-alive.
    void timerStep();
    // Marks the days of one Shamsi month that hold reminders.
    void markReminders(int year, int month);
    // Logs a login in the user-action log.
    void logLogin();
    // Runs when the main window is closed, before the program ends; tests replace it.
    std::function<void()> endProgram;

    static const QString title;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void logOrAskForUpgrade(const QString& text, bool closing = false);
    void pendingUpgradeStep();
    void calendarClicked(const QDate& date);
    QPushButton* addAreaButton(const QString& name, const QString& picture, const QColor& color);

    QLabel* m_officeName;
    QLabel* m_userLabel;
    QCalendarWidget* m_calendar;
    QTimer* m_timer;
    QList<QDate> m_marked;
    QDate m_today;
    bool m_shownOnce = false;
    bool m_leftWaitingRemoved = false;
};

} // namespace vrn
