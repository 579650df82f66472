// Password verifiers of sandbox accounts: PBKDF2-HMAC-SHA256 over a random salt, stored as
// "pbkdf2-sha256$<iterations>$<salt hex>$<key hex>". Clear passwords are never stored.
#pragma once

#include <QString>

namespace sandbox::PasswordHash {

QString make(const QString &password);
bool verify(const QString &password, const QString &stored);

} // namespace sandbox::PasswordHash
