// The session-free built-in functions of the PL/SQL interpreter, one small function each, and the
// table that names them.
#include "sandbox/plsql/PlsqlBuiltins.h"

#include "sandbox/sql/SqlFunctions.h"

#include <QtGlobal>
#include <cmath>
#include <limits>

namespace sandbox::plsql {

namespace {

using Args = std::vector<Value>;

// NVL returns its first argument unless that argument is NULL, in which case it returns the
// second. The table marks NVL as handling NULLs itself, so a NULL reaches this function. Example:
// NVL(NULL, 5) gives 5.
Value nvl(const Args &a, const QString &)
{
    return a[0].isNull() ? a[1] : a[0];
}

// The first argument only chooses the result and is never returned itself. Example: NVL2(NULL,
// 'a', 'b') gives 'b', and NVL2(1, 'a', 'b') gives 'a'.
Value nvl2(const Args &a, const QString &)
{
    return a[0].isNull() ? a[2] : a[1];
}

Value emptyBlob(const Args &, const QString &)
{
    // The result is a Bytes value with nothing else set. The arguments are ignored, and the table
    // accepts any number of them.
    Value v;
    v.kind = Value::Kind::Bytes;
    return v;
}

Value emptyClob(const Args &, const QString &)
{
    // The result is a Text value with nothing else set, built the same way as EMPTY_BLOB.
    Value v;
    v.kind = Value::Kind::Text;
    return v;
}

Value bfilename(const Args &a, const QString &)
{
    // The locator keeps the directory name in directory and the file name in text. Neither is
    // looked up here.
    Value v;
    v.kind = Value::Kind::Bfile;
    v.directory = a[0].toText();
    v.text = a[1].toText();
    return v;
}

// GREATEST and LEAST: compared as numbers when the first argument is one, else as text.
Value extreme(const Args &a, const QString &f)
{
    // Any NULL argument makes the whole result NULL, before any comparison is made.
    for (const Value &v : a)
        if (v.isNull())
            return Value::null();
    Value best = a[0];
    // Only the first argument fixes how values compare. GREATEST(2, '10') compares the numbers 2
    // and 10, while GREATEST('2', 10) compares the texts "2" and "10" and keeps '2'.
    const bool numeric = a[0].kind == Value::Kind::Number;
    for (const Value &v : a) {
        const bool greater = numeric ? v.toNumber() > best.toNumber() : v.toText() > best.toText();
        const bool less = numeric ? v.toNumber() < best.toNumber() : v.toText() < best.toText();
        // The passed name decides which test replaces best. Only a strict win replaces it, so a
        // tie keeps the earlier argument.
        if ((f == QLatin1String("GREATEST") && greater) || (f == QLatin1String("LEAST") && less))
            best = v;
    }
    return best;
}

Value concat(const Args &a, const QString &)
{
    // NULL arguments reach here because CONCAT is marked as looking at NULLs itself. They are
    // joined through their toText form.
    return Value::ofText(a[0].toText() + a[1].toText());
}

Value replace(const Args &a, const QString &)
{
    // A NULL source gives NULL. A NULL search string leaves the source unchanged, and a missing
    // third argument removes every occurrence of the search string.
    if (a[0].isNull())
        return Value::null();
    QString s = a[0].toText();
    if (!a[1].isNull())
        s.replace(a[1].toText(), a.size() > 2 ? a[2].toText() : QString());
    return Value::ofText(s);
}

Value toChar(const Args &a, const QString &)
{
    if (a[0].isNull())
        return Value::null();
    // A format is applied only when the value is Text and the format is not NULL. Anything else,
    // numbers included, becomes its plain text.
    if (a.size() > 1 && a[0].kind == Value::Kind::Text && !a[1].isNull())
        return Value::ofText(SqlFunctions::formatted(a[0].text, a[1].toText()));
    return Value::ofText(a[0].toText());
}

Value toNumber(const Args &a, const QString &)
{
    if (a[0].isNull())
        return Value::null();
    // The table accepts up to three arguments, but only the first is used.
    return Value::ofNumber(a[0].toNumber());
}

Value rawToHex(const Args &a, const QString &)
{
    // Turning bytes into text is left entirely to the Value's toText conversion; HEXTORAW likewise
    // relies on toBytes.
    return Value::ofText(a[0].toText());
}

Value hexToRaw(const Args &a, const QString &)
{
    return Value::ofBytes(a[0].toBytes());
}

Value chr(const Args &a, const QString &)
{
    // The cast truncates toward zero. Codes below 0 or above 0x10FFFF raise a value error.
    const qint64 code = qint64(a[0].toNumber());
    if (code < 0 || code > 0x10FFFF)
        throw errors::valueError(QString());
    return Value::ofText(QString(QChar(char32_t(code))));
}

Value ascii(const Args &a, const QString &)
{
    const QString s = a[0].toText();
    // The result is the first UTF-16 unit of the text, or 0 for empty text.
    return Value::ofNumber(s.isEmpty() ? 0 : s.at(0).unicode());
}

Value substr(const Args &a, const QString &)
{
    const QString s = a[0].toText();
    // Position 0 counts as 1, and a negative position counts from the end. Example: for "HELLO" (n
    // 5), position -2 becomes 5 - 2 + 1 = 4, giving "LO". A position past either end gives NULL.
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
        // A length below 1 gives NULL. Capping at n is enough because mid stops at the end of the
        // string. Example: SUBSTR('HELLO', 2, 3) is mid(1, 3), which is "ELL".
        if (len < 1)
            return Value::null();
        return Value::ofText(s.mid(int(pos - 1), int(qMin<qint64>(len, n))));
    }
    return Value::ofText(s.mid(int(pos - 1)));
}

Value length(const Args &a, const QString &)
{
    // Bytes values count their bytes. Everything else counts the UTF-16 units of its text.
    if (a[0].kind == Value::Kind::Bytes)
        return Value::ofNumber(a[0].bytes.size());
    return Value::ofNumber(a[0].toText().size());
}

Value lengthb(const Args &a, const QString &)
{
    // This counts the bytes of the UTF-8 encoding, so 'é' counts as 2.
    return Value::ofNumber(a[0].toText().toUtf8().size());
}

Value upper(const Args &a, const QString &)
{
    return Value::ofText(a[0].toText().toUpper());
}

Value lower(const Args &a, const QString &)
{
    return Value::ofText(a[0].toText().toLower());
}

// TRIM, LTRIM and RTRIM: the characters of the set (a blank by default) leave the chosen ends.
Value trim(const Args &a, const QString &f)
{
    QString s = a[0].toText();
    // TRIM is registered for one argument only, so its set is always the blank. LTRIM and RTRIM
    // may name their own set.
    const QString set = a.size() > 1 ? a[1].toText() : QStringLiteral(" ");
    // TRIM and LTRIM strip the front, and TRIM and RTRIM strip the back. Each character of the set
    // counts on its own, so LTRIM('xyxa', 'xy') gives 'a'.
    if (f != QLatin1String("RTRIM"))
        while (!s.isEmpty() && set.contains(s.front()))
            s.remove(0, 1);
    if (f != QLatin1String("LTRIM"))
        while (!s.isEmpty() && set.contains(s.back()))
            s.chop(1);
    return Value::ofText(s);
}

Value pad(const Args &a, const QString &f)
{
    const QString s = a[0].toText();
    const int width = int(a[1].toNumber());
    const QString padding = a.size() > 2 ? a[2].toText() : QStringLiteral(" ");
    // A width of zero or less gives NULL. Text already at least as wide is cut from the right for
    // both LPAD and RPAD, so RPAD('HELLO', 3) gives 'HEL'.
    if (width <= 0)
        return Value::null();
    if (s.size() >= width)
        return Value::ofText(s.left(width));
    QString fill;
    // The padding is repeated until it covers the gap and is then cut to fit. Example: LPAD('7',
    // 4, 'ab') needs 3 characters, builds 'abab', cuts it to 'aba' and gives 'aba7'.
    while (fill.size() < width - s.size())
        fill += padding;
    fill = fill.left(width - int(s.size()));
    return Value::ofText(f == QLatin1String("LPAD") ? fill + s : s + fill);
}

Value instr(const Args &a, const QString &)
{
    const QString s = a[0].toText();
    const QString sub = a[1].toText();
    const int from = a.size() > 2 ? int(a[2].toNumber()) : 1;
    int occurrence = a.size() > 3 ? int(a[3].toNumber()) : 1;
    if (from < 1)
        return Value::ofNumber(0); // searching backwards is not supported here
    // at starts one before the zero-based start, so the first indexOf begins at from - 1. Each
    // later search starts one past the previous hit, so overlapping matches count. Example:
    // INSTR('AAAA', 'AA', 1, 2) finds 0, then 1, and gives 2.
    int at = from - 2;
    while (occurrence-- > 0) {
        at = int(s.indexOf(sub, at + 1));
        if (at < 0)
            return Value::ofNumber(0);
    }
    return Value::ofNumber(at + 1);
}

Value bitand_(const Args &a, const QString &)
{
    // Both operands are truncated to 64-bit integers before the bitwise AND.
    return Value::ofNumber(double(qint64(a[0].toNumber()) & qint64(a[1].toNumber())));
}

Value mod(const Args &a, const QString &)
{
    const double x = a[0].toNumber();
    const double y = a[1].toNumber();
    // The result takes the sign of x. Example: MOD(-7, 3) is -7 - 3 * trunc(-2.33), which is -7 +
    // 6 = -1. MOD(x, 0) returns x.
    return Value::ofNumber(y == 0 ? x : x - y * std::trunc(x / y));
}

Value abs_(const Args &a, const QString &)
{
    return Value::ofNumber(std::fabs(a[0].toNumber()));
}

Value floorCeil(const Args &a, const QString &f)
{
    return Value::ofNumber(f == QLatin1String("FLOOR") ? std::floor(a[0].toNumber()) : std::ceil(a[0].toNumber()));
}

Value roundTrunc(const Args &a, const QString &f)
{
    // The scale is 10 to the second argument. Example: ROUND(3.14159, 2) works on 314.159, rounds
    // it to 314 and divides to 3.14. ROUND(1250, -2) rounds 12.5 half away from zero to 13, giving
    // 1300.
    const double scale = std::pow(10.0, a.size() > 1 ? a[1].toNumber() : 0.0);
    const double x = a[0].toNumber() * scale;
    return Value::ofNumber((f == QLatin1String("ROUND") ? std::round(x) : std::trunc(x)) / scale);
}

// This marks a function with no upper limit on its argument count.
constexpr std::size_t any = std::numeric_limits<std::size_t>::max();

// Each row holds the name, the minimum and maximum argument counts, whether a NULL argument gives
// NULL, and the function. Several names share one function and tell themselves apart by the name
// passed in.
const Builtin builtins[] = {
    // These look at their NULL arguments themselves.
    {"NVL", 2, 2, false, nvl},
    {"NVL2", 3, 3, false, nvl2},
    {"EMPTY_BLOB", 0, any, false, emptyBlob},
    {"EMPTY_CLOB", 0, any, false, emptyClob},
    {"BFILENAME", 2, 2, false, bfilename},
    {"GREATEST", 1, 255, false, extreme},
    {"LEAST", 1, 255, false, extreme},
    {"CONCAT", 2, 2, false, concat},
    {"REPLACE", 2, 3, false, replace},
    {"TO_CHAR", 1, 3, false, toChar},
    {"TO_NUMBER", 1, 3, false, toNumber},
    {"RAWTOHEX", 1, 1, false, rawToHex},
    {"HEXTORAW", 1, 1, false, hexToRaw},
    // NULL in, NULL out.
    {"CHR", 1, 1, true, chr},
    {"ASCII", 1, 1, true, ascii},
    {"SUBSTR", 2, 3, true, substr},
    {"LENGTH", 1, 1, true, length},
    {"LENGTHB", 1, 1, true, lengthb},
    {"UPPER", 1, 1, true, upper},
    {"LOWER", 1, 1, true, lower},
    {"TRIM", 1, 1, true, trim},
    {"LTRIM", 1, 2, true, trim},
    {"RTRIM", 1, 2, true, trim},
    {"LPAD", 2, 3, true, pad},
    {"RPAD", 2, 3, true, pad},
    {"INSTR", 2, 4, true, instr},
    {"BITAND", 2, 2, true, bitand_},
    {"MOD", 2, 2, true, mod},
    {"ABS", 1, 1, true, abs_},
    {"FLOOR", 1, 1, true, floorCeil},
    {"CEIL", 1, 1, true, floorCeil},
    {"ROUND", 1, 2, true, roundTrunc},
    {"TRUNC", 1, 2, true, roundTrunc},
};

} // namespace

const Builtin *findBuiltin(const QString &name)
{
    // The search is a linear, case-sensitive exact match, so callers must pass the name in upper
    // case. An unknown name gives nullptr.
    for (const Builtin &b : builtins)
        if (name == QLatin1String(b.name))
            return &b;
    return nullptr;
}

} // namespace sandbox::plsql
