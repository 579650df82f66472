// SQL*Plus input splitting.
#include "tools/SqlPlusSplitter.h"

#include "db/SqlText.h"

#include <QRegularExpression>
#include <QStringList>

namespace tools {

namespace {

const QStringList commandWords = {QStringLiteral("VARIABLE"), QStringLiteral("VAR"),   QStringLiteral("EXIT"),
                                  QStringLiteral("QUIT"),     QStringLiteral("SET"),   QStringLiteral("PROMPT"),
                                  QStringLiteral("SHOW"),     QStringLiteral("SPOOL"), QStringLiteral("WHENEVER"),
                                  QStringLiteral("PRINT"),    QStringLiteral("REM"),   QStringLiteral("REMARK")};

QString firstWord(const QString &line)
{
    static const QRegularExpression word(QStringLiteral("^\\s*([A-Za-z_]+)"));
    return word.match(line).captured(1).toUpper();
}

// Position of a ';' that ends the text (only white space or a comment after it, outside literals
// and comments), or -1.
int terminatorAt(const QString &s)
{
    int last = -1;
    bool lastIsSemicolon = false;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s.at(i);
        // q'[...]' literals: the closing delimiter followed by a quote ends them.
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && i + 2 < n && s.at(i + 1) == QLatin1Char('\'')
            && (i == 0 || !(s.at(i - 1).isLetterOrNumber() || s.at(i - 1) == QLatin1Char('_')))) {
            QChar close = s.at(i + 2);
            if (close == QLatin1Char('['))
                close = QLatin1Char(']');
            else if (close == QLatin1Char('{'))
                close = QLatin1Char('}');
            else if (close == QLatin1Char('('))
                close = QLatin1Char(')');
            else if (close == QLatin1Char('<'))
                close = QLatin1Char('>');
            const int end = s.indexOf(QString(close) + QLatin1Char('\''), i + 3);
            if (end < 0)
                return -1;
            lastIsSemicolon = false;
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = s.indexOf(c, i + 1);
            if (close < 0)
                return -1; // inside an open literal
            lastIsSemicolon = false;
            i = close + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            const int eol = s.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const int close = s.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0)
                return -1;
            i = close + 2;
            continue;
        }
        if (!c.isSpace()) {
            lastIsSemicolon = c == QLatin1Char(';');
            last = i;
        }
        ++i;
    }
    return lastIsSemicolon ? last : -1;
}

} // namespace

void SqlPlusSplitter::flush(std::vector<SqlPlusUnit> &out)
{
    QString text = m_buffer;
    m_buffer.clear();
    if (text.trimmed().isEmpty())
        return;
    SqlPlusUnit unit;
    unit.line = m_startLine;
    if (m_plsql) {
        unit.kind = SqlPlusUnit::PlSql;
        unit.text = text.trimmed();
    } else {
        unit.kind = SqlPlusUnit::Sql;
        const int at = terminatorAt(text);
        if (at >= 0)
            text.truncate(at);
        unit.text = text.trimmed();
    }
    m_plsql = false;
    if (!unit.text.isEmpty())
        out.push_back(unit);
}

void SqlPlusSplitter::addLine(const QString &line, std::vector<SqlPlusUnit> &out)
{
    ++m_lineNo;
    const QString trimmed = line.trimmed();
    if (trimmed == QLatin1String("/")) {
        flush(out);
        return;
    }
    if (m_buffer.trimmed().isEmpty()) {
        m_buffer.clear();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            return;
        const QString word = firstWord(trimmed);
        if (commandWords.contains(word)) {
            if (word != QLatin1String("REM") && word != QLatin1String("REMARK"))
                out.push_back(SqlPlusUnit{SqlPlusUnit::Command, trimmed, m_lineNo});
            return;
        }
        m_startLine = m_lineNo;
    }
    m_buffer += line + QLatin1Char('\n');
    if (!m_plsql && db::sqltext::isPlSqlUnit(m_buffer))
        m_plsql = true;
    if (!m_plsql && terminatorAt(m_buffer) >= 0) {
        // A CREATE whose kind shows only on a later line must not end at a ';' of the first.
        flush(out);
    }
}

void SqlPlusSplitter::finish(std::vector<SqlPlusUnit> &out)
{
    flush(out);
}

std::vector<SqlPlusUnit> SqlPlusSplitter::split(const QString &text)
{
    SqlPlusSplitter splitter;
    std::vector<SqlPlusUnit> out;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = t.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        splitter.addLine(lines[i], out);
    }
    splitter.finish(out);
    return out;
}

} // namespace tools
