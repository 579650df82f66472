// Entry texts and their encryption: block sizes, the final count block, round trips, the parse
// rules on odd texts, entries the format cannot hold, and record texts that must be refused.
#include "connect/ProfileCodec.h"

#include <QtTest>
#include <nettle/des.h>

using namespace conn;

// Lets TProfile serve as a column type in the data-driven tests.
Q_DECLARE_METATYPE(conn::TProfile)

namespace {

// One key derived from a fixed passphrase serves every test. otherKeyIsRefused derives a second
// key to compare against it.
const QByteArray key = keyFromPassphrase(QStringLiteral("test passphrase"));

// The raw DES blocks of a cipher text, decrypted without the final-block rule.
QByteArray rawDecrypt(const QByteArray &cipher)
{
    // Nettle's DES works on whole 8-byte blocks with no padding handling, so this shows exactly
    // what encryptEntry wrote, including the final block.
    des_ctx ctx;
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(key.constData()));
    QByteArray plain(cipher.size(), '\0');
    des_decrypt(&ctx, size_t(cipher.size()), reinterpret_cast<uint8_t *>(plain.data()),
                reinterpret_cast<const uint8_t *>(cipher.constData()));
    return plain;
}

// Encrypts a prepared block with no count rule, to build cipher texts that encryptEntry itself
// would never write.
QByteArray rawEncrypt(const QByteArray &plain)
{
    des_ctx ctx;
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(key.constData()));
    QByteArray cipher(plain.size(), '\0');
    des_encrypt(&ctx, size_t(plain.size()), reinterpret_cast<uint8_t *>(cipher.data()),
                reinterpret_cast<const uint8_t *>(plain.constData()));
    return cipher;
}

} // namespace

class tst_ProfileCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eightByteEntry();
    void cipherLength_data();
    void cipherLength();
    void roundTrip_data();
    void roundTrip();
    void parseOddTexts_data();
    void parseOddTexts();
    void unwritable_data();
    void unwritable();
    void refusedRecordText_data();
    void refusedRecordText();
    void otherKeyIsRefused();
    void keyFromPassphrase();
};

void tst_ProfileCodec::eightByteEntry()
{
    // The fields go in the order user, database, password, flag. The entry text puts the password
    // after % and the database after @.
    const TProfile p{QStringLiteral("ab"), QStringLiteral("ef"), QStringLiteral("cd"), false};
    QCOMPARE(entryText(p), QStringLiteral("ab%cd@ef"));
    // The 8-byte text fills one whole block, so a final block with count 0 follows, giving 16
    // bytes.
    QCOMPARE(encryptEntry("ab%cd@ef", key).size(), 16);
    const QByteArray text = encodeRecordText(p, key);
    // The record text is Base64 of the cipher, so 16 bytes become 24 characters.
    QCOMPARE(text.size(), 24);
    QCOMPARE(decodeRecordText(text, key), p);
}

void tst_ProfileCodec::cipherLength_data()
{
    QTest::addColumn<int>("plainLength");
    QTest::addColumn<int>("cipherLength");
    // The cipher always has one block more than the text has whole blocks: 0 gives 8, 8 gives 16,
    // and 15 gives 16.
    QTest::newRow("0") << 0 << 8;
    QTest::newRow("1") << 1 << 8;
    QTest::newRow("7") << 7 << 8;
    QTest::newRow("8") << 8 << 16;
    QTest::newRow("9") << 9 << 16;
    QTest::newRow("15") << 15 << 16;
    QTest::newRow("16") << 16 << 24;
}

// Whole blocks hold the text; the final block holds the rest, zero bytes, and the count of the rest.
void tst_ProfileCodec::cipherLength()
{
    QFETCH(int, plainLength);
    QFETCH(int, cipherLength);
    QByteArray plain;
    for (int i = 0; i < plainLength; ++i)
        plain += char('A' + i);
    const QByteArray cipher = encryptEntry(plain, key);
    QCOMPARE(cipher.size(), cipherLength);

    // For 9 bytes the rest is 1, so the final block holds "I", six zero bytes and the byte 1.
    const int rest = plainLength % 8;
    QByteArray expected = plain;
    expected += QByteArray(7 - rest, '\0');
    expected += char(rest);
    QCOMPARE(rawDecrypt(cipher), expected);
    // decryptEntry uses the count in the final block to drop the padding, giving back exactly the
    // plain text.
    QCOMPARE(decryptEntry(cipher, key), plain);
}

void tst_ProfileCodec::roundTrip_data()
{
    QTest::addColumn<TProfile>("profile");
    QTest::addColumn<QString>("text");
    // The text is user%password@database, with a leading ! when the flag is set. A flagged user
    // may itself begin with !, giving "!!x".
    QTest::newRow("plain") << TProfile{"SCOTT", "ORCL", "tiger", false} << "SCOTT%tiger@ORCL";
    QTest::newRow("empty password") << TProfile{"SCOTT", "ORCL", "", false} << "SCOTT%@ORCL";
    QTest::newRow("flagged, no password") << TProfile{"system", "db1", "", true} << "!system%@db1";
    QTest::newRow("flagged with password") << TProfile{"system", "db1", "manager", true} << "!system%manager@db1";
    QTest::newRow("direct database") << TProfile{"hr", "dbhost:1521:ORCL", "pw", false} << "hr%pw@dbhost:1521:ORCL";
    // Extra % signs are allowed in the password, because parsing splits at the first % and keeps
    // later ones.
    QTest::newRow("percent in password") << TProfile{"hr", "X", "50%off%", false} << "hr%50%off%@X";
    QTest::newRow("Latin-1 letters") << TProfile{"m\u00fcller", "b\u00e4se", "\u00e9t\u00e9", false}
                                     << "m\u00fcller%\u00e9t\u00e9@b\u00e4se";
    // Empty fields still write both separators.
    QTest::newRow("all empty") << TProfile{} << "%@";
    QTest::newRow("flagged, all empty") << TProfile{"", "", "", true} << "!%@";
    QTest::newRow("flagged user beginning with !") << TProfile{"!x", "D", "", true} << "!!x%@D";
}

void tst_ProfileCodec::roundTrip()
{
    QFETCH(TProfile, profile);
    QFETCH(QString, text);
    QVERIFY(unwritableReason(profile).isEmpty());
    QCOMPARE(entryText(profile), text);
    QCOMPARE(parseEntry(text), profile);
    QCOMPARE(decodeRecordText(encodeRecordText(profile, key), key), profile);
}

void tst_ProfileCodec::parseOddTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TProfile>("expected");
    // Parsing never refuses a text, and missing parts stay empty. The user runs to the first % or
    // takes the whole text, and the database follows the first @ even before the %, so "a@b%c"
    // gives user "a@b" and database "b%c".
    QTest::newRow("empty") << "" << TProfile{};
    QTest::newRow("only !") << "!" << TProfile{"", "", "", true};
    QTest::newRow("no separators") << "scott" << TProfile{"scott", "", "", false};
    QTest::newRow("no %") << "scott@orcl" << TProfile{"scott@orcl", "orcl", "", false};
    QTest::newRow("no @") << "scott%tiger" << TProfile{"scott", "", "tiger", false};
    QTest::newRow("@ before %") << "a@b%c" << TProfile{"a@b", "b%c", "", false};
    QTest::newRow("second @ stays in database") << "u%p@x@y" << TProfile{"u", "x@y", "p", false};
    QTest::newRow("second % stays in password") << "u%p%q@d" << TProfile{"u", "d", "p%q", false};
    // One leading ! sets the flag and is removed, so "!!u" gives the flagged user "!u". A ! later
    // in the user is kept.
    QTest::newRow("double !") << "!!u%@d" << TProfile{"!u", "d", "", true};
    QTest::newRow("! later in user") << "u!%@d" << TProfile{"u!", "d", "", false};
}

void tst_ProfileCodec::parseOddTexts()
{
    QFETCH(QString, text);
    QFETCH(TProfile, expected);
    QCOMPARE(parseEntry(text), expected);
}

void tst_ProfileCodec::unwritable_data()
{
    QTest::addColumn<TProfile>("profile");
    QTest::addColumn<QString>("reason");
    // Each reason names the field and the character that the entry text could not carry back. @ in
    // the password is refused but % is not, and only the user reason quotes the non-Latin-1
    // character.
    QTest::newRow("% in user") << TProfile{"a%b", "D", "", false} << "the user name contains \"%\"";
    QTest::newRow("@ in user") << TProfile{"a@b", "D", "", false} << "the user name contains \"@\"";
    QTest::newRow("% in database") << TProfile{"u", "d%b", "", false} << "the database contains \"%\"";
    QTest::newRow("@ in database") << TProfile{"u", "d@b", "", false} << "the database contains \"@\"";
    QTest::newRow("@ in password") << TProfile{"u", "d", "p@ss", false} << "the password contains \"@\"";
    QTest::newRow("non-Latin-1 user") << TProfile{"\u0416u", "d", "", false}
                                      << "the user name contains \"\u0416\", a character the profile file cannot store";
    QTest::newRow("non-Latin-1 password")
        << TProfile{"u", "d", "\u20ac", false} << "the password contains a character the profile file cannot store";
    QTest::newRow("unflagged user beginning with !")
        << TProfile{"!u", "d", "", false} << "the user name begins with \"!\"";
}

void tst_ProfileCodec::unwritable()
{
    QFETCH(TProfile, profile);
    QFETCH(QString, reason);
    QCOMPARE(unwritableReason(profile), reason);
}

void tst_ProfileCodec::refusedRecordText_data()
{
    QTest::addColumn<QByteArray>("text");
    // Covers bad Base64, ciphers that are not whole blocks, bad final blocks and entries missing a
    // separator. Each must throw ProfileFormatError rather than yield a profile.
    const QByteArray good = encryptEntry("u%p@d", key);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not Base64") << QByteArray("####****####");
    QTest::newRow("missing padding") << good.toBase64(QByteArray::OmitTrailingEquals);
    QTest::newRow("line break") << QByteArray(good.toBase64().insert(4, '\n'));
    // 5 and 12 bytes are not whole 8-byte blocks.
    QTest::newRow("5 bytes") << QByteArray("12345").toBase64();
    QTest::newRow("12 bytes") << (good + "1234").toBase64();
    // The count must be below 8, and the bytes between the text and the count must be zero. These
    // rows, built with rawEncrypt, break each rule in turn.
    QTest::newRow("count 8") << rawEncrypt(QByteArray(7, 'x') + char(8)).toBase64();
    QTest::newRow("count 255") << rawEncrypt(QByteArray(7, 'x') + char(255)).toBase64();
    QTest::newRow("padding not zero") << rawEncrypt(QByteArray("u%p@d\x01\x00", 7) + char(5)).toBase64();
    // Unlike parseEntry, decoding a record demands both separators, % and @.
    QTest::newRow("no separators") << encryptEntry("scott", key).toBase64();
    QTest::newRow("no @") << encryptEntry("scott%tiger", key).toBase64();
    QTest::newRow("no %") << encryptEntry("!scott@orcl", key).toBase64();
}

void tst_ProfileCodec::refusedRecordText()
{
    QFETCH(QByteArray, text);
    QVERIFY_THROWS_EXCEPTION(ProfileFormatError, decodeRecordText(text, key));
}

// Records read with another key (another passphrase) are refused rather than turned into made-up
// profiles that a later save would write back in place of the real ones.
void tst_ProfileCodec::otherKeyIsRefused()
{
    const QByteArray other = conn::keyFromPassphrase(QStringLiteral("another passphrase"));
    QStringList accepted;
    // Builds 500 profiles with varied users, databases, password lengths from 0 to 12 and flags.
    // Decoded with the wrong key, every one must fail the count, padding or separator checks.
    for (int i = 0; i < 500; ++i) {
        const TProfile p{QStringLiteral("USER%1").arg(i), QStringLiteral("DB%1").arg(i % 7),
                         QString(i % 13, QLatin1Char('x')), i % 5 == 0};
        try {
            decodeRecordText(encodeRecordText(p, key), other);
            accepted << p.UserName;
        } catch (const ProfileFormatError &) {
        }
    }
    QCOMPARE(accepted, QStringList());
}

void tst_ProfileCodec::keyFromPassphrase()
{
    const QByteArray a = conn::keyFromPassphrase(QStringLiteral("Tq8#mZr!4vKe9w"));
    // The key is 8 bytes with DES parity set. The same passphrase gives the same key, and one
    // changed character gives a different key.
    QCOMPARE(a.size(), 8);
    QVERIFY(des_check_parity(8, reinterpret_cast<const uint8_t *>(a.constData())));
    QCOMPARE(conn::keyFromPassphrase(QStringLiteral("Tq8#mZr!4vKe9w")), a);
    QVERIFY(conn::keyFromPassphrase(QStringLiteral("Tq8#mZr!4vKe9x")) != a);
}

QTEST_GUILESS_MAIN(tst_ProfileCodec)
#include "tst_profilecodec.moc"
