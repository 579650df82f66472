// The PL/SQL interpreter: name check, statements, expressions, built-in functions and exceptions.
#include "sandbox/plsql/PlsqlExecutor.h"

#include "sandbox/datapump/DataPump.h"

#include "db/SqlText.h"
#include "sandbox/plsql/FileTransfer.h"
#include "sandbox/sql/OraErrors.h"
#include "sandbox/plsql/PlsqlErrors.h"
#include "sandbox/plsql/PlsqlParser.h"
#include "sandbox/plsql/PlsqlTypes.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>
#include <cmath>

namespace sandbox::plsql {

namespace {

struct Predefined {
    const char *name;
    int code;
    const char *text;
};

const Predefined predefined[] = {
    {"NO_DATA_FOUND", 1403, "no data found"},
    {"TOO_MANY_ROWS", 1422, "exact fetch returns more than requested number of rows"},
    {"VALUE_ERROR", 6502, "PL/SQL: numeric or value error"},
    {"ZERO_DIVIDE", 1476, "divisor is equal to zero"},
    {"INVALID_NUMBER", 1722, "invalid number"},
    {"DUP_VAL_ON_INDEX", 1, "unique constraint violated"},
    {"CASE_NOT_FOUND", 6592, "CASE not found while executing CASE statement"},
    {"PROGRAM_ERROR", 6501, "PL/SQL: program error"},
    {"STORAGE_ERROR", 6500, "PL/SQL: storage error"},
    {"LOGIN_DENIED", 1017, "invalid username/password; logon denied"},
    {"INVALID_CURSOR", 1001, "invalid cursor"},
    {"CURSOR_ALREADY_OPEN", 6511, "PL/SQL: cursor already open"},
    {"TIMEOUT_ON_RESOURCE", 51, "timeout occurred while waiting for a resource"},
    {"ACCESS_INTO_NULL", 6530, "Reference to uninitialized composite"},
    {"UTL_FILE.INVALID_PATH", 29280, "invalid directory path"},
    {"UTL_FILE.INVALID_MODE", 29281, "invalid mode"},
    {"UTL_FILE.INVALID_FILEHANDLE", 29282, "invalid file ID"},
    {"UTL_FILE.INVALID_OPERATION", 29283, "invalid file operation"},
    {"UTL_FILE.READ_ERROR", 29284, "file read error"},
    {"UTL_FILE.WRITE_ERROR", 29285, "file write error"},
    {"UTL_FILE.INTERNAL_ERROR", 29286, "internal error"},
    {"UTL_FILE.INVALID_MAXLINESIZE", 29287, "invalid maximum line size"},
    {"UTL_FILE.INVALID_FILENAME", 29288, "invalid file name"},
    {"UTL_FILE.ACCESS_DENIED", 29289, "directory access denied"},
    {"UTL_FILE.INVALID_OFFSET", 29290, "invalid offset specified for seek"},
};

const Predefined *findPredefined(const QString &name)
{
    for (const Predefined &p : predefined)
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

const QSet<QString> &knownPackages()
{
    static const QSet<QString> packages = {QStringLiteral("DBMS_OUTPUT"), QStringLiteral("DBMS_LOB"),
                                           QStringLiteral("UTL_FILE"), QStringLiteral("DBMS_DATAPUMP"),
                                           QStringLiteral("DBMS_FILE_TRANSFER"), QStringLiteral("DBMS_JAVA"),
                                           QStringLiteral("UTL_RAW")};
    return packages;
}

const QSet<QString> &knownFunctions()
{
    static const QSet<QString> functions = {
        QStringLiteral("CHR"), QStringLiteral("NVL"), QStringLiteral("NVL2"), QStringLiteral("SUBSTR"),
        QStringLiteral("LENGTH"), QStringLiteral("LENGTHB"), QStringLiteral("UPPER"), QStringLiteral("LOWER"),
        QStringLiteral("TRIM"), QStringLiteral("LTRIM"), QStringLiteral("RTRIM"), QStringLiteral("TO_CHAR"),
        QStringLiteral("TO_NUMBER"), QStringLiteral("BITAND"), QStringLiteral("INSTR"), QStringLiteral("REPLACE"),
        QStringLiteral("MOD"), QStringLiteral("ABS"), QStringLiteral("ROUND"), QStringLiteral("TRUNC"),
        QStringLiteral("FLOOR"), QStringLiteral("CEIL"), QStringLiteral("GREATEST"), QStringLiteral("LEAST"),
        QStringLiteral("CONCAT"), QStringLiteral("LPAD"), QStringLiteral("RPAD"), QStringLiteral("SQLCODE"),
        QStringLiteral("SQLERRM"), QStringLiteral("EMPTY_BLOB"), QStringLiteral("EMPTY_CLOB"),
        QStringLiteral("BFILENAME"), QStringLiteral("RAWTOHEX"), QStringLiteral("HEXTORAW"), QStringLiteral("ASCII")};
    return functions;
}

// Names that read as values without parentheses.
const QSet<QString> &parameterless()
{
    static const QSet<QString> names = {QStringLiteral("SQLCODE"), QStringLiteral("SQLERRM"), QStringLiteral("USER")};
    return names;
}

bool declared(const std::vector<QSet<QString>> &scopes, const QString &name)
{
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        if (it->contains(name))
            return true;
    return false;
}

QString firstLine(const QString &text)
{
    const int nl = int(text.indexOf(QLatin1Char('\n')));
    return nl < 0 ? text : text.left(nl);
}

// The LIKE pattern as a regular expression.
QRegularExpression likePattern(const QString &pattern)
{
    QString rx = QStringLiteral("^");
    for (QChar c : pattern) {
        if (c == QLatin1Char('%'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    rx += QLatin1Char('$');
    return QRegularExpression(rx, QRegularExpression::DotMatchesEverythingOption);
}

// The statement's text with binds and the PL/SQL variables valueOf knows replaced by numbered
// binds, whose values are appended to binds.
QString sqlWithBinds(const SqlText &sql, const std::function<std::optional<Value>(const Token &)> &valueOf,
                     db::BindList &binds)
{
    QString text;
    int previousEnd = -1;
    for (size_t i = 0; i < sql.tokens.size(); ++i) {
        const Token &t = sql.tokens[i];
        if (previousEnd >= 0)
            text += t.start == previousEnd ? QString() : QStringLiteral(" ");
        previousEnd = t.end;
        const bool afterDot = i > 0 && sql.tokens[i - 1].isSymbol(".");
        const bool beforeDotOrCall =
            i + 1 < sql.tokens.size() && (sql.tokens[i + 1].isSymbol(".") || sql.tokens[i + 1].isSymbol("("));
        std::optional<Value> value;
        if (t.kind == Token::Bind ||
            ((t.kind == Token::Word || t.kind == Token::QuotedName) && !afterDot && !beforeDotOrCall))
            value = valueOf(t);
        if (value) {
            const QString name = QStringLiteral("PLSQL$%1").arg(binds.size() + 1);
            text += QLatin1Char(':') + name;
            binds.push_back(db::Bind{name, value->toVariant()});
        } else {
            text += sql.source.mid(t.start, t.end - t.start);
        }
    }
    return text;
}

} // namespace

PlsqlExecutor::PlsqlExecutor(PlsqlHost &host, db::ParamList &params) : m_host(host), m_params(params) {}

void PlsqlExecutor::run(const Block &block)
{
    std::vector<QSet<QString>> scopes;
    checkBlock(block, scopes);
    try {
        runBlock(block);
    } catch (const Raised &r) {
        throw db::DbError(r.code, r.message + QStringLiteral("\nORA-06512: at line %1").arg(r.line));
    } catch (const ReturnFromBlock &) {
    } catch (const ExitLoop &) {
    }
}

// ---- the compile step ----

void PlsqlExecutor::notDeclared(const QString &name, Position at, const Stmt &st)
{
    throw errors::statementIgnored(at.line, at.column, errors::plsLine(201, name), st.pos.line, st.pos.column);
}

void PlsqlExecutor::checkBlock(const Block &block, std::vector<QSet<QString>> &scopes)
{
    scopes.emplace_back();
    for (const Decl &d : block.decls) {
        if (d.init) {
            Stmt item;
            item.pos = d.pos;
            try {
                checkExpr(*d.init, item, scopes);
            } catch (const db::DbError &e) {
                QString m = e.message();
                m.replace(QLatin1String("PL/SQL: Statement ignored"), QLatin1String("PL/SQL: Item ignored"));
                throw db::DbError(e.oraCode(), m);
            }
        }
        scopes.back().insert(d.isException ? QLatin1Char('!') + d.name : d.name);
        if (d.constant)
            scopes.back().insert(QLatin1Char('=') + d.name);
    }
    checkStatements(block.body, scopes);
    for (const Handler &h : block.handlers) {
        for (const QString &name : h.names)
            checkException(name, block.pos, scopes);
        checkStatements(h.body, scopes);
    }
    scopes.pop_back();
}

void PlsqlExecutor::checkException(const QString &name, Position pos, const std::vector<QSet<QString>> &scopes)
{
    if (name == QLatin1String("OTHERS") || findPredefined(name) || declared(scopes, QLatin1Char('!') + name))
        return;
    throw PlsqlParser::compileError(pos, errors::plsLine(201, name));
}

void PlsqlExecutor::checkStatements(const std::vector<StmtPtr> &stmts, std::vector<QSet<QString>> &scopes)
{
    for (const StmtPtr &st : stmts)
        checkStatement(*st, scopes);
}

void PlsqlExecutor::checkStatement(const Stmt &st, std::vector<QSet<QString>> &scopes)
{
    switch (st.kind) {
    case Stmt::Kind::Assign:
        checkTarget(*st.target, st, scopes);
        checkExpr(*st.expr, st, scopes);
        break;
    case Stmt::Kind::Call: {
        const Expr &call = *st.expr;
        for (const ExprPtr &a : call.args)
            checkExpr(*a, st, scopes);
        const QStringList parts = call.text.split(QLatin1Char('.'));
        if (call.text == QLatin1String("RAISE_APPLICATION_ERROR"))
            break;
        // DBMS_DATAPUMP needs its grant, unlike the packages granted to PUBLIC.
        if (parts.size() == 2 && parts[0] == QLatin1String("DBMS_DATAPUMP") && !m_host.packageGranted(parts[0]))
            notDeclared(parts[0], call.pos, st);
        if ((FilePackages::provides(call.text) && FilePackages::isFunction(call.text)) ||
            (DataPumpPackage::provides(call.text) && !DataPumpPackage::isProcedure(call.text)))
            throw errors::statementIgnored(call.pos.line, call.pos.column, errors::plsLine(221, parts.last()), call.pos.line,
                                           call.pos.column);
        if (parts.size() == 2 && knownPackages().contains(parts[0]))
            break;
        if (!m_host.procedureExists(call.text))
            notDeclared(call.text, call.pos, st);
        // Every formal parameter gets exactly one argument.
        const QStringList formals = m_host.procedureFormals(call.text);
        QSet<int> given;
        bool fits = call.args.size() <= size_t(formals.size());
        for (size_t i = 0; fits && i < call.args.size(); ++i) {
            const QString formal = i < size_t(call.argNames.size()) ? call.argNames[int(i)] : QString();
            const int at = formal.isEmpty() ? int(i) : int(formals.indexOf(formal));
            fits = at >= 0 && !given.contains(at);
            given.insert(at);
        }
        if (!fits || given.size() != formals.size())
            throw errors::statementIgnored(call.pos.line, call.pos.column, errors::plsLine(306, parts.last()), st.pos.line,
                                           st.pos.column);
        break;
    }
    case Stmt::Kind::If:
        for (const ExprPtr &c : st.conditions)
            checkExpr(*c, st, scopes);
        for (const auto &b : st.branches)
            checkStatements(b, scopes);
        break;
    case Stmt::Kind::ForLoop:
        checkExpr(*st.low, st, scopes);
        checkExpr(*st.high, st, scopes);
        scopes.emplace_back();
        scopes.back().insert(st.loopVar);
        scopes.back().insert(QLatin1Char('=') + st.loopVar);
        ++m_loopDepth;
        checkStatements(st.body, scopes);
        --m_loopDepth;
        scopes.pop_back();
        break;
    case Stmt::Kind::WhileLoop:
    case Stmt::Kind::Loop:
        if (st.expr)
            checkExpr(*st.expr, st, scopes);
        ++m_loopDepth;
        checkStatements(st.body, scopes);
        --m_loopDepth;
        break;
    case Stmt::Kind::Exit:
        if (m_loopDepth == 0)
            throw errors::statementIgnored(st.pos.line, st.pos.column, errors::plsLine(376), st.pos.line, st.pos.column);
        if (st.expr)
            checkExpr(*st.expr, st, scopes);
        break;
    case Stmt::Kind::Raise:
        if (!st.exceptionName.isEmpty())
            checkException(st.exceptionName, st.pos, scopes);
        break;
    case Stmt::Kind::ExecuteImmediate:
        checkExpr(*st.expr, st, scopes);
        for (const ExprPtr &t : st.into)
            checkTarget(*t, st, scopes);
        for (const ExprPtr &a : st.usingArgs)
            checkExpr(*a, st, scopes);
        break;
    case Stmt::Kind::Sql: {
        for (const ExprPtr &t : st.sql->into)
            checkTarget(*t, st, scopes);
        for (const Token &t : st.sql->tokens)
            if (t.kind == Token::Bind && !bind(t.text))
                throw ora::notAllVariablesBound();
        // Static SQL is resolved when the block compiles: a missing table is a compile error.
        db::BindList binds;
        const QString plain =
            sqlWithBinds(*st.sql, [](const Token &) -> std::optional<Value> { return std::nullopt; }, binds);
        const QStringList columnList = m_host.sqlColumns(plain);
        const QSet<QString> columns(columnList.begin(), columnList.end());
        m_sqlColumns.insert(st.sql.get(), columns);
        const QString text = sqlWithBinds(*st.sql, [&](const Token &t) -> std::optional<Value> {
            if (t.kind == Token::Bind || (declared(scopes, t.text) && !columns.contains(t.text)))
                return Value();
            return std::nullopt;
        }, binds);
        try {
            m_host.checkSql(text);
        } catch (const db::DbError &e) {
            const QString first = e.message().section(QLatin1Char('\n'), 0, 0);
            throw db::DbError(6550, errors::at(st.pos.line, st.pos.column, QStringLiteral("PL/SQL: ") + first) + QLatin1Char('\n') +
                                        errors::at(st.pos.line, st.pos.column, QStringLiteral("PL/SQL: SQL Statement ignored")));
        }
        break;
    }
    case Stmt::Kind::Block:
        checkBlock(*st.block, scopes);
        break;
    case Stmt::Kind::Null:
    case Stmt::Kind::Return:
        break;
    }
}

void PlsqlExecutor::checkTarget(const Expr &e, const Stmt &st, const std::vector<QSet<QString>> &scopes)
{
    if (e.kind == Expr::Kind::Bind) {
        if (!bind(e.text))
            throw ora::notAllVariablesBound();
        return;
    }
    if (!declared(scopes, e.text))
        notDeclared(e.text, e.pos, st);
    if (declared(scopes, QLatin1Char('=') + e.text))
        throw errors::statementIgnored(e.pos.line, e.pos.column, errors::plsLine(363, e.text), st.pos.line, st.pos.column);
}

void PlsqlExecutor::checkExpr(const Expr &e, const Stmt &st, const std::vector<QSet<QString>> &scopes)
{
    for (const ExprPtr &a : e.args)
        checkExpr(*a, st, scopes);
    switch (e.kind) {
    case Expr::Kind::Bind:
        if (!bind(e.text))
            throw ora::notAllVariablesBound();
        break;
    case Expr::Kind::Name: {
        if (e.text.contains(QLatin1Char('%')))
            break;
        const QStringList parts = e.text.split(QLatin1Char('.'));
        if (parts.size() == 1) {
            if (!declared(scopes, e.text) && !parameterless().contains(e.text))
                notDeclared(e.text, e.pos, st);
        } else if (!knownPackages().contains(parts[0]) && !declared(scopes, parts[0])) {
            notDeclared(parts[0], e.pos, st);
        } else if (parts[0] == QLatin1String("DBMS_DATAPUMP") && !declared(scopes, parts[0]) &&
                   !m_host.packageGranted(parts[0])) {
            notDeclared(parts[0], e.pos, st);
        }
        break;
    }
    case Expr::Kind::Call: {
        const QStringList parts = e.text.split(QLatin1Char('.'));
        if (declared(scopes, parts[0]) || PlsqlTypes::find(e.text))
            break;
        if (parts.size() == 1 && knownFunctions().contains(e.text))
            break;
        if (parts.size() == 2 && parts[0] == QLatin1String("DBMS_DATAPUMP") && !m_host.packageGranted(parts[0]))
            notDeclared(parts[0], e.pos, st);
        if ((FilePackages::provides(e.text) && !FilePackages::isFunction(e.text)) ||
            (DataPumpPackage::provides(e.text) && !DataPumpPackage::isFunction(e.text)))
            throw errors::statementIgnored(e.pos.line, e.pos.column, errors::plsLine(222, parts.last()), st.pos.line,
                                           st.pos.column);
        if (parts.size() == 2 && knownPackages().contains(parts[0]))
            break;
        notDeclared(e.text, e.pos, st);
    }
    default:
        break;
    }
}

// ---- running ----

db::Param *PlsqlExecutor::bind(const QString &name)
{
    for (db::Param &p : m_params) {
        const QString n = p.name.startsWith(QLatin1Char(':')) ? p.name.mid(1) : p.name;
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

Value PlsqlExecutor::bindValue(const QString &name)
{
    db::Param *p = bind(name);
    if (!p || p->isNull())
        return Value::null();
    switch (p->type) {
    case db::ParamType::Float:
        return Value::ofNumber(p->asFloat());
    case db::ParamType::Blob:
        return Value::ofBytes(p->asBytes());
    default:
        return Value::ofText(p->asString());
    }
}

PlsqlExecutor::Variable *PlsqlExecutor::lookup(const QString &name)
{
    for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it) {
        auto v = it->vars.find(name);
        if (v != it->vars.end())
            return &*v;
    }
    return nullptr;
}

void PlsqlExecutor::raise(const db::DbError &e, int line)
{
    Raised r;
    r.code = e.oraCode();
    r.message = e.message();
    r.line = line;
    throw r;
}

bool PlsqlExecutor::handles(const Handler &h, const Raised &r) const
{
    for (const QString &name : h.names) {
        if (name == QLatin1String("OTHERS"))
            return true;
        if (!r.name.isEmpty()) {
            if (name == r.name)
                return true;
            continue;
        }
        const Predefined *p = findPredefined(name);
        if (p && p->code == r.code)
            return true;
    }
    return false;
}

void PlsqlExecutor::runBlock(const Block &block)
{
    struct ScopeGuard {
        std::vector<Scope> &scopes;
        ~ScopeGuard() { scopes.pop_back(); }
    };
    m_scopes.emplace_back();
    ScopeGuard guard{m_scopes};
    for (const Decl &d : block.decls) {
        m_line = d.pos.line;
        if (d.isException) {
            m_scopes.back().exceptions.insert(d.name);
            continue;
        }
        Variable v;
        v.type = d.type;
        if (d.init) {
            try {
                store(v, eval(*d.init));
            } catch (const db::DbError &e) {
                raise(e, d.pos.line);
            }
        }
        v.constant = d.constant;
        m_scopes.back().vars.insert(d.name, v);
    }
    try {
        runStatements(block.body);
    } catch (const Raised &r) {
        for (const Handler &h : block.handlers) {
            if (!handles(h, r))
                continue;
            m_handling.push_back(r);
            try {
                runStatements(h.body);
            } catch (...) {
                m_handling.pop_back();
                throw;
            }
            m_handling.pop_back();
            return;
        }
        throw;
    }
}

void PlsqlExecutor::runStatements(const std::vector<StmtPtr> &stmts)
{
    for (const StmtPtr &st : stmts)
        runStatement(*st);
}

void PlsqlExecutor::runStatement(const Stmt &st)
{
    m_line = st.pos.line;
    try {
        switch (st.kind) {
        case Stmt::Kind::Assign:
            assign(*st.target, eval(*st.expr));
            break;
        case Stmt::Kind::Call:
            runCall(st, *st.expr);
            break;
        case Stmt::Kind::If: {
            size_t i = 0;
            for (; i < st.conditions.size(); ++i) {
                if (truth(*st.conditions[i])) {
                    runStatements(st.branches[i]);
                    return;
                }
            }
            if (st.branches.size() > st.conditions.size())
                runStatements(st.branches.back());
            break;
        }
        case Stmt::Kind::ForLoop: {
            const Value low = eval(*st.low);
            const Value high = eval(*st.high);
            if (low.isNull() || high.isNull())
                throw errors::valueError(QStringLiteral("FOR loop index is null"));
            const qint64 from = qint64(std::llround(low.toNumber()));
            const qint64 to = qint64(std::llround(high.toNumber()));
            m_scopes.emplace_back();
            Variable index;
            index.type.base = TypeSpec::Base::Integer;
            index.constant = true;
            m_scopes.back().vars.insert(st.loopVar, index);
            try {
                for (qint64 i = st.reverse ? to : from; st.reverse ? i >= from : i <= to; st.reverse ? --i : ++i) {
                    m_scopes.back().vars[st.loopVar].value = Value::ofNumber(double(i));
                    runStatements(st.body);
                }
            } catch (const ExitLoop &) {
            } catch (...) {
                m_scopes.pop_back();
                throw;
            }
            m_scopes.pop_back();
            break;
        }
        case Stmt::Kind::WhileLoop:
        case Stmt::Kind::Loop:
            try {
                while (!st.expr || truth(*st.expr)) {
                    runStatements(st.body);
                    m_line = st.pos.line;
                }
            } catch (const ExitLoop &) {
            }
            break;
        case Stmt::Kind::Exit:
            if (!st.expr || truth(*st.expr))
                throw ExitLoop();
            break;
        case Stmt::Kind::Null:
            break;
        case Stmt::Kind::Return:
            throw ReturnFromBlock();
        case Stmt::Kind::Raise: {
            if (st.exceptionName.isEmpty()) {
                if (m_handling.empty())
                    throw errors::compileError(st.pos.line, st.pos.column, errors::plsLine(367));
                Raised again = m_handling.back();
                again.line = st.pos.line; // the stack starts where the exception is raised again
                throw again;
            }
            Raised r;
            r.line = st.pos.line;
            if (const Predefined *p = findPredefined(st.exceptionName)) {
                r.code = p->code;
                r.message = ora::line(p->code, QLatin1String(p->text));
            } else {
                r.code = 6510;
                r.name = st.exceptionName;
                r.message = errors::line(6510);
            }
            throw r;
        }
        case Stmt::Kind::ExecuteImmediate:
            runExecuteImmediate(st);
            break;
        case Stmt::Kind::Sql:
            runSql(st);
            break;
        case Stmt::Kind::Block:
            runBlock(*st.block);
            break;
        }
    } catch (const db::DbError &e) {
        if (e.oraCode() == 6550)
            throw; // a compile error of a nested unit leaves as it is
        raise(e, st.pos.line);
    }
}

void PlsqlExecutor::runCall(const Stmt &st, const Expr &call)
{
    const QString &name = call.text;
    if (name == QLatin1String("RAISE_APPLICATION_ERROR")) {
        if (call.args.size() < 2)
            throw errors::compileError(call.pos.line, call.pos.column, errors::plsLine(306, QStringLiteral("RAISE_APPLICATION_ERROR")));
        const double number = eval(*call.args[0]).toNumber();
        const QString text = eval(*call.args[1]).toText();
        const int code = int(-number);
        if (code < 20000 || code > 20999)
            throw errors::error(21000, numberText(number));
        Raised r;
        r.code = code;
        r.message = ora::line(code, text);
        r.line = st.pos.line;
        throw r;
    }
    if (name.startsWith(QLatin1String("DBMS_OUTPUT."))) {
        for (const ExprPtr &a : call.args)
            eval(*a);
        return;
    }
    if (FilePackages::provides(name) || DataPumpPackage::provides(name)) {
        callPackage(call);
        return;
    }
    if (name.startsWith(QLatin1String("DBMS_FILE_TRANSFER."))) {
        const QString procedure = name.section(QLatin1Char('.'), 1);
        const QStringList formals = FileTransfer::formals(procedure);
        std::vector<Value> args(size_t(formals.size()));
        std::vector<bool> given(size_t(formals.size()), false);
        for (size_t i = 0; i < call.args.size(); ++i) {
            const QString formal = i < size_t(call.argNames.size()) ? call.argNames[int(i)] : QString();
            const int at = formal.isEmpty() ? int(i) : int(formals.indexOf(formal));
            if (at < 0 || at >= formals.size()) {
                given.clear();
                break;
            }
            args[size_t(at)] = eval(*call.args[i]);
            given[size_t(at)] = true;
        }
        if (formals.isEmpty() || given.empty() || std::find(given.begin(), given.end(), false) != given.end())
            throw errors::statementIgnored(call.pos.line, call.pos.column, errors::plsLine(306, procedure), st.pos.line,
                                           st.pos.column);
        m_host.transferFile(procedure, args);
        return;
    }
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() == 2 && knownPackages().contains(parts[0]))
        throw ora::unimplemented();
    std::vector<Value> args;
    for (const ExprPtr &a : call.args)
        args.push_back(eval(*a));
    try {
        m_host.callProcedure(name, call.argNames, args);
    } catch (const db::DbError &e) {
        if (!e.message().startsWith(QLatin1String("PLS-")))
            throw;
        throw db::DbError(6550, PlsqlParser::compileError(call.pos, e.message()).message() + QLatin1Char('\n') +
                                    errors::at(st.pos.line, st.pos.column, QStringLiteral("PL/SQL: Statement ignored")));
    }
}

void PlsqlExecutor::runSql(const Stmt &st)
{
    db::BindList binds;
    const QSet<QString> columns = m_sqlColumns.value(st.sql.get());
    const QString text = sqlWithBinds(*st.sql, [&](const Token &t) -> std::optional<Value> {
        if (t.kind == Token::Bind)
            return bindValue(t.text);
        if (columns.contains(t.text))
            return std::nullopt;
        if (Variable *v = lookup(t.text))
            return v->value;
        return std::nullopt;
    }, binds);
    if (!st.sql->into.empty())
        fetchInto(m_host.hostQuery(text, binds), st.sql->into);
    else
        m_host.hostStatement(text, binds);
}

void PlsqlExecutor::runExecuteImmediate(const Stmt &st)
{
    const QString text = eval(*st.expr).toText();
    db::BindList binds;
    // Without USING nothing is bound: DDL text (a Java source, say) may hold colons of its own.
    const QStringList names = st.usingArgs.empty() ? QStringList() : db::sqltext::bindNames(text);
    for (int i = 0; i < names.size(); ++i) {
        if (i >= int(st.usingArgs.size()))
            throw ora::notAllVariablesBound();
        binds.push_back(db::Bind{names[i], eval(*st.usingArgs[size_t(i)]).toVariant()});
    }
    if (!st.into.empty())
        fetchInto(m_host.hostQuery(text, binds), st.into);
    else
        m_host.hostStatement(text, binds);
}

void PlsqlExecutor::fetchInto(std::unique_ptr<db::Cursor> cursor, const std::vector<ExprPtr> &targets)
{
    std::vector<QVariant> row;
    if (!cursor->fetch(row))
        throw errors::error(1403);
    std::vector<QVariant> more;
    if (cursor->fetch(more))
        throw errors::error(1422);
    if (row.size() < targets.size())
        throw ora::notEnoughValues();
    if (row.size() > targets.size())
        throw ora::tooManyValues();
    for (size_t i = 0; i < targets.size(); ++i)
        assign(*targets[i], Value::fromVariant(row[i]));
}

void PlsqlExecutor::assign(const Expr &target, const Value &v)
{
    if (target.kind == Expr::Kind::Bind) {
        db::Param *p = bind(target.text);
        if (!p)
            throw ora::notAllVariablesBound();
        if (v.isNull()) {
            p->setNull();
            return;
        }
        switch (p->type) {
        case db::ParamType::Float:
            p->setFloat(v.toNumber());
            break;
        case db::ParamType::Blob:
            p->setBytes(v.toBytes());
            break;
        default:
            p->setString(v.toText());
            break;
        }
        return;
    }
    Variable *var = lookup(target.text);
    if (!var)
        throw ora::unimplemented();
    store(*var, v);
}

void PlsqlExecutor::store(Variable &var, const Value &v)
{
    using B = TypeSpec::Base;
    if (v.isNull()) {
        var.value = Value::null();
        return;
    }
    switch (var.type.base) {
    case B::Varchar2: {
        const QString text = v.toText();
        if (var.type.length >= 0 && text.toUtf8().size() > var.type.length)
            throw errors::bufferTooSmall();
        var.value = Value::ofText(text);
        break;
    }
    case B::Clob:
    case B::Date:
        var.value = v.kind == Value::Kind::Text ? v : Value::ofText(v.toText());
        break;
    case B::Number:
        var.value = Value::ofNumber(v.toNumber());
        break;
    case B::Integer:
        var.value = Value::ofNumber(std::round(v.toNumber()));
        break;
    case B::Boolean:
        if (v.kind != Value::Kind::Boolean)
            throw errors::valueError(QString());
        var.value = v;
        break;
    case B::Blob:
    case B::Raw: {
        Value bytes = v;
        if (v.kind != Value::Kind::Bytes) {
            bytes.kind = Value::Kind::Bytes;
            bytes.bytes = v.toBytes();
        }
        if (var.type.base == B::Raw && var.type.length >= 0 && bytes.bytes.size() > var.type.length)
            throw errors::valueError(QStringLiteral("raw variable length too long"));
        var.value = bytes;
        break;
    }
    case B::Bfile:
        if (v.kind != Value::Kind::Bfile)
            throw errors::valueError(QString());
        var.value = v;
        break;
    case B::FileType:
        if (v.kind != Value::Kind::File)
            throw errors::valueError(QString());
        var.value = v;
        break;
    case B::Composite:
        if (v.kind != Value::Kind::Composite)
            throw errors::valueError(QString());
        var.value = deepCopy(v);
        break;
    }
}

bool PlsqlExecutor::truth(const Expr &e)
{
    const Value v = eval(e);
    if (v.isNull())
        return false;
    if (v.kind != Value::Kind::Boolean)
        throw errors::valueError(QString());
    return v.boolean;
}

Value PlsqlExecutor::eval(const Expr &e)
{
    switch (e.kind) {
    case Expr::Kind::String:
        return Value::ofText(e.text);
    case Expr::Kind::Number:
        return Value::ofNumber(e.text.toDouble());
    case Expr::Kind::Null:
        return Value::null();
    case Expr::Kind::Boolean:
        return Value::ofBoolean(e.boolValue);
    case Expr::Kind::Bind:
        return bindValue(e.text);
    case Expr::Kind::Name: {
        if (Variable *v = lookup(e.text))
            return v->value;
        if (e.text == QLatin1String("DBMS_LOB.FILE_READONLY") || e.text == QLatin1String("DBMS_LOB.LOB_READONLY"))
            return Value::ofNumber(0);
        if (e.text == QLatin1String("DBMS_LOB.LOB_READWRITE"))
            return Value::ofNumber(1);
        if (const std::optional<double> c = DataPumpPackage::constant(e.text))
            return Value::ofNumber(*c);
        if (parameterless().contains(e.text))
            return callFunction(e);
        const QStringList parts = e.text.split(QLatin1Char('.'));
        if (Variable *v = parts.size() > 1 ? lookup(parts[0]) : nullptr) {
            const PlsqlTypes::TypeInfo *type = PlsqlTypes::find(v->type.name);
            if (v->value.isNull() && type && type->collection)
                throw errors::error(6531);
            Value value = v->value;
            for (int i = 1; i < parts.size(); ++i)
                value = attribute(value, parts[i]);
            return value;
        }
        throw ora::unimplemented();
    }
    case Expr::Kind::Field:
        return attribute(eval(*e.args[0]), e.text);
    case Expr::Kind::Call:
        return callFunction(e);
    case Expr::Kind::Negate: {
        const Value v = eval(*e.args[0]);
        return v.isNull() ? v : Value::ofNumber(-v.toNumber());
    }
    case Expr::Kind::Not: {
        const Value v = eval(*e.args[0]);
        if (v.isNull())
            return v;
        if (v.kind != Value::Kind::Boolean)
            throw errors::valueError(QString());
        return Value::ofBoolean(!v.boolean);
    }
    case Expr::Kind::Arith: {
        const Value a = eval(*e.args[0]);
        const Value b = eval(*e.args[1]);
        if (a.isNull() || b.isNull())
            return Value::null();
        const double x = a.toNumber();
        const double y = b.toNumber();
        if (e.text == QLatin1String("+"))
            return Value::ofNumber(x + y);
        if (e.text == QLatin1String("-"))
            return Value::ofNumber(x - y);
        if (e.text == QLatin1String("*"))
            return Value::ofNumber(x * y);
        if (e.text == QLatin1String("MOD"))
            return Value::ofNumber(y == 0 ? x : x - y * std::trunc(x / y));
        if (y == 0)
            throw errors::error(1476);
        return Value::ofNumber(x / y);
    }
    case Expr::Kind::Concat: {
        const Value a = eval(*e.args[0]);
        const Value b = eval(*e.args[1]);
        return Value::ofText(a.toText() + b.toText());
    }
    case Expr::Kind::And:
    case Expr::Kind::Or: {
        const bool isAnd = e.kind == Expr::Kind::And;
        const Value a = eval(*e.args[0]);
        if (!a.isNull() && a.kind != Value::Kind::Boolean)
            throw errors::valueError(QString());
        if (!a.isNull() && a.boolean != isAnd)
            return a; // FALSE AND x, TRUE OR x
        const Value b = eval(*e.args[1]);
        if (!b.isNull() && b.kind != Value::Kind::Boolean)
            throw errors::valueError(QString());
        if (!b.isNull() && b.boolean != isAnd)
            return b;
        if (a.isNull() || b.isNull())
            return Value::null();
        return Value::ofBoolean(isAnd);
    }
    case Expr::Kind::Compare:
    case Expr::Kind::Between:
    case Expr::Kind::InList: {
        // -1, 0, 1, or 2 for NULL.
        auto compare = [](const Value &a, const Value &b) -> int {
            if (a.isNull() || b.isNull())
                return 2;
            if (a.kind == Value::Kind::Boolean || b.kind == Value::Kind::Boolean) {
                if (a.kind != b.kind)
                    throw errors::valueError(QString());
                return a.boolean == b.boolean ? 0 : (a.boolean ? 1 : -1);
            }
            if (a.kind == Value::Kind::Number || b.kind == Value::Kind::Number) {
                const double x = a.toNumber();
                const double y = b.toNumber();
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            if (a.kind == Value::Kind::Bytes || b.kind == Value::Kind::Bytes) {
                const QByteArray x = a.toBytes();
                const QByteArray y = b.toBytes();
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            const int c = QString::compare(a.toText(), b.toText(), Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        };
        const Value left = eval(*e.args[0]);
        if (e.kind == Expr::Kind::Compare) {
            const int c = compare(left, eval(*e.args[1]));
            if (c == 2)
                return Value::null();
            const QString &op = e.text;
            bool r = false;
            if (op == QLatin1String("="))
                r = c == 0;
            else if (op == QLatin1String("<>"))
                r = c != 0;
            else if (op == QLatin1String("<"))
                r = c < 0;
            else if (op == QLatin1String(">"))
                r = c > 0;
            else if (op == QLatin1String("<="))
                r = c <= 0;
            else
                r = c >= 0;
            return Value::ofBoolean(r);
        }
        if (e.kind == Expr::Kind::Between) {
            const int lo = compare(left, eval(*e.args[1]));
            const int hi = compare(left, eval(*e.args[2]));
            if (lo == 2 || hi == 2)
                return Value::null();
            return Value::ofBoolean((lo >= 0 && hi <= 0) != e.negated);
        }
        bool sawNull = false;
        for (size_t i = 1; i < e.args.size(); ++i) {
            const int c = compare(left, eval(*e.args[i]));
            if (c == 0)
                return Value::ofBoolean(!e.negated);
            sawNull = sawNull || c == 2;
        }
        return sawNull ? Value::null() : Value::ofBoolean(e.negated);
    }
    case Expr::Kind::IsNull:
        return Value::ofBoolean(eval(*e.args[0]).isNull() != e.negated);
    case Expr::Kind::Like: {
        const Value a = eval(*e.args[0]);
        const Value p = eval(*e.args[1]);
        if (a.isNull() || p.isNull())
            return Value::null();
        return Value::ofBoolean(likePattern(p.toText()).match(a.toText()).hasMatch() != e.negated);
    }
    }
    return Value::null();
}

Value PlsqlExecutor::callPackage(const Expr &call)
{
    const bool dataPump = DataPumpPackage::provides(call.text);
    const QStringList formals = dataPump ? m_host.dataPump().formals(call.text) : FilePackages::formals(call.text);
    std::vector<Value> args(size_t(formals.size()));
    std::vector<const Expr *> argExprs(size_t(formals.size()), nullptr);
    auto wrongArguments = [&] {
        return errors::compileError(call.pos.line, call.pos.column, errors::plsLine(306, call.text.section(QLatin1Char('.'), 1)));
    };
    for (size_t i = 0; i < call.args.size(); ++i) {
        QString formal = i < size_t(call.argNames.size()) ? call.argNames[int(i)] : QString();
        if (formal == QLatin1String("FILE_LOC") && !formals.contains(formal))
            formal = QStringLiteral("LOB_LOC");
        else if (formal == QLatin1String("LOB_LOC") && !formals.contains(formal))
            formal = QStringLiteral("FILE_LOC");
        const int at = formal.isEmpty() ? int(i) : int(formals.indexOf(formal));
        if (at < 0 || at >= formals.size())
            throw wrongArguments();
        args[size_t(at)] = eval(*call.args[i]);
        argExprs[size_t(at)] = call.args[i].get();
    }
    // The function form of GET_STATUS has only the first three parameters.
    if (dataPump && call.text.endsWith(QLatin1String(".GET_STATUS")) && call.args.size() <= 3 &&
        std::all_of(argExprs.begin() + std::min<size_t>(3, argExprs.size()), argExprs.end(),
                    [](const Expr *e) { return e == nullptr; }))
        args.resize(3);
    std::vector<bool> changed;
    const Value result = dataPump ? m_host.dataPump().call(call.text, args, changed)
                                  : m_host.filePackages().call(call.text, args, changed);
    for (size_t i = 0; i < changed.size() && i < argExprs.size(); ++i) {
        if (!changed[i] || !argExprs[i])
            continue;
        const Expr &target = *argExprs[i];
        if (target.kind != Expr::Kind::Name && target.kind != Expr::Kind::Bind)
            throw errors::compileError(target.pos.line, target.pos.column, errors::plsLine(363, target.text));
        assign(target, args[i]);
    }
    return result;
}

Value PlsqlExecutor::attribute(const Value &v, const QString &name)
{
    if (v.kind != Value::Kind::Composite || !v.composite) {
        if (v.isNull())
            throw errors::error(6530);
        throw errors::valueError(QString());
    }
    const Composite &c = *v.composite;
    if (c.collection) {
        if (name == QLatin1String("COUNT"))
            return Value::ofNumber(double(c.elements.size()));
        if (name == QLatin1String("FIRST"))
            return c.elements.empty() ? Value::null() : Value::ofNumber(double(c.elements.begin()->first));
        if (name == QLatin1String("LAST"))
            return c.elements.empty() ? Value::null() : Value::ofNumber(double(c.elements.rbegin()->first));
        throw errors::valueError(QString());
    }
    const int at = int(c.fieldNames.indexOf(name));
    if (at < 0 || at >= int(c.fields.size()))
        throw errors::valueError(QString());
    return c.fields[size_t(at)];
}

std::optional<Value> PlsqlExecutor::compositeCall(const Expr &e)
{
    const QStringList parts = e.text.split(QLatin1Char('.'));
    if (Variable *var = lookup(parts[0])) {
        const Value &v = var->value;
        if (v.kind != Value::Kind::Composite || !v.composite || !v.composite->collection) {
            if (v.isNull() && var->type.base == TypeSpec::Base::Composite)
                throw errors::error(6531);
            throw errors::valueError(QString());
        }
        const auto &elements = v.composite->elements;
        const Value index = e.args.empty() ? Value::null() : eval(*e.args[0]);
        const QString method = parts.size() > 1 ? parts[1] : QString();
        if (method == QLatin1String("EXISTS"))
            return Value::ofBoolean(!index.isNull() && elements.count(qint64(index.toNumber())) > 0);
        if (index.isNull())
            return Value::null();
        const qint64 i = qint64(index.toNumber());
        if (method == QLatin1String("NEXT")) {
            auto it = elements.upper_bound(i);
            return it == elements.end() ? Value::null() : Value::ofNumber(double(it->first));
        }
        if (method == QLatin1String("PRIOR")) {
            auto it = elements.lower_bound(i);
            return it == elements.begin() ? Value::null() : Value::ofNumber(double(std::prev(it)->first));
        }
        auto it = elements.find(i);
        if (it == elements.end())
            throw errors::error(1403);
        return it->second;
    }
    if (const PlsqlTypes::TypeInfo *type = PlsqlTypes::find(e.text)) {
        auto c = std::make_shared<Composite>();
        c->type = type->name;
        c->collection = type->collection;
        c->fieldNames = type->fields;
        std::vector<Value> args;
        for (const ExprPtr &a : e.args)
            args.push_back(deepCopy(eval(*a)));
        if (type->collection) {
            qint64 i = 0;
            for (Value &a : args)
                c->elements.emplace(++i, std::move(a));
        } else {
            if (args.size() != size_t(type->fields.size()))
                throw errors::compileError(e.pos.line, e.pos.column, errors::plsLine(306, type->name));
            c->fields = std::move(args);
        }
        Value v;
        v.kind = Value::Kind::Composite;
        v.composite = std::move(c);
        return v;
    }
    return std::nullopt;
}

Value PlsqlExecutor::callFunction(const Expr &e)
{
    const QString &f = e.text;
    if (FilePackages::provides(f) || DataPumpPackage::provides(f))
        return callPackage(e);
    if (std::optional<Value> v = compositeCall(e))
        return *v;
    std::vector<Value> a;
    for (const ExprPtr &arg : e.args)
        a.push_back(eval(*arg));
    auto arity = [&](size_t low, size_t high) {
        if (a.size() < low || a.size() > high)
            throw errors::compileError(e.pos.line, e.pos.column, errors::plsLine(306, f));
    };
    auto anyNull = [&] {
        for (const Value &v : a)
            if (v.isNull())
                return true;
        return false;
    };
    if (f == QLatin1String("SQLCODE")) {
        if (m_handling.empty())
            return Value::ofNumber(0);
        const Raised &r = m_handling.back();
        return Value::ofNumber(!r.name.isEmpty() ? 1 : (r.code == 1403 ? 100 : -r.code));
    }
    if (f == QLatin1String("SQLERRM")) {
        if (!a.empty() && !a[0].isNull()) {
            const int code = int(-a[0].toNumber());
            if (code == 0)
                return Value::ofText(QLatin1String(errors::kNormalCompletion));
            return Value::ofText(QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0')));
        }
        if (m_handling.empty())
            return Value::ofText(QLatin1String(errors::kNormalCompletion));
        const Raised &r = m_handling.back();
        return Value::ofText(!r.name.isEmpty() ? QStringLiteral("User-Defined Exception") : firstLine(r.message));
    }
    if (f == QLatin1String("USER")) {
        auto cursor = m_host.hostQuery(QStringLiteral("select user from dual"), {});
        std::vector<QVariant> row;
        cursor->fetch(row);
        return Value::fromVariant(row.empty() ? QVariant() : row[0]);
    }
    if (f == QLatin1String("NVL")) {
        arity(2, 2);
        return a[0].isNull() ? a[1] : a[0];
    }
    if (f == QLatin1String("NVL2")) {
        arity(3, 3);
        return a[0].isNull() ? a[2] : a[1];
    }
    if (f == QLatin1String("EMPTY_BLOB")) {
        Value v;
        v.kind = Value::Kind::Bytes;
        return v;
    }
    if (f == QLatin1String("EMPTY_CLOB")) {
        Value v;
        v.kind = Value::Kind::Text;
        return v;
    }
    if (f == QLatin1String("BFILENAME")) {
        arity(2, 2);
        Value v;
        v.kind = Value::Kind::Bfile;
        v.directory = a[0].toText();
        v.text = a[1].toText();
        return v;
    }
    if (f == QLatin1String("GREATEST") || f == QLatin1String("LEAST")) {
        arity(1, 255);
        if (anyNull())
            return Value::null();
        Value best = a[0];
        const bool numeric = a[0].kind == Value::Kind::Number;
        for (const Value &v : a) {
            const bool greater = numeric ? v.toNumber() > best.toNumber() : v.toText() > best.toText();
            const bool less = numeric ? v.toNumber() < best.toNumber() : v.toText() < best.toText();
            if ((f == QLatin1String("GREATEST") && greater) || (f == QLatin1String("LEAST") && less))
                best = v;
        }
        return best;
    }
    if (f == QLatin1String("CONCAT")) {
        arity(2, 2);
        return Value::ofText(a[0].toText() + a[1].toText());
    }
    if (f == QLatin1String("REPLACE")) {
        arity(2, 3);
        if (a[0].isNull())
            return Value::null();
        QString s = a[0].toText();
        if (!a[1].isNull())
            s.replace(a[1].toText(), a.size() > 2 ? a[2].toText() : QString());
        return Value::ofText(s);
    }
    if (f == QLatin1String("TO_CHAR")) {
        arity(1, 3);
        return a[0].isNull() ? Value::null() : Value::ofText(a[0].toText());
    }
    if (f == QLatin1String("TO_NUMBER")) {
        arity(1, 3);
        if (a[0].isNull())
            return Value::null();
        return Value::ofNumber(a[0].toNumber());
    }
    if (f == QLatin1String("RAWTOHEX")) {
        arity(1, 1);
        return Value::ofText(a[0].kind == Value::Kind::Bytes ? a[0].toText() : a[0].toText());
    }
    if (f == QLatin1String("HEXTORAW")) {
        arity(1, 1);
        return Value::ofBytes(a[0].toBytes());
    }
    // The rest give NULL for a NULL argument.
    if (anyNull())
        return Value::null();
    if (f == QLatin1String("CHR")) {
        arity(1, 1);
        const qint64 code = qint64(a[0].toNumber());
        if (code < 0 || code > 0x10FFFF)
            throw errors::valueError(QString());
        return Value::ofText(QString(QChar(char32_t(code))));
    }
    if (f == QLatin1String("ASCII")) {
        arity(1, 1);
        const QString s = a[0].toText();
        return Value::ofNumber(s.isEmpty() ? 0 : s.at(0).unicode());
    }
    if (f == QLatin1String("SUBSTR")) {
        arity(2, 3);
        const QString s = a[0].toText();
        qint64 pos = qint64(a[1].toNumber());
        const int n = int(s.size());
        if (pos == 0)
            pos = 1;
        if (pos < 0)
            pos = n + pos + 1;
        if (pos < 1 || pos > n)
            return Value::null();
        if (a.size() > 2) {
            const qint64 len = qint64(a[2].toNumber());
            if (len < 1)
                return Value::null();
            return Value::ofText(s.mid(int(pos - 1), int(qMin<qint64>(len, n))));
        }
        return Value::ofText(s.mid(int(pos - 1)));
    }
    if (f == QLatin1String("LENGTH")) {
        arity(1, 1);
        if (a[0].kind == Value::Kind::Bytes)
            return Value::ofNumber(a[0].bytes.size());
        return Value::ofNumber(a[0].toText().size());
    }
    if (f == QLatin1String("LENGTHB")) {
        arity(1, 1);
        return Value::ofNumber(a[0].toText().toUtf8().size());
    }
    if (f == QLatin1String("UPPER")) {
        arity(1, 1);
        return Value::ofText(a[0].toText().toUpper());
    }
    if (f == QLatin1String("LOWER")) {
        arity(1, 1);
        return Value::ofText(a[0].toText().toLower());
    }
    if (f == QLatin1String("TRIM") || f == QLatin1String("LTRIM") || f == QLatin1String("RTRIM")) {
        arity(1, f == QLatin1String("TRIM") ? 1 : 2);
        QString s = a[0].toText();
        const QString set = a.size() > 1 ? a[1].toText() : QStringLiteral(" ");
        if (f != QLatin1String("RTRIM"))
            while (!s.isEmpty() && set.contains(s.front()))
                s.remove(0, 1);
        if (f != QLatin1String("LTRIM"))
            while (!s.isEmpty() && set.contains(s.back()))
                s.chop(1);
        return Value::ofText(s);
    }
    if (f == QLatin1String("LPAD") || f == QLatin1String("RPAD")) {
        arity(2, 3);
        const QString s = a[0].toText();
        const int width = int(a[1].toNumber());
        const QString pad = a.size() > 2 ? a[2].toText() : QStringLiteral(" ");
        if (width <= 0)
            return Value::null();
        if (s.size() >= width)
            return Value::ofText(s.left(width));
        QString fill;
        while (fill.size() < width - s.size())
            fill += pad;
        fill = fill.left(width - int(s.size()));
        return Value::ofText(f == QLatin1String("LPAD") ? fill + s : s + fill);
    }
    if (f == QLatin1String("INSTR")) {
        arity(2, 4);
        const QString s = a[0].toText();
        const QString sub = a[1].toText();
        const int from = a.size() > 2 ? int(a[2].toNumber()) : 1;
        int occurrence = a.size() > 3 ? int(a[3].toNumber()) : 1;
        if (from < 1)
            return Value::ofNumber(0); // searching backwards is not supported here
        int at = from - 2;
        while (occurrence-- > 0) {
            at = int(s.indexOf(sub, at + 1));
            if (at < 0)
                return Value::ofNumber(0);
        }
        return Value::ofNumber(at + 1);
    }
    if (f == QLatin1String("BITAND")) {
        arity(2, 2);
        return Value::ofNumber(double(qint64(a[0].toNumber()) & qint64(a[1].toNumber())));
    }
    if (f == QLatin1String("MOD")) {
        arity(2, 2);
        const double x = a[0].toNumber();
        const double y = a[1].toNumber();
        return Value::ofNumber(y == 0 ? x : x - y * std::trunc(x / y));
    }
    if (f == QLatin1String("ABS")) {
        arity(1, 1);
        return Value::ofNumber(std::fabs(a[0].toNumber()));
    }
    if (f == QLatin1String("FLOOR") || f == QLatin1String("CEIL")) {
        arity(1, 1);
        return Value::ofNumber(f == QLatin1String("FLOOR") ? std::floor(a[0].toNumber()) : std::ceil(a[0].toNumber()));
    }
    if (f == QLatin1String("ROUND") || f == QLatin1String("TRUNC")) {
        arity(1, 2);
        const double scale = std::pow(10.0, a.size() > 1 ? a[1].toNumber() : 0.0);
        const double x = a[0].toNumber() * scale;
        return Value::ofNumber((f == QLatin1String("ROUND") ? std::round(x) : std::trunc(x)) / scale);
    }
    throw ora::unimplemented();
}

} // namespace sandbox::plsql
