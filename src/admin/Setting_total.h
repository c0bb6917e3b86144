// The general settings window: office details, attachments folder, skin, reminder span, schema upgrade.
#pragma once

#include "admin/SettingsWindow.h"
#include "data/RuntimeSettings.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace vrn {

class TF_Setting_total : public SettingsWindow
{
    Q_OBJECT
public:
    explicit TF_Setting_total(QWidget* parent = nullptr);

    // The seven keys as the fields stand.
    GeneralSettings fields() const;
    void setFields(const GeneralSettings& s);

protected:
    // Reads the seven keys; the loaded values become the run-time settings.
    void load() override;

private:
    // Logs, adds a settings row, updates the run-time settings and tells the main window.
    void save();
    static Row keysOf(const GeneralSettings& s);
    void chooseFolder();
    void chooseSkin();
    void upgradeSchema();

    QLineEdit* m_picDir;
    // The stored pic_dir and the folder shown for it; an unchanged field saves the stored value.
    QString m_storedPicDir;
    QString m_shownPicDir;
    QToolButton* m_folderButton;
    QLineEdit* m_name;
    QLineEdit* m_tel;
    QLineEdit* m_address;
    QLineEdit* m_skin;
    QPushButton* m_skinButton;
    QLineEdit* m_daysBefore;
    QLineEdit* m_daysAfter;
    QPushButton* m_saveButton;
    QPushButton* m_upgradeButton;
};

} // namespace vrn
