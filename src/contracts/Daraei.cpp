/*
 * Runs the tax-office export as a chain of steps: the generate button opens the taxpayer window,
 * keeps a snapshot of its fields, asks for a target path and passes all of it, with the chosen
 * year and season, to writeTaxOfficeFile. A taxpayer window that is not ready ends the run
 * silently, while a cancelled save dialog ends it with a message and closes the window. The steps
 * share m_fileIsSelected and the path field, which chooseFile() fills and generate() reads. One
 * window serves repeated showings, so the flag is cleared when the window is shown, before each
 * choice and after a successful write.
 */
#include "contracts/Daraei.h"

#include <QCalendar>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/DateLists.h"
#include "common/Dialogs.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "contracts/Daraei_info.h"
#include "contracts/TaxOfficeCodes.h"
#include "data/Database.h"

namespace vrn {
namespace {

// The window's own texts.
namespace Texts {
const QString caption = QStringLiteral("تولید فایل اداره دارایی");
const QString group = QStringLiteral("انتخاب دوره مالیاتی");
const QString year = QStringLiteral("سال");
const QString season = QStringLiteral("فصل خرید و فروش");
const QString month = QStringLiteral("ماه امتناع");
const QString generate = QStringLiteral("تولید فایل دارایی");
const QString taxpayer = QStringLiteral("اطلاعات مودی");
const QString chooseFile = QStringLiteral("انتخاب محل ذخیره فایل");
const QString noFile = QStringLiteral("فایلی انتخاب نشده است");
const QString created = QStringLiteral("فایل با موفقیت ساخته شد");
} // namespace Texts

const QString fileFilter = QStringLiteral("SQLite file (*.sqlite)");
constexpr int firstYear = 1393;
constexpr int presetYear = 1394;

} // namespace

TF_Daraei::TF_Daraei(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Daraei"));
    applyWindowHabits(this, WindowKind::Normal);
    // Fixed border with the system menu only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);

    m_group = new QGroupBox(Texts::group, this);
    m_group->setObjectName(QStringLiteral("GroupBox1"));
    m_sal = new QComboBox(m_group);
    m_sal->setObjectName(QStringLiteral("sal"));
    // Both ends are included: a last year of 1404 gives twelve items, 1393 to 1404.
    for (int y = firstYear, last = DateLists::lastYear(); y <= last; ++y)
        m_sal->addItem(QString::number(y));
    // findText gives -1 for a missing year, which would leave the list without a choice and its
    // text empty. With 1393 at index 0, the preset 1394 sits at index 1.
    m_sal->setCurrentIndex(m_sal->findText(QString::number(presetYear)));
    m_fasl = new QComboBox(m_group);
    m_fasl->setObjectName(QStringLiteral("fasl"));
    m_fasl->addItems(taxoffice::seasonTexts());
    // The refusal month is offered as the tax office's window offers it; no file reads it.
    m_mah = new QComboBox(m_group);
    m_mah->setObjectName(QStringLiteral("mah"));
    const QCalendar jalali(QCalendar::System::Jalali);
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    // QCalendar numbers months from 1, so month m stands at index m - 1 of the list.
    for (int m = 1; m <= 12; ++m)
        m_mah->addItem(jalali.standaloneMonthName(persian, m));
    auto* grid = new QGridLayout(m_group);
    int row = 0;
    // The row number grows in the second addWidget call, after the label has used it, so each
    // label and its list share a row.
    for (const auto& [text, list] :
         {std::pair{Texts::year, m_sal}, std::pair{Texts::season, m_fasl}, std::pair{Texts::month, m_mah}}) {
        grid->addWidget(new QLabel(text, m_group), row, 0);
        grid->addWidget(list, row++, 1);
    }

    m_generate = new QPushButton(Texts::generate, this);
    m_generate->setObjectName(QStringLiteral("BitBtn1"));
    m_taxpayerButton = new QPushButton(Texts::taxpayer, this);
    m_taxpayerButton->setObjectName(QStringLiteral("BitBtn2"));
    m_taxpayerButton->hide();
    m_openButton = new QPushButton(Texts::chooseFile, this);
    m_openButton->setObjectName(QStringLiteral("openBtn"));
    m_openButton->hide();
    m_pathField = new QLineEdit(this);
    m_pathField->setObjectName(QStringLiteral("pathField"));
    m_pathField->setReadOnly(true);
    m_pathField->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addWidget(m_generate);
    layout->addWidget(m_taxpayerButton);
    layout->addWidget(m_openButton);
    layout->addWidget(m_pathField);
    setFixedSize(sizeHint().expandedTo(QSize(330, 190)));

    connect(m_generate, &QPushButton::clicked, this, [this] { guarded([this] { generate(); }, this); });
    connect(m_taxpayerButton, &QPushButton::clicked, this,
            [this] { guarded([this] { openTaxpayer(); }, this); });
    connect(m_openButton, &QPushButton::clicked, this, [this] { guarded([this] { chooseFile(); }, this); });
    installWindowKeys(this, EscKey::Close);
}

TF_Daraei* TF_Daraei::showInstance()
{
    // A new window is centred, while an existing one stays where the user left it. The calls after
    // the branch also bring an already visible window to the front.
    auto* window = WindowRegistry::current<TF_Daraei>();
    if (!window) {
        window = WindowRegistry::fresh<TF_Daraei>(WindowKind::Normal);
        centreOnScreen(window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QString TF_Daraei::fileSuffix()
{
    return QStringLiteral("sqlite");
}

void TF_Daraei::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window, and must not drop a choice. A show asked for by the program starts afresh.
    if (!event->spontaneous())
        m_fileIsSelected = false;
}

bool TF_Daraei::openTaxpayer()
{
    // The pointer turns null if the window is deleted while its modal loop runs, so the test after
    // execModal() covers both a deleted window and one without data.
    QPointer<TF_Daraei_info> info = WindowRegistry::fresh<TF_Daraei_info>(WindowKind::Normal);
    info->execModal();
    if (!info || !info->ready())
        return false;
    // Read as the window stands when it closes, saved or not.
    m_taxpayer = info->snapshot();
    return true;
}

void TF_Daraei::chooseFile()
{
    // Each run asks anew: a path left by a failed run is never reused.
    m_fileIsSelected = false;
    m_pathField->clear();
    // A cancelled dialog gives an empty path; the flag then stays false and generate() stops.
    QString path = Dialogs::saveFileName(this, Texts::chooseFile, {}, fileFilter);
    if (path.isEmpty())
        return;
    // A name without a suffix gets one, so "report" becomes "report.sqlite", while "report.db"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + fileSuffix();
    m_pathField->setText(path);
    m_fileIsSelected = true;
}

void TF_Daraei::generate()
{
    if (!openTaxpayer())
        return;
    chooseFile();
    if (!m_fileIsSelected) {
        Messages::information(Texts::noFile, this);
        close();
        return;
    }
    // An exception from the writing skips the success message and the closing, so the window stays
    // open with its lists as chosen.
    writeTaxOfficeFile(TDatabase::instance(), m_taxpayer, m_sal->currentText(), m_fasl->currentText(),
                       m_pathField->text());
    // Cleared for the next run, which asks for its file anew.
    m_fileIsSelected = false;
    Messages::information(Texts::created, this);
    close();
}

} // namespace vrn
