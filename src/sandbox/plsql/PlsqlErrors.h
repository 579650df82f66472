// The errors of the PL/SQL stage (the compiler, the interpreter and the built-in packages), with
// Oracle's codes and message texts in one table. %1, %2, ... in a text take the arguments in order;
// the helpers build the message lines and the db::DbError to throw.
#pragma once

#include "sandbox/sql/OraErrors.h"

#include <QString>
#include <cstring>

namespace sandbox::plsql::errors {

struct ErrorText {
    const char *prefix; // "ORA" for the server's errors, "PLS" for the compiler's
    int code;
    const char *text;
};

inline constexpr ErrorText kErrorTexts[] = {
    {"ORA", 1403, "no data found"},
    {"ORA", 1422, "exact fetch returns more than requested number of rows"},
    {"ORA", 1476, "divisor is equal to zero"},
    {"ORA", 6502, "PL/SQL: numeric or value error"},
    {"ORA", 6510, "PL/SQL: unhandled user-defined exception"},
    {"ORA", 6512, "at %1"},
    {"ORA", 6530, "Reference to uninitialized composite"},
    {"ORA", 6531, "Reference to uninitialized collection"},
    {"ORA", 6550, "line %1, column %2:\n%3"},
    {"ORA", 6564, "object %1 does not exist"},
    {"ORA", 19504, "failed to create file \"%1\""},
    {"ORA", 19505, "failed to identify file \"%1\""},
    {"ORA", 21000, "error number argument to raise_application_error of %1 is out of range"},
    {"ORA", 21560, "argument %1 is null, invalid, or out of range"},
    {"ORA", 22285, "non-existent directory or file for %1 operation"},
    {"ORA", 22288, "file or LOB operation %1 failed\nNo such file or directory"},
    {"ORA", 22289, "cannot perform %1 operation on an unopened file or LOB"},
    {"ORA", 22290, "operation would exceed the maximum number of opened files or LOBs"},
    {"ORA", 27037, "unable to obtain file status"},
    {"ORA", 27038, "created file already exists"},
    {"ORA", 27046, "file size is not a multiple of logical block size"},
    {"ORA", 29280, "invalid directory path"},
    {"ORA", 29281, "invalid mode"},
    {"ORA", 29282, "invalid file ID"},
    {"ORA", 29283, "invalid file operation"},
    {"ORA", 29284, "file read error"},
    {"ORA", 29285, "file write error"},
    {"ORA", 29287, "invalid maximum line size"},
    {"ORA", 29288, "invalid file name"},
    {"ORA", 29289, "directory access denied"},
    {"ORA", 29290, "invalid offset specified for seek"},
    {"ORA", 29291, "file remove operation failed"},
    {"ORA", 29531, "no method %1 in class %2"},
    {"ORA", 29532, "Java call terminated by uncaught Java exception: %1"},
    {"ORA", 29540, "class %1 does not exist"},
    {"PLS", 103, "Encountered the symbol \"%1\" when expecting one of the following:\n%2"},
    {"PLS", 123, "program too large (Diana nodes)"},
    {"PLS", 201, "identifier '%1' must be declared"},
    {"PLS", 221, "'%1' is not a procedure or is undefined"},
    {"PLS", 222, "no function with name '%1' exists in this scope"},
    {"PLS", 306, "wrong number or types of arguments in call to '%1'"},
    {"PLS", 363, "expression '%1' cannot be used as an assignment target"},
    {"PLS", 367, "a RAISE statement with no exception name must be inside an exception handler"},
    {"PLS", 376, "illegal EXIT/CONTINUE statement; it must appear inside a loop"},
    {"PLS", 382, "expression is of wrong type"},
    {"PLS", 428, "an INTO clause is expected in this SELECT statement"},
};

inline const char *pattern(const char *prefix, int code)
{
    for (const ErrorText &e : kErrorTexts)
        if (e.code == code && std::strcmp(e.prefix, prefix) == 0)
            return e.text;
    return "";
}

inline QString argText(const QString &s)
{
    return s;
}
inline QString argText(int n)
{
    return QString::number(n);
}

// "ORA-01403: no data found"
template <typename... Args> QString line(int code, const Args &...args)
{
    return ora::line(code, ora::fill(pattern("ORA", code), {argText(args)...}));
}

// "PLS-00201: identifier 'X' must be declared"
template <typename... Args> QString plsLine(int code, const Args &...args)
{
    return ora::line(code, ora::fill(pattern("PLS", code), {argText(args)...}), "PLS");
}

template <typename... Args> db::DbError error(int code, const Args &...args)
{
    return db::DbError(code, line(code, args...));
}

// A frame of the error stack: ORA-06512: at "SYS.UTL_FILE", line 41
inline QString frame(const QString &unit, int packageLine)
{
    return line(6512, QStringLiteral("\"%1\", line %2").arg(unit).arg(packageLine));
}
// The frame of the anonymous block itself: ORA-06512: at line 3
inline QString blockFrame(int blockLine)
{
    return line(6512, QStringLiteral("line %1").arg(blockLine));
}

// ORA-06550 at a position of the block, followed by what the compiler says there.
inline QString at(int lineNo, int column, const QString &message)
{
    return line(6550, lineNo, column, message);
}
inline db::DbError compileError(int lineNo, int column, const QString &message)
{
    return db::DbError(6550, at(lineNo, column, message));
}

// A compiler error that stops its statement: the error, then "PL/SQL: Statement ignored" where the
// statement starts.
inline db::DbError statementIgnored(int lineNo, int column, const QString &message, int stmtLine, int stmtColumn)
{
    return db::DbError(6550, at(lineNo, column, message) + QLatin1Char('\n')
                                 + at(stmtLine, stmtColumn, QStringLiteral("PL/SQL: Statement ignored")));
}

// SQLERRM(0): Oracle's text keeps its historical four digits.
inline constexpr const char *kNormalCompletion = "ORA-0000: normal, successful completion";

// The note PLS-00103 adds when the compiler could carry on as if a semicolon stood there.
inline QString semicolonSubstituted(const QString &symbol)
{
    return QStringLiteral("\nThe symbol \";\" was substituted for \"%1\" to continue.").arg(symbol);
}

} // namespace sandbox::plsql::errors
