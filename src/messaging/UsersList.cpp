/*
 * Blocks the list's signals while appending the names and choosing entry 0, so filling it starts
 * no search.
 */
#include "messaging/UsersList.h"

#include <QComboBox>

#include "common/HandlerGuard.h"
#include "data/UsersFilter.h"

namespace vrn {

void addUserNames(QComboBox* users, QWidget* window)
{
    guarded(
        [users] {
            const QSignalBlocker blocker(users);
            users->addItems(UsersFilter::fullNames());
            users->setCurrentIndex(0);
        },
        window);
}

} // namespace vrn
