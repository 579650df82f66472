// Pictures of the main window: every command of the command table has a picture of its own, drawn
// from the icon set; every node of a tree on the practice server (two sessions with jobs,
// directories and files) has one, none of them a command's; the job states' pictures tell the
// states apart at 16 pixels.
#include "../connect/ConnectFixture.h"
#include "SandboxTestSupport.h"

#include "app/CommandSet.h"
#include "connect/JobCatalog.h"
#include "db/PlSqlBlock.h"
#include "navigator/CommandStates.h"
#include "navigator/DirListHelper.h"
#include "navigator/NavTreeModel.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPump.h"
#include "ui/ImageList.h"

#include <QTreeView>
#include <QtTest>

using namespace app;
using nav::NavNode;

namespace {

// Draws the icon at 16 by 16 pixels with a pixel ratio of 1.0 and returns the raw pixel bytes.
// Converting to ARGB32 first gives every icon the same byte layout whatever its source format, so
// two icons count as alike exactly when these bytes match, and the bytes can serve as hash keys.
QByteArray drawn16(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    return QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
}

// Walks the tree depth first and appends every descendant of node, but not node itself, each
// before its own children. It sees only nodes already in the tree, so treeNodes collects again
// after expanding the directories.
void collect(const nav::NavTreeModel &model, const NavNode *node, QList<const NavNode *> &out)
{
    for (int i = 0; i < node->childCount(); ++i) {
        out << node->child(i);
        collect(model, node->child(i), out);
    }
}

} // namespace

class tst_Icons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void commands_data();
    void commands();
    void noTwoCommandsAlike();
    void treeNodes();
    void jobStates();
};

// Every test works under a temporary sandbox root, and the sandbox clock starts at the current UTC
// time.
void tst_Icons::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    sandbox::Clock::set(QDateTime::currentDateTimeUtc());
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 600);
}

// One data row per command definition, named by its id, so a failing row names the command.
void tst_Icons::commands_data()
{
    QTest::addColumn<QString>("id");
    for (const CommandDef &def : CommandSet::definitions())
        QTest::newRow(def.id) << QString::fromLatin1(def.id);
}

// The alias comes from the action's iconAlias property. The icon must exist, carry that alias as
// its name and still draw at a pixel ratio of 2.0.
void tst_Icons::commands()
{
    QFETCH(QString, id);
    CommandSet set;
    const QAction *a = set.action(id);
    QVERIFY(a);
    const QString alias = a->property("iconAlias").toString();
    QVERIFY2(!alias.isEmpty(), "a command without a picture");
    QVERIFY2(!a->icon().isNull(), qPrintable(alias + " is not in the icon set"));
    QCOMPARE(a->icon().name(), alias);
    QVERIFY(!a->icon().pixmap(QSize(16, 16), 2.0).isNull());
}

// Maps each drawing to the first command that had it. Any later command with identical pixels
// fails and names both commands.
void tst_Icons::noTwoCommandsAlike()
{
    CommandSet set;
    QHash<QByteArray, QString> seen;
    for (const QAction *a : set.actions()) {
        const QByteArray bytes = drawn16(a->icon());
        QVERIFY2(!seen.contains(bytes), qPrintable(a->objectName() + " looks like " + seen.value(bytes)));
        seen.insert(bytes, a->objectName());
    }
}

void tst_Icons::treeNodes()
{
    // A job of each session's user, then two sessions on two practice databases, every directory
    // listed.
    for (const QString &database : {QStringLiteral("SANDBOX"), QStringLiteral("SANDBOX-12.1")}) {
        const db::SessionPtr s = sandboxtest::logon("SCOTT", "tiger", database);
        // Starts an export job and detaches from it, so each session's user has a job to list when
        // the window connects.
        db::PlSqlBlock b(s, "declare hd number; begin\n"
                            "  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, 'ICON_JOB');\n"
                            "  dbms_datapump.add_file(hd, 'icon_job.dmp', 'DATA_PUMP_DIR');\n"
                            "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;");
        b.execute();
    }
    ConnectFixture f;
    TfrmMain w;
    // Each pass answers the connect dialog for one database and then triggers Connect, giving two
    // sessions.
    for (const QString &database : {QStringLiteral("SANDBOX"), QStringLiteral("SANDBOX-12.1")}) {
        f.answerDialog("scott", "tiger", database);
        w.action("actConn")->trigger();
    }
    QCOMPARE(int(w.navigator()->SessionNodes().size()), 2);
    nav::NavTreeModel &model = *w.navigator()->model();
    QList<const NavNode *> nodes;
    collect(model, model.root(), nodes);
    // Persistent indexes are used because expanding a directory inserts rows, and plain indexes
    // taken beforehand could go stale.
    QList<QPersistentModelIndex> directories;
    for (const NavNode *n : std::as_const(nodes))
        if (n->as<nav::TDirNode>())
            directories << QPersistentModelIndex(model.indexOf(n));
    for (const QPersistentModelIndex &d : std::as_const(directories))
        w.tvMain()->expand(d);
    // Collects a second time so the file nodes added by the expansion are checked too.
    nodes.clear();
    collect(model, model.root(), nodes);

    QSet<QString> commandAliases;
    CommandSet set;
    for (const QAction *a : set.actions())
        commandAliases << a->property("iconAlias").toString();
    QSet<nav::NodeKind> kinds;
    for (const NavNode *n : std::as_const(nodes)) {
        const QIcon icon = model.data(model.indexOf(n), Qt::DecorationRole).value<QIcon>();
        const QString alias = nav::NavTreeModel::iconAlias(*n);
        QVERIFY2(!icon.isNull(), qPrintable(n->caption + " has no picture"));
        QCOMPARE(icon.name(), alias);
        QVERIFY2(!commandAliases.contains(alias), qPrintable(n->caption + " is drawn as a command: " + alias));
        kinds << nav::kindOf(n);
    }
    const QSet<nav::NodeKind> expected = {nav::NodeKind::Session,   nav::NodeKind::JobGroup, nav::NodeKind::Job,
                                          nav::NodeKind::Directory, nav::NodeKind::File,     nav::NodeKind::Other};
    // The tree must show exactly these six kinds, so a kind that is missing or unexpected fails.
    QCOMPARE(kinds, expected);
    // A message node (a listing that could not be made) too.
    NavNode *message = model.append(nullptr, nav::noListingMessage, nav::messageKind, 98);
    QVERIFY(!commandAliases.contains(nav::NavTreeModel::iconAlias(*message)));
    QVERIFY(drawn16(model.data(model.indexOf(message), Qt::DecorationRole).value<QIcon>())
            != drawn16(ui::ImageList::icon(conn::JobStateImageIndex("STOPPED"))));
}

// Two states mapping to the same picture, or to pictures that draw identically, fail and name both
// states.
void tst_Icons::jobStates()
{
    // The states DBA_DATAPUMP_JOBS reports.
    const QStringList states = {"UNDEFINED",   "COMPLETING",   "DEFINING", "EXECUTING", "IDLING",
                                "NOT RUNNING", "STOP PENDING", "STOPPED",  "STOPPING",  "COMPLETED"};
    QHash<QByteArray, QString> seen;
    for (const QString &state : states) {
        const QIcon icon = ui::ImageList::icon(conn::JobStateImageIndex(state));
        QVERIFY2(!icon.isNull(), qPrintable(state));
        const QByteArray bytes = drawn16(icon);
        QVERIFY2(!seen.contains(bytes), qPrintable(state + " looks like " + seen.value(bytes)));
        seen.insert(bytes, state);
    }
}

QTEST_MAIN(tst_Icons)
#include "tst_icons.moc"
