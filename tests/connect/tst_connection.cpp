// The Connect and Disconnect commands on a fake backend: the order of the checks, the messages,
// what survives each failure, the settings of the last attempt and the command states.
#include "ConnectFixture.h"

#include "ui/TfrmRootForm.h"

#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTreeView>
#include "TestHelpers.h"
#include "connect/ProfileFile.h"
#include "db/DbError.h"

#include <QtTest>

using testsupport::throwsDbError;

using namespace app;
using namespace ui;

namespace {

// A window bound to a session, as job monitors and file information windows are.
class BoundWindow : public TfrmRootForm {
public:
    BoundWindow(db::SessionPtr s, SessionBinding b) : m_session(std::move(s)), m_binding(b)
    {
        setWindowTitle("bound");
        registerInWindowList();
    }
    db::SessionPtr boundSession() const override { return m_session; }
    SessionBinding sessionBinding() const override { return m_binding; }

private:
    db::SessionPtr m_session;
    SessionBinding m_binding;
};

QStringList captions(nav::Navigator *n)
{
    QStringList out;
    for (nav::NavNode *node : n->SessionNodes())
        out << node->caption;
    return out;
}

} // namespace

class tst_Connection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectAddsTheSession_data();
    void connectAddsTheSession();
    void duplicateRefusedBeforeAnyTraffic();
    void failures_data();
    void failures();
    void noExecuteOnDataPumpKeepsTheSession();
    void cancelChangesNothing();
    void emptyUserNameIsAskedFor_data();
    void emptyUserNameIsAskedFor();
    void disconnect();
};

void tst_Connection::connectAddsTheSession_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("sysdba");
    QTest::addColumn<bool>("direct");
    QTest::newRow("alias") << "scott"
                           << "FAKEDB" << false << false;
    QTest::newRow("host:port:SID") << "Scott"
                                   << "fakehost:1521:ORCL" << false << true;
    QTest::newRow("sys") << "sys"
                         << "fakedb" << true << false;
    QTest::newRow("SYS upper") << "SYS"
                               << "FAKEDB" << true << false;
}

void tst_Connection::connectAddsTheSession()
{
    QFETCH(QString, user);
    QFETCH(QString, database);
    QFETCH(bool, sysdba);
    QFETCH(bool, direct);
    ConnectFixture f;
    TfrmMain w;
    f.answerDialog(user, "secret", database);
    w.action("actConn")->trigger();
    QCOMPARE(f.ui.count("error"), 0);
    QCOMPARE(captions(w.navigator()), QStringList{"Session :: " + user + "@" + database});
    const db::SessionPtr s = nav::Navigator::SessionOfNode(w.navigator()->SessionNodes().front());
    QVERIFY(s->isConnected());
    QCOMPARE(s->mode() == db::ConnectMode::SysDba, sysdba);
    QCOMPARE(s->direct(), direct);
    QCOMPARE(settings().DBUserName, user.toUpper());
    QCOMPARE(settings().DBServer, database.toUpper());
    for (const char *id : {"actDisc", "actRefresh", "actOpenExp", "actOpenImp"})
        QVERIFY2(w.action(id)->isEnabled(), id);
    QCOMPARE(w.navigator()->focusedNode(), w.navigator()->SessionNodes().front());
    QVERIFY(w.tRefresh().isActive());
}

void tst_Connection::duplicateRefusedBeforeAnyTraffic()
{
    ConnectFixture f;
    TfrmMain w;
    f.answerDialog("scott", "tiger", "fakedb");
    w.action("actConn")->trigger();
    QCOMPARE(f.connectCalls(), 1);
    f.answerDialog("SCOTT", "TIGER", "FAKEDB");
    w.action("actConn")->trigger();
    QCOMPARE(f.ui.messageTexts().last(), QString("You have already connected to this user."));
    QCOMPARE(f.ui.shown().back().kind, QString("error"));
    QCOMPARE(f.connectCalls(), 1);
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1));
    QCOMPARE(settings().DBUserName, QString("SCOTT"));
    // Another password is another connection.
    f.answerDialog("scott", "other", "fakedb");
    w.action("actConn")->trigger();
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(2));
}

void tst_Connection::failures_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("connectError");
    QTest::addColumn<QString>("shown");
    QTest::newRow("login refused") << "11.2.0.4.0"
                                   << "ORA-01017: invalid username/password; logon denied"
                                   << "ORA-01017: invalid username/password; logon denied";
    QTest::newRow("9.2 server") << "9.2.0.8.0"
                                << ""
                                << "Oracle version 9.2.0 is not supported.";
    QTest::newRow("18c server") << "18.3.0.0.0"
                                << ""
                                << "Oracle version 18.3. is not supported.";
}

void tst_Connection::failures()
{
    QFETCH(QString, version);
    QFETCH(QString, connectError);
    QFETCH(QString, shown);
    ConnectFixture f;
    f.fake->version = version;
    if (!connectError.isEmpty())
        f.fake->failOn("^fake", connectError);
    TfrmMain w;
    f.answerDialog("hr", "hr", "fakedb");
    w.action("actConn")->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{shown});
    QVERIFY(w.navigator()->SessionNodes().empty());
    QCOMPARE(f.fake->openConnections(), 0); // a refused session is disconnected
    QCOMPARE(settings().DBUserName, QString("HR"));
    QCOMPARE(settings().DBServer, QString("FAKEDB"));
    QVERIFY(!w.action("actDisc")->isEnabled());
    QVERIFY(!w.tRefresh().isActive());
}

void tst_Connection::noExecuteOnDataPumpKeepsTheSession()
{
    ConnectFixture f;
    f.fake->failOn("DBMS_DATAPUMP",
                   "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'DBMS_DATAPUMP' must be declared");
    TfrmMain w;
    f.answerDialog("nodp", "nodp", "fakedb");
    w.action("actConn")->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{"The user nodp has no EXECUTE privilege for the package DBMS_DATAPUMP."});
    QCOMPARE(f.ui.count("message"), 1);
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1));
    QCOMPARE(f.fake->openConnections(), 1);
}

void tst_Connection::cancelChangesNothing()
{
    ConnectFixture f;
    TfrmMain w;
    f.answerDialog("scott", "tiger", "fakedb", false);
    w.action("actConn")->trigger();
    QCOMPARE(f.connectCalls(), 0);
    QCOMPARE(settings().DBUserName, QString("System"));
    QCOMPARE(settings().DBServer, QString("DBAlias"));
    QVERIFY(w.navigator()->SessionNodes().empty());
    QCOMPARE(f.ui.count("error") + f.ui.count("message"), 0);
}

void tst_Connection::emptyUserNameIsAskedFor_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::newRow("every field empty") << ""
                                       << ""
                                       << "";
    QTest::newRow("only spaces as user name") << "   "
                                              << "tiger"
                                              << "fakedb";
}

// OK without a user name asks for one before anything is tried or saved; the dialog stays open
// with what was typed, and a second OK with a name connects.
void tst_Connection::emptyUserNameIsAskedFor()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    ConnectFixture f;
    const QString profiles = conn::ProfileFile::defaultPath();
    QVERIFY(conn::ProfileFile::save(profiles, {{"scott", "fakedb", "tiger", false}}).isEmpty());
    QFile file(profiles);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    TfrmMain w;
    int firstResult = -1;
    QStringList firstMessages;
    QStringList keptTexts;
    int firstConnects = -1;
    QByteArray fileAfterFirst;
    f.ui.dialogHandler = [&](QDialog &d) {
        auto &dlg = static_cast<conn::TPasswordDlg &>(d);
        dlg.edUsername()->setText(user);
        dlg.edPassword()->setText(password);
        dlg.edDatabase()->setText(database);
        dlg.OKBtn()->click();
        firstResult = dlg.result();
        firstMessages = f.ui.messageTexts();
        firstConnects = f.connectCalls();
        keptTexts = {dlg.edUsername()->text(), dlg.edPassword()->text(), dlg.edDatabase()->text()};
        file.seek(0);
        fileAfterFirst = file.readAll();
        dlg.edUsername()->setText("scott");
        dlg.edPassword()->setText("tiger");
        dlg.edDatabase()->setText("fakedb");
        dlg.OKBtn()->click();
        return dlg.result();
    };
    w.action("actConn")->trigger();
    QCOMPARE(firstResult, int(QDialog::Rejected)); // not closed
    QCOMPARE(firstMessages, QStringList{"Please enter a user name."});
    QCOMPARE(f.ui.count("message"), 1); // a plain message, not the error box
    QCOMPARE(firstConnects, 0);
    QCOMPARE(keptTexts, (QStringList{user, password, database}));
    QCOMPARE(fileAfterFirst, saved);
    QCOMPARE(f.ui.messageTexts(), QStringList{"Please enter a user name."});
    QCOMPARE(captions(w.navigator()), QStringList{"Session :: scott@fakedb"});
}

void tst_Connection::disconnect()
{
    ConnectFixture f;
    TfrmMain w;
    f.answerDialog("scott", "tiger", "fakedb");
    w.action("actConn")->trigger();
    f.answerDialog("hr", "hr", "fakedb");
    w.action("actConn")->trigger();
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(2));
    const db::SessionPtr scott = nav::Navigator::SessionOfNode(w.navigator()->SessionNodes()[0]);
    const db::SessionPtr hr = nav::Navigator::SessionOfNode(w.navigator()->SessionNodes()[1]);
    QPointer<QWidget> scottMonitor = new BoundWindow(scott, SessionBinding::JobMonitor);
    QPointer<QWidget> scottInfo = new BoundWindow(scott, SessionBinding::FileInformation);
    QPointer<QWidget> hrMonitor = new BoundWindow(hr, SessionBinding::JobMonitor);
    for (QWidget *child : {scottMonitor.data(), scottInfo.data(), hrMonitor.data()})
        w.addChild(child);

    // No keeps the session.
    w.navigator()->focus(w.navigator()->SessionNodes()[0]);
    f.ui.yesNoAnswers = {false};
    w.action("actDisc")->trigger();
    QCOMPARE(f.ui.messageTexts().last(), QString("Are you sure to disconnect?"));
    QVERIFY(scott->isConnected());

    // Yes closes the session's windows, not the other session's.
    f.ui.yesNoAnswers = {true};
    w.action("actDisc")->trigger();
    QVERIFY(!scott->isConnected());
    QTRY_VERIFY(scottMonitor.isNull() && scottInfo.isNull());
    QVERIFY(!hrMonitor.isNull());
    QCOMPARE(captions(w.navigator()), QStringList{"Session :: hr@fakedb"});
    QVERIFY(!w.action("actDisc")->isEnabled());
    QVERIFY(w.action("actRefresh")->isEnabled());
    QVERIFY(w.tRefresh().isActive());

    // The last session: the list commands go off and the timer stops.
    w.navigator()->focus(w.navigator()->SessionNodes()[0]);
    f.ui.yesNoAnswers = {true};
    w.action("actDisc")->setEnabled(true);
    w.action("actDisc")->trigger();
    QVERIFY(w.navigator()->SessionNodes().empty());
    for (const char *id : {"actDisc", "actRefresh", "actOpenExp", "actOpenImp"})
        QVERIFY2(!w.action(id)->isEnabled(), id);
    QVERIFY(!w.tRefresh().isActive());
    QCOMPARE(f.fake->openConnections(), 0);
    // A call on the closed session fails cleanly.
    QVERIFY(throwsDbError([&] { scott->serverVersion(); }));
}

QTEST_MAIN(tst_Connection)
#include "tst_connection.moc"
