// The common frame of the settings windows: habits, keys, the label-and-field form and guarded handlers.
#pragma once

#include <functional>

#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

#include "data/Database.h"

class QAbstractButton;
class QFormLayout;
class QLineEdit;
class QVBoxLayout;

namespace vrn {

// Program-wide notices of saved settings; the main window listens to them.
class SettingsNotices : public QObject
{
    Q_OBJECT
public:
    static SettingsNotices& instance();

signals:
    // The office name was saved in the general settings window.
    void officeNameChanged(const QString& name);

private:
    SettingsNotices() = default;
};

class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    // Shows the window application-modal and returns once it is closed (or deleted).
    void execModal();

signals:
    void closed();

protected:
    // Right to left, own taskbar entry, fixed border; Esc asks closeQuestion (closes at once when it is
    // empty), F3 opens the quick search.
    SettingsWindow(const QString& caption, const QString& closeQuestion, QWidget* parent);

    // The show step; runs each time the window is shown. A failure reaches the caller's guard.
    virtual void load() = 0;
    // False when the last show step failed.
    bool loaded() const { return m_loaded; }
    // Runs the show step under the guard.
    bool reload();

    // Runs body under the handler guard with this window as the message parent.
    bool run(const std::function<void()>& body);
    // Clicking button runs body under the guard.
    void onClick(QAbstractButton* button, const std::function<void()>& body);
    // The same for a button that writes: the window's right is checked again at the click.
    void onSave(QAbstractButton* button, const std::function<void()>& body);
    // F5 anywhere in the window clicks button (the save key).
    void clickOnF5(QAbstractButton* button);

    // The window's layout: the form on top, then what the window adds below it.
    QVBoxLayout* body() const { return m_body; }
    QFormLayout* form() const { return m_form; }
    // A form row "label + edit"; the edit gets name as its object name.
    QLineEdit* addField(const QString& name, const QString& label, int maxLength);
    QLineEdit* makeEdit(const QString& name, int maxLength);
    // Digits only; Persian and Arabic-Indic digits become ASCII as they are typed.
    static void digitsOnly(QLineEdit* edit);
    // Fixes the window's size: at least the designed client size, more when the texts need it.
    void fixSize(QSize designed);

    // The keys as the show step left them in the fields. A save appends only changedKeys of the fields as
    // they stand, so that a key another workstation saved since the window loaded stays in effect.
    void keepShownKeys(const Row& keys) { m_shownKeys = keys; }
    Row changedKeys(const Row& keys) const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* m_body;
    QFormLayout* m_form;
    bool m_loaded = false;
    bool m_centred = false;
    Row m_shownKeys;
};

} // namespace vrn
