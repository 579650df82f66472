// One LOB locator bound to a statement or defined for a column: allocated on the connection's
// environment, optionally holding a temporary LOB with given bytes, read whole, and freed (with any
// temporary LOB it points to) when destroyed.
#pragma once

#include "db/oci/OciHandles.h"

#include <QByteArray>

namespace oci {

class OciLob {
public:
    explicit OciLob(OciHandles &handles);
    ~OciLob();
    OciLob(const OciLob &) = delete;
    OciLob &operator=(const OciLob &) = delete;

    // Makes the locator a temporary LOB (TEMP_BLOB or TEMP_CLOB) holding bytes (UTF-8 for a CLOB).
    void createTemporary(ub1 lobType, const QByteArray &bytes);
    // The address to bind or define (an OCILobLocator **).
    Handle *locatorAddress() { return &m_locator; }
    // The whole content: bytes of a BLOB, UTF-8 of a CLOB.
    QByteArray readAll(bool characters);

private:
    OciHandles &m_handles;
    Handle m_locator = nullptr;
};

} // namespace oci
