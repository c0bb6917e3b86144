/*
 * Keeps an amount grouped while it is edited. A key press first reaches keyPressEvent, which notes
 * in m_addingDigit and m_loc2 where the caret is to be counted from; the base class then changes
 * the text, and textChanged runs regroup, which rewrites the commas and places the caret. The
 * commas are part of the text itself, so digits() and value() strip them on reading.
 */
#include "common/NumberEdit.h"

#include <algorithm>

#include <QKeyEvent>
#include <QValidator>

namespace vrn {
namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Refuses anything but digits and separators, converts Persian digits and keeps the
// amount inside a 64-bit integer.
class AmountValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Rewrites input in place, which QLineEdit takes over as its text, and answers Acceptable or
    // Invalid, never Intermediate.
    State validate(QString& input, int&) const override
    {
        input = NumberEdit::asciiAmount(input);
        QString digits;
        for (QChar c : input) {
            if (isAsciiDigit(c))
                digits += c;
            else if (c != QLatin1Char(','))
                return Invalid;
        }
        // Leading zeros would make a small amount fail the length test below.
        while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
            digits.remove(0, 1);
        static const QString max = QString::number(std::numeric_limits<qint64>::max());
        // Digit strings of equal length compare as their numbers do, so nothing has to be
        // converted and overflow.
        if (digits.size() > max.size() || (digits.size() == max.size() && digits > max))
            return Invalid;
        // Input without digits also ends here, so the field can be cleared.
        return Acceptable;
    }
};

} // namespace

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new AmountValidator(this));
    setLayoutDirection(Qt::LeftToRight);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &NumberEdit::regroup);
}

QString NumberEdit::asciiAmount(const QString& text)
{
    // The Arabic thousands separator of a pasted Persian amount is a grouping comma.
    return asciiDigits(text).replace(QChar(0x066C), QLatin1Char(','));
}

QString NumberEdit::asciiDigits(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return out;
}

QString NumberEdit::group(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (isAsciiDigit(c))
            digits += c;
    QString out;
    // For 1234567 a comma goes in just before the 4 and the 1 are prepended, giving 1,234,567.
    for (qsizetype i = digits.size() - 1, fromRight = 0; i >= 0; --i, ++fromRight) {
        if (fromRight > 0 && fromRight % 3 == 0)
            out.prepend(QLatin1Char(','));
        out.prepend(digits.at(i));
    }
    return out;
}

QString NumberEdit::digits() const
{
    QString t = text();
    t.remove(QLatin1Char(','));
    return t;
}

std::optional<qint64> NumberEdit::value() const
{
    const QString d = digits();
    bool ok = false;
    const qint64 v = d.toLongLong(&ok);
    if (d.isEmpty() || !ok)
        return std::nullopt;
    return v;
}

void NumberEdit::setValue(std::optional<qint64> value)
{
    setText(value ? QString::number(*value) : QString());
}

// Change step: regroups the digits and puts the caret where the user expects it.
void NumberEdit::regroup(const QString& text)
{
    // The setText below comes back here through textChanged; the flag ends that inner call at
    // once.
    if (m_masking) {
        m_masking = false;
        return;
    }
    int digitCount = 0;
    int others = 0;
    for (QChar c : text)
        isAsciiDigit(c) ? ++digitCount : ++others;
    // 1,23, left by a deletion, has four characters, so it goes on and becomes 123.
    if (digitCount <= 3 && text.size() <= 3)
        return;
    // Read before setText, which moves the caret to the end.
    m_loc1 = cursorPosition();
    const QString grouped = group(text);
    const int separators = static_cast<int>(grouped.count(QLatin1Char(',')));
    if (grouped != text) {
        m_masking = true;
        setText(grouped);
    }
    // Typing 4 after 123 gives 4 + 1 separator - 0 others = 5, the end of 1,234.
    const int pos = (m_addingDigit ? m_loc1 : m_loc2) + separators - others;
    setCursorPosition(std::clamp(pos, 0, static_cast<int>(grouped.size())));
}

// Key-down step: Delete and Backspace step over a separator.
void NumberEdit::keyPressEvent(QKeyEvent* event)
{
    const int pos = cursorPosition();
    const QString t = text();
    if (!m_stepOverSeparators) {
        m_addingDigit = true;
    } else if (event->key() == Qt::Key_Delete && !hasSelectedText() && pos + 1 <= t.size() &&
        t.at(pos) == QLatin1Char(',')) {
        m_loc2 = pos + 1;
        setCursorPosition(pos + 1);
        m_addingDigit = false;
    } else if (event->key() == Qt::Key_Backspace && !hasSelectedText() && pos >= 2 &&
               t.at(pos - 1) == QLatin1Char(',')) {
        // Where the caret will stand once the base class has removed the digit: in 12,345 with the
        // caret at 3, the 2 goes and the caret ends at 1.
        m_loc2 = pos - 2;
        setCursorPosition(pos - 1);
        m_addingDigit = false;
    } else {
        m_addingDigit = true;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace vrn
