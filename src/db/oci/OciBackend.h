// Oracle databases through an installed Oracle client library, loaded at run time. The backend
// takes every server text (it is meant to be the registry's default): TNS aliases, Easy Connect,
// descriptors, and host:port:SID given as direct.
#pragma once

#include "db/Backend.h"

namespace oci {

class OciBackend : public db::Backend {
public:
    QString name() const override { return QStringLiteral("oci"); }
    bool accepts(const QString &) const override { return true; }
    // Throws db::DbError: the loader's message when no client library is found, else the server's.
    std::shared_ptr<db::Connection> connect(const db::ConnectParams &params) override;
};

} // namespace oci
