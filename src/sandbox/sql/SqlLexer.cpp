// The tokenizer of the sandbox's SQL dialect.
#include "sandbox/sql/SqlLexer.h"

#include "sandbox/sql/OraErrors.h"

namespace sandbox {

namespace {

// Words must begin with a letter. Digits, '_', '$' and '#' may only follow it, so text such as _x
// reaches the final invalid-character error.
bool isWordStart(QChar c)
{
    return c.isLetter();
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Pairs an opening bracket of a q-quote with its closing one. Any other delimiter closes itself,
// so q'!a!' ends at the two characters !'.
QChar closingOf(QChar c)
{
    switch (c.unicode()) {
    case '[': return QLatin1Char(']');
    case '{': return QLatin1Char('}');
    case '<': return QLatin1Char('>');
    case '(': return QLatin1Char(')');
    default: return c;
    }
}

} // namespace

const Token &SqlLexer::peek(int k)
{
    // Scans until the queue holds k+1 tokens. Once the text is used up, scan() keeps returning End
    // tokens, so peeking past the end is allowed.
    while (int(m_ahead.size()) <= k)
        m_ahead.push_back(scan());
    return m_ahead[size_t(k)];
}

Token SqlLexer::take()
{
    peek(0);
    Token t = m_ahead.front();
    m_ahead.pop_front();
    return t;
}

Token SqlLexer::scan()
{
    const QString &s = m_text;
    const int n = int(s.size());
    // White space and comments.
    for (;;) {
        while (m_pos < n && s.at(m_pos).isSpace())
            ++m_pos;
        // A line comment stops before its newline, which the next pass skips as white space. An
        // unclosed block comment swallows the rest of the text.
        if (m_pos + 1 < n && s.at(m_pos) == QLatin1Char('-') && s.at(m_pos + 1) == QLatin1Char('-')) {
            while (m_pos < n && s.at(m_pos) != QLatin1Char('\n'))
                ++m_pos;
            continue;
        }
        if (m_pos + 1 < n && s.at(m_pos) == QLatin1Char('/') && s.at(m_pos + 1) == QLatin1Char('*')) {
            const int close = s.indexOf(QLatin1String("*/"), m_pos + 2);
            m_pos = close < 0 ? n : close + 2;
            continue;
        }
        break;
    }
    Token t;
    t.start = m_pos;
    // At the end, an End token is returned with start and end both equal to the text length.
    if (m_pos >= n) {
        t.end = m_pos;
        return t;
    }
    const QChar c = s.at(m_pos);
    const QChar next = m_pos + 1 < n ? s.at(m_pos + 1) : QChar();

    // q'[...]' and N'...' literals.
    if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'') && m_pos + 2 < n) {
        const QChar close = closingOf(s.at(m_pos + 2));
        const int endAt = s.indexOf(QString(close) + QLatin1Char('\''), m_pos + 3);
        if (endAt < 0)
            throw ora::quotedStringNotTerminated();
        t.kind = Token::String;
        t.text = s.mid(m_pos + 3, endAt - m_pos - 3);
        m_pos = endAt + 2;
        t.end = m_pos;
        return t;
    }
    // The N is skipped and the rest is scanned as an ordinary token. That token's start is then
    // moved back to cover the N.
    if ((c == QLatin1Char('n') || c == QLatin1Char('N')) && next == QLatin1Char('\'')) {
        ++m_pos;
        Token lit = scan();
        lit.start = t.start;
        return lit;
    }
    if (isWordStart(c)) {
        int e = m_pos + 1;
        while (e < n && isWordPart(s.at(e)))
            ++e;
        t.kind = Token::Word;
        t.text = s.mid(m_pos, e - m_pos).toUpper();
        m_pos = e;
        t.end = e;
        // The 30-character limit is checked on the upper-cased word, after the position has
        // already moved past it.
        if (t.text.size() > 30)
            throw ora::identifierTooLong();
        return t;
    }
    if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
        int e = m_pos;
        while (e < n && s.at(e).isDigit())
            ++e;
        // A dot followed by another dot is left alone, so 1..5 lexes as 1, .. and 5.
        if (e < n && s.at(e) == QLatin1Char('.') && !(e + 1 < n && s.at(e + 1) == QLatin1Char('.'))) {
            ++e;
            while (e < n && s.at(e).isDigit())
                ++e;
        }
        // An exponent is taken only when a digit follows the E and its optional sign, so 1e lexes
        // as the number 1 followed by the word E.
        if (e < n && (s.at(e) == QLatin1Char('e') || s.at(e) == QLatin1Char('E'))) {
            int f = e + 1;
            if (f < n && (s.at(f) == QLatin1Char('+') || s.at(f) == QLatin1Char('-')))
                ++f;
            if (f < n && s.at(f).isDigit()) {
                e = f;
                while (e < n && s.at(e).isDigit())
                    ++e;
            }
        }
        t.kind = Token::Number;
        t.text = s.mid(m_pos, e - m_pos);
        m_pos = e;
        t.end = e;
        return t;
    }
    if (c == QLatin1Char('\'')) {
        QString value;
        int e = m_pos + 1;
        for (;;) {
            if (e >= n)
                throw ora::quotedStringNotTerminated();
            if (s.at(e) == QLatin1Char('\'')) {
                // Two quotes in a row stand for one quote in the value, so 'it''s' gives it's.
                // Setting the position to e+1 skips the closing quote.
                if (e + 1 < n && s.at(e + 1) == QLatin1Char('\'')) {
                    value += QLatin1Char('\'');
                    e += 2;
                    continue;
                }
                break;
            }
            value += s.at(e++);
        }
        t.kind = Token::String;
        t.text = value;
        m_pos = e + 1;
        t.end = m_pos;
        return t;
    }
    if (c == QLatin1Char('"')) {
        // The name ends at the next double quote. Its case is kept, and the 30-character limit
        // applies to the content only.
        const int close = s.indexOf(QLatin1Char('"'), m_pos + 1);
        if (close < 0)
            throw ora::missingDoubleQuote();
        if (close == m_pos + 1)
            throw ora::zeroLengthIdentifier();
        t.kind = Token::QuotedName;
        t.text = s.mid(m_pos + 1, close - m_pos - 1);
        if (t.text.size() > 30)
            throw ora::identifierTooLong();
        m_pos = close + 1;
        t.end = m_pos;
        return t;
    }
    // ':=' is left to the two-character operators. A bind name must start with a letter, digit or
    // '_' right after the colon, so a lone ':' throws.
    if (c == QLatin1Char(':') && next != QLatin1Char('=')) {
        int e = m_pos + 1;
        if (e < n && (s.at(e).isLetterOrNumber() || s.at(e) == QLatin1Char('_'))) {
            while (e < n && isWordPart(s.at(e)))
                ++e;
            t.kind = Token::Bind;
            t.text = s.mid(m_pos + 1, e - m_pos - 1);
            m_pos = e;
            t.end = e;
            return t;
        }
        throw ora::invalidCharacter();
    }
    // These are tried before single characters so that '<=' is not split into '<' and '='.
    static const char *const twoChar[] = {"||", "<>", "!=", "^=", "<=", ">=", ":=", "=>", ".."};
    for (const char *op : twoChar) {
        if (c == QLatin1Char(op[0]) && next == QLatin1Char(op[1])) {
            t.kind = Token::Symbol;
            t.text = QString::fromLatin1(op);
            m_pos += 2;
            t.end = m_pos;
            return t;
        }
    }
    static const QString oneChar = QStringLiteral("(),.*+-/=<>@%");
    // ';' is a symbol only when the lexer was built for PL/SQL.
    if (oneChar.contains(c) || (m_plsql && c == QLatin1Char(';'))) {
        t.kind = Token::Symbol;
        t.text = QString(c);
        ++m_pos;
        t.end = m_pos;
        return t;
    }
    // ';' and every other character are not part of a SQL statement.
    throw ora::invalidCharacter();
}

} // namespace sandbox
