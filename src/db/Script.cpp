// Scripts: split into statements and run one by one, stopping at the first failure.
#include "db/Script.h"

#include "db/SqlText.h"
#include "db/Trace.h"

namespace db {

Script::Script(SessionPtr session, const QString &sql) : m_session(std::move(session)), m_sql(sql)
{}

void Script::execute()
{
    m_session->connection(); // a disconnected session fails even for an empty script
    for (const QString &statement : sqltext::splitScript(m_sql)) {
        Connection &connection = m_session->connection();
        trace::statement(statement);
        if (sqltext::isQuery(statement)) {
            std::unique_ptr<Cursor> cursor = connection.query(statement, {});
            std::vector<QVariant> row;
            while (cursor->fetch(row)) {
            }
        } else {
            ParamList none;
            connection.execute(statement, none);
        }
    }
}

} // namespace db
