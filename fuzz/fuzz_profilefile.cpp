// Arbitrary bytes read as the profile file. A damaged record ends the loading with an error text;
// exceptions, crashes and sanitizer reports are findings.
#include "connect/ProfileFile.h"
#include "ui/Paths.h"
#include "ui/Platform.h"
#include "ui/Settings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The reader is given its passphrase, so the settings store and the data folder of the program
// (ui/Settings.cpp, ui/Paths.cpp, which bring the widgets with them) are never used.
namespace ui {
QSettings *openSettingsStore()
{
    std::abort();
}
QString CommonDataFolder()
{
    std::abort();
}
namespace platform {
// The reader only creates a missing file (ui/Platform.cpp brings the widgets with it too).
QFileDevice::Permissions ownerOnly(bool)
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}
bool restrictToOwner(const QString &)
{
    std::abort();
}
bool restrictToOwner(QFileDevice &)
{
    std::abort();
}
} // namespace platform
} // namespace ui

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("bcprofile.cfg"));
    static const QString passphrase = conn::builtInProfilePassphrase();
    FILE *f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        std::abort();
    const conn::ProfileLoadResult result = conn::ProfileFile::load(path, passphrase);
    // Every record that loaded took at least 4 + 12 bytes (a length and one Base64 block).
    if (qsizetype(size) < result.profiles.size() * 16)
        std::abort();
    return 0;
}
