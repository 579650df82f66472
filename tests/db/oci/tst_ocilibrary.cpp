// Loading the client library: the search order, the message when no library is found, and the
// message when a library lacks an entry point. A temporary folder stands in for the user's setup.
#include "db/DbError.h"
#include "db/oci/OciBackend.h"
#include "db/oci/OciLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestOciLibrary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void searchOrder_data();
    void searchOrder();
    void missingLibrary_data();
    void missingLibrary();
    void missingSymbol();
    void versionedName_data();
    void versionedName();

private:
    QTemporaryDir m_dir;
};

void TestOciLibrary::init()
{
    QVERIFY(m_dir.isValid());
    qunsetenv("TESSARO_OCI_LIB");
    qunsetenv("ORACLE_HOME");
    oci::OciLibrary::unload();
}

void TestOciLibrary::cleanup()
{
    oci::OciLibrary::unload();
    qunsetenv("TESSARO_OCI_LIB");
    qunsetenv("ORACLE_HOME");
}

namespace {

// The library's names in one place, in the order they are tried.
QStringList namesIn(const QString &folder)
{
    QStringList names;
    for (const char *suffix : {"", ".21.1", ".19.1", ".18.1", ".12.1", ".11.1"})
        names << folder + "libclntsh.so" + suffix;
    return names;
}

} // namespace

void TestOciLibrary::searchOrder_data()
{
    QTest::addColumn<QString>("named");      // TESSARO_OCI_LIB, relative to the temporary folder
    QTest::addColumn<QString>("oracleHome"); // relative to the temporary folder
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing set") << QString() << QString() << namesIn("");
    QTest::newRow("a folder named") << "." << QString() << namesIn("@/") + namesIn("");
    QTest::newRow("a file named") << "client/libclntsh.so.19.1" << QString()
                                  << QStringList{"@/client/libclntsh.so.19.1"} + namesIn("");
    QTest::newRow("Oracle home last") << "."
                                      << "home" << namesIn("@/") + namesIn("") + namesIn("@/home/lib/");
}

void TestOciLibrary::searchOrder()
{
    QFETCH(QString, named);
    QFETCH(QString, oracleHome);
    QFETCH(QStringList, expected);
    const QString root = m_dir.path();
    if (!named.isEmpty())
        qputenv("TESSARO_OCI_LIB", QFile::encodeName(named == "." ? root : root + '/' + named));
    if (!oracleHome.isEmpty())
        qputenv("ORACLE_HOME", QFile::encodeName(root + '/' + oracleHome));
    expected.replaceInStrings("@", root);
    QCOMPARE(oci::candidateLibraryPaths(), expected);
}

void TestOciLibrary::missingLibrary_data()
{
    QTest::addColumn<QString>("named");       // relative to the temporary folder
    QTest::addColumn<bool>("withHome");       // ORACLE_HOME set to the temporary folder
    QTest::addColumn<QString>("notALibrary"); // a file of that name that is no shared library
    QTest::addColumn<QString>("reason");      // a piece of the system's reason for the named file
    QTest::newRow("empty folder") << "." << false << QString() << "No such file";
    QTest::newRow("file that does not exist") << "nothere.so" << false << QString() << "No such file";
    QTest::newRow("with an Oracle home") << "." << true << QString() << "No such file";
    QTest::newRow("file that is no library") << "." << false << "libclntsh.so"
                                             << "invalid ELF header";
}

void TestOciLibrary::missingLibrary()
{
    QFETCH(QString, named);
    QFETCH(bool, withHome);
    QFETCH(QString, notALibrary);
    QFETCH(QString, reason);
    const QString root = m_dir.path();
    const QString namedPath = named == "." ? root : root + '/' + named;
    qputenv("TESSARO_OCI_LIB", QFile::encodeName(namedPath));
    if (withHome)
        qputenv("ORACLE_HOME", QFile::encodeName(root));
    if (!notALibrary.isEmpty()) {
        QFile f(root + '/' + notALibrary);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("this is not a shared library\n").repeated(4));
    }
    try {
        oci::OciBackend().connect(db::ConnectParams{"scott", "tiger", "ORCL"});
    } catch (const db::DbError &e) {
        if (oci::OciLibrary::isLoaded())
            QSKIP("An Oracle client library is installed on this machine's library path");
        const QString m = e.message();
        QCOMPARE(e.oraCode(), 0);
        QVERIFY2(m.contains("Oracle client library libclntsh.so could not be loaded"), qPrintable(m));
        // Every file tried, each with the system's reason.
        const QString first = named == "." ? root + "/libclntsh.so" : namedPath;
        QVERIFY2(m.contains("  " + first + ": "), qPrintable(m));
        QVERIFY2(m.section(first + ": ", 1).section('\n', 0, 0).contains(reason), qPrintable(m));
        // Every name in every place searched.
        for (const QString &name : namesIn(""))
            QVERIFY2(m.contains("  " + name + " (system library path): "), qPrintable(name + '\n' + m));
        if (named == ".") {
            for (const QString &file : namesIn(root + '/'))
                QVERIFY2(m.contains("  " + file + ": "), qPrintable(file + '\n' + m));
        }
        if (withHome) {
            for (const QString &file : namesIn(root + "/lib/"))
                QVERIFY2(m.contains("  " + file + ": "), qPrintable(file + '\n' + m));
        } else
            QVERIFY2(m.contains("ORACLE_HOME is not set"), qPrintable(m));
        // How to install a client.
        QVERIFY2(m.contains("Oracle Instant Client"), qPrintable(m));
        QVERIFY2(m.contains("TESSARO_OCI_LIB"), qPrintable(m));
        QVERIFY2(m.contains("64-bit") || m.contains("32-bit"), qPrintable(m));
        return;
    }
    QFAIL("connecting without a client library succeeded");
}

void TestOciLibrary::missingSymbol()
{
    const QString library = QStringLiteral(TESSARO_OCI_NOSYMBOLS);
    qputenv("TESSARO_OCI_LIB", QFile::encodeName(library));
    oci::OciLibrary::load();
    QCOMPARE(oci::OciLibrary::loadedPath(), library);
    try {
        oci::OciBackend().connect(db::ConnectParams{"scott", "tiger", "ORCL"});
    } catch (const db::DbError &e) {
        QCOMPARE(e.oraCode(), 0);
        QCOMPARE(e.message(), QStringLiteral("The Oracle client library %1 has no entry point OCIEnvNlsCreate: it is "
                                             "too old or not an Oracle client library. Install Oracle Instant Client "
                                             "11.2 or later.")
                                  .arg(library));
        return;
    }
    QFAIL("connecting through a library without OCI entry points succeeded");
}

void TestOciLibrary::versionedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inOracleHome"); // else the folder is named by TESSARO_OCI_LIB
    for (const char *release : {"21.1", "19.1", "18.1", "12.1", "11.1"}) {
        const QString name = QStringLiteral("libclntsh.so.%1").arg(QLatin1String(release));
        QTest::newRow(qPrintable(name + " in the named folder")) << name << false;
    }
    QTest::newRow("libclntsh.so.19.1 in the Oracle home") << "libclntsh.so.19.1" << true;
}

// A folder that holds only one versioned file of the client (the stand-in, copied under that name):
// the file is found and its entry points answer.
void TestOciLibrary::versionedName()
{
    QFETCH(QString, name);
    QFETCH(bool, inOracleHome);
    const QString folder = m_dir.path() + '/' + name + (inOracleHome ? "/lib" : "");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(QStringLiteral(TESSARO_OCI_STANDIN), folder + '/' + name));
    if (inOracleHome)
        qputenv("ORACLE_HOME", QFile::encodeName(m_dir.path() + '/' + name));
    else
        qputenv("TESSARO_OCI_LIB", QFile::encodeName(folder));
    oci::OciLibrary::load();
    // The system's library path comes before the Oracle home.
    if (inOracleHome && !oci::OciLibrary::loadedPath().contains('/'))
        QSKIP("An Oracle client library is installed on this machine's library path");
    QCOMPARE(oci::OciLibrary::loadedPath(), folder + '/' + name);
    const oci::Handle env = oci::OciLibrary::envCreate();
    QVERIFY(env);
    oci::OciLibrary::handleFree(env, oci::HTYPE_ENV);
}

QTEST_GUILESS_MAIN(TestOciLibrary)
#include "tst_ocilibrary.moc"
