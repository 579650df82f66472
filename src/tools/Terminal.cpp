// Reading a line without echo: termios on POSIX systems, the console mode on Windows.
#include "tools/Terminal.h"

#include <cstdio>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace tools {

namespace {

// One line of standard input without its line end; false at the end of the input.
bool readLine(std::string &line)
{
    line.clear();
    int ch;
    while ((ch = std::fgetc(stdin)) != EOF && ch != '\n')
        line.push_back(char(ch));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return ch != EOF || !line.empty();
}

} // namespace

std::optional<QString> readHiddenLine(const QString &prompt)
{
    std::string line;
    bool read = false;
#ifdef Q_OS_WIN
    if (!_isatty(_fileno(stdin)))
        return std::nullopt;
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool haveMode = GetConsoleMode(input, &mode) != 0;
    if (haveMode)
        SetConsoleMode(input, mode & ~DWORD(ENABLE_ECHO_INPUT));
    read = readLine(line);
    if (haveMode)
        SetConsoleMode(input, mode);
#else
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios saved{};
    const bool haveMode = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveMode) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL; // the line end still shows, so the next output starts on a new line
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    read = readLine(line);
    if (haveMode)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
#endif
    if (!read)
        return std::nullopt;
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

} // namespace tools
