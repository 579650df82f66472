// One trace switch for the data layer: the environment variable TESSARO_TRACE holds a bit mask,
// 1 = client library loading, 2 = SQL sent, 4 = errors. Lines go to standard error; passwords are
// never written.
#pragma once

#include <QString>

namespace db::trace {

enum Channel { Loading = 1, Sql = 2, Errors = 4 };

bool enabled(Channel channel);
void write(Channel channel, const QString &line);
// Writes a statement about to be sent on the Sql channel, its passwords masked.
void statement(const QString &sql);

} // namespace db::trace
