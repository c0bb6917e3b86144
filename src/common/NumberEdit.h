// A single-line edit for amounts that groups digits by three with "," while the user types.
#pragma once

#include <optional>

#include <QLineEdit>

namespace vrn {

class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    // The text without separators: what is stored.
    QString digits() const;
    // The amount, or nothing when the field is empty or holds no whole number.
    std::optional<qint64> value() const;
    void setValue(std::optional<qint64> value);

    // Whether Delete and Backspace step over a "," next to the caret (on by default).
    void setStepOverSeparators(bool on) { m_stepOverSeparators = on; }

    // Digits grouped by three from the right, every other character dropped.
    static QString group(const QString& text);
    // Persian and Arabic-Indic digits as ASCII digits.
    static QString asciiDigits(const QString& text);
    // An amount as typed or pasted: ASCII digits, and the Arabic thousands separator as ",".
    static QString asciiAmount(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void regroup(const QString& text);

    bool m_masking = false;
    bool m_stepOverSeparators = true;
    bool m_addingDigit = true;
    int m_loc1 = 0;
    int m_loc2 = 0;
};

} // namespace vrn
