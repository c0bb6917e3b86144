// User accounts: password hashes, login and rights.
#pragma once

#include <optional>

#include <QString>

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
} // namespace Rights

class UserStore
{
public:
    explicit UserStore(TDatabase& db = TDatabase::instance());

    // Checks a login name and password exactly (case and blanks count). On a match returns the
    // full name of the last matching account ("1" when it has none). A password still kept as
    // plain text from an older database is accepted and replaced by its hash.
    std::optional<QString> login(const QString& userName, const QString& password);
    // Whether the first account with this login name holds the right (-1, 1 or 255).
    bool hasRight(const QString& userName, const QString& right);
    // The full name of the first account with this login name.
    std::optional<QString> fullName(const QString& userName);

private:
    TDatabase& m_db;
};

} // namespace vrn
