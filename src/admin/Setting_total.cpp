#include "admin/Setting_total.h"

#include <exception>

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/Dialogs.h"
#include "common/Messages.h"
#include "common/ProgramPaths.h"
#include "common/Services.h"
#include "common/Skins.h"
#include "common/WindowKeys.h"
#include "data/SettingsStore.h"
#include "data/UserHistory.h"

namespace vrn {
namespace {

// The window's own texts.
namespace Texts {
const QString caption = QStringLiteral("تنظیمات کلی");
const QString picDirLabel = QStringLiteral("محل ذخیره عکس، نقشه، اسکن قرارداد");
const QString nameLabel = QStringLiteral("نام دفتر");
const QString telLabel = QStringLiteral("تلفن دفتر");
const QString addressLabel = QStringLiteral("آدرس دفتر");
const QString skinLabel = QStringLiteral("پوسته فعلی");
const QString skinButton = QStringLiteral("تغییر پوسته");
const QString beforeLabel = QStringLiteral("نمایش یادآوری از");
const QString beforeUnit = QStringLiteral("روز قبل");
const QString afterLabel = QStringLiteral("نمایش یادآوری تا");
const QString afterUnit = QStringLiteral("روز بعد");
const QString saveButton = QStringLiteral("ثبت");
const QString upgradeButton = QStringLiteral("بروز رسانی جداول پایگاه داده");
const QString saveLog = QStringLiteral("تغییر تنظیمات کلی نرم افزار");
const QString saved = QStringLiteral("تنظیمات با موفقیت ثبت گردید");
const QString folderTitle = QStringLiteral("Select a directory");
const QString folderLog = QStringLiteral("تغییر مسیر ذخیره عکسها ");
const QString skinTitle = QStringLiteral("انتخاب پوسته");
const QString skinLog = QStringLiteral("تغییر پوسته برنامه: ");
} // namespace Texts

const QString skinFilter = QStringLiteral("Skin files (*.qss)");

// An edit followed by a button or a unit text on one form row.
QHBoxLayout* pair(QWidget* first, QWidget* second)
{
    auto* row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

} // namespace

TF_Setting_total::TF_Setting_total(QWidget* parent)
    : SettingsWindow(Texts::caption, CloseQuestion::persian, parent)
{
    setObjectName(QStringLiteral("F_Setting_total"));

    // Paths read left to right; they change only through their buttons.
    m_picDir = makeEdit(QStringLiteral("pic_dir"), 255);
    m_picDir->setEnabled(false);
    m_picDir->setLayoutDirection(Qt::LeftToRight);
    m_folderButton = new QToolButton(this);
    m_folderButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_folderButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    form()->addRow(Texts::picDirLabel, pair(m_picDir, m_folderButton));

    m_name = addField(QStringLiteral("name_daftar"), Texts::nameLabel, 255);
    m_tel = addField(QStringLiteral("tel_daftar"), Texts::telLabel, 100);
    // A TINYTEXT column: 255 bytes, at most 3 for each character of the box.
    m_address = addField(QStringLiteral("address_daftar"), Texts::addressLabel, 85);

    m_skin = makeEdit(QStringLiteral("skin_add"), 255);
    m_skin->setEnabled(false);
    m_skin->setLayoutDirection(Qt::LeftToRight);
    m_skinButton = new QPushButton(Texts::skinButton, this);
    m_skinButton->setObjectName(QStringLiteral("BitBtn4"));
    form()->addRow(Texts::skinLabel, pair(m_skin, m_skinButton));

    auto daysRow = [this](const QString& name, const QString& label, const QString& unit) {
        QLineEdit* edit = makeEdit(name, 6);
        digitsOnly(edit);
        edit->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8 + 12);
        auto* row = pair(edit, new QLabel(unit, this));
        row->addStretch();
        form()->addRow(label, row);
        return edit;
    };
    m_daysBefore = daysRow(QStringLiteral("yadavari_ghabl"), Texts::beforeLabel, Texts::beforeUnit);
    m_daysAfter = daysRow(QStringLiteral("yadavari_baad"), Texts::afterLabel, Texts::afterUnit);

    m_saveButton = new QPushButton(Texts::saveButton, this);
    m_saveButton->setObjectName(QStringLiteral("BitBtn1"));
    m_upgradeButton = new QPushButton(Texts::upgradeButton, this);
    m_upgradeButton->setObjectName(QStringLiteral("BitBtn5"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_saveButton);
    buttons->addStretch();
    buttons->addWidget(m_upgradeButton);
    body()->addStretch();
    body()->addLayout(buttons);

    onSave(m_saveButton, [this] { save(); });
    clickOnF5(m_saveButton);
    onClick(m_folderButton, [this] { chooseFolder(); });
    onClick(m_skinButton, [this] { chooseSkin(); });
    onSave(m_upgradeButton, [this] { upgradeSchema(); });
    fixSize(QSize(658, 319));
}

Row TF_Setting_total::keysOf(const GeneralSettings& s)
{
    return {{QStringLiteral("pic_dir"), s.pic_dir},
            {QStringLiteral("name_daftar"), s.name_daftar},
            {QStringLiteral("tel_daftar"), s.tel_daftar},
            {QStringLiteral("address_daftar"), s.address_daftar},
            {QStringLiteral("skin_add"), s.skin_add},
            {QStringLiteral("yadavari_ghabl"), s.yadavari_ghabl},
            {QStringLiteral("yadavari_baad"), s.yadavari_baad}};
}

GeneralSettings TF_Setting_total::fields() const
{
    const QString picDir =
        !m_shownPicDir.isEmpty() && m_picDir->text() == m_shownPicDir ? m_storedPicDir : m_picDir->text();
    return {picDir,         m_name->text(),       m_tel->text(),      m_address->text(),
            m_skin->text(), m_daysBefore->text(), m_daysAfter->text()};
}

void TF_Setting_total::setFields(const GeneralSettings& s)
{
    m_picDir->setText(s.pic_dir);
    m_name->setText(s.name_daftar);
    m_tel->setText(s.tel_daftar);
    m_address->setText(s.address_daftar);
    m_skin->setText(s.skin_add);
    m_daysBefore->setText(s.yadavari_ghabl);
    m_daysAfter->setText(s.yadavari_baad);
}

void TF_Setting_total::load()
{
    const GeneralSettings s = loadGeneralSettings();
    setFields(s);
    // The folder attachments really go to, not a Windows path that means nothing here.
    m_storedPicDir = s.pic_dir;
    m_shownPicDir = services().attachmentsFolder ? services().attachmentsFolder(s.pic_dir) : QString();
    if (!m_shownPicDir.isEmpty())
        m_picDir->setText(m_shownPicDir);
    runtimeSettings().general = s;
    keepShownKeys(keysOf(fields()));
}

void TF_Setting_total::save()
{
    // The log line comes first: when it cannot be written nothing is stored.
    user_history(Texts::saveLog);
    // Every save adds its row, changed or not, so that the success message is never a false one; it
    // holds the keys changed here only.
    SettingsStore().append(changedKeys(keysOf(fields())), appState().username);
    // The program goes on with what the next start will read: empty fields take their defaults.
    const GeneralSettings current = loadGeneralSettings();
    runtimeSettings().general = current;
    emit SettingsNotices::instance().officeNameChanged(current.name_daftar);
    Messages::information(Texts::saved, this);
    close();
}

void TF_Setting_total::chooseFolder()
{
    const QString start = QDir(m_picDir->text()).exists() ? m_picDir->text() : QDir::homePath();
    const QString folder = Dialogs::existingDirectory(this, Texts::folderTitle, start);
    if (folder.isEmpty())
        return;
    m_picDir->setText(folder);
    user_history(Texts::folderLog + folder);
}

void TF_Setting_total::chooseSkin()
{
    const QString path = Dialogs::openFileName(this, Texts::skinTitle, ProgramPaths::skinsDir(), skinFilter);
    if (path.isEmpty())
        return;
    m_skin->setText(path);
    try {
        user_history(Texts::skinLog + path);
    } catch (const std::exception&) {
        // A skin change is not worth an error box; the skin is left as it was.
        return;
    }
    Skins::apply(path);
}

void TF_Setting_total::upgradeSchema()
{
    if (!services().runSchemaUpgrade)
        return;
    // A window that could not read the old table shows empty fields; once the table is
    // upgraded it reads them, so that a save does not store the blanks.
    if (services().runSchemaUpgrade() && isVisible() && !loaded())
        reload();
}

} // namespace vrn
