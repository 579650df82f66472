// Recursive-descent parser of the sandbox's Oracle SQL dialect: statements, queries, expressions and
// data changes. The catalogue statements (CREATE, GRANT, DROP, ...) are parsed in SqlDdlParser.cpp.
#include "sandbox/sql/SqlParser.h"

#include "sandbox/sql/Nesting.h"

#include "sandbox/sql/OraErrors.h"

#include <QSet>

namespace sandbox {

using namespace ast;

namespace {

// Returns a new node holding only its kind and text. Children, names and subqueries are added by
// the caller.
ExprPtr make(Expr::Kind kind, const QString &text = QString())
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->text = text;
    return e;
}

// Builds an operator node whose two children keep source order, so a-b stores a first and b
// second.
ExprPtr binary(Expr::Kind kind, const QString &op, ExprPtr left, ExprPtr right)
{
    ExprPtr e = make(kind, op);
    e->args.push_back(std::move(left));
    e->args.push_back(std::move(right));
    return e;
}

using nesting::maxNesting;
using nesting::ruleLevels;
using NestingScope = nesting::Scope;

} // namespace

// Raises the nesting count by the given levels and throws ORA unimplemented once it passes
// maxNesting. Long operator chains and deep recursion both count toward the limit.
void SqlParser::deeper(int levels)
{
    m_nesting += levels;
    if (m_nesting > maxNesting)
        throw ora::unimplemented();
}

// Reserved words cannot be bare names or aliases. The set is matched against the upper-cased text
// of Word tokens, so a quoted name such as "FROM" is never checked against it.
bool SqlParser::isReserved(const QString &word)
{
    static const QSet<QString> reserved = {
        QStringLiteral("ACCESS"),   QStringLiteral("ADD"),     QStringLiteral("ALL"),       QStringLiteral("ALTER"),
        QStringLiteral("AND"),      QStringLiteral("ANY"),     QStringLiteral("AS"),        QStringLiteral("ASC"),
        QStringLiteral("BETWEEN"),  QStringLiteral("BY"),      QStringLiteral("CHECK"),     QStringLiteral("CONNECT"),
        QStringLiteral("CREATE"),   QStringLiteral("CROSS"),   QStringLiteral("DELETE"),    QStringLiteral("DESC"),
        QStringLiteral("DISTINCT"), QStringLiteral("DROP"),    QStringLiteral("ELSE"),      QStringLiteral("END"),
        QStringLiteral("EXISTS"),   QStringLiteral("FOR"),     QStringLiteral("FROM"),      QStringLiteral("FULL"),
        QStringLiteral("GRANT"),    QStringLiteral("GROUP"),   QStringLiteral("HAVING"),    QStringLiteral("IN"),
        QStringLiteral("INNER"),    QStringLiteral("INSERT"),  QStringLiteral("INTERSECT"), QStringLiteral("INTO"),
        QStringLiteral("IS"),       QStringLiteral("JOIN"),    QStringLiteral("LEFT"),      QStringLiteral("LIKE"),
        QStringLiteral("MINUS"),    QStringLiteral("NATURAL"), QStringLiteral("NOT"),       QStringLiteral("NULL"),
        QStringLiteral("OF"),       QStringLiteral("ON"),      QStringLiteral("OR"),        QStringLiteral("ORDER"),
        QStringLiteral("OUTER"),    QStringLiteral("PRIOR"),   QStringLiteral("RIGHT"),     QStringLiteral("SELECT"),
        QStringLiteral("SET"),      QStringLiteral("START"),   QStringLiteral("THEN"),      QStringLiteral("TO"),
        QStringLiteral("UNION"),    QStringLiteral("UNIQUE"),  QStringLiteral("UPDATE"),    QStringLiteral("USING"),
        QStringLiteral("VALUES"),   QStringLiteral("WHEN"),    QStringLiteral("WHERE"),     QStringLiteral("WITH"),
    };
    return reserved.contains(word);
}

// Only the first token is examined, with a lexer of its own. A lexing error there means "not a
// block" instead of being passed on.
bool SqlParser::isPlSqlBlock(const QString &text)
{
    SqlLexer lex(text);
    try {
        const Token &t = lex.peek();
        return t.is("BEGIN") || t.is("DECLARE");
    } catch (const db::DbError &) {
        return false;
    }
}

// Consumes the next token only when it is the given word; otherwise the lexer is left untouched.
bool SqlParser::accept(const char *word)
{
    if (m_lex.peek().is(word)) {
        m_lex.take();
        return true;
    }
    return false;
}

bool SqlParser::acceptSymbol(const char *symbol)
{
    if (m_lex.peek().isSymbol(symbol)) {
        m_lex.take();
        return true;
    }
    return false;
}

void SqlParser::expect(const char *word)
{
    if (!accept(word))
        throw ora::missingKeyword();
}

// The error depends on which symbol was wanted: ')' gives missing right parenthesis, '(' gives
// missing left parenthesis, and anything else gives missing expression.
void SqlParser::expectSymbol(const char *symbol)
{
    if (acceptSymbol(symbol))
        return;
    if (QLatin1String(symbol) == QLatin1String(")"))
        throw ora::missingRightParen();
    if (QLatin1String(symbol) == QLatin1String("("))
        throw ora::missingLeftParen();
    throw ora::missingExpression();
}

// Any token left over, such as a second statement or a stray word, gives "not properly ended".
// Nothing is consumed.
void SqlParser::expectEnd()
{
    if (m_lex.peek().kind != Token::End)
        throw ora::notProperlyEnded();
}

// True for any quoted name and for words outside the reserved set. Callers use it to spot an
// optional alias without consuming it.
bool SqlParser::atName()
{
    const Token &t = m_lex.peek();
    return t.kind == Token::QuotedName || (t.kind == Token::Word && !isReserved(t.text));
}

// A reserved word fails with its text in quotes, so FROM reports "FROM". End of text and non-name
// tokens get their own errors.
QString SqlParser::identifier()
{
    const Token &t = m_lex.peek();
    if (t.kind == Token::QuotedName || t.kind == Token::Word) {
        if (t.kind == Token::Word && isReserved(t.text))
            throw ora::invalidIdentifier(QStringLiteral("\"%1\"").arg(t.text));
        return m_lex.take().text;
    }
    if (t.kind == Token::End)
        throw ora::unexpectedEnd();
    throw ora::missingExpression();
}

// Rebuilds a heading from the source span. Outside quotes, blanks are dropped and letters
// upper-cased; inside '...' or "..." characters are kept. Example: sal + 1 gives SAL+1, and 'a b'
// || x gives 'a b'||X.
QString SqlParser::headingOf(int start, int end) const
{
    const QString src = m_lex.text().mid(start, end - start);
    QString out;
    QChar quote;
    for (QChar c : src) {
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        if (c.isSpace())
            continue;
        out += c.toUpper();
    }
    return out;
}

// Dispatches on the first one or two tokens. A PL/SQL block is only classified here, and its
// tokens are not consumed.
Statement SqlParser::parseStatement()
{
    const Token &first = m_lex.peek();
    Statement st;
    if (first.kind == Token::End)
        throw ora::invalidSqlStatement();
    if (first.is("SELECT") || first.is("WITH") || first.isSymbol("(")) {
        st.kind = Statement::Kind::Select;
        st.select = parseSelect();
        expectEnd();
        return st;
    }
    if (first.is("BEGIN") || first.is("DECLARE")) {
        st.kind = Statement::Kind::PlSqlBlock;
        return st;
    }
    if (first.is("CREATE"))
        return parseCreate();
    if (first.is("GRANT"))
        return parseGrant(false);
    if (first.is("REVOKE"))
        return parseGrant(true);
    if (first.is("INSERT"))
        return parseInsert();
    if (first.is("UPDATE"))
        return parseUpdate();
    if (first.is("DELETE"))
        return parseDelete();
    if (first.is("DROP")) {
        // DROP USER and ALTER USER consume both words before parseUser. The other parsers are
        // entered with the verb still unread.
        if (m_lex.peek(1).is("USER")) {
            m_lex.take();
            m_lex.take();
            return parseUser(UserDdl::Action::Drop);
        }
        return parseDrop();
    }
    // ALTER followed by anything other than USER or TABLE falls through to the list below and is
    // rejected as unimplemented.
    if (first.is("ALTER") && m_lex.peek(1).is("USER")) {
        m_lex.take();
        m_lex.take();
        return parseUser(UserDdl::Action::Alter);
    }
    if (first.is("ALTER") && m_lex.peek(1).is("TABLE"))
        return parseAlterTable();
    // COMMIT or ROLLBACK with an optional WORK. Anything after that is "not properly ended".
    if (first.is("COMMIT") || first.is("ROLLBACK")) {
        m_lex.take();
        accept("WORK");
        expectEnd();
        st.kind = Statement::Kind::Transaction;
        return st;
    }
    // Statements of Oracle's language that this server does not run.
    static const QSet<QString> otherVerbs = {
        QStringLiteral("ALTER"),     QStringLiteral("ANALYZE"), QStringLiteral("AUDIT"),     QStringLiteral("CALL"),
        QStringLiteral("COMMENT"),   QStringLiteral("EXPLAIN"), QStringLiteral("FLASHBACK"), QStringLiteral("LOCK"),
        QStringLiteral("MERGE"),     QStringLiteral("NOAUDIT"), QStringLiteral("PURGE"),     QStringLiteral("RENAME"),
        QStringLiteral("SAVEPOINT"), QStringLiteral("SET"),     QStringLiteral("TRUNCATE")};
    // A known Oracle verb gives "unimplemented"; any other first token gives "invalid SQL
    // statement".
    if (first.kind == Token::Word && otherVerbs.contains(first.text))
        throw ora::unimplemented();
    throw ora::invalidSqlStatement();
}

// ---- queries ----

SelectPtr SqlParser::parseSelect()
{
    // Each WITH entry is parsed by a recursive parseSelect, so an entry may carry its own WITH.
    // After the list, only SELECT or '(' may follow.
    NestingScope scope(m_nesting);
    deeper(ruleLevels);
    std::vector<std::pair<QString, SelectPtr>> with;
    if (accept("WITH")) {
        do {
            const QString name = identifier();
            expect("AS");
            if (!acceptSymbol("("))
                throw ora::missingLeftParen();
            with.emplace_back(name, parseSelect());
            expectSymbol(")");
        } while (acceptSymbol(","));
        if (!m_lex.peek().is("SELECT") && !m_lex.peek().isSymbol("("))
            throw ora::missingSelectKeyword();
    }
    SelectPtr sel = parseSelectBody();
    // The WITH list is attached to the Select that the body returns. For a parenthesised body,
    // that is the inner query.
    sel->with = std::move(with);
    return sel;
}

SelectPtr SqlParser::parseSelectBody()
{
    auto sel = std::make_unique<Select>();
    // A parenthesised query replaces the new Select, so set operators and ORDER BY that follow are
    // added to the inner one.
    if (acceptSymbol("(")) {
        SelectPtr inner = parseSelect();
        expectSymbol(")");
        sel = std::move(inner);
    } else {
        sel->blocks.emplace_back();
        parseQueryBlock(sel->blocks.back());
    }
    for (;;) {
        QString op;
        if (accept("UNION"))
            op = accept("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
        else if (accept("MINUS"))
            op = QStringLiteral("MINUS");
        else if (accept("INTERSECT"))
            op = QStringLiteral("INTERSECT");
        else
            break;
        // After an ORDER BY, no set operator may follow. (SELECT a FROM t ORDER BY a) UNION SELECT
        // ... throws here, because the inner query's orderBy is not empty.
        if (!sel->orderBy.empty())
            throw ora::notProperlyEnded();
        // One operator is appended per new block, so each entry of setOps joins the block before
        // it to the block after it.
        sel->setOps << op;
        sel->blocks.emplace_back();
        // Only the first operand may be parenthesised; later operands must start with SELECT.
        if (!m_lex.peek().is("SELECT"))
            throw ora::missingSelectKeyword();
        parseQueryBlock(sel->blocks.back());
    }
    if (accept("ORDER")) {
        if (!accept("BY"))
            throw ora::missingByKeyword();
        do {
            OrderItem item;
            item.expr = parseExpr();
            if (accept("DESC"))
                item.descending = true;
            else
                accept("ASC");
            // NULLS FIRST stores 1 and NULLS LAST stores 2. Without a NULLS clause, the field is
            // left as it was.
            if (accept("NULLS")) {
                if (accept("FIRST"))
                    item.nulls = 1;
                else if (accept("LAST"))
                    item.nulls = 2;
                else
                    throw ora::missingKeyword();
            }
            sel->orderBy.push_back(std::move(item));
        } while (acceptSymbol(","));
    }
    return sel;
}

void SqlParser::parseQueryBlock(QueryBlock &block)
{
    expect("SELECT");
    if (accept("DISTINCT") || accept("UNIQUE"))
        block.distinct = true;
    else
        accept("ALL");
    do {
        SelectItem item;
        const Token &t = m_lex.peek();
        if (t.isSymbol("*")) {
            m_lex.take();
            item.heading = QStringLiteral("*");
            block.items.push_back(std::move(item));
            continue;
        }
        // The table.* form takes a single name before the dot.
        if ((t.kind == Token::Word || t.kind == Token::QuotedName) && m_lex.peek(1).isSymbol(".")
            && m_lex.peek(2).isSymbol("*")) {
            item.starQualifier = m_lex.take().text;
            m_lex.take();
            m_lex.take();
            block.items.push_back(std::move(item));
            continue;
        }
        // The start offset is taken before parsing, so headingOf can later cut the expression's
        // source text.
        const int start = m_lex.peek().start;
        // An empty item, as in SELECT FROM t, is a missing expression, not a parse of FROM.
        if (m_lex.peek().is("FROM") || m_lex.peek().kind == Token::End)
            throw ora::missingExpression();
        item.expr = parseExpr();
        // The expression ends where the next token starts; the heading drops the blanks between.
        const int end = m_lex.peek().start;
        if (accept("AS")) {
            item.alias = identifier();
        } else if (atName() && !m_lex.peek().is("FROM")) {
            item.alias = identifier();
        }
        // The heading comes from the alias, or else the last part of a column name (e.empno gives
        // EMPNO), or else the source text (sal*12 gives SAL*12).
        if (!item.alias.isEmpty())
            item.heading = item.alias;
        else if (item.expr->kind == Expr::Kind::Column)
            item.heading = item.expr->names.last();
        else
            item.heading = headingOf(start, end).trimmed();
        block.items.push_back(std::move(item));
    } while (acceptSymbol(","));
    if (!accept("FROM"))
        throw ora::fromNotFound();
    parseFromItem(block, QString());
    for (;;) {
        if (acceptSymbol(",")) {
            parseFromItem(block, QString());
            continue;
        }
        QString join;
        // INNER must be followed by JOIN, or expect throws "missing keyword". The comma keeps
        // expect inside the condition.
        if (accept("JOIN") || (accept("INNER") && (expect("JOIN"), true)))
            join = QStringLiteral("JOIN");
        else if (accept("LEFT")) {
            accept("OUTER");
            expect("JOIN");
            join = QStringLiteral("LEFT JOIN");
        } else if (accept("CROSS")) {
            expect("JOIN");
            join = QStringLiteral("CROSS JOIN");
        } else
            break;
        parseFromItem(block, join);
        // CROSS JOIN takes no ON. Every other join requires one, and its condition is stored on
        // the table just pushed.
        if (join != QLatin1String("CROSS JOIN")) {
            expect("ON");
            block.from.back().on = parseExpr();
        }
    }
    if (accept("WHERE"))
        block.where = parseExpr();
    parseHierarchy(block);
    if (accept("GROUP")) {
        if (!accept("BY"))
            throw ora::missingByKeyword();
        do {
            block.groupBy.push_back(parseExpr());
        } while (acceptSymbol(","));
    }
    if (accept("HAVING"))
        block.having = parseExpr();
}

// Reads name, schema.name and an optional @link made of dotted parts. Only the first part is
// checked against reserved words. linkStart and linkEnd receive the offsets of '@' and of the end
// of the last link part, so callers can cut the link out of the text.
void SqlParser::parseTableName(QString &schema, QString &name, QString &link, int *linkStart, int *linkEnd)
{
    const Token &t = m_lex.peek();
    if (t.kind != Token::Word && t.kind != Token::QuotedName)
        throw ora::invalidTableName();
    if (t.kind == Token::Word && isReserved(t.text))
        throw ora::invalidTableName();
    name = m_lex.take().text;
    if (acceptSymbol(".")) {
        schema = name;
        const Token &n = m_lex.peek();
        if (n.kind != Token::Word && n.kind != Token::QuotedName)
            throw ora::invalidTableName();
        name = m_lex.take().text;
    }
    if (m_lex.peek().isSymbol("@")) {
        const int at = m_lex.take().start;
        const Token &l = m_lex.peek();
        if (l.kind != Token::Word && l.kind != Token::QuotedName)
            throw ora::missingExpression();
        Token last = m_lex.take();
        link = last.text;
        while (m_lex.peek().isSymbol(".")) {
            m_lex.take();
            last = m_lex.take();
            link += QLatin1Char('.') + last.text;
        }
        if (linkStart)
            *linkStart = at;
        if (linkEnd)
            *linkEnd = last.end;
    }
}

// An inline view must begin with SELECT or '('. Either form may take an alias, written without AS.
void SqlParser::parseFromItem(QueryBlock &block, const QString &join)
{
    TableRef ref;
    ref.join = join;
    if (acceptSymbol("(")) {
        if (!m_lex.peek().is("SELECT") && !m_lex.peek().isSymbol("("))
            throw ora::missingSelectKeyword();
        ref.subquery = parseSelect();
        expectSymbol(")");
    } else {
        parseTableName(ref.schema, ref.name, ref.link, &ref.linkStart, &ref.linkEnd);
    }
    if (atName())
        ref.alias = identifier();
    block.from.push_back(std::move(ref));
}

// START WITH and CONNECT BY, in either order, between WHERE and GROUP BY.
void SqlParser::parseHierarchy(QueryBlock &block)
{
    // Each clause is accepted once. A repeated START or CONNECT ends the loop and is left for the
    // caller.
    for (;;) {
        if (!block.startWith && accept("START")) {
            expect("WITH");
            block.startWith = parseExpr();
        } else if (!block.connectBy && accept("CONNECT")) {
            if (!accept("BY"))
                throw ora::missingByKeyword();
            block.noCycle = accept("NOCYCLE");
            block.connectBy = parseExpr();
        } else {
            break;
        }
    }
    // START WITH without CONNECT BY fails as "missing keyword".
    if (block.startWith && !block.connectBy)
        throw ora::missingKeyword();
}

// Precedence runs from OR to AND, NOT, a comparison, + - ||, * /, unary and then primaries. Each
// binary loop builds a left-deep tree, so a-b-c becomes (a-b)-c.
ExprPtr SqlParser::parseExpr()
{
    NestingScope scope(m_nesting);
    deeper(ruleLevels);
    return parseOr();
}

ExprPtr SqlParser::parseOr()
{
    NestingScope scope(m_nesting);
    ExprPtr left = parseAnd();
    while (accept("OR")) {
        // Each extra operand of a chain adds one nesting level, so a long flat OR list also
        // reaches the limit.
        deeper();
        left = binary(Expr::Kind::Or, QStringLiteral("OR"), std::move(left), parseAnd());
    }
    return left;
}

ExprPtr SqlParser::parseAnd()
{
    NestingScope scope(m_nesting);
    ExprPtr left = parseNot();
    while (accept("AND")) {
        deeper();
        left = binary(Expr::Kind::And, QStringLiteral("AND"), std::move(left), parseNot());
    }
    return left;
}

// NOT recurses on itself, so NOT NOT x nests two Not nodes. Each NOT adds ruleLevels to the count.
ExprPtr SqlParser::parseNot()
{
    if (accept("NOT")) {
        NestingScope scope(m_nesting);
        deeper(ruleLevels);
        ExprPtr e = make(Expr::Kind::Not);
        e->args.push_back(parseNot());
        return e;
    }
    return parseComparison();
}

ExprPtr SqlParser::parseComparison()
{
    // EXISTS is checked before an operand is parsed, since it takes no left-hand side.
    if (m_lex.peek().is("EXISTS")) {
        m_lex.take();
        expectSymbol("(");
        ExprPtr e = make(Expr::Kind::Exists);
        e->select = parseSelect();
        expectSymbol(")");
        return e;
    }
    ExprPtr left = parseConcat();
    const Token &t = m_lex.peek();
    // At most one comparison is taken, so in a = b = c the second '=' is left for the caller to
    // reject. != and ^= are stored as <>.
    static const char *const ops[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
    for (const char *op : ops) {
        if (t.isSymbol(op)) {
            m_lex.take();
            QString o = QString::fromLatin1(op);
            if (o == QLatin1String("!=") || o == QLatin1String("^="))
                o = QStringLiteral("<>");
            return binary(Expr::Kind::Compare, o, std::move(left), parseConcat());
        }
    }
    if (accept("IS")) {
        ExprPtr e = make(Expr::Kind::IsNull);
        e->negated = accept("NOT");
        expect("NULL");
        e->args.push_back(std::move(left));
        return e;
    }
    bool negated = false;
    // NOT is consumed only when IN, LIKE or BETWEEN comes next. This two-token lookahead leaves
    // other uses of NOT alone.
    if (m_lex.peek().is("NOT") && (m_lex.peek(1).is("IN") || m_lex.peek(1).is("LIKE") || m_lex.peek(1).is("BETWEEN"))) {
        m_lex.take();
        negated = true;
    }
    if (accept("IN")) {
        if (!acceptSymbol("("))
            throw ora::missingLeftParen();
        if (m_lex.peek().is("SELECT")) {
            ExprPtr e = make(Expr::Kind::InSelect);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->select = parseSelect();
            expectSymbol(")");
            return e;
        }
        ExprPtr e = make(Expr::Kind::InList);
        e->negated = negated;
        e->args.push_back(std::move(left));
        do {
            e->args.push_back(parseConcat());
        } while (acceptSymbol(","));
        expectSymbol(")");
        // args also holds the left operand, so the limit is 1000 list items. A list of 1001 items
        // gives 1002 arguments and raises ORA-01795.
        if (e->args.size() > 1001)
            throw ora::error(1795, QStringLiteral("maximum number of expressions in a list is 1000"));
        return e;
    }
    if (accept("LIKE")) {
        ExprPtr e = make(Expr::Kind::Like);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(parseConcat());
        // An optional ESCAPE expression becomes a third argument.
        if (accept("ESCAPE"))
            e->args.push_back(parseConcat());
        return e;
    }
    if (accept("BETWEEN")) {
        ExprPtr e = make(Expr::Kind::Between);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(parseConcat());
        expect("AND");
        e->args.push_back(parseConcat());
        return e;
    }
    if (negated)
        throw ora::invalidRelationalOperator();
    return left;
}

// || shares the level of + and -, binding left to right, so a || b + c is parsed as (a || b) + c.
ExprPtr SqlParser::parseConcat()
{
    return parseAdditive();
}

ExprPtr SqlParser::parseAdditive()
{
    NestingScope scope(m_nesting);
    ExprPtr left = parseMultiplicative();
    for (;;) {
        Expr::Kind kind = Expr::Kind::Binary;
        QString op;
        if (acceptSymbol("+")) {
            op = QStringLiteral("+");
        } else if (acceptSymbol("-")) {
            op = QStringLiteral("-");
        } else if (acceptSymbol("||")) {
            op = QStringLiteral("||");
            kind = Expr::Kind::Concat;
        } else {
            return left;
        }
        deeper();
        left = binary(kind, op, std::move(left), parseMultiplicative());
    }
}

ExprPtr SqlParser::parseMultiplicative()
{
    NestingScope scope(m_nesting);
    ExprPtr left = parseUnary();
    for (;;) {
        QString op;
        if (acceptSymbol("*"))
            op = QStringLiteral("*");
        else if (acceptSymbol("/"))
            op = QStringLiteral("/");
        else
            return left;
        deeper();
        left = binary(Expr::Kind::Binary, op, std::move(left), parseUnary());
    }
}

ExprPtr SqlParser::parseUnary()
{
    NestingScope scope(m_nesting);
    // A leading sign adds ruleLevels to the count. A unary + then leaves no node of its own.
    if (m_lex.peek().isSymbol("-") || m_lex.peek().isSymbol("+"))
        deeper(ruleLevels);
    if (acceptSymbol("-")) {
        ExprPtr e = make(Expr::Kind::Negate);
        e->args.push_back(parseUnary());
        return e;
    }
    if (acceptSymbol("+"))
        return parseUnary();
    // PRIOR names the parent row's value in a CONNECT BY condition.
    if (accept("PRIOR")) {
        // PRIOR becomes a Function node named PRIOR with one argument.
        ExprPtr e = make(Expr::Kind::Function, QStringLiteral("PRIOR"));
        e->args.push_back(parseUnary());
        return e;
    }
    return parsePrimary();
}

// args holds the simple-case operand first (when simpleCase is set), then WHEN/THEN pairs, then
// the ELSE value (when hasElse is set). CASE x WHEN 1 THEN 'a' ELSE 'b' END gives [x, 1, 'a',
// 'b'].
ExprPtr SqlParser::parseCase()
{
    ExprPtr e = make(Expr::Kind::Case);
    if (!m_lex.peek().is("WHEN")) {
        e->simpleCase = true;
        e->args.push_back(parseExpr());
    }
    if (!m_lex.peek().is("WHEN"))
        throw ora::missingKeyword();
    while (accept("WHEN")) {
        e->args.push_back(parseExpr());
        expect("THEN");
        e->args.push_back(parseExpr());
    }
    if (accept("ELSE")) {
        e->hasElse = true;
        e->args.push_back(parseExpr());
    }
    expect("END");
    return e;
}

ExprPtr SqlParser::parsePrimary()
{
    // The token is copied because take() pops the queue entry that a reference from peek() would
    // point to.
    const Token t = m_lex.peek();
    switch (t.kind) {
    case Token::End: throw ora::missingExpression();
    case Token::Number: m_lex.take(); return make(Expr::Kind::Number, t.text);
    case Token::String: m_lex.take(); return make(Expr::Kind::String, t.text);
    case Token::Bind: m_lex.take(); return make(Expr::Kind::Bind, t.text);
    case Token::Symbol:
        if (t.isSymbol("(")) {
            m_lex.take();
            // Only '(' followed directly by SELECT is a scalar subquery. A parenthesised
            // expression returns its inner node with no wrapper.
            if (m_lex.peek().is("SELECT")) {
                ExprPtr e = make(Expr::Kind::ScalarSelect);
                e->select = parseSelect();
                expectSymbol(")");
                return e;
            }
            ExprPtr inner = parseExpr();
            expectSymbol(")");
            return inner;
        }
        throw ora::missingExpression();
    case Token::Word:
        if (t.text == QLatin1String("NULL")) {
            m_lex.take();
            return make(Expr::Kind::Null);
        }
        if (t.text == QLatin1String("CASE")) {
            m_lex.take();
            return parseCase();
        }
        // Reserved words cannot start an expression, except DISTINCT, which goes on to be read as
        // a name.
        if (isReserved(t.text) && t.text != QLatin1String("DISTINCT"))
            throw ora::missingExpression();
        [[fallthrough]];
    case Token::QuotedName: {
        QStringList names;
        names << m_lex.take().text;
        // Dotted parts are gathered while a name follows each dot, so a.b.c yields three names.
        while (m_lex.peek().isSymbol(".")
               && (m_lex.peek(1).kind == Token::Word || m_lex.peek(1).kind == Token::QuotedName)) {
            m_lex.take();
            names << m_lex.take().text;
        }
        // A call is recognised only when the first part was an unquoted word; after a quoted name,
        // '(' is left for the caller. The dotted name is joined for pkg.fn. Empty parentheses give
        // no arguments, and COUNT(*) gets a Star argument.
        if (m_lex.peek().isSymbol("(") && t.kind == Token::Word) {
            m_lex.take();
            ExprPtr e = make(Expr::Kind::Function, names.join(QLatin1Char('.')));
            if (acceptSymbol(")"))
                return e;
            if (accept("DISTINCT"))
                e->distinct = true;
            else
                accept("ALL");
            if (m_lex.peek().isSymbol("*")) {
                m_lex.take();
                e->args.push_back(make(Expr::Kind::Star));
            } else {
                do {
                    e->args.push_back(parseExpr());
                } while (acceptSymbol(","));
            }
            expectSymbol(")");
            return e;
        }
        static const QSet<QString> pseudo = {
            QStringLiteral("SYSDATE"),      QStringLiteral("USER"),  QStringLiteral("UID"),  QStringLiteral("ROWNUM"),
            QStringLiteral("SYSTIMESTAMP"), QStringLiteral("ROWID"), QStringLiteral("LEVEL")};
        // Pseudocolumns are recognised only as a single unquoted word. A quoted or qualified
        // SYSDATE stays a column.
        if (names.size() == 1 && t.kind == Token::Word && pseudo.contains(names.first()))
            return make(Expr::Kind::Pseudo, names.first());
        ExprPtr e = make(Expr::Kind::Column);
        e->names = names;
        return e;
    }
    }
    throw ora::missingExpression();
}

// ---- data changes ----

Statement SqlParser::parseInsert()
{
    Statement st;
    st.kind = Statement::Kind::Insert;
    // INSERT, UPDATE and DELETE take their own verb here, unlike the DROP USER path.
    m_lex.take();
    if (!accept("INTO"))
        throw ora::missingIntoKeyword();
    parseTableName(st.insert.owner, st.insert.table, st.insert.link);
    // An alias after the table is read and discarded.
    if (atName() && !m_lex.peek().is("VALUES"))
        identifier(); // alias
    if (acceptSymbol("(")) {
        do {
            st.insert.columns << identifier();
        } while (acceptSymbol(","));
        expectSymbol(")");
    }
    // The row is either a VALUES list or a query starting with SELECT or '('. Anything else is
    // "missing VALUES keyword".
    if (accept("VALUES")) {
        if (!acceptSymbol("("))
            throw ora::missingLeftParen();
        do {
            st.insert.values.push_back(parseExpr());
        } while (acceptSymbol(","));
        expectSymbol(")");
    } else if (m_lex.peek().is("SELECT") || m_lex.peek().isSymbol("(")) {
        st.insert.select = parseSelect();
    } else {
        throw ora::missingValuesKeyword();
    }
    expectEnd();
    return st;
}

Statement SqlParser::parseUpdate()
{
    Statement st;
    st.kind = Statement::Kind::Update;
    st.update = std::make_unique<Update>();
    m_lex.take();
    parseTableName(st.update->table.schema, st.update->table.name, st.update->table.link);
    if (atName() && !m_lex.peek().is("SET"))
        st.update->table.alias = identifier();
    expect("SET");
    do {
        st.update->columns << identifier();
        // A SET item without '=' fails as "invalid relational operator".
        if (!acceptSymbol("="))
            throw ora::invalidRelationalOperator();
        st.update->values.push_back(parseExpr());
    } while (acceptSymbol(","));
    if (accept("WHERE"))
        st.update->where = parseExpr();
    expectEnd();
    return st;
}

Statement SqlParser::parseDelete()
{
    Statement st;
    st.kind = Statement::Kind::Delete;
    st.del = std::make_unique<Delete>();
    m_lex.take();
    // The FROM after DELETE is optional.
    accept("FROM");
    parseTableName(st.del->table.schema, st.del->table.name, st.del->table.link);
    if (atName())
        st.del->table.alias = identifier();
    if (accept("WHERE"))
        st.del->where = parseExpr();
    expectEnd();
    return st;
}

} // namespace sandbox
