// Running SQL*Plus units.
#include "tools/SqlRunner.h"

#include "db/DbError.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QRegularExpression>

namespace tools {

SqlRunner::SqlRunner(db::SessionPtr session, QTextStream &out) : m_session(std::move(session)), m_out(out)
{}

SqlRunner::Variable &SqlRunner::variable(const QString &name)
{
    QString n = name.toUpper();
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    return m_vars[n];
}

void SqlRunner::setBind(const QString &name, const QString &value)
{
    Variable &v = variable(name);
    if (value.isEmpty())
        v.value = QVariant();
    else if (v.type == db::ParamType::Float)
        v.value = value.toDouble();
    else if (v.type == db::ParamType::Blob)
        v.value = value.toUtf8();
    else
        v.value = value;
}

QString SqlRunner::text(const Variable &v)
{
    db::Param p;
    p.type = v.type;
    p.value = v.value;
    if (v.type == db::ParamType::Blob)
        return QString::fromLatin1(p.asBytes().toHex().toUpper());
    return p.asString();
}

bool SqlRunner::run(const SqlPlusUnit &unit)
{
    try {
        switch (unit.kind) {
        case SqlPlusUnit::Command: return command(unit.text);
        case SqlPlusUnit::PlSql: statement(unit.text, true); return true;
        case SqlPlusUnit::Sql:
            if (db::sqltext::isQuery(unit.text))
                query(unit.text);
            else
                statement(unit.text, false);
            return true;
        }
    } catch (const db::DbError &e) {
        m_out << e.message() << Qt::endl;
        ++m_failures;
        return false;
    }
    return true;
}

bool SqlRunner::command(const QString &line)
{
    static const QRegularExpression variableCommand(
        QStringLiteral("^\\s*var(?:iable)?\\s+:?([A-Za-z][A-Za-z0-9_$#]*)\\s+(.+?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString word = line.section(QLatin1Char(' '), 0, 0).toUpper();
    if (word == QLatin1String("EXIT") || word == QLatin1String("QUIT")) {
        m_exit = true;
        return true;
    }
    if (word == QLatin1String("VAR") || word == QLatin1String("VARIABLE")) {
        const QRegularExpressionMatch m = variableCommand.match(line);
        static const QRegularExpression varchar(QStringLiteral("^N?VARCHAR2\\s*\\(\\s*\\d+\\s*(BYTE|CHAR)?\\s*\\)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QString type = m.captured(2).trimmed().toUpper();
        db::ParamType t;
        if (!m.hasMatch()) {
            m_out << "Usage: VAR[IABLE] <variable> [type]" << Qt::endl;
            ++m_failures;
            return false;
        }
        if (type == QLatin1String("NUMBER"))
            t = db::ParamType::Float;
        else if (type == QLatin1String("CLOB"))
            t = db::ParamType::Clob;
        else if (type == QLatin1String("BLOB"))
            t = db::ParamType::Blob;
        else if (varchar.match(type).hasMatch() || type == QLatin1String("CHAR"))
            t = db::ParamType::Text;
        else {
            m_out << "Bind variable type " << type << " is not supported" << Qt::endl;
            ++m_failures;
            return false;
        }
        Variable &v = variable(m.captured(1));
        const QString previous = text(v);
        v.type = t;
        v.value = QVariant();
        if (!previous.isEmpty())
            setBind(m.captured(1), previous);
        return true;
    }
    // SET, PROMPT and the like have no effect here.
    if (word == QLatin1String("PROMPT"))
        m_out << line.section(QLatin1Char(' '), 1) << Qt::endl;
    return true;
}

void SqlRunner::query(const QString &sql)
{
    db::Query q(m_session, sql);
    for (const QString &name : db::sqltext::bindNames(sql)) {
        const Variable &v = variable(name);
        q.bind(name, text(v));
    }
    q.open();
    QStringList header;
    for (int i = 0; i < q.columnCount(); ++i)
        header << q.columnName(i);
    m_out << header.join(QLatin1Char('\t')) << Qt::endl;
    while (!q.eof()) {
        QStringList values;
        for (int i = 0; i < q.columnCount(); ++i)
            values << q.asString(i);
        m_out << values.join(QLatin1Char('\t')) << Qt::endl;
        q.next();
    }
    q.close();
}

void SqlRunner::statement(const QString &sql, bool printBinds)
{
    db::PlSqlBlock block(m_session, sql);
    for (const db::Param &p : block.params()) {
        const Variable &v = variable(p.name);
        db::Param &param = block.param(p.name);
        param.direction = db::ParamDirection::InOut;
        param.type = v.type;
        param.value = v.value;
    }
    block.execute();
    for (const db::Param &p : block.params()) {
        Variable &v = variable(p.name);
        v.value = p.value;
        if (printBinds)
            m_out << p.name << '=' << text(v) << Qt::endl;
    }
}

} // namespace tools
