// The client's directory listing helper on the sandbox: installed through the client's own
// functions (table, Java source by EXECUTE IMMEDIATE, Java call spec), found again by a later
// session, refused where Java or the Java role is missing, and listing the real folder behind a
// directory object. Also the errors of Java calls the sandbox cannot run.
#include "SandboxTestSupport.h"

#include "db/PlSqlBlock.h"
#include "db/Script.h"
#include "navigator/DirListHelper.h"
#include "navigator/NavPayloads.h"
#include "navigator/NavTreeModel.h"
#include "sandbox/storage/SandboxPaths.h"

#include <QDir>
#include <QtTest>

using namespace sandboxtest;

class tst_DirListHelper : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installAndList();
    void listingOfAnyFolder();
    void refused_data();
    void refused();
    void javaCallErrors_data();
    void javaCallErrors();

private:
    static QStringList objects(const db::SessionPtr &s)
    {
        return rows(s, QStringLiteral("select object_name, object_type, object_id, created from user_objects "
                                      "order by object_name, object_type"));
    }
};

void tst_DirListHelper::initTestCase()
{
    useTemporaryRoot();
}

void tst_DirListHelper::installAndList()
{
    db::SessionPtr scott = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    QVERIFY(nav::InstallDirListHelper(scott));
    QCOMPARE(rows(scott, QStringLiteral("select object_name, object_type, status from user_objects where object_name "
                                        "in ('DirList', 'GETDIRLIST', 'DIRLIST_TESSARO$$', 'FileTime', "
                                        "'GETFILETIME') order by 1, 2")),
             (QStringList{"DIRLIST_TESSARO$$|TABLE|VALID", "DirList|JAVA CLASS|VALID", "DirList|JAVA SOURCE|VALID",
                          "FileTime|JAVA CLASS|VALID", "FileTime|JAVA SOURCE|VALID", "GETDIRLIST|PROCEDURE|VALID",
                          "GETFILETIME|FUNCTION|VALID"}));

    nav::NavTreeModel model;
    auto payload = std::make_unique<nav::TDirNode>();
    payload->Session = scott;
    payload->DirName = QStringLiteral("DATA_PUMP_DIR");
    payload->DirPath = QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/");
    nav::NavNode *dir = model.append(nullptr, QStringLiteral("DATA_PUMP_DIR"), QString(), 0, std::move(payload));
    nav::ListDirectoryFiles(model, dir);
    QStringList captions;
    QStringList names;
    for (int i = 0; i < dir->childCount(); ++i) {
        captions << dir->child(i)->caption;
        const auto *file = dir->child(i)->as<nav::TFileNode>();
        QVERIFY(file);
        QCOMPARE(file->DirName, QStringLiteral("DATA_PUMP_DIR"));
        names << file->FileName;
    }
    // The helper's Java marks the empty file as it always did; the tree asks the server for its
    // length and shows its true size.
    QCOMPARE(rows(scott, QStringLiteral("select filename from DIRLIST_TESSARO$$ where filename like 'empty%'")),
             QStringList{"empty.txt(File size > 1GB)"});
    QCOMPARE(captions, (QStringList{"binary.bin(1024 bytes) ", "classic.dmp(512 bytes) ", "data100k.dat(100000 bytes) ",
                                    "empty.txt(0 bytes) ", "sample.txt(8500 bytes) "}));
    QCOMPARE(names, (QStringList{"binary.bin", "classic.dmp", "data100k.dat", "empty.txt", "sample.txt"}));

    // Each file's modification time as the server's disk has it; none for a file that is not there.
    const QString folder = QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/");
    const QString hostFolder = sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"), folder, false);
    {
        QFile f(hostFolder + QStringLiteral("/binary.bin"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)), QFileDevice::FileModificationTime));
    }
    for (const QString &name : names) {
        const QString expected = QFileInfo(hostFolder + QLatin1Char('/') + name)
                                     .lastModified()
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(nav::ServerFileModified(scott, folder, name), std::optional<QString>(expected));
    }
    QCOMPARE(nav::ServerFileModified(scott, folder, QStringLiteral("binary.bin")),
             std::optional<QString>(QStringLiteral("1999-12-31 23:59:58")));
    QCOMPARE(nav::ServerFileModified(scott, folder.chopped(1), QStringLiteral("binary.bin")),
             std::optional<QString>(QStringLiteral("1999-12-31 23:59:58")));
    QCOMPARE(nav::ServerFileModified(scott, folder, QStringLiteral("missing.txt")), std::nullopt);
    // Queries call the function too.
    QCOMPARE(rows(scott, QStringLiteral("select to_char(getFileTime('%1', 'binary.bin'), 'DD.MM.YYYY HH24:MI:SS'), "
                                        "getFileTime('%1', 'missing.txt') from dual")
                             .arg(folder)),
             QStringList{"31.12.1999 23:59:58|"});
    QString message;
    QCOMPARE(oraCodeOf([&] { rows(scott, QStringLiteral("select getFileTime('x') from dual")); }, &message), 6553);
    QCOMPARE(message,
             QStringLiteral("ORA-06553: PLS-306: wrong number or types of arguments in call to 'GETFILETIME'"));
    // A schema without the function (no Java role, so nothing was installed) gets no time, no error.
    db::SessionPtr hr = logon(QStringLiteral("HR"), QStringLiteral("hr"));
    QVERIFY(!nav::InstallDirListHelper(hr));
    QCOMPARE(nav::ServerFileModified(hr, folder, QStringLiteral("sample.txt")), std::nullopt);
    // Nor may HR call SCOTT's function, which it was not granted.
    QCOMPARE(oraCodeOf([&] { rows(hr, QStringLiteral("select scott.getFileTime('/', 'x') from dual")); }, &message),
             904);
    QCOMPARE(message, QStringLiteral("ORA-00904: \"SCOTT.GETFILETIME\": invalid identifier"));

    // A later session finds everything in place and installs nothing.
    const QStringList before = objects(scott);
    db::SessionPtr again = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    QVERIFY(nav::InstallDirListHelper(again));
    QCOMPARE(objects(again), before);

    // Calls with the wrong arguments do not compile.
    QCOMPARE(
        oraCodeOf([&] { db::PlSqlBlock(again, QStringLiteral("begin\n  getDirList(p_dir => 'x');\nend;")).execute(); },
                  &message),
        6550);
    QCOMPARE(message, QStringLiteral("ORA-06550: line 2, column 3:\nPLS-00306: wrong number or types of arguments in "
                                     "call to 'GETDIRLIST'\nORA-06550: line 2, column 3:\nPL/SQL: Statement ignored"));

    // A path that is no folder lists nothing, as File.list() gives null.
    db::PlSqlBlock call(again, QStringLiteral("begin getDirList(:p); end;"));
    call.param(QStringLiteral("p")).setString(QStringLiteral("/no/such/folder"));
    call.execute();
    QCOMPARE(rows(again, QStringLiteral("select count(*) from DIRLIST_TESSARO$$")), QStringList{"0"});
}

// Everything File.list() gives is listed, by name: hidden files, folders, a link whose target is
// gone (its length unknown, so marked as too large to tell); a folder that is not there lists nothing.
void tst_DirListHelper::listingOfAnyFolder()
{
    db::SessionPtr scott = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    nav::InstallDirListHelper(scott);
    const QString folder = QStringLiteral("/u01/app/oracle/listing/");
    const QString host = sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"), folder, false);
    QVERIFY(QDir().mkpath(host + QStringLiteral("/sub")));
    for (const auto &[name, bytes] : {std::pair{".hidden", 3}, {"Zeta.dmp", 70000}, {"alpha.log", 12}}) {
        QFile f(host + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }
    QVERIFY(QFile::link(host + QStringLiteral("/nowhere"), host + QStringLiteral("/gone")));
    db::PlSqlBlock list(scott, QStringLiteral("begin\n  getDirList(p_directory => :dir);\nend;"));
    list.param(QStringLiteral("dir")).setString(folder);
    list.execute();
    const qint64 folderSize = QFileInfo(host + QStringLiteral("/sub")).size();
    QCOMPARE(rows(scott, QStringLiteral("select filename from DIRLIST_TESSARO$$")),
             (QStringList{".hidden(3 bytes) ", "Zeta.dmp(70000 bytes) ", "alpha.log(12 bytes) ",
                          "gone(File size > 1GB)", QStringLiteral("sub(%1 bytes) ").arg(folderSize)}));
    QCOMPARE(nav::ServerFileNames(scott, folder), (QStringList{".hidden", "Zeta.dmp", "alpha.log", "gone", "sub"}));
    QCOMPARE(nav::ServerFileNames(scott, QStringLiteral("/u01/app/oracle/nothing/")), QStringList());
}

void tst_DirListHelper::refused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("server");

    QTest::newRow("user without the Java role") << "BASIC_USER"
                                                << "basic"
                                                << "SANDBOX";
    QTest::newRow("database without Java, user without the role") << "SCOTT"
                                                                  << "tiger"
                                                                  << "SANDBOX-NOJAVA";
    QTest::newRow("database without Java, DBA") << "SYSTEM"
                                                << "manager"
                                                << "SANDBOX-NOJAVA";
}

void tst_DirListHelper::refused()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, server);
    db::SessionPtr s = logon(user, password, server);
    QVERIFY(!nav::InstallDirListHelper(s));
    QCOMPARE(rows(s, QStringLiteral("select count(*) from user_objects where upper(object_name) = 'DIRLIST'")),
             QStringList{"0"});
}

void tst_DirListHelper::javaCallErrors_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("expected");

    const QString table = QStringLiteral("create global temporary table DIRLIST_TESSARO$$ (filename varchar2(1000)) "
                                         "on commit preserve rows;\n");
    const QString javaSource = QStringLiteral("create or replace and compile java source named \"DirList\" as\n")
                               + nav::dirListJavaSource().mid(3).join(QLatin1Char('\n')) + QStringLiteral("\n;\n");
    const QString callSpec =
        QStringLiteral("create or replace procedure getDirList(p_directory in varchar2) as language "
                       "java name 'DirList.getList( java.lang.String )';\n");
    const QString list = QStringLiteral("begin\n  getDirList(p_directory => :dir);\nend;");
    const QString fileTimeSource = QStringLiteral("create or replace and compile java source named \"FileTime\" as\n")
                                   + nav::fileTimeJavaSource().mid(3).join(QLatin1Char('\n')) + QStringLiteral("\n;\n");
    const QString fileTimeSpec = QStringLiteral(
        "create or replace function getFileTime(p_directory in varchar2, p_file in varchar2) return date as language "
        "java name 'FileTime.modified( java.lang.String, java.lang.String ) return java.sql.Timestamp';\n");
    const QString fileTime = QStringLiteral("declare\n  t date;\nbegin\n  t := getFileTime(:dir, 'sample.txt');\nend;");
    QTest::newRow("no file permission without JAVAUSERPRIV")
        << "HR"
        << "hr" << table + javaSource + callSpec << list
        << "ORA-29532: Java call terminated by uncaught Java exception: java.security.AccessControlException: the "
           "Permission (java.io.FilePermission /u01/app/oracle/admin/orcl/dpdump/ read) has not been granted to HR. "
           "The "
           "PL/SQL to grant this is dbms_java.grant_permission( 'HR', 'SYS:java.io.FilePermission', "
           "'/u01/app/oracle/admin/orcl/dpdump/', 'read' )\nORA-06512: at \"HR.GETDIRLIST\", line 1\n"
           "ORA-06512: at line 2";
    QTest::newRow("listing table missing")
        << "SCOTT"
        << "tiger"
        << "drop table DIRLIST_TESSARO$$;\n" + javaSource + callSpec << list
        << "ORA-29532: Java call terminated by uncaught Java exception: java.sql.SQLException: ORA-00942: table or "
           "view "
           "does not exist\nORA-06512: at \"SCOTT.GETDIRLIST\", line 1\nORA-06512: at line 2";
    QTest::newRow("another Java class")
        << "SCOTT"
        << "tiger"
        << "create or replace and compile java source named \"Other\" as public class Other { public static void "
           "getList(String d) {} };\ncreate or replace procedure getDirList(p_directory in varchar2) as language java "
           "name 'Other.getList( java.lang.String )';\n"
        << list
        << "ORA-29532: Java call terminated by uncaught Java exception: java.lang.UnsatisfiedLinkError: Other.getList "
           "cannot run on this server\nORA-06512: at \"SCOTT.GETDIRLIST\", line 1\nORA-06512: at line 2";
    QTest::newRow("class not loaded")
        << "SCOTT"
        << "tiger"
        << "create or replace procedure getDirList(p_directory in varchar2) as language java name "
           "'Missing.getList( java.lang.String )';\n"
        << list
        << "ORA-29540: class Missing does not exist\nORA-06512: at \"SCOTT.GETDIRLIST\", line 1\nORA-06512: at line 2";
    QTest::newRow("file time without JAVAUSERPRIV")
        << "HR"
        << "hr" << fileTimeSource + fileTimeSpec << fileTime
        << "ORA-29532: Java call terminated by uncaught Java exception: java.security.AccessControlException: the "
           "Permission (java.io.FilePermission /u01/app/oracle/admin/orcl/dpdump/sample.txt read) has not been granted "
           "to HR. The PL/SQL to grant this is dbms_java.grant_permission( 'HR', 'SYS:java.io.FilePermission', "
           "'/u01/app/oracle/admin/orcl/dpdump/sample.txt', 'read' )\nORA-06512: at \"HR.GETFILETIME\", line 1\n"
           "ORA-06512: at line 4";
    QTest::newRow("file time published as a procedure")
        << "SCOTT"
        << "tiger"
        << fileTimeSource
               + "create or replace procedure fileTimeProc(p_directory in varchar2, p_file in varchar2) as language "
                 "java name 'FileTime.modified( java.lang.String, java.lang.String )';\n"
        << "begin\n  fileTimeProc(:dir, 'sample.txt');\nend;"
        << "ORA-29531: no method modified in class FileTime\nORA-06512: at \"SCOTT.FILETIMEPROC\", line 1\n"
           "ORA-06512: at line 2";
    QTest::newRow("file time with the wrong Java type")
        << "SCOTT"
        << "tiger"
        << fileTimeSource
               + "create or replace function getFileTime(p_directory in varchar2, p_file in varchar2) return date as "
                 "language java name 'FileTime.modified( java.lang.String, java.lang.String ) "
                 "return java.lang.String';\n"
        << fileTime
        << "ORA-29531: no method modified in class FileTime\nORA-06512: at \"SCOTT.GETFILETIME\", line 1\n"
           "ORA-06512: at line 4";
    QTest::newRow("function called as a procedure")
        << "SCOTT"
        << "tiger" << fileTimeSource + fileTimeSpec << "begin\n  getFileTime(:dir, 'sample.txt');\nend;"
        << "ORA-06550: line 2, column 3:\nPLS-00221: 'GETFILETIME' is not a procedure or is undefined\n"
           "ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored";
    QTest::newRow("procedure called as a function")
        << "SCOTT"
        << "tiger" << table + javaSource + callSpec
        << "declare\n  t date;\nbegin\n  t := getDirList(:dir);\nend;"
        << "ORA-06550: line 4, column 8:\nPLS-00222: no function with name 'GETDIRLIST' exists in this scope\n"
           "ORA-06550: line 4, column 3:\nPL/SQL: Statement ignored";
    QTest::newRow("function with too few arguments")
        << "SCOTT"
        << "tiger" << fileTimeSource + fileTimeSpec
        << "declare\n  t date;\nbegin\n  t := getFileTime(:dir);\nend;"
        << "ORA-06550: line 4, column 8:\nPLS-00306: wrong number or types of arguments in call to 'GETFILETIME'\n"
           "ORA-06550: line 4, column 3:\nPL/SQL: Statement ignored";
}

void tst_DirListHelper::javaCallErrors()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, setup);
    QFETCH(QString, call);
    QFETCH(QString, expected);
    db::SessionPtr s = logon(user, password);
    db::Script(s, setup).execute();
    db::PlSqlBlock block(s, call);
    block.param(QStringLiteral("dir")).setString(QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"));
    QString message;
    QCOMPARE(oraCodeOf([&] { block.execute(); }, &message), db::DbError::parseOraCode(expected));
    QCOMPARE(message, expected);
}

QTEST_MAIN(tst_DirListHelper)
#include "tst_dirlisthelper.moc"
