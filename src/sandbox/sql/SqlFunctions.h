// Oracle functions that SQLite lacks, registered on each session's SQLite connection:
// ora_concat (NULL as empty text), ora_lpad/ora_rpad, ora_trunc, ora_to_char, ora_to_number
// (ORA-01722 on bad text), ora_to_date, ora_sys_context (USERENV values of the session) and the
// aggregate ora_single_row (ORA-01427 when a single-row subquery finds more rows).
#pragma once

#include <QString>

struct sqlite3;

namespace sandbox {

struct SessionContext;

namespace SqlFunctions {

// The context must outlive the connection's statements.
void registerAll(sqlite3 *db, const SessionContext *session);

// TO_CHAR of a value with a format: a date (kept as "YYYY-MM-DD HH24:MI:SS" text) written with the
// common format elements; anything else as it is.
QString formatted(const QString &value, const QString &format);

} // namespace SqlFunctions
} // namespace sandbox
