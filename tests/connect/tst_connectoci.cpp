// The connect command through the Oracle client library path: with the test stand-in of the
// client on the library path, the program connects to a database text that is not a practice
// server's (a host:port:SID that becomes a connect descriptor) as it would to a real server.
#include "ConnectFixture.h"

#include "db/BackendRegistry.h"
#include "db/oci/OciBackend.h"
#include "sandbox/SandboxBackend.h"

#include <QtTest>

using namespace app;

class tst_ConnectOci : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void connectThroughTheClient_data();
    void connectThroughTheClient();

private:
    QTemporaryDir m_sandbox;
};

void tst_ConnectOci::initTestCase()
{
    qputenv("TESSARO_SANDBOX_DIR", m_sandbox.path().toUtf8());
    qputenv("TESSARO_OCI_LIB", TESSARO_STANDIN_DIR);
    // As the program registers them: the practice server for its texts, the client for the rest.
    sandbox::registerBackend();
    db::BackendRegistry::setDefault(std::make_shared<oci::OciBackend>());
}

void tst_ConnectOci::connectThroughTheClient_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("groups");
    QTest::newRow("scott") << "scott" << "tiger" << "dbhost:1521:SANDBOX"
                           << QStringList{"scott datapump jobs", "Accessible Directories"};
    QTest::newRow("system") << "system" << "manager" << "dbhost:1521:SANDBOX"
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
