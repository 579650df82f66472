// Folders and files the program uses: the common data folder, the script trace file named on the
// command line, the program's own folder and the folders of its help pages and SQL scripts.
#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// The program's data folder, ending with a separator, created on demand (for its owner only, see
// platform::ownerOnly); never fails. On Linux the
// user's data folder followed by "Brindlecove/Tessaro/"; the environment variable TESSARO_DATA_DIR
// replaces the base folder (tests use it).
QString CommonDataFolder();

// The script trace file named by the command line: exactly one argument gives a path; a bare file
// name (no folder separator) is put into CommonDataFolder(). No argument or several: empty.
QString traceFileFromArguments(const QStringList &arguments);

// The process-wide trace path, fixed at start-up; empty when no trace file was named.
QString &ScriptTracePath();

// The folder of the program file (TESSARO_PROGRAM_DIR overrides it for tests).
QString programFolder();
// The folders a resource folder of the program (Help, SQL) may be in, in the order they are tried:
// beside the program, as in the build folder, then in the installed data folder
// programFolder()/../share/tessaro/, as the package lays it out. Clean absolute paths.
QStringList resourceFolderCandidates(const QString &name);
// The first of resourceFolderCandidates(name) that is a folder; empty when none is.
QString resourceFolder(const QString &name);
// The program file's modification date in the user's short date format.
QString programBuildDate();

} // namespace ui
