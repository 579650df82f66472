// What the benchmarks share: a practice server of their own in a temporary folder, and sessions
// opened on it through the data layer.
#pragma once

#include "db/Session.h"
#include "sandbox/SandboxBackend.h"

#include <QTemporaryDir>

namespace bench {

// Points the sandbox at a fresh temporary folder for the life of the object.
struct TemporarySandbox {
    TemporarySandbox()
    {
        qputenv("TESSARO_SANDBOX_DIR", dir.path().toUtf8());
        sandbox::registerBackend();
    }
    QTemporaryDir dir;
};

inline db::SessionPtr logon(const QString &user, const QString &password,
                            const QString &server = QStringLiteral("SANDBOX"))
{
    db::SessionPtr s = db::Session::create();
    s->setUserName(user);
    s->setPassword(password);
    s->setServer(server);
    s->connect();
    return s;
}

} // namespace bench
