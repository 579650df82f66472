// The start-up sequence: settings, splash, trace file, main window, message loop.
#pragma once

namespace app {

// Runs the program; returns its exit status (1 when the settings could not be read at start).
int runTessaro(int &argc, char **argv);

// Names the application object: organization and application name (they locate the settings) and
// version. The application's title, "Tessaro", is its name.
void configureApplication();

// The splash waits in milliseconds: 3000, or TESSARO_SPLASH_WAIT_MS for tests and scripted runs.
int splashWaitMs();

} // namespace app
