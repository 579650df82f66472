// The Java classes the sandbox runs, natively.
#include "sandbox/plsql/JavaRuntime.h"
#include "sandbox/plsql/PlsqlErrors.h"

#include "sandbox/SessionContext.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace sandbox {

namespace {

// The names in a folder (hidden ones too, without . and ..) with each one's length as the file
// system gives it (0 where it cannot be read), by name; nullopt when the folder cannot be read.
// Each entry is looked up from the open folder, not by its whole path again: a listing of tens of
// thousands of files spends most of its time there.
std::optional<std::vector<std::pair<QString, qint64>>> folderEntries(const QString &path)
{
    std::vector<std::pair<QString, qint64>> entries;
#ifdef _WIN32
    const QDir folder(path);
    if (!folder.exists())
        return std::nullopt;
    // Hidden and System add those entries, and NoDotAndDotDot drops the two special names, as the
    // POSIX branch does. Unsorted is used because the list is sorted at the end.
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo &info : folder.entryInfoList(filter, QDir::Unsorted))
        entries.emplace_back(info.fileName(), info.size());
#else
    DIR *folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder)
        return std::nullopt;
    // The descriptor lets fstatat resolve each name against the already open folder. Flag 0
    // follows symbolic links, so a link reports its target's size and a broken link gives 0.
    const int fd = ::dirfd(folder);
    while (const dirent *e = ::readdir(folder)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st {};
        const qint64 size = ::fstatat(fd, e->d_name, &st, 0) == 0 ? qint64(st.st_size) : 0;
        entries.emplace_back(QFile::decodeName(e->d_name), size);
    }
    ::closedir(folder);
#endif
    // Pairs compare by name first; names in a folder are distinct, so the sizes never decide the
    // order. QString compares UTF-16 code units, so 'B' sorts before 'a'.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The directory listing class as the client installs it; compared with white space collapsed.
const char *const dirListSource = "import java.io.*;\n"
                                  "import java.sql.*;\n"
                                  "public class DirList {\n"
                                  "public static void getList(String directory)\n"
                                  "throws SQLException\n"
                                  "{\n"
                                  "File path = new File( directory );\n"
                                  "String[] list = path.list();\n"
                                  "String element;\n"
                                  "String filePath;\n"
                                  "#sql { DELETE FROM DIRLIST_TESSARO$$ };\n"
                                  "if (list != null)\n"
                                  "{\n"
                                  "for(int i = 0; i < list.length; i++)\n"
                                  "{\n"
                                  "filePath = directory + path.separator + list[i];\n"
                                  "File fl = new File( filePath );\n"
                                  "if (fl.length() <= 0)\n"
                                  "{ element = list[i] + \"(File size > 1GB)\"; }\n"
                                  "else\n"
                                  "{ element = list[i] + \"(\" + fl.length() +\" bytes) \"; }\n"
                                  "#sql { INSERT INTO DIRLIST_TESSARO$$ (FILENAME) VALUES (:element) };\n"
                                  "}}\n"
                                  "}\n"
                                  "}\n";

// The file time class as the client installs it.
const char *const fileTimeSource = "import java.io.*;\n"
                                   "import java.sql.*;\n"
                                   "public class FileTime {\n"
                                   "public static Timestamp modified(String directory, String name)\n"
                                   "{\n"
                                   "File file = new File( directory, name );\n"
                                   "long time = file.lastModified();\n"
                                   "if (time == 0)\n"
                                   "{ return null; }\n"
                                   "return new Timestamp( time );\n"
                                   "}\n"
                                   "}\n";

// A class the sandbox runs and the one method it has.
struct KnownClass {
    // A source text is matched after both sides are collapsed. The method name and the argument
    // types must equal the call specification exactly.
    const char *source;
    const char *method;
    QStringList argTypes;
    const char *returns; // the Java type of the method's value; empty for void
};

// Built once on first use; call() tells the listing class apart by comparing source pointers with
// this table's entries.
const std::vector<KnownClass> &knownClasses()
{
    static const std::vector<KnownClass> classes = {
        {dirListSource, "getList", {QStringLiteral("java.lang.String")}, ""},
        {fileTimeSource,
         "modified",
         {QStringLiteral("java.lang.String"), QStringLiteral("java.lang.String")},
         "java.sql.Timestamp"},
    };
    return classes;
}

// Example: "class A {\n}\n;;\n" first loses the trailing "\n;;\n", then each run of white space
// becomes one space, giving "class A { }". Semicolons before the end are kept.
QString collapsed(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression emptyDeclarations(QStringLiteral("[\\s;]+$"));
    // Java allows stray ';' after the class, as a script sending the source with its ';' leaves it.
    return QString(text).remove(emptyDeclarations).replace(blanks, QStringLiteral(" ")).trimmed();
}

// ORA-29532 carrying the Java exception text, the form an exception that escapes the Java method
// takes.
db::DbError uncaught(const QString &exception)
{
    return plsql::errors::error(29532, exception);
}

} // namespace

// Only a reference to the context is kept, so the context must outlive the runtime. The SQL runner
// is moved in.
JavaRuntime::JavaRuntime(const SessionContext &ctx, SqlRunner sql) : m_ctx(ctx), m_sql(std::move(sql))
{}

QString JavaRuntime::classSource(const QString &owner, const QString &className) const
{
    // Each JAVA SOURCE of the owner is checked in the order the DISTINCT query returns the names,
    // and the first one declaring the public class wins.
    const auto names = m_ctx.db->rows(QStringLiteral("SELECT DISTINCT name FROM source WHERE owner = ? AND "
                                                     "type = 'JAVA SOURCE'"),
                                      {owner});
    // The name is escaped so that '$' and '.' match literally. The \b keeps DirList from matching
    // a class named DirListX.
    const QRegularExpression publicClass(
        QStringLiteral("public\\s+class\\s+%1\\b").arg(QRegularExpression::escape(className)));
    for (const auto &n : names) {
        const auto lines = m_ctx.db->rows(QStringLiteral("SELECT text FROM source WHERE owner = ? AND name = ? AND "
                                                         "type = 'JAVA SOURCE' ORDER BY line"),
                                          {owner, n[0]});
        // The stored lines are joined in line order with nothing added between them.
        QString text;
        for (const auto &l : lines)
            text += l[0].toString();
        if (publicClass.match(text).hasMatch())
            return text;
    }
    // An empty result matches no known source after collapsing, so call() reports an
    // UnsatisfiedLinkError.
    return QString();
}

plsql::Value JavaRuntime::call(const QString &owner, const QString &externalName, const QString &returnType,
                                const std::vector<plsql::Value> &args)
{
    // Example: "DirList.getList( java.lang.String )" captures class DirList, method getList and
    // types "java.lang.String", with no return clause. In "a.b.C.m()" backtracking makes the class
    // "a.b.C" and the method "m".
    static const QRegularExpression spec(QStringLiteral(
        "^\\s*([A-Za-z_$][\\w$.]*)\\.([A-Za-z_$][\\w$]*)\\s*\\(([^)]*)\\)\\s*(?:return\\s+([\\w$.]+))?\\s*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = spec.match(externalName);
    const QString className = m.captured(1);
    const QString method = m.captured(2);
    QStringList argTypes;
    // SkipEmptyParts makes "()" give no types. The types are only trimmed, so they are compared
    // case-sensitively although the pattern ignores case.
    for (const QString &t : m.captured(3).split(QLatin1Char(','), Qt::SkipEmptyParts))
        argTypes << t.trimmed();
    // A specification that does not parse leaves className empty, and ORA-29540 then names an
    // empty class.
    const bool classExists =
        m.hasMatch()
        && m_ctx.db->scalar(QStringLiteral("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ? "
                                           "AND object_type = 'JAVA CLASS'"),
                            {owner, className})
                   .toLongLong()
               > 0;
    if (!classExists)
        throw plsql::errors::error(29540, className);
    // Only white space and trailing semicolons may differ between the stored source and a known
    // one.
    const QString source = collapsed(classSource(owner, className));
    const auto known = std::find_if(knownClasses().begin(), knownClasses().end(), [&](const KnownClass &c) {
        return source == collapsed(QString::fromLatin1(c.source));
    });
    // Two checks follow in order: an unknown source gives ORA-29532, and a known source with a
    // different method, type list or return clause gives ORA-29531. A function (returnType set)
    // needs a return clause, and a procedure must have none.
    if (known == knownClasses().end()) {
        // Only the client's own classes can run without a virtual machine.
        throw uncaught(
            QStringLiteral("java.lang.UnsatisfiedLinkError: %1.%2 cannot run on this server").arg(className, method));
    }
    // A procedure's method is void; a function's gives a value of the declared Java type.
    if (method != QLatin1String(known->method) || argTypes != known->argTypes
        || m.captured(4) != QLatin1String(known->returns) || returnType.isEmpty() != m.captured(4).isEmpty())
        throw plsql::errors::error(29531, method, className);
    // Missing arguments read as empty text, which both methods treat as a Java null. Extra
    // arguments are ignored.
    auto text = [&](size_t i) { return i < args.size() ? args[i].toText() : QString(); };
    // A pointer comparison works because knownClasses() holds this very pointer.
    if (known->source == dirListSource) {
        listDirectory(text(0));
        return plsql::Value::null();
    }
    // Any other match is the file time class, the only other entry.
    return fileModified(text(0), text(1));
}

void JavaRuntime::checkRead(const QString &path) const
{
    // SYSDBA, or either role, grants reading. Otherwise the message names the path and the
    // session's user.
    const bool mayRead =
        m_ctx.sysdba || m_ctx.hasRole(QStringLiteral("JAVAUSERPRIV")) || m_ctx.hasRole(QStringLiteral("DBA"));
    if (!mayRead)
        throw uncaught(QStringLiteral("java.security.AccessControlException: the Permission (java.io.FilePermission %1 "
                                      "read) has not been granted to %2. The PL/SQL to grant this is "
                                      "dbms_java.grant_permission( '%2', 'SYS:java.io.FilePermission', '%1', 'read' )")
                           .arg(path, m_ctx.user));
}

plsql::Value JavaRuntime::fileModified(const QString &directory, const QString &name) const
{
    // An empty name stands for the null that makes new File(directory, name) throw.
    if (name.isEmpty())
        throw uncaught(QStringLiteral("java.lang.NullPointerException"));
    // new File(directory, name) joins the two with the server's separator.
    const QChar separator = m_ctx.profile.windows ? QLatin1Char('\\') : QLatin1Char('/');
    // Example on Linux: "/data" or "/data/" with "x.txt" both give "/data/x.txt". An empty
    // directory gives just the name.
    const QString path =
        directory.isEmpty() || directory.endsWith(separator) ? directory + name : directory + separator + name;
    checkRead(path);
    // A server path the profile cannot map gives an empty host path, and the function then returns
    // NULL just as it does for a missing file.
    const QString real = SandboxPaths::hostPath(m_ctx.profile.name, path, m_ctx.profile.windows);
    const QFileInfo file(real);
    // The time is QFileInfo's local modification time, formatted as text to the second.
    if (real.isEmpty() || !file.exists())
        return plsql::Value::null(); // lastModified() gives 0 for what is not there
    // A DATE takes the Timestamp in the server's time zone, to the second.
    return plsql::Value::ofText(file.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The order is: null check, permission check, then clearing the table. Because the table is
// cleared before the folder is looked at, a missing folder leaves it empty instead of holding the
// previous listing.
void JavaRuntime::listDirectory(const QString &directory)
{
    if (directory.isEmpty())
        throw uncaught(QStringLiteral("java.lang.NullPointerException"));
    checkRead(directory);
    // Wraps the session's runner so that a database error surfaces as an uncaught
    // java.sql.SQLException carrying only the first line of its message.
    auto sql = [&](const QString &text, const db::BindList &binds) {
        try {
            m_sql(text, binds);
        } catch (const db::DbError &e) {
            const QString first = e.message().section(QLatin1Char('\n'), 0, 0);
            throw uncaught(QStringLiteral("java.sql.SQLException: %1").arg(first));
        }
    };
    sql(QStringLiteral("DELETE FROM DIRLIST_TESSARO$$"), {});
    const QString real = SandboxPaths::hostPath(m_ctx.profile.name, directory, m_ctx.profile.windows);
    // A path that maps to nothing, or to something that is not a folder, ends with the table
    // already cleared.
    if (real.isEmpty() || !QFileInfo(real).isDir())
        return; // File.list() gives null for what is not a readable folder
    const auto entries = folderEntries(real);
    if (!entries)
        return;
    for (const auto &[name, length] : *entries) {
        // Example: a 2048-byte file gives "a.dmp(2048 bytes) " with the trailing space. A length
        // of 0, from an empty file or one whose size could not be read, gives the "(File size >
        // 1GB)" text, following the Java code's length() <= 0 test.
        const QString element = length <= 0
                                    ? name + QStringLiteral("(File size > 1GB)")
                                    : name + QStringLiteral("(") + QString::number(length) + QStringLiteral(" bytes) ");
        // Rows are inserted one per entry in sorted name order. A failing insert stops the loop,
        // and the rows inserted before it stay in the table.
        sql(QStringLiteral("INSERT INTO DIRLIST_TESSARO$$ (FILENAME) VALUES (:element)"),
            {db::Bind{QStringLiteral("element"), element}});
    }
}

} // namespace sandbox
