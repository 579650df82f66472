// The parser's rules for the statements that change the catalogue: CREATE (tables, views,
// directories, links, users, sequences, procedures, Java sources), GRANT and REVOKE, ALTER and DROP.
#include "sandbox/sql/SqlParser.h"

#include "sandbox/sql/OraErrors.h"

#include <QSet>

namespace sandbox {

using namespace ast;

// Reads the optional OR REPLACE and AND COMPILE/RESOLVE prefixes, then picks the statement reader
// from the next keyword. Each branch consumes its own keyword before delegating, except VIEW,
// which parseCreateView expects itself. parseUser and parseCreateSequence build and return their
// own Statement. The other readers fill the local one.
Statement SqlParser::parseCreate()
{
    Statement st;
    expect("CREATE");
    bool orReplace = false;
    if (accept("OR")) {
        if (!accept("REPLACE"))
            throw ora::missingKeyword();
        orReplace = true;
    }
    // AND COMPILE or AND RESOLVE is only checked for syntax; the Statement records neither.
    if (accept("AND")) {
        if (!accept("COMPILE") && !accept("RESOLVE"))
            throw ora::missingKeyword();
    }
    // A leading NOFORCE is dropped here, so "CREATE NOFORCE VIEW v" still reaches the view branch
    // through the peek at VIEW.
    accept("NOFORCE");
    if (accept("JAVA")) {
        parseCreateJava(st, orReplace);
        return st;
    }
    if (accept("DIRECTORY")) {
        parseCreateDirectory(st, orReplace);
        return st;
    }
    // PUBLIC only combines with DATABASE LINK; any other object after PUBLIC is an invalid CREATE.
    const bool isPublic = accept("PUBLIC");
    if (accept("DATABASE")) {
        parseCreateDbLink(st, isPublic);
        return st;
    }
    if (isPublic)
        throw ora::invalidCreateCommand();
    // USER and SEQUENCE are matched only without OR REPLACE. With it, USER falls through to the
    // unimplemented set below and SEQUENCE to the invalid-command error.
    if (!orReplace && accept("USER"))
        return parseUser(UserDdl::Action::Create);
    if (!orReplace && accept("SEQUENCE"))
        return parseCreateSequence();
    if (accept("GLOBAL")) {
        expect("TEMPORARY");
        if (!accept("TABLE"))
            throw ora::invalidCreateCommand();
        parseCreateTable(st, true);
        return st;
    }
    if (accept("TABLE")) {
        parseCreateTable(st, false);
        return st;
    }
    // VIEW is peeked, not accepted, because parseCreateView expects the keyword itself.
    if (accept("FORCE") || accept("NOFORCE") || m_lex.peek().is("VIEW")) {
        parseCreateView(st, orReplace);
        return st;
    }
    if (accept("PROCEDURE")) {
        parseCreateProcedure(st, orReplace, false);
        return st;
    }
    if (accept("FUNCTION")) {
        parseCreateProcedure(st, orReplace, true);
        return st;
    }
    // Two tokens of lookahead keep a lone UNIQUE from being consumed. CREATE OR REPLACE INDEX
    // skips this branch and ends in the unimplemented set.
    if (!orReplace && (m_lex.peek().is("INDEX") || (m_lex.peek().is("UNIQUE") && m_lex.peek(1).is("INDEX")))) {
        const bool unique = accept("UNIQUE");
        expect("INDEX");
        parseCreateIndex(st, unique);
        return st;
    }
    // Object kinds that exist but are not built here raise the unimplemented error. Any other word
    // after CREATE raises the invalid CREATE error.
    static const QSet<QString> otherObjects = {
        QStringLiteral("USER"),    QStringLiteral("ROLE"),    QStringLiteral("INDEX"),      QStringLiteral("UNIQUE"),
        QStringLiteral("BITMAP"),  QStringLiteral("SYNONYM"), QStringLiteral("TABLESPACE"),
        QStringLiteral("PACKAGE"), QStringLiteral("TRIGGER"), QStringLiteral("TYPE"),       QStringLiteral("PROFILE"),
        QStringLiteral("CLUSTER"), QStringLiteral("FORCE")};
    if (m_lex.peek().kind == Token::Word && otherObjects.contains(m_lex.peek().text))
        throw ora::unimplemented();
    throw ora::invalidCreateCommand();
}

// Only JAVA SOURCE NAMED [owner.]name is read; any other JAVA form is unimplemented.
void SqlParser::parseCreateJava(Statement &st, bool orReplace)
{
    if (!accept("SOURCE"))
        throw ora::unimplemented();
    expect("NAMED");
    st.kind = Statement::Kind::CreateJava;
    st.java.orReplace = orReplace;
    QString name = identifier();
    if (acceptSymbol(".")) {
        st.java.owner = name;
        name = identifier();
    }
    st.java.name = name;
    // AS/IS is only peeked. The source is then cut from the raw statement text after that token's
    // end offset, so the lexer never has to tokenise the Java body.
    const Token as = m_lex.peek();
    if (!as.is("AS") && !as.is("IS"))
        throw ora::missingKeyword();
    // The body is Java, not SQL: take it verbatim.
    st.java.sourceText = m_lex.text().mid(as.end).trimmed();
}

// DIRECTORY name AS 'path': the path must be a string literal token, and nothing may follow it.
void SqlParser::parseCreateDirectory(Statement &st, bool orReplace)
{
    st.kind = Statement::Kind::CreateDirectory;
    st.directory.orReplace = orReplace;
    st.directory.name = identifier();
    expect("AS");
    const Token p = m_lex.take();
    if (p.kind != Token::String)
        throw ora::missingOrInvalidOption();
    st.directory.path = p.text;
    expectEnd();
}

// The link name may be dotted to any depth ("a.b.c") and is kept as one joined string, not split
// into owner and name. CONNECT TO CURRENT_USER leaves user empty.
void SqlParser::parseCreateDbLink(Statement &st, bool isPublic)
{
    expect("LINK");
    st.kind = Statement::Kind::CreateDbLink;
    st.link.isPublic = isPublic;
    QString name = identifier();
    while (acceptSymbol("."))
        name += QLatin1Char('.') + identifier();
    st.link.name = name;
    if (accept("CONNECT")) {
        expect("TO");
        if (accept("CURRENT_USER")) {
            st.link.user.clear();
        } else {
            st.link.user = identifier();
            expect("IDENTIFIED");
            expect("BY");
            // A bare-word password is copied from the raw statement text between the token's
            // offsets, so it keeps the characters exactly as written. A quoted name keeps the
            // lexed text.
            const Token pw = m_lex.take();
            if (pw.kind == Token::QuotedName)
                st.link.password = pw.text;
            else if (pw.kind == Token::Word)
                st.link.password = m_lex.text().mid(pw.start, pw.end - pw.start);
            else
                throw ora::missingOrInvalidOption();
        }
    }
    // USING takes a string literal connect string and is optional.
    if (accept("USING")) {
        const Token h = m_lex.take();
        if (h.kind != Token::String)
            throw ora::missingOrInvalidOption();
        st.link.host = h.text;
    }
    expectEnd();
}

void SqlParser::parseCreateView(Statement &st, bool orReplace)
{
    expect("VIEW");
    st.kind = Statement::Kind::CreateView;
    CreateView &v = st.view;
    v.orReplace = orReplace;
    QString name = identifier();
    if (acceptSymbol(".")) {
        v.owner = name;
        name = identifier();
    }
    v.name = name;
    if (acceptSymbol("(")) {
        do {
            v.columns << identifier();
        } while (acceptSymbol(","));
        expectSymbol(")");
    }
    expect("AS");
    // The start offset must be read before parseSelect advances the lexer. The query text is then
    // cut from the raw statement up to the first token after the SELECT, so the view keeps its
    // query as written alongside the parsed tree.
    const int queryStart = m_lex.peek().start;
    v.query = parseSelect();
    v.queryText = m_lex.text().mid(queryStart, m_lex.peek().start - queryStart).trimmed();
    // WITH READ ONLY and WITH CHECK OPTION are accepted and not stored.
    if (accept("WITH")) {
        if (accept("READ")) {
            expect("ONLY");
        } else {
            expect("CHECK");
            expect("OPTION");
        }
    }
    expectEnd();
}

void SqlParser::parseCreateProcedure(Statement &st, bool orReplace, bool function)
{
    st.kind = Statement::Kind::CreateProcedure;
    st.procedure.orReplace = orReplace;
    st.procedure.function = function;
    QString name = identifier();
    if (acceptSymbol(".")) {
        st.procedure.owner = name;
        name = identifier();
    }
    st.procedure.name = name;
    // The parameter list is not parsed. Tokens are taken while tracking bracket depth until the
    // matching ")", and the raw text between is kept. For "(a NUMBER, b VARCHAR2(10))" depth runs
    // 1, 2, 1, 0, and close ends at the final ")", giving "a NUMBER, b VARCHAR2(10)". Input that
    // ends first raises missing right parenthesis.
    if (m_lex.peek().isSymbol("(")) {
        const int open = m_lex.take().end;
        int depth = 1;
        int close = open;
        while (depth > 0) {
            const Token t = m_lex.take();
            if (t.kind == Token::End)
                throw ora::missingRightParen();
            if (t.isSymbol("("))
                ++depth;
            else if (t.isSymbol(")"))
                --depth;
            close = t.start;
        }
        st.procedure.parameters = m_lex.text().mid(open, close - open).trimmed();
    }
    if (function) {
        if (!accept("RETURN"))
            throw ora::missingKeyword();
        // A single word is taken as the return type; the next token must then be AS or IS.
        const Token type = m_lex.take();
        if (type.kind != Token::Word)
            throw ora::invalidDatatype();
        st.procedure.returnType = type.text;
    }
    const Token as = m_lex.peek();
    if (!as.is("AS") && !as.is("IS"))
        throw ora::missingKeyword();
    m_lex.take();
    // LANGUAGE ... NAME 'string' is a call spec. After the name string only an optional ";" may
    // remain in the raw text.
    if (accept("LANGUAGE")) {
        st.procedure.language = identifier();
        expect("NAME");
        const Token n = m_lex.take();
        if (n.kind != Token::String)
            throw ora::missingOrInvalidOption();
        st.procedure.externalName = n.text;
        const QString rest = m_lex.text().mid(n.end).trimmed();
        if (!rest.isEmpty() && rest != QLatin1String(";"))
            throw ora::notProperlyEnded();
    } else {
        // A PL/SQL body.
        st.procedure.language = QStringLiteral("PLSQL");
    }
    // Both branches store the whole trimmed statement text, not only the body.
    st.procedure.sourceText = m_lex.text().trimmed();
}

// Reads a type word and an optional "(size[,scale])" into the column. VARCHAR is renamed VARCHAR2
// before the known-type check. INTEGER passes the check and then becomes NUMBER with scale 0.
void SqlParser::parseDataType(ColumnDef &c)
{
    const Token t = m_lex.peek();
    if (t.kind != Token::Word)
        throw ora::invalidDatatype();
    m_lex.take();
    QString type = t.text;
    if (type == QLatin1String("VARCHAR"))
        type = QStringLiteral("VARCHAR2");
    static const QSet<QString> known = {
        QStringLiteral("VARCHAR2"),  QStringLiteral("NVARCHAR2"), QStringLiteral("CHAR"),  QStringLiteral("NCHAR"),
        QStringLiteral("NUMBER"),    QStringLiteral("INTEGER"),   QStringLiteral("FLOAT"), QStringLiteral("DATE"),
        QStringLiteral("TIMESTAMP"), QStringLiteral("CLOB"),      QStringLiteral("BLOB"),  QStringLiteral("RAW"),
        QStringLiteral("LONG"),      QStringLiteral("NCLOB")};
    if (!known.contains(type))
        throw ora::invalidDatatype();
    if (type == QLatin1String("INTEGER")) {
        type = QStringLiteral("NUMBER");
        c.scale = 0;
    }
    c.dataType = type;
    if (acceptSymbol("(")) {
        const Token a = m_lex.take();
        if (a.kind != Token::Number && !a.isSymbol("*"))
            throw ora::missingExpression();
        // "*" stands for a precision of 38, as in NUMBER(*,2).
        const int first = a.kind == Token::Number ? a.text.toInt() : 38;
        // BYTE or CHAR length semantics are accepted and dropped; the || only chains the two
        // accepts.
        accept("BYTE") || accept("CHAR");
        int second = -1;
        if (acceptSymbol(",")) {
            // A scale may be negative: NUMBER(7,-2) gives precision 7, scale -2.
            const bool neg = acceptSymbol("-");
            const Token b = m_lex.take();
            if (b.kind != Token::Number)
                throw ora::missingExpression();
            second = neg ? -b.text.toInt() : b.text.toInt();
        }
        expectSymbol(")");
        // NUMBER(10) leaves second at -1 and so gets scale 0, while FLOAT(10) keeps scale -1. Any
        // other type takes the first number as a length: VARCHAR2(20) gives length 20, and a
        // second number is ignored.
        if (type == QLatin1String("NUMBER") || type == QLatin1String("FLOAT")) {
            c.precision = first;
            c.scale = second < 0 && type == QLatin1String("NUMBER") ? 0 : second;
        } else {
            c.length = first;
        }
    } else if (type == QLatin1String("VARCHAR2") || type == QLatin1String("NVARCHAR2")) {
        throw ora::missingLeftParen();
    } else if (type == QLatin1String("CHAR") || type == QLatin1String("NCHAR")) {
        c.length = 1;
    }
}

void SqlParser::parseCreateTable(Statement &st, bool temporary)
{
    st.kind = Statement::Kind::CreateTable;
    TableDef &def = st.table;
    def.temporary = temporary;
    QString name = identifier();
    if (acceptSymbol(".")) {
        def.owner = name;
        name = identifier();
    }
    def.name = name;
    if (!acceptSymbol("("))
        throw ora::missingLeftParen();
    // Each comma-separated element is an out-of-line constraint, recognised by its first word, or
    // else a column definition.
    do {
        if (m_lex.peek().is("CONSTRAINT") || m_lex.peek().is("PRIMARY") || m_lex.peek().is("UNIQUE")
            || m_lex.peek().is("CHECK") || m_lex.peek().is("FOREIGN")) {
            // Keys are held; check and foreign key constraints are accepted and not enforced.
            KeyDef key;
            // Check and foreign keys return false and are dropped. In a do-while, continue jumps
            // to the while test, so the comma check still runs.
            if (parseOutOfLineKey(key))
                def.keys.push_back(key);
            continue;
        }
        ColumnDef c;
        c.name = identifier();
        parseDataType(c);
        QString constraintName;
        // Inline clauses may come in any order, and the loop ends at the first word that is none
        // of them. A CONSTRAINT name applies only to the clause right after it: continue skips the
        // clear, and any other clause clears it.
        for (;;) {
            if (accept("CONSTRAINT")) {
                constraintName = identifier();
                continue;
            }
            if (accept("NOT")) {
                expect("NULL");
                c.nullable = false;
            } else if (accept("NULL")) {
            } else if (accept("DEFAULT")) {
                // The DEFAULT expression is parsed for syntax only and not stored on the column.
                parseExpr();
            } else if (m_lex.peek().is("PRIMARY") || m_lex.peek().is("UNIQUE")) {
                const bool primary = accept("PRIMARY");
                if (primary)
                    expect("KEY");
                else
                    m_lex.take();
                if (primary)
                    c.nullable = false;
                // An inline PRIMARY KEY or UNIQUE becomes a one-column key of type "P" or "U".
                // PRIMARY also makes the column NOT NULL.
                def.keys.push_back({constraintName, primary ? QStringLiteral("P") : QStringLiteral("U"), {c.name}});
            } else if (accept("CHECK")) {
                expectSymbol("(");
                parseExpr();
                expectSymbol(")");
            } else if (accept("REFERENCES")) {
                QString refName = identifier();
                if (acceptSymbol("."))
                    refName = identifier();
                if (m_lex.peek().isSymbol("("))
                    parseColumnList();
                if (accept("ON")) {
                    expect("DELETE");
                    if (!accept("CASCADE")) {
                        expect("SET");
                        expect("NULL");
                    }
                }
            } else if (accept("USING")) {
                expect("INDEX");
                if (accept("TABLESPACE"))
                    identifier();
            } else if (accept("ENABLE") || accept("DISABLE")) {
            } else {
                break;
            }
            constraintName.clear();
        }
        // The duplicate check uses exact string comparison, after the whole column definition has
        // been read and before it is added.
        for (const ColumnDef &other : def.columns)
            if (other.name == c.name)
                throw ora::error(957, QStringLiteral("duplicate column name"));
        def.columns.push_back(c);
    } while (acceptSymbol(","));
    expectSymbol(")");
    // Options after the closing parenthesis: ON COMMIT PRESERVE|DELETE ROWS is allowed only for
    // GLOBAL TEMPORARY tables, and TABLESPACE for any table. A repeated option overwrites the
    // earlier one.
    for (;;) {
        if (accept("ON")) {
            if (!temporary)
                throw ora::notProperlyEnded();
            expect("COMMIT");
            if (accept("PRESERVE"))
                def.preserveRows = true;
            else if (accept("DELETE"))
                def.preserveRows = false;
            else
                throw ora::missingKeyword();
            expect("ROWS");
        } else if (accept("TABLESPACE")) {
            def.tablespace = identifier();
        } else {
            break;
        }
    }
    expectEnd();
}

// "(a, b)" gives ["a", "b"]. At least one name is required, and a missing "(" raises missing left
// parenthesis.
QStringList SqlParser::parseColumnList()
{
    if (!acceptSymbol("("))
        throw ora::missingLeftParen();
    QStringList columns;
    do {
        columns << identifier();
    } while (acceptSymbol(","));
    expectSymbol(")");
    return columns;
}

// Discards tokens until a "," or ")" at depth zero, or the end, and leaves that token for the
// caller. For "CHECK (a > 0), b NUMBER" it takes CHECK, then the bracketed part by depth, and
// stops at the comma.
void SqlParser::skipConstraintRest()
{
    int depth = 0;
    while (!(depth == 0
             && (m_lex.peek().isSymbol(",") || m_lex.peek().isSymbol(")") || m_lex.peek().kind == Token::End))) {
        const Token t = m_lex.take();
        if (t.isSymbol("("))
            ++depth;
        else if (t.isSymbol(")"))
            --depth;
    }
}

// [CONSTRAINT name] PRIMARY KEY (columns) | UNIQUE (columns), with what may follow it (USING
// INDEX, ENABLE, ...). Check and foreign key constraints are read over.
bool SqlParser::parseOutOfLineKey(KeyDef &key)
{
    // Without CONSTRAINT, key.name keeps whatever the caller set.
    if (accept("CONSTRAINT"))
        key.name = identifier();
    if (accept("PRIMARY")) {
        expect("KEY");
        key.type = QStringLiteral("P");
    } else if (accept("UNIQUE")) {
        key.type = QStringLiteral("U");
    } else if (m_lex.peek().is("CHECK") || m_lex.peek().is("FOREIGN")) {
        skipConstraintRest();
        return false;
    } else {
        throw ora::missingKeyword();
    }
    key.columns = parseColumnList();
    skipConstraintRest();
    return true;
}

// Only ALTER TABLE [owner.]table ADD [(] constraint [)] is read, and the constraint must be a
// primary or unique key. Anything else is unimplemented.
Statement SqlParser::parseAlterTable()
{
    Statement st;
    st.kind = Statement::Kind::AlterTable;
    expect("ALTER");
    expect("TABLE");
    QString name = identifier();
    if (acceptSymbol(".")) {
        st.alter.owner = name;
        name = identifier();
    }
    st.alter.table = name;
    // Of ALTER TABLE's many clauses the server runs the one that adds a key.
    if (!accept("ADD"))
        throw ora::unimplemented();
    // skipConstraintRest stops at a depth-zero ")", so the closing bracket of "ADD (PRIMARY KEY
    // (a))" is left for expectSymbol below.
    const bool parenthesized = acceptSymbol("(");
    if (!parseOutOfLineKey(st.alter.key))
        throw ora::unimplemented();
    if (parenthesized)
        expectSymbol(")");
    expectEnd();
    return st;
}

void SqlParser::parseCreateIndex(Statement &st, bool unique)
{
    st.kind = Statement::Kind::CreateIndex;
    CreateIndex &i = st.index;
    i.unique = unique;
    QString name = identifier();
    if (acceptSymbol(".")) {
        i.owner = name;
        name = identifier();
    }
    i.name = name;
    expect("ON");
    QString table = identifier();
    if (acceptSymbol(".")) {
        i.tableOwner = table;
        table = identifier();
    }
    i.table = table;
    if (!acceptSymbol("("))
        throw ora::missingLeftParen();
    do {
        i.columns << identifier();
        // ASC is accepted after each column; any other ordering word ends the list at
        // expectSymbol.
        accept("ASC");
    } while (acceptSymbol(","));
    expectSymbol(")");
    // Trailing options come in any order. COMPUTE and STATISTICS are each accepted on their own,
    // and only TABLESPACE is stored.
    for (;;) {
        if (accept("TABLESPACE"))
            i.tablespace = identifier();
        else if (!accept("LOGGING") && !accept("NOLOGGING") && !accept("COMPUTE") && !accept("STATISTICS"))
            break;
    }
    expectEnd();
}

Statement SqlParser::parseGrant(bool revoke)
{
    Statement st;
    st.kind = Statement::Kind::Grant;
    Grant &g = st.grant;
    g.revoke = revoke;
    // The leading GRANT or REVOKE token is taken unchecked, so the caller must stand on it.
    m_lex.take();
    // Each privilege is the run of words up to ",", ON, TO or FROM, joined by spaces. "CREATE
    // SESSION" stays two words, and "ALL PRIVILEGES" becomes "ALL". A quoted name may close the
    // run.
    do {
        QStringList words;
        while (m_lex.peek().kind == Token::Word && !m_lex.peek().is("ON") && !m_lex.peek().is("TO")
               && !m_lex.peek().is("FROM"))
            words << m_lex.take().text;
        if (m_lex.peek().kind == Token::QuotedName)
            words << m_lex.take().text;
        if (words.isEmpty())
            throw ora::missingOrInvalidPrivilege();
        QString priv = words.join(QLatin1Char(' '));
        if (priv == QLatin1String("ALL PRIVILEGES"))
            priv = QStringLiteral("ALL");
        g.privileges << priv;
    } while (acceptSymbol(","));
    // A role or system grant has no ON clause, and objectName then stays unset.
    if (accept("ON")) {
        if (accept("DIRECTORY"))
            g.onDirectory = true;
        QString name = identifier();
        if (acceptSymbol(".")) {
            g.objectOwner = name;
            name = identifier();
        }
        g.objectName = name;
        if (g.objectName.isEmpty())
            throw ora::missingExpression();
    }
    // REVOKE requires FROM and GRANT requires TO.
    if (revoke ? !accept("FROM") : !accept("TO"))
        throw ora::missingKeyword();
    do {
        const Token t = m_lex.peek();
        // PUBLIC is taken as a plain word; every other grantee goes through identifier().
        if (t.kind == Token::Word && t.text == QLatin1String("PUBLIC")) {
            m_lex.take();
            g.grantees << QStringLiteral("PUBLIC");
        } else {
            g.grantees << identifier();
        }
    } while (acceptSymbol(","));
    // WITH ADMIN OPTION and WITH GRANT OPTION both set the single withOption flag. REVOKE does not
    // look for WITH.
    if (!revoke && accept("WITH")) {
        if (!accept("ADMIN") && !accept("GRANT"))
            throw ora::missingKeyword();
        expect("OPTION");
        g.withOption = true;
    }
    expectEnd();
    return st;
}

// DROP reads only the name and an optional CASCADE. CREATE and ALTER need at least one clause, in
// any order, and CREATE also needs a non-empty password.
Statement SqlParser::parseUser(UserDdl::Action action)
{
    Statement st;
    st.kind = Statement::Kind::User;
    UserDdl &u = st.user;
    u.action = action;
    u.name = identifier();
    if (action == UserDdl::Action::Drop) {
        u.cascade = accept("CASCADE");
        expectEnd();
        return st;
    }
    bool any = false;
    for (;;) {
        if (accept("IDENTIFIED")) {
            expect("BY");
            const Token pw = m_lex.take();
            if (pw.kind == Token::QuotedName)
                u.password = pw.text;
            else if (pw.kind == Token::Word)
                u.password = m_lex.text().mid(pw.start, pw.end - pw.start);
            else
                throw ora::missingOrInvalidOption();
        } else if (accept("DEFAULT")) {
            expect("TABLESPACE");
            u.defaultTablespace = identifier();
        } else if (accept("TEMPORARY")) {
            expect("TABLESPACE");
            u.temporaryTablespace = identifier();
        } else if (accept("QUOTA")) {
            // -1 stands for UNLIMITED. A K, M or G word after the number scales it by powers of
            // 1024: "QUOTA 10 M ON users" gives 10485760 bytes.
            qint64 bytes = -1;
            if (!accept("UNLIMITED")) {
                const Token n = m_lex.take();
                if (n.kind != Token::Number)
                    throw ora::missingOrInvalidOption();
                bytes = n.text.toLongLong();
                const Token &unit = m_lex.peek();
                if (unit.is("K") || unit.is("M") || unit.is("G")) {
                    bytes *= unit.is("K") ? 1024LL : unit.is("M") ? 1024LL * 1024 : 1024LL * 1024 * 1024;
                    m_lex.take();
                }
            }
            expect("ON");
            u.quotas.emplace_back(identifier(), bytes);
        } else if (accept("ACCOUNT")) {
            // lock is 1 for LOCK and 0 for UNLOCK; without an ACCOUNT clause it keeps its initial
            // value.
            if (accept("LOCK"))
                u.lock = 1;
            else if (accept("UNLOCK"))
                u.lock = 0;
            else
                throw ora::missingOrInvalidOption();
        } else if (accept("PROFILE")) {
            // PROFILE name and PASSWORD EXPIRE are read for syntax and not stored.
            identifier();
        } else if (accept("PASSWORD")) {
            expect("EXPIRE");
        } else {
            break;
        }
        any = true;
    }
    if (!any || (action == UserDdl::Action::Create && u.password.isEmpty()))
        throw ora::missingOrInvalidOption();
    expectEnd();
    return st;
}

Statement SqlParser::parseCreateSequence()
{
    Statement st;
    st.kind = Statement::Kind::CreateSequence;
    CreateSequence &q = st.sequence;
    QString name = identifier();
    if (acceptSymbol(".")) {
        q.owner = name;
        name = identifier();
    }
    q.name = name;
    // Reads one integer with an optional leading minus, so MINVALUE -5 is accepted.
    auto number = [&]() -> qint64 {
        const bool negative = acceptSymbol("-");
        const Token n = m_lex.take();
        if (n.kind != Token::Number)
            throw ora::missingOrInvalidOption();
        return negative ? -n.text.toLongLong() : n.text.toLongLong();
    };
    bool startGiven = false;
    for (;;) {
        if (accept("START")) {
            expect("WITH");
            q.start = number();
            startGiven = true;
        } else if (accept("INCREMENT")) {
            expect("BY");
            q.increment = number();
            if (q.increment == 0)
                throw ora::error(4002, QStringLiteral("INCREMENT must be a non-zero integer"));
        } else if (accept("MINVALUE")) {
            // MINVALUE and MAXVALUE are kept as decimal strings.
            q.minValue = QString::number(number());
        } else if (accept("MAXVALUE")) {
            q.maxValue = QString::number(number());
        } else if (accept("CACHE")) {
            q.cache = number();
        } else if (accept("NOCACHE")) {
            q.cache = 0;
        } else if (accept("CYCLE")) {
            q.cycle = true;
        } else if (accept("NOCYCLE") || accept("ORDER") || accept("NOORDER") || accept("NOMINVALUE")
                   || accept("NOMAXVALUE")) {
        } else {
            break;
        }
    }
    // Without START WITH, an ascending sequence starts at MINVALUE and a descending one at
    // MAXVALUE: "INCREMENT BY -1 MAXVALUE 100" starts at 100.
    if (!startGiven)
        q.start = q.increment > 0 ? q.minValue.toLongLong() : q.maxValue.toLongLong();
    expectEnd();
    return st;
}

Statement SqlParser::parseDrop()
{
    Statement st;
    st.kind = Statement::Kind::Drop;
    // The DROP keyword itself is taken unchecked.
    m_lex.take();
    QString type;
    if (accept("TABLE"))
        type = QStringLiteral("TABLE");
    else if (accept("DIRECTORY"))
        type = QStringLiteral("DIRECTORY");
    else if (accept("PROCEDURE"))
        type = QStringLiteral("PROCEDURE");
    else if (accept("FUNCTION"))
        type = QStringLiteral("FUNCTION");
    else if (accept("SEQUENCE"))
        type = QStringLiteral("SEQUENCE");
    else if (accept("VIEW"))
        type = QStringLiteral("VIEW");
    else if (accept("JAVA")) {
        expect("SOURCE");
        type = QStringLiteral("JAVA SOURCE");
    } else if (accept("PUBLIC")) {
        expect("DATABASE");
        expect("LINK");
        type = QStringLiteral("PUBLIC DATABASE LINK");
    } else if (accept("DATABASE")) {
        expect("LINK");
        type = QStringLiteral("DATABASE LINK");
    } else {
        throw ora::error(950, QStringLiteral("invalid DROP option"));
    }
    // objectType holds the canonical keyword text, such as "JAVA SOURCE" or "PUBLIC DATABASE
    // LINK".
    st.drop.objectType = type;
    QString name = identifier();
    // Link names join every dotted part, as in CREATE DATABASE LINK. Other objects split a single
    // dot into owner and name.
    if (type.endsWith(QLatin1String("LINK"))) {
        while (acceptSymbol("."))
            name += QLatin1Char('.') + identifier();
    } else if (acceptSymbol(".")) {
        st.drop.owner = name;
        name = identifier();
    }
    st.drop.name = name;
    // PURGE is accepted only after DROP TABLE and is not stored.
    if (type == QLatin1String("TABLE"))
        accept("PURGE");
    expectEnd();
    return st;
}

} // namespace sandbox
