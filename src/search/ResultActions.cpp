// The result grids' toolbox actions.
#include "search/ResultActions.h"

#include <QAbstractButton>
#include <QPointer>

#include "attachments/AttachmentFolders.h"
#include "common/AppState.h"
#include "common/Messages.h"
#include "common/Modal.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "common/WindowRights.h"
#include "data/PagedQueryModel.h"
#include "data/ReminderStore.h"
#include "common/RightsGuard.h"
#include "data/UserHistory.h"
#include "persons/Ashkhas.h"
#include "search/Arshiv.h"
#include "search/ResultGrid.h"

namespace vrn {
namespace {

namespace Texts {
const QString picturesLog = QStringLiteral("نمایش عکس مالکین برای فایل شماره ");
const QString fileMatchLog = QStringLiteral("یافتن موارد مناسب مالکین برای فایل شماره: ");
const QString requestMatchLog = QStringLiteral("یافتن موارد مناسب متقاضیان برای فایل شماره: ");
const QString fileReactivateLog = QStringLiteral("فعال کردن فایل آرشیو شده مالکین شماره ");
const QString requestReactivateLog = QStringLiteral("فعال کردن فایل آرشیو شده متقاضیان شماره ");
const QString reactivated = QStringLiteral("فایل مورد نظر فعال شد");
const QString noneTicked = QStringLiteral("موردی برای ارسال پیامک انتخاب نشده است");
// The owners' and requests' titles are spelled with the Arabic letter ي, while the log texts above
// use the Persian ی. The two letters are different characters, so retyping a title with the other
// one yields a different string for the SMS window.
const QString ownersTemplate = QStringLiteral("مالکين");
const QString requestsTemplate = QStringLiteral("متقاضيان");
const QString personsTemplate = QStringLiteral("اشخاص");
} // namespace Texts

// The shared way in for edit() and view(). Files and requests go through service hooks, while
// persons open their window directly.
void open(SearchList list, qint64 id, bool readOnly)
{
    switch (list) {
    case SearchList::Files:
        call(services().namayesh_malekin, id, readOnly);
        break;
    case SearchList::Requests:
        call(services().namayesh_motaghaziyan, id, readOnly);
        break;
    // Viewing needs no right here: with readOnly set the condition stops at its first part and the
    // card opens at once.
    case SearchList::Persons:
        // The card opens for editing behind the data-entry right, as the two hooks above do.
        if (!readOnly && !RightsGuard::allowsWindow<TF_Ashkhas>())
            break;
        TF_Ashkhas::openStored(id, readOnly ? TF_Ashkhas::Mode::Card : TF_Ashkhas::Mode::Edit);
        break;
    }
}

} // namespace

namespace ResultActions {

void edit(SearchList list, ResultGrid* grid)
{
    // A key of 0 means no current row, and the condition then fails.
    if (const qint64 id = grid->currentId())
        open(list, id, false);
}

void view(SearchList list, ResultGrid* grid)
{
    if (const qint64 id = grid->currentId())
        open(list, id, true);
}

// Without a current row the button keeps the state it had. With one, it is enabled exactly when
// the attachment folder text is not empty; a record the store no longer finds leaves that text
// empty and disables it.
void updatePicturesButton(SearchList list, ResultGrid* grid, QAbstractButton* button)
{
    const qint64 id = grid->currentId();
    if (!id)
        return;
    QString aks;
    const int column = grid->model()->columnOf(QStringLiteral("aks"));
    // A list that selects the aks column already holds the value, which spares a store read
    // whenever the current row changes. Other lists have to look the record up.
    if (column >= 0) {
        aks = grid->model()->value(grid->currentIndex().row(), column).toString();
    } else if (const std::optional<SearchRecord> record = SearchRecordStore().find(list, id)) {
        aks = record->aks;
    }
    button->setEnabled(!aks.isEmpty());
}

// Reads the folder anew from the store instead of taking it from the grid, whose rows may be
// older. The log line, for owners' files alone, is written before that read, so it appears even if
// the record turns out to be gone.
void showPictures(SearchList list, ResultGrid* grid, QWidget* parent)
{
    const qint64 id = grid->currentId();
    if (!id)
        return;
    if (list == SearchList::Files)
        user_history(Texts::picturesLog + QString::number(id));
    const std::optional<SearchRecord> record = SearchRecordStore().find(list, id);
    AttachmentFolders::open(record ? record->aks : QString(), parent);
}

void archive(SearchList list, ResultGrid* grid, QWidget* parent)
{
    const qint64 id = grid->currentId();
    if (!id || list == SearchList::Persons)
        return;
    // This application-wide token is set before the record is checked, so it stays changed even
    // when the archiving is refused below.
    appState().melkType = list == SearchList::Files ? ReminderStore::ownerToken : ReminderStore::requestToken;
    const std::optional<SearchRecord> record = SearchRecordStore().find(list, id);
    if (!record) {
        Messages::warning(ResultTexts::missing, parent);
        return;
    }
    if (record->underContract) {
        Messages::warning(ResultTexts::underContract, parent);
        return;
    }
    // The dialog receives the key and not the grid, so a later change of the current row cannot
    // redirect the archiving. followOpener must run before the dialog is shown, because its save
    // button acts under the right of the opening window.
    auto* dialog = WindowRegistry::fresh<TF_Arshiv>(WindowKind::Normal, list, id);
    WindowRights::followOpener(dialog, parent);
    execModal(dialog);
}

// Works on a key instead of a grid row. Persons and keys of 0 or less are turned away silently; a
// missing record gets a warning. The log line is written after the store has answered, so a
// refused call leaves none.
bool reactivate(SearchList list, qint64 id, QWidget* parent)
{
    if (id <= 0 || list == SearchList::Persons)
        return false;
    if (SearchRecordStore().reactivate(list, id) == SearchRecordStore::Outcome::Missing) {
        Messages::warning(ResultTexts::missing, parent);
        return false;
    }
    user_history((list == SearchList::Files ? Texts::fileReactivateLog : Texts::requestReactivateLog) +
                 QString::number(id));
    Messages::information(Texts::reactivated, parent);
    return true;
}

void match(SearchList list, ResultGrid* grid, QWidget* window)
{
    const qint64 id = grid->currentId();
    if (!id || list == SearchList::Persons)
        return;
    // The matching opens the advanced search's criteria: a refused act leaves no line in the log.
    if (!RightsGuard::allowsWindow(QStringLiteral("TF_jostojoo_pish_malekin"), window))
        return;
    // The order matters here: the right is checked, the act is logged, the window is hidden, and
    // then the hook runs. A record that has vanished is discovered inside the hook, so that case
    // does leave a log line.
    user_history((list == SearchList::Files ? Texts::fileMatchLog : Texts::requestMatchLog) +
                 QString::number(id));
    window->hide();
    const QString key = QString::number(id);
    const auto& hook =
        list == SearchList::Files ? services().mavared_malekin : services().mavared_motaghaziyan;
    // Nothing opened (refused, or the record is gone): the window the clerk was in comes back.
    if (hook && !hook(key))
        window->show();
}

// Works on the ticked rows, not the current one. The phones are fetched in one call for the whole
// selection.
void sms(SearchList list, ResultGrid* grid, QWidget* parent)
{
    const QList<qint64> ticked = grid->model()->ticked();
    if (ticked.isEmpty()) {
        Messages::information(Texts::noneTicked, parent);
        return;
    }
    const QHash<qint64, QString> phones = SearchRecordStore().phones(list, ticked);
    QString numbers;
    // Walking the ticked keys instead of the hash keeps the order of ticking, as a QHash has no
    // fixed order. Rows without a phone are skipped. Each number is preceded by a line break, so
    // phones A and B give "\r\nA\r\nB"; if no row has one, the window opens with an empty text.
    for (qint64 id : ticked)
        if (phones.contains(id))
            numbers += QStringLiteral("\r\n") + phones.value(id);
    const QString title = list == SearchList::Files      ? Texts::ownersTemplate
                          : list == SearchList::Requests ? Texts::requestsTemplate
                                                         : Texts::personsTemplate;
    if (services().showSmsCompose)
        services().showSmsCompose(numbers, title);
}

} // namespace ResultActions
} // namespace vrn
