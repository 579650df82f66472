// The registry of backends, chosen by server text.
#include "db/BackendRegistry.h"

#include "db/ClientErrors.h"
#include "db/DbError.h"

#include <QMutex>
#include <vector>

namespace db {

namespace {

// Stands in for the client library backend until one is registered: every text it is asked to
// resolve is unknown.
class UnresolvedBackend : public Backend {
public:
    QString name() const override { return QStringLiteral("unresolved"); }
    bool accepts(const QString &) const override { return true; }
    std::shared_ptr<Connection> connect(const ConnectParams &) override
    {
        throw DbError(QString::fromLatin1(errors::unresolvedIdentifier));
    }
};

struct Registry {
    QMutex mutex;
    std::vector<std::shared_ptr<Backend>> backends;
    std::shared_ptr<Backend> fallback;
    std::function<std::shared_ptr<Backend>(std::shared_ptr<Backend>)> wrapper;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

void BackendRegistry::add(std::shared_ptr<Backend> backend)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.backends.push_back(std::move(backend));
}

void BackendRegistry::remove(const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    std::erase_if(r.backends, [&](const std::shared_ptr<Backend> &b) { return b->name() == name; });
    if (r.fallback && r.fallback->name() == name)
        r.fallback.reset();
}

void BackendRegistry::setDefault(std::shared_ptr<Backend> backend)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.fallback = std::move(backend);
}

void BackendRegistry::setWrapper(std::function<std::shared_ptr<Backend>(std::shared_ptr<Backend>)> wrapper)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.wrapper = std::move(wrapper);
}

std::shared_ptr<Backend> BackendRegistry::forServer(const QString &server)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    std::shared_ptr<Backend> chosen;
    for (const auto &b : r.backends)
        if (b->accepts(server)) {
            chosen = b;
            break;
        }
    if (!chosen)
        chosen = r.fallback ? r.fallback : std::make_shared<UnresolvedBackend>();
    return r.wrapper ? r.wrapper(chosen) : chosen;
}

} // namespace db
