/*
 * Lets the clerk enter one reminder or a repeated series, edit a stored row, or delete it, all in
 * one window class. The static openers choose the mode by showing some of the three buttons, which
 * the constructor leaves hidden, and showEvent reads the mode back from them. For a stored row,
 * fill() loads the controls and keeps two baselines, m_loaded and m_shown, so that saving an edit
 * sends only the changed columns. Once the store has been changed, each handler emits
 * ReminderNotices::changed so that open lists can search again.
 */
#include "messaging/Yadavari_afzoodan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/DigitsValidator.h"
#include "common/Errors.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/ReminderSteps.h"
#include "common/WindowKeys.h"
#include "common/WindowRegistry.h"
#include "data/RecordEdit.h"
#include "data/ReminderStore.h"
#include "data/UserHistory.h"
#include "messaging/ReminderRows.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ثبت یادآوری");
const QString dateLabel = QStringLiteral("تاریخ یادآوری");
const QString tekrar = QStringLiteral("تکرار شود");
const QString countLabel = QStringLiteral("تعداد تکرار");
const QString intervalLabel = QStringLiteral("فاصله تکرار");
const QString unitLabel = QStringLiteral("دوره تکرار");
const QString day = QStringLiteral("روز");
const QString week = QStringLiteral("هفته");
const QString month = QStringLiteral("ماه");
const QString year = QStringLiteral("سال");
const QString textLabel = QStringLiteral("متن یادآوری");
const QString idLabel = QStringLiteral("کد یادآوری");
const QString save = QStringLiteral("ثبت");
const QString edit = QStringLiteral("ویرایش");
const QString remove = QStringLiteral("حذف");
const QString noText = QStringLiteral("متن یادآوری وارد نشده است!");
const QString noRepetition = QStringLiteral("تعداد یا فاصله تکرار وارد نشده است!");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString savedLog = QStringLiteral("یادآوری ثبت شد");
const QString edited = QStringLiteral("اطلاعات ویرایش گردید");
const QString editedLog = QStringLiteral("یادآوری ویرایش شد");
const QString confirmDelete = QStringLiteral("آیا از حذف این یادآوری مطمئن هستید؟");
const QString deleted = QStringLiteral("رکورد حذف گردید");
const QString deletedLog = QStringLiteral("یادآوری حذف شد");
// Our own: a row deleted at another workstation meanwhile; a series leaving the year lists.
const QString gone = QStringLiteral("این یادآوری در این فاصله حذف شده است؛ تغییری ثبت نشد");
// %1 and %2 take the first and last year of the date lists, filled in by BitBtn4Click.
const QString outOfYears =
    QStringLiteral("تاریخ برخی از تکرارها خارج از سال های %1 تا %2 است؛ یادآوری ثبت نشد");
} // namespace Texts

// For outcomes and missing entries: a box without an icon and with OK as its one button. Cases
// where nothing could be stored as asked go through Messages::warning instead.
void say(const QString& text, QWidget* parent)
{
    Messages::show(MessageIcon::None, text, QMessageBox::Ok, parent);
}

} // namespace

TF_Yadavari_afzoodan::TF_Yadavari_afzoodan(QWidget* parent)
    : QWidget(parent), m_date(new DateLists(this)), m_tekrar(new QCheckBox(Texts::tekrar, this)),
      m_label5(namedLabel(QStringLiteral("Label5"), Texts::countLabel, this)),
      m_label6(namedLabel(QStringLiteral("Label6"), Texts::intervalLabel, this)),
      m_tedad(namedEdit(QStringLiteral("tedad_tekrar"), this)),
      m_fasele(namedEdit(QStringLiteral("fasele_tekrar"), this)),
      m_dore(namedList(QStringLiteral("dore_tekrar"), {Texts::day, Texts::year, Texts::month, Texts::week},
                       this)),
      m_matn(namedMemo(QStringLiteral("matn_yadavari"), this)),
      m_id(namedLabel(QStringLiteral("id_yadavari"), Texts::idLabel, this)),
      m_save(namedButton(QStringLiteral("BitBtn4"), Texts::save, this)),
      m_edit(namedButton(QStringLiteral("BitBtn1"), Texts::edit, this)),
      m_delete(namedButton(QStringLiteral("BitBtn6"), Texts::remove, this))
{
    setObjectName(QStringLiteral("F_Yadavari_afzoodan"));
    applyWindowHabits(this, WindowKind::Normal);
    // This call replaces the whole set of window flags, so it has to name each wanted button
    // itself. The maximise button is not among them, which suits the fixed size set at the end.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);

    m_tekrar->setObjectName(QStringLiteral("tekrar"));
    // The list is sorted; its items are already in order.
    m_dore->setCurrentText(Texts::day);
    // Five characters at most keep either number at or below 99999, so the toInt calls in
    // BitBtn4Click cannot overflow an int. Each field is the parent of its validator and deletes
    // it.
    for (QLineEdit* edit : {m_tedad, m_fasele}) {
        edit->setValidator(new DigitsValidator(edit));
        edit->setMaxLength(5);
    }
    // Room for six lines of the current font plus 12 pixels: a line spacing of 16 gives 6 * 16 +
    // 12 = 108.
    m_matn->setFixedHeight(m_matn->fontMetrics().lineSpacing() * 6 + 12);
    alignPersian(m_matn);
    // Never meant for the eye: the label carries the row's id as text between fill() and
    // shownId().
    m_id->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(Texts::dateLabel, this), 0, 0);
    fields->addWidget(m_date, 0, 1, 1, 3, Qt::AlignLeading);
    fields->addWidget(m_tekrar, 1, 0);
    fields->addWidget(m_label5, 1, 1);
    fields->addWidget(m_tedad, 1, 2);
    fields->addWidget(m_label6, 2, 1);
    fields->addWidget(m_fasele, 2, 2);
    fields->addWidget(new QLabel(Texts::unitLabel, this), 2, 3);
    fields->addWidget(m_dore, 2, 4);
    fields->addWidget(new QLabel(Texts::textLabel, this), 3, 0, Qt::AlignTop);
    fields->addWidget(m_matn, 3, 1, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // A child hidden explicitly stays hidden when its window is shown, so a button appears only if
    // an opener shows it.
    for (QPushButton* b : {m_save, m_edit, m_delete}) {
        b->hide();
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // toggled fires only on a change and the box starts unticked, so the first state has to be set
    // by hand.
    setRepetitionEnabled(false);
    connect(m_tekrar, &QCheckBox::toggled, this, &TF_Yadavari_afzoodan::setRepetitionEnabled);
    connect(m_save, &QPushButton::clicked, this, &TF_Yadavari_afzoodan::BitBtn4Click);
    connect(m_edit, &QPushButton::clicked, this, &TF_Yadavari_afzoodan::BitBtn1Click);
    connect(m_delete, &QPushButton::clicked, this, &TF_Yadavari_afzoodan::BitBtn6Click);
    installWindowKeys(this, EscKey::AskThenClose);
    // expandedTo takes the larger value in each direction: a hint of 520 x 260 becomes 520 x 300.
    setFixedSize(sizeHint().expandedTo(QSize(480, 300)));
}

void TF_Yadavari_afzoodan::setRepetitionEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_label5, m_label6, m_tedad, m_fasele, m_dore})
        w->setEnabled(enabled);
}

TF_Yadavari_afzoodan* TF_Yadavari_afzoodan::openNew()
{
    // Only the save button is shown. m_edit stays hidden, which is how showEvent knows to set the
    // date to today.
    auto* w = WindowRegistry::fresh<TF_Yadavari_afzoodan>(WindowKind::Normal);
    w->m_save->show();
    w->show();
    return w;
}

TF_Yadavari_afzoodan* TF_Yadavari_afzoodan::openStored(qint64 id, bool canDelete, const QWidget* opener)
{
    // The row is read before a window is made, so a row that is gone leaves no empty window
    // behind. Callers get a null pointer then.
    const std::optional<StoredReminder> row = ReminderStore().find(id);
    if (!row) {
        Messages::warning(Texts::gone);
        return nullptr;
    }
    auto* w = WindowRegistry::fresh<TF_Yadavari_afzoodan>(WindowKind::Normal);
    w->m_edit->show();
    w->m_delete->setVisible(canDelete);
    // An edit concerns one row, so no series can be started here; the repetition fields are
    // already disabled by the constructor.
    w->m_tekrar->setEnabled(false);
    w->fill(*row);
    // The modality has to be set before show(), because Qt does not apply a change to a window
    // that is already visible.
    if (opener && opener->windowModality() != Qt::NonModal)
        w->setWindowModality(Qt::ApplicationModal);
    w->show();
    return w;
}

TF_Yadavari_afzoodan* TF_Yadavari_afzoodan::openEdit(qint64 id)
{
    return openStored(id, false, nullptr);
}

TF_Yadavari_afzoodan* TF_Yadavari_afzoodan::openEditOrDelete(qint64 id, const QWidget* opener)
{
    return openStored(id, true, opener);
}

void TF_Yadavari_afzoodan::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Together with m_shownOnce this limits the setup to the first real show, so a date
    // the clerk has picked is not put back to today.
    if (event->spontaneous() || m_shownOnce)
        return;
    m_shownOnce = true;
    centreOnScreen(this);
    KeyboardLayout::activate(KeyboardLayout::persian);
    // A hidden edit button means a new reminder. For a stored row fill() has already set the date,
    // which must stay.
    if (m_edit->isHidden())
        m_date->setToday();
}

qint64 TF_Yadavari_afzoodan::shownId() const
{
    // In a new reminder's window the label still holds its caption, for which toLongLong gives 0.
    return m_id->text().toLongLong();
}

void TF_Yadavari_afzoodan::fill(const StoredReminder& reminder)
{
    m_date->setStoredText(reminder.date);
    m_matn->setPlainText(reminder.text);
    m_id->setText(QString::number(reminder.id));
    m_loaded = reminder;
    // Must come last, as it reads the controls filled above. If a control gives a stored value
    // back in another form, the difference is in this baseline too and does not count as an edit.
    m_shown = shownColumns();
}

Row TF_Yadavari_afzoodan::shownColumns() const
{
    // Both the baseline in fill() and the later state in BitBtn1Click are built here, so the two
    // rows can be compared column by column.
    return ReminderStore::columns({shownId(), m_matn->toPlainText(), m_date->storedText()});
}

void TF_Yadavari_afzoodan::BitBtn4Click()
{
    guarded(
        [this] {
            const QString text = m_matn->toPlainText();
            if (text.isEmpty()) {
                say(Texts::noText, this);
                return;
            }
            // Stays empty for a single reminder; the store receives the same optional in both
            // cases.
            std::optional<Repetition> repetition;
            if (m_tekrar->isChecked()) {
                if (m_tedad->text().isEmpty() || m_fasele->text().isEmpty()) {
                    say(Texts::noRepetition, this);
                    return;
                }
                repetition =
                    Repetition{m_tedad->text().toInt(), m_fasele->text().toInt(), m_dore->currentText()};
            }
            const Tmydate d = m_date->date();
            // The date lists give the parts as text, while the series is reckoned in numbers:
            // "1403", "7", "5" becomes 1403, 7, 5.
            const ShamsiDay first{d.myyear.toInt(), d.mymonth.toInt(), d.myday.toInt()};
            // Every row's date must be one the date lists can show.
            const int lastYear = DateLists::lastYear();
            // All days are checked before anything is written, so one day outside the range
            // refuses the whole series: with 1410 as the last year, a single day in 1411 is
            // enough. The window stays open with its entries.
            for (const ShamsiDay& day : ReminderStore::seriesDays(first, repetition)) {
                if (day.year < DateLists::firstYear || day.year > lastYear) {
                    Messages::warning(Texts::outOfYears.arg(DateLists::firstYear).arg(lastYear), this);
                    return;
                }
            }
            ReminderStore().addSeries(text, first, repetition);
            say(Texts::saved, this);
            user_history(Texts::savedLog);
            emit ReminderNotices::instance().changed();
            close();
        },
        this);
}

void TF_Yadavari_afzoodan::BitBtn1Click()
{
    guarded(
        [this] {
            const QString text = m_matn->toPlainText();
            // A reminder without a text is never listed again.
            if (text.isEmpty()) {
                say(Texts::noText, this);
                return;
            }
            // Only what the clerk changed is written.
            bool found = false;
            try {
                // m_loaded tells the store which state the clerk started from, and the last
                // argument holds the difference between the controls now and right after loading.
                found = ReminderStore().edit(shownId(), m_loaded, changedColumns(m_shown, shownColumns()));
            } catch (const ChangedElsewhere& e) {
                // Yes replaces the clerk's entries with the row as now stored, and saving takes
                // another click. No keeps the entries and the old baselines. Neither answer writes
                // anything.
                if (!Messages::question(e.text(), this))
                    return;
                // The row is read afresh and may have been deleted in the meantime, hence the
                // second check.
                if (const std::optional<StoredReminder> stored = ReminderStore().find(shownId()))
                    fill(*stored);
                else
                    Messages::warning(Texts::gone, this);
                return;
            }
            if (!found) {
                Messages::warning(Texts::gone, this);
                return;
            }
            say(Texts::edited, this);
            user_history(Texts::editedLog);
            close();
            // The signal belongs to the shared ReminderNotices object and not to this window, so
            // it can still be sent after close().
            emit ReminderNotices::instance().changed();
        },
        this);
}

void TF_Yadavari_afzoodan::BitBtn6Click()
{
    guarded(
        [this] {
            if (!Messages::confirm(Texts::confirmDelete, this))
                return;
            // Deletes by id alone, without regard to edits still standing in the controls. The
            // store takes a list, here of one id.
            ReminderStore().remove({shownId()});
            // Sent before the message, so that open lists search again before the clerk is told of
            // the deletion.
            emit ReminderNotices::instance().changed();
            say(Texts::deleted, this);
            user_history(Texts::deletedLog);
            close();
        },
        this);
}

} // namespace vrn
