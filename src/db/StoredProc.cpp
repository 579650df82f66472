// Stored-procedure calls: the description from the server, then a named-notation call block.
#include "db/StoredProc.h"

#include "db/ClientErrors.h"
#include "db/DbError.h"
#include "db/PlSqlBlock.h"

namespace db {

StoredProc::StoredProc(SessionPtr session, const QString &name) : m_session(std::move(session)), m_name(name)
{}

void StoredProc::setName(const QString &name)
{
    m_name = name;
    m_params.clear();
    m_prepared = false;
}

void StoredProc::prepare()
{
    ParamList described = m_session->connection().describeProcedure(m_name);
    for (Param &p : described)
        p.setNull();
    m_params = std::move(described);
    m_prepared = true;
}

Param &StoredProc::param(const QString &name)
{
    if (!m_prepared)
        prepare();
    const QString bare = name.startsWith(u':') ? name.mid(1) : name;
    for (Param &p : m_params)
        if (p.name.compare(bare, Qt::CaseInsensitive) == 0)
            return p;
    throw DbError(QString::fromLatin1(errors::noSuchParam).arg(bare));
}

void StoredProc::execute()
{
    if (!m_prepared)
        prepare();
    PlSqlBlock block(m_session, callText(m_name, m_params));
    for (const Param &p : m_params)
        block.param(p.name) = p;
    block.execute();
    for (Param &p : m_params)
        if (p.direction != ParamDirection::In)
            p.value = block.param(p.name).value;
}

QString StoredProc::callText(const QString &name, const ParamList &params)
{
    QStringList args;
    for (const Param &p : params)
        args.append(QStringLiteral("%1 => :%1").arg(p.name));
    if (args.isEmpty())
        return QStringLiteral("begin %1; end;").arg(name);
    return QStringLiteral("begin %1(%2); end;").arg(name, args.join(QStringLiteral(", ")));
}

} // namespace db
