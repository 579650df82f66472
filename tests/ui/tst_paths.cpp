// The data folder, the trace-file argument rules and the Oracle client probe.
#include "AppFixture.h"

#include "ui/Paths.h"
#include "ui/Platform.h"

#include <QDir>
#include <QtTest>

using namespace ui;

class tst_Paths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commonDataFolder();
    void traceFile_data();
    void traceFile();
    void oracleDefaultHome();
};

void tst_Paths::commonDataFolder()
{
    AppFixture f;
    const QString folder = CommonDataFolder();
    QCOMPARE(folder, QDir::toNativeSeparators(f.dir.path() + "/data/Brindlecove/Tessaro/"));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(CommonDataFolder(), folder); // an existing folder is returned as it is
}

void tst_Paths::traceFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // "<data>" stands for the data folder
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("bare name") << QStringList{"trace.sql"} << QString("<data>trace.sql");
    QTest::newRow("absolute") << QStringList{"/tmp/job.sql"} << QString("/tmp/job.sql");
    QTest::newRow("current folder") << QStringList{"./job.sql"} << QString("./job.sql");
    QTest::newRow("relative folder") << QStringList{"out/job.sql"} << QString("out/job.sql");
    QTest::newRow("two arguments") << QStringList{"a.sql", "b.sql"} << QString();
}

void tst_Paths::traceFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    AppFixture f;
    expected.replace("<data>", CommonDataFolder());
    QCOMPARE(traceFileFromArguments(arguments), expected);
}

void tst_Paths::oracleDefaultHome()
{
    QTemporaryDir client;
    const QByteArray savedPath = qgetenv("LD_LIBRARY_PATH");
    const QByteArray savedHome = qgetenv("ORACLE_HOME");
    qunsetenv("ORACLE_HOME");
    qputenv("LD_LIBRARY_PATH", client.path().toUtf8());
    qunsetenv("TESSARO_OCI_LIB");
    QCOMPARE(platform::oracleDefaultHome(), QString("Not found"));

    QFile lib(client.path() + "/libclntsh.so");
    QVERIFY(lib.open(QIODevice::WriteOnly));
    lib.close();
    QCOMPARE(platform::oracleDefaultHome(), QDir::cleanPath(client.path()));

    qputenv("LD_LIBRARY_PATH", savedPath);
    if (!savedHome.isEmpty())
        qputenv("ORACLE_HOME", savedHome);
    QCOMPARE(platform::isRunningOnWow64(), false);
}

QTEST_MAIN(tst_Paths)
#include "tst_paths.moc"
