// The tax-office window: chooses a season and produces its tax-office file.
#pragma once

#include <QWidget>

#include "contracts/TaxOfficeGeneration.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vrn {

class TF_Daraei : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Daraei(QWidget* parent = nullptr);

    // Shows the one window of the run, made at its first showing; its lists keep the last choice.
    static TF_Daraei* showInstance();

    // The file's suffix, which the save dialog suggests.
    static QString fileSuffix();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The taxpayer window, fresh and modal, then the save dialog, the file and its message.
    void generate();
    // Opens the taxpayer window modally; false when it could not show its data.
    bool openTaxpayer();
    void chooseFile();

    QGroupBox* m_group;
    QComboBox* m_sal;
    QComboBox* m_fasl;
    QComboBox* m_mah;
    QPushButton* m_generate;
    QPushButton* m_taxpayerButton;
    QPushButton* m_openButton;
    QLineEdit* m_pathField;
    bool m_fileIsSelected = false;
    TaxpayerSnapshot m_taxpayer;
};

} // namespace vrn
