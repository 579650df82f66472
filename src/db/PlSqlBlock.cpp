// PL/SQL blocks: parameters found in the text, checked and sent, out values copied back.
#include "db/PlSqlBlock.h"

#include "db/ClientErrors.h"
#include "db/DbError.h"
#include "db/SqlText.h"
#include "db/Trace.h"

namespace db {

namespace {

QString withoutColon(const QString &name)
{
    return name.startsWith(u':') ? name.mid(1) : name;
}

} // namespace

PlSqlBlock::PlSqlBlock(SessionPtr session, const QString &sql) : m_session(std::move(session))
{
    setSql(sql);
}

void PlSqlBlock::setSql(const QString &sql)
{
    m_sql = sql;
    m_params.clear();
    for (const QString &name : sqltext::bindNames(sql)) {
        Param p;
        p.name = name;
        m_params.push_back(p);
    }
}

bool PlSqlBlock::hasParam(const QString &name) const
{
    return find(name) != nullptr;
}

Param &PlSqlBlock::param(const QString &name)
{
    if (Param *p = find(name))
        return *p;
    throw DbError(QString::fromLatin1(errors::noSuchParam).arg(withoutColon(name)));
}

void PlSqlBlock::execute()
{
    Connection &connection = m_session->connection();
    ParamList sent = m_params;
    for (Param &p : sent) {
        if (p.direction == ParamDirection::Out) {
            p.setNull(); // an out parameter starts NULL on every run
            continue;
        }
        if (p.isNull()) {
            p.setNull(); // an empty text is NULL, as on Oracle
            continue;
        }
        if (p.type == ParamType::Text && p.asString().toUtf8().size() > errors::maxTextBindBytes)
            throw DbError(QString::fromLatin1(errors::bindTooLong));
    }
    trace::statement(m_sql);
    connection.execute(m_sql, sent);
    for (const Param &out : sent) {
        if (out.direction == ParamDirection::In)
            continue;
        if (Param *p = find(out.name))
            p->value = out.value;
    }
}

Param *PlSqlBlock::find(const QString &name)
{
    const QString bare = withoutColon(name);
    for (Param &p : m_params)
        if (p.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param *PlSqlBlock::find(const QString &name) const
{
    return const_cast<PlSqlBlock *>(this)->find(name);
}

} // namespace db
