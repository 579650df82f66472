// The start-up sequence in its fixed order.
#include "app/Startup.h"

#include "app/TfrmMain.h"
#include "app/TfrmSplash.h"
#include "db/BackendRegistry.h"
#include "db/FaultInjection.h"
#include "db/oci/OciBackend.h"
#include "sandbox/SandboxBackend.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/ImageList.h"
#include "ui/Paths.h"
#include "ui/ProgramStyle.h"
#include "ui/RecordingInteraction.h"
#include "ui/Settings.h"
#include "ui/Version.h"

#include <QApplication>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>

namespace app {

using namespace ui;

namespace {

void wait(int ms)
{
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// "Help pages: FOLDER", or where they were looked for.
QString folderLine(const QString &caption, const QString &name)
{
    const QString folder = resourceFolder(name);
    if (!folder.isEmpty())
        return caption + folder;
    return caption
           + QStringLiteral("not found (looked in %1)").arg(resourceFolderCandidates(name).join(QStringLiteral(", ")));
}

bool asksForAnswer(const char *argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "--version") == 0;
}

} // namespace

std::optional<QString> commandLineAnswer(const QStringList &arguments)
{
    if (arguments.contains(QLatin1String("--help"))) {
        return QStringLiteral(
                   "Usage: tessaro [TRACEFILE]\n"
                   "       tessaro --help | --version\n"
                   "Starts Tessaro, the desktop client for Oracle Data Pump.\n"
                   "  TRACEFILE  the script trace file that receives the text of every submitted job; a bare\n"
                   "             file name goes into the data folder (~/.local/share/Brindlecove/Tessaro/, or\n"
                   "             Brindlecove/Tessaro/ under TESSARO_DATA_DIR), a path with a folder is used as given\n"
                   "  --help     prints this text and ends\n"
                   "  --version  prints the program's name and version and ends\n")
               + folderLine(QStringLiteral("Help pages:  "), QStringLiteral("Help")) + QLatin1Char('\n')
               + folderLine(QStringLiteral("SQL scripts: "), QStringLiteral("SQL")) + QLatin1Char('\n');
    }
    if (arguments.contains(QLatin1String("--version")))
        return QStringLiteral("tessaro " TESSARO_VERSION "\n");
    return std::nullopt;
}

int splashWaitMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TESSARO_SPLASH_WAIT_MS", &ok);
    return ok ? ms : 3000;
}

void configureApplication()
{
    QApplication::setOrganizationName(QStringLiteral("Brindlecove"));
    QApplication::setApplicationName(applicationTitle);
    QApplication::setApplicationVersion(programVersion);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return; // answering --help or --version: no window will show
    // Dialog buttons without pictures, message boxes with the program's own; the logo in every size
    // a desktop asks for.
    InstallProgramStyle();
    QApplication::setWindowIcon(ImageList::logoIcon());
    // No separate display name: Qt would append it to the caption of every window, and the
    // application name already serves as the title the desktop shows.
}

int runTessaro(int &argc, char **argv)
{
    // --help and --version are answered without a display: a core application object suffices.
    if (std::any_of(argv + 1, argv + argc, asksForAnswer)) {
        QCoreApplication core(argc, argv);
        configureApplication();
        QTextStream(stdout) << *commandLineAnswer(QCoreApplication::arguments().mid(1));
        return 0;
    }
    QApplication application(argc, argv);
    configureApplication();

    // Scripted runs answer every question No and write every message to standard error.
    std::unique_ptr<RecordingInteraction> scripted;
    if (qEnvironmentVariableIntValue("TESSARO_SCRIPTED") == 1) {
        scripted = std::make_unique<RecordingInteraction>(true);
        setInteraction(scripted.get());
    }

    // The built-in practice server answers the SANDBOX database texts; every other text goes to
    // the Oracle client library, loaded when first needed.
    sandbox::registerBackend();
    db::BackendRegistry::setDefault(std::make_shared<oci::OciBackend>());
    // A tester may rehearse database failures in the running program (TESSARO_FAULT).
    QString faultReason;
    if (!db::FaultInjection::installFromEnvironment(&faultReason))
        interaction().errorBox(faultReason);

    // 1. Defaults are in place from the start; 2. the settings are read.
    ApplyDefaultSettings();
    try {
        ReadSettings();
    } catch (const SettingsError &e) {
        interaction().errorBox(e.text());
        return 1;
    }

    // 3. The splash, then the first wait.
    auto *splash = new TfrmSplash;
    splash->show();
    setSplashWindow(splash); // put away before any message box, which it would otherwise cover
    splash->repaint();
    wait(splashWaitMs());
    // 4.
    splash->setStatus(QStringLiteral("Initializing..."));
    // 5. The trace file from the single argument.
    ScriptTracePath() = traceFileFromArguments(QApplication::arguments().mid(1));
    // 6. The application's title is its name, "Tessaro", given above (configureApplication).
    // 7.
    splash->setStatus(QStringLiteral("Loading resources..."));
    // 8.
    TfrmMain mainWindow;
    // 9.
    splash->repaint();
    wait(splashWaitMs());
    // 10.
    splash->close();
    // 11.
    mainWindow.show();
    const int status = QApplication::exec();
    setInteraction(nullptr);
    return status;
}

} // namespace app
