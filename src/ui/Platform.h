// The few questions asked of the operating system, each behind one function so that other systems
// only need another implementation here.
#pragma once

#include <QFileDevice>
#include <QString>
#include <optional>

namespace ui::platform {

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

// Access for the owner only: read and write for a file (0600 on Unix), read, write and search for a
// folder (0700). Given to QFile::open and QDir::mkdir when they create something, this becomes
// the mode on Unix and an access control list on Windows.
QFileDevice::Permissions ownerOnly(bool folder);
// Limits an existing file or folder (or the file an open QFileDevice writes) to its owner. On Unix
// this sets the mode. Qt 6.4 has no call that changes the access control list of an existing file
// on Windows (permissions there only set the read-only attribute), so on Windows this leaves the
// access as the folder passes it down; the data folder lies in the user's own profile and is
// created owner-only. False when the system refused.
bool restrictToOwner(const QString &path);
bool restrictToOwner(QFileDevice &file);

} // namespace ui::platform
