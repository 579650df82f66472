// The PL/SQL interpreter: statements, expressions, the session-bound functions (SQLCODE, SQLERRM,
// USER) and exceptions. The compile step and the built-in functions have files of their own.
#include "sandbox/plsql/PlsqlExecutor.h"

#include "sandbox/datapump/DataPump.h"

#include "db/SqlText.h"
#include "sandbox/plsql/FileTransfer.h"
#include "sandbox/plsql/PlsqlBuiltins.h"
#include "sandbox/plsql/PlsqlErrors.h"
#include "sandbox/plsql/PlsqlExecutorShared.h"
#include "sandbox/plsql/PlsqlParser.h"
#include "sandbox/plsql/PlsqlTypes.h"
#include "sandbox/sql/OraErrors.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>
#include <cmath>

namespace sandbox::plsql {

namespace {

QString firstLine(const QString &text)
{
    // This returns the text up to its first newline, or the whole text if it has none.
    const int nl = int(text.indexOf(QLatin1Char('\n')));
    return nl < 0 ? text : text.left(nl);
}

// The LIKE pattern as a regular expression.
QRegularExpression likePattern(const QString &pattern)
{
    // The pattern is anchored at both ends, so the whole text must match. '%' becomes any run of
    // characters, '_' becomes one character, and everything else is escaped literally. Example:
    // 'A_C%' becomes ^A\.C.*$ in meaning. DotMatchesEverything lets both wildcards match newlines.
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

// -1, 0, 1, or 2 for NULL.
int compareValues(const Value &a, const Value &b)
{
    // The result 2 stands for NULL, so callers can turn it into SQL's unknown.
    if (a.isNull() || b.isNull())
        return 2;
    // Booleans compare only with Booleans, with FALSE below TRUE. Mixing a Boolean with anything
    // else is a value error.
    if (a.kind == Value::Kind::Boolean || b.kind == Value::Kind::Boolean) {
        if (a.kind != b.kind)
            throw errors::valueError(QString());
        return a.boolean == b.boolean ? 0 : (a.boolean ? 1 : -1);
    }
    // A single Number operand makes the comparison numeric. Example: Text '10' against Number 9
    // compares 10 with 9 and gives 1.
    if (a.kind == Value::Kind::Number || b.kind == Value::Kind::Number) {
        const double x = a.toNumber();
        const double y = b.toNumber();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Next, a Bytes operand makes the comparison byte-wise. Otherwise the two texts are compared
    // case-sensitively.
    if (a.kind == Value::Kind::Bytes || b.kind == Value::Kind::Bytes) {
        const QByteArray x = a.toBytes();
        const QByteArray y = b.toBytes();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = QString::compare(a.toText(), b.toText(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

// The host and the parameter list are held by reference, so both must outlive the executor.
PlsqlExecutor::PlsqlExecutor(PlsqlHost &host, db::ParamList &params) : m_host(host), m_params(params)
{}

void PlsqlExecutor::run(const Block &block)
{
    // The whole block is checked before any statement runs, so a compile error is thrown before
    // anything takes effect.
    std::vector<QSet<QString>> scopes;
    checkBlock(block, scopes);
    try {
        runBlock(block);
    } catch (const Raised &r) {
        // An uncaught PL/SQL exception leaves as a DbError with its code, its message and an
        // ORA-06512 frame for its line. RETURN and a stray EXIT just end the block quietly.
        throw db::DbError(r.code, r.message + QLatin1Char('\n') + errors::blockFrame(r.line));
    } catch (const ReturnFromBlock &) {
    } catch (const ExitLoop &) {
    }
}

// ---- running ----

db::Param *PlsqlExecutor::bind(const QString &name)
{
    for (db::Param &p : m_params) {
        // Parameter names match case-insensitively, with or without a leading colon. Example:
        // ":out" matches the bind OUT.
        const QString n = p.name.startsWith(QLatin1Char(':')) ? p.name.mid(1) : p.name;
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

Value PlsqlExecutor::bindValue(const QString &name)
{
    db::Param *p = bind(name);
    // An unknown bind and a NULL parameter both give NULL.
    if (!p || p->isNull())
        return Value::null();
    // Float parameters become numbers and Blob parameters become bytes; every other type is read
    // as text.
    switch (p->type) {
    case db::ParamType::Float: return Value::ofNumber(p->asFloat());
    case db::ParamType::Blob: return Value::ofBytes(p->asBytes());
    default: return Value::ofText(p->asString());
    }
}

PlsqlExecutor::Variable *PlsqlExecutor::lookup(const QString &name)
{
    // Scopes are searched from the innermost outward, so inner declarations shadow outer ones.
    // nullptr means the name is not found.
    for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it) {
        auto v = it->vars.find(name);
        if (v != it->vars.end())
            return &*v;
    }
    return nullptr;
}

void PlsqlExecutor::raise(const db::DbError &e, int line)
{
    // A DbError becomes a Raised carrying its code, message and line, so block handlers can catch
    // it. Its name stays empty, which marks it as not user-defined.
    Raised r;
    r.code = e.oraCode();
    r.message = e.message();
    r.line = line;
    throw r;
}

bool PlsqlExecutor::handles(const Handler &h, const Raised &r) const
{
    // OTHERS matches everything. A user-defined exception (one with a name) matches only a handler
    // that names it. Predefined handler names match by code, so NO_DATA_FOUND catches any code
    // 1403 that came through raise().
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
    // The guard pops the block's scope on every exit, exceptions included, which keeps m_scopes
    // balanced.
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
        // Initializers run before the body's try, so an error in a declaration skips this block's
        // own handlers and goes to the enclosing block.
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
        // The first matching handler runs with the exception pushed on m_handling, where SQLCODE,
        // SQLERRM and bare RAISE find it. It is popped on both normal and exceptional exits. If no
        // handler matches, the exception is rethrown to the enclosing block.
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
            // After a handler finishes, the block ends normally. The statements after the failing
            // one do not resume.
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
        case Stmt::Kind::Assign: assign(*st.target, eval(*st.expr)); break;
        case Stmt::Kind::Call: runCall(st, *st.expr); break;
        case Stmt::Kind::If: {
            // branches[i] goes with conditions[i], and one extra trailing branch is the ELSE. A
            // NULL condition counts as false, through truth().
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
        case Stmt::Kind::ForLoop: runForLoop(st); break;
        case Stmt::Kind::WhileLoop:
        case Stmt::Kind::Loop:
            try {
                // WHILE re-evaluates its condition before each pass, and a plain LOOP runs until
                // an EXIT. Catching ExitLoop here ends only the innermost loop. m_line returns to
                // the loop's line between passes.
                while (!st.expr || truth(*st.expr)) {
                    runStatements(st.body);
                    m_line = st.pos.line;
                }
            } catch (const ExitLoop &) {
            }
            break;
        case Stmt::Kind::Exit:
            // EXIT WHEN leaves only if its condition is TRUE. A plain EXIT always leaves.
            if (!st.expr || truth(*st.expr))
                throw ExitLoop();
            break;
        case Stmt::Kind::Null: break;
        case Stmt::Kind::Return: throw ReturnFromBlock();
        // runRaise always throws, so control never reaches the next case.
        case Stmt::Kind::Raise: runRaise(st);
        case Stmt::Kind::ExecuteImmediate: runExecuteImmediate(st); break;
        case Stmt::Kind::Sql: runSql(st); break;
        case Stmt::Kind::Block: runBlock(*st.block); break;
        }
    } catch (const db::DbError &e) {
        // Every other DbError raised by a statement becomes a Raised at the statement's line, so
        // this block's handlers can catch it. A Raised thrown by a nested block is not a DbError
        // and passes through unchanged.
        if (e.oraCode() == 6550)
            throw; // a compile error of a nested unit leaves as it is
        raise(e, st.pos.line);
    }
}

void PlsqlExecutor::runForLoop(const Stmt &st)
{
    const Value low = eval(*st.low);
    const Value high = eval(*st.high);
    if (low.isNull() || high.isNull())
        throw errors::valueError(QStringLiteral("FOR loop index is null"));
    // Both bounds are rounded half away from zero. Example: FOR i IN 1.5 .. 3.4 runs i = 2 and 3.
    // When from is above to, the loop runs zero times, REVERSE or not.
    const qint64 from = qint64(std::llround(low.toNumber()));
    const qint64 to = qint64(std::llround(high.toNumber()));
    m_scopes.emplace_back();
    Variable index;
    // The index is an integer constant in its own scope, which shadows any outer variable of the
    // same name.
    index.type.base = TypeSpec::Base::Integer;
    index.constant = true;
    m_scopes.back().vars.insert(st.loopVar, index);
    try {
        // REVERSE keeps the bounds in their written order but counts down from the high one.
        // Example: REVERSE 1 .. 3 gives 3, 2, 1.
        for (qint64 i = st.reverse ? to : from; st.reverse ? i >= from : i <= to; st.reverse ? --i : ++i) {
            m_scopes.back().vars[st.loopVar].value = Value::ofNumber(double(i));
            runStatements(st.body);
        }
    } catch (const ExitLoop &) {
    } catch (...) {
        // The loop's scope is popped before any other exception leaves, matching the pop after a
        // normal end.
        m_scopes.pop_back();
        throw;
    }
    m_scopes.pop_back();
}

void PlsqlExecutor::runRaise(const Stmt &st)
{
    // A bare RAISE rethrows the exception of the innermost running handler. Outside any handler it
    // is PLS-00367, even though this is run time.
    if (st.exceptionName.isEmpty()) {
        if (m_handling.empty())
            throw errors::compileError(st.pos.line, st.pos.column, errors::plsLine(367));
        Raised again = m_handling.back();
        again.line = st.pos.line; // the stack starts where the exception is raised again
        throw again;
    }
    Raised r;
    r.line = st.pos.line;
    // A predefined name raises its own code and text. Any other name is user-defined: code 6510
    // with the name kept, so only a handler naming it, or OTHERS, catches it.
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

void PlsqlExecutor::runCall(const Stmt &st, const Expr &call)
{
    const QString &name = call.text;
    // Fewer than two arguments gives PLS-00306. The number is negated and truncated, so -20001
    // becomes 20001. A code outside 20000..20999 raises ORA-21000 with the number's text.
    if (name == QLatin1String("RAISE_APPLICATION_ERROR")) {
        if (call.args.size() < 2)
            throw errors::compileError(call.pos.line, call.pos.column,
                                       errors::plsLine(306, QStringLiteral("RAISE_APPLICATION_ERROR")));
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
        // DBMS_OUTPUT arguments are evaluated for their errors and side effects, and the output is
        // dropped.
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
        // Arguments are placed the same way as in checkArguments, by position or by name. An
        // unknown name, or more arguments than formals, clears given so the call fails with
        // PLS-00306. Every formal must be supplied, because a single false slot also fails.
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
    // Other members of known packages are not implemented here.
    if (parts.size() == 2 && knownPackages().contains(parts[0]))
        throw ora::unimplemented();
    std::vector<Value> args;
    for (const ExprPtr &a : call.args)
        args.push_back(eval(*a));
    try {
        // A PLS- error from the called unit is rewrapped as ORA-06550 at the call, followed by
        // "Statement ignored". Any other error is rethrown and becomes a Raised in runStatement.
        m_host.callProcedure(name, call.argNames, args);
    } catch (const db::DbError &e) {
        if (!e.message().startsWith(QLatin1String("PLS-")))
            throw;
        throw db::DbError(6550,
                          PlsqlParser::compileError(call.pos, e.message()).message() + QLatin1Char('\n')
                              + errors::at(st.pos.line, st.pos.column, QStringLiteral("PL/SQL: Statement ignored")));
    }
}

void PlsqlExecutor::runSql(const Stmt &st)
{
    db::BindList binds;
    // The column set comes from checkStaticSql. Binds take their parameter's value, columns stay
    // as written, and other names with a variable in scope take its current value.
    const QSet<QString> columns = m_sqlColumns.value(st.sql.get());
    const QString text = sqlWithBinds(
        *st.sql,
        [&](const Token &t) -> std::optional<Value> {
            if (t.kind == Token::Bind)
                return bindValue(t.text);
            if (columns.contains(t.text))
                return std::nullopt;
            if (Variable *v = lookup(t.text))
                return v->value;
            return std::nullopt;
        },
        binds);
    // With INTO, the query must return exactly one row (see fetchInto). Without it, the text runs
    // as a plain statement.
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
    // Bind names are matched by position to the USING arguments, in the order they appear in the
    // text. More names than arguments raises the not-all-variables-bound error, and extra USING
    // arguments are ignored.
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
    // No row raises ORA-01403, and a second row raises ORA-01422. Then the column count must equal
    // the target count before the values are assigned in order.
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
        // A NULL clears the bind parameter. Any other value is converted to the parameter's own
        // type.
        if (v.isNull()) {
            p->setNull();
            return;
        }
        switch (p->type) {
        case db::ParamType::Float: p->setFloat(v.toNumber()); break;
        case db::ParamType::Blob: p->setBytes(v.toBytes()); break;
        default: p->setString(v.toText()); break;
        }
        return;
    }
    Variable *var = lookup(target.text);
    // An unknown variable target is reported as unimplemented.
    if (!var)
        throw ora::unimplemented();
    store(*var, v);
}

void PlsqlExecutor::store(Variable &var, const Value &v)
{
    using B = TypeSpec::Base;
    // NULL is stored as NULL whatever the declared type. Otherwise the value is converted to that
    // type, and some types check its length or kind.
    if (v.isNull()) {
        var.value = Value::null();
        return;
    }
    switch (var.type.base) {
    case B::Varchar2: {
        const QString text = v.toText();
        // A VARCHAR2 length counts UTF-8 bytes, and a negative length means unbounded. Example:
        // VARCHAR2(3) accepts 'hé' (3 bytes) but rejects 'héé' (5 bytes).
        if (var.type.length >= 0 && text.toUtf8().size() > var.type.length)
            throw errors::bufferTooSmall();
        var.value = Value::ofText(text);
        break;
    }
    case B::Clob:
    // CLOB and DATE values are kept as text.
    case B::Date: var.value = v.kind == Value::Kind::Text ? v : Value::ofText(v.toText()); break;
    case B::Number: var.value = Value::ofNumber(v.toNumber()); break;
    // INTEGER rounds half away from zero, so 2.5 is stored as 3.
    case B::Integer: var.value = Value::ofNumber(std::round(v.toNumber())); break;
    case B::Boolean:
        if (v.kind != Value::Kind::Boolean)
            throw errors::valueError(QString());
        var.value = v;
        break;
    case B::Blob:
    case B::Raw: {
        Value bytes = v;
        // Non-byte values are converted with toBytes. Only RAW is checked against a length,
        // counted in bytes.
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
    // A NULL condition counts as false, and a non-Boolean value is a value error.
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
    case Expr::Kind::String: return Value::ofText(e.text);
    case Expr::Kind::Number: return Value::ofNumber(e.text.toDouble());
    case Expr::Kind::Null: return Value::null();
    case Expr::Kind::Boolean: return Value::ofBoolean(e.boolValue);
    case Expr::Kind::Bind: return bindValue(e.text);
    case Expr::Kind::Name: return evalName(e);
    case Expr::Kind::Field: return attribute(eval(*e.args[0]), e.text);
    case Expr::Kind::Call: return callFunction(e);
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
    case Expr::Kind::Arith: return evalArith(e);
    case Expr::Kind::Concat: {
        const Value a = eval(*e.args[0]);
        const Value b = eval(*e.args[1]);
        // Unlike arithmetic, concatenation joins NULL operands through their toText form.
        return Value::ofText(a.toText() + b.toText());
    }
    case Expr::Kind::And:
    case Expr::Kind::Or: return evalLogic(e);
    case Expr::Kind::Compare:
    case Expr::Kind::Between:
    case Expr::Kind::InList: return evalComparison(e);
    // negated turns this into IS NOT NULL. The result is never NULL.
    case Expr::Kind::IsNull: return Value::ofBoolean(eval(*e.args[0]).isNull() != e.negated);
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

Value PlsqlExecutor::evalName(const Expr &e)
{
    // Names resolve in this order: a variable, DBMS_LOB constants, data pump constants, a
    // parameterless function, then a dotted path starting at a variable.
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
    // For "R.A.B", R is looked up first, then the attribute A of it, then B of that. A NULL
    // collection variable raises ORA-06531 instead.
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

Value PlsqlExecutor::evalArith(const Expr &e)
{
    const Value a = eval(*e.args[0]);
    const Value b = eval(*e.args[1]);
    // A NULL operand gives NULL. MOD by zero returns x, so 7 MOD 0 is 7, while only division by
    // zero raises ORA-01476. Any other operator text is treated as division.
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

Value PlsqlExecutor::evalLogic(const Expr &e)
{
    // This is three-valued logic. If the left side alone decides (FALSE for AND, TRUE for OR), the
    // right side is never evaluated. Otherwise a deciding right side is returned, so NULL AND
    // FALSE gives FALSE and NULL AND TRUE gives NULL.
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

Value PlsqlExecutor::evalComparison(const Expr &e)
{
    const Value left = eval(*e.args[0]);
    if (e.kind == Expr::Kind::Compare) {
        // A NULL on either side gives NULL. Operator text not matched earlier in the chain is
        // treated as >=.
        const int c = compareValues(left, eval(*e.args[1]));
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
        // BETWEEN includes both ends, and negated turns it into NOT BETWEEN.
        const int lo = compareValues(left, eval(*e.args[1]));
        const int hi = compareValues(left, eval(*e.args[2]));
        if (lo == 2 || hi == 2)
            return Value::null();
        return Value::ofBoolean((lo >= 0 && hi <= 0) != e.negated);
    }
    // The search stops at the first equal member. If no member matches and one was NULL, the
    // result is NULL. Example: 1 IN (2, NULL) and 1 NOT IN (2, NULL) are both NULL, while 1 IN (1,
    // NULL) is TRUE.
    bool sawNull = false;
    for (size_t i = 1; i < e.args.size(); ++i) {
        const int c = compareValues(left, eval(*e.args[i]));
        if (c == 0)
            return Value::ofBoolean(!e.negated);
        sawNull = sawNull || c == 2;
    }
    return sawNull ? Value::null() : Value::ofBoolean(e.negated);
}

Value PlsqlExecutor::callPackage(const Expr &call)
{
    const bool dataPump = DataPumpPackage::provides(call.text);
    // The formal list comes from the data pump host or the file packages. Arguments are placed by
    // formal position, and unfilled slots keep a default Value with a null argExprs entry.
    const QStringList formals = dataPump ? m_host.dataPump().formals(call.text) : FilePackages::formals(call.text);
    std::vector<Value> args(size_t(formals.size()));
    std::vector<const Expr *> argExprs(size_t(formals.size()), nullptr);
    auto wrongArguments = [&] {
        return errors::compileError(call.pos.line, call.pos.column,
                                    errors::plsLine(306, call.text.section(QLatin1Char('.'), 1)));
    };
    for (size_t i = 0; i < call.args.size(); ++i) {
        QString formal = i < size_t(call.argNames.size()) ? call.argNames[int(i)] : QString();
        // FILE_LOC and LOB_LOC are interchangeable: whichever one the routine lacks is renamed to
        // the other.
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
    if (dataPump && call.text.endsWith(QLatin1String(".GET_STATUS")) && call.args.size() <= 3
        && std::all_of(argExprs.begin() + std::min<size_t>(3, argExprs.size()), argExprs.end(),
                       [](const Expr *e) { return e == nullptr; }))
        args.resize(3);
    std::vector<bool> changed;
    // changed reports which arguments the package wrote, its OUT parameters. Each one is copied
    // back into its argument expression, which must be a name or a bind, or the call fails with
    // PLS-00363.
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
    // A value that is not a composite raises ORA-06530 if it is NULL and a value error otherwise.
    if (v.kind != Value::Kind::Composite || !v.composite) {
        if (v.isNull())
            throw errors::error(6530);
        throw errors::valueError(QString());
    }
    const Composite &c = *v.composite;
    // Collections answer COUNT, FIRST and LAST. Elements sit in an ordered map, so FIRST and LAST
    // are the smallest and largest index. Records answer their field names.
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
    // Three shapes are handled: a method or element of a collection variable, a type constructor,
    // and anything else, which gives nullopt so callFunction carries on.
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
        // EXISTS never fails, and a NULL index gives FALSE. The other forms give NULL for a NULL
        // index.
        if (method == QLatin1String("EXISTS"))
            return Value::ofBoolean(!index.isNull() && elements.count(qint64(index.toNumber())) > 0);
        if (index.isNull())
            return Value::null();
        const qint64 i = qint64(index.toNumber());
        if (method == QLatin1String("NEXT")) {
            // NEXT gives the smallest index above i, and PRIOR the largest index below it; i
            // itself need not exist. Example: for indexes {1, 3, 7}, NEXT(3) is 7, PRIOR(3) is 1,
            // and PRIOR(1) is NULL.
            auto it = elements.upper_bound(i);
            return it == elements.end() ? Value::null() : Value::ofNumber(double(it->first));
        }
        if (method == QLatin1String("PRIOR")) {
            auto it = elements.lower_bound(i);
            return it == elements.begin() ? Value::null() : Value::ofNumber(double(std::prev(it)->first));
        }
        // Reading a missing element, as in v(i), raises ORA-01403.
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
        // Collection constructors number their elements from 1 in argument order, so T('a', 'b')
        // has indexes 1 and 2. Record constructors need exactly one argument per field, or they
        // fail with PLS-00306.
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
    // Calls are tried in this order: package functions, composite calls, SQLCODE, SQLERRM, USER,
    // stored functions, then built-ins. Beyond the first two, arguments are evaluated once before
    // the choice is made.
    if (FilePackages::provides(f) || DataPumpPackage::provides(f))
        return callPackage(e);
    if (std::optional<Value> v = compositeCall(e))
        return *v;
    std::vector<Value> a;
    for (const ExprPtr &arg : e.args)
        a.push_back(eval(*arg));
    const bool anyNull = std::any_of(a.begin(), a.end(), [](const Value &v) { return v.isNull(); });
    if (f == QLatin1String("SQLCODE")) {
        if (m_handling.empty())
            return Value::ofNumber(0);
        const Raised &r = m_handling.back();
        // SQLCODE is 0 outside any handler, 1 for a user-defined exception and +100 for no data
        // found. Any other code is negated, so ORA-01476 gives -1476.
        return Value::ofNumber(!r.name.isEmpty() ? 1 : (r.code == 1403 ? 100 : -r.code));
    }
    if (f == QLatin1String("SQLERRM")) {
        if (!a.empty() && !a[0].isNull()) {
            // SQLERRM(n) negates n. Zero gives the normal-completion text, and any other value
            // gives only "ORA-" and the five-digit number, so SQLERRM(-1403) is "ORA-01403".
            const int code = int(-a[0].toNumber());
            if (code == 0)
                return Value::ofText(QLatin1String(errors::kNormalCompletion));
            return Value::ofText(QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0')));
        }
        // Without an argument, SQLERRM gives the running handler's first message line, or
        // "User-Defined Exception" for a named exception.
        if (m_handling.empty())
            return Value::ofText(QLatin1String(errors::kNormalCompletion));
        const Raised &r = m_handling.back();
        return Value::ofText(!r.name.isEmpty() ? QStringLiteral("User-Defined Exception") : firstLine(r.message));
    }
    if (f == QLatin1String("USER")) {
        // USER is read through the host with a query, and is NULL when no row comes back.
        auto cursor = m_host.hostQuery(QStringLiteral("select user from dual"), {});
        std::vector<QVariant> row;
        cursor->fetch(row);
        return Value::fromVariant(row.empty() ? QVariant() : row[0]);
    }
    const Builtin *builtin = findBuiltin(f);
    // A built-in name wins over a stored function of the same name.
    if (!builtin && m_host.functionExists(f)) {
        try {
            return m_host.callFunction(f, e.argNames, a);
        } catch (const db::DbError &err) {
            if (!err.message().startsWith(QLatin1String("PLS-")))
                throw;
            throw db::DbError(6550, PlsqlParser::compileError(e.pos, err.message()).message());
        }
    }
    // Most built-ins give NULL for a NULL argument before their arguments are counted.
    if (anyNull && (!builtin || builtin->nullGivesNull))
        return Value::null();
    // By this point there is no NULL argument, or the built-in handles NULLs itself. An unknown
    // name with a NULL argument has already returned NULL.
    if (!builtin)
        throw ora::unimplemented();
    // The argument count is checked after the NULL shortcut, so SUBSTR(NULL) gives NULL even
    // though it lacks its second argument.
    if (a.size() < builtin->minArgs || a.size() > builtin->maxArgs)
        throw errors::compileError(e.pos.line, e.pos.column, errors::plsLine(306, f));
    return builtin->call(a, f);
}

} // namespace sandbox::plsql
