// The table of sandbox databases.
#include "sandbox/storage/DatabaseProfile.h"

namespace sandbox {

// Takes the first dot-separated field as a number: "11.2.0.4.0" gives 11, and a non-numeric field
// gives 0.
int DatabaseProfile::majorVersion() const
{
    return version.section(QLatin1Char('.'), 0, 0).toInt();
}

// Broader than forText, since any trimmed, case-insensitive text starting with SANDBOX- passes.
// "sandbox-foo" is accepted here, while forText returns nullopt for it.
bool DatabaseProfile::isSandboxText(const QString &server)
{
    const QString t = server.trimmed().toUpper();
    return t == QLatin1String("SANDBOX") || t.startsWith(QLatin1String("SANDBOX-"));
}

std::optional<DatabaseProfile> DatabaseProfile::forText(const QString &server)
{
    struct Row {
        const char *name;
        const char *version;
        bool windows;
        bool java;
    };
    // "SANDBOX" and "SANDBOX-11.2" give the same version. Only SANDBOX-10.2 sets windows, and only
    // SANDBOX-NOJAVA clears java.
    static const Row table[] = {
        {"SANDBOX", "11.2.0.4.0", false, true},      {"SANDBOX-9.2", "9.2.0.8.0", false, true},
        {"SANDBOX-10.1", "10.1.0.5.0", false, true}, {"SANDBOX-10.2", "10.2.0.5.0", true, true},
        {"SANDBOX-11.1", "11.1.0.7.0", false, true}, {"SANDBOX-11.2", "11.2.0.4.0", false, true},
        {"SANDBOX-12.1", "12.1.0.2.0", false, true}, {"SANDBOX-NOJAVA", "11.2.0.4.0", false, false},
    };
    const QString t = server.trimmed().toUpper();
    for (const Row &r : table) {
        // An entry matches only when it equals the whole text after trimming and upper-casing.
        if (t == QLatin1String(r.name))
            return DatabaseProfile{QString::fromLatin1(r.name), QString::fromLatin1(r.version), r.windows, r.java};
    }
    return std::nullopt;
}

} // namespace sandbox
