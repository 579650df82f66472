// The few questions asked of the operating system, each behind one function so that other systems
// only need another implementation here.
#pragma once

#include <QString>
#include <optional>

namespace app::platform {

// True when a 32-bit process runs on 64-bit Windows; false elsewhere.
bool isRunningOnWow64();
// Makes isRunningOnWow64 answer the given value (tests of the 64-bit advice); nullopt asks the system.
void setWow64Override(std::optional<bool> answer);

// The Oracle client the program would use: the default Oracle home on Windows, the folder of the
// Oracle client library elsewhere; "Not found" when there is none.
QString oracleDefaultHome();

// True when the text holds a folder separator of this platform.
bool hasPathSeparator(const QString &path);

struct KeyboardLocks {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};
// The lock keys' states where the platform lets us read them.
std::optional<KeyboardLocks> keyboardLocks();

} // namespace app::platform
