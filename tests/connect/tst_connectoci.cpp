// The connect command through the Oracle client library path: with the test stand-in of the
// client on the library path, the program connects to a database text that is not a practice
// server's (a host:port:SID that becomes a connect descriptor) as it would to a real server.
#include "ConnectFixture.h"
#include "SandboxTestSupport.h"

#include "db/BackendRegistry.h"
#include "db/oci/OciBackend.h"
#include "db/oci/OciLibrary.h"
#include "sandbox/SandboxBackend.h"

#include <QtTest>

using namespace app;
using namespace ui;

class tst_ConnectOci : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void missingClientNamesThePracticeDatabases_data();
    void missingClientNamesThePracticeDatabases();
    void connectThroughTheClient_data();
    void connectThroughTheClient();
};

void tst_ConnectOci::initTestCase()
{
    qputenv("TESSARO_OCI_LIB", TESSARO_STANDIN_DIR);
    // As the program registers them: the practice server for its texts, the client for the rest.
    sandboxtest::useTemporaryRoot();
    db::BackendRegistry::setDefault(std::make_shared<oci::OciBackend>());
}

void tst_ConnectOci::missingClientNamesThePracticeDatabases_data()
{
    QTest::addColumn<QString>("database");
    QTest::newRow("local database (empty text)") << "";
    QTest::newRow("TNS alias") << "ORCL";
}

// Without a client library the load error also points a new user at the practice databases, and
// what it says holds: one of them connects without the client.
void tst_ConnectOci::missingClientNamesThePracticeDatabases()
{
    QFETCH(QString, database);
    QTemporaryDir noClient;
    const QByteArray standIn = qgetenv("TESSARO_OCI_LIB");
    const QByteArray home = qgetenv("ORACLE_HOME");
    qputenv("TESSARO_OCI_LIB", QFile::encodeName(noClient.path()));
    qunsetenv("ORACLE_HOME");
    ConnectFixture f;
    TfrmMain w;
    f.answerDialog("scott", "tiger", database);
    w.action("actConn")->trigger();
    const bool clientInstalled = oci::OciLibrary::isLoaded();
    qputenv("TESSARO_OCI_LIB", standIn);
    if (!home.isEmpty())
        qputenv("ORACLE_HOME", home);
    if (clientInstalled)
        QSKIP("An Oracle client library is installed on this machine's library path");
    QCOMPARE(f.ui.count("error"), 1);
    const QString text = f.ui.messageTexts().first();
    QVERIFY2(text.startsWith("The Oracle client library libclntsh.so could not be loaded."), qPrintable(text));
    QVERIFY2(text.endsWith("TESSARO_OCI_LIB.\n\nThe practice databases SANDBOX, SANDBOX-10.1, SANDBOX-10.2, "
                           "SANDBOX-11.1, SANDBOX-11.2 and SANDBOX-12.1 need no Oracle client: enter one of them "
                           "as the database to try the program without it."),
             qPrintable(text));
    QVERIFY(w.navigator()->SessionNodes().empty());

    f.ui.clear();
    f.answerDialog("scott", "tiger", "SANDBOX-10.2");
    w.action("actConn")->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{});
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1));
}

void tst_ConnectOci::connectThroughTheClient_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("groups");
    QTest::newRow("scott") << "scott"
                           << "tiger"
                           << "dbhost:1521:SANDBOX" << QStringList{"scott datapump jobs", "Accessible Directories"};
    QTest::newRow("system") << "system"
                            << "manager"
                            << "dbhost:1521:SANDBOX"
                            << QStringList{"system datapump jobs", "Other datapump jobs", "Accessible Directories"};
}

void tst_ConnectOci::connectThroughTheClient()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QStringList, groups);
    ConnectFixture f;
    TfrmMain w;
    f.answerDialog(user, password, database);
    w.action("actConn")->trigger();
    QVERIFY2(f.ui.messageTexts().isEmpty(), qPrintable(f.ui.messageTexts().join(" | ")));
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1));
    const nav::NavNode *s = w.navigator()->SessionNodes().front();
    QStringList captions;
    for (int i = 0; i < s->childCount(); ++i)
        captions << s->child(i)->caption;
    QCOMPARE(captions, groups);
    const db::SessionPtr session = nav::Navigator::SessionOfNode(s);
    QCOMPARE(session->serverUserName(), user.toUpper());
    QVERIFY(session->direct()); // the text has colons: a descriptor, no name lookup
    // The directories were listed through the client too.
    QVERIFY(s->child(s->childCount() - 1)->childCount() > 0);
}

QTEST_MAIN(tst_ConnectOci)
#include "tst_connectoci.moc"
