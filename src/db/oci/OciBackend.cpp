// The client library backend.
#include "db/oci/OciBackend.h"

#include "db/oci/OciConnection.h"

namespace oci {

std::shared_ptr<db::Connection> OciBackend::connect(const db::ConnectParams &params)
{
    return OciConnection::open(params);
}

} // namespace oci
