// Pure conversions of the client library backend: the connect identifier sent for a server text,
// and the dotted form of a server release number.
#pragma once

#include "db/oci/OciApi.h"

#include <QString>

namespace oci::format {

// The text given to the client to attach. With direct set, "host:port:SID" (host of letters,
// digits, '.', '-' and '_'; port digits; SID of letters, digits, '_', '$' and '#') becomes
// (DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=host)(PORT=port))(CONNECT_DATA=(SID=SID))); every
// other text (a TNS alias, Easy Connect, a descriptor) is returned trimmed but otherwise as it is.
QString connectIdentifier(const QString &server, bool direct);

// "19.3.0.0.0" for the release number 0x13030000: the five fields, decoded by the layout of
// releases before 18 or from 18 on, as the major number says.
QString releaseText(ub4 version);

} // namespace oci::format
