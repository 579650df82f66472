// Loading the client library: the search order, the message when no library is found, and the
// message when a library lacks an entry point. A temporary folder stands in for the user's setup.
#include "db/DbError.h"
#include "db/oci/OciBackend.h"
#include "db/oci/OciLibrary.h"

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

void TestOciLibrary::searchOrder_data()
{
    QTest::addColumn<QString>("named");      // TESSARO_OCI_LIB, relative to the temporary folder
    QTest::addColumn<QString>("oracleHome"); // relative to the temporary folder
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing set") << QString() << QString() << QStringList{"libclntsh.so"};
    QTest::newRow("a folder named") << "." << QString() << QStringList{"@/libclntsh.so", "libclntsh.so"};
    QTest::newRow("a file named") << "client/libclntsh.so.19.1" << QString()
                                  << QStringList{"@/client/libclntsh.so.19.1", "libclntsh.so"};
    QTest::newRow("Oracle home last") << "."
                                      << "home"
                                      << QStringList{"@/libclntsh.so", "libclntsh.so", "@/home/lib/libclntsh.so"};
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
        QVERIFY2(m.contains("  libclntsh.so (system library path): "), qPrintable(m));
        if (withHome)
            QVERIFY2(m.contains("  " + root + "/lib/libclntsh.so: "), qPrintable(m));
        else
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

QTEST_GUILESS_MAIN(TestOciLibrary)
#include "tst_ocilibrary.moc"
