// The start-up sequence: settings, splash, trace file, main window, message loop.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

// Runs the program; returns its exit status (1 when the settings could not be read at start).
// --help or --version among the arguments prints the answer to standard output and ends with 0
// before any window or display is needed.
int runTessaro(int &argc, char **argv);

// What --help or --version among the arguments (without the program's name) asks to print: the
// usage with the folders the help pages and SQL scripts are taken from, or "tessaro VERSION".
// nullopt when neither is given: the program starts. Needs an application object (any kind).
std::optional<QString> commandLineAnswer(const QStringList &arguments);

// Names the application object: organization and application name (they locate the settings) and
// version. The application's title, "Tessaro", is its name.
void configureApplication();

// The splash waits in milliseconds: 3000, or TESSARO_SPLASH_WAIT_MS for tests and scripted runs.
int splashWaitMs();

} // namespace app
