// The data folder, the trace-file argument rules, the resource folders and the Oracle client probe.
#include "AppFixture.h"

#include "ui/Paths.h"
#include "ui/Platform.h"

#include <QDir>
#include <QScopeGuard>
#include <QtTest>

using namespace ui;

// Each slot creates its own fixture or scratch folder and sets any environment variables it needs,
// so the cases share no state.
class tst_Paths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commonDataFolder();
    void traceFile_data();
    void traceFile();
    void resourceFolder_data();
    void resourceFolder();
    void oracleDefaultHome();
};

void tst_Paths::commonDataFolder()
{
    AppFixture f;
    const QString folder = CommonDataFolder();
    // The expected folder sits under the fixture's folder, is written with native separators and
    // ends in a separator.
    QCOMPARE(folder, QDir::toNativeSeparators(f.dir.path() + "/data/Brindlecove/Tessaro/"));
    QVERIFY(QFileInfo(folder).isDir());
    // A second call, made after the folder exists, must return the same string.
    QCOMPARE(CommonDataFolder(), folder); // an existing folder is returned as it is
}

void tst_Paths::traceFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Only a bare file name gets the data folder put in front; any name with a folder part is
    // returned unchanged.
    QTest::addColumn<QString>("expected"); // "<data>" stands for the data folder
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("bare name") << QStringList{"trace.sql"} << QString("<data>trace.sql");
    QTest::newRow("absolute") << QStringList{"/tmp/job.sql"} << QString("/tmp/job.sql");
    QTest::newRow("current folder") << QStringList{"./job.sql"} << QString("./job.sql");
    QTest::newRow("relative folder") << QStringList{"out/job.sql"} << QString("out/job.sql");
    // More than one argument gives no trace file at all.
    QTest::newRow("two arguments") << QStringList{"a.sql", "b.sql"} << QString();
}

void tst_Paths::traceFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    AppFixture f;
    // The data folder already ends in a separator, so "trace.sql" becomes that folder followed
    // directly by "trace.sql".
    expected.replace("<data>", CommonDataFolder());
    QCOMPARE(traceFileFromArguments(arguments), expected);
}

void tst_Paths::resourceFolder_data()
{
    // A scratch folder laid out as the build folder (bin/ with Help/ beside the program) or as an
    // installation (usr/bin/ and usr/share/tessaro/); "/" at the end of an entry makes a folder.
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("program"); // the program's folder
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // relative to the scratch folder; empty: none found
    QTest::newRow("build folder") << QStringList{"bin/Help/"} << "bin"
                                  << "Help"
                                  << "bin/Help";
    QTest::newRow("installed") << QStringList{"usr/bin/", "usr/share/tessaro/Help/"} << "usr/bin"
                               << "Help"
                               << "usr/share/tessaro/Help";
    QTest::newRow("installed SQL") << QStringList{"usr/bin/", "usr/share/tessaro/Help/", "usr/share/tessaro/SQL/"}
                                   << "usr/bin"
                                   << "SQL"
                                   << "usr/share/tessaro/SQL";
    // When both places hold the folder, the one beside the program wins over the shared one.
    QTest::newRow("beside the program first") << QStringList{"usr/bin/Help/", "usr/share/tessaro/Help/"} << "usr/bin"
                                              << "Help"
                                              << "usr/bin/Help";
    // A plain file named Help beside the program is skipped, and the lookup falls back to the
    // shared folder.
    QTest::newRow("a file is no folder") << QStringList{"usr/bin/Help", "usr/share/tessaro/Help/"} << "usr/bin"
                                         << "Help"
                                         << "usr/share/tessaro/Help";
    QTest::newRow("other name only") << QStringList{"usr/bin/", "usr/share/tessaro/Help/"} << "usr/bin"
                                     << "SQL" << QString();
    // A folder under share counts only inside the tessaro subfolder.
    QTest::newRow("share without tessaro") << QStringList{"usr/bin/", "usr/share/Help/"} << "usr/bin"
                                           << "Help" << QString();
    QTest::newRow("neither") << QStringList{"bin/"} << "bin"
                             << "Help" << QString();
}

void tst_Paths::resourceFolder()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir scratch;
    // The expected paths are built from this resolved root, so both sides of the comparison use
    // the same spelling of the scratch folder.
    const QString root = QDir(scratch.path()).canonicalPath();
    for (const QString &entry : layout) {
        if (entry.endsWith('/')) {
            QVERIFY(QDir().mkpath(root + '/' + entry));
        } else {
            // For a file entry, its parent folders are made first; opening the file for writing
            // then creates it empty.
            QVERIFY(QDir().mkpath(QFileInfo(root + '/' + entry).path()));
            QFile file(root + '/' + entry);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    // The guard puts the variable back even when a check below ends the test early.
    const auto restore =
        qScopeGuard([saved = qgetenv("TESSARO_PROGRAM_DIR")] { qputenv("TESSARO_PROGRAM_DIR", saved); });
    // The variable makes the lookup treat the scratch layout's program folder as the program's
    // own.
    qputenv("TESSARO_PROGRAM_DIR", (root + '/' + program).toUtf8());
    // An empty expected value stands for a null result, meaning nothing was found.
    QCOMPARE(ui::resourceFolder(name), expected.isEmpty() ? QString() : root + '/' + expected);
}

void tst_Paths::oracleDefaultHome()
{
    QTemporaryDir client;
    const QByteArray savedPath = qgetenv("LD_LIBRARY_PATH");
    const QByteArray savedHome = qgetenv("ORACLE_HOME");
    // The other variables are cleared, so only the library path decides the outcome.
    qunsetenv("ORACLE_HOME");
    qputenv("LD_LIBRARY_PATH", client.path().toUtf8());
    qunsetenv("TESSARO_OCI_LIB");
    // The client folder exists but is empty, so the probe finds nothing.
    QCOMPARE(platform::oracleDefaultHome(), QString("Not found"));

    // An empty file with the library's name is enough for the probe; its content is never read.
    QFile lib(client.path() + "/libclntsh.so");
    QVERIFY(lib.open(QIODevice::WriteOnly));
    lib.close();
    QCOMPARE(platform::oracleDefaultHome(), QDir::cleanPath(client.path()));

    qputenv("LD_LIBRARY_PATH", savedPath);
    // ORACLE_HOME is set again only if it held a value before the test.
    if (!savedHome.isEmpty())
        qputenv("ORACLE_HOME", savedHome);
    QCOMPARE(platform::isRunningOnWow64(), false);
}

QTEST_MAIN(tst_Paths)
#include "tst_paths.moc"
