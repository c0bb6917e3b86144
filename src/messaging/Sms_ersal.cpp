/*
 * Builds the window in which a clerk writes numbers and a message, and sends them through a
 * gateway. Each change of the numbers rebuilds the recipient list, and each change of the message
 * fills the office placeholders and recounts letters and parts, so list, count and text are
 * current before a send starts. Both senders check the text first and then share send, which
 * delivers and decides from the result what stays in the memos. These change handlers run
 * synchronously, so code that fills the memos can read the results straight after.
 */
#include "messaging/Sms_ersal.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/DateLists.h"
#include "common/DigitsValidator.h"
#include "common/HandlerGuard.h"
#include "common/KeyboardLayout.h"
#include "common/Messages.h"
#include "common/Modal.h"
#include "common/WindowKeys.h"
#include "common/RightsGuard.h"
#include "common/WindowRegistry.h"
#include "common/WindowRights.h"
#include "data/RuntimeSettings.h"
#include "messaging/SmsDelivery.h"
#include "messaging/SmsGateway.h"
#include "messaging/SmsText.h"
#include "messaging/Sms_pishnevis.h"

namespace vrn {
namespace {

namespace Texts {
const QString caption = QStringLiteral("ارسال پیامک");
const QString numbersLabel = QStringLiteral("شماره تلفن ها");
const QString listLabel = QStringLiteral("شماره تلفن های قابل ارسال");
const QString countLabel = QStringLiteral("تعداد:");
const QString messageLabel = QStringLiteral("متن پیامک");
const QString lettersLabel = QStringLiteral("تعداد حروف:");
const QString partsLabel = QStringLiteral("تعداد پیامک:");
const QString notCounted = QStringLiteral("تعداد");
const QString rial = QStringLiteral("ریال");
const QString sendButton = QStringLiteral("ارسال پیامک");
const QString balanceButton = QStringLiteral("مقدار شارژ باقیمانده");
const QString clearButton = QStringLiteral("پاک کردن لیست");
const QString templatesButton = QStringLiteral("پیش نویس ها");
const QString checkButton = QStringLiteral("بررسی صحت شماره ها");
const QString soapButton = QStringLiteral("ارسال پیامک سوآپ");
const QString hint1 = QStringLiteral("شماره تلفن ها را با علامت '،' یا");
const QString hint2 = QStringLiteral("علامتی دیگر و یا با کلید Enter");
const QString hint3 = QStringLiteral("از هم جدا نمایید.");
const QString example = QStringLiteral("توجه: حتما شماره موبایل را بصورت کامل تایپ کنید. مثال: ");
const QString dateLabel = QStringLiteral("تاریخ ارسال");
const QString timeLabel = QStringLiteral("زمان ارسال");
const QString repeatCountLabel = QStringLiteral("تعداد تکرار");
const QString repeatGapLabel = QStringLiteral("فاصله تکرار");
const QStringList periods = {QStringLiteral("روز"), QStringLiteral("سال"), QStringLiteral("ماه"),
                             QStringLiteral("هفته")};
const QString excelButton = QStringLiteral("وارد کردن فایل Excel");
const QString rangeButton = QStringLiteral("انتخاب بازه شماره تلفن");
const QString askBefore = QStringLiteral("آیا از ارسال متن زیر به ");
const QString askAfter = QStringLiteral(" شماره تلفن مطمئن هستید؟");
// Our own: a text of nothing but blanks is no message.
const QString noText = QStringLiteral("متن پیامک وارد نشده است");
// Our own: a tag nothing fills would reach the customers as written.
const QString unfilledTags = QStringLiteral("برچسب %1 در متن پیامک پر نمی شود و همان گونه که نوشته شده به "
                                            "گیرندگان می رسد.\r\nآیا با همین متن ارسال شود؟");
} // namespace Texts

const QString exampleNumber = QStringLiteral("09121234567");

QComboBox* numberList(const char* name, int first, int last, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    for (int i = first; i <= last; ++i)
        list->addItem(QString::number(i));
    return list;
}

} // namespace

TF_Sms_ersal::TF_Sms_ersal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Sms_ersal"));
    applyWindowHabits(this, WindowKind::Normal);
    // Fixed border: title, system menu, minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Texts::caption);

    // The numbers.
    m_telephone = namedMemo(QStringLiteral("telephone"), this, 0);
    alignPersian(m_telephone);
    // A hidden copy of the numbers text: barresiClick fills it and extracts from it, so the typed
    // text is only read.
    m_memo1 = namedMemo(QStringLiteral("Memo1"), this, 0);
    alignPersian(m_memo1);
    m_memo1->hide();
    // Never shown, but still the path of each extraction: the textChanged connection below presses
    // it, and a hidden button answers click() as long as it is enabled.
    m_barresi = namedButton(QStringLiteral("barresi"), Texts::checkButton, this);
    m_barresi->hide();
    auto* clearNumbers = namedButton(QStringLiteral("BitBtn4"), Texts::clearButton, this);
    auto* numbers = new QVBoxLayout;
    numbers->addWidget(namedLabel(QStringLiteral("Label1"), Texts::numbersLabel, this));
    auto* example = namedLabel(QStringLiteral("Label9"), Texts::example + exampleNumber, this);
    example->setWordWrap(true);
    numbers->addWidget(example);
    numbers->addWidget(m_telephone, 1);
    numbers->addWidget(namedLabel(QStringLiteral("Label6"), Texts::hint1, this));
    numbers->addWidget(namedLabel(QStringLiteral("Label7"), Texts::hint2, this));
    numbers->addWidget(namedLabel(QStringLiteral("Label8"), Texts::hint3, this));
    numbers->addWidget(clearNumbers);

    // The recipients found in them.
    m_telephone_nahaei = new QListWidget(this);
    m_telephone_nahaei->setObjectName(QStringLiteral("telephone_nahaei"));
    m_telephone_nahaei->setLayoutDirection(Qt::LeftToRight);
    m_tedad_tell = namedLabel(QStringLiteral("tedad_tell"), QStringLiteral("0"), this);
    auto* list = new QVBoxLayout;
    list->addWidget(namedLabel(QStringLiteral("Label2"), Texts::listLabel, this));
    list->addWidget(m_telephone_nahaei, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(namedLabel(QStringLiteral("Label3"), Texts::countLabel, this));
    count->addWidget(m_tedad_tell);
    count->addStretch();
    list->addLayout(count);

    // The message and its counters.
    m_matn_payamak = namedMemo(QStringLiteral("matn_payamak"), this, 0);
    alignPersian(m_matn_payamak);
    m_tedad_horoof = namedLabel(QStringLiteral("tedad_horoof"), Texts::notCounted, this);
    m_tedad_payamak = namedLabel(QStringLiteral("tedad_payamak"), Texts::notCounted, this);
    auto* clearMessage = namedButton(QStringLiteral("BitBtn5"), Texts::clearButton, this);
    auto* templates = namedButton(QStringLiteral("BitBtn6"), Texts::templatesButton, this);
    auto* message = new QVBoxLayout;
    message->addWidget(namedLabel(QStringLiteral("Label4"), Texts::messageLabel, this));
    message->addWidget(m_matn_payamak, 1);
    auto* counters = new QHBoxLayout;
    counters->addWidget(namedLabel(QStringLiteral("Label5"), Texts::lettersLabel, this));
    counters->addWidget(m_tedad_horoof);
    counters->addSpacing(16);
    counters->addWidget(namedLabel(QStringLiteral("Label10"), Texts::partsLabel, this));
    counters->addWidget(m_tedad_payamak);
    counters->addStretch();
    message->addLayout(counters);
    auto* messageButtons = new QHBoxLayout;
    messageButtons->addWidget(clearMessage);
    messageButtons->addWidget(templates);
    message->addLayout(messageButtons);

    // Scheduling is shown but not offered.
    auto* schedule = new QGroupBox(this);
    auto* scheduleGrid = new QGridLayout(schedule);
    m_sendDate = new DateLists(schedule);
    scheduleGrid->addWidget(namedLabel(QString(), Texts::dateLabel, schedule), 0, 0);
    scheduleGrid->addWidget(m_sendDate, 0, 1);
    auto* time = new QHBoxLayout;
    time->addWidget(numberList("hour", 1, 24, schedule));
    time->addWidget(numberList("minute", 1, 59, schedule));
    time->addWidget(numberList("second", 1, 59, schedule));
    scheduleGrid->addWidget(namedLabel(QString(), Texts::timeLabel, schedule), 1, 0);
    scheduleGrid->addLayout(time, 1, 1);
    auto* repeatCount = new QLineEdit(schedule);
    repeatCount->setObjectName(QStringLiteral("tedad_tekrar"));
    scheduleGrid->addWidget(namedLabel(QString(), Texts::repeatCountLabel, schedule), 0, 2);
    scheduleGrid->addWidget(repeatCount, 0, 3);
    auto* repeatGap = new QLineEdit(schedule);
    repeatGap->setObjectName(QStringLiteral("fasele_tekrar"));
    repeatGap->setValidator(new DigitsValidator(repeatGap));
    auto* period = new QComboBox(schedule);
    period->setObjectName(QStringLiteral("dore_tekrar"));
    QStringList periods = Texts::periods;
    periods.sort();
    period->addItems(periods);
    // Chosen by its text and not by index, so the default holds wherever the sort puts it.
    period->setCurrentText(Texts::periods.first());
    auto* gap = new QHBoxLayout;
    gap->addWidget(repeatGap);
    gap->addWidget(period);
    scheduleGrid->addWidget(namedLabel(QString(), Texts::repeatGapLabel, schedule), 1, 2);
    scheduleGrid->addLayout(gap, 1, 3);
    scheduleGrid->addWidget(namedButton(QStringLiteral("file_excel"), Texts::excelButton, schedule), 2, 0, 1,
                            2);
    scheduleGrid->addWidget(namedButton(QStringLiteral("baze_telephone"), Texts::rangeButton, schedule), 2, 2,
                            1, 2);
    // Disabling the box disables what it contains, so the lists, fields and buttons need no calls
    // of their own.
    schedule->setEnabled(false);

    // The balance and the send.
    auto* balance = namedButton(QStringLiteral("BitBtn2"), Texts::balanceButton, this);
    m_mande_sharj = namedLabel(QStringLiteral("mande_sharj"), QStringLiteral("0"), this);
    m_mande_sharj->setLayoutDirection(Qt::LeftToRight);
    auto* sendButton = namedButton(QStringLiteral("BitBtn1"), Texts::sendButton, this);
    auto* soap = namedButton(QStringLiteral("ersal"), Texts::soapButton, this);
    soap->hide();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(balance);
    bottom->addWidget(m_mande_sharj);
    bottom->addWidget(namedLabel(QStringLiteral("Label11"), Texts::rial, this));
    bottom->addStretch();
    bottom->addWidget(soap);
    bottom->addWidget(sendButton);

    auto* columns = new QHBoxLayout;
    columns->addLayout(numbers, 3);
    columns->addLayout(list, 2);
    columns->addLayout(message, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(schedule);
    layout->addLayout(bottom);

    setTabOrder(m_telephone, clearNumbers);
    setTabOrder(clearNumbers, m_matn_payamak);
    setTabOrder(m_matn_payamak, clearMessage);
    setTabOrder(clearMessage, templates);
    setTabOrder(templates, balance);
    setTabOrder(balance, sendButton);

    // Typing, pasting, setNumbers and clear all raise textChanged, so this single connection keeps
    // the recipient list in step with the memo.
    connect(m_telephone, &QPlainTextEdit::textChanged, m_barresi, &QPushButton::click);
    connect(m_barresi, &QPushButton::clicked, this, &TF_Sms_ersal::barresiClick);
    connect(m_matn_payamak, &QPlainTextEdit::textChanged, this, &TF_Sms_ersal::matn_payamakChange);
    connect(clearNumbers, &QPushButton::clicked, m_telephone, &QPlainTextEdit::clear);
    connect(clearMessage, &QPushButton::clicked, m_matn_payamak, &QPlainTextEdit::clear);
    connect(templates, &QPushButton::clicked, this, &TF_Sms_ersal::BitBtn6Click);
    connect(balance, &QPushButton::clicked, this, &TF_Sms_ersal::BitBtn2Click);
    connect(sendButton, &QPushButton::clicked, this, &TF_Sms_ersal::BitBtn1Click);
    connect(soap, &QPushButton::clicked, this, &TF_Sms_ersal::ersalClick);
    installWindowKeys(this, EscKey::AskThenClose);
    // Comes after the layouts because sizeHint depends on them; 860 by 560 is the least size, and
    // a larger hint extends it in that direction.
    setFixedSize(sizeHint().expandedTo(QSize(860, 560)));
}

TF_Sms_ersal* TF_Sms_ersal::instance()
{
    if (TF_Sms_ersal* current = WindowRegistry::current<TF_Sms_ersal>())
        return current;
    return WindowRegistry::fresh<TF_Sms_ersal>(WindowKind::Normal);
}

TF_Sms_ersal* TF_Sms_ersal::openFresh()
{
    auto* w = WindowRegistry::fresh<TF_Sms_ersal>(WindowKind::Normal);
    w->show();
    return w;
}

void TF_Sms_ersal::setNumbers(const QString& text)
{
    // Replacing the text raises textChanged, so the recipient list and its count already match
    // when this returns.
    m_telephone->setPlainText(SmsText::withLf(text));
}

void TF_Sms_ersal::setMessage(const QString& text)
{
    // Runs matn_payamakChange at once, so the office placeholders of a template are filled before
    // this returns.
    m_matn_payamak->setPlainText(SmsText::withLf(text));
}

void TF_Sms_ersal::clearMemos()
{
    m_matn_payamak->clear();
    m_telephone->clear();
}

void TF_Sms_ersal::showModal()
{
    // Modality takes effect only when a window is shown.
    if (isVisible())
        hide();
    execModal(this);
}

QString TF_Sms_ersal::numbersText() const
{
    return SmsText::withCrLf(m_telephone->toPlainText());
}

QString TF_Sms_ersal::messageText() const
{
    return SmsText::withCrLf(m_matn_payamak->toPlainText());
}

QStringList TF_Sms_ersal::recipients() const
{
    // Read from the list and not from the memo, so the send goes to the rows the clerk sees,
    // repeats already removed.
    QStringList numbers;
    for (int i = 0; i < m_telephone_nahaei->count(); ++i)
        numbers << m_telephone_nahaei->item(i)->text();
    return numbers;
}

void TF_Sms_ersal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; they must not reset the keyboard layout or the date.
    if (event->spontaneous())
        return;
    // Centred once per instance: showModal may hide and show the window again, and it is then not
    // pulled back to the middle.
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
    KeyboardLayout::activate(KeyboardLayout::persian);
    m_sendDate->setToday();
}

void TF_Sms_ersal::barresiClick()
{
    // Memo1 has no textChanged connection, so filling it starts no second extraction.
    m_memo1->setPlainText(m_telephone->toPlainText());
    m_telephone_nahaei->clear();
    // The list is rebuilt whole on each change. For "09121234567, 09121234567" extractNumbers
    // gives the number once, so the list has one row and the label shows 1.
    m_telephone_nahaei->addItems(SmsText::extractNumbers(m_memo1->toPlainText()));
    m_tedad_tell->setText(QString::number(m_telephone_nahaei->count()));
}

// Fills the office placeholders while the text is being written, then counts the result, so the
// counters measure the text that will be sent.
void TF_Sms_ersal::matn_payamakChange()
{
    // The setPlainText below raises textChanged before it returns; this stops the nested call, and
    // the outer one goes on to count the replaced text.
    if (m_replacing)
        return;
    const QString text = m_matn_payamak->toPlainText();
    const QString replaced = SmsText::replacePlaceholders(text, runtimeSettings().general);
    // Text without a placeholder must not be rewritten: setPlainText drops the undo history and
    // moves the caret to the start.
    if (replaced != text) {
        // The caret keeps its distance from the end, so typing goes on where it was.
        const int fromEnd = int(text.size()) - m_matn_payamak->textCursor().position();
        m_replacing = true;
        m_matn_payamak->setPlainText(replaced);
        m_replacing = false;
        // textCursor returns a copy, so the moved cursor has to be handed back with setTextCursor.
        QTextCursor cursor = m_matn_payamak->textCursor();
        // With 20 characters and the caret at 15 the distance is 5; if the replaced text has 26,
        // the caret goes to 21. A caret at 2 is 18 from the end, and a replaced text of 10 would
        // put it at -8, so the clamp holds it at 0.
        cursor.setPosition(std::clamp(int(replaced.size()) - fromEnd, 0, int(replaced.size())));
        m_matn_payamak->setTextCursor(cursor);
    }
    // 69 letters and one line break count as 71, which is already two parts.
    const int letters = SmsText::letterCount(replaced);
    m_tedad_horoof->setText(QString::number(letters));
    m_tedad_payamak->setText(QString::number(SmsText::partCount(letters)));
}

// Shared by both senders: the gateway decides how the message travels, and deliverSms reports what
// the window has to do next. Callers pass a gateway from their own stack, valid only until this
// returns.
void TF_Sms_ersal::send(SmsGateway& gateway, const QStringList& numbers)
{
    m_tell = numbers;
    const SmsAfterSend after = deliverSms(gateway, m_tell, messageText(), this);
    // The balance is read only while the right still holds: the clerk was told what went.
    if (after.readBalance && RightsGuard::holds(WindowRights::rightOf(this)))
        BitBtn2Click();
    // clearWindow goes before numbersLeft. Numbers that are left replace the memo, one to a line,
    // and the list rebuilt from them makes the next press of the send button go to those alone,
    // with the message kept. When neither is set, both memos stay as they were.
    if (after.clearWindow)
        clearMemos();
    else if (after.numbersLeft)
        setNumbers(after.numbersLeft->join(QLatin1Char('\n')));
}

bool TF_Sms_ersal::textWritten()
{
    // trimmed drops blanks and line breaks at both ends, so a message of blank lines counts as
    // empty; the memo itself is not changed.
    if (!m_matn_payamak->toPlainText().trimmed().isEmpty())
        return true;
    Messages::warning(Texts::noText, this);
    return false;
}

bool TF_Sms_ersal::tagsAccepted()
{
    const QStringList tags = SmsText::unfilledTags(messageText());
    if (tags.isEmpty())
        return true;
    // Each tag is quoted so that its borders can be seen, and all go into one question: tags a and
    // b appear as «#a#»، «#b#».
    QStringList quoted;
    for (const QString& tag : tags)
        quoted << QStringLiteral("«") + tag + QStringLiteral("»");
    return Messages::confirm(Texts::unfilledTags.arg(quoted.join(QStringLiteral("، "))), this);
}

// The checks and the question come before the gateway is made, so a refusal at any of them ends
// the action with both memos untouched.
void TF_Sms_ersal::BitBtn1Click()
{
    RightsGuard::acting(
        [this] {
            if (!textWritten() || !tagsAccepted())
                return;
            // The count in the question is the label barresiClick sets from the list, and
            // recipients reads that same list, so the number confirmed is the number of rows
            // passed to send.
            if (!Messages::confirm(Texts::askBefore + m_tedad_tell->text() + Texts::askAfter +
                                       QStringLiteral("\r\n") + messageText(),
                                   this))
                return;
            SmsHttpGateway gateway;
            send(gateway, recipients());
        },
        this);
}

// Works from the typed text and not from the list: collectNumbers keeps repeats, so a number typed
// on two lines is passed twice, where BitBtn1Click passes it once. Only the text and tag checks
// stand before the send.
void TF_Sms_ersal::ersalClick()
{
    RightsGuard::acting(
        [this] {
            if (!textWritten() || !tagsAccepted())
                return;
            // Collected from a copy: a failed send leaves the numbers as they were typed.
            SmsSoapSender gateway;
            send(gateway, SmsText::collectNumbers(m_telephone->toPlainText()));
        },
        this);
}

void TF_Sms_ersal::BitBtn2Click()
{
    guarded(
        [this] {
            const SmsBalanceResult result = SmsHttpGateway().balance();
            // The label changes only on success, so after a failed query the last figure stays.
            // The notice below is shown in both cases, also when send asked for the balance.
            if (result.ok)
                m_mande_sharj->setText(result.figure);
            Messages::show(result.notice.icon, result.notice.text, QMessageBox::Ok, this);
        },
        this);
}

void TF_Sms_ersal::BitBtn6Click()
{
    guarded([this] { WindowRegistry::fresh<TF_sms_pishnevis>(WindowKind::Tool, this)->show(); }, this);
}

} // namespace vrn
