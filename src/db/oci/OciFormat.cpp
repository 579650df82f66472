// Connect identifiers and release numbers.
#include "db/oci/OciFormat.h"

#include <QRegularExpression>

namespace oci::format {

QString connectIdentifier(const QString &server, bool direct)
{
    const QString text = server.trimmed();
    if (!direct)
        return text;
    static const QRegularExpression hostPortSid(QStringLiteral("^([A-Za-z0-9._-]+):([0-9]{1,5}):([A-Za-z0-9_$#]+)$"));
    const QRegularExpressionMatch m = hostPortSid.match(text);
    if (!m.hasMatch())
        return text;
    return QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2))(CONNECT_DATA=(SID=%3)))")
        .arg(m.captured(1), m.captured(2), m.captured(3));
}

QString releaseText(ub4 v)
{
    const ub4 major = (v >> 24) & 0xFF;
    ub4 fields[5] = {major, 0, 0, 0, 0};
    if (major < 18) {
        fields[1] = (v >> 20) & 0x0F;
        fields[2] = (v >> 12) & 0xFF;
        fields[3] = (v >> 8) & 0x0F;
        fields[4] = v & 0xFF;
    } else {
        fields[1] = (v >> 16) & 0xFF;
        fields[2] = (v >> 12) & 0x0F;
        fields[3] = (v >> 4) & 0xFF;
        fields[4] = v & 0x0F;
    }
    QStringList parts;
    for (ub4 f : fields)
        parts << QString::number(f);
    return parts.join(QLatin1Char('.'));
}

} // namespace oci::format
