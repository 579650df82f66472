// Registration of the sandbox backend.
#include "sandbox/SandboxBackend.h"

#include "db/BackendRegistry.h"
#include "sandbox/SandboxConnection.h"
#include "sandbox/storage/DatabaseProfile.h"

#include <QMutex>

namespace sandbox {

bool SandboxBackend::accepts(const QString &server) const
{
    return DatabaseProfile::isSandboxText(server);
}

std::shared_ptr<db::Connection> SandboxBackend::connect(const db::ConnectParams &params)
{
    return SandboxConnection::open(params);
}

void registerBackend()
{
    static QMutex mutex;
    static bool done = false;
    QMutexLocker lock(&mutex);
    if (done)
        return;
    db::BackendRegistry::add(std::make_shared<SandboxBackend>());
    done = true;
}

} // namespace sandbox
