// The data layer's trace switch.
#include "db/Trace.h"

#include "db/SqlText.h"

#include <QByteArray>
#include <cstdio>

namespace db::trace {

namespace {
int mask()
{
    static const int value = qEnvironmentVariableIntValue("TESSARO_TRACE");
    return value;
}
} // namespace

bool enabled(Channel channel)
{
    return (mask() & channel) != 0;
}

void write(Channel channel, const QString &line)
{
    if (!enabled(channel))
        return;
    const char *tag = channel == Loading ? "load" : channel == Sql ? "sql" : "error";
    std::fprintf(stderr, "[tessaro %s] %s\n", tag, line.toUtf8().constData());
}

void statement(const QString &sql)
{
    if (enabled(Sql))
        write(Sql, sqltext::maskSecrets(sql));
}

} // namespace db::trace
