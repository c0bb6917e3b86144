// Amount fields: grouping by three, caret placement, stepping over separators, refused input.
#include <QtTest>

#include "common/DigitsValidator.h"
#include "common/NumberEdit.h"

using namespace vrn;

namespace {
// Types text as a keyboard would, Persian digits included.
void type(QWidget* w, const QString& text)
{
    // Each character travels as a key press of its own, so the field checks and regroups after
    // every one, as with real typing. The character is carried in the event's text and the key
    // code stays unknown, since Persian digits have no key code of their own.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // sendEvent delivers at once, so the field has taken this character before the next one is
        // sent, and the event may live on the stack.
        QApplication::sendEvent(w, &press);
    }
}
} // namespace

// Typing, key steps, text set by code and pasting are checked apart, because a refused character
// costs only itself when typed but the whole text when pasted.
class TestNumberEdit : public QObject
{
    Q_OBJECT
private slots:
    // The caret counts positions in the shown text, separators included. As typing goes on at the
    // end, it equals the length of that text: "1,234,567" has 7 digits and 2 separators, so 9.
    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("caret");
        QTest::newRow("three digits stay") << "567"
                                           << "567" << 3;
        QTest::newRow("fourth digit groups") << "5678"
                                             << "5,678" << 5;
        QTest::newRow("seven digits") << "1234567"
                                      << "1,234,567" << 9;
        QTest::newRow("leading zeros stay") << "0001"
                                            << "0,001" << 5;
        // The refused keys leave nothing behind and do not block the later ones: 1, 2, 3 and 4 get
        // in and are grouped as 1,234.
        QTest::newRow("letters and dot refused") << "12a.3x4"
                                                 << "1,234" << 5;
        QTest::newRow("persian digits") << QStringLiteral("۱۲۳۴۵") << "12,345" << 6;
        QTest::newRow("arabic-indic digits") << QStringLiteral("٩٨٧٦") << "9,876" << 5;
        // The typed separator is dropped, and the grouping puts its own ASCII comma in the same
        // place.
        QTest::newRow("arabic thousands separator") << QStringLiteral("۱۲۳٬۴۵۶") << "123,456" << 7;
        // Only the separator is refused, so the digits on both sides of it run together as 125.
        QTest::newRow("arabic decimal separator refused") << QStringLiteral("۱۲٫۵") << "125" << 3;
        // The first 19 digits are exactly the largest qint64, and the twentieth would overflow it,
        // so that key is refused.
        QTest::newRow("capped at the largest amount") << "92233720368547758079"
                                                      << "9,223,372,036,854,775,807" << 25;
        // Nineteen nines are above 9223372036854775807 although the length is the same, so the
        // limit goes by value, not by the number of digits. The last nine is refused and 18
        // remain, with 5 separators.
        QTest::newRow("nineteen nines do not fit") << "9999999999999999999"
                                                   << "999,999,999,999,999,999" << 23;
    }
    void typing()
    {
        QFETCH(QString, typed);
        NumberEdit edit;
        type(&edit, typed);
        // QTEST compares with the current row's column of that name, so the expected values need
        // no QFETCH.
        QTEST(edit.text(), "shown");
        QTEST(edit.cursorPosition(), "caret");
    }

    void typingInTheMiddleKeepsTheCaretAfterTheDigit()
    {
        NumberEdit edit;
        QTest::keyClicks(&edit, QStringLiteral("5678"));
        edit.setCursorPosition(1);
        // The caret stands after the 5 in "5,678". The 9 makes it 59678, and the separator moves
        // from index 1 to 2. The caret must end at 2, right after the new digit and before the
        // separator.
        QTest::keyClick(&edit, Qt::Key_9);
        QCOMPARE(edit.text(), QStringLiteral("59,678"));
        QCOMPARE(edit.cursorPosition(), 2);
    }

    void deleteAndBackspaceStepOverSeparators_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caretAfter");
        // The caret is just before the first separator, so Delete passes over it and takes the 8.
        // One digit stays to the left of the caret, which therefore remains at 1.
        QTest::newRow("delete before separator") << "9,876,543" << 1 << int(Qt::Key_Delete) << "976,543" << 1;
        // Backspace passes over the separator and takes the 8 before it. One digit is left of the
        // caret, so it lands at 1, before the new separator.
        QTest::newRow("backspace after separator") << "98,765" << 3 << int(Qt::Key_Backspace) << "9,765" << 1;
        // The only digit left of the caret goes, and the separator goes with it, so the caret must
        // stop at 0 and not below.
        QTest::newRow("caret clamped at start") << "9,876" << 2 << int(Qt::Key_Backspace) << "876" << 0;
        // Removing one digit also removes the separator, so the caret falls by two, from 5 to 3.
        QTest::newRow("plain backspace") << "5,678" << 5 << int(Qt::Key_Backspace) << "567" << 3;
    }
    void deleteAndBackspaceStepOverSeparators()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(int, key);
        NumberEdit edit;
        edit.setText(start);
        // The caret is placed after the text is set, because setText moves it to the end.
        edit.setCursorPosition(caret);
        QTest::keyClick(&edit, Qt::Key(key));
        QTEST(edit.text(), "result");
        QTEST(edit.cursorPosition(), "caretAfter");
    }

    void selectionTurnsSteppingOff()
    {
        NumberEdit edit;
        edit.setText(QStringLiteral("1,234,567"));
        edit.setSelection(1, 1); // the first separator
        // Delete removes just the selected separator, and regrouping puts it back. With no
        // selection, the same key at caret 1 would have taken the 2.
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QStringLiteral("1,234,567"));
    }

    void programmaticTextIsRegrouped()
    {
        NumberEdit edit;
        edit.setText(QStringLiteral("5,67"));
        // Text set by code is grouped anew from its digits, so a misplaced separator does not
        // survive.
        QCOMPARE(edit.text(), QStringLiteral("567"));
        edit.setText(QStringLiteral("1234567"));
        QCOMPARE(edit.text(), QStringLiteral("1,234,567"));
        QCOMPARE(edit.digits(), QStringLiteral("1234567"));
        QCOMPARE(edit.value(), std::optional<qint64>(1234567));
        // No value empties the field, and an empty field reads back as no value rather than 0.
        edit.setValue(std::nullopt);
        QCOMPARE(edit.text(), QString());
        QVERIFY(!edit.value());
    }

    void pasteOfAnythingButDigitsIsRefused_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        // A paste is taken whole or not at all. If only the point were dropped, 56.5 would
        // silently become 565, ten times the amount.
        QTest::newRow("decimal point") << "56.5"
                                       << "12";
        QTest::newRow("short decimal") << "5.5"
                                       << "12";
        QTest::newRow("minus") << "-3"
                               << "12";
        QTest::newRow("letters") << "1e5"
                                 << "12";
        // Separators between digits are accepted in a paste. The digits join the 12 already there
        // and the whole is grouped again: 123456 becomes 123,456.
        QTest::newRow("grouped digits") << "3,456"
                                        << "123,456";
        QTest::newRow("persian digits") << QStringLiteral("۳۴۵۶") << "123,456";
        QTest::newRow("persian amount with its separator") << QStringLiteral("۳٬۴۵۶") << "123,456";
        QTest::newRow("arabic decimal separator") << QStringLiteral("۵٫۵") << "12";
        // The paste is refused outright, not cut to the digits that would fit as happens with
        // typing.
        QTest::newRow("too large") << "99999999999999999999"
                                   << "12";
    }
    void pasteOfAnythingButDigitsIsRefused()
    {
        NumberEdit edit;
        // The field starts with 12, so a refused paste can be seen to leave the old text alone and
        // an accepted one to be added after it.
        QTest::keyClicks(&edit, QStringLiteral("12"));
        QFETCH(QString, pasted);
        edit.insert(pasted); // what paste() does with the clipboard's text
        QTEST(edit.text(), "result");
    }

    void digitsOnlyFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("pasted"); // the same text pasted at once
        QTest::newRow("ascii") << "305"
                               << "305"
                               << "305";
        QTest::newRow("persian digits") << QStringLiteral("۳۰۵") << "305"
                                        << "305";
        QTest::newRow("arabic-indic digits") << QStringLiteral("٣٠٥") << "305"
                                             << "305";
        // Typed, each bad character is refused alone and 3, 0 and 5 remain. Pasted, the bad
        // characters spoil the whole text and the field stays empty.
        QTest::newRow("separators and letters refused") << QStringLiteral("۳٬a,0.٫5-") << "305"
                                                        << "";
    }
    void digitsOnlyFields()
    {
        QFETCH(QString, typed);
        QLineEdit edit;
        // The field does not own its validator, so the validator is made its child to be deleted
        // with it.
        edit.setValidator(new DigitsValidator(&edit));
        type(&edit, typed);
        QTEST(edit.text(), "stored");
        // The typed text must go first, or the paste would be added to it.
        edit.clear();
        edit.insert(typed);
        QTEST(edit.text(), "pasted");
    }
};

QTEST_MAIN(TestNumberEdit)
#include "tst_numberedit.moc"
