// First-use preparation of sandbox databases.
#include "sandbox/storage/SandboxDatabase.h"

#include "db/Trace.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/sql/OraErrors.h"
#include "sandbox/storage/CatalogSchema.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/Seeder.h"
#include "sandbox/storage/SqliteDb.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMutex>
#include <QSet>

namespace sandbox {

namespace {

// One process-wide mutex serialises prepare across threads. The folder lock below covers other
// processes.
QMutex &prepareMutex()
{
    static QMutex m;
    return m;
}

// Folders this process has prepared. A folder is added only after a successful commit, so a failed
// preparation is tried again on the next connect.
QSet<QString> &preparedDatabases()
{
    static QSet<QString> s;
    return s;
}

// Each entry of the environment list is upper-cased and trimmed, so "all" or " sandbox-10.2" match
// the canonical upper-case profile name.
bool recreateRequested(const DatabaseProfile &profile, const QString &folder)
{
    if (QFile::exists(folder + QLatin1String("/RECREATE")))
        return true;
    const QStringList names =
        qEnvironmentVariable("TESSARO_SANDBOX_RECREATE").toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &n : names)
        if (n.trimmed() == QLatin1String("ALL") || n.trimmed() == profile.name)
            return true;
    return false;
}

} // namespace

void SandboxDatabase::prepare(const DatabaseProfile &profile)
{
    QMutexLocker lock(&prepareMutex());
    // Keyed by folder: a process may point TESSARO_SANDBOX_DIR elsewhere between connects.
    const QString folder = SandboxPaths::databaseFolder(profile.name);
    // A known folder whose catalogue file has since vanished is prepared again rather than
    // skipped.
    if (preparedDatabases().contains(folder) && QFile::exists(SandboxPaths::catalogueFile(profile.name)))
        return;
    if (!QDir().mkpath(folder))
        throw ora::error(27040, QStringLiteral("file create error, unable to create file"));
    // One process at a time prepares a database folder.
    QLockFile folderLock(folder + QLatin1String(".lock"));
    // The lock file sits beside the folder, not inside it, so removeRecursively below cannot
    // delete it. A lock older than 60 seconds counts as stale, and QLockFile releases it when
    // destroyed, also when an error is thrown.
    folderLock.setStaleLockTime(60000);
    folderLock.lock();
    // The recreate check runs under both locks and after the prepared check. So, within one
    // process, a folder is recreated at most once, unless its catalogue file goes missing.
    if (recreateRequested(profile, folder)) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    try {
        SqliteDb db(SandboxPaths::catalogueFile(profile.name));
        CatalogSchema::create(db);
        DataPumpJobs::createSchema(db);
        SqliteTransaction tx(db);
        // A database without the seeded key gets the full seed. One that has the key is upgraded
        // from its stored seed_version, or from 1 when that key is absent.
        if (!db.scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'seeded'")).isValid()) {
            Seeder::seed(db, profile);
            db.scalar(QStringLiteral("INSERT INTO meta(key, value) VALUES ('seeded', ?)"), {profile.version});
        } else {
            const QVariant stored = db.scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'seed_version'"));
            const int from = stored.isValid() ? stored.toInt() : 1;
            if (from < Seeder::seedVersion)
                Seeder::upgrade(db, profile, from);
        }
        // The upsert stamps the current seed version in both branches, inside the same transaction
        // as the seed or the upgrade.
        db.scalar(QStringLiteral("INSERT INTO meta(key, value) VALUES ('seed_version', ?) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
                  {Seeder::seedVersion});
        tx.commit();
    } catch (const SqliteError &e) {
        db::trace::write(db::trace::Errors, QStringLiteral("sandbox %1: %2").arg(profile.name, e.message()));
        throw ora::error(1034, QStringLiteral("ORACLE not available"));
    }
    preparedDatabases().insert(folder);
}

} // namespace sandbox
