/*
 * Lets the user list, add, change and remove the terms of one kind at a time, each kind being a
 * column of the setting table. Choosing a kind stores its column in the hidden label m_noe and
 * fills the list; clicking a term copies it to the edit and to the hidden label m_meghdar_asli and
 * swaps the add button for change and remove. The write handlers take the column from m_noe, test
 * the typed text against a fresh read of the list, write, and finish through noe_taarifChange,
 * which reloads the list and returns to adding.
 */
#include "admin/Taarif.h"

#include <algorithm>
#include <optional>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/AppState.h"
#include "common/Controls.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "common/RightsGuard.h"
#include "data/SettingsStore.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("تعاریف");
const QString kindLabel = QStringLiteral("نوع تعریف");
const QString addButton = QStringLiteral("ثبت");
const QString editButton = QStringLiteral("ویرایش");
const QString deleteButton = QStringLiteral("حذف");
const QString duplicate = QStringLiteral("عبارت مورد نظر قبلا ثبت شده است");
const QString empty = QStringLiteral("عبارتی وارد نشده است");
const QString notEntry = QStringLiteral("این عبارت قبلا ثبت نشده است");
const QString added = QStringLiteral("عبارت مورد نظر با موفقیت ثبت گردید");
const QString edited = QStringLiteral("عبارت مورد نظر با موفقیت ویرایش گردید");
const QString removed = QStringLiteral("عبارت مورد نظر با موفقیت حذف گردید");
// Our own: another workstation changed or removed the clicked term meanwhile.
const QString termGone = QStringLiteral("عبارت انتخاب شده دیگر در این فهرست وجود ندارد");
} // namespace Texts

// Pairs the text shown in the kind box with the setting column that stores its terms.
struct Kind
{
    QString caption;
    QString column;
};

// The order here is the order of the kind box, so the first entry is the one shown when the window
// opens. Captions must stay unique, because columnOfKind looks a column up by caption and takes
// the first match.
const QList<Kind>& kinds()
{
    static const QList<Kind> list = {
        {QStringLiteral("منطقه"), QStringLiteral("mantaghe")},
        {QStringLiteral("وضعیت سند"), QStringLiteral("sanad")},
        {QStringLiteral("نوع کاربری"), QStringLiteral("karbari")},
        {QStringLiteral("موقعیت جغرافیایی"), QStringLiteral("position")},
        {QStringLiteral("مرحله پیشرفت"), QStringLiteral("pishraft")},
        {QStringLiteral("وضعیت سکونت"), QStringLiteral("vazeeyat_sokoonat")},
        {QStringLiteral("نوع ویلا"), QStringLiteral("villa_type")},
        {QStringLiteral("طبقه"), QStringLiteral("tabaghe")},
        {QStringLiteral("منبع اطلاعاتی"), QStringLiteral("manba")},
        {QStringLiteral("سرویس آشپزخانه"), QStringLiteral("ashpazkhane")},
        {QStringLiteral("کف پوش"), QStringLiteral("kafpoosh")},
        {QStringLiteral("نما"), QStringLiteral("nama")},
        {QStringLiteral("نوع پنجره ها"), QStringLiteral("panjereh")},
    };
    return list;
}

// Shows a plain message with no icon and a single OK button; the handlers use it for successes and
// refusals alike.
void say(const QString& text, QWidget* parent)
{
    Messages::show(MessageIcon::None, text, QMessageBox::Ok, parent);
}

} // namespace

QString TF_Taarif::columnOfKind(const QString& caption)
{
    for (const Kind& k : kinds())
        if (k.caption == caption)
            return k.column;
    return {};
}

TF_Taarif::TF_Taarif(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Taarif"));
    applyWindowHabits(this, WindowKind::Tool);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);

    m_noe_taarif = new QComboBox(this);
    m_noe_taarif->setObjectName(QStringLiteral("noe_taarif"));
    m_noe_taarif->setLayoutDirection(Qt::RightToLeft);
    for (const Kind& k : kinds())
        m_noe_taarif->addItem(k.caption);
    // The box's change signal is connected further down, so filling it and choosing the first
    // entry here does not query the database. The first list is read in showEvent.
    m_noe_taarif->setCurrentIndex(0);

    m_meghdare_taarif = new QListWidget(this);
    m_meghdare_taarif->setObjectName(QStringLiteral("meghdare_taarif"));
    m_meghdare_taarif->setLayoutDirection(Qt::RightToLeft);
    // The terms stay in the order in which lookupList returns them.
    m_meghdare_taarif->setSortingEnabled(false);

    m_Edit1 = new QLineEdit(this);
    m_Edit1->setObjectName(QStringLiteral("Edit1"));
    m_Edit1->setLayoutDirection(Qt::RightToLeft);
    m_Edit1->setMaxLength(45);

    m_BitBtn3 = namedButton(QStringLiteral("BitBtn3"), Texts::addButton, this);
    m_BitBtn7 = namedButton(QStringLiteral("BitBtn7"), Texts::editButton, this);
    m_BitBtn6 = namedButton(QStringLiteral("BitBtn6"), Texts::deleteButton, this);

    // The window's state: the shown list's column and the clicked term.
    m_noe = new QLabel(this);
    m_noe->setObjectName(QStringLiteral("noe"));
    m_noe->hide();
    m_meghdar_asli = new QLabel(this);
    m_meghdar_asli->setObjectName(QStringLiteral("meghdar_asli"));
    m_meghdar_asli->hide();

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(Texts::kindLabel, this));
    kindRow->addWidget(m_noe_taarif, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_BitBtn3);
    buttons->addWidget(m_BitBtn7);
    buttons->addWidget(m_BitBtn6);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kindRow);
    layout->addWidget(m_meghdare_taarif, 1);
    layout->addWidget(m_Edit1);
    layout->addLayout(buttons);
    showAdding(true);

    connect(m_noe_taarif, &QComboBox::currentIndexChanged, this,
            [this] { run(&TF_Taarif::noe_taarifChange); });
    connect(m_meghdare_taarif, &QListWidget::itemClicked, this, &TF_Taarif::meghdare_taarifClick);
    // Adding, editing and deleting check the window's right again at the click.
    for (const auto& [b, handler] : {std::pair{m_BitBtn3, &TF_Taarif::BitBtn3Click},
                                     std::pair{m_BitBtn7, &TF_Taarif::BitBtn7Click},
                                     std::pair{m_BitBtn6, &TF_Taarif::BitBtn6Click}})
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RightsGuard::acting([this, handler] { (this->*handler)(); }, this); });

    // Read once for the window's lifetime. If this fails, the guard reports it and m_lengths stays
    // empty, so noe_taarifChange falls back to 45 characters for each kind.
    guarded([this] { m_lengths = TDatabase::instance().columnLengths(QStringLiteral("setting")); }, this);
    setFixedSize(sizeHint().expandedTo(QSize(527, 508)));
}

void TF_Taarif::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A restore by the window system must not run the reload below, which would clear a half-typed
    // term and drop the clicked one.
    if (event->spontaneous())
        return;
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
    // Each show by the program starts afresh: the list is read again for the kind still chosen in
    // the box, and the window returns to adding.
    run(&TF_Taarif::noe_taarifChange);
    KeyboardLayout::activate(KeyboardLayout::persian);
}

// The guard for steps that only read. The three writing buttons go through RightsGuard::acting
// instead.
void TF_Taarif::run(void (TF_Taarif::*handler)())
{
    guarded([this, handler] { (this->*handler)(); }, this);
}

// Switches between the window's two states: adding shows only the add button, while a clicked term
// shows only change and remove. Those two need m_meghdar_asli, so they must stay hidden until
// meghdare_taarifClick has set it.
void TF_Taarif::showAdding(bool adding)
{
    m_BitBtn3->setVisible(adding);
    m_BitBtn7->setVisible(!adding);
    m_BitBtn6->setVisible(!adding);
}

// Also the closing step of the three write handlers, which therefore need not tidy the list
// themselves. m_meghdar_asli keeps its old text, which does no harm because the buttons that use
// it are hidden until the next click replaces it.
void TF_Taarif::noe_taarifChange()
{
    m_Edit1->clear();
    showAdding(true);
    const QString column = columnOfKind(m_noe_taarif->currentText());
    m_meghdare_taarif->clear();
    // Stored before the early return, so that an unknown caption leaves m_noe empty; the three
    // button handlers then return without doing anything.
    m_noe->setText(column);
    if (column.isEmpty())
        return;
    // The edit was cleared above, so a shorter limit cuts no text. A column missing from m_lengths
    // gets 45.
    m_Edit1->setMaxLength(m_lengths.value(column, 45));
    m_meghdare_taarif->addItems(SettingsStore().lookupList(column));
}

void TF_Taarif::meghdare_taarifClick(QListWidgetItem* item)
{
    if (!item || m_meghdare_taarif->count() == 0)
        return;
    m_Edit1->setText(item->text());
    // Kept apart from the edit, whose text the user goes on to change. After a click on "abc" and
    // typing "abd", the write still searches for "abc" and puts "abd" in its place.
    m_meghdar_asli->setText(item->text());
    showAdding(false);
}

bool TF_Taarif::isEntry(const QString& text) const
{
    // Queries the database rather than the list widget, so terms that another workstation has
    // added since the list was filled count too.
    const QStringList list = SettingsStore().lookupList(m_noe->text());
    return std::any_of(list.cbegin(), list.cend(), [&text](const QString& entry) {
        return entry.compare(text, Qt::CaseInsensitive) == 0;
    });
}

bool TF_Taarif::replaceClickedTerm(const QVariant& value)
{
    const QString column = m_noe->text();
    // Finding the row and changing it share one transaction, and both sit inside the retried body,
    // so a repeated attempt looks the row up again instead of reusing an earlier id. When no row
    // holds the term, the body returns before the commit.
    return TDatabase::instance().retried([&] {
        Transaction t;
        const std::optional<qint64> row = SettingsStore().firstRowHolding(column, m_meghdar_asli->text());
        if (!row)
            return false;
        SettingsStore().changeTerm(*row, column, value, appState().username);
        t.commit();
        return true;
    });
}

// Serves both adding and changing. As the comparison ignores letter case, changing "abc" to "ABC"
// is refused as a duplicate while "abc" is in the list.
bool TF_Taarif::acceptableTerm(const QString& text)
{
    if (isEntry(text)) {
        say(Texts::duplicate, this);
        return false;
    }
    if (text.isEmpty()) {
        say(Texts::empty, this);
        return false;
    }
    return true;
}

void TF_Taarif::BitBtn3Click()
{
    const QString text = m_Edit1->text();
    if (m_noe->text().isEmpty())
        return;
    if (!acceptableTerm(text))
        return;
    // Adds a settings row that carries only this column and the user's name. If the write throws,
    // the lines below are skipped and the typed term stays in the edit.
    SettingsStore().append({{m_noe->text(), text}}, appState().username);
    m_Edit1->clear();
    say(Texts::added, this);
    noe_taarifChange();
}

void TF_Taarif::BitBtn7Click()
{
    const QString text = m_Edit1->text();
    if (m_noe->text().isEmpty())
        return;
    if (!acceptableTerm(text))
        return;
    // The clicked term has gone since the list was read. Nothing was written, so the user is told
    // and the reload shows the terms that remain.
    if (!replaceClickedTerm(text)) {
        say(Texts::termGone, this);
        noe_taarifChange();
        return;
    }
    m_Edit1->clear();
    showAdding(true);
    say(Texts::edited, this);
    noe_taarifChange();
}

void TF_Taarif::BitBtn6Click()
{
    const QString text = m_Edit1->text();
    if (m_noe->text().isEmpty())
        return;
    if (!isEntry(text)) {
        say(Texts::notEntry, this);
        return;
    }
    // An empty text gets this far only when the list itself holds an empty entry; otherwise
    // isEntry has already turned it away.
    if (text.isEmpty()) {
        say(Texts::empty, this);
        return;
    }
    // The null QVariant takes the term's place in its column; removing a term deletes no settings
    // row.
    if (!replaceClickedTerm(QVariant())) {
        say(Texts::termGone, this);
        noe_taarifChange();
        return;
    }
    m_Edit1->clear();
    showAdding(true);
    say(Texts::removed, this);
    noe_taarifChange();
}

} // namespace vrn
