// Entry texts and encrypted record texts of connection profiles.
#include "connect/ProfileCodec.h"

#include <QCryptographicHash>
#include <nettle/des.h>

namespace conn {

namespace {

constexpr qsizetype blockSize = DES_BLOCK_SIZE;

const uchar *bytes(const QByteArray &a)
{
    return reinterpret_cast<const uchar *>(a.constData());
}
uchar *bytes(QByteArray &a)
{
    return reinterpret_cast<uchar *>(a.data());
}

des_ctx desContext(const QByteArray &key)
{
    Q_ASSERT(key.size() == DES_KEY_SIZE);
    des_ctx ctx;
    des_set_key(&ctx, bytes(key));
    return ctx;
}

// The first character of `text` outside Latin-1, or a null character when there is none.
QChar firstNonLatin1(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return c;
    return QChar();
}

QString contains(const QString &field, const QString &what)
{
    return QStringLiteral("the %1 contains %2").arg(field, what);
}

} // namespace

QString entryText(const TProfile &profile)
{
    QString text;
    if (profile.Flag)
        text += QLatin1Char('!');
    text += profile.UserName + QLatin1Char('%') + profile.Password + QLatin1Char('@') + profile.Database;
    return text;
}

TProfile parseEntry(const QString &text)
{
    const auto before = [](const QString &s, QChar sep) {
        const qsizetype i = s.indexOf(sep);
        return i < 0 ? s : s.left(i);
    };
    const auto after = [](const QString &s, QChar sep) {
        const qsizetype i = s.indexOf(sep);
        return i < 0 ? QString() : s.mid(i + 1);
    };
    TProfile p;
    p.Flag = text.startsWith(QLatin1Char('!'));
    p.UserName = before(text, QLatin1Char('%'));
    if (p.UserName.startsWith(QLatin1Char('!')))
        p.UserName.remove(0, 1);
    p.Password = after(before(text, QLatin1Char('@')), QLatin1Char('%'));
    p.Database = after(text, QLatin1Char('@'));
    return p;
}

QString unwritableReason(const TProfile &profile)
{
    const QString percent = QStringLiteral("\"%\"");
    const QString at = QStringLiteral("\"@\"");
    const struct {
        const QString &value;
        QString name;
    } names[] = {{profile.UserName, QStringLiteral("user name")}, {profile.Database, QStringLiteral("database")}};
    for (const auto &f : names) {
        if (f.value.contains(QLatin1Char('%')))
            return contains(f.name, percent);
        if (f.value.contains(QLatin1Char('@')))
            return contains(f.name, at);
        const QChar c = firstNonLatin1(f.value);
        if (!c.isNull())
            return contains(f.name, QStringLiteral("\"%1\", a character the profile file cannot store").arg(c));
    }
    if (profile.Password.contains(QLatin1Char('@')))
        return contains(QStringLiteral("password"), at);
    if (!firstNonLatin1(profile.Password).isNull())
        return contains(QStringLiteral("password"), QStringLiteral("a character the profile file cannot store"));
    if (!profile.Flag && profile.UserName.startsWith(QLatin1Char('!')))
        return QStringLiteral("the user name begins with \"!\"");
    return QString();
}

QByteArray keyFromPassphrase(const QString &passphrase)
{
    QByteArray digest = QCryptographicHash::hash(passphrase.toUtf8(), QCryptographicHash::Sha256);
    for (;;) {
        QByteArray key(DES_KEY_SIZE, '\0');
        des_fix_parity(DES_KEY_SIZE, bytes(key), bytes(digest));
        des_ctx ctx;
        if (des_set_key(&ctx, bytes(key)))
            return key;
        digest = QCryptographicHash::hash(digest, QCryptographicHash::Sha256);
    }
}

QByteArray encryptEntry(const QByteArray &plain, const QByteArray &key)
{
    const qsizetype whole = plain.size() / blockSize * blockSize;
    const qsizetype rest = plain.size() - whole;
    QByteArray padded = plain;
    padded.append(blockSize - rest, '\0');
    padded[padded.size() - 1] = char(rest);
    const des_ctx ctx = desContext(key);
    QByteArray cipher(padded.size(), '\0');
    des_encrypt(&ctx, size_t(padded.size()), bytes(cipher), bytes(padded));
    return cipher;
}

QByteArray decryptEntry(const QByteArray &cipher, const QByteArray &key)
{
    if (cipher.isEmpty() || cipher.size() % blockSize != 0)
        throw ProfileFormatError(
            QStringLiteral("the encrypted entry is %1 bytes long, not a whole number of 8-byte blocks")
                .arg(cipher.size()));
    const des_ctx ctx = desContext(key);
    QByteArray plain(cipher.size(), '\0');
    des_decrypt(&ctx, size_t(cipher.size()), bytes(plain), bytes(cipher));
    const int rest = uchar(plain.back());
    if (rest >= blockSize)
        throw ProfileFormatError(
            QStringLiteral("the final block of the entry names %1 remaining bytes; at most 7 are possible").arg(rest));
    // encryptEntry pads with zero bytes, so anything else there is a wrong key or a damaged record.
    const qsizetype end = plain.size() - blockSize + rest;
    for (qsizetype i = end; i < plain.size() - 1; ++i)
        if (plain.at(i) != '\0')
            throw ProfileFormatError(QStringLiteral("the final block of the entry is not padded with zero bytes"));
    plain.truncate(end);
    return plain;
}

QByteArray encodeRecordText(const TProfile &profile, const QByteArray &key)
{
    Q_ASSERT(unwritableReason(profile).isEmpty());
    return encryptEntry(entryText(profile).toLatin1(), key).toBase64();
}

TProfile decodeRecordText(const QByteArray &base64, const QByteArray &key)
{
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    // Only the canonical form counts: padding present, no line breaks, unused bits zero.
    if (!decoded || decoded.decoded.toBase64() != base64)
        throw ProfileFormatError(QStringLiteral("the record is not valid Base64 text"));
    const QString text = QString::fromLatin1(decryptEntry(decoded.decoded, key));
    // Every entry text this program writes holds both separators (entryText).
    if (!text.contains(QLatin1Char('%')) || !text.contains(QLatin1Char('@')))
        throw ProfileFormatError(QStringLiteral("the entry holds no \"%\" or no \"@\" separator"));
    return parseEntry(text);
}

} // namespace conn
