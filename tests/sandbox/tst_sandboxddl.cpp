// Statements that change the sandbox catalogue and the privilege rules around them: directories,
// database links, grants and revokes, global temporary tables, Java sources and call specs, DML on
// user tables, and the errors of statements the server does not run. Each case is a list of steps
// "USER[@DATABASE][#session] ~ statement ~ expectation", where the expectation is empty (success),
// an ORA- prefix (the error), or "=" followed by the sorted result rows joined by ';'.
#include "SandboxTestSupport.h"

#include "db/Script.h"

#include <QThread>
#include <QtTest>
#include <atomic>

using namespace sandboxtest;

namespace {

// Holds the passwords of the accounts the steps log on as. The lookup is exact, so step keys name
// users in upper case, and an unlisted user gets an empty QString.
QString passwordOf(const QString &user)
{
    static const QHash<QString, QString> passwords = {{QStringLiteral("SCOTT"), QStringLiteral("tiger")},
                                                      {QStringLiteral("HR"), QStringLiteral("hr")},
                                                      {QStringLiteral("SYSTEM"), QStringLiteral("manager")},
                                                      {QStringLiteral("BASIC_USER"), QStringLiteral("basic")},
                                                      {QStringLiteral("PUMP_ADMIN"), QStringLiteral("pump")},
                                                      {QStringLiteral("LINK_MAKER"), QStringLiteral("link")},
                                                      {QStringLiteral("NO_PUMP"), QStringLiteral("nopump")},
                                                      {QStringLiteral("TMP_USER"), QStringLiteral("Secret1")}};
    return passwords.value(user);
}

QString javaSource()
{
    const char *const lines[] = {"create or replace",
                                 "     and compile java source named \"DirList\"",
                                 "    as",
                                 "    import java.io.*;",
                                 "    import java.sql.*;",
                                 "    public class DirList {",
                                 "    public static void getList(String directory)",
                                 "                     throws SQLException",
                                 "   {",
                                 "       File path = new File( directory );",
                                 "       String[] list = path.list();",
                                 "       String element;",
                                 "       String filePath;",
                                 "       #sql { DELETE FROM DIRLIST_TESSARO$$ };",
                                 "       if (list != null)",
                                 "      {",
                                 "       for(int i = 0; i < list.length; i++)",
                                 "       {",
                                 "           filePath = directory + path.separator + list[i];",
                                 "           File fl = new File( filePath );",
                                 "           if (fl.length() <= 0)",
                                 "           { element = list[i] + \"(File size > 1GB)\"; }",
                                 "           else",
                                 "           { element = list[i] + \"(\" + fl.length() +\" bytes) \"; }",
                                 "           #sql { INSERT INTO DIRLIST_TESSARO$$ (FILENAME) VALUES (:element) };",
                                 "       }}",
                                 "   }",
                                 "   }"};
    QStringList out;
    for (const char *l : lines)
        out << QString::fromLatin1(l);
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

// Holds the data-driven steps and the stand-alone tests against the sandbox server. Sessions
// opened by steps stay in m_sessions for the life of this object. Qt Test uses this one object for
// every row and test, so a key repeated in a later row reuses its session.
class tst_SandboxDdl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before any test logs on.
    void initTestCase() { useTemporaryRoot(); }
    void steps_data();
    void steps();
    void scriptsAsTheClientSendsThem();
    void newUserNeedsCreateSession();
    void describeJavaCallSpec();
    void threadsShareOneDatabase();

private:
    db::SessionPtr session(const QString &key);
    // Keyed by the whole step key, so "SCOTT" and "SCOTT#2" are separate sessions of one user.
    QHash<QString, db::SessionPtr> m_sessions;
};

// Splits a key such as "SCOTT@SANDBOX-NOJAVA#2". The part after '#' only tells sessions apart,
// leaving "SCOTT@SANDBOX-NOJAVA", whose user is SCOTT and whose server is SANDBOX-NOJAVA. A key
// without '@' goes to SANDBOX, and each key logs on only once.
db::SessionPtr tst_SandboxDdl::session(const QString &key)
{
    if (!m_sessions.contains(key)) {
        const QString bare = key.section(QLatin1Char('#'), 0, 0);
        const QString user = bare.section(QLatin1Char('@'), 0, 0);
        const QString server =
            bare.contains(QLatin1Char('@')) ? bare.section(QLatin1Char('@'), 1) : QStringLiteral("SANDBOX");
        m_sessions.insert(key, logon(user, passwordOf(user), server));
    }
    return m_sessions.value(key);
}

void tst_SandboxDdl::steps_data()
{
    QTest::addColumn<QStringList>("steps");
    // Ends in "=" so the row can append the count it expects, "0" or "1".
    const QString scottSeesShared =
        QStringLiteral("SCOTT ~ select count(1) from all_directories where directory_name = 'SHARED_DIR' ~ =");
    QTest::newRow("directory needs CREATE ANY DIRECTORY") << QStringList{
        "SCOTT ~ create or replace directory scott_dir as '/tmp/x' ~ ORA-01031: insufficient privileges"};
    // The creator of a directory holds READ and WRITE with grant option, while a user without a
    // grant does not see the directory in all_directories.
    QTest::newRow("creator gets read and write")
        << QStringList{"PUMP_ADMIN ~ create or replace directory PUMP_DIR as '/u01/pump/' ~ ",
                       "PUMP_ADMIN ~ select privilege, grantable from user_tab_privs where table_name = 'PUMP_DIR' ~ "
                       "=READ|YES;WRITE|YES",
                       "SCOTT ~ select count(1) from all_directories where directory_name = 'PUMP_DIR' ~ =0"};
    // Once both privileges are revoked, revoking READ again fails with ORA-01927.
    QTest::newRow("grant and revoke on a directory")
        << QStringList{"SYSTEM ~ create or replace directory SHARED_DIR as '/u01/shared/' ~ ", scottSeesShared + "0",
                       "SYSTEM ~ grant read, write on directory shared_dir to scott ~ ",       scottSeesShared + "1",
                       "SYSTEM ~ revoke read, write on directory shared_dir from scott ~ ",    scottSeesShared + "0",
                       "SYSTEM ~ revoke read on directory shared_dir from scott ~ ORA-01927"};
    // Plain CREATE refuses an existing name, while CREATE OR REPLACE swaps the path, which is
    // stored as written. The C++ "\\" is one backslash, so the path reads C:\b\.
    QTest::newRow("replace changes the path") << QStringList{
        "SYSTEM ~ create directory SHARED2 as '/a/' ~ ",
        "SYSTEM ~ create directory SHARED2 as '/b/' ~ ORA-00955: name is already used by an existing object",
        "SYSTEM ~ create or replace directory SHARED2 as 'C:\\b\\' ~ ",
        "SYSTEM ~ select directory_path from all_directories where directory_name = 'SHARED2' ~ =C:\\b\\"};
    QTest::newRow("private link needs its privilege")
        << QStringList{"LINK_MAKER ~ create database link mylink connect to scott identified by tiger using "
                       "'SANDBOX-11.2' ~ ORA-01031"};
    // Link names compare without regard to case, so lm_link repeats LM_LINK. The query through the
    // link runs as the user the link connects to.
    QTest::newRow("public link, duplicate and use") << QStringList{
        "LINK_MAKER ~ create public database link LM_LINK connect to scott identified by tiger using 'SANDBOX-11.2' ~ ",
        "LINK_MAKER ~ create public database link lm_link connect to hr identified by hr using 'SANDBOX-11.2' ~ "
        "ORA-02011: duplicate database link name",
        "HR ~ select count(1) from all_db_links where Upper(db_link) = 'LM_LINK' ~ =1",
        "HR ~ select count(*) from user_tables@LM_LINK ~ =5"};
    // Creating a link checks neither the password nor the service; the failure comes at first use.
    // A bad password gives ORA-01017 plus an ORA-02063 line naming the link, and an unknown
    // service gives ORA-12154.
    QTest::newRow("link to a wrong password") << QStringList{
        "SYSTEM ~ create database link BAD_LINK connect to scott identified by lion using 'SANDBOX-11.2' ~ ",
        "SYSTEM ~ select * from dual@BAD_LINK ~ ORA-01017: invalid username/password; logon denied\n"
        "ORA-02063: preceding line from BAD_LINK",
        "SYSTEM ~ create database link NOWHERE connect to scott identified by tiger using 'SANDBOX-7.3' ~ ",
        "SYSTEM ~ select * from dual@NOWHERE ~ ORA-12154"};
    // A granted system privilege shows in the already open session's session_privs. Revoking it
    // leaves the directory made with it in place.
    QTest::newRow("system grants apply at once")
        << QStringList{"SCOTT ~ select count(1) from session_privs where privilege = 'CREATE ANY DIRECTORY' ~ =0",
                       "SYSTEM ~ grant create any directory to scott ~ ",
                       "SCOTT ~ select count(1) from session_privs where privilege = 'CREATE ANY DIRECTORY' ~ =1",
                       "SCOTT ~ create or replace directory SCOTT_DIR as '/u01/scott/' ~ ",
                       "SYSTEM ~ revoke create any directory from scott ~ ",
                       "SCOTT ~ select count(1) from session_privs where privilege = 'CREATE ANY DIRECTORY' ~ =0",
                       "SCOTT ~ select count(1) from all_directories where directory_name = 'SCOTT_DIR' ~ =1"};
    // Covers, in order: a grantor lacking the privilege, an unknown role, an unknown grantee,
    // revoking a system privilege and a role never granted, an unknown privilege name, and EXECUTE
    // on a table.
    QTest::newRow("grant errors") << QStringList{
        "SCOTT ~ grant create session to hr ~ ORA-01031: insufficient privileges",
        "SYSTEM ~ grant no_such_role to scott ~ ORA-01919: role 'NO_SUCH_ROLE' does not exist",
        "SYSTEM ~ grant create session to nobody ~ ORA-01917: user or role 'NOBODY' does not exist",
        "SYSTEM ~ revoke create any table from scott ~ ORA-01952: system privileges not granted to 'SCOTT'",
        "SYSTEM ~ revoke dba from scott ~ ORA-01951: ROLE 'DBA' not granted to 'SCOTT'",
        "SYSTEM ~ grant create widget to scott ~ ORA-00990: missing or invalid privilege",
        "SCOTT ~ grant execute on emp to hr ~ ORA-02224"};
    // SELECT alone lets HR count scott.emp and see it in all_tables, but not delete from it. After
    // the revoke the table is hidden again with ORA-00942.
    QTest::newRow("object grants on a table")
        << QStringList{"HR ~ select count(*) from scott.emp ~ ORA-00942",
                       "SCOTT ~ grant select on emp to hr ~ ",
                       "HR ~ select count(*) from scott.emp ~ =14",
                       "HR ~ delete from scott.emp ~ ORA-01031",
                       "HR ~ select count(1) from all_tables where owner = 'SCOTT' and table_name = 'EMP' ~ =1",
                       "SCOTT ~ revoke select on emp from hr ~ ",
                       "HR ~ select count(*) from scott.emp ~ ORA-00942"};
    // The dba_ views are hidden from SCOTT and BASIC_USER with ORA-00942 rather than a privilege
    // error, while PUMP_ADMIN and SYSTEM read them.
    QTest::newRow("catalogue access by role") << QStringList{
        "SCOTT ~ select count(*) from dba_users ~ ORA-00942", "BASIC_USER ~ select * from dba_tablespaces ~ ORA-00942",
        "PUMP_ADMIN ~ select count(*) from dba_users where username = 'SCOTT' ~ =1",
        "SYSTEM ~ select count(*) from dba_tablespaces ~ =7"};
    // The first statement's leading spaces stay in the SQL, since only the key is trimmed.
    // "Y|SYS$SESSION|" ends in an empty field because the table has no tablespace. SCOTT#2 is a
    // second session and sees none of the first session's rows. The last create fails because the
    // unquoted lower-case name folds to the existing one.
    QTest::newRow("global temporary table rows are private") << QStringList{
        "SCOTT ~  create global temporary table DIRLIST_TESSARO$$  ( filename varchar2(1000) )  on commit preserve "
        "rows ~ ",
        "SCOTT ~ select count(1) from user_tables where table_name = 'DIRLIST_TESSARO$$' ~ =1",
        "SCOTT ~ select temporary, duration, tablespace_name from user_tables where table_name = 'DIRLIST_TESSARO$$' ~ "
        "=Y|SYS$SESSION|",
        "SCOTT ~ insert into DIRLIST_TESSARO$$ (FILENAME) values ('a.txt(5 bytes) ') ~ ",
        "SCOTT ~ select * from DIRLIST_TESSARO$$ ~ =a.txt(5 bytes) ",
        "SCOTT#2 ~ select count(*) from DIRLIST_TESSARO$$ ~ =0",
        "SCOTT ~ delete from DIRLIST_TESSARO$$ ~ ",
        "SCOTT ~ select count(*) from DIRLIST_TESSARO$$ ~ =0",
        "SCOTT ~ create global temporary table dirlist_tessaro$$ (x number) ~ ORA-00955"};
    // The quoted name "DirList" keeps its case for both the JAVA SOURCE and the JAVA CLASS, while
    // the call spec's unquoted name becomes GETDIRLIST. The stored third line ends in "\n" though
    // the source was sent with CRLF. The final step sends the same source again and succeeds
    // through OR REPLACE.
    QTest::newRow("java source and call spec") << QStringList{
        "SCOTT ~ " + javaSource() + " ~ ",
        "SCOTT ~ select object_type, status from user_objects where object_name = 'DirList' ~ "
        "=JAVA CLASS|VALID;JAVA SOURCE|VALID",
        "SCOTT ~ select count(1) from user_objects where Upper(object_name) = 'DIRLIST' and status = 'VALID'  ~ =2",
        "SCOTT ~   create or replace \n  procedure getDirList( p_directory in varchar2 ) \n  as language java \n"
        "  name 'DirList.getList( java.lang.String )'; ~ ",
        "SCOTT ~ select count(1) from user_objects where Upper(object_name) = 'GETDIRLIST' and status = 'VALID'  ~ =1",
        "SCOTT ~ select distinct owner, name from  all_source where type = 'JAVA SOURCE'  order by 1,2 asc ~ "
        "=SCOTT|DirList",
        "SCOTT ~ select text from user_source where name = 'DirList' and line = 3 ~ =    public class DirList {\n",
        "SCOTT ~ " + javaSource() + " ~ "};
    // The stored text of a call spec starts at "function", without CREATE, and ends with "\n". A
    // function of the same name blocks both CREATE FUNCTION and CREATE OR REPLACE PROCEDURE, and
    // DROP PROCEDURE on it reports the object missing. A function without RETURN is refused with
    // ORA-00905.
    QTest::newRow("java function") << QStringList{
        "SCOTT ~ create function ft(p_file varchar2) return date as language java name "
        "'FileTime.modified( java.lang.String ) return java.sql.Timestamp' ~ ",
        "SCOTT ~ select object_type, status from user_objects where object_name = 'FT' ~ =FUNCTION|VALID",
        "SCOTT ~ select text from user_source where name = 'FT' and type = 'FUNCTION' ~ =function ft(p_file varchar2) "
        "return date as language java name 'FileTime.modified( java.lang.String ) return java.sql.Timestamp'\n",
        "SCOTT ~ create function ft return date as language java name 'X.y() return java.sql.Timestamp' ~ ORA-00955",
        "SCOTT ~ create or replace procedure ft as language java name 'X.y()' ~ ORA-00955",
        "SCOTT ~ create or replace function ft return date as language java name 'X.y() return java.sql.Timestamp' ~ ",
        "SCOTT ~ drop procedure ft ~ ORA-04043",
        "SCOTT ~ drop function ft ~ ",
        "SCOTT ~ select count(*) from user_objects where object_name = 'FT' ~ =0",
        "SCOTT ~ create function f2 as language java name 'X.y()' ~ ORA-00905",
        "BASIC_USER ~ create function f return date as language java name 'X.y() return java.sql.Timestamp' ~ "
        "ORA-01031"};
    // On the server without Java the source is refused with ORA-29538, and SCOTT there holds
    // neither JAVAUSERPRIV nor DBA.
    QTest::newRow("java needs a database with Java") << QStringList{
        "SCOTT@SANDBOX-NOJAVA ~ " + javaSource() + " ~ ORA-29538: Java not installed",
        "SCOTT@SANDBOX-NOJAVA ~ select count(1) from session_roles where role in ('JAVAUSERPRIV', 'DBA' ) ~ =0"};
    // NOT NULL is checked on insert, and the error names the column as "OWNER"."TABLE"."COLUMN". A
    // missing tablespace gives ORA-00959, and after DROP TABLE the name is unknown again.
    QTest::newRow("tables and rows") << QStringList{
        "HR ~ create table notes (id number(5) not null, txt varchar2(40)) ~ ",
        "HR ~ insert into notes values (1, 'x') ~ ",
        "HR ~ insert into notes (txt) values ('y') ~ ORA-01400: cannot insert NULL into (\"HR\".\"NOTES\".\"ID\")",
        "HR ~ update notes set txt = 'z' where id = 1 ~ ",
        "HR ~ select * from notes ~ =1|z",
        "HR ~ create table notes (a number) ~ ORA-00955",
        "HR ~ create table extra (a number) tablespace nowhere ~ ORA-00959",
        "BASIC_USER ~ create table t (a number) ~ ORA-01031",
        "HR ~ drop table notes ~ ",
        "HR ~ select * from notes ~ ORA-00942"};
    // Quota 10M is stored as 10 * 1024 * 1024 = 10485760 bytes. A user may change its own password
    // but not lock its own account, and the name dba is refused like an existing user. DROP USER
    // needs CASCADE once the user owns a table, and a second drop finds no user.
    QTest::newRow("users") << QStringList{
        "HR ~ create user tmp_user identified by Secret1 ~ ORA-01031",
        "SYSTEM ~ create user tmp_user identified by Secret1 default tablespace appdata quota 10M on appdata ~ ",
        "SYSTEM ~ create user tmp_user identified by x ~ ORA-01920",
        "SYSTEM ~ create user dba identified by x ~ ORA-01920",
        "SYSTEM ~ create user other identified by x default tablespace nowhere ~ ORA-00959",
        "SYSTEM ~ grant create session, create table to tmp_user ~ ",
        "TMP_USER ~ select username, default_tablespace from user_users ~ =TMP_USER|APPDATA",
        "TMP_USER ~ select tablespace_name, max_bytes from user_ts_quotas ~ =APPDATA|10485760",
        "TMP_USER ~ alter user tmp_user identified by Other2 ~ ",
        "TMP_USER ~ alter user tmp_user account lock ~ ORA-01031",
        "TMP_USER ~ create table t (a number) ~ ",
        "SYSTEM ~ drop user tmp_user ~ ORA-01922: CASCADE must be specified to drop 'TMP_USER'",
        "SYSTEM ~ drop user tmp_user cascade ~ ",
        "SYSTEM ~ select count(*) from all_users where username = 'TMP_USER' ~ =0",
        "SYSTEM ~ drop user tmp_user ~ ORA-01918: user 'TMP_USER' does not exist"};
    // CURRVAL fails until the session has called NEXTVAL. The qualified and unqualified names
    // advance one sequence (207, then 208), and CURRVAL repeats the last value. START WITH 10
    // INCREMENT BY 5 gives 10, then 15. SCOTT, without a grant, gets ORA-02289 as for a missing
    // sequence.
    QTest::newRow("sequences") << QStringList{
        "HR ~ select employees_seq.currval from dual ~ ORA-08002: sequence EMPLOYEES_SEQ.CURRVAL is not yet defined",
        "HR ~ select employees_seq.nextval from dual ~ =207",
        "HR ~ select hr.employees_seq.nextval from dual ~ =208",
        "HR ~ select employees_seq.currval from dual ~ =208",
        "SCOTT ~ select hr.employees_seq.nextval from dual ~ ORA-02289",
        "HR ~ create sequence note_seq start with 10 increment by 5 ~ ",
        "HR ~ create sequence note_seq ~ ORA-00955",
        "HR ~ select note_seq.nextval from dual ~ =10",
        "HR ~ select note_seq.nextval from dual ~ =15",
        "HR ~ drop sequence note_seq ~ ",
        "HR ~ select note_seq.nextval from dual ~ ORA-02289: sequence does not exist",
        "BASIC_USER ~ create sequence s ~ ORA-01031"};
    // SCOTT lacks CREATE VIEW. A column list renames the view's columns and must match the select
    // list in count, so two names over one column give ORA-01730. SCOTT reads the view only after
    // HR grants SELECT, and DELETE through the view is refused with ORA-01732.
    QTest::newRow("views") << QStringList{
        "SCOTT ~ create view v as select 1 x from dual ~ ORA-01031",
        "HR ~ create view rich as select last_name, salary from employees where salary >= 13000 ~ ",
        "HR ~ select last_name from rich ~ =Hartstein;King;Kochhar",
        "HR ~ create view rich as select 1 x from dual ~ ORA-00955",
        "HR ~ create or replace view rich (who, pay) as select last_name, salary from employees where salary > 20000 "
        "~ ",
        "HR ~ select who, pay from rich ~ =King|24000",
        "HR ~ create view bad as select * from nosuch ~ ORA-00942",
        "HR ~ create view cols (a, b) as select last_name from employees ~ ORA-01730",
        "HR ~ select count(1) from user_objects where object_name = 'RICH' and object_type = 'VIEW' ~ =1",
        "HR ~ select view_name from all_views where owner = 'HR' ~ =RICH",
        "SCOTT ~ select * from hr.rich ~ ORA-00942",
        "HR ~ grant select on rich to scott ~ ",
        "SCOTT ~ select who from hr.rich ~ =King",
        "HR ~ delete from rich ~ ORA-01732",
        "HR ~ drop view rich ~ ",
        "HR ~ select * from rich ~ ORA-00942"};
    // Keys: a statement that repeats one fails whole and changes nothing. A single-column key takes
    // any number of nulls; a composite one clashes where its non-null columns are equal and at
    // least one is not null.
    const QString keyedRows = QStringLiteral("SCOTT ~ select id, code, a, b from keyed order by id ~ =");
    // This is the state the table must be back in after each failing statement below. Rows 3 and 4
    // have all keys null and both pass. Row 9 would repeat row 5's (a 7, b null) and clashes on
    // KEYED_AB. Row 6 (7, 0) and row 8 (0, null) differ from row 5 and pass.
    const QString keyedBefore = keyedRows + "1|A|1|1;3|||;4|||;5||7|;6||7|0;7|||0;8||0|";
    // Only a prefix, since the UNIQUE on code has no name and gets a generated one.
    const QString sysKey = QStringLiteral("ORA-00001: unique constraint (SCOTT.SYS_C");
    // "set code = 'Z' where id > 3" gives five rows one code. "set a = 7, b = null where b = 0"
    // turns rows 6 and 7 into (7, null), equal to row 5. After "id + 10 where id > 3", "id + 2
    // where id < 10" moves 1 and 3 to 3 and 5. "id = 5 where id < 10" would leave two rows at 5.
    // substr(..., 1, 5) cuts KEYED_AB and KEYED_PK to KEYED. A table with two primary keys is not
    // created, and dropping a table drops its indexes.
    QTest::newRow("keys of a new table") << QStringList{
        "SCOTT ~ create table keyed (id number constraint keyed_pk primary key, code varchar2(5) unique, a number, "
        "b number, constraint keyed_ab unique (a, b)) ~ ",
        "SCOTT ~ insert into keyed values (1, 'A', 1, 1) ~ ",
        "SCOTT ~ insert into keyed values (1, 'B', 2, 2) ~ ORA-00001: unique constraint (SCOTT.KEYED_PK) violated",
        "SCOTT ~ insert into keyed values (2, 'A', 2, 2) ~ " + sysKey,
        "SCOTT ~ insert into keyed values (2, 'B', 1, 1) ~ ORA-00001: unique constraint (SCOTT.KEYED_AB) violated",
        "SCOTT ~ insert into keyed values (null, 'C', 3, 3) ~ ORA-01400: cannot insert NULL into "
        "(\"SCOTT\".\"KEYED\".\"ID\")",
        "SCOTT ~ insert into keyed values (3, null, null, null) ~ ",
        "SCOTT ~ insert into keyed values (4, null, null, null) ~ ",
        "SCOTT ~ insert into keyed values (5, null, 7, null) ~ ",
        "SCOTT ~ insert into keyed values (9, null, 7, null) ~ ORA-00001: unique constraint (SCOTT.KEYED_AB) violated",
        "SCOTT ~ insert into keyed values (6, null, 7, 0) ~ ", "SCOTT ~ insert into keyed values (7, null, null, 0) ~ ",
        "SCOTT ~ insert into keyed values (8, null, 0, null) ~ ", keyedBefore,
        // Many rows at once: one repeat undoes them all.
        "SCOTT ~ insert into keyed select id + 100, null, null, null from keyed union all select 1, null, null, null "
        "from dual ~ ORA-00001: unique constraint (SCOTT.KEYED_PK) violated",
        "SCOTT ~ update keyed set id = 1 where id = 3 ~ ORA-00001: unique constraint (SCOTT.KEYED_PK) violated",
        "SCOTT ~ update keyed set code = 'Z' where id > 3 ~ " + sysKey,
        "SCOTT ~ update keyed set a = 7, b = null where b = 0 ~ ORA-00001: unique constraint (SCOTT.KEYED_AB) violated",
        keyedBefore, "SCOTT ~ update keyed set id = id + 10 where id > 3 ~ ",
        "SCOTT ~ select id from keyed order by id ~ =1;3;14;15;16;17;18",
        // Keys hold for the statement's result, not for each row on the way.
        "SCOTT ~ update keyed set id = id + 2 where id < 10 ~ ",
        "SCOTT ~ update keyed set id = 5 where id < 10 ~ ORA-00001: unique constraint (SCOTT.KEYED_PK) violated",
        "SCOTT ~ select id from keyed order by id ~ =3;5;14;15;16;17;18",
        "SCOTT ~ select c.constraint_name, c.constraint_type, cc.column_name, cc.position from user_constraints c "
        "join user_cons_columns cc on cc.constraint_name = c.constraint_name where c.table_name = 'KEYED' and "
        "c.constraint_name like 'KEYED%' ~ =KEYED_AB|U|A|1;KEYED_AB|U|B|2;KEYED_PK|P|ID|1",
        "SCOTT ~ select substr(i.index_name, 1, 5), i.uniqueness, c.column_name, c.column_position from user_indexes "
        "i join user_ind_columns c on c.index_name = i.index_name where i.table_name = 'KEYED' ~ "
        "=KEYED|UNIQUE|A|1;KEYED|UNIQUE|B|2;KEYED|UNIQUE|ID|1;SYS_C|UNIQUE|CODE|1",
        "SCOTT ~ select column_name, nullable from user_tab_columns where table_name = 'KEYED' ~ "
        "=A|Y;B|Y;CODE|Y;ID|N",
        "SCOTT ~ create table twice (a number primary key, b number, primary key (b)) ~ ORA-02260",
        "SCOTT ~ select count(*) from user_tables where table_name = 'TWICE' ~ =0", "SCOTT ~ drop table keyed ~ ",
        "SCOTT ~ select count(*) from user_indexes where table_name = 'KEYED' ~ =0"};
    // The rows start as (1,1), (1,2), (null,3). A primary key on a fails first on the null
    // (ORA-01449); a unique key or unique index on a fails on the two 1s. With the null row gone
    // the key fails with ORA-02437 and leaves no constraint. The key on (a, b) then succeeds and
    // makes both columns NOT NULL. UNIQUE (b, a) repeats its columns in another order, and a
    // second index on b alone is refused.
    QTest::newRow("keys added to rows already there") << QStringList{
        "SCOTT ~ create table dup (a number, b number) ~ ",
        "SCOTT ~ insert into dup select 1, 1 from dual union all select 1, 2 from dual union all "
        "select null, 3 from dual ~ ",
        "SCOTT ~ alter table dup add constraint dup_pk primary key (a) ~ ORA-01449",
        "SCOTT ~ alter table dup add constraint dup_uk unique (a) ~ ORA-02299: cannot validate (SCOTT.DUP_UK) - "
        "duplicate keys found",
        "SCOTT ~ create unique index dup_ix on dup (a) ~ ORA-01452: cannot CREATE UNIQUE INDEX; duplicate keys found",
        "SCOTT ~ delete from dup where b = 3 ~ ",
        "SCOTT ~ alter table dup add constraint dup_pk primary key (a) ~ ORA-02437: cannot validate (SCOTT.DUP_PK) - "
        "primary key violated",
        "SCOTT ~ select count(*) from user_constraints where table_name = 'DUP' ~ =0",
        "SCOTT ~ alter table dup add constraint dup_pk primary key (a, b) ~ ",
        "SCOTT ~ insert into dup values (1, 1) ~ ORA-00001: unique constraint (SCOTT.DUP_PK) violated",
        "SCOTT ~ insert into dup values (null, 5) ~ ORA-01400: cannot insert NULL into (\"SCOTT\".\"DUP\".\"A\")",
        "SCOTT ~ update dup set b = null ~ ORA-01400",
        "SCOTT ~ alter table dup add primary key (b) ~ ORA-02260: table can have only one primary key",
        "SCOTT ~ alter table dup add unique (b, a) ~ ORA-02261",
        "SCOTT ~ alter table dup add constraint dup_pk unique (b) ~ ORA-02264",
        "SCOTT ~ alter table dup add unique (c) ~ ORA-00904",
        "SCOTT ~ create unique index dup_b on dup (b) ~ ",
        "SCOTT ~ create index dup_b2 on dup (b) ~ ORA-01408",
        "SCOTT ~ create index dup_b on dup (a) ~ ORA-00955",
        "SCOTT ~ insert into dup values (2, 1) ~ ORA-00001: unique constraint (SCOTT.DUP_B) violated",
        "SCOTT ~ insert into dup values (2, 3) ~ ",
        "SCOTT ~ select a, b from dup order by b ~ =1|1;1|2;2|3",
        "SCOTT ~ select i.index_name, i.uniqueness, c.column_name, c.column_position from user_indexes i join "
        "user_ind_columns c on c.index_name = i.index_name where i.table_name = 'DUP' ~ "
        "=DUP_B|UNIQUE|B|1;DUP_PK|UNIQUE|A|1;DUP_PK|UNIQUE|B|2",
        "SCOTT ~ select column_name, nullable from user_tab_columns where table_name = 'DUP' ~ =A|N;B|N",
        "HR ~ alter table scott.dup add unique (b) ~ ORA-00942",
        "SCOTT ~ drop table dup ~ "};
    // The failed insert and update leave the sample tables as they were: one matching emp row and
    // the four departments.
    QTest::newRow("keys of the sample tables") << QStringList{
        "SCOTT ~ insert into emp (empno, ename) values (7369, 'SMITH2') ~ ORA-00001: unique constraint "
        "(SCOTT.PK_EMP) violated",
        "SCOTT ~ update dept set deptno = 10 where deptno = 20 ~ ORA-00001: unique constraint (SCOTT.PK_DEPT) violated",
        "SCOTT ~ select count(*) from emp where ename like 'SMITH%' ~ =1",
        "SCOTT ~ select deptno from dept ~ =10;20;30;40"};
    // Each statement the server does not run gets its own error: an unimplemented feature, an
    // unknown verb, an unknown CREATE or DROP object, and DML on a dictionary view.
    QTest::newRow("statements not run here") << QStringList{
        "SCOTT ~ truncate table emp ~ ORA-03001: unimplemented feature",
        "SCOTT ~ frobnicate ~ ORA-00900: invalid SQL statement",
        "SCOTT ~ create widget x ~ ORA-00901: invalid CREATE command", "SCOTT ~ drop widget x ~ ORA-00950",
        "SCOTT ~ insert into all_tables (owner) values ('X') ~ ORA-01732"};
}

// Each step must split on " ~ " into exactly three parts, and only the key is trimmed. A query
// step goes through rows() and must not raise; otherwise the step goes through execute(), and its
// message must start with the expectation, so "ORA-00942" alone matches the full message.
void tst_SandboxDdl::steps()
{
    QFETCH(QStringList, steps);
    for (const QString &step : steps) {
        const QStringList parts = step.split(QStringLiteral(" ~ "));
        QVERIFY2(parts.size() == 3, qPrintable(step));
        const QString key = parts[0].trimmed();
        const QString sql = parts[1];
        const QString expect = parts[2];
        db::SessionPtr s = session(key);
        QString message;
        if (expect.startsWith(QLatin1Char('='))) {
            QStringList actual;
            const int code = oraCodeOf([&] { actual = rows(s, sql); }, &message);
            QVERIFY2(code == 0, qPrintable(step + QStringLiteral(" -> ") + message));
            QStringList expected = expect.mid(1).split(QLatin1Char(';'));
            // Without "order by" the rows are compared as sorted lists. Only the lower-case
            // spelling is detected, so a query with ORDER BY in capitals is still sorted.
            if (!sql.contains(QLatin1String("order by"))) {
                actual.sort();
                expected.sort();
            }
            QVERIFY2(actual == expected, qPrintable(step + QStringLiteral(" -> ") + actual.join(QLatin1Char(';'))));
            continue;
        }
        db::ParamList none;
        // Only the message text is kept, since the expectation is matched as text rather than as a
        // code.
        oraCodeOf([&] { s->connection().execute(sql, none); }, &message);
        // A step written "... ~ " leaves an empty third part, which means the statement must
        // succeed.
        if (expect.trimmed().isEmpty())
            QVERIFY2(message.isEmpty(), qPrintable(step + QStringLiteral(" -> ") + message));
        else
            QVERIFY2(message.startsWith(expect), qPrintable(step + QStringLiteral(" -> ") + message));
    }
}

// db::Script is handed statements with their trailing semicolons and newlines. The directory and
// the link are made by other sessions but read from HR's. The CURRENT_USER link has no username in
// all_db_links, hence the empty middle field.
void tst_SandboxDdl::scriptsAsTheClientSendsThem()
{
    db::SessionPtr s = logon(QStringLiteral("HR"), QStringLiteral("hr"));
    db::Script gtt(s,
                   QStringLiteral(" create global temporary table DIRLIST_TESSARO$$ \n ( filename varchar2(1000) ) \n"
                                  " on commit preserve rows; \n"));
    gtt.execute();
    db::Script spec(s, QStringLiteral("  create or replace \n  procedure getDirList( p_directory in varchar2 ) \n"
                                      "  as language java \n  name 'DirList.getList( java.lang.String )'; \n"));
    spec.execute();
    QCOMPARE(rows(s, QStringLiteral("select object_name, object_type from user_objects where object_type in "
                                    "('TABLE', 'PROCEDURE') and object_name like '%DIR%'")),
             (QStringList{QStringLiteral("DIRLIST_TESSARO$$|TABLE"), QStringLiteral("GETDIRLIST|PROCEDURE")}));
    db::Script dir(logon(QStringLiteral("SYSTEM"), QStringLiteral("manager")),
                   QStringLiteral("create or replace directory NEW_DIR as '/u01/new/';"));
    dir.execute();
    db::Script link(
        logon(QStringLiteral("LINK_MAKER"), QStringLiteral("link")),
        QStringLiteral("create public database link SCRIPT_LINK\n connect to CURRENT_USER\n using 'SANDBOX-11.2';"));
    link.execute();
    QCOMPARE(rows(s, QStringLiteral("select owner, username, host from all_db_links where db_link = 'SCRIPT_LINK'")),
             QStringList{QStringLiteral("PUBLIC||SANDBOX-11.2")});
    // A CURRENT_USER link logs on to the other database as the session's own user.
    QCOMPARE(rows(s, QStringLiteral("select user from dual@SCRIPT_LINK")), QStringList{QStringLiteral("HR")});
}

// A new user cannot log on until granted CREATE SESSION, here through the connect role. The name
// is given in lower case and reported as FRESH. The password "fresh1" differs from "Fresh1" only
// in case and is rejected with 1017.
void tst_SandboxDdl::newUserNeedsCreateSession()
{
    db::SessionPtr system = logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    db::ParamList none;
    system->connection().execute(QStringLiteral("create user fresh identified by Fresh1"), none);
    QString message;
    QCOMPARE(oraCodeOf([&] { logon(QStringLiteral("fresh"), QStringLiteral("Fresh1")); }, &message), 1045);
    QCOMPARE(message, QStringLiteral("ORA-01045: user FRESH lacks CREATE SESSION privilege; logon denied"));
    system->connection().execute(QStringLiteral("grant connect to fresh"), none);
    QCOMPARE(logon(QStringLiteral("fresh"), QStringLiteral("Fresh1"))->connection().userName(),
             QStringLiteral("FRESH"));
    QCOMPARE(oraCodeOf([&] { logon(QStringLiteral("fresh"), QStringLiteral("fresh1")); }), 1017);
}

// describeProcedure returns the call spec's one parameter upper-cased and as IN, and an unknown
// name gives ORA-04043 with the name upper-cased. DBMS_DATAPUMP.START_JOB has five parameters on
// the default server, the first a Float, and two on SANDBOX-10.2. NO_PUMP, without EXECUTE, gets
// the same 04043 as a missing member.
void tst_SandboxDdl::describeJavaCallSpec()
{
    db::SessionPtr s = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    db::ParamList none;
    s->connection().execute(
        QStringLiteral("create or replace procedure getDirList( p_directory in varchar2 ) as language "
                       "java name 'DirList.getList( java.lang.String )';"),
        none);
    const db::ParamList params = s->connection().describeProcedure(QStringLiteral("getDirList"));
    QCOMPARE(params.size(), size_t(1));
    QCOMPARE(params[0].name, QStringLiteral("P_DIRECTORY"));
    QCOMPARE(params[0].direction, db::ParamDirection::In);
    QString message;
    QCOMPARE(oraCodeOf([&] { s->connection().describeProcedure(QStringLiteral("noSuchProc")); }, &message), 4043);
    QCOMPARE(message, QStringLiteral("ORA-04043: object NOSUCHPROC does not exist"));

    // Packaged procedures: through the public synonym, with EXECUTE on the package.
    const db::ParamList start = s->connection().describeProcedure(QStringLiteral("DBMS_DATAPUMP.start_job"));
    QCOMPARE(start.size(), size_t(5));
    QCOMPARE(start[0].name, QStringLiteral("HANDLE"));
    QCOMPARE(start[0].type, db::ParamType::Float);
    db::SessionPtr old = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"), QStringLiteral("SANDBOX-10.2"));
    QCOMPARE(old->connection().describeProcedure(QStringLiteral("sys.dbms_datapump.start_job")).size(), size_t(2));
    db::SessionPtr noPump = logon(QStringLiteral("NO_PUMP"), QStringLiteral("nopump"));
    QCOMPARE(oraCodeOf([&] { noPump->connection().describeProcedure(QStringLiteral("DBMS_DATAPUMP.START_JOB")); }),
             4043);
    QCOMPARE(oraCodeOf([&] { s->connection().describeProcedure(QStringLiteral("DBMS_DATAPUMP.NO_SUCH")); }), 4043);
}

// Three reader threads each log on as SCOTT and count DATA_PUMP_DIR through a bind variable; any
// other answer, or any DbError, adds to failures. Meanwhile the main thread creates 20
// directories, then sets stop and waits for each thread before deleting it, since a running
// QThread must not be destroyed. failures and stop are captured by reference and outlive the
// threads because of that wait.
void tst_SandboxDdl::threadsShareOneDatabase()
{
    // Readers on their own sessions keep querying the dictionary while a writer changes it.
    std::atomic<int> failures{0};
    std::atomic<bool> stop{false};
    QList<QThread *> threads;
    for (int t = 0; t < 3; ++t) {
        threads << QThread::create([&failures, &stop] {
            try {
                db::SessionPtr s = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
                int n = 0;
                // A reader keeps querying while the writer works. If stop is already set it still
                // runs until it has made 50 queries, so each thread makes at least 50.
                while (!stop || n < 50) {
                    if (rows(s, QStringLiteral("select count(1) from all_directories where directory_name = :objName "),
                             QStringLiteral("objName=DATA_PUMP_DIR"))
                        != QStringList{QStringLiteral("1")})
                        ++failures;
                    ++n;
                }
            } catch (const db::DbError &e) {
                qWarning() << e.message();
                ++failures;
            }
        });
    }
    for (QThread *t : threads)
        t->start();
    db::SessionPtr writer = logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    db::ParamList none;
    for (int i = 0; i < 20; ++i)
        writer->connection().execute(QStringLiteral("create or replace directory THREAD_DIR_%1 as '/u01/t%1/'").arg(i),
                                     none);
    stop = true;
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    QCOMPARE(failures.load(), 0);
    // i runs from 0 to 19, so THREAD_DIR_0 to THREAD_DIR_19 give twenty directories.
    QCOMPARE(
        rows(writer, QStringLiteral("select count(*) from all_directories where directory_name like 'THREAD_DIR%'")),
        QStringList{QStringLiteral("20")});
}

QTEST_GUILESS_MAIN(tst_SandboxDdl)
#include "tst_sandboxddl.moc"
