// The one piece of tessaro-job that depends on the operating system: reading a password from the
// terminal without showing it.
#pragma once

#include <QString>
#include <optional>

namespace tools {

// Writes the prompt to standard error and reads one line from the terminal with echo off. nullopt
// when standard input is not a terminal (cron, a pipe) or the input ended before a line.
std::optional<QString> readHiddenLine(const QString &prompt);

} // namespace tools
