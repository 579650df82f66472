// Lexical helpers over SQL and PL/SQL text: one small lexer that skips literals, quoted identifiers
// and comments, used to find binds, to cut scripts into statements and to mask secrets for the trace.
// Nothing here parses SQL beyond the few keywords that delimit PL/SQL units.
#include "db/SqlText.h"

#include <QRegularExpression>
#include <vector>

namespace db::sqltext {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter();
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

enum class Tok { Word, Semi, SlashLine, LBrace, RBrace, Comment, Literal, Other, End };

struct Token {
    Tok kind = Tok::End;
    qsizetype begin = 0;
    qsizetype end = 0;
};

// Cuts text into tokens. In SQL mode it knows '...' and q'[...]' literals, "quoted identifiers",
// -- and /* */ comments; in Java mode "strings" and 'c'haracters with backslash escapes, // and
// /* */ comments. A line holding only '/' is a token of its own in both modes.
class Lexer {
public:
    explicit Lexer(const QString &text, qsizetype pos = 0) : s(text), n(text.size()), pos(pos) {}

    Token next()
    {
        while (pos < n && s.at(pos).isSpace())
            ++pos;
        Token t;
        t.begin = pos;
        if (pos >= n) {
            t.end = pos;
            return t;
        }
        const QChar c = s.at(pos);
        const QChar c1 = pos + 1 < n ? s.at(pos + 1) : QChar();
        if (java) {
            if (c == u'"' || c == u'\'')
                return finish(t, Tok::Literal, skipEscaped(pos + 1, c));
            if (c == u'/' && c1 == u'/')
                return finish(t, Tok::Comment, lineEnd(pos));
        } else {
            if (c == u'\'')
                return finish(t, Tok::Literal, skipQuoted(pos + 1));
            if (c == u'"')
                return finish(t, Tok::Literal, closeAfter(pos + 1, QStringLiteral("\"")));
            if (c == u'-' && c1 == u'-')
                return finish(t, Tok::Comment, lineEnd(pos));
            const qsizetype q = qQuoteEnd(pos);
            if (q > pos)
                return finish(t, Tok::Literal, q);
        }
        if (c == u'/' && c1 == u'*')
            return finish(t, Tok::Comment, closeAfter(pos + 2, QStringLiteral("*/")));
        if (c == u'/' && aloneOnLine(pos))
            return finish(t, Tok::SlashLine, pos + 1);
        if (isIdentStart(c)) {
            qsizetype e = pos + 1;
            while (e < n && isIdentChar(s.at(e)))
                ++e;
            return finish(t, Tok::Word, e);
        }
        if (c == u';')
            return finish(t, Tok::Semi, pos + 1);
        if (c == u'{')
            return finish(t, Tok::LBrace, pos + 1);
        if (c == u'}')
            return finish(t, Tok::RBrace, pos + 1);
        return finish(t, Tok::Other, pos + 1);
    }

    // The next token that is not a comment, without consuming anything.
    Token peekCode()
    {
        const qsizetype saved = pos;
        Token t;
        do
            t = next();
        while (t.kind == Tok::Comment);
        pos = saved;
        return t;
    }

    QString upper(const Token &t) const { return s.mid(t.begin, t.end - t.begin).toUpper(); }

    const QString &s;
    const qsizetype n;
    qsizetype pos;
    bool java = false;

private:
    Token finish(Token t, Tok kind, qsizetype end)
    {
        t.kind = kind;
        t.end = end;
        pos = end;
        return t;
    }

    qsizetype lineEnd(qsizetype from) const
    {
        const qsizetype e = s.indexOf(u'\n', from);
        return e < 0 ? n : e;
    }

    qsizetype closeAfter(qsizetype from, const QString &close) const
    {
        const qsizetype e = s.indexOf(close, from);
        return e < 0 ? n : e + close.size();
    }

    // Past the quote closing a '...' literal whose text starts at from; '' stands for one quote.
    qsizetype skipQuoted(qsizetype from) const
    {
        for (qsizetype i = from; i < n; ++i) {
            if (s.at(i) != u'\'')
                continue;
            if (i + 1 < n && s.at(i + 1) == u'\'') {
                ++i;
                continue;
            }
            return i + 1;
        }
        return n;
    }

    qsizetype skipEscaped(qsizetype from, QChar quote) const
    {
        for (qsizetype i = from; i < n; ++i) {
            if (s.at(i) == u'\\')
                ++i;
            else if (s.at(i) == quote)
                return i + 1;
        }
        return n;
    }

    // When a q'X...X' (or nq'...') literal starts at i, the index past it; otherwise i.
    qsizetype qQuoteEnd(qsizetype i) const
    {
        if (i > 0 && isIdentChar(s.at(i - 1)))
            return i;
        qsizetype j = i;
        if (j < n && (s.at(j) == u'n' || s.at(j) == u'N'))
            ++j;
        if (j + 2 >= n || (s.at(j) != u'q' && s.at(j) != u'Q') || s.at(j + 1) != u'\'')
            return i;
        const QChar open = s.at(j + 2);
        const QChar close = open == u'['   ? u']'
                            : open == u'{' ? u'}'
                            : open == u'(' ? u')'
                            : open == u'<' ? u'>'
                                           : open;
        for (qsizetype k = j + 3; k + 1 < n; ++k)
            if (s.at(k) == close && s.at(k + 1) == u'\'')
                return k + 2;
        return n;
    }

    bool aloneOnLine(qsizetype i) const
    {
        for (qsizetype k = i - 1; k >= 0 && s.at(k) != u'\n'; --k)
            if (!s.at(k).isSpace())
                return false;
        for (qsizetype k = i + 1; k < n && s.at(k) != u'\n'; ++k)
            if (!s.at(k).isSpace())
                return false;
        return true;
    }
};

enum class UnitKind { Sql, PlSql, Java };

struct Unit {
    UnitKind kind = UnitKind::Sql;
    qsizetype javaBody = 0; // where the Java text starts (after AS)
};

// What kind of statement starts at pos, judged by its leading keywords.
Unit classify(const QString &text, qsizetype pos)
{
    Lexer lx(text, pos);
    auto word = [&lx]() {
        const Token t = lx.peekCode();
        return t.kind == Tok::Word ? lx.upper(t) : QString();
    };
    auto take = [&lx]() {
        Token t;
        do
            t = lx.next();
        while (t.kind == Tok::Comment);
    };
    Unit unit;
    // A block may open with labels: <<name>>.
    for (Token t = lx.peekCode(); t.kind == Tok::Other && text.mid(t.begin, 2) == u"<<"; t = lx.peekCode()) {
        const qsizetype close = text.indexOf(QStringLiteral(">>"), t.begin + 2);
        if (close < 0)
            return unit;
        lx.pos = close + 2;
    }
    const QString first = word();
    if (first == u"DECLARE" || first == u"BEGIN") {
        unit.kind = UnitKind::PlSql;
        return unit;
    }
    if (first != u"CREATE")
        return unit;
    take();
    if (word() == u"OR") {
        take();
        if (word() != u"REPLACE")
            return unit;
        take();
    }
    if (word() == u"EDITIONABLE" || word() == u"NONEDITIONABLE")
        take();
    if (word() == u"AND") {
        take();
        if (word() != u"RESOLVE" && word() != u"COMPILE")
            return unit;
        take();
    }
    if (word() == u"NOFORCE")
        take();
    const QString what = word();
    if (what == u"PROCEDURE" || what == u"FUNCTION" || what == u"PACKAGE" || what == u"TRIGGER" || what == u"TYPE") {
        unit.kind = UnitKind::PlSql;
        return unit;
    }
    if (what != u"JAVA")
        return unit;
    take();
    if (word() != u"SOURCE")
        return unit;
    // The source text follows AS; a source loaded USING a file or LOB ends at its first ';'.
    unit.kind = UnitKind::PlSql;
    for (Token t = lx.next(); t.kind != Tok::End && t.kind != Tok::Semi; t = lx.next()) {
        if (t.kind != Tok::Word)
            continue;
        const QString w = lx.upper(t);
        if (w == u"USING")
            break;
        if (w == u"AS") {
            unit.kind = UnitKind::Java;
            unit.javaBody = t.end;
            break;
        }
    }
    return unit;
}

struct Piece {
    qsizetype end = 0;  // statement text ends here (exclusive)
    qsizetype next = 0; // the next statement starts here
};

Piece plainEnd(Lexer &lx)
{
    for (;;) {
        const Token t = lx.next();
        switch (t.kind) {
        case Tok::Semi: return {t.begin, t.end};
        case Tok::SlashLine:
        case Tok::End: return {t.begin, t.end};
        default: break;
        }
    }
}

// A PL/SQL unit ends at the ';' after the END that closes its outermost block. DECLARE, IS/AS after
// PROCEDURE, FUNCTION, PACKAGE or TYPE BODY, COMPOUND TRIGGER and the IS of a compound trigger's
// timing point (... STATEMENT IS, ... ROW IS) open a declaration section that the following BEGIN
// turns into the block's body; BEGIN elsewhere and CASE open a block; END closes one, except END IF
// and END LOOP, whose IF and LOOP never opened anything.
Piece plSqlEnd(Lexer &lx)
{
    enum class Frame { Declarations, Block };
    std::vector<Frame> stack;
    bool awaitingIs = false;
    QString previous;
    for (;;) {
        const Token t = lx.next();
        if (t.kind == Tok::SlashLine || t.kind == Tok::End)
            return {t.begin, t.end};
        if (t.kind == Tok::Semi) {
            awaitingIs = false;
            if (stack.empty())
                return {t.end, t.end};
            continue;
        }
        if (t.kind != Tok::Word)
            continue;
        const QString w = lx.upper(t);
        if (w == u"END") {
            const Token after = lx.peekCode();
            const QString a = after.kind == Tok::Word ? lx.upper(after) : QString();
            if (a == u"IF" || a == u"LOOP") {
                lx.pos = after.end;
                continue;
            }
            if (a == u"CASE")
                lx.pos = after.end;
            if (!stack.empty())
                stack.pop_back();
        } else if (w == u"BEGIN") {
            awaitingIs = false;
            if (!stack.empty() && stack.back() == Frame::Declarations)
                stack.back() = Frame::Block;
            else
                stack.push_back(Frame::Block);
        } else if (w == u"DECLARE" || (w == u"TRIGGER" && previous == u"COMPOUND")) {
            stack.push_back(Frame::Declarations);
        } else if (w == u"IS" && (previous == u"STATEMENT" || previous == u"ROW")) {
            stack.push_back(Frame::Declarations);
        } else if (w == u"CASE") {
            stack.push_back(Frame::Block);
        } else if (w == u"PROCEDURE" || w == u"FUNCTION" || w == u"PACKAGE" || (w == u"BODY" && previous == u"TYPE")) {
            awaitingIs = true;
        } else if ((w == u"IS" || w == u"AS") && awaitingIs) {
            awaitingIs = false;
            const Token after = lx.peekCode();
            const QString a = after.kind == Tok::Word ? lx.upper(after) : QString();
            // A call specification (AS LANGUAGE JAVA ..., AS EXTERNAL ...) has no body.
            if (a != u"LANGUAGE" && a != u"EXTERNAL")
                stack.push_back(Frame::Declarations);
        }
        previous = w;
    }
}

// A Java source ends at the first ';' after the '}' that balances the braces of its text.
Piece javaEnd(Lexer &lx, qsizetype body)
{
    lx.pos = body;
    lx.java = true;
    int depth = 0;
    bool braces = false;
    for (;;) {
        const Token t = lx.next();
        switch (t.kind) {
        case Tok::SlashLine:
        case Tok::End: return {t.begin, t.end};
        case Tok::LBrace:
            ++depth;
            braces = true;
            break;
        case Tok::RBrace: --depth; break;
        case Tok::Semi:
            if (braces && depth <= 0)
                return {t.end, t.end};
            break;
        default: break;
        }
    }
}

bool hasCode(const QString &text)
{
    Lexer lx(text);
    for (Token t = lx.next(); t.kind != Tok::End; t = lx.next())
        if (t.kind != Tok::Comment && t.kind != Tok::SlashLine)
            return true;
    return false;
}

} // namespace

QStringList bindNames(const QString &sql)
{
    QStringList names;
    Lexer lx(sql);
    for (Token t = lx.next(); t.kind != Tok::End; t = lx.next()) {
        if (t.kind != Tok::Other || sql.at(t.begin) != u':' || lx.pos >= sql.size())
            continue;
        const QChar c = sql.at(lx.pos);
        if (!c.isLetterOrNumber())
            continue; // ":=" and the like
        qsizetype e = lx.pos;
        while (e < sql.size() && isIdentChar(sql.at(e)))
            ++e;
        const QString name = sql.mid(lx.pos, e - lx.pos);
        lx.pos = e;
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

QStringList splitScript(const QString &script)
{
    QStringList statements;
    qsizetype pos = 0;
    while (pos < script.size()) {
        while (pos < script.size() && script.at(pos).isSpace())
            ++pos;
        if (pos >= script.size())
            break;
        const Unit unit = classify(script, pos);
        Lexer lx(script, pos);
        Piece piece;
        switch (unit.kind) {
        case UnitKind::Sql: piece = plainEnd(lx); break;
        case UnitKind::PlSql: piece = plSqlEnd(lx); break;
        case UnitKind::Java: piece = javaEnd(lx, unit.javaBody); break;
        }
        const QString statement = script.mid(pos, piece.end - pos).trimmed();
        if (hasCode(statement))
            statements.append(statement);
        pos = piece.next;
    }
    return statements;
}

bool isPlSqlUnit(const QString &statement)
{
    return classify(statement, 0).kind != UnitKind::Sql;
}

bool isQuery(const QString &statement)
{
    Lexer lx(statement);
    for (Token t = lx.next(); t.kind != Tok::End; t = lx.next()) {
        if (t.kind == Tok::Comment || (t.kind == Tok::Other && statement.at(t.begin) == u'('))
            continue;
        if (t.kind != Tok::Word)
            return false;
        const QString w = lx.upper(t);
        return w == u"SELECT" || w == u"WITH";
    }
    return false;
}

QString quoteLiteral(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return quoted;
}

QString maskSecrets(const QString &sql)
{
    static const QRegularExpression identifiedBy(
        QStringLiteral(R"((\bidentified\s+by\s+(?:values\s+)?)("[^"]*"|'(?:[^']|'')*'|[^\s;'"]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression encryptionPassword(
        QStringLiteral(R"((ENCRYPTION_PASSWORD'\s*,\s*(?:value\s*=>\s*)?)('(?:[^']|'')*'))"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = sql;
    masked.replace(identifiedBy, QStringLiteral("\\1********"));
    masked.replace(encryptionPassword, QStringLiteral("\\1'********'"));
    return masked;
}

} // namespace db::sqltext
