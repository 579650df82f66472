// The main window's details pane and the tree's explanations on the practice server: what the pane
// shows for a session, a running job, directories with different rights and a dump file; that it
// reads nothing while a maximized window covers it and catches up after; that a failing read of
// any of its calls is shown in the pane and nowhere else; the tree's tool tips; the status bar's
// notice for a job that finished; the hourglass while the server is asked.
#include "../FaultLoop.h"
#include "../connect/ConnectFixture.h"
#include "SandboxTestSupport.h"

#include "app/TDetailsPane.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "db/Script.h"
#include "files/FileTransfer.h"
#include "monitor/JobCleanup.h"
#include "navigator/Navigator.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/CommandRunner.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>
#include <thread>

using namespace app;
using nav::NavNode;

namespace {

void run(const db::SessionPtr &s, const QString &block, const QString &job = QString())
{
    db::PlSqlBlock b(s, block);
    if (!job.isEmpty())
        b.param("job").setString(job);
    b.execute();
}

void startExport(const db::SessionPtr &s, const QString &job, const QString &mode = "SCHEMA")
{
    run(s,
        "declare hd number; begin\n"
        "  hd := dbms_datapump.open('EXPORT', '"
            + mode
            + "', NULL, :job);\n"
              "  dbms_datapump.add_file(hd, :job || '.dmp', 'DATA_PUMP_DIR');\n"
              "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;",
        job);
}

NavNode *find(NavNode *parent, const std::function<bool(const NavNode *)> &match)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (match(parent->child(i)))
            return parent->child(i);
        if (NavNode *deeper = find(parent->child(i), match))
            return deeper;
    }
    return nullptr;
}

NavNode *jobNode(NavNode *session, const QString &job)
{
    return find(session,
                [&](const NavNode *n) { return n->as<nav::TPumpNode>() && n->as<nav::TPumpNode>()->JobName == job; });
}

NavNode *dirNode(NavNode *session, const QString &dir)
{
    return find(session,
                [&](const NavNode *n) { return n->as<nav::TDirNode>() && n->as<nav::TDirNode>()->DirName == dir; });
}

NavNode *fileNode(TfrmMain &w, NavNode *session, const QString &dir, const QString &file)
{
    w.tvMain()->expand(w.navigator()->model()->indexOf(dirNode(session, dir)));
    return find(dirNode(session, dir),
                [&](const NavNode *n) { return n->as<nav::TFileNode>() && n->as<nav::TFileNode>()->FileName == file; });
}

// The pane's items as "label=value" lines, in order.
QStringList itemLines(const NodeDetails &d)
{
    QStringList lines;
    for (const auto &[label, value] : d.items)
        lines << label + "=" + value;
    return lines;
}

QString toolTipAt(TfrmMain &w, NavNode *node)
{
    return w.navigator()->toolTip(w.navigator()->model()->indexOf(node));
}

// The tip a hovering mouse gets over the node.
QString shownToolTip(TfrmMain &w, NavNode *node)
{
    const QRect rect = w.tvMain()->visualRect(w.navigator()->model()->indexOf(node));
    const QPoint pos = rect.topLeft() + QPoint(30, rect.height() / 2);
    QHelpEvent e(QEvent::ToolTip, pos, w.tvMain()->viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(w.tvMain()->viewport(), &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class tst_DetailsPane : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void eachKindOfNode();
    void directoryRights_data();
    void directoryRights();
    void readsNothingWhileCovered();
    void failuresStayInThePane();
    void treeToolTips();
    void finishedJobNotice();
    void serverCallsShowTheHourglass();
};

void tst_DetailsPane::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    sandbox::Clock::set(QDateTime::currentDateTimeUtc());
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 600);
}

void tst_DetailsPane::cleanup()
{
    db::FaultInjection::uninstall();
}

void tst_DetailsPane::eachKindOfNode()
{
    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager");
    // Enough data in enough slices that the running job's progress, in whole megabytes, has moved
    // part of the way when the pane reads it.
    db::Script(system, "create table bulk (c varchar2(1000))").execute();
    run(system, "begin for i in 1..8000 loop insert into bulk values (rpad('x', 1000, 'x')); end loop; commit; end;");
    startExport(system, "DONE_JOB");
    sandbox::Clock::advance(700 * 1000);
    startExport(system, "RUNNING_JOB");
    sandbox::Clock::advance(420 * 1000);

    ConnectFixture f;
    TfrmMain w;
    w.show();
    NavNode *s = f.connectAs(w, "system", "manager");
    QVERIFY(s);
    TDetailsPane *pane = w.detailsPane();

    // The session: what was typed and what the server said; nothing read.
    w.navigator()->focus(s);
    QVERIFY(pane->isVisible());
    QCOMPARE(pane->titleLabel()->text(), QString("Session :: system@SANDBOX"));
    QCOMPARE(itemLines(pane->details()),
             (QStringList{"User=SYSTEM", "Database=SANDBOX", "Server version=" + system->serverVersion()}));

    // The running job, with its progress as the server reports it.
    w.navigator()->focus(jobNode(s, "RUNNING_JOB"));
    const QStringList longop =
        sandboxtest::rows(system, "select sofar, totalwork from v$session_longops where opname = 'RUNNING_JOB'");
    QCOMPARE(longop.size(), 1);
    const QStringList figures = longop.first().split('|');
    const int percent = int(figures[0].toDouble() * 100 / figures[1].toDouble());
    QVERIFY2(percent > 0 && percent < 100, qPrintable(longop.first()));
    QCOMPARE(pane->titleLabel()->text(), QString("Job SYSTEM.RUNNING_JOB"));
    QCOMPARE(itemLines(pane->details()), (QStringList{"Operation=EXPORT", "Mode=SCHEMA", "State=EXECUTING", "Degree=1",
                                                      "Attached sessions=0", QString("Progress=%1%").arg(percent)}));
    QVERIFY(pane->progress()->isVisible());
    QCOMPARE(pane->progress()->value(), percent);

    // A directory.
    NavNode *dir = dirNode(s, "DATA_PUMP_DIR");
    w.navigator()->focus(dir);
    QCOMPARE(pane->titleLabel()->text(), QString("Directory DATA_PUMP_DIR"));
    QCOMPARE(pane->details().value("Path"), dir->as<nav::TDirNode>()->DirPath);
    QVERIFY(!pane->progress()->isVisible());

    // The finished job's dump file: its size on the server's disk and the header "Get File
    // Information" shows.
    NavNode *dump = fileNode(w, s, "DATA_PUMP_DIR", "DONE_JOB.dmp");
    QVERIFY(dump);
    w.navigator()->focus(dump);
    const QString hostFile =
        sandbox::SandboxPaths::hostPath("SANDBOX", dir->as<nav::TDirNode>()->DirPath, false) + "/DONE_JOB.dmp";
    const qint64 bytes = QFileInfo(hostFile).size();
    QVERIFY(bytes > 0);
    QCOMPARE(pane->titleLabel()->text(), QString("File DONE_JOB.dmp"));
    QCOMPARE(pane->details().value("Type"), QString("Data Pump dump file"));
    QVERIFY2(pane->details().value("Size").startsWith(QLocale::system().toString(bytes) + " bytes ("),
             qPrintable(pane->details().value("Size")));
    QCOMPARE(pane->details().value("Modified"),
             QFileInfo(hostFile).lastModified().toString("yyyy-MM-dd HH:mm:ss"));
    QString header = files::dumpFileInfo(system, "DATA_PUMP_DIR", "DONE_JOB.dmp").text;
    header.replace("\r\n", "\n").replace('\r', '\n');
    QCOMPARE(pane->headerText()->toPlainText(), header.trimmed());
    QVERIFY(pane->headerText()->toPlainText().contains("DONE_JOB"));
    QVERIFY(pane->headerText()->isVisible());

    // A file that is no dump file has no header. Its time is the one on the server's disk.
    const QString sampleFile = QFileInfo(hostFile).absolutePath() + "/sample.txt";
    QFile sample(sampleFile);
    QVERIFY(sample.open(QIODevice::ReadWrite));
    QVERIFY(sample.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
    sample.close();
    NavNode *sampleNode = fileNode(w, s, "DATA_PUMP_DIR", "sample.txt");
    w.navigator()->focus(sampleNode);
    QCOMPARE(itemLines(pane->details()),
             (QStringList{"Directory=DATA_PUMP_DIR",
                          "Size=" + QLocale::system().toString(8500) + " bytes (" + monitor::sizeText(8500) + ")",
                          "Modified=2021-03-04 05:06:07", "Type=not a dump file"}));
    QVERIFY(!pane->headerText()->isVisible());

    // A file gone from the server since the listing: the server's own words in the pane.
    QVERIFY(QFile::rename(sampleFile, sampleFile + ".away"));
    pane->refresh();
    QVERIFY(QFile::rename(sampleFile + ".away", sampleFile));
    QCOMPARE(itemLines(pane->details()), QStringList{"Directory=DATA_PUMP_DIR"});
    QVERIFY2(pane->details().error.startsWith("ORA-22288: file or LOB operation GETLENGTH failed\nNo such file"),
             qPrintable(pane->details().error));
    QVERIFY(pane->errorLabel()->isVisible());
    QCOMPARE(f.ui.messageTexts(), QStringList());
}

void tst_DetailsPane::directoryRights_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("grants"); // run by SYSTEM, ';'-separated
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("rights");
    QTest::newRow("creator") << "RIGHTS_1"
                             << ""
                             << "SYSTEM"
                             << "READ, WRITE";
    QTest::newRow("read to the user") << "RIGHTS_2"
                                      << "grant read on directory RIGHTS_2 to scott"
                                      << "SCOTT"
                                      << "READ";
    QTest::newRow("write to the user, read through a role")
        << "RIGHTS_3"
        << "grant write on directory RIGHTS_3 to scott;grant read on directory RIGHTS_3 to javauserpriv"
        << "SCOTT"
        << "READ, WRITE";
    QTest::newRow("both through a role") << "RIGHTS_4"
                                         << "grant read, write on directory RIGHTS_4 to javauserpriv"
                                         << "SCOTT"
                                         << "READ, WRITE";
}

void tst_DetailsPane::directoryRights()
{
    QFETCH(QString, directory);
    QFETCH(QString, grants);
    QFETCH(QString, user);
    QFETCH(QString, rights);
    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager");
    db::Script(system, "create or replace directory " + directory + " as '/u01/" + directory.toLower() + "'").execute();
    for (const QString &grant : grants.split(';', Qt::SkipEmptyParts))
        db::Script(system, grant).execute();
    ConnectFixture f;
    TfrmMain w;
    w.show();
    NavNode *s = f.connectAs(w, user.toLower(), user == "SCOTT" ? "tiger" : "manager");
    QVERIFY(s);
    NavNode *dir = dirNode(s, directory);
    QVERIFY(dir);
    w.navigator()->focus(dir);
    QCOMPARE(itemLines(w.detailsPane()->details()),
             (QStringList{"Path=/u01/" + directory.toLower(), "Your rights=" + rights}));
    QCOMPARE(w.detailsPane()->itemsLabel()->text().contains(rights), true);
}

void tst_DetailsPane::readsNothingWhileCovered()
{
    ConnectFixture f;
    TfrmMain w;
    w.show();
    db::FaultInjection::install(testsupport::idlePlan());
    NavNode *s = f.connectAs(w, "scott", "tiger");
    QVERIFY(s);
    NavNode *sample = fileNode(w, s, "DATA_PUMP_DIR", "sample.txt");
    QVERIFY(sample);
    auto *cover = new QWidget;
    QMdiSubWindow *sub = w.mdiArea()->addSubWindow(cover);
    sub->showMaximized();
    QVERIFY(!w.detailsPane()->canBeSeen());

    w.navigator()->focus(sample);
    QVERIFY(w.detailsPane()->stale());
    QVERIFY(!w.detailsPane()->isVisible());
    const int before = db::FaultInjection::state().calls;
    w.detailsPane()->refresh();
    QCOMPARE(db::FaultInjection::state().calls, before);
    QVERIFY(w.detailsPane()->stale());

    // Back in view: read once, shown.
    sub->showNormal();
    QVERIFY(db::FaultInjection::state().calls > before);
    QVERIFY(!w.detailsPane()->stale());
    QVERIFY(w.detailsPane()->isVisible());
    QCOMPARE(w.detailsPane()->titleLabel()->text(), QString("File sample.txt"));
}

void tst_DetailsPane::failuresStayInThePane()
{
    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager");
    startExport(system, "FAULT_JOB");
    sandbox::Clock::advance(100 * 1000);
    ConnectFixture f;
    TfrmMain w;
    w.show();
    db::FaultInjection::install(testsupport::idlePlan());
    NavNode *s = f.connectAs(w, "system", "manager");
    QVERIFY(s);
    TDetailsPane *pane = w.detailsPane();
    const struct {
        const char *name;
        NavNode *node;
    } cases[] = {{"job", jobNode(s, "FAULT_JOB")},
                 {"directory", dirNode(s, "DATA_PUMP_DIR")},
                 {"dump file", fileNode(w, s, "DATA_PUMP_DIR", "FAULT_JOB.dmp")}};
    for (const auto &c : cases) {
        QVERIFY2(c.node, c.name);
        w.navigator()->focus(c.node);
        const NodeDetails whole = pane->details();
        QVERIFY2(whole.error.isEmpty(), qPrintable(whole.error));
        const int runs = testsupport::faultLoop([&](testsupport::FaultRun &r) {
            r.install();
            pane->refresh();
            r.noteFault();
            const QString context = QString("%1, %2").arg(c.name, r.context());
            if (r.faulted) {
                QVERIFY2(pane->details().error.contains("ORA-00600"), qPrintable(context));
                QVERIFY2(pane->errorLabel()->isVisible(), qPrintable(context));
                QVERIFY2(pane->errorLabel()->text().startsWith("The details could not be read: ORA-00600"),
                         qPrintable(context));
            } else {
                QCOMPARE(itemLines(pane->details()), itemLines(whole));
                QCOMPARE(pane->details().header, whole.header);
                QVERIFY2(!pane->errorLabel()->isVisible(), qPrintable(context));
            }
            QCOMPARE(f.ui.messageTexts(), QStringList());
            db::FaultInjection::install(testsupport::idlePlan());
        });
        QVERIFY2(runs > 1, c.name);
    }
}

void tst_DetailsPane::treeToolTips()
{
    ConnectFixture f;
    TfrmMain w;
    w.resize(900, 600);
    w.show();
    NavNode *s = f.connectAs(w, "scott", "tiger");
    QVERIFY(s);
    const QString version = nav::Navigator::SessionOfNode(s)->serverVersion();
    QVERIFY(!version.isEmpty());
    NavNode *dir = dirNode(s, "DATA_PUMP_DIR");
    QVERIFY(dir);

    // A wide panel shows the session caption whole: the tip tells the version only.
    w.navigationPanel()->setFixedWidth(600);
    QTRY_COMPARE(toolTipAt(w, s), "Server version " + version);
    QCOMPARE(toolTipAt(w, dir), QString());
    // A narrow one cuts the captions: the tip tells them whole.
    w.navigationPanel()->setFixedWidth(120);
    QTRY_COMPARE(toolTipAt(w, dir), dir->caption);
    QCOMPARE(toolTipAt(w, s), s->caption + "\nServer version " + version);
    QCOMPARE(shownToolTip(w, dir), dir->caption);
}

void tst_DetailsPane::finishedJobNotice()
{
    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager");
    // The jobs of the cases before end first.
    sandbox::Clock::advance(700 * 1000);
    db::Query(system, "select count(*) from dba_datapump_jobs").open();
    startExport(system, "NOTICE_JOB");
    ConnectFixture f;
    TfrmMain w;
    w.show();
    NavNode *s = f.connectAs(w, "system", "manager");
    QVERIFY(jobNode(s, "NOTICE_JOB"));
    QVERIFY(!w.noticePanel()->isVisible());
    // A refresh that still lists the job says nothing.
    w.navigator()->RefreshTree();
    QVERIFY(!w.noticePanel()->isVisible());
    sandbox::Clock::advance(700 * 1000);
    db::Query(system, "select count(*) from user_datapump_jobs").open(); // the job runs to its end
    w.navigator()->RefreshTree();
    QVERIFY(!jobNode(w.navigator()->SessionNodes().back(), "NOTICE_JOB"));
    QVERIFY(w.noticePanel()->isVisible());
    QVERIFY2(w.noticePanel()->text().endsWith("  Job SYSTEM.NOTICE_JOB has finished and left the tree."),
             qPrintable(w.noticePanel()->text()));

    QCOMPARE(nav::jobsLeftNotice({}), QString());
    QCOMPARE(nav::jobsLeftNotice({"A.X", "B.Y"}), QString("Jobs A.X, B.Y have finished and left the tree."));
}

void tst_DetailsPane::serverCallsShowTheHourglass()
{
    ui::installServerCallFeedback();
    const db::SessionPtr scott = sandboxtest::logon("SCOTT", "tiger");
    QCoreApplication::processEvents();
    QVERIFY(!QGuiApplication::overrideCursor());
    // A call of another thread shows nothing.
    std::thread([] { sandboxtest::logon("HR", "hr")->disconnect(); }).join();
    QVERIFY(!QGuiApplication::overrideCursor());
    // A call of this thread: the hourglass until the event loop runs again, however many calls.
    sandboxtest::rows(scott, "select ename from emp");
    sandboxtest::rows(scott, "select dname from dept");
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(ui::serverCallFeedbackShown());
    QCoreApplication::processEvents();
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!ui::serverCallFeedbackShown());
}

QTEST_MAIN(tst_DetailsPane)
#include "tst_detailspane.moc"
