// Implementations of the Oracle helper functions.
#include "sandbox/sql/SqlFunctions.h"

#include "sandbox/SessionContext.h"
#include "sandbox/sql/OraErrors.h"

#include <QString>
#include <sqlite3.h>

#include <cmath>

namespace sandbox::SqlFunctions {

namespace {

// SQL NULL gives a null QString. The byte count is read after sqlite3_value_text, which is the
// order SQLite needs for the count to match the UTF-8 text.
QString text(sqlite3_value *v)
{
    const unsigned char *p = sqlite3_value_text(v);
    return p ? QString::fromUtf8(reinterpret_cast<const char *>(p), sqlite3_value_bytes(v)) : QString();
}

// Fails the SQL function with the error's message line, which the cursor turns back into the error.
void raise(sqlite3_context *ctx, const db::DbError &error)
{
    // A length of -1 makes SQLite read the message up to its terminating NUL.
    sqlite3_result_error(ctx, error.message().toUtf8().constData(), -1);
}

// An empty result is returned as SQL NULL, as Oracle treats the empty string. SQLITE_TRANSIENT
// makes SQLite copy the bytes before the local array is destroyed.
void resultText(sqlite3_context *ctx, const QString &s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray u = s.toUtf8();
    sqlite3_result_text64(ctx, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// NULL arguments are skipped rather than making the whole result NULL: ora_concat('a', NULL, 'b')
// gives 'ab'. If every part is NULL or empty, the result is NULL.
void concat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QString out;
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            out += text(argv[i]);
    resultText(ctx, out);
}

void pad(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool left)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = text(argv[0]);
    const int n = sqlite3_value_int(argv[1]);
    const QString fill = argc > 2 ? text(argv[2]) : QStringLiteral(" ");
    // A non-positive length or an empty fill string gives NULL.
    if (n <= 0 || fill.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // A string already at least n long is cut to its first n characters, for LPAD and RPAD alike:
    // ora_lpad('abcdef', 3) gives 'abc'.
    if (s.size() >= n) {
        resultText(ctx, s.left(n));
        return;
    }
    // The fill is repeated and then cut to the gap. In ora_rpad('ab', 7, 'xyz') the gap is 5, so
    // the padding is 'xyzxy' and the result 'abxyzxy'.
    QString padding;
    while (padding.size() < n - s.size())
        padding += fill;
    padding.truncate(n - s.size());
    resultText(ctx, left ? padding + s : s + padding);
}

void lpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    pad(ctx, argc, argv, true);
}
void rpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    pad(ctx, argc, argv, false);
}

bool toNumber(const QString &s, double &out)
{
    bool ok = false;
    out = s.trimmed().toDouble(&ok);
    return ok;
}

void toNumberFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Numbers already stored as numbers pass through unchanged.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    double d = 0;
    if (!toNumber(text(argv[0]), d)) {
        raise(ctx, ora::invalidNumber());
        return;
    }
    // Whole values below 9e15 in magnitude come back as integers: '42' gives 42 and '4.5' gives
    // 4.5.
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

void trunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Text is taken as a "YYYY-MM-DD HH:MI:SS" date; its first 10 characters are kept and the time
    // is set to midnight.
    if (type == SQLITE_TEXT) {
        // A date: the day without its time.
        resultText(ctx, text(argv[0]).left(10) + QStringLiteral(" 00:00:00"));
        return;
    }
    // ora_trunc(123.456, 2) scales by 100 to 12345.6, truncates to 12345 and gives 123.45.
    // ora_trunc(1234, -2) scales by 0.01 to 12.34, truncates to 12 and gives the integer 1200.
    const double v = sqlite3_value_double(argv[0]);
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const double scale = std::pow(10.0, digits);
    const double r = std::trunc(v * scale) / scale;
    if (digits <= 0)
        sqlite3_result_int64(ctx, sqlite3_int64(r));
    else
        sqlite3_result_double(ctx, r);
}

void toChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Integers print as plain decimals and floats with up to 15 significant digits. Only text goes
    // through formatted, and only when a format argument is given.
    if (type == SQLITE_INTEGER) {
        resultText(ctx, QString::number(sqlite3_value_int64(argv[0])));
        return;
    }
    if (type == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(argv[0]);
        resultText(ctx, QString::number(d, 'g', 15));
        return;
    }
    const QString s = text(argv[0]);
    resultText(ctx, argc > 1 ? formatted(s, text(argv[1])) : s);
}

void toDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // A 10-character date gets " 00:00:00" added. Any other value is returned trimmed as it is,
    // and a format argument is ignored.
    QString s = text(argv[0]).trimmed();
    if (s.size() == 10)
        s += QStringLiteral(" 00:00:00");
    resultText(ctx, s);
}

void sysContext(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The session pointer is the user data given at registration in registerAll. Namespace and
    // parameter are compared case-insensitively.
    const auto *session = static_cast<const SessionContext *>(sqlite3_user_data(ctx));
    const QString ns = text(argv[0]).toUpper();
    const QString param = text(argv[1]).toUpper();
    // Other namespaces give NULL, while an unknown USERENV parameter raises an error.
    if (ns != QLatin1String("USERENV")) {
        sqlite3_result_null(ctx);
        return;
    }
    if (param == QLatin1String("SESSION_USER") || param == QLatin1String("CURRENT_USER")
        || param == QLatin1String("CURRENT_SCHEMA"))
        resultText(ctx, session->user);
    else if (param == QLatin1String("DB_NAME") || param == QLatin1String("INSTANCE_NAME"))
        resultText(ctx, QStringLiteral("orcl"));
    else if (param == QLatin1String("ISDBA"))
        resultText(ctx, session->sysdba ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    else if (param == QLatin1String("SERVER_HOST") || param == QLatin1String("HOST"))
        resultText(ctx, QStringLiteral("sandbox"));
    else
        raise(ctx, ora::invalidUserenvParameter());
}

// NEXTVAL and CURRVAL of a sequence (owner and name given); the sequence's next number is stored
// in the catalogue, its current value per session.
void nextValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Reads the sequence row, checks the limit, stores the advanced number and returns the stored
    // one. With last_number 1 and increment 1 it returns 1 and stores 2.
    const auto *session = static_cast<const SessionContext *>(sqlite3_user_data(ctx));
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    const QByteArray owner = text(argv[0]).toUtf8();
    const QByteArray name = text(argv[1]).toUtf8();
    sqlite3_stmt *read = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT last_number, increment_by, max_value, min_value, cycle_flag FROM main.sequences "
                       "WHERE sequence_owner = ?1 AND sequence_name = ?2",
                       -1, &read, nullptr);
    sqlite3_bind_text(read, 1, owner.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(read, 2, name.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(read) != SQLITE_ROW) {
        sqlite3_finalize(read);
        raise(ctx, ora::sequenceMissing());
        return;
    }
    const sqlite3_int64 value = sqlite3_column_int64(read, 0);
    const sqlite3_int64 increment = sqlite3_column_int64(read, 1);
    const double maxValue = sqlite3_column_double(read, 2);
    const double minValue = sqlite3_column_double(read, 3);
    const bool cycle =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(read, 4))) == QLatin1String("Y");
    sqlite3_finalize(read);
    // The limit is checked on the number about to be handed out, before the increment is added.
    if ((increment > 0 && double(value) > maxValue) || (increment < 0 && double(value) < minValue)) {
        raise(ctx, ora::sequenceLimit(QString::fromUtf8(name), increment > 0));
        return;
    }
    sqlite3_int64 next = value + increment;
    // Wrapping to MINVALUE is done only for ascending sequences.
    if (cycle && increment > 0 && double(next) > maxValue)
        next = sqlite3_int64(minValue);
    sqlite3_stmt *write = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE main.sequences SET last_number = ?3 WHERE sequence_owner = ?1 AND sequence_name = ?2",
                       -1, &write, nullptr);
    sqlite3_bind_text(write, 1, owner.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(write, 2, name.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(write, 3, next);
    const int rc = sqlite3_step(write);
    sqlite3_finalize(write);
    if (rc != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    // The "OWNER.NAME" key matches the one currentValue builds from its two arguments.
    session->currentValues.insert(QString::fromUtf8(owner + '.' + name), value);
    sqlite3_result_int64(ctx, value);
}

void currentValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // CURRVAL raises an error until NEXTVAL has run in this session for that sequence.
    const auto *session = static_cast<const SessionContext *>(sqlite3_user_data(ctx));
    const QString key = text(argv[0]) + QLatin1Char('.') + text(argv[1]);
    const auto it = session->currentValues.constFind(key);
    if (it == session->currentValues.constEnd()) {
        raise(ctx, ora::currvalNotDefined(text(argv[1])));
        return;
    }
    sqlite3_result_int64(ctx, *it);
}

// The one row of a single-row subquery: ORA-01427 when there are more.
struct SingleRow {
    // A private copy of the first row's value, made with sqlite3_value_dup.
    sqlite3_value *value;
    // Starts at 0 because sqlite3_aggregate_context zero-fills its memory on first allocation.
    sqlite3_int64 rows;
};

void singleStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A null pointer means the allocation failed, and the step does nothing.
    auto *state = static_cast<SingleRow *>(sqlite3_aggregate_context(ctx, sizeof(SingleRow)));
    if (!state)
        return;
    // Only the first row's value is copied; later rows are only counted.
    if (++state->rows == 1)
        state->value = sqlite3_value_dup(argv[0]);
}

void singleFinal(sqlite3_context *ctx)
{
    // A size of 0 does not allocate, so a null pointer means the step never ran and the subquery
    // had no rows.
    auto *state = static_cast<SingleRow *>(sqlite3_aggregate_context(ctx, 0));
    if (!state || state->rows == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (state->rows > 1)
        raise(ctx, ora::singleRowSubqueryRows());
    else
        sqlite3_result_value(ctx, state->value);
    // sqlite3_result_value copies the value first, so the duplicate is freed here on both paths.
    sqlite3_value_free(state->value);
}

} // namespace

// Only a value shaped like "YYYY-MM-DD HH:MI:SS" (at least 19 characters, with "-" at index 4) is
// formatted; any other value is returned unchanged. The format is uppercased first, so literal
// letters in it come out uppercase, and YYYY is replaced before MM, DD, HH24, MI and SS.
QString formatted(const QString &value, const QString &format)
{
    if (value.size() < 19 || value.at(4) != QLatin1Char('-'))
        return value;
    QString f = format.toUpper();
    f.replace(QLatin1String("YYYY"), value.mid(0, 4));
    f.replace(QLatin1String("MM"), value.mid(5, 2));
    f.replace(QLatin1String("DD"), value.mid(8, 2));
    f.replace(QLatin1String("HH24"), value.mid(11, 2));
    f.replace(QLatin1String("MI"), value.mid(14, 2));
    f.replace(QLatin1String("SS"), value.mid(17, 2));
    return f;
}

// Functions that read session state get the session pointer as user data, so it must outlive the
// connection's use. These are not marked deterministic. The pure ones carry SQLITE_DETERMINISTIC.
// An argument count of -1 accepts any number of arguments.
void registerAll(sqlite3 *db, const SessionContext *session)
{
    sqlite3_create_function_v2(db, "ora_nextval", 2, SQLITE_UTF8, const_cast<SessionContext *>(session), nextValue,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_currval", 2, SQLITE_UTF8, const_cast<SessionContext *>(session), currentValue,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_single_row", 1, SQLITE_UTF8, nullptr, nullptr, singleStep, singleFinal,
                               nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "ora_concat", -1, flags, nullptr, concat, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_lpad", -1, flags, nullptr, lpad, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_rpad", -1, flags, nullptr, rpad, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_trunc", -1, flags, nullptr, trunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_to_char", -1, flags, nullptr, toChar, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_to_number", 1, flags, nullptr, toNumberFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_to_date", -1, flags, nullptr, toDate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_sys_context", 2, SQLITE_UTF8, const_cast<SessionContext *>(session), sysContext,
                               nullptr, nullptr, nullptr);
}

} // namespace sandbox::SqlFunctions
