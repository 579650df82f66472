// Reading and writing the twelve settings in their fixed order.
#include "ui/Settings.h"

#include "ui/Interaction.h"
#include "ui/Version.h"

#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace ui {

// Shown as a message whenever the store cannot be confirmed after reading or writing, on any
// platform.
const QString settingsKeyMessage =
    QStringLiteral("Unable to create or read the registry key \\Software\\Brindlecove\\Tessaro\\");

namespace {

enum class Kind { Boolean, Integer, Text };

struct Field {
    const char *name;
    Kind kind;
    // Returns the address of one Settings member; the caller casts it back according to kind.
    void *(*member)(Settings &);
};

template <auto M> void *memberOf(Settings &s)
{
    // One instantiation per member pointer, so each table entry gets its own plain function
    // pointer.
    return &(s.*M);
}

// Table order is the order of reading and writing.
const Field fields[] = {
    {"DBListVisible", Kind::Boolean, memberOf<&Settings::DBListVisible>},
    {"showHint", Kind::Boolean, memberOf<&Settings::showHint>},
    {"bit64Warn", Kind::Boolean, memberOf<&Settings::bit64Warn>},
    {"DBListWidth", Kind::Integer, memberOf<&Settings::DBListWidth>},
    {"DBUserName", Kind::Text, memberOf<&Settings::DBUserName>},
    {"DBServer", Kind::Text, memberOf<&Settings::DBServer>},
    {"lastProfile", Kind::Integer, memberOf<&Settings::lastProfile>},
    {"SoftwareVersion", Kind::Text, memberOf<&Settings::SoftwareVersion>},
    {"WindowMaximized", Kind::Boolean, memberOf<&Settings::WindowMaximized>},
    {"refreshRate", Kind::Integer, memberOf<&Settings::refreshRate>},
    {"winWidth", Kind::Integer, memberOf<&Settings::winWidth>},
    {"winHeight", Kind::Integer, memberOf<&Settings::winHeight>},
};

QVariant storedForm(const Field &f, Settings &s)
{
    switch (f.kind) {
    // Booleans are stored as 1 or 0, as a registry DWORD would hold them; load reads any nonzero
    // integer as true.
    case Kind::Boolean: return *static_cast<bool *>(f.member(s)) ? 1 : 0;
    case Kind::Integer: return *static_cast<int *>(f.member(s));
    case Kind::Text: return *static_cast<QString *>(f.member(s));
    }
    return {};
}

// Reads an integer as a registry DWORD would hold it: a number, or text that is an integer in
// file-based stores.
bool readInteger(const QVariant &v, int *out)
{
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    // Any of the four integer types is accepted. Text is trimmed first, so " 42 " reads as 42,
    // while "abc" or a stored boolean fails.
    case QMetaType::ULongLong: *out = v.toInt(&ok); return ok;
    case QMetaType::QString: *out = v.toString().trimmed().toInt(&ok); return ok;
    default: return false;
    }
}

void load(const Field &f, const QVariant &v, Settings &s)
{
    // The error names the key, so the user can see which value in the store is wrong.
    const QString bad = QStringLiteral("Invalid data type for '%1'").arg(QLatin1String(f.name));
    switch (f.kind) {
    case Kind::Boolean: {
        int n = 0;
        if (!readInteger(v, &n))
            throw SettingsError(bad);
        *static_cast<bool *>(f.member(s)) = n != 0;
        break;
    }
    case Kind::Integer: {
        int n = 0;
        if (!readInteger(v, &n))
            throw SettingsError(bad);
        *static_cast<int *>(f.member(s)) = n;
        break;
    }
    case Kind::Text:
        // A text setting must already be stored as text; a number under a text key is rejected,
        // not converted.
        if (v.typeId() != QMetaType::QString)
            throw SettingsError(bad);
        *static_cast<QString *>(f.member(s)) = v.toString();
        break;
    }
}

// True when the store exists and can be read and written after the last operation.
bool keyExists(QSettings &store)
{
    // sync() writes out pending changes first, so status and file existence describe the store as
    // it now stands.
    store.sync();
    if (store.status() != QSettings::NoError)
        return false;
    // In native format on Windows, fileName is a registry path with backslashes only. A native
    // store with '/' is a file that must exist on disk.
    if (store.format() == QSettings::NativeFormat && !store.fileName().contains(QLatin1Char('/')))
        return true; // the Windows registry: a key path, not a file
    return QFileInfo::exists(store.fileName());
}

void checkKey(QSettings &store)
{
    // A failing store only shows a message and does not throw, so the caller carries on with the
    // in-memory settings.
    if (!keyExists(store))
        interaction().message(MessageIcon::Error, settingsKeyMessage);
}

} // namespace

Settings &settings()
{
    static Settings s;
    return s;
}

void ApplyDefaultSettings()
{
    // Resets every field to the defaults of a fresh Settings; the store is untouched until
    // WriteSettings runs.
    settings() = Settings();
}

QSettings *openSettingsStore()
{
    // A new store on each call, owned by the caller, who deletes it through unique_ptr.
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brindlecove"),
                         QStringLiteral("Tessaro"));
}

void ReadSettings()
{
    std::unique_ptr<QSettings> store(openSettingsStore());
    Settings &s = settings();
    try {
        for (const Field &f : fields) {
            const QString name = QLatin1String(f.name);
            // A missing key is first written from the current in-memory value. A fresh store
            // therefore fills with the defaults, and loading gives back that same value.
            if (!store->contains(name))
                store->setValue(name, storedForm(f, s));
            // load throws at the first bad key. Fields read before it keep their new values, and
            // later fields keep their old ones.
            load(f, store->value(name), s);
        }
    } catch (const SettingsError &) {
        // The store is still checked before rethrowing, so a store that cannot be written is
        // reported alongside the bad value.
        checkKey(*store);
        throw;
    }
    checkKey(*store);
}

void WriteSettings()
{
    std::unique_ptr<QSettings> store(openSettingsStore());
    Settings &s = settings();
    // Every field is written in table order, whether or not it changed.
    for (const Field &f : fields)
        store->setValue(QLatin1String(f.name), storedForm(f, s));
    checkKey(*store);
}

} // namespace ui
