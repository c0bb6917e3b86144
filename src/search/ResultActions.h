// The actions of the result grids' toolboxes: open, view, pictures, archive, re-activate, matching, SMS.
// The quick search and the advanced results share them; an action without a current row does nothing.
#pragma once

#include <QString>

#include "search/SearchStore.h"

class QAbstractButton;
class QWidget;

namespace vrn {

class ResultGrid;

namespace ResultTexts {
inline const QString underContract = QStringLiteral("این فایل قرارداد شده است و امکان آرشیو کردن وجود ندارد");
inline const QString missing = QStringLiteral("فایل مورد نظر یافت نشد");
} // namespace ResultTexts

namespace ResultActions {

// The current row for editing: the file's or request's form, the person window.
void edit(SearchList list, ResultGrid* grid);
// The current row read-only (double click, F3).
void view(SearchList list, ResultGrid* grid);
// Enables the pictures button when the current row has an attachment folder.
void updatePicturesButton(SearchList list, ResultGrid* grid, QAbstractButton* button);
// Opens the current row's attachment folder.
void showPictures(SearchList list, ResultGrid* grid, QWidget* parent);
// The quick search's archive: the contract refusal or the modal archive dialog for the current row.
void archive(SearchList list, ResultGrid* grid, QWidget* parent);
// Brings an archived file or request back, with its log line and message; false when nothing changed.
bool reactivate(SearchList list, qint64 id, QWidget* parent);
// Hands the current row to matching and hides window.
void match(SearchList list, ResultGrid* grid, QWidget* window);
// The SMS window with the ticked rows' phones and the list's template.
void sms(SearchList list, ResultGrid* grid, QWidget* parent);

} // namespace ResultActions
} // namespace vrn
