// Entry points that one part of the program offers the others; the application wires them at
// start-up, so that no library links a window of a folder that links back to it.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace vrn {

class AttachedFiles;

struct Services
{
    // Opens the quick search (F3 in nearly every window).
    std::function<void()> openQuickSearch;
    // Windows behind the main window's buttons and the menus.
    std::function<void()> openOwnersMenu;
    std::function<void()> openApplicantsMenu;
    std::function<void()> openPersons;
    std::function<void()> openContracts;
    std::function<void()> openAccounting;
    std::function<void()> openReminders;
    std::function<void()> openSmsMenu;
    std::function<void()> openUsers;
    std::function<void()> openBackup;
    std::function<void()> openSmsSettings;
    std::function<void()> openDefinitions;
    // The SMS window for one person with the text of a key template, modally.
    std::function<void(qint64 personId, const QString& table, const QString& templateTitle)> payamak;
    // A stored owner's file in its listing form, for editing or read-only.
    std::function<void(qint64 fileId, bool readOnly)> namayesh_malekin;
    // A stored applicant's request in its form, for editing or read-only.
    std::function<void(qint64 requestId, bool readOnly)> namayesh_motaghaziyan;
    // A stored contract in the contract window, for editing or read-only.
    std::function<void(qint64 contractId, bool readOnly)> namayesh_gharardad;
    // The advanced-search chooser (from the quick search).
    std::function<void()> openAdvancedSearch;
    // The contract search (from the advanced-search chooser).
    std::function<void()> openContractSearch;
    // The requests that suit an owner's file, and the files that suit a request (key as text); false when
    // nothing opened (refused, or the record is gone).
    std::function<bool(const QString& fileId)> mavared_malekin;
    std::function<bool(const QString& requestId)> mavared_motaghaziyan;
    // The SMS compose window filled with numbers (CR LF separated) and a template's text, modally.
    std::function<void(const QString& numbers, const QString& templateTitle)> showSmsCompose;
    // A new owner's file or request form of a deal and type, as the two menus would open it.
    std::function<void(const QString& deal, const QString& type)> openNewOwnerFile;
    std::function<void(const QString& deal, const QString& type)> openNewRequest;
    // The tax office's seasonal file (the accounting menu's last button).
    std::function<void()> showTaxOfficeFile;
    // A person's card, read-only.
    std::function<void(qint64 personId)> namayesh_ashkhas;
    // The reminders of one Shamsi day (the main window's calendar).
    std::function<void(int year, int month, int day)> showDayReminders;
    // Today's reminders after login; returns true when there were any to show.
    std::function<bool()> showTodaysReminders;
    // Brings the database to the current schema with its messages; false when it could not run.
    std::function<bool()> runSchemaUpgrade;
    // Makes a backup into the backup folders with its messages (the exit step).
    std::function<void()> runBackup;
    // Runs the start-up load again, after a restore replaced the data it read.
    std::function<void()> reloadStartup;
    // The silent update check of the main window's timer.
    std::function<void()> checkForUpdates;
    // Changes the user (Ctrl+U, Ctrl+F6, Ctrl+R).
    std::function<void()> changeUser;
    // The attachment import for a person (id 0: not saved yet) into the persons window's attachments;
    // done runs when files were attached (not after a cancel, a failure or a refusal).
    std::function<void(qint64 personId, AttachedFiles* files, QWidget* parent,
                       const std::function<void()>& done)>
        attachPersonFiles;
    // The folder attachments really go to for a pic_dir setting (a Windows path lands under home).
    std::function<QString(const QString& picDir)> attachmentsFolder;
};

Services& services();

// Calls a service when it is wired; does nothing otherwise.
template <typename... Args> void call(const std::function<void(Args...)>& service, Args... args)
{
    if (service)
        service(args...);
}

} // namespace vrn
