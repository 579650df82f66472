// The predefined exceptions, known names and bind rewriting shared by the PL/SQL compile check
// and interpreter.
#include "sandbox/plsql/PlsqlExecutorShared.h"

#include "db/SqlText.h"

namespace sandbox::plsql {

namespace {

// Each entry pairs an exception name with its error code and message text. findPredefined looks
// entries up by exact name, so the package exceptions are only found under their qualified form,
// such as UTL_FILE.INVALID_PATH.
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

} // namespace

const Predefined *findPredefined(const QString &name)
{
    // This is a linear scan with a case-sensitive comparison, so callers must pass the name
    // exactly as it is stored. Any other spelling gives nullptr.
    for (const Predefined &p : predefined)
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

const QSet<QString> &knownPackages()
{
    // The set is built once, on the first call, and every later call returns a reference to that
    // same set.
    static const QSet<QString> packages = {
        QStringLiteral("DBMS_OUTPUT"),   QStringLiteral("DBMS_LOB"),           QStringLiteral("UTL_FILE"),
        QStringLiteral("DBMS_DATAPUMP"), QStringLiteral("DBMS_FILE_TRANSFER"), QStringLiteral("DBMS_JAVA"),
        QStringLiteral("UTL_RAW")};
    return packages;
}

const QSet<QString> &parameterless()
{
    static const QSet<QString> names = {QStringLiteral("SQLCODE"), QStringLiteral("SQLERRM"), QStringLiteral("USER")};
    return names;
}

bool declared(const std::vector<QSet<QString>> &scopes, const QString &name)
{
    // The scan runs from the back of the vector, so the last element is the innermost scope. A
    // match in any scope gives true, and an empty vector gives false.
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        if (it->contains(name))
            return true;
    return false;
}

QString sqlWithBinds(const SqlText &sql, const std::function<std::optional<Value>(const Token &)> &valueOf,
                     db::BindList &binds)
{
    QString text;
    // The value -1 means no token has been written yet, so no separator goes before the first one.
    int previousEnd = -1;
    for (size_t i = 0; i < sql.tokens.size(); ++i) {
        const Token &t = sql.tokens[i];
        // Tokens that touched in the source stay joined. Otherwise one space stands for whatever
        // lay between them. For example, "a+ b" has tokens at [0,1), [1,2) and [3,4), which
        // rebuild as "a+ b".
        if (previousEnd >= 0)
            text += t.start == previousEnd ? QString() : QStringLiteral(" ");
        previousEnd = t.end;
        // A word after a dot or before a dot or "(" belongs to a qualified name or a call, such as
        // t.col or UPPER(x), so it is kept as text. Only standalone words, quoted names and binds
        // are offered to valueOf.
        const bool afterDot = i > 0 && sql.tokens[i - 1].isSymbol(".");
        const bool beforeDotOrCall =
            i + 1 < sql.tokens.size() && (sql.tokens[i + 1].isSymbol(".") || sql.tokens[i + 1].isSymbol("("));
        std::optional<Value> value;
        if (t.kind == Token::Bind
            || ((t.kind == Token::Word || t.kind == Token::QuotedName) && !afterDot && !beforeDotOrCall))
            value = valueOf(t);
        if (value) {
            // Names are numbered from the current size of binds. With two binds already present,
            // the next one is :PLSQL$3, so names stay unique when several statements share one
            // list.
            const QString name = QStringLiteral("PLSQL$%1").arg(binds.size() + 1);
            text += QLatin1Char(':') + name;
            binds.push_back(db::Bind{name, value->toVariant()});
        } else {
            // Unreplaced tokens are copied from the source by offset, which keeps their original
            // spelling and quoting.
            text += sql.source.mid(t.start, t.end - t.start);
        }
    }
    return text;
}

} // namespace sandbox::plsql
