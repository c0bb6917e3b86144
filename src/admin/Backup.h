// The backup window: two backup folders, backing up into both, restoring from a dump file.
#pragma once

#include "admin/SettingsWindow.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace vrn {

class TF_Backup : public SettingsWindow
{
    Q_OBJECT
public:
    explicit TF_Backup(QWidget* parent = nullptr);

    // The exit step's backup: loads the folders as the show step does, backs up with the window's
    // messages and returns when done. False when a folder or a dump failed.
    static bool runExitBackup();

    // Backs up into the shown folders; false when a folder or a dump failed.
    bool backUp();
    // Restores the database from a chosen dump file.
    void restore();

protected:
    // The folders: the last stored values, the defaults for empty ones.
    void load() override;

private:
    void chooseFolder(QLineEdit* edit, const QString& key);
    // The dump of the current data before a restore goes into the first usable backup folder, never
    // over the file being restored (a safety copy restored within the same second).
    QString safetyCopyPath(const QString& stamp, const QString& restoring) const;
    // After a restore: the log line under the account that made it, or, when the restored data does not
    // hold that account, the clerk told so and asked to log in again.
    void afterRestore();

    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QToolButton* m_speedButton1;
    QToolButton* m_speedButton2;
    QPushButton* m_backupButton;
    QPushButton* m_restoreButton;
};

// The stamp of a backup's file name: Shamsi "yyyy-mm-dd" and "_" and the time with "-" for ":".
QString backupStamp();

} // namespace vrn
