// Installing and calling the directory listing helper.
#include "navigator/DirListHelper.h"

#include "connect/Probes.h"
#include "db/DbError.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/SqlText.h"
#include "db/StoredProc.h"
#include "navigator/NavTreeModel.h"

#include <QRegularExpression>

namespace nav {

const QString noListingMessage = QStringLiteral(
    "No privileges granted to view directories content. Please, ensure you have JAVAUSERPRIV role granted or JVM "
    "installed in this database.");

const QStringList &dirListJavaSource()
{
    static const QStringList lines = {
        QStringLiteral("create or replace"),
        QStringLiteral("     and compile java source named \"DirList\""),
        QStringLiteral("    as"),
        QStringLiteral("    import java.io.*;"),
        QStringLiteral("    import java.sql.*;"),
        QStringLiteral("    public class DirList {"),
        QStringLiteral("    public static void getList(String directory)"),
        QStringLiteral("                     throws SQLException"),
        QStringLiteral("   {"),
        QStringLiteral("       File path = new File( directory );"),
        QStringLiteral("       String[] list = path.list();"),
        QStringLiteral("       String element;"),
        QStringLiteral("       String filePath;"),
        QStringLiteral("       #sql { DELETE FROM DIRLIST_TESSARO$$ };"),
        QStringLiteral("       if (list != null)"),
        QStringLiteral("      {"),
        QStringLiteral("       for(int i = 0; i < list.length; i++)"),
        QStringLiteral("       {"),
        QStringLiteral("           filePath = directory + path.separator + list[i];"),
        QStringLiteral("           File fl = new File( filePath );"),
        QStringLiteral("           if (fl.length() <= 0)"),
        QStringLiteral("           { element = list[i] + \"(File size > 1GB)\"; }"),
        QStringLiteral("           else"),
        QStringLiteral("           { element = list[i] + \"(\" + fl.length() +\" bytes) \"; }"),
        QStringLiteral("           #sql { INSERT INTO DIRLIST_TESSARO$$ (FILENAME) VALUES (:element) };"),
        QStringLiteral("       }}"),
        QStringLiteral("   }"),
        QStringLiteral("   }"),
    };
    return lines;
}

const QStringList &fileTimeJavaSource()
{
    static const QStringList lines = {
        QStringLiteral("create or replace"),
        QStringLiteral("     and compile java source named \"FileTime\""),
        QStringLiteral("    as"),
        QStringLiteral("    import java.io.*;"),
        QStringLiteral("    import java.sql.*;"),
        QStringLiteral("    public class FileTime {"),
        QStringLiteral("    public static Timestamp modified(String directory, String name)"),
        QStringLiteral("   {"),
        QStringLiteral("       File file = new File( directory, name );"),
        QStringLiteral("       long time = file.lastModified();"),
        QStringLiteral("       if (time == 0)"),
        QStringLiteral("       { return null; }"),
        QStringLiteral("       return new Timestamp( time );"),
        QStringLiteral("   }"),
        QStringLiteral("   }"),
    };
    return lines;
}

namespace {

// Sends a Java source the way the server keeps its line ends.
void compileJavaSource(const db::SessionPtr &session, const QStringList &lines)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString source = lines.join(crlf) + crlf;
    db::PlSqlBlock(session, QStringList{QStringLiteral("Begin "),
                                        QStringLiteral("  Execute Immediate '") + db::sqltext::quoteLiteral(source)
                                            + QStringLiteral("';"),
                                        QStringLiteral("end;")}
                                .join(QLatin1Char('\n')))
        .execute();
}

// The file time class and its function; a server that refuses them keeps the listing.
void installFileTime(const db::SessionPtr &session)
{
    try {
        if (!conn::ValidObjectExists(session, QStringLiteral("FileTime")))
            compileJavaSource(session, fileTimeJavaSource());
        if (!conn::ValidObjectExists(session, QStringLiteral("getFileTime"))) {
            db::Script(session,
                       QStringList{QStringLiteral("  create or replace "),
                                   QStringLiteral("  function getFileTime( p_directory in varchar2, p_file in "
                                                  "varchar2 ) return date "),
                                   QStringLiteral("  as language java "),
                                   QStringLiteral("  name 'FileTime.modified( java.lang.String, java.lang.String ) "
                                                  "return java.sql.Timestamp'; ")}
                           .join(QLatin1Char('\n')))
                .execute();
        }
    } catch (const std::exception &) {
        // The details pane then shows no modification time.
    }
}

} // namespace

bool InstallDirListHelper(const db::SessionPtr &session)
{
    if (!session || !session->isConnected())
        return false;
    try {
        if (!conn::HasRoleOrDba(session, QStringLiteral("JAVAUSERPRIV"))
            && !conn::HasRoleOrDba(session, QStringLiteral("DBA"))
            && session->userName().toUpper() != QLatin1String("SYS"))
            return false;
        if (!conn::TableExists(session, QStringLiteral("DIRLIST_TESSARO$$"))) {
            db::Script(session, QStringList{QStringLiteral(" create global temporary table DIRLIST_TESSARO$$ "),
                                            QStringLiteral(" ( filename varchar2(1000) ) "),
                                            QStringLiteral(" on commit preserve rows; ")}
                                    .join(QLatin1Char('\n')))
                .execute();
        }
        if (!conn::ValidObjectExists(session, QStringLiteral("DirList")))
            compileJavaSource(session, dirListJavaSource());
        if (!conn::ValidObjectExists(session, QStringLiteral("getDirList"))) {
            db::Script(session, QStringList{QStringLiteral("  create or replace "),
                                            QStringLiteral("  procedure getDirList( p_directory in varchar2 ) "),
                                            QStringLiteral("  as language java "),
                                            QStringLiteral("  name 'DirList.getList( java.lang.String )'; ")}
                                    .join(QLatin1Char('\n')))
                .execute();
        }
    } catch (const std::exception &) {
        return false; // the message node under "Accessible Directories" is the only trace
    }
    installFileTime(session);
    return true;
}

namespace {

const QString bigSuffix = QStringLiteral("(File size > 1GB)");

// The helper's Java reports an empty file like one whose length it cannot tell. The server's own
// length of the file, read through a BFILE, tells the two apart; when it cannot be read, the
// question stays open.
bool serverFileIsEmpty(const db::SessionPtr &session, const QString &dirName, const QString &fileName)
{
    try {
        return ServerFileLength(session, dirName, fileName) == 0;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

std::optional<qint64> ServerFileLength(const db::SessionPtr &session, const QString &dirName, const QString &fileName)
{
    db::PlSqlBlock block(session, QStringLiteral("begin :len := dbms_lob.getlength(bfilename(:dir, :fname)); end;"));
    block.param(QStringLiteral("dir")).setString(dirName);
    block.param(QStringLiteral("fname")).setString(fileName);
    db::Param &length = block.param(QStringLiteral("len"));
    length.direction = db::ParamDirection::Out;
    length.type = db::ParamType::Float;
    block.execute();
    if (length.isNull())
        return std::nullopt;
    return qint64(length.asFloat());
}

std::optional<QString> ServerFileModified(const db::SessionPtr &session, const QString &folder,
                                          const QString &fileName)
{
    db::PlSqlBlock block(session, QStringLiteral("begin :modified := to_char(getFileTime(:folder, :fname), "
                                                 "'YYYY-MM-DD HH24:MI:SS'); end;"));
    block.param(QStringLiteral("folder")).setString(folder);
    block.param(QStringLiteral("fname")).setString(fileName);
    db::Param &modified = block.param(QStringLiteral("modified"));
    modified.direction = db::ParamDirection::Out;
    try {
        block.execute();
    } catch (const db::DbError &e) {
        // PLS-00201: the function was never installed in this schema.
        if (e.oraCode() == 6550 && e.message().contains(QLatin1String("PLS-00201")))
            return std::nullopt;
        throw;
    }
    if (modified.isNull())
        return std::nullopt;
    return modified.asString();
}

QString fileNameFromListing(const QString &listing)
{
    static const QRegularExpression sizeSuffix(QStringLiteral("\\((\\d+) bytes\\) $"));
    QString name;
    if (listing.endsWith(bigSuffix)) {
        name = listing.left(listing.size() - bigSuffix.size());
    } else if (const auto m = sizeSuffix.match(listing); m.hasMatch()) {
        name = listing.left(m.capturedStart());
    } else {
        const int paren = int(listing.indexOf(QLatin1Char('(')));
        name = paren < 0 ? listing : listing.left(paren);
    }
    return name.trimmed();
}

QStringList ServerFileNames(const db::SessionPtr &session, const QString &path)
{
    try {
        db::StoredProc proc(session, QStringLiteral("getDirList"));
        proc.prepare();
        proc.param(QStringLiteral("p_directory")).setString(path);
        proc.execute();
    } catch (const std::exception &) {
        return {};
    }
    QStringList names;
    db::Query q(session, QStringLiteral("select * from DIRLIST_TESSARO$$"));
    q.open();
    while (!q.eof()) {
        names << fileNameFromListing(q.asString(0));
        q.next();
    }
    return names;
}

void ListDirectoryFiles(NavTreeModel &model, NavNode *dirNode)
{
    const auto *dir = dirNode->as<TDirNode>();
    if (!dir)
        return;
    db::StoredProc proc(dir->Session, QStringLiteral("getDirList"));
    proc.prepare();
    proc.param(QStringLiteral("p_directory")).setString(dir->DirPath);
    try {
        proc.execute();
    } catch (const std::exception &) {
        model.append(dirNode, noListingMessage, QString(), 98);
        return;
    }
    // The whole listing is read before any node is added, so a failure adds none.
    QStringList listings;
    db::Query q(dir->Session, QStringLiteral("select * from DIRLIST_TESSARO$$"));
    q.open();
    while (!q.eof()) {
        listings << q.asString(QStringLiteral("filename"));
        q.next();
    }
    q.close();
    for (const QString &listing : listings) {
        auto file = std::make_unique<TFileNode>();
        file->Session = dir->Session;
        file->DirName = dir->DirName;
        file->FileName = fileNameFromListing(listing);
        QString caption = listing;
        if (listing.endsWith(bigSuffix) && serverFileIsEmpty(dir->Session, dir->DirName, file->FileName))
            caption = listing.left(listing.size() - bigSuffix.size()) + QStringLiteral("(0 bytes) ");
        model.append(dirNode, caption, QString(), 16, std::move(file));
    }
}

} // namespace nav
