// Operating-system questions: 64-bit advice, the Oracle client location, path separators and the
// keyboard lock keys.
#include "ui/Platform.h"

#include "db/oci/OciLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#if defined(Q_OS_WIN)
#include <QSettings>
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace ui::platform {

namespace {
// Empty means isRunningOnWow64 asks the system; setWow64Override sets or clears it.
std::optional<bool> wow64Override;
} // namespace

void setWow64Override(std::optional<bool> answer)
{
    wow64Override = answer;
}

bool isRunningOnWow64()
{
    if (wow64Override)
        return *wow64Override;
#if defined(Q_OS_WIN)
    // IsWow64Process is looked up at run time. When it is absent, result stays FALSE and ok stays
    // true, so the answer is false.
    HMODULE kernel = LoadLibraryW(L"kernel32.dll");
    if (!kernel)
        throw std::runtime_error("Unable to load kernel32.dll");
    using Fn = BOOL(WINAPI *)(HANDLE, PBOOL);
    auto fn = reinterpret_cast<Fn>(GetProcAddress(kernel, "IsWow64Process"));
    BOOL result = FALSE;
    bool ok = true;
    if (fn)
        ok = fn(GetCurrentProcess(), &result) != 0;
    // The library is released before any throw, so the failure path leaves no handle behind.
    FreeLibrary(kernel);
    if (!ok)
        throw std::runtime_error("IsWow64Process failed");
    return result != 0;
#else
    return false;
#endif
}

QString oracleDefaultHome()
{
    const QString notFound = QStringLiteral("Not found");
#if defined(Q_OS_WIN)
    QSettings homes(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE\\ALL_HOMES"), QSettings::NativeFormat);
    const QString home = homes.value(QStringLiteral("Default_Home")).toString();
    return home.isEmpty() ? notFound : home;
#else
    // The files the client library loader tries, in its order; a bare name is looked for along
    // the library path, as the loader would.
    for (const QString &candidate : oci::candidateLibraryPaths()) {
        // An absolute candidate counts only if the file itself exists, and then its folder is
        // returned. Otherwise the search moves on to the next candidate without looking along any
        // path.
        if (QFileInfo(candidate).isAbsolute()) {
            if (QFileInfo::exists(candidate))
                return QDir::cleanPath(QFileInfo(candidate).absolutePath());
            continue;
        }
        // For a bare name, only the LD_LIBRARY_PATH entries are searched, in order. The first
        // folder holding the file is returned, and empty entries are skipped.
        const QStringList folders = qEnvironmentVariable("LD_LIBRARY_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
        for (const QString &folder : folders)
            if (QFileInfo::exists(QDir(folder).filePath(candidate)))
                return QDir::cleanPath(folder);
    }
    return notFound;
#endif
}

bool hasPathSeparator(const QString &path)
{
#if defined(Q_OS_WIN)
    return path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char('/'));
#else
    return path.contains(QLatin1Char('/'));
#endif
}

std::optional<KeyboardLocks> keyboardLocks()
{
#if defined(Q_OS_WIN)
    KeyboardLocks locks;
    // The low bit of GetKeyState holds the key's toggle state, so each lock reads as on or off,
    // not as pressed.
    locks.caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    locks.num = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    locks.scroll = (GetKeyState(VK_SCROLL) & 1) != 0;
    return locks;
#else
    // On X11 the indicator state comes from Xlib's keyboard extension, loaded at run time so the
    // program does not depend on X11 elsewhere.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without an X11 display, for example under Wayland or without a GUI application, the lock
    // states are not known.
    if (!x11 || !x11->display())
        return std::nullopt;
    // The static is loaded once per process, and a failed load stays null for every later call.
    static void *lib = dlopen("libX11.so.6", RTLD_LAZY);
    if (!lib)
        return std::nullopt;
    using GetIndicatorState = int (*)(void *, unsigned int, unsigned int *);
    static auto fn = reinterpret_cast<GetIndicatorState>(dlsym(lib, "XkbGetIndicatorState"));
    if (!fn)
        return std::nullopt;
    unsigned int state = 0;
    const unsigned int useCoreKeyboard = 0x0100;
    // A nonzero status counts as failure. Otherwise the three indicator bits are read into the
    // flags.
    if (fn(x11->display(), useCoreKeyboard, &state) != 0)
        return std::nullopt;
    KeyboardLocks locks;
    locks.caps = state & 0x1;
    locks.num = state & 0x2;
    locks.scroll = state & 0x4;
    return locks;
#endif
}

QFileDevice::Permissions ownerOnly(bool folder)
{
    // Read and write for the owner. A folder also needs ExeOwner so the owner can enter it and
    // list its entries.
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (folder)
        p |= QFileDevice::ExeOwner;
    return p;
}

bool restrictToOwner(const QString &path)
{
    // Whether the path is a folder is decided at call time. A missing path counts as a file, and
    // the call then reports the system's refusal as false.
    return QFile::setPermissions(path, ownerOnly(QFileInfo(path).isDir()));
}

bool restrictToOwner(QFileDevice &file)
{
    return file.setPermissions(ownerOnly(false));
}

} // namespace ui::platform
