// The sandbox as a backend of the data layer: it serves the server texts SANDBOX and SANDBOX-<x>
// (case ignored). Unknown SANDBOX-<x> texts fail with ORA-12154 like an unknown alias would.
#pragma once

#include "db/Backend.h"

namespace sandbox {

class SandboxBackend : public db::Backend {
public:
    QString name() const override { return QStringLiteral("sandbox"); }
    bool accepts(const QString &server) const override;
    std::shared_ptr<db::Connection> connect(const db::ConnectParams &params) override;
};

// Registers the sandbox with db::BackendRegistry; called once at start-up (later calls do nothing).
void registerBackend();

} // namespace sandbox
