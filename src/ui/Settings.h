// The process-wide settings: twelve values kept per user (the registry key
// HKEY_CURRENT_USER\Software\Brindlecove\Tessaro on Windows, ~/.config/Brindlecove/Tessaro.conf
// elsewhere), read at start-up and written when the main window closes.
#pragma once

#include <QString>
#include <stdexcept>

class QSettings;

namespace ui {

struct Settings {
    bool DBListVisible = true;
    bool showHint = true;
    bool bit64Warn = true;
    int DBListWidth = 185;
    QString DBUserName = QStringLiteral("System");
    QString DBServer = QStringLiteral("DBAlias");
    int lastProfile = -1;
    QString SoftwareVersion;
    bool WindowMaximized = false;
    int refreshRate = 30;
    int winWidth = 850;
    int winHeight = 550;

    bool operator==(const Settings &) const = default;
};

// A stored value that cannot be read as its kind. Ends the read at that value.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The one settings record of the process.
Settings &settings();
// Sets every value to its default.
void ApplyDefaultSettings();
// Loads the values in table order, first writing each missing one from memory. Throws SettingsError
// for a value of the wrong kind (later values keep their in-memory values); the existence check of
// the key and its message happen in any case.
void ReadSettings();
// Stores all twelve values in table order.
void WriteSettings();

// The store behind the settings; QSettings of organization "Brindlecove", application "Tessaro".
QSettings *openSettingsStore();
// The message shown when the key cannot be created or read.
extern const QString settingsKeyMessage;

} // namespace ui
