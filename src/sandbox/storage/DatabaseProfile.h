// What each sandbox database text stands for: the folder name of its state, the Oracle release it
// plays, the server platform (Windows or Unix paths) and whether Java is installed.
#pragma once

#include <QString>
#include <optional>

namespace sandbox {

struct DatabaseProfile {
    QString name;    // canonical upper-case text, also the folder name: "SANDBOX", "SANDBOX-10.2"
    QString version; // "11.2.0.4.0"
    bool windows = false;
    bool java = true;

    int majorVersion() const; // 11 for "11.2.0.4.0"
    // Passwords are compared without case before 11g, as those releases did.
    bool caseSensitivePasswords() const { return majorVersion() >= 11; }

    // True for "SANDBOX" and "SANDBOX-<anything>", case ignored.
    static bool isSandboxText(const QString &server);
    // The profile of a known database text; nothing for an unknown SANDBOX-xxx text.
    static std::optional<DatabaseProfile> forText(const QString &server);
};

} // namespace sandbox
