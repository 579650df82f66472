// Entry texts of connection profiles and their encrypted record text: DES in ECB mode with a final
// count block, then standard Base64. Pure functions; the file layout lives in ProfileFile.
#pragma once

#include "connect/TProfile.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace conn {

// A record text that cannot be turned back into an entry: not valid Base64, not a whole number of
// 8-byte blocks, a bad final block, or an entry without its separators (corrupt, or another key).
//
// A record decrypted with another key (the passphrase setting changed) gives bytes that look
// random. Only what every record this program writes has is checked, so no record of ours is ever
// refused: a final-block count of at most 7 (random: 1 in 32), zero padding before it (together
// with the count about 1 in 255), and both "%" and "@" in the entry (for a short entry about 1 in
// 300 more, for longer ones less). A wrong key thus passes fewer than once in 10000 records; as
// loading stops at the first refused record, a file under another passphrase reads as unreadable,
// not as made-up profiles that a later save would write back in place of the real ones.
class ProfileFormatError : public std::runtime_error {
public:
    explicit ProfileFormatError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// "!" when Flag, then UserName "%" Password "@" Database.
QString entryText(const TProfile &profile);

// Splits an entry text. UserName = the part before the first "%" without a leading "!"; Flag = the text
// begins with "!"; Password = of the part before the first "@", everything after its first "%";
// Database = everything after the first "@". A missing separator counts as lying at the end of the
// text: the part before it is the whole text, the part after it is empty.
TProfile parseEntry(const QString &text);

// Why the record format cannot hold this profile, as a phrase for the user ("the user name contains
// \"@\""); empty when it can. Refused: "%" or "@" in the user name or database, "@" in the password,
// a character outside Latin-1 in any field (entries are stored one byte per character), and a user
// name beginning with "!" on an entry without Flag (it would come back flagged, without its "!").
// Password characters are never quoted in the phrase.
QString unwritableReason(const TProfile &profile);

// The 8-byte DES key for a passphrase: SHA-256 of the passphrase's UTF-8 bytes, its first 8 bytes
// with DES parity set (lowest bit of each byte). Should that be one of DES's weak or semi-weak keys,
// the previous 32-byte digest is hashed again with SHA-256 and the step repeated until it is not.
QByteArray keyFromPassphrase(const QString &passphrase);

// DES-ECB over 8-byte blocks, plus a final block always added: the 0 to 7 remaining bytes, zero
// bytes, and the number of remaining bytes in its last byte. L plain bytes give (L / 8 + 1) * 8
// cipher bytes. `key` is 8 bytes from keyFromPassphrase.
QByteArray encryptEntry(const QByteArray &plain, const QByteArray &key);
// Reverses encryptEntry, keeping of the final block only as many bytes as its count says. Throws
// ProfileFormatError when the length is not a positive multiple of 8, the count exceeds 7 or the
// bytes between the kept ones and the count are not zero.
QByteArray decryptEntry(const QByteArray &cipher, const QByteArray &key);

// The record text of a profile: its entry text as Latin-1 bytes, encrypted, in standard Base64
// (with "=" padding, no line breaks). The profile must be writable (unwritableReason empty).
QByteArray encodeRecordText(const TProfile &profile, const QByteArray &key);
// The profile of a record text. Throws ProfileFormatError when the text is not canonical standard
// Base64, decryptEntry refuses the bytes, or the entry text lacks "%" or "@".
TProfile decodeRecordText(const QByteArray &base64, const QByteArray &key);

} // namespace conn
