// The server errors the sandbox raises, with Oracle's codes and message texts, in one table.
// Each helper returns the db::DbError to throw.
#pragma once

#include "db/DbError.h"

#include <QString>
#include <initializer_list>

namespace sandbox::ora {

// One line of a message: "ORA-00942: table or view does not exist" (prefix "PLS" for the compiler's).
inline QString line(int code, const QString &text, const char *prefix = "ORA")
{
    // The code is padded to five digits with zeros, so 942 gives "ORA-00942: table or view does
    // not exist", while a five-digit code such as 28009 prints unchanged; a given prefix replaces
    // ORA and is padded the same way.
    return QStringLiteral("%1-%2: %3").arg(QLatin1String(prefix)).arg(code, 5, 10, QLatin1Char('0')).arg(text);
}

// A message pattern with %1, %2, ... replaced by the arguments in one pass, so that a % inside an
// argument is kept as written.
inline QString fill(const char *pattern, std::initializer_list<QString> args)
{
    // Scans the pattern once, copying each character; a % followed by a digit n from 1 up to the
    // number of arguments is replaced by argument n. Inserted text is never rescanned, so pattern
    // "%1 of %2" with {"50%", "%1"} gives "50% of %1".
    const QString p = QString::fromUtf8(pattern);
    QString out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        // Only one digit is read, so %10 means argument 1 followed by "0". A % at the end has no
        // next character and gets -1, and digitValue also gives -1 for a non-digit, so both cases
        // copy the % unchanged.
        const qsizetype n = i + 1 < p.size() ? p[i + 1].digitValue() : -1;
        // %0 and a number beyond the argument count fail the range test, so they stay in the
        // output as written; with no arguments nothing is replaced.
        if (p[i] == QLatin1Char('%') && n >= 1 && n <= qsizetype(args.size())) {
            out += *(args.begin() + (n - 1));
            // Skips the digit just used, so it is not copied after the argument.
            ++i;
        } else {
            out += p[i];
        }
    }
    return out;
}

// The error table, one line a message.
// clang-format off
inline db::DbError error(int code, const QString &text) { return db::DbError(code, line(code, text)); }

// Each helper passes its number to error(), which puts the plain number into the DbError and the
// padded number into its message line; invalidSqlStatement() carries 900 and "ORA-00900: invalid
// SQL statement".
inline db::DbError invalidSqlStatement() { return error(900, QStringLiteral("invalid SQL statement")); }
inline db::DbError invalidCreateCommand() { return error(901, QStringLiteral("invalid CREATE command")); }
inline db::DbError invalidDatatype() { return error(902, QStringLiteral("invalid datatype")); }
inline db::DbError invalidTableName() { return error(903, QStringLiteral("invalid table name")); }
inline db::DbError invalidIdentifier(const QString &name)
{
    // The name goes in unquoted and as given: invalidIdentifier("X") reads "ORA-00904: X: invalid
    // identifier".
    return error(904, QStringLiteral("%1: invalid identifier").arg(name));
}
inline db::DbError missingKeyword() { return error(905, QStringLiteral("missing keyword")); }
inline db::DbError missingLeftParen() { return error(906, QStringLiteral("missing left parenthesis")); }
inline db::DbError missingRightParen() { return error(907, QStringLiteral("missing right parenthesis")); }
inline db::DbError invalidCharacter() { return error(911, QStringLiteral("invalid character")); }
inline db::DbError tooManyValues() { return error(913, QStringLiteral("too many values")); }
inline db::DbError columnAmbiguous() { return error(918, QStringLiteral("column ambiguously defined")); }
inline db::DbError invalidRelationalOperator() { return error(920, QStringLiteral("invalid relational operator")); }
inline db::DbError unexpectedEnd() { return error(921, QStringLiteral("unexpected end of SQL command")); }
inline db::DbError missingOrInvalidOption() { return error(922, QStringLiteral("missing or invalid option")); }
inline db::DbError fromNotFound() { return error(923, QStringLiteral("FROM keyword not found where expected")); }
inline db::DbError missingByKeyword() { return error(924, QStringLiteral("missing BY keyword")); }
inline db::DbError missingIntoKeyword() { return error(925, QStringLiteral("missing INTO keyword")); }
inline db::DbError missingValuesKeyword() { return error(926, QStringLiteral("missing VALUES keyword")); }
inline db::DbError missingSelectKeyword() { return error(928, QStringLiteral("missing SELECT keyword")); }
inline db::DbError notProperlyEnded() { return error(933, QStringLiteral("SQL command not properly ended")); }
inline db::DbError groupFunctionNotAllowed() { return error(934, QStringLiteral("group function is not allowed here")); }
inline db::DbError missingExpression() { return error(936, QStringLiteral("missing expression")); }
inline db::DbError notSingleGroup() { return error(937, QStringLiteral("not a single-group group function")); }
inline db::DbError tooManyArguments() { return error(939, QStringLiteral("too many arguments for function")); }
inline db::DbError tableOrViewMissing() { return error(942, QStringLiteral("table or view does not exist")); }
inline db::DbError notEnoughValues() { return error(947, QStringLiteral("not enough values")); }
inline db::DbError nameInUse() { return error(955, QStringLiteral("name is already used by an existing object")); }
inline db::DbError missingOrInvalidPrivilege() { return error(990, QStringLiteral("missing or invalid privilege")); }
inline db::DbError notAllVariablesBound() { return error(1008, QStringLiteral("not all variables bound")); }
inline db::DbError identifierTooLong() { return error(972, QStringLiteral("identifier is too long")); }
inline db::DbError missingDoubleQuote() { return error(1740, QStringLiteral("missing double quote in identifier")); }
inline db::DbError zeroLengthIdentifier() { return error(1741, QStringLiteral("illegal zero-length identifier")); }
inline db::DbError quotedStringNotTerminated()
{
    return error(1756, QStringLiteral("quoted string not properly terminated"));
}
inline db::DbError invalidLogon() { return error(1017, QStringLiteral("invalid username/password; logon denied")); }
inline db::DbError insufficientPrivileges() { return error(1031, QStringLiteral("insufficient privileges")); }
inline db::DbError noCreateSession(const QString &user)
{
    // The user name is inserted bare: noCreateSession("SCOTT") gives "ORA-01045: user SCOTT lacks
    // CREATE SESSION privilege; logon denied".
    return error(1045, QStringLiteral("user %1 lacks CREATE SESSION privilege; logon denied").arg(user));
}
inline db::DbError cannotInsertNull(const QString &path)
{
    // The caller builds the whole path text; this helper only wraps it in parentheses after
    // "cannot insert NULL into".
    return error(1400, QStringLiteral("cannot insert NULL into (%1)").arg(path));
}
// Keys: a row that repeats one, and a key or unique index the rows already there break.
inline db::DbError uniqueViolated(const QString &key)
{
    // Code 1 pads to "ORA-00001: unique constraint (K) violated", raised for a row whose key value
    // is already present.
    return error(1, QStringLiteral("unique constraint (%1) violated").arg(key));
}
// This helper and the two after it cover keys or unique indexes added to a table whose rows
// already hold duplicates; the two key errors name the key, and the index error carries no name.
inline db::DbError primaryKeyNotValid(const QString &key)
{
    return error(2437, QStringLiteral("cannot validate (%1) - primary key violated").arg(key));
}
inline db::DbError uniqueKeyNotValid(const QString &key)
{
    return error(2299, QStringLiteral("cannot validate (%1) - duplicate keys found").arg(key));
}
inline db::DbError uniqueIndexNotValid()
{
    return error(1452, QStringLiteral("cannot CREATE UNIQUE INDEX; duplicate keys found"));
}
inline db::DbError nullsInKey()
{
    return error(1449, QStringLiteral("column contains NULL values; cannot alter to NOT NULL"));
}
inline db::DbError secondPrimaryKey() { return error(2260, QStringLiteral("table can have only one primary key")); }
inline db::DbError keyExists()
{
    return error(2261, QStringLiteral("such unique or primary key already exists in the table"));
}
inline db::DbError constraintNameUsed()
{
    return error(2264, QStringLiteral("name already used by an existing constraint"));
}
inline db::DbError columnsIndexed() { return error(1408, QStringLiteral("such column list already indexed")); }
inline db::DbError invalidNumber() { return error(1722, QStringLiteral("invalid number")); }
inline db::DbError incorrectResultColumns()
{
    return error(1789, QStringLiteral("query block has incorrect number of result columns"));
}
inline db::DbError userMissing(const QString &name)
{
    // Names are placed between single quotes: userMissing("BOB") gives "ORA-01917: user or role
    // 'BOB' does not exist".
    return error(1917, QStringLiteral("user or role '%1' does not exist").arg(name));
}
inline db::DbError userNameConflict(const QString &name)
{
    return error(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(name));
}
inline db::DbError noSuchUser(const QString &name)
{
    return error(1918, QStringLiteral("user '%1' does not exist").arg(name));
}
inline db::DbError tablespaceMissing(const QString &name)
{
    return error(959, QStringLiteral("tablespace '%1' does not exist").arg(name));
}
inline db::DbError roleMissing(const QString &name)
{
    return error(1919, QStringLiteral("role '%1' does not exist").arg(name));
}
inline db::DbError sysPrivNotGranted(const QString &grantee)
{
    return error(1952, QStringLiteral("system privileges not granted to '%1'").arg(grantee));
}
inline db::DbError roleNotGranted(const QString &role, const QString &grantee)
{
    // The two-argument arg fills %1 with the role and %2 with the grantee in one pass, so
    // roleNotGranted("DBA", "SCOTT") gives "ORA-01951: ROLE 'DBA' not granted to 'SCOTT'".
    return error(1951, QStringLiteral("ROLE '%1' not granted to '%2'").arg(role, grantee));
}
inline db::DbError cannotRevokeObjectPrivs()
{
    return error(1927, QStringLiteral("cannot REVOKE privileges you did not grant"));
}
inline db::DbError duplicateLink() { return error(2011, QStringLiteral("duplicate database link name")); }
inline db::DbError linkMissing() { return error(2019, QStringLiteral("connection description for remote database not found")); }
inline db::DbError unimplemented() { return error(3001, QStringLiteral("unimplemented feature")); }
inline db::DbError connectByRequired()
{
    return error(1788, QStringLiteral("CONNECT BY clause required in this query block"));
}
inline db::DbError pseudocolumnNotAllowed()
{
    return error(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."));
}
inline db::DbError objectMissing(const QString &name)
{
    return error(4043, QStringLiteral("object %1 does not exist").arg(name));
}
inline db::DbError sysNeedsSysdba()
{
    return error(28009, QStringLiteral("connection as SYS should be as SYSDBA or SYSOPER"));
}
inline db::DbError accountLocked() { return error(28000, QStringLiteral("the account is locked")); }
inline db::DbError javaNotInstalled() { return error(29538, QStringLiteral("Java not installed")); }
inline db::DbError sequenceMissing() { return error(2289, QStringLiteral("sequence does not exist")); }
inline db::DbError invalidUserenvParameter() { return error(2003, QStringLiteral("invalid USERENV parameter")); }
inline db::DbError singleRowSubqueryRows()
{
    return error(1427, QStringLiteral("single-row subquery returns more than one row"));
}
inline db::DbError sequenceLimit(const QString &name, bool ascending)
{
    // The third argument is joined directly to VALUE: sequenceLimit("S", true) gives "ORA-08004:
    // sequence S.NEXTVAL exceeds MAXVALUE and cannot be instantiated", and false gives "goes below
    // MINVALUE".
    return error(8004, QStringLiteral("sequence %1.NEXTVAL %2 %3VALUE and cannot be instantiated")
                           .arg(name, ascending ? QStringLiteral("exceeds") : QStringLiteral("goes below"),
                                ascending ? QStringLiteral("MAX") : QStringLiteral("MIN")));
}
inline db::DbError currvalNotDefined(const QString &name)
{
    // currvalNotDefined("S") gives "ORA-08002: sequence S.CURRVAL is not yet defined in this
    // session".
    return error(8002, QStringLiteral("sequence %1.CURRVAL is not yet defined in this session").arg(name));
}
inline db::DbError unresolved()
{
    // 12154 already has five digits, so its line begins "ORA-12154: TNS:" with no padding.
    return error(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
}

// clang-format on
} // namespace sandbox::ora
