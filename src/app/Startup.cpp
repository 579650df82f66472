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
#include <QTimer>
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

} // namespace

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
    // Dialog buttons without pictures, message boxes with the program's own; the logo in every size
    // a desktop asks for.
    InstallProgramStyle();
    QApplication::setWindowIcon(ImageList::logoIcon());
    // No separate display name: Qt would append it to the caption of every window, and the
    // application name already serves as the title the desktop shows.
}

int runTessaro(int &argc, char **argv)
{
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
