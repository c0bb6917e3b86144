// User accounts: password hashes, login and rights.
#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/Database.h"

namespace vrn {

namespace PasswordHash {
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" with a fresh random salt.
QString make(const QString& password);
bool isHash(const QString& stored);
// True when password matches the stored hash.
bool verify(const QString& password, const QString& stored);
} // namespace PasswordHash

// The six right columns of user.
namespace Rights {
inline const QString sabt_file = QStringLiteral("sabt_file");
inline const QString jostojoo_file = QStringLiteral("jostojoo_file");
inline const QString jostojoo_pish = QStringLiteral("jostojoo_pish");
inline const QString hesabdari = QStringLiteral("hesabdari");
inline const QString sms = QStringLiteral("sms");
inline const QString tanzimat = QStringLiteral("tanzimat");
// The six in the order of the users window.
inline const QStringList all = {sabt_file, jostojoo_file, jostojoo_pish, hesabdari, sms, tanzimat};
} // namespace Rights

// An account as the users window edits it; the password never leaves the store.
struct UserAccount
{
    qint64 id = 0;
    QString userName;
    QString name;
    QString info;
    QString userDate;
    // Right column -> granted (-1, 1 or 255; null and anything else refuse).
    QHash<QString, bool> rights;
    // Right column -> its value as stored, for a loaded account.
    QHash<QString, QVariant> storedRights;
};

// Outcome of a change to the accounts. LastAdministrator: no account would hold the settings right.
enum class AccountChange { Done, LoginTaken, LastAccount, Missing, LastAdministrator };

// The account a login matched.
struct LoggedIn
{
    qint64 id = 0;
    QString name;
};

class UserStore
{
public:
    explicit UserStore(TDatabase& db = TDatabase::instance());

    // Checks a login name and password exactly (case and blanks count). On a match returns the
    // full name of the last matching account ("1" when it has none). A password still kept as
    // plain text from an older database is accepted and replaced by its hash where the column holds one.
    std::optional<QString> login(const QString& userName, const QString& password);
    // The same, with the id of that account.
    std::optional<LoggedIn> logIn(const QString& userName, const QString& password);
    // Whether the account of this id holds the right (-1, 1 or 255); for an empty right, whether the
    // account exists. A missing account holds nothing.
    bool holds(qint64 id, const QString& right);
    // The full name of the first account with this login name.
    std::optional<QString> fullName(const QString& userName);

    // Accounts whose login name, full name or notes contain text literally (all for an empty text),
    // in id order.
    QList<UserAccount> search(const QString& text);
    std::optional<UserAccount> account(qint64 id);
    // Whether an account other than exceptId holds exactly this login name (case and blanks count).
    bool loginTaken(const QString& userName, qint64 exceptId = 0);
    // Adds an account with the password kept as storedPassword does, stamped now; its log starts with
    // the creator's login name and "///". Refuses a login name already held. newId receives the id.
    AccountChange add(const UserAccount& a, const QString& password, const QString& creator,
                      qint64* newId = nullptr);
    // The columns the users window edits, as an account gives them (a right as -1 or 0).
    static Row columns(const UserAccount& a);
    // Saves the clerk's changes to the account of loaded.id (changedColumns of columns() as the window
    // showed it when loaded and as it is now), stamped now, appending an audit line to its log; no
    // password keeps the stored one. loaded is the account as stored when the window loaded it: where
    // another workstation changed a changed field meanwhile, ChangedElsewhere is thrown and nothing is
    // written. Refuses a login name another account holds, an account that no longer exists, and the
    // withdrawal of the settings right from the last account holding it.
    // Done with afterEdit run last in the same transaction (the edit's own log, written while the editor
    // still holds what the edit may withdraw).
    AccountChange edit(const UserAccount& loaded, const Row& changes, const std::optional<QString>& password,
                       const QString& editor, const std::function<void()>& afterEdit = {});
    // Deletes one account; the last remaining account is never deleted, nor the last account holding the
    // settings right. Done with beforeDelete run first in the same transaction (the deletion's own log,
    // written while the account, perhaps the session's own, still exists).
    AccountChange remove(qint64 id, const std::function<void()>& beforeDelete = {});

private:
    // What the password column keeps for a password: its hash, or the plain password while an older
    // database's column is too short for a hash (a cut hash could never match again).
    QString storedPassword(const QString& password);

    TDatabase& m_db;

    // One attempt of each action that runs in a transaction; the action runs it again after a deadlock
    // or a lock wait time-out (TDatabase::retried).
    AccountChange addOnce(const UserAccount& a, const QString& password, const QString& creator,
                          qint64* newId);
    AccountChange editOnce(const UserAccount& loaded, const Row& changes,
                           const std::optional<QString>& password, const QString& editor,
                           const std::function<void()>& afterEdit);
    AccountChange removeOnce(qint64 id, const std::function<void()>& beforeDelete);
    // Whether an account other than exceptId holds the settings right; call with every account locked.
    bool otherAdministrator(qint64 exceptId);
};

} // namespace vrn
