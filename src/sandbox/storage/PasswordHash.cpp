// PBKDF2 verifiers through Nettle.
#include "sandbox/storage/PasswordHash.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <nettle/pbkdf2.h>

namespace sandbox::PasswordHash {

namespace {
// Iteration count written into each new verifier. verify reads the count back from the stored
// text, so changing this value leaves older verifiers readable.
constexpr unsigned iterations = 2048;
// Derived key length in bytes, the SHA-256 output size; its hex form is 64 characters.
constexpr int keyLength = 32;

// Hashes the UTF-8 bytes of the password, so the verifier depends on the exact case and characters
// given.
QByteArray derive(const QString &password, const QByteArray &salt, unsigned rounds)
{
    const QByteArray pw = password.toUtf8();
    QByteArray key(keyLength, '\0');
    pbkdf2_hmac_sha256(size_t(pw.size()), reinterpret_cast<const uint8_t *>(pw.constData()), rounds,
                       size_t(salt.size()), reinterpret_cast<const uint8_t *>(salt.constData()), keyLength,
                       reinterpret_cast<uint8_t *>(key.data()));
    return key;
}
} // namespace

QString make(const QString &password)
{
    // A fresh 16-byte salt per call means two verifiers of the same password differ in text.
    QByteArray salt(16, '\0');
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(derive(password, salt, iterations).toHex()));
}

bool verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Text that does not split into exactly four '$' parts starting with the expected tag fails
    // without any hashing.
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    const QByteArray got = derive(password, salt, parts[1].toUInt());
    // Compare in constant time.
    if (got.size() != expected.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < got.size(); ++i)
        diff |= static_cast<unsigned char>(got[i] ^ expected[i]);
    return diff == 0;
}

} // namespace sandbox::PasswordHash
