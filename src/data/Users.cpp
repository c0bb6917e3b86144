/*
 * Keeps the user accounts: login, password hashing, rights, search and the adding, editing and
 * removing of accounts. Each change runs as one transaction inside retried, takes its row locks
 * first, checks its rules under them and reports a refusal as an AccountChange value before
 * anything is written. Login names are looked up by the database's loose equality and then
 * compared exactly in C++. Passwords are stored as salted PBKDF2 text where the column is wide
 * enough, and logIn converts a plain one when its user next logs in.
 */
#include "data/Users.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlQuery>

#include "common/Clock.h"
#include "common/Errors.h"
#include "common/ShamsiDate.h"
#include "data/AuditLog.h"
#include "data/LikePattern.h"
#include "data/RecordEdit.h"

namespace vrn {
namespace {

// What the users window reads of an account: never the password.
const QString accountColumns = QStringLiteral("id_user, user_name, name, info, user_date, sabt_file, "
                                              "jostojoo_file, jostojoo_pish, hesabdari, sms, tanzimat");

// Yes is -1, which appendRights writes, or 1 or 255; null, 0 and any other number, such as 2, mean
// no.
bool granted(const QVariant& v)
{
    if (v.isNull())
        return false;
    const int n = v.toInt();
    return n == -1 || n == 1 || n == 255;
}

// Reads by position, so it depends on the order of accountColumns: five plain columns, then the
// rights from position 5 in the order of Rights::all. A column added before sabt_file shifts them
// all.
UserAccount readAccount(const QSqlQuery& q)
{
    UserAccount a;
    a.id = q.value(0).toLongLong();
    a.userName = q.value(1).toString();
    a.name = q.value(2).toString();
    a.info = q.value(3).toString();
    a.userDate = q.value(4).toString();
    for (int i = 0; i < Rights::all.size(); ++i) {
        a.rights.insert(Rights::all.at(i), granted(q.value(5 + i)));
        // The raw value is kept beside the yes or no, because editOnce compares with what the row
        // really holds.
        a.storedRights.insert(Rights::all.at(i), q.value(5 + i));
    }
    return a;
}

// Yes/no columns are written as -1 and 0.
void appendRights(Row& row, const UserAccount& a)
{
    // A right missing from the map reads as false and is written as 0.
    for (const QString& right : Rights::all)
        row.append({right, a.rights.value(right) ? -1 : 0});
}

} // namespace

namespace PasswordHash {
namespace {
const QString prefix = QStringLiteral("pbkdf2-sha256");
// The count is written into each hash and read back by verify, so changing it here affects new
// hashes only.
constexpr int iterations = 100000;
// The output length of SHA-256; verify rejects a stored hash of another length.
constexpr int hashBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds,
                                              hashBytes);
}
} // namespace

QString make(const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // Fills the 16 uninitialized bytes as four 32-bit numbers; the salt length must stay a
    // multiple of 4 or the last bytes would be left unset.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    // The parts are prefix, rounds, salt and hash, 13 + 6 + 24 + 44 characters plus three
    // separators, 90 in all. Base64 has no dollar sign, so isHash can count on exactly three.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(prefix)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool isHash(const QString& stored)
{
    return stored.startsWith(prefix + QLatin1Char('$')) && stored.count(QLatin1Char('$')) == 3;
}

bool verify(const QString& password, const QString& stored)
{
    if (!isHash(stored))
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    // The rounds come from the stored text, not from the constant, so hashes made with another
    // count still verify.
    const int rounds = parts.at(1).toInt(&ok);
    if (!ok || rounds <= 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    const QByteArray actual = derive(password, salt, rounds);
    // Compare without an early exit.
    if (actual.size() != expected.size())
        return false;
    // Each differing byte leaves bits set in diff, so it ends as 0 only when all bytes are equal.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}
} // namespace PasswordHash

UserStore::UserStore(TDatabase& db) : m_db(db) {}

QString UserStore::storedPassword(const QString& password)
{
    // An older database keeps passwords in 45 characters until its upgrade widens the column.
    const QString hash = PasswordHash::make(password);
    // A hash of 90 characters does not fit a column of 45 and could not be verified if cut, so the
    // password is then returned as it came. Callers recognize that case by the result being equal
    // to the password.
    if (m_db.cachedColumnLength(QStringLiteral("user"), QStringLiteral("password")) >= hash.size())
        return hash;
    return password;
}

std::optional<QString> UserStore::login(const QString& userName, const QString& password)
{
    const std::optional<LoggedIn> account = logIn(userName, password);
    return account ? std::optional<QString>(account->name) : std::nullopt;
}

std::optional<LoggedIn> UserStore::logIn(const QString& userName, const QString& password)
{
    // The collation ignores case and trailing blanks; the exact comparison is made here.
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            "SELECT id_user, user_name, password, name FROM user WHERE user_name = ? ORDER BY id_user"),
        {userName});
    // The loop goes on after a match, so if several rows fit both name and password, the one with
    // the highest id is returned.
    std::optional<LoggedIn> account;
    while (q.next()) {
        // Nulls are tested apart because toString turns them into empty text, which would equal an
        // empty name or password.
        if (q.value(1).isNull() || q.value(1).toString() != userName || q.value(2).isNull())
            continue;
        const QString stored = q.value(2).toString();
        const bool hashed = PasswordHash::isHash(stored);
        if (hashed ? !PasswordHash::verify(password, stored) : stored != password)
            continue;
        if (!hashed) {
            // A plain password that has just matched is replaced by its hash; while the column is
            // too narrow storedPassword gives it back unchanged and no update is made.
            const QString kept = storedPassword(password);
            if (kept != password)
                m_db.exec(QStringLiteral("UPDATE user SET password = ? WHERE id_user = ?"),
                          {kept, q.value(0)});
        }
        // A null name comes back as the text 1, so login returns a value for each successful
        // login.
        account = LoggedIn{q.value(0).toLongLong(),
                           q.value(3).isNull() ? QStringLiteral("1") : q.value(3).toString()};
    }
    return account;
}

bool UserStore::holds(qint64 id, const QString& right)
{
    // An empty right asks only whether the account still exists.
    if (right.isEmpty())
        return m_db.scalar(QStringLiteral("SELECT id_user FROM user WHERE id_user = ?"), {id}).isValid();
    if (!Rights::all.contains(right))
        throw DbError(QStringLiteral("Unknown right: %1").arg(right));
    // A missing row and a null right alike come back null.
    return granted(m_db.scalar(QStringLiteral("SELECT `%1` FROM user WHERE id_user = ?").arg(right), {id}));
}

std::optional<QString> UserStore::fullName(const QString& userName)
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT user_name, name FROM user WHERE user_name = ? ORDER BY id_user"), {userName});
    // The first exact match decides; an unknown login and an account with a null name both give
    // nothing.
    while (q.next())
        if (q.value(0).toString() == userName)
            return q.value(1).isNull() ? std::nullopt : std::optional<QString>(q.value(1).toString());
    return std::nullopt;
}

QList<UserAccount> UserStore::search(const QString& text)
{
    QString sql = QStringLiteral("SELECT %1 FROM user").arg(accountColumns);
    QVariantList values;
    // Rows whose three columns are all null are listed too when nothing is sought.
    if (!text.isEmpty()) {
        // The escape character named here has to be the one containsPattern puts before wildcards
        // in the sought text.
        sql += QStringLiteral(
            " WHERE user_name LIKE ? ESCAPE '!' OR name LIKE ? ESCAPE '!' OR info LIKE ? ESCAPE '!'");
        const QString pattern = containsPattern(text);
        values = {pattern, pattern, pattern};
    }
    QSqlQuery q = m_db.exec(sql + QStringLiteral(" ORDER BY id_user"), values);
    QList<UserAccount> list;
    while (q.next())
        list << readAccount(q);
    return list;
}

std::optional<UserAccount> UserStore::account(qint64 id)
{
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT %1 FROM user WHERE id_user = ?").arg(accountColumns), {id});
    if (!q.next())
        return std::nullopt;
    return readAccount(q);
}

bool UserStore::loginTaken(const QString& userName, qint64 exceptId)
{
    // The collation matches a superset (case, trailing blanks); the exact test is made here.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT id_user, user_name FROM user WHERE user_name = ? FOR UPDATE"), {userName});
    // exceptId lets an account keep its own login name in an edit. The rows found stay locked
    // until the transaction ends, so call this inside one.
    while (q.next())
        if (q.value(0).toLongLong() != exceptId && q.value(1).toString() == userName)
            return true;
    return false;
}

AccountChange UserStore::add(const UserAccount& a, const QString& password, const QString& creator,
                             qint64* newId)
{
    // The whole transaction lies within the callable, so a repeated run starts again with fresh
    // locks and checks.
    return m_db.retried([&] { return addOnce(a, password, creator, newId); });
}

AccountChange UserStore::addOnce(const UserAccount& a, const QString& password, const QString& creator,
                                 qint64* newId)
{
    Transaction t(m_db);
    if (loginTaken(a.userName))
        return AccountChange::LoginTaken;
    Row row{{QStringLiteral("name"), a.name},
            {QStringLiteral("user_name"), a.userName},
            {QStringLiteral("password"), storedPassword(password)}};
    // Empty notes leave the column unset.
    if (!a.info.isEmpty())
        row.append({QStringLiteral("info"), a.info});
    appendRights(row, a);
    row.append({QStringLiteral("user_date"), shamsiTodayText()});
    row.append({QStringLiteral("user_time"), Clock::timeText()});
    // Starts the account's log with its creator: ali gives ali///.
    row.append({QStringLiteral("log"), creator + QStringLiteral("///")});
    const qint64 id = m_db.insert(QStringLiteral("user"), row);
    t.commit();
    // Set only after the commit, so the caller never receives the id of an account that was not
    // saved.
    if (newId)
        *newId = id;
    return AccountChange::Done;
}

Row UserStore::columns(const UserAccount& a)
{
    // Null notes become empty text, so an account loaded with null notes and one with empty notes
    // give the same row. The password is left out, since a UserAccount is read without it.
    Row row{{QStringLiteral("name"), a.name},
            {QStringLiteral("user_name"), a.userName},
            {QStringLiteral("info"), a.info.isNull() ? QString(QLatin1String("")) : a.info}};
    appendRights(row, a);
    return row;
}

AccountChange UserStore::edit(const UserAccount& loaded, const Row& changes,
                              const std::optional<QString>& password, const QString& editor,
                              const std::function<void()>& afterEdit)
{
    return m_db.retried([&] { return editOnce(loaded, changes, password, editor, afterEdit); });
}

AccountChange UserStore::editOnce(const UserAccount& loaded, const Row& changes,
                                  const std::optional<QString>& password, const QString& editor,
                                  const std::function<void()>& afterEdit)
{
    Transaction t(m_db);
    // Withdrawing the settings right locks every account first, so that two workstations cannot withdraw
    // it from the last two holders at once.
    const bool withdrawsSettings = std::any_of(changes.cbegin(), changes.cend(), [](const auto& change) {
        // Only a change that sets the right to a no value counts: 0 or null does, -1 does not.
        return change.first == Rights::tanzimat && !granted(change.second);
    });
    if (withdrawsSettings)
        m_db.exec(QStringLiteral("SELECT id_user FROM user FOR UPDATE"));
    // Locks the row and detects an account deleted since it was loaded; the UPDATE alone would
    // change nothing and raise no error.
    if (!m_db.scalar(QStringLiteral("SELECT id_user FROM user WHERE id_user = ? FOR UPDATE"), {loaded.id})
             .isValid())
        return AccountChange::Missing;
    // Must follow the lock on all accounts, or another session could withdraw the right from the
    // remaining holder after this check.
    if (withdrawsSettings && !otherAdministrator(loaded.id))
        return AccountChange::LastAdministrator;
    for (const auto& [column, value] : changes)
        if (column == QStringLiteral("user_name") && loginTaken(value.toString(), loaded.id))
            return AccountChange::LoginTaken;
    // The rights compare as stored, so that a 1 or 255 kept by an older program is no change.
    Row before = columns(loaded);
    for (auto& [column, value] : before)
        if (loaded.storedRights.contains(column))
            value = loaded.storedRights.value(column);
    // The password is added as a column only when a new one is given; otherwise the stored one
    // stays untouched.
    Row row = changes;
    if (password)
        row.append({QStringLiteral("password"), storedPassword(*password)});
    writeChangedColumns(m_db, QStringLiteral("user"), QStringLiteral("id_user"), loaded.id, before, row);
    const LogAppend log = logAppend(m_db, QStringLiteral("user"), auditLine(editor));
    // Runs even when no column differs, so each edit that gets this far leaves its date, time and
    // audit line. The line's placeholder lies within log.sql, hence its place before the id.
    m_db.exec(
        QStringLiteral("UPDATE user SET user_date = ?, user_time = ?, %1 WHERE id_user = ?").arg(log.sql),
        {shamsiTodayText(), Clock::timeText(), log.line, loaded.id});
    // Runs before the commit, so what it writes on this connection is saved together with the
    // edit, and an exception from it prevents the commit. A retried edit calls it again.
    if (afterEdit)
        afterEdit();
    t.commit();
    return AccountChange::Done;
}

AccountChange UserStore::remove(qint64 id, const std::function<void()>& beforeDelete)
{
    return m_db.retried([&] { return removeOnce(id, beforeDelete); });
}

// The query drops only nulls, and granted decides on the rest, so a stored 0 does not count. The
// answer holds until the commit only because editOnce and removeOnce lock all accounts beforehand.
bool UserStore::otherAdministrator(qint64 exceptId)
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT id_user, tanzimat FROM user WHERE id_user <> ? AND tanzimat IS NOT NULL"),
        {exceptId});
    while (q.next())
        if (granted(q.value(1)))
            return true;
    return false;
}

AccountChange UserStore::removeOnce(qint64 id, const std::function<void()>& beforeDelete)
{
    Transaction t(m_db);
    // Locks every account, so that two workstations cannot delete the last two at once.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id_user FROM user FOR UPDATE"));
    int count = 0;
    bool found = false;
    while (q.next()) {
        ++count;
        found = found || q.value(0).toLongLong() == id;
    }
    // Tested before found, so with a single account left even an unknown id gives LastAccount.
    if (count < 2)
        return AccountChange::LastAccount;
    if (!found)
        return AccountChange::Missing;
    // Applies only to an account that holds the settings right; one without it can be removed as
    // long as another account remains.
    if (holds(id, Rights::tanzimat) && !otherAdministrator(id))
        return AccountChange::LastAdministrator;
    // Called while the row still exists and after all refusals, so it runs only when the delete is
    // about to follow; an exception from it keeps the account.
    if (beforeDelete)
        beforeDelete();
    m_db.exec(QStringLiteral("DELETE FROM user WHERE id_user = ?"), {id});
    t.commit();
    return AccountChange::Done;
}

} // namespace vrn
