// The SMS side's entry points for the rest of the program.
#pragma once

#include <QString>

namespace vrn {

// The compose window (the current one, or a fresh one when there is none) with both memos replaced by
// the numbers and the text of the template titled templateTitle (empty when there is none), held modal
// until it is closed.
void showSmsCompose(const QString& numbers, const QString& templateTitle);
// The same for one person's phones (none when the person is gone or has none).
void payamak(qint64 personId, const QString& table, const QString& templateTitle);

// Sets services().openSmsMenu, openSmsSettings, payamak and showSmsCompose, and has the results an earlier
// run kept written once the database takes them.
void wireSms();

} // namespace vrn
