// The profile file: record layout, missing and empty files, the flag through repeated saves,
// damaged records, failed saves that must keep the old file, entries that cannot be written, and
// the passphrase setting.
#include "connect/ProfileCodec.h"
#include "connect/ProfileFile.h"
#include "ui/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace conn;

// Registers TProfile with Qt's meta-type system so that it can be held in a QVariant.
Q_DECLARE_METATYPE(conn::TProfile)

namespace {

// Settings store and files in a temporary folder.
struct Fixture {
    // The member dir is built before this body runs, so its path is already valid. Settings and
    // TESSARO_DATA_DIR are sent into it so that each test starts with no stored settings and an
    // empty data folder.
    Fixture()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + QStringLiteral("/config"));
        qputenv("TESSARO_DATA_DIR", (dir.path() + QStringLiteral("/data")).toUtf8());
    }
    // The default name lies directly in the temporary folder, not under the data folder that
    // defaultPath uses.
    QString path(const QString &name = QStringLiteral("bcprofile.cfg")) const { return dir.filePath(name); }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed, so
    // files never carry over between tests.
    QTemporaryDir dir;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A failed open gives a marker instead of empty bytes, so an unreadable file cannot compare
    // equal to an expected empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // On failure these checks return from this helper only; QtTest still records the failure
    // against the running test.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// Builds one record as the file stores it. The length is a separate argument so that rows can
// write lengths that do not match the text; for example, record("abc", 3) gives 03 00 00 00
// followed by a, b and c.
QByteArray record(const QByteArray &text, qint32 length)
{
    char n[4];
    qToLittleEndian<qint32>(length, n);
    return QByteArray(n, 4) + text;
}

QByteArray record(const QByteArray &text)
{
    return record(text, qint32(text.size()));
}

QByteArray goodRecord(const TProfile &p)
{
    // Encodes the record exactly as a save with the built-in passphrase writes it, which
    // recordLayout checks byte for byte.
    return record(encodeRecordText(p, keyFromPassphrase(builtInProfilePassphrase())));
}

// Shared by most tests. The second entry is the only one with Flag set and an empty password, and
// the third has colons in its database.
const QList<TProfile> sample = {
    {"SCOTT", "ORCL", "tiger", false},
    {"system", "db1", "", true},
    {"hr", "host:1521:XE", "", false},
};

} // namespace

class tst_ProfileFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordLayout();
    void missingFileIsCreatedEmpty();
    void emptyFileHasNoProfiles();
    void flagSurvivesRepeatedSaves();
    // Each _data slot fills rows, and QtTest runs the slot of the same name once per row.
    void damagedRecordEndsLoading_data();
    void damagedRecordEndsLoading();
    void unreadableFile_data();
    void unreadableFile();
    void unwritableEntriesAreSkipped();
    void failedOpenOrReplace_data();
    void failedOpenOrReplace();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void passphraseSetting();
    void ownerOnlyAccess_data();
    void ownerOnlyAccess();
};

// Each record is a little-endian length, then that many Base64 characters; nothing else.
void tst_ProfileFile::recordLayout()
{
    Fixture f;
    // The initializer order is user, database, password, flag, while the record text is
    // user%password@database, so this first entry encodes as "ab%cd@ef".
    const QList<TProfile> profiles = {{"ab", "ef", "cd", false}, {"SCOTT", "ORCL", "tiger", false}};
    QVERIFY(ProfileFile::save(f.path(), profiles).isEmpty());
    const QByteArray data = readAll(f.path());
    QCOMPARE(data, goodRecord(profiles[0]) + goodRecord(profiles[1]));
    // Base64 turns 16 bytes into 24 characters, and 24 bytes into 32. An exact multiple of 8 still
    // gains a whole block, as both byte counts show.
    QCOMPARE(qFromLittleEndian<qint32>(data.constData()), 24); // "ab%cd@ef": 8 bytes, 16 cipher bytes
    // 4 + 24 + 4 + 32 = 64 bytes, which leaves no room for any header, separator or trailer.
    QCOMPARE(data.size(), 4 + 24 + 4 + 32); // "SCOTT%tiger@ORCL": 16 bytes, 24 cipher bytes, 32 characters

    const ProfileLoadResult loaded = ProfileFile::load(f.path());
    QVERIFY2(loaded.error.isEmpty(), qPrintable(loaded.error));
    QCOMPARE(loaded.profiles, profiles);
}

void tst_ProfileFile::missingFileIsCreatedEmpty()
{
    Fixture f;
    // Loading a missing file is not an error: it creates the file with zero bytes and returns no
    // profiles.
    const ProfileLoadResult loaded = ProfileFile::load(f.path());
    QVERIFY(loaded.profiles.isEmpty());
    QVERIFY(loaded.error.isEmpty());
    QVERIFY(QFileInfo(f.path()).isFile());
    QCOMPARE(QFileInfo(f.path()).size(), 0);
    // The default path is the data folder from TESSARO_DATA_DIR, then Brindlecove/Tessaro, then
    // the file name.
    QCOMPARE(ProfileFile::defaultPath(), f.path(QStringLiteral("data/Brindlecove/Tessaro/bcprofile.cfg")));
}

void tst_ProfileFile::emptyFileHasNoProfiles()
{
    Fixture f;
    // An empty list still writes a file, with zero bytes and nothing skipped.
    QVERIFY(ProfileFile::save(f.path(), {}).isEmpty());
    QCOMPARE(QFileInfo(f.path()).size(), 0);
    const ProfileLoadResult loaded = ProfileFile::load(f.path());
    QVERIFY(loaded.profiles.isEmpty());
    QVERIFY(loaded.error.isEmpty());
}

void tst_ProfileFile::flagSurvivesRepeatedSaves()
{
    Fixture f;
    QVERIFY(ProfileFile::save(f.path(), sample).isEmpty());
    const QByteArray first = readAll(f.path());
    // Four load and save rounds must each give the same bytes as the first save. This shows the
    // encoding is deterministic for the same profiles and key, and that Flag comes back from the
    // file.
    for (int i = 0; i < 4; ++i) {
        const ProfileLoadResult loaded = ProfileFile::load(f.path());
        QCOMPARE(loaded.profiles, sample);
        QVERIFY(loaded.profiles[1].Flag);
        QVERIFY(ProfileFile::save(f.path(), loaded.profiles).isEmpty());
        QCOMPARE(readAll(f.path()), first);
    }
}

void tst_ProfileFile::damagedRecordEndsLoading_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("fault");
    // The key is derived once here and reused for the hand-built records of every row.
    const QByteArray key = keyFromPassphrase(builtInProfilePassphrase());
    // Record text only, with no length prefix, so the rows below can pair it with wrong lengths.
    const QByteArray good = encodeRecordText({"u", "d", "p", false}, key);
    // A valid record after the fault shows that loading stops at the damage rather than skipping
    // over it.
    const QByteArray next = goodRecord(sample[2]);
    // Records cut short can only stand at the end of the file; the others have a good record after them.
    QTest::newRow("not Base64") << record("!!!!not*base64!!") + next << "not valid Base64";
    // A 5-byte text encrypts to 8 bytes, and 4 more make 12 bytes, which is not a whole number of
    // 8-byte blocks.
    QTest::newRow("12 bytes") << record((encryptEntry("u%p@d", key) + "1234").toBase64()) + next << "8-byte blocks";
    // A length of zero counts as damage, not as an empty entry.
    QTest::newRow("zero length") << record({}, 0) + next << "length is 0";
    QTest::newRow("negative length") << record(good, -1) + next << "length is -1";
    // This record has valid Base64 and whole blocks, so the fault shows only when it is decrypted
    // with the built-in key.
    QTest::newRow("other passphrase") << record(encodeRecordText({"u", "d", "p", false}, keyFromPassphrase("other")))
                                             + next
                                      << "final block";
    // Only 2 of the 4 length bytes are present.
    QTest::newRow("length cut short") << QByteArray("\x10\x00", 2) << "length is cut short";
    // The length claims one byte more than the text that follows.
    QTest::newRow("text cut short") << record(good, good.size() + 1) << "text is cut short";
    QTest::newRow("length only") << record({}, 12) << "text is cut short";
}

// The profiles before the damaged record are kept; nothing after it is read.
void tst_ProfileFile::damagedRecordEndsLoading()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QString, fault);
    Fixture f;
    // Two good records come before the damage, so the damaged record is number 3, counting from 1.
    writeAll(f.path(), goodRecord(sample[0]) + goodRecord(sample[1]) + damaged);
    // Damaged content is returned in the result's error text, whereas an unopenable file throws
    // (see unreadableFile).
    const ProfileLoadResult loaded = ProfileFile::load(f.path());
    QCOMPARE(loaded.profiles, sample.mid(0, 2));
    QVERIFY2(loaded.error.startsWith(QStringLiteral("Record 3 of the profile file \"%1\" is damaged: ").arg(f.path())),
             qPrintable(loaded.error));
    QVERIFY2(loaded.error.contains(fault), qPrintable(loaded.error));
}

void tst_ProfileFile::unreadableFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("action");
    QTest::newRow("path is a folder") << "folder"
                                      << "Cannot open the profile file";
    // The parent of this path is an ordinary file, so the missing profile file cannot be created.
    QTest::newRow("folder is a file") << "plainfile/bcprofile.cfg"
                                      << "Cannot create the profile file";
}

void tst_ProfileFile::unreadableFile()
{
    QFETCH(QString, target);
    QFETCH(QString, action);
    Fixture f;
    // Both obstacles are made for every row, so each row also checks that load leaves the other
    // one alone.
    writeAll(f.path("plainfile"), "keep me");
    QVERIFY(QDir(f.dir.path()).mkdir("folder"));
    const QString path = f.path(target);
    try {
        ProfileFile::load(path);
        // Reached only if load returned instead of throwing.
        QFAIL("load did not fail");
    } catch (const std::runtime_error &e) {
        const QString text = QString::fromStdString(e.what());
        QVERIFY2(text.startsWith(QStringLiteral("%1 \"%2\": ").arg(action, path)), qPrintable(text));
    }
    // A failed load must not remove or rewrite the file that stands in the way.
    QCOMPARE(readAll(f.path("plainfile")), QByteArray("keep me"));
}

void tst_ProfileFile::unwritableEntriesAreSkipped()
{
    Fixture f;
    // Entries 1, 3 and 4 put % or @ in a field, and entry 5 has a non-ASCII user name. The rest
    // equal sample, in the same order.
    const QList<TProfile> profiles = {
        sample[0],
        {"a%b", "D", "", false},
        sample[1],
        {"u", "D", "p@ss", false},
        {"u", "d@b", "", false},
        {"\u0416", "D", "", false},
        sample[2],
    };
    // Save writes every writable entry and returns the others instead of throwing.
    const QList<UnsavedProfile> skipped = ProfileFile::save(f.path(), profiles);
    QCOMPARE(skipped.size(), 4);
    // An index is a position in the list given to save, not a position in the written file.
    const qsizetype indexes[] = {1, 3, 4, 5};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(skipped[i].index, indexes[i]);
        QCOMPARE(skipped[i].profile, profiles[indexes[i]]);
        // The reason must match unwritableReason, so callers can predict a skip before saving.
        QCOMPARE(skipped[i].reason, unwritableReason(profiles[indexes[i]]));
    }
    QCOMPARE(skipped[1].reason, QStringLiteral("the password contains \"@\""));
    QCOMPARE(ProfileFile::load(f.path()).profiles, sample);
}

void tst_ProfileFile::failedOpenOrReplace_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("targetIsFolder");
    QTest::newRow("folder is a file") << "plainfile/bcprofile.cfg" << false;
    QTest::newRow("target is a folder") << "folder" << true;
}

// The error names the file; whatever stood at the path is left alone.
void tst_ProfileFile::failedOpenOrReplace()
{
    QFETCH(QString, target);
    QFETCH(bool, targetIsFolder);
    Fixture f;
    writeAll(f.path("plainfile"), "keep me");
    // The folder is given content so that the checks below can see a save aimed at it left it
    // whole.
    QVERIFY(QDir(f.dir.path()).mkpath("folder/inside"));
    const QString path = f.path(target);
    try {
        // Unlike unwritable entries, a failure to open or replace the file throws.
        ProfileFile::save(path, sample);
        QFAIL("save did not fail");
    } catch (const std::runtime_error &e) {
        const QString text = QString::fromStdString(e.what());
        QVERIFY2(text.startsWith(QStringLiteral("Cannot save the connection profiles to \"%1\": ").arg(path)),
                 qPrintable(text));
    }
    QCOMPARE(readAll(f.path("plainfile")), QByteArray("keep me"));
    QVERIFY(QFileInfo(f.path("folder/inside")).isDir());
    QCOMPARE(QFileInfo(path).isDir(), targetIsFolder);
    // Only the two entries made above remain, so a failed save leaves no temporary or partial file
    // beside them.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList({"folder", "plainfile"}));
}

void tst_ProfileFile::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("buffered write") << 200; // about 7 KB
    // Each record here is about 36 bytes (17 text bytes, 24 cipher bytes, 32 characters, plus the
    // length), so 1000 give about 36 KB and 200 give about 7 KB. Both exceed the 1024-byte limit.
    QTest::newRow("direct write") << 1000;  // about 36 KB, more than the write buffer
}

// A write that runs out of room (a file size limit stands in for a full disk) leaves the old file
// byte for byte and no stray new file.
void tst_ProfileFile::fullDiskKeepsOldFile()
{
    QFETCH(int, count);
    Fixture f;
    // The old file is one 36-byte record, well under the limit set below.
    QVERIFY(ProfileFile::save(f.path(), sample.mid(0, 1)).isEmpty());
    const QByteArray old = readAll(f.path());

    QList<TProfile> many;
    for (int i = 0; i < count; ++i)
        many.append({QStringLiteral("USER%1").arg(i), "DB", "secret", false});

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With the limit in force, writes beyond it fail with EFBIG. The default action for SIGXFSZ
    // ends the process, so that signal is ignored for now.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    try {
        ProfileFile::save(f.path(), many);
    } catch (const std::runtime_error &e) {
        error = QString::fromStdString(e.what());
    }
    // The limit and handler are restored before any check, because a failing QVERIFY returns early
    // and would otherwise leave them in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY2(error.startsWith(QStringLiteral("Cannot save the connection profiles to \"%1\": ").arg(f.path())),
             qPrintable(error));
    QVERIFY2(error.contains("could be written"), qPrintable(error));
    QCOMPARE(readAll(f.path()), old);
    // QDir::Files lists files only, so no new or temporary file may remain beside the profile
    // file.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList({"bcprofile.cfg"}));
    QCOMPARE(ProfileFile::load(f.path()).profiles, sample.mid(0, 1));
}

// The built-in passphrase serves until the setting names another; files follow the one in force.
void tst_ProfileFile::passphraseSetting()
{
    Fixture f;
    // The length of the built-in passphrase is pinned here, without depending on its text.
    QCOMPARE(builtInProfilePassphrase().size(), 14);
    QCOMPARE(profilePassphrase(), builtInProfilePassphrase());
    QVERIFY(ProfileFile::save(f.path(), sample).isEmpty());
    const QByteArray withBuiltIn = readAll(f.path());
    {
        // The block ends the QSettings object, which writes the new value to disk before
        // profilePassphrase reads it.
        std::unique_ptr<QSettings> store(ui::openSettingsStore());
        QVERIFY(!store->contains("ProfilePassphrase")); // reading never writes the default
        store->setValue("ProfilePassphrase", "our own phrase");
    }
    QCOMPARE(profilePassphrase(), QStringLiteral("our own phrase"));
    QVERIFY(ProfileFile::save(f.path(), sample).isEmpty());
    // Different bytes for the same profiles show that the key follows the setting in force.
    QVERIFY(readAll(f.path()) != withBuiltIn);
    // Without a passphrase argument, load uses the setting in force; passing it explicitly gives
    // the same profiles.
    QCOMPARE(ProfileFile::load(f.path()).profiles, sample);
    QCOMPARE(ProfileFile::load(f.path(), "our own phrase").profiles, sample);
}

void tst_ProfileFile::ownerOnlyAccess_data()
{
    QTest::addColumn<bool>("existing"); // file and folder there before, open to everyone
    QTest::addColumn<bool>("byLoad");   // the file made by the first load rather than by a save
    QTest::newRow("new file, saved") << false << false;
    QTest::newRow("new file, created empty by loading") << false << true;
    QTest::newRow("existing file and folder") << true << false;
}

// The profile file holds passwords: it and its folder are for their owner only (0600 and 0700),
// when they are made and, for older ones, at the next save.
void tst_ProfileFile::ownerOnlyAccess()
{
    QFETCH(bool, existing);
    QFETCH(bool, byLoad);
    Fixture f;
    // Gives the permission bits including setuid, setgid and sticky, or -1 when stat fails, for
    // example when the path is absent.
    const auto mode = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const QString path = ProfileFile::defaultPath();
    const QString folder = QFileInfo(path).absolutePath();
    // Only defaultPath has run since the fixture was built, and the folder already exists with
    // mode 0700.
    QCOMPARE(mode(folder), 0700);
    if (existing) {
        writeAll(path, goodRecord(sample[0]));
        // The file and folder are opened up to 0666 and 0755 so that the save below must narrow
        // them again.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                                | QFile::ReadOther | QFile::WriteOther));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        QCOMPARE(mode(path), 0666);
        QCOMPARE(mode(folder), 0755);
    }
    if (byLoad)
        QVERIFY(ProfileFile::load(path).profiles.isEmpty());
    else
        QVERIFY(ProfileFile::save(path, sample).isEmpty());
    QCOMPARE(mode(path), 0600);
    QCOMPARE(mode(folder), 0700);
    if (!byLoad)
        QCOMPARE(ProfileFile::load(path).profiles, sample);
}

// This creates a QCoreApplication only, which is enough because these tests build no widgets.
QTEST_GUILESS_MAIN(tst_ProfileFile)
#include "tst_profilefile.moc"
