// The users list of the search windows, filled when the window is first shown.
#pragma once

class QComboBox;
class QWidget;

namespace vrn {

// Adds the accounts' full names after "همه کاربران" and chooses that entry, without a change signal;
// a failure to read them is shown over window.
void addUserNames(QComboBox* users, QWidget* window);

} // namespace vrn
