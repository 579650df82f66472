// Pictures of the program for its documentation: the main window with two practice sessions, every
// page of both wizards, the job monitor and the file windows, each saved as NAME@<scale>x.png in
// the folder given, the scale being the screen's (QT_SCALE_FACTOR). Everything runs on a fresh
// practice server with its clock stopped at a fixed time, so a second run draws the same pictures.
// Not a test: scripts/screenshots.sh runs it.
#include "connect/ConnectFixture.h"
#include "export/ExpWizardFixture.h"
#include "import/ImpWizardFixture.h"
#include "SandboxTestSupport.h"

#include "app/Startup.h"
#include "app/TfrmMain.h"
#include "db/PlSqlBlock.h"
#include "monitor/TfrmOraJob.h"
#include "navigator/NavTreeModel.h"
#include "navigator/Navigator.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/ImageList.h"
#include "ui/ProgramStyle.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStyleFactory>
#include <QTreeView>
#include <QtTest>
#include <cstdio>
#include <functional>

using app::TfrmMain;

namespace {

const QDateTime shotTime(QDate(2026, 3, 2), QTime(21, 0), Qt::UTC);
const QString mainDatabase = QStringLiteral("SANDBOX");
const QString secondDatabase = QStringLiteral("SANDBOX-12.1");
const QString exportJob = QStringLiteral("NIGHTLY_TABLES");

QDir outputDir;
QString scaleName;
int failures = 0;

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void save(QWidget *window, const QString &name)
{
    settle();
    const QString path = outputDir.filePath(name + QLatin1Char('@') + scaleName + QStringLiteral(".png"));
    if (window->grab().save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        ++failures;
    }
}

void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    ++failures;
}

// "tsMetaCompr" -> "meta-compr"
QString pageSlug(const QString &objectName)
{
    QString slug;
    for (const QChar c : objectName.mid(2)) {
        if (c.isUpper() && !slug.isEmpty())
            slug += QLatin1Char('-');
        slug += c.toLower();
    }
    return slug;
}

// Pages are numbered in the order a user meets them.
QString wizardShotName(const char *wizard, int step, const QString &pageName)
{
    return QStringLiteral("%1-wizard-%2-%3").arg(QLatin1String(wizard)).arg(step).arg(pageSlug(pageName));
}

// Every page of the export wizard on a table export of two SCOTT tables, which is then submitted
// and leaves its dump file and log in DATA_PUMP_DIR; the schema page from a schema export.
void exportWizard()
{
    {
        exptest::Wizard e(QStringLiteral("SCOTT"), mainDatabase);
        e.w->show();
        e.setMode(exptest::ExportMode::Table);
        for (int step = 1; step <= exportwiz::pageCount; ++step) {
            e.fillActivePage(exportJob);
            save(e.w.get(), wizardShotName("export", step, e.pageName()));
            if (e.page() == exportwiz::tsFinish)
                break;
            const QStringList shown = e.next();
            if (!shown.isEmpty())
                return fail(QStringLiteral("export wizard: ") + shown.join(QLatin1Char('|')));
        }
        e.ui.yesNoAnswers = {true};
        e.w->bFinish()->click();
        if (e.w->resultMarker() != QLatin1String("mrOK"))
            fail(QStringLiteral("export wizard: the job was not submitted: ")
                 + e.ui.messageTexts().join(QLatin1Char('|')));
    }
    exptest::Wizard s(QStringLiteral("SCOTT"), mainDatabase);
    s.w->show();
    s.setMode(exptest::ExportMode::Schema);
    int step = 1;
    for (; step <= exportwiz::pageCount && s.page() != exportwiz::tsSchema; ++step) {
        s.fillActivePage(QStringLiteral("SCOTT_SCHEMA"));
        if (!s.next().isEmpty())
            return fail(QStringLiteral("export wizard: no schema page"));
    }
    s.fillActivePage();
    save(s.w.get(), wizardShotName("export", step, s.pageName()));
}

// Every page of the import wizard on a table import from the export's dump file.
void importWizard()
{
    imptest::Wizard i(QStringLiteral("SCOTT"), mainDatabase);
    i.w->show();
    i.onDirPage = [&i] { i.w->dirPage()->cbImpFile()->setEditText(exportJob.toLower() + QStringLiteral(".dmp")); };
    i.setMode(imptest::ImportMode::Table);
    for (int step = 1; step <= importwiz::pageCount; ++step) {
        i.fillActivePage(QStringLiteral("RESTORE_TABLES"));
        save(i.w.get(), wizardShotName("import", step, i.pageName()));
        if (i.page() == importwiz::tsFinish)
            break;
        const QStringList shown = i.next();
        if (!shown.isEmpty())
            return fail(QStringLiteral("import wizard: ") + shown.join(QLatin1Char('|')));
    }
}

// A schema export of SCOTT that runs for an hour of the practice server's clock.
void startLongExport(const QString &database, const QString &job)
{
    sandbox::DataPumpJobs::setJobSeconds(database, 3600);
    const db::SessionPtr s = sandboxtest::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"), database);
    db::PlSqlBlock b(s, QStringLiteral("declare hd number; begin\n"
                                       "  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, :job);\n"
                                       "  dbms_datapump.add_file(hd, lower(:job) || '.dmp', 'DATA_PUMP_DIR');\n"
                                       "  dbms_datapump.add_file(hd, lower(:job) || '.log', 'DATA_PUMP_DIR', NULL, "
                                       "dbms_datapump.ku$_file_type_log_file);\n"
                                       "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;"));
    b.param(QStringLiteral("job")).setString(job);
    b.execute();
}

void expandAll(TfrmMain &w, nav::NavTreeModel &model, const nav::NavNode *node)
{
    for (int i = 0; i < node->childCount(); ++i) {
        const nav::NavNode *child = node->child(i);
        const bool dataPumpDir =
            child->as<nav::TDirNode>() && child->caption.startsWith(QLatin1String("DATA_PUMP_DIR"));
        if (child->childCount() > 0 && (!child->as<nav::TDirNode>() || dataPumpDir)) {
            w.tvMain()->expand(model.indexOf(child));
            expandAll(w, model, model.nodeOf(model.indexOf(child)));
        }
    }
}

nav::NavNode *findNode(const nav::NavNode *under, const std::function<bool(const nav::NavNode *)> &match)
{
    for (int i = 0; i < under->childCount(); ++i) {
        nav::NavNode *child = under->child(i);
        if (match(child))
            return child;
        if (nav::NavNode *deeper = findNode(child, match))
            return deeper;
    }
    return nullptr;
}

QMdiSubWindow *lastChildFrame(const TfrmMain &w)
{
    const QList<QWidget *> children = w.childWindows();
    return children.isEmpty() ? nullptr : qobject_cast<QMdiSubWindow *>(children.last()->parentWidget());
}

// Runs a command on a node and saves the child window it opens.
void childWindow(TfrmMain &w, nav::NavNode *node, const char *command, const QString &name)
{
    if (!node)
        return fail(name + QStringLiteral(": no node"));
    w.navigator()->focus(node);
    const int before = int(w.childWindows().size());
    w.action(QString::fromLatin1(command))->trigger();
    settle();
    QMdiSubWindow *frame = lastChildFrame(w);
    if (int(w.childWindows().size()) <= before || !frame)
        return fail(name + QStringLiteral(": no window opened"));
    frame->showNormal();
    frame->setGeometry(0, 0, 900, 620);
    QTest::qWait(300); // the first refresh of a monitor
    save(frame, name);
    frame->close();
    settle();
}

// The main window with SCOTT on two practice databases, a running export in each, the jobs and
// DATA_PUMP_DIR expanded; then the monitor of a job and the file windows.
void mainWindow()
{
    startLongExport(mainDatabase, QStringLiteral("DAILY_SCHEMA"));
    startLongExport(secondDatabase, QStringLiteral("WEEKLY_SCHEMA"));
    sandbox::Clock::advance(20 * 60 * 1000); // a third of the way through

    ConnectFixture f;
    TfrmMain w;
    w.resize(1100, 720);
    w.show();
    if (auto *dock = w.findChild<QDockWidget *>())
        w.resizeDocks({dock}, {330}, Qt::Horizontal); // room for the captions
    for (const QString &database : {mainDatabase, secondDatabase}) {
        f.answerDialog(QStringLiteral("scott"), QStringLiteral("tiger"), database);
        w.action(QStringLiteral("actConn"))->trigger();
        settle();
    }
    if (w.navigator()->SessionNodes().size() != 2)
        return fail(QStringLiteral("main window: ") + f.ui.messageTexts().join(QLatin1Char('|')));
    nav::NavTreeModel &model = *w.navigator()->model();
    expandAll(w, model, model.root());
    nav::NavNode *first = w.navigator()->SessionNodes().front();
    nav::NavNode *job = findNode(first, [](const nav::NavNode *n) { return n->as<nav::TPumpNode>() != nullptr; });
    if (job)
        w.navigator()->focus(job);
    save(&w, QStringLiteral("main-window"));

    auto file = [&](const QString &fileName) {
        return findNode(first, [&](const nav::NavNode *n) {
            const auto *f = n->as<nav::TFileNode>();
            return f && f->FileName == fileName;
        });
    };
    // The details of a dump file: size, time and header. The file gets the practice server's
    // stopped clock as its time, so that the picture is the same in every run.
    if (nav::NavNode *dump = file(exportJob.toLower() + QStringLiteral(".dmp"))) {
        const auto *payload = dump->parent()->as<nav::TDirNode>();
        QFile onDisk(sandbox::SandboxPaths::hostPath(mainDatabase, payload->DirPath, false) + QLatin1Char('/')
                     + dump->as<nav::TFileNode>()->FileName);
        if (!onDisk.open(QIODevice::ReadWrite)
            || !onDisk.setFileTime(sandbox::Clock::now(), QFileDevice::FileModificationTime))
            fail(QStringLiteral("main window: the dump file's time"));
        onDisk.close();
        w.navigator()->focus(dump);
        settle();
        save(&w, QStringLiteral("main-window-file-details"));
    } else {
        fail(QStringLiteral("main window: no dump file"));
    }

    childWindow(w, job, "actOpenJob", QStringLiteral("job-monitor"));
    childWindow(w, file(exportJob.toLower() + QStringLiteral(".dmp")), "actFileInfo",
                QStringLiteral("file-information"));
    childWindow(w, file(exportJob.toLower() + QStringLiteral(".log")), "actViewFile", QStringLiteral("file-view"));
    if (!f.ui.messageTexts().isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(f.ui.messageTexts().join(QLatin1Char('|'))));
}

// The icon set: every picture at 16 and 32 pixels with its alias.
void iconSet()
{
    QWidget sheet;
    sheet.setWindowTitle(QStringLiteral("Icon set"));
    auto *grid = new QGridLayout(&sheet);
    const QStringList aliases = ui::ImageList::aliases();
    const int columns = 4;
    for (int i = 0; i < aliases.size(); ++i) {
        const QIcon icon = ui::ImageList::named(aliases.at(i));
        auto *small = new QLabel(&sheet);
        small->setPixmap(icon.pixmap(16, 16));
        auto *large = new QLabel(&sheet);
        large->setPixmap(icon.pixmap(32, 32));
        const int row = i / columns;
        const int column = (i % columns) * 3;
        grid->addWidget(small, row, column);
        grid->addWidget(large, row, column + 1);
        grid->addWidget(new QLabel(aliases.at(i), &sheet), row, column + 2);
    }
    sheet.show();
    save(&sheet, QStringLiteral("icon-set"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessaro_shots FOLDER\n");
        return 2;
    }
    // One look wherever it runs: Fusion under the program's style, a font every Debian has.
    QApplication::setStyle(new ui::ProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    app::configureApplication();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    outputDir = QDir(QString::fromLocal8Bit(argv[1]));
    if (!outputDir.mkpath(QStringLiteral(".")))
        return 2;
    scaleName = QString::number(qRound(application.devicePixelRatio())) + QLatin1Char('x');

    sandboxtest::useTemporaryRoot();
    sandbox::Clock::set(shotTime);
    for (const QString &database : {mainDatabase, secondDatabase})
        sandbox::DataPumpJobs::setJobSeconds(database, 0);

    iconSet();
    exportWizard();
    importWizard();
    mainWindow();
    sandbox::Clock::reset();
    return failures == 0 ? 0 : 1;
}
