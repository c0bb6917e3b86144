// The archive dialog.
#include "search/Arshiv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "common/AppState.h"
#include "common/Controls.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/RightsGuard.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/UserHistory.h"
#include "search/ResultActions.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("آرشیو کردن فایل");
const QString reasonLabel = QStringLiteral("علت آرشیو کردن");
const QString remind = QStringLiteral("در آینده یادآوری شود");
const QString dateLabel = QStringLiteral("تاریخ یادآوری");
const QString save = QStringLiteral("ثبت");
// The two log texts end in a space because BitBtn3Click appends the record's key straight after
// them, then "---" and the record's name.
const QString fileLog = QStringLiteral("آرشیو فایل مالکین---فایل شماره ");
const QString requestLog = QStringLiteral("آرشیو فایل متقاضیان---فایل شماره ");
const QString done = QStringLiteral("فایل مورد نظر با موفقیت آرشیو گردید");
const QString incompleteDate = QStringLiteral("سال، ماه و روز یادآوری را انتخاب کنید");
} // namespace Texts

// A disabled list of the numbers first to last with nothing chosen.
QComboBox* numbers(const QString& name, int first, int last, QWidget* parent)
{
    // Items are plain decimals without leading zeros ("1", not "01"), the same form choose()
    // builds when it looks a number up.
    QStringList items;
    for (int i = first; i <= last; ++i)
        items << QString::number(i);
    QComboBox* box = namedList(name, items, parent);
    // Filling an empty combo box selects its first item. Index -1 undoes that, and BitBtn3Click
    // reads an index below 0 as "not chosen".
    box->setCurrentIndex(-1);
    box->setEnabled(false);
    return box;
}

// Selects the item whose text equals value. A value outside the list makes findText return -1,
// which empties the choice: 1411 in the year list of 1385 to 1410 leaves the year blank, and
// saving with the reminder ticked then asks for a full date.
void choose(QComboBox* box, int value)
{
    box->setCurrentIndex(box->findText(QString::number(value), Qt::MatchExactly));
}

} // namespace

// Builds the controls and binds the dialog to one list and key for its whole life. The reasons are
// not read here but in FormShow, when the window is shown.
TF_Arshiv::TF_Arshiv(SearchList list, qint64 id, QWidget* parent) : QWidget(parent), m_list(list), m_id(id)
{
    setObjectName(QStringLiteral("F_Arshiv"));
    setWindowTitle(Texts::caption);
    // Closing destroys the dialog, so a caller that needs archived() must read it before then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    m_reason = new QComboBox(this);
    m_reason->setObjectName(QStringLiteral("arshiv_ellat"));
    m_reason->setEditable(true);
    // Typed text must not enter the list by itself: BitBtn3Click tells a new reason from a stored
    // one by whether the list contains it.
    m_reason->setInsertPolicy(QComboBox::NoInsert);
    m_reason->setMinimumWidth(260);
    m_remind = new QCheckBox(Texts::remind, this);
    m_remind->setObjectName(QStringLiteral("CheckBox1"));
    QLabel* dateLabel = namedLabel(QStringLiteral("Label2"), Texts::dateLabel, this);
    QLabel* slash1 = namedLabel(QStringLiteral("Label3"), QStringLiteral("/"), this);
    QLabel* slash2 = namedLabel(QStringLiteral("Label4"), QStringLiteral("/"), this);
    m_day = numbers(QStringLiteral("day"), 1, 31, this);
    m_month = numbers(QStringLiteral("month"), 1, 12, this);
    m_year = numbers(QStringLiteral("year"), 1385, 1410, this);
    // These six widgets are enabled and disabled together by CheckBox1Click. The three lists come
    // out of numbers() already disabled, so the loop below has just the labels left to switch off.
    m_dateControls = {dateLabel, slash1, slash2, m_day, m_month, m_year};
    for (QWidget* w :
         {static_cast<QWidget*>(dateLabel), static_cast<QWidget*>(slash1), static_cast<QWidget*>(slash2)})
        w->setEnabled(false);
    QPushButton* save = namedButton(QStringLiteral("BitBtn3"), Texts::save, this);

    grid->addWidget(namedLabel(QStringLiteral("Label1"), Texts::reasonLabel, this), 0, 0);
    grid->addWidget(m_reason, 0, 1, 1, 5);
    grid->addWidget(m_remind, 1, 0, 1, 6);
    grid->addWidget(dateLabel, 2, 0);
    // Right to left: year / month / day.
    grid->addWidget(m_year, 2, 1);
    grid->addWidget(slash1, 2, 2);
    grid->addWidget(m_month, 2, 3);
    grid->addWidget(slash2, 2, 4);
    grid->addWidget(m_day, 2, 5);
    grid->addWidget(save, 3, 0, 1, 6, Qt::AlignCenter);

    connect(m_remind, &QCheckBox::toggled, this, [this] { guarded([this] { CheckBox1Click(); }, this); });
    // Archiving stands behind the right of the search that opened the dialog (WindowRights::followOpener).
    connect(save, &QPushButton::clicked, this,
            [this] { RightsGuard::acting([this] { BitBtn3Click(); }, this); });
    installWindowKeys(this, EscKey::AskThenClose);
}

// A spontaneous show event comes from the window system, for instance when a minimised window is
// restored. Skipping it keeps a reason the user has already typed, which FormShow would clear.
void TF_Arshiv::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        guarded([this] { FormShow(); }, this);
}

void TF_Arshiv::FormShow()
{
    m_reason->clear();
    m_reason->addItems(SearchRecordStore().archiveReasons());
    // Adding items to the emptied box selects the first one. Both the index and the edit text are
    // reset so that an untouched dialog saves an empty reason instead of the first stored one.
    m_reason->setCurrentIndex(-1);
    m_reason->setEditText({});
    centreOnScreen(this);
}

// Switches the date controls with the tick and proposes a date when it is set. Unticking leaves
// the chosen numbers in place, but BitBtn3Click ignores them then; ticking again overwrites them
// with a new proposal.
void TF_Arshiv::CheckBox1Click()
{
    const bool on = m_remind->isChecked();
    for (QWidget* w : m_dateControls)
        w->setEnabled(on);
    if (!on)
        return;
    // Eleven months on: the previous month of the next year, or the last month of this year.
    const int year = appState().mydate.myyear.toInt();
    const int month = appState().mydate.mymonth.toInt();
    // From month 5 of 1403 this gives month 4 of 1404. From month 1 of 1403 it gives month 12 of
    // the same year, since month 0 does not exist. The texts were turned into numbers first, so
    // "05" still finds the item "5".
    choose(m_month, month == 1 ? 12 : month - 1);
    choose(m_year, month == 1 ? year : year + 1);
    choose(m_day, appState().mydate.myday.toInt());
}

// Collects the order, has the store archive the record, then logs, reports and closes. Each early
// return leaves the dialog open with its input intact, so the user can correct it or cancel.
void TF_Arshiv::BitBtn3Click()
{
    ArchiveOrder order;
    order.reason = m_reason->currentText();
    // Asks the store to remember the reason when it is neither empty nor already in the list
    // FormShow loaded. The comparison is exact, so a variant with an extra space counts as new.
    order.learnReason = !order.reason.isEmpty() && m_reason->findText(order.reason, Qt::MatchExactly) < 0;
    if (m_remind->isChecked()) {
        // Checked before the store is called, so an incomplete date changes nothing. Without the
        // tick, the order's date fields are not set here.
        if (m_year->currentIndex() < 0 || m_month->currentIndex() < 0 || m_day->currentIndex() < 0) {
            Messages::warning(Texts::incompleteDate, this);
            return;
        }
        order.year = m_year->currentText();
        order.month = m_month->currentText();
        order.day = m_day->currentText();
    }
    SearchRecord record;
    // The store's answer decides, although ResultActions::archive has checked the same conditions
    // before opening the dialog: the record may have been removed or put under contract while it
    // stood open. The record passed in supplies the name for the log line.
    switch (SearchRecordStore().archive(m_list, m_id, order, &record)) {
    case SearchRecordStore::Outcome::Missing:
        Messages::warning(ResultTexts::missing, this);
        return;
    case SearchRecordStore::Outcome::UnderContract:
        Messages::warning(ResultTexts::underContract, this);
        return;
    case SearchRecordStore::Outcome::Done:
        break;
    }
    // Set as soon as the store reports success, ahead of the log and the message, so archived() is
    // true even if writing the log line fails.
    m_archived = true;
    user_history((m_list == SearchList::Files ? Texts::fileLog : Texts::requestLog) + QString::number(m_id) +
                 QStringLiteral("---") + record.name);
    Messages::information(Texts::done, this);
    close();
}

} // namespace vrn
