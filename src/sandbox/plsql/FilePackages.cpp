// UTL_FILE and DBMS_LOB for the sandbox's PL/SQL, over the real folders of directory objects.
#include "sandbox/plsql/FilePackages.h"
#include "sandbox/plsql/PlsqlErrors.h"

#include "sandbox/SessionContext.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"

#include <QFileInfo>
#include <algorithm>

namespace sandbox {

using plsql::Value;
namespace errors = plsql::errors;

namespace {

// One row of the routine table: the qualified name callers pass, and its formal names, which
// call() uses to size the argument vector and formals() returns in order.
struct Routine {
    const char *name;
    const char *formals; // comma-separated, upper case
};

// The one list behind provides() and formals(). The order of an entry's formals is the order the
// handlers read args by index, so for FOPEN args[3] is MAX_LINESIZE. An empty formals string gives
// no parameters, because the split skips empty parts.
const Routine routines[] = {
    {"UTL_FILE.FOPEN", "LOCATION,FILENAME,OPEN_MODE,MAX_LINESIZE"},
    {"UTL_FILE.GET_LINE", "FILE,BUFFER,LEN"},
    {"UTL_FILE.GET_RAW", "FILE,BUFFER,LEN"},
    {"UTL_FILE.PUT", "FILE,BUFFER"},
    {"UTL_FILE.PUT_LINE", "FILE,BUFFER,AUTOFLUSH"},
    {"UTL_FILE.NEW_LINE", "FILE,LINES"},
    {"UTL_FILE.PUT_RAW", "FILE,BUFFER,AUTOFLUSH"},
    {"UTL_FILE.FSEEK", "FILE,ABSOLUTE_OFFSET,RELATIVE_OFFSET"},
    {"UTL_FILE.FGETPOS", "FILE"},
    {"UTL_FILE.FFLUSH", "FILE"},
    {"UTL_FILE.IS_OPEN", "FILE"},
    {"UTL_FILE.FCLOSE", "FILE"},
    {"UTL_FILE.FCLOSE_ALL", ""},
    {"UTL_FILE.FREMOVE", "LOCATION,FILENAME"},
    {"DBMS_LOB.GETLENGTH", "LOB_LOC"},
    {"DBMS_LOB.FILEEXISTS", "FILE_LOC"},
    {"DBMS_LOB.FILEOPEN", "FILE_LOC,OPEN_MODE"},
    {"DBMS_LOB.FILECLOSE", "FILE_LOC"},
    {"DBMS_LOB.FILECLOSEALL", ""},
    {"DBMS_LOB.FILEISOPEN", "FILE_LOC"},
    {"DBMS_LOB.READ", "LOB_LOC,AMOUNT,OFFSET,BUFFER"},
    {"DBMS_LOB.SUBSTR", "LOB_LOC,AMOUNT,OFFSET"},
};

// A UTL_FILE error raised at a line of the package.
template <typename... Args> db::DbError utlError(int code, int packageLine, const Args &...args)
{
    // The message is the ORA line for the code and its arguments, a newline, then the package
    // frame for SYS.UTL_FILE at packageLine.
    return db::DbError(code, errors::line(code, args...) + QLatin1Char('\n')
                                 + errors::frame(QStringLiteral("SYS.UTL_FILE"), packageLine));
}

// A DBMS_LOB error raised at a line of the package.
template <typename... Args> db::DbError lobError(int code, int packageLine, const Args &...args)
{
    // Built like utlError, but the frame names SYS.DBMS_LOB.
    return db::DbError(code, errors::line(code, args...) + QLatin1Char('\n')
                                 + errors::frame(QStringLiteral("SYS.DBMS_LOB"), packageLine));
}

// position is the 1-based position of the offending argument, passed as the message argument of
// the DBMS_LOB error.
db::DbError invalidArgument(int position, int packageLine)
{
    return lobError(21560, packageLine, position);
}

// Takes the package name so one helper serves UTL_FILE and DBMS_LOB; "SYS." is prefixed for the
// frame.
db::DbError noDataFound(const QString &package, int packageLine)
{
    return db::DbError(1403, errors::line(1403) + QLatin1Char('\n')
                                 + errors::frame(QStringLiteral("SYS.") + package, packageLine));
}

} // namespace

// Only a reference is kept: the context must outlive this object, since every folder lookup reads
// directory paths, privileges and the profile from it.
FilePackages::FilePackages(const SessionContext &ctx) : m_ctx(ctx)
{}

FilePackages::~FilePackages() = default;

// A linear scan with exact comparison, so the name must be upper case, as in "UTL_FILE.FOPEN".
bool FilePackages::provides(const QString &routine)
{
    for (const Routine &r : routines)
        if (routine == QLatin1String(r.name))
            return true;
    return false;
}

// Kept apart from the routine table: a routine listed in routines but not here is treated as a
// procedure.
bool FilePackages::isFunction(const QString &routine)
{
    static const QStringList functions = {QStringLiteral("UTL_FILE.FOPEN"),      QStringLiteral("UTL_FILE.FGETPOS"),
                                          QStringLiteral("UTL_FILE.IS_OPEN"),    QStringLiteral("DBMS_LOB.GETLENGTH"),
                                          QStringLiteral("DBMS_LOB.FILEEXISTS"), QStringLiteral("DBMS_LOB.FILEISOPEN"),
                                          QStringLiteral("DBMS_LOB.SUBSTR")};
    return functions.contains(routine);
}

// Returns an empty list both for an unknown routine and for the routines without parameters
// (FCLOSE_ALL, FILECLOSEALL).
QStringList FilePackages::formals(const QString &routine)
{
    for (const Routine &r : routines)
        if (routine == QLatin1String(r.name))
            return QString::fromLatin1(r.formals).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return {};
}

QString FilePackages::folderOf(const QString &directory, const QString &privilege, const ErrorMaker &missing,
                               const ErrorMaker &denied) const
{
    // A transfer asks for the same directory in every round; the answer holds until the catalogue
    // changes (forgetFolders).
    auto known = m_folders.find({directory, privilege});
    // On a miss, the outcome is cached whatever it is, Missing and Denied included. A later call
    // for the same pair rethrows without asking the context. READ and WRITE on one directory are
    // separate entries.
    if (known == m_folders.end()) {
        Folder found;
        const std::optional<QString> path = m_ctx.directoryPath(directory);
        // The checks run in order: an unknown directory is Missing before privileges are looked
        // at, and a host path that maps to empty is also Missing, so the caller's missing maker
        // serves both cases.
        if (!path)
            found.state = Folder::State::Missing;
        else if (!m_ctx.hasObjectPrivilege(QStringLiteral("SYS"), directory, privilege))
            found.state = Folder::State::Denied;
        else if ((found.path = SandboxPaths::hostPath(m_ctx.profile.name, *path, m_ctx.profile.windows)).isEmpty())
            found.state = Folder::State::Missing;
        known = m_folders.emplace(std::make_pair(directory, privilege), found).first;
    }
    // Errors are made only here, from the caller's makers, so each caller picks its own code and
    // frame line.
    switch (known->second.state) {
    case Folder::State::Missing: throw missing();
    case Folder::State::Denied: throw denied();
    case Folder::State::Found: break;
    }
    return known->second.path;
}

plsql::Value FilePackages::call(const QString &routine, std::vector<Value> &args, std::vector<bool> &changed)
{
    // Pads args with null Values up to the formal count, so handlers can index any formal without
    // a size check. Extra arguments are kept. Example: PUT_LINE called with 2 arguments grows to
    // 3, with AUTOFLUSH null.
    const QStringList names = formals(routine);
    args.resize(size_t(qMax(names.size(), int(args.size()))));
    // One flag per argument, all false; handlers set true only for the OUT slots they write.
    changed.assign(args.size(), false);
    // section(1) keeps the text after the first dot: "UTL_FILE.PUT_LINE" gives "PUT_LINE".
    const QString name = routine.section(QLatin1Char('.'), 1);
    // Every name without the UTL_FILE. prefix is handled by dbmsLob.
    if (routine.startsWith(QLatin1String("UTL_FILE.")))
        return utlFile(name, args, changed);
    return dbmsLob(name, args, changed);
}

// A Value that is not a File and a number no longer in m_files (closed) give the same error.
FilePackages::OpenFile &FilePackages::handle(const Value &file)
{
    auto it = file.kind == Value::Kind::File ? m_files.find(int(file.number)) : m_files.end();
    if (it == m_files.end())
        throw utlError(29282, 1080);
    return it->second;
}

Value FilePackages::utlFile(const QString &name, std::vector<Value> &args, std::vector<bool> &changed)
{
    if (name == QLatin1String("FOPEN")) {
        const QString location = args[0].toText();
        const QString mode = args[2].toText().toLower();
        // A NULL MAX_LINESIZE takes 1024, the OpenFile default; the range check below applies to
        // either value.
        const int maxLine = args[3].isNull() ? 1024 : int(args[3].toNumber());
        static const QStringList modes = {QStringLiteral("r"),  QStringLiteral("w"),  QStringLiteral("a"),
                                          QStringLiteral("rb"), QStringLiteral("wb"), QStringLiteral("ab")};
        auto fopenError = [](int code) {
            return db::DbError(code, utlError(code, 41).message() + QLatin1Char('\n')
                                         + errors::frame(QStringLiteral("SYS.UTL_FILE"), 478));
        };
        // The mode is compared lower-cased, so "W" and "Rb" are accepted.
        if (!modes.contains(mode))
            throw fopenError(29281);
        if (maxLine < 1 || maxLine > 32767)
            throw fopenError(29287);
        // The mode picks the privilege: r modes need READ on the directory, w and a modes need
        // WRITE.
        const bool reading = mode.startsWith(QLatin1Char('r'));
        const QString folder = folderOf(location, reading ? QStringLiteral("READ") : QStringLiteral("WRITE"),
                                        [&] { return fopenError(29280); }, [&] { return fopenError(29289); });
        // A path inside the file name is not followed.
        const QString fileName = QFileInfo(args[1].toText()).fileName();
        // fileName keeps only the last path component, so "../x.txt" opens "x.txt" in the folder,
        // while a name ending in '/' becomes empty.
        if (fileName.isEmpty())
            throw fopenError(29288);
        OpenFile open;
        open.file = std::make_unique<QFile>(folder + QLatin1Char('/') + fileName);
        open.mode = mode;
        open.maxLineSize = maxLine;
        // w truncates and a appends; the b modes open exactly as their text counterparts.
        QIODevice::OpenMode how = reading                             ? QIODevice::ReadOnly
                                  : mode.startsWith(QLatin1Char('w')) ? QIODevice::WriteOnly | QIODevice::Truncate
                                                                      : QIODevice::WriteOnly | QIODevice::Append;
        if (!open.file->open(how))
            throw fopenError(29283);
        // Ids only grow, so a closed handle's number is never given to a later file while this
        // object lives.
        const int id = m_nextHandle++;
        m_files.emplace(id, std::move(open));
        Value v;
        v.kind = Value::Kind::File;
        v.number = id;
        return v;
    }
    if (name == QLatin1String("FCLOSE_ALL")) {
        // Clearing destroys every QFile, which closes them; the callers' handle variables keep
        // their numbers, and later use of them fails in handle().
        m_files.clear();
        return {};
    }
    if (name == QLatin1String("IS_OPEN"))
        return Value::ofBoolean(args[0].kind == Value::Kind::File && m_files.count(int(args[0].number)) > 0);
    // Removal needs WRITE on the directory, and it too keeps only the last component of the name.
    if (name == QLatin1String("FREMOVE")) {
        const QString folder =
            folderOf(args[0].toText(), QStringLiteral("WRITE"), [] { return utlError(29280, 230); },
                     [] { return utlError(29289, 230); });
        if (!QFile::remove(folder + QLatin1Char('/') + QFileInfo(args[1].toText()).fileName()))
            throw utlError(29291, 230);
        return {};
    }
    // Each routine below needs an open handle; handle() throws before any of them runs.
    OpenFile &f = handle(args[0]);
    const bool reading = f.mode.startsWith(QLatin1Char('r'));
    if (name == QLatin1String("FCLOSE")) {
        // After erasing, the caller's variable is set to NULL and flagged, so the caller writes
        // the NULL back.
        m_files.erase(int(args[0].number));
        args[0] = Value::null();
        changed[0] = true;
        return {};
    }
    if (name == QLatin1String("FGETPOS"))
        return Value::ofNumber(double(f.file->pos()));
    if (name == QLatin1String("FFLUSH")) {
        f.file->flush();
        return {};
    }
    if (name == QLatin1String("FSEEK")) {
        if (!reading)
            throw utlError(29283, 1170);
        // ABSOLUTE_OFFSET wins when both offsets are given; otherwise RELATIVE_OFFSET moves from
        // the current position. A negative result clamps to 0: position 10 with relative -25 gives
        // 0. A target equal to the size is allowed, and one past it raises the error.
        qint64 target = f.file->pos();
        if (!args[1].isNull())
            target = qint64(args[1].toNumber());
        else if (!args[2].isNull())
            target += qint64(args[2].toNumber());
        target = qMax<qint64>(0, target);
        if (target > f.file->size())
            throw utlError(29290, 1170);
        f.file->seek(target);
        return {};
    }
    if (name == QLatin1String("GET_LINE") || name == QLatin1String("GET_RAW")) {
        if (!reading)
            throw utlError(29283, 106);
        if (name == QLatin1String("GET_RAW")) {
            // LEN is clamped to 1..32767, with NULL read as 32767. An empty read at end of file
            // raises no-data-found.
            const qint64 len = args[2].isNull() ? 32767 : qint64(args[2].toNumber());
            const QByteArray bytes = f.file->read(qBound(qint64(1), len, qint64(32767)));
            if (bytes.isEmpty())
                throw noDataFound(QStringLiteral("UTL_FILE"), 200);
            args[1] = Value::ofBytes(bytes);
            changed[1] = true;
            return {};
        }
        // With LEN given, the limit is LEN capped at 32767; otherwise it is the file's
        // MAX_LINESIZE.
        const qint64 limit = args[2].isNull() ? f.maxLineSize : qMin<qint64>(qint64(args[2].toNumber()), 32767);
        if (f.file->atEnd())
            throw noDataFound(QStringLiteral("UTL_FILE"), 106);
        QByteArray line = f.file->readLine(f.maxLineSize + 2);
        // Only '\n' is trimmed. A piece without a newline while data remains means the line was
        // longer than the read, and that, like a trimmed line over MAX_LINESIZE, gives the same
        // error.
        if (line.endsWith('\n'))
            line.chop(1);
        else if (!f.file->atEnd())
            throw utlError(29284, 106);
        if (line.size() > f.maxLineSize)
            throw utlError(29284, 106);
        // A line within MAX_LINESIZE but longer than LEN raises buffer-too-small. Example:
        // MAX_LINESIZE 1024, LEN 10, a 20-byte line.
        if (line.size() > limit)
            throw plsql::errors::bufferTooSmall();
        args[1] = Value::ofText(QString::fromUtf8(line));
        changed[1] = true;
        return {};
    }
    // The write routines below refuse a file opened in a read mode.
    if (reading)
        throw utlError(29283, 155);
    QByteArray data;
    if (name == QLatin1String("PUT_RAW"))
        data = args[1].toBytes();
    else if (name == QLatin1String("PUT"))
        data = args[1].toText().toUtf8();
    else if (name == QLatin1String("PUT_LINE"))
        data = args[1].toText().toUtf8() + '\n';
    else if (name == QLatin1String("NEW_LINE"))
        data = QByteArray(args[1].isNull() ? 1 : qMax(1, int(args[1].toNumber())), '\n');
    // Only a short write counts as an error. What was written stays in QFile's buffer until FFLUSH
    // or close.
    if (f.file->write(data) != data.size())
        throw utlError(29285, 155);
    return {};
}

// A locator of any other kind is invalid argument 1. A missing directory and a missing READ both
// raise the same error naming the operation. Only the last component of the locator's file name is
// used.
QString FilePackages::bfilePath(const Value &locator, const QString &operation) const
{
    if (locator.kind != Value::Kind::Bfile)
        throw invalidArgument(1, 700);
    const auto missing = [&] { return lobError(22285, 700, operation); };
    const QString folder = folderOf(locator.directory, QStringLiteral("READ"), missing, missing);
    return folder + QLatin1Char('/') + QFileInfo(locator.text).fileName();
}

// Returns the first entry with the key; the same BFILE can be opened several times, each open
// taking a slot.
QFile *FilePackages::openBfile(const QString &key) const
{
    const auto it = std::find_if(m_openBfiles.begin(), m_openBfiles.end(),
                                 [&](const OpenBfile &open) { return open.key == key; });
    return it == m_openBfiles.end() ? nullptr : it->file.get();
}

Value FilePackages::dbmsLob(const QString &name, std::vector<Value> &args, std::vector<bool> &changed)
{
    const Value &lob = args[0];
    auto failed = [](const QString &operation) { return lobError(22288, 805, operation); };
    // The key joins directory and file name as given, with no path stripping, so FILEOPEN,
    // FILEISOPEN, FILECLOSE and reads match locators by their exact text.
    const QString key = lob.directory + QLatin1Char('/') + lob.text;
    if (name == QLatin1String("FILECLOSEALL")) {
        m_openBfiles.clear();
        return {};
    }
    if (name == QLatin1String("GETLENGTH")) {
        if (lob.isNull())
            return {};
        // In-memory values need no file: bytes count for byte data, QString length for text. A
        // BFILE needs READ and an existing regular file, but no FILEOPEN.
        if (lob.kind == Value::Kind::Bytes)
            return Value::ofNumber(lob.bytes.size());
        if (lob.kind == Value::Kind::Text)
            return Value::ofNumber(lob.text.size());
        const QFileInfo info(bfilePath(lob, QStringLiteral("GETLENGTH")));
        if (!info.isFile())
            throw failed(QStringLiteral("GETLENGTH"));
        return Value::ofNumber(double(info.size()));
    }
    if (name == QLatin1String("FILEEXISTS"))
        return Value::ofNumber(QFileInfo(bfilePath(lob, QStringLiteral("FILEEXISTS"))).isFile() ? 1 : 0);
    if (name == QLatin1String("FILEISOPEN"))
        return Value::ofNumber(openBfile(key) ? 1 : 0);
    if (name == QLatin1String("FILEOPEN")) {
        // Only a NULL or 0 OPEN_MODE is accepted; anything else is invalid argument 2.
        if (!args[1].isNull() && args[1].toNumber() != 0)
            throw invalidArgument(2, 805);
        // The server holds an opened BFILE's file open until FILECLOSE.
        const QString path = bfilePath(lob, QStringLiteral("FILEOPEN"));
        auto file = std::make_unique<QFile>(path);
        // Existence and open are checked before the session limit, so a missing file fails with
        // the open error even when 10 are open.
        if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly))
            throw failed(QStringLiteral("FILEOPEN"));
        if (m_openBfiles.size() >= 10)
            throw lobError(22290, 805);
        m_openBfiles.push_back({key, std::move(file)});
        return {};
    }
    // Removes a single entry, the first with the key, so a BFILE opened twice needs two closes.
    if (name == QLatin1String("FILECLOSE")) {
        const auto it = std::find_if(m_openBfiles.begin(), m_openBfiles.end(),
                                     [&](const OpenBfile &open) { return open.key == key; });
        if (it == m_openBfiles.end())
            throw lobError(22289, 858, QStringLiteral("FILECLOSE"));
        m_openBfiles.erase(it);
        return {};
    }
    // READ and SUBSTR: a piece of the LOB from a 1-based offset.
    const bool isRead = name == QLatin1String("READ");
    const Value amountArg = args[1];
    // READ has no defaults: a NULL AMOUNT or OFFSET becomes -1, which the range checks reject as
    // argument 2 or 3. SUBSTR defaults to 32767 and 1, and for a bad argument returns NULL instead
    // of raising. Example: SUBSTR with amount 0 returns NULL; READ with amount 0 raises invalid
    // argument 2.
    const qint64 amount = amountArg.isNull() ? (isRead ? -1 : 32767) : qint64(amountArg.toNumber());
    const qint64 offset = args[2].isNull() ? (isRead ? -1 : 1) : qint64(args[2].toNumber());
    if (lob.isNull()) {
        if (isRead)
            throw invalidArgument(1, 1040);
        return {};
    }
    if (amount < 1 || amount > 32767) {
        if (isRead)
            throw invalidArgument(2, 1040);
        return {};
    }
    if (offset < 1) {
        if (isRead)
            throw invalidArgument(3, 1040);
        return {};
    }
    Value piece;
    if (lob.kind == Value::Kind::Text) {
        // The offset is 1-based, so offset 3 and amount 2 take the characters at indexes 2 and 3.
        piece = Value::ofText(lob.text.mid(int(offset - 1), int(amount)));
    } else if (lob.kind == Value::Kind::Bytes) {
        piece = Value::ofBytes(lob.bytes.mid(int(offset - 1), int(amount)));
    } else if (lob.kind == Value::Kind::Bfile) {
        // The directory's rights are checked at every read, as the server does.
        bfilePath(lob, isRead ? QStringLiteral("FILEREAD") : QStringLiteral("SUBSTR"));
        // A BFILE must have been opened with FILEOPEN under the same key.
        QFile *file = openBfile(key);
        if (!file)
            throw lobError(22289, 1040, QStringLiteral("FILEREAD"));
        QByteArray bytes;
        // The shared QFile is seeked on every read, so earlier reads leave no position behind. An
        // offset past the end reads nothing: a 100-byte file at offset 101 gives empty bytes.
        if (offset <= file->size() && file->seek(offset - 1))
            bytes = file->read(amount);
        piece = Value::ofBytes(bytes);
    } else {
        throw invalidArgument(1, 1040);
    }
    if (!isRead)
        return piece;
    // For READ, a NULL piece sets AMOUNT to 0 and flags it before raising no-data-found.
    if (piece.isNull()) {
        args[1] = Value::ofNumber(0);
        changed[1] = true;
        throw noDataFound(QStringLiteral("DBMS_LOB"), 1056);
    }
    // AMOUNT becomes the length actually taken, which can be less than asked near the end, and
    // BUFFER receives the piece.
    args[1] = Value::ofNumber(piece.kind == Value::Kind::Text ? piece.text.size() : piece.bytes.size());
    args[3] = piece;
    changed[1] = true;
    changed[3] = true;
    return {};
}

} // namespace sandbox
