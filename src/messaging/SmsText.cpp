/*
 * Holds the text rules for composing and sending messages, as functions that keep no state between
 * calls. Numbers are picked out of free text and split into groups, office placeholders are filled
 * in and leftover tags listed, and line breaks are brought to one form before letters are counted.
 * The remaining functions turn error texts and result counts into messages for the user, whose
 * lines are parted by a carriage return.
 */
#include "messaging/SmsText.h"

#include <algorithm>

#include <QRegularExpression>

#include "common/NumberEdit.h"

namespace vrn::SmsText {
namespace {

namespace Texts {
const QString officeName = QStringLiteral("#نام دفتر#");
const QString officePhone = QStringLiteral("#تلفن دفتر#");
const QString officeAddress = QStringLiteral("#آدرس دفتر#");
const QString connection1 = QStringLiteral("اشکال در اتصال به وب سرويس");
const QString connection2 =
    QStringLiteral("امکان عدم اتصال به اينترنت و يا غير فعال بودن وب سرويس وجود دارد");
const QString status400 = QStringLiteral("پارامترها ناقص هستند");
const QString status401 = QStringLiteral("اعتبار کافی نیست") + QLatin1Char('\r') + QStringLiteral("یا") +
                          QLatin1Char('\r') + QStringLiteral("کد شناسه وب سرویس نامعتبر است");
const QString status403 = QStringLiteral("آدرس IP غیر مجاز");
const QString status411 = QStringLiteral("گیرنده نامعتبر");
const QString status413 = QStringLiteral("تعداد گیرندگان بیش از ۱۰۰ شماره است.");
const QString status422 = QStringLiteral("درگاه ارسالی نامعتبر است");
// Our own: a request that went out without an answer, and what became of the numbers of a send.
const QString unconfirmed1 = QStringLiteral("پاسخی از درگاه پیامک نرسید؛ ممکن است پیامک ارسال شده باشد.");
const QString unconfirmed2 =
    QStringLiteral("پیش از ارسال دوباره، گزارش پیامک ها یا پنل پیامک را بررسی کنید.");
const QString unclearAnswer = QStringLiteral("پاسخ درگاه پیامک روشن نبود؛ ممکن است پیامک ارسال شده باشد.");
const QString summarySent = QStringLiteral("ارسال شد: %1 شماره");
const QString summaryUnconfirmed = QStringLiteral("تایید نشده: %1 شماره (از فهرست برداشته شد)");
const QString summaryNotSent = QStringLiteral("ارسال نشد: %1 شماره (در فهرست ماند)");
} // namespace Texts

// True for an empty text as well, so walk tests the length first. Digits of other scripts do not
// pass; walk converts the text before it looks for numbers.
bool allAsciiDigits(const QString& text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Walks each line: the first "09" and the ten characters from it are a candidate; an eleven-digit
// candidate is kept; every occurrence of the candidate then leaves the line.
QStringList walk(const QString& text, bool keepRepeats)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r|\u2029|\u2028"));
    QStringList found;
    // Each line is a copy, because the loop below eats it up. Splitting first keeps a candidate
    // from running over a line end.
    for (QString line : NumberEdit::asciiDigits(text).split(lineBreak)) {
        qsizetype p;
        while ((p = line.indexOf(QLatin1String("09"))) >= 0) {
            const QString candidate = line.mid(p, 11);
            if (candidate.size() == 11 && allAsciiDigits(candidate) &&
                (keepRepeats || !found.contains(candidate)))
                found << candidate;
            // Removing the candidate, kept or not, is what ends the loop, as it holds at least the
            // 09 just found. All its occurrences go at once, so a number written twice on one line
            // is found once even with keepRepeats; on two lines it is found twice.
            line.remove(candidate, Qt::CaseInsensitive);
        }
    }
    return found;
}

} // namespace

QStringList extractNumbers(const QString& text)
{
    return walk(text, false);
}

QStringList collectNumbers(const QString& text)
{
    return walk(text, true);
}

// Goes through the text once and copies what is no placeholder. An inserted value is not scanned
// again, so an office name that itself contains a placeholder goes out as it stands, which chained
// replacements would not ensure.
QString replacePlaceholders(const QString& text, const GeneralSettings& office)
{
    const QList<std::pair<QString, QString>> placeholders = {{Texts::officeName, office.name_daftar},
                                                             {Texts::officePhone, office.tel_daftar},
                                                             {Texts::officeAddress, office.address_daftar}};
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (text.at(i) == QLatin1Char('#')) {
            for (const auto& [placeholder, value] : placeholders) {
                if (QStringView(text).mid(i, placeholder.size()).compare(placeholder, Qt::CaseInsensitive) ==
                    0) {
                    out += value;
                    i += placeholder.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text.at(i++);
    }
    return out;
}

// Lists each tag that replacePlaceholders would not fill, once and in order of appearance. The
// office tags are compared without regard to case, as they are there, so the two functions must
// agree on the same three.
QStringList unfilledTags(const QString& text)
{
    // A tag neither starts nor ends with a blank, so that a lone "#" before a tag never pairs with it.
    static const QRegularExpression tag(QStringLiteral("#[^#\\s](?:[^#\\r\\n]{0,28}[^#\\s])?#"));
    const QStringList filled = {Texts::officeName, Texts::officePhone, Texts::officeAddress};
    QStringList tags;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QString found = it.next().captured();
        const bool office = std::any_of(filled.cbegin(), filled.cend(), [&found](const QString& p) {
            return found.compare(p, Qt::CaseInsensitive) == 0;
        });
        if (!office && !tags.contains(found))
            tags << found;
    }
    return tags;
}

// Counts UTF-16 units with every line break as two, so "a", a line feed and "b" make 4 letters.
int letterCount(const QString& text)
{
    return int(withCrLf(text).size());
}

// Rounds up to whole parts of 70 letters: 0 gives 0, 70 gives 1, 71 gives 2 and 140 gives 2.
int partCount(int letters)
{
    return letters / 70 + (letters % 70 != 0 ? 1 : 0);
}

// Keeps the order, and the last group may be shorter: 250 numbers with size 100 give 100, 100 and
// 50. size must be above zero, or the loop would not advance.
QList<QStringList> batches(const QStringList& numbers, int size)
{
    QList<QStringList> groups;
    for (qsizetype i = 0; i < numbers.size(); i += size)
        groups << numbers.mid(i, size);
    return groups;
}

QString withLf(const QString& text)
{
    QString out = text;
    // The pair has to go first; replacing the lone carriage return before it would turn one line
    // break into two.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QChar(0x2029), QLatin1Char('\n'));
    return out;
}

QString withCrLf(const QString& text)
{
    // Going through withLf first keeps an existing pair from gaining a second carriage return, so
    // applying this twice changes nothing more.
    QString out = withLf(text);
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

QString gatewayErrorMessage(const QString& errorText)
{
    static const QList<std::pair<QString, QString>> table = {
        {QStringLiteral("400"), Texts::status400}, {QStringLiteral("401"), Texts::status401},
        {QStringLiteral("403"), Texts::status403}, {QStringLiteral("411"), Texts::status411},
        {QStringLiteral("413"), Texts::status413}, {QStringLiteral("422"), Texts::status422}};
    // The status is looked for anywhere in the error text and the first entry in table order wins.
    // A text with none of them is reported as a connection problem, with the error itself
    // attached.
    for (const auto& [status, message] : table)
        if (errorText.contains(status))
            return message;
    return connectionMessage(errorText);
}

QString connectionMessage(const QString& errorText)
{
    return Texts::connection1 + QLatin1Char('\r') + Texts::connection2 + QLatin1Char('\r') + errorText;
}

QString unconfirmedMessage(const QString& errorText)
{
    return Texts::unconfirmed1 + QLatin1Char('\r') + Texts::unconfirmed2 + QLatin1Char('\r') + errorText;
}

QString unclearAnswerMessage(const QString& errorText)
{
    return Texts::unclearAnswer + QLatin1Char('\r') + Texts::unconfirmed2 + QLatin1Char('\r') + errorText;
}

// A count of zero leaves its line out, so three zeros give an empty text.
QString sendSummary(int sent, int unconfirmed, int notSent)
{
    QStringList lines;
    if (sent > 0)
        lines << Texts::summarySent.arg(sent);
    if (unconfirmed > 0)
        lines << Texts::summaryUnconfirmed.arg(unconfirmed);
    if (notSent > 0)
        lines << Texts::summaryNotSent.arg(notSent);
    return lines.join(QLatin1Char('\r'));
}

} // namespace vrn::SmsText
