// The taxpayer information window: the office's own particulars for the tax-office file.
#pragma once

#include <QHash>
#include <QList>

#include "admin/SettingsWindow.h"
#include "contracts/TaxOfficeCodes.h"
#include "contracts/TaxOfficeGeneration.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vrn {

class TF_Daraei_info : public SettingsWindow
{
    Q_OBJECT
public:
    explicit TF_Daraei_info(QWidget* parent = nullptr);

    // The office the list selects when nothing is saved (a sample office of the built-in template).
    static QString defaultOffice();
    // The controls as they stand, for the file's generation.
    TaxpayerSnapshot snapshot() const;
    // False when the last show step failed (a template without its code tables, a database error).
    bool ready() const { return loaded(); }

protected:
    // Reads the code tables of the template and the last saved taxpayer row.
    void load() override;

private:
    QLabel* addLabel(const QString& name, const QString& caption);
    QComboBox* addList(const QString& name, QLabel* label, const QStringList& items);
    QLineEdit* addEdit(const QString& name, QLabel* label);
    void applySaved(const QHash<QString, QVariant>& row);
    // The province and cities of the chosen office, and its codes.
    void officeChanged();
    // The chosen city's code.
    void cityChanged();
    void personTypeChosen();
    void nationalityChosen();
    void registrationChosen();
    void save();
    // A text cut to the length of its settings column.
    QVariant stored(const QString& key, const QString& text) const;

    QComboBox* m_noe_shakhs;
    QComboBox* m_tabeiyat;
    QLineEdit* m_name_bongah;
    QLineEdit* m_name_moadi;
    QLineEdit* m_shenasname;
    QLineEdit* m_code_meli;
    QLineEdit* m_mobile;
    QRadioButton* m_band_a;
    QRadioButton* m_band_b;
    QComboBox* m_edare;
    QComboBox* m_ostan;
    QComboBox* m_shahr;
    QLineEdit* m_address;
    QLineEdit* m_code_posti;
    QLineEdit* m_tell;
    QLineEdit* m_code_eghtesadi_pishin;
    QLineEdit* m_code_eghtesadi_jadid;
    QComboBox* m_vaziyat_sabtename;
    QLineEdit* m_user;
    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_label3;
    QLabel* m_label4;
    QLabel* m_label14;
    QLabel* m_cod_edare;
    QLabel* m_cod_ostan;
    QLabel* m_cod_shahr;
    QPushButton* m_save;

    QList<taxoffice::Office> m_offices;
    QList<taxoffice::Zone> m_zones;
    QHash<QString, int> m_lengths; // of the settings columns
};

} // namespace vrn
