#include "data/Users.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlQuery>

#include "common/Errors.h"

namespace vrn {

namespace PasswordHash {
namespace {
const QString prefix = QStringLiteral("pbkdf2-sha256");
constexpr int iterations = 100000;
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
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(prefix)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, iterations).toBase64()));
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
    const int rounds = parts.at(1).toInt(&ok);
    if (!ok || rounds <= 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    const QByteArray actual = derive(password, salt, rounds);
    // Compare without an early exit.
    if (actual.size() != expected.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}
} // namespace PasswordHash

UserStore::UserStore(TDatabase& db) : m_db(db) {}

std::optional<QString> UserStore::login(const QString& userName, const QString& password)
{
    // The collation ignores case and trailing blanks; the exact comparison is made here.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT id_user, user_name, password, name FROM user WHERE user_name = ? ORDER BY id_user"),
        {userName});
    std::optional<QString> name;
    while (q.next()) {
        if (q.value(1).isNull() || q.value(1).toString() != userName || q.value(2).isNull())
            continue;
        const QString stored = q.value(2).toString();
        const bool hashed = PasswordHash::isHash(stored);
        if (hashed ? !PasswordHash::verify(password, stored) : stored != password)
            continue;
        if (!hashed)
            m_db.exec(QStringLiteral("UPDATE user SET password = ? WHERE id_user = ?"),
                      {PasswordHash::make(password), q.value(0)});
        name = q.value(3).isNull() ? QStringLiteral("1") : q.value(3).toString();
    }
    return name;
}

bool UserStore::hasRight(const QString& userName, const QString& right)
{
    static const QStringList rights = {Rights::sabt_file, Rights::jostojoo_file, Rights::jostojoo_pish,
                                       Rights::hesabdari, Rights::sms, Rights::tanzimat};
    if (!rights.contains(right))
        throw DbError(QStringLiteral("Unknown right: %1").arg(right));
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT user_name, `%1` FROM user WHERE user_name = ? ORDER BY id_user")
                                .arg(right),
                            {userName});
    while (q.next()) {
        if (q.value(0).toString() != userName)
            continue;
        if (q.value(1).isNull())
            return false;
        const int v = q.value(1).toInt();
        return v == -1 || v == 1 || v == 255;
    }
    return false;
}

std::optional<QString> UserStore::fullName(const QString& userName)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT user_name, name FROM user WHERE user_name = ? ORDER BY id_user"),
                            {userName});
    while (q.next())
        if (q.value(0).toString() == userName)
            return q.value(1).isNull() ? std::nullopt : std::optional<QString>(q.value(1).toString());
    return std::nullopt;
}

} // namespace vrn
