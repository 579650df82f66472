// Oracle SQL colouring.
#include "wizard/SqlHighlighter.h"

#include <QFont>
#include <QSet>

namespace wizard {

namespace {

const QSet<QString> &keywords()
{
    static const QSet<QString> words = [] {
        QSet<QString> w;
        for (const char *k :
             {"ALL",    "ALTER",    "AND",       "ANY",     "AS",     "ASC",     "BEGIN",   "BETWEEN", "BY",
              "CASE",   "CHECK",    "COLUMN",    "CONNECT", "CREATE", "CURRENT", "DECLARE", "DEFAULT", "DELETE",
              "DESC",   "DISTINCT", "DROP",      "ELSE",    "ELSIF",  "END",     "ESCAPE",  "EXCEPT",  "EXISTS",
              "FOR",    "FROM",     "FULL",      "GRANT",   "GROUP",  "HAVING",  "IF",      "IN",      "INDEX",
              "INNER",  "INSERT",   "INTERSECT", "INTO",    "IS",     "JOIN",    "LEFT",    "LIKE",    "LOOP",
              "MINUS",  "NOT",      "NULL",      "OF",      "ON",     "OR",      "ORDER",   "OUTER",   "PRIOR",
              "RIGHT",  "ROWNUM",   "SELECT",    "SET",     "START",  "TABLE",   "THEN",    "UNION",   "UNIQUE",
              "UPDATE", "USING",    "VALUES",    "VIEW",    "WHEN",   "WHERE",   "WITH"})
            w.insert(QLatin1String(k));
        return w;
    }();
    return words;
}

const QSet<QString> &functions()
{
    static const QSet<QString> names = [] {
        QSet<QString> f;
        for (const char *n :
             {"ABS",     "ADD_MONTHS",     "AVG",       "CAST",         "CEIL",        "COALESCE", "CONCAT",
              "COUNT",   "DECODE",         "FLOOR",     "GREATEST",     "INITCAP",     "INSTR",    "LAST_DAY",
              "LEAST",   "LENGTH",         "LOWER",     "LPAD",         "LTRIM",       "MAX",      "MIN",
              "MOD",     "MONTHS_BETWEEN", "NVL",       "NVL2",         "REGEXP_LIKE", "REPLACE",  "ROUND",
              "RPAD",    "RTRIM",          "SIGN",      "SUBSTR",       "SUM",         "SYSDATE",  "SYSTIMESTAMP",
              "TO_CHAR", "TO_DATE",        "TO_NUMBER", "TO_TIMESTAMP", "TRIM",        "TRUNC",    "UPPER"})
            f.insert(QLatin1String(n));
        return f;
    }();
    return names;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

SqlHighlighter::SqlHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{}

QVector<SqlHighlighter::Kind> SqlHighlighter::classify(const QString &line, bool &inComment)
{
    QVector<Kind> kinds(line.size(), Kind::Plain);
    const qsizetype n = line.size();
    qsizetype i = 0;
    const auto mark = [&](qsizetype from, qsizetype to, Kind kind) {
        for (qsizetype k = from; k < to && k < n; ++k)
            kinds[k] = kind;
    };
    while (i < n) {
        if (inComment) {
            const qsizetype end = line.indexOf(QLatin1String("*/"), i);
            const qsizetype stop = end < 0 ? n : end + 2;
            mark(i, stop, Kind::Comment);
            inComment = end < 0;
            i = stop;
            continue;
        }
        const QChar c = line.at(i);
        if (c == QLatin1Char('-') && line.mid(i, 2) == QLatin1String("--")) {
            mark(i, n, Kind::Comment);
            break;
        }
        if (c == QLatin1Char('/') && line.mid(i, 2) == QLatin1String("/*")) {
            inComment = true;
            mark(i, i + 2, Kind::Comment);
            i += 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote inside a string literal is written twice.
            qsizetype j = i + 1;
            while (j < n) {
                if (line.at(j) == c) {
                    if (c == QLatin1Char('\'') && j + 1 < n && line.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            mark(i, j + 1, c == QLatin1Char('\'') ? Kind::String : Kind::Identifier);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && isWordChar(line.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(line.at(j)))
                ++j;
            mark(i, j, Kind::Bind);
            i = j;
            continue;
        }
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (line.at(j).isDigit() || line.at(j) == QLatin1Char('.')))
                ++j;
            mark(i, j, Kind::Number);
            i = j;
            continue;
        }
        if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(line.at(j)))
                ++j;
            const QString word = line.mid(i, j - i).toUpper();
            if (keywords().contains(word))
                mark(i, j, Kind::Keyword);
            else if (functions().contains(word))
                mark(i, j, Kind::Function);
            i = j;
            continue;
        }
        ++i;
    }
    return kinds;
}

QTextCharFormat SqlHighlighter::formatOf(Kind kind) const
{
    QTextCharFormat f;
    switch (kind) {
    case Kind::Plain: break;
    case Kind::Keyword:
        f.setForeground(QColor(0, 0, 160));
        f.setFontWeight(QFont::Bold);
        break;
    case Kind::Function: f.setForeground(QColor(128, 0, 128)); break;
    case Kind::String: f.setForeground(QColor(0, 128, 0)); break;
    case Kind::Identifier: f.setForeground(QColor(128, 64, 0)); break;
    case Kind::Number: f.setForeground(QColor(0, 128, 128)); break;
    case Kind::Bind: f.setForeground(QColor(192, 0, 0)); break;
    case Kind::Comment:
        f.setForeground(QColor(110, 110, 110));
        f.setFontItalic(true);
        break;
    }
    return f;
}

void SqlHighlighter::highlightBlock(const QString &text)
{
    bool inComment = previousBlockState() == 1;
    const QVector<Kind> kinds = classify(text, inComment);
    setCurrentBlockState(inComment ? 1 : 0);
    qsizetype start = 0;
    for (qsizetype i = 1; i <= kinds.size(); ++i)
        if (i == kinds.size() || kinds[i] != kinds[start]) {
            if (kinds[start] != Kind::Plain)
                setFormat(int(start), int(i - start), formatOf(kinds[start]));
            start = i;
        }
}

} // namespace wizard
