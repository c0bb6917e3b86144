// Habits every window of the program shares, applied application-wide: windows and message boxes
// open centred on the screen and stay whole on it whatever size they take later, memos are right to
// left and right-aligned, grid columns show their titles, left-to-right runs inside Persian cells are
// isolated when shown, a line edit's maximum length never keeps half of a character, and a window
// opened from a modal window is modal over it while shown, so that it takes input.
#pragma once

#include <QString>

class QHeaderView;
class QWidget;

namespace vrn {

// Installs the habits on the application; main() calls it once.
void installWindowHabits();

// A memo (QPlainTextEdit or QTextEdit) right to left and right-aligned whatever its first letters.
void rightAlignMemo(QWidget* memo);
// Widens columns narrower than their titles and lets the last one fill the grid's width where the
// others leave room for its title.
void fitColumnsToTitles(QHeaderView* header);
// The text as shown in a grid: in a text holding right-to-left letters, every left-to-right run
// (a phone, a code, a Latin word) between isolation marks so that its order holds. Text without
// right-to-left letters comes back unchanged.
QString isolateLeftToRightRuns(const QString& text);
// The whole text (a file or folder path, a signed figure) in one left-to-right isolate, so that it
// reads in its own order inside a right-to-left message.
QString isolateLeftToRight(const QString& text);

} // namespace vrn
