// Bind discovery, script splitting and the other lexical helpers over SQL and PL/SQL text.
#include "db/SqlText.h"

#include <QtTest>

using namespace db::sqltext;

namespace {

// The helper's Java source as the navigator installs it: CR LF line ends, ":element" inside.
QString dirListJava()
{
    // Joined with CR LF, the text holds ';', braces and a ':element' bind inside the embedded #sql
    // clause, which makes it a hard input for both bind discovery and script splitting.
    const QStringList lines = {
        "create or replace",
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
        "   }",
    };
    // The CR LF after the last line is what trimmed() removes in the slash-line split row.
    return lines.join("\r\n") + "\r\n";
}

// Several inner 'end ...;' closings (IF, LOOP, CASE statement, CASE expression, inner block) come
// before the final 'end;', and only that final one may end the unit when splitting.
const char *nestedBlock = "declare\n"
                          "  n number := 0;\n"
                          "begin\n"
                          "  for i in 1 .. 3 loop\n"
                          "    if i = 2 then\n"
                          "      n := n + case when i > 1 then 1 else 0 end;\n"
                          "    elsif i = 3 then\n"
                          "      case n when 1 then n := 2; else null; end case;\n"
                          "    end if;\n"
                          "  end loop;\n"
                          "  begin\n"
                          "    null;\n"
                          "  exception when others then null;\n"
                          "  end;\n"
                          "end;";

// A PL/SQL unit with no begin/end: the split must end it at its only top-level ';' and keep that
// ';'.
const char *callSpec = "create or replace \r\n"
                       "  procedure getDirList( p_directory in varchar2 ) \r\n"
                       "  as language java \r\n"
                       "  name 'DirList.getList( java.lang.String )';";

} // namespace

// Data-driven tests of the db::sqltext free functions; each _data slot builds the rows and the
// matching slot fetches one row and compares the result.
class tst_SqlText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bindNames_data();
    void bindNames();
    void splitScript_data();
    void splitScript();
    void isPlSqlUnit_data();
    void isPlSqlUnit();
    void isQuery_data();
    void isQuery();
    void quoteLiteral();
    void maskSecrets_data();
    void maskSecrets();
};

void tst_SqlText::bindNames_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");

    // Names are returned in order of first appearance, without the colon.
    QTest::newRow("plain") << "select * from t where a = :a and b = :B_2" << QStringList{"a", "B_2"};
    // Duplicates are compared case-insensitively and the first spelling wins: :Name, :NAME and
    // :name give only Name.
    QTest::newRow("same name in other case, first spelling kept")
        << "begin :Name := :NAME || :name || :other; end;" << QStringList{"Name", "other"};
    // ':=' is an assignment, and in ':out:=' the name stops at the second colon, giving out.
    QTest::newRow("assignment is no bind") << "declare x number; begin x := 1; :out:=x; end;" << QStringList{"out"};
    // Digits form a bind name too, and the repeated :1 is reported once.
    QTest::newRow("numbered binds") << "insert into t values (:1, :2, :1)" << QStringList{"1", "2"};
    QTest::newRow("dollar and hash") << "select :a$b#c from dual" << QStringList{"a$b#c"};
    // Colons inside literals, including the 'HH24:MI:SS' format, are not binds.
    QTest::newRow("inside literal") << "select ':notbind', to_char(sysdate, 'HH24:MI:SS') from dual where x = :real"
                                    << QStringList{"real"};
    QTest::newRow("doubled quote in literal") << "select 'it''s :no', :yes from dual" << QStringList{"yes"};
    // In a q-quote the opening bracket picks its closing partner, so the apostrophe in it's does
    // not end the literal.
    QTest::newRow("q-quote brackets") << "select q'[it's :no]', :yes from dual" << QStringList{"yes"};
    // Only "}'" closes this literal, so the "']'" inside it is plain text.
    QTest::newRow("q-quote braces") << "select Q'{ ']' :no }', :yes from dual" << QStringList{"yes"};
    QTest::newRow("q-quote parentheses") << "select q'( :no )', :yes from dual" << QStringList{"yes"};
    QTest::newRow("q-quote angles") << "select q'< :no >', :yes from dual" << QStringList{"yes"};
    // Any other delimiter character closes with the same character, here '!'.
    QTest::newRow("q-quote own delimiter") << "select q'!it's :no!', :yes from dual" << QStringList{"yes"};
    QTest::newRow("national q-quote") << "select nq'[:no]', :yes from dual" << QStringList{"yes"};
    QTest::newRow("quoted identifier") << "select \"A:B\" from t where c = :c" << QStringList{"c"};
    // The line comment hides both the colon and the lone apostrophe up to the newline, so no
    // literal is opened.
    QTest::newRow("line comment") << "select 1 -- :no ' \n from t where a = :a" << QStringList{"a"};
    QTest::newRow("block comment") << "select /* :no \n ' :no2 */ :a from dual" << QStringList{"a"};
    // The whole Java source sits inside an execute immediate literal, so its ':element' is not
    // reported.
    QTest::newRow("java source in a literal")
        << "Begin \r\n  Execute Immediate '" + dirListJava() + "';\r\nend;" << QStringList{};
    QTest::newRow("java source in a comment")
        << "/* #sql { INSERT INTO T (FILENAME) VALUES (:element) }; */ begin :x := 1; end;" << QStringList{"x"};
    // An unterminated literal runs to the end of the text: :a before it is found, :b inside it is
    // not.
    QTest::newRow("unterminated literal") << "select :a, 'abc :b" << QStringList{"a"};
    // A colon followed by a blank, by '=' or by the end of the text starts no bind.
    QTest::newRow("colon alone") << "select a : b, x :=1 from t:" << QStringList{};
}

void tst_SqlText::bindNames()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QCOMPARE(db::sqltext::bindNames(sql), names);
}

void tst_SqlText::splitScript_data()
{
    // Plain SQL statements lose their ';' and outer blanks, while PL/SQL units keep their closing
    // ';'.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");

    QTest::newRow("plain SQL loses ';'") << "create table t (a number);\ninsert into t values (1);\n"
                                         << QStringList{"create table t (a number)", "insert into t values (1)"};
    QTest::newRow("last ';' missing") << "select 1 from dual; select 2 from dual"
                                      << QStringList{"select 1 from dual", "select 2 from dual"};
    // Empty pieces and a comment-only tail are dropped rather than returned as empty statements.
    QTest::newRow("empty statements dropped") << " ;; ;\n select 1 from dual;;\n -- done\n"
                                              << QStringList{"select 1 from dual"};
    QTest::newRow("';' in literal, identifier and q-quote")
        << "insert into \"T;1\" values ('a;b', q'[c;']');\nselect 1 from dual;"
        << QStringList{"insert into \"T;1\" values ('a;b', q'[c;']')", "select 1 from dual"};
    // The ';' inside the line comment does not split, so the statement ends at the ';' on the next
    // line and keeps the comment as part of its text.
    QTest::newRow("';' in comments") << "select 1 /* ; */ from dual -- ; x\n; select 2 from dual;"
                                     << QStringList{"select 1 /* ; */ from dual -- ; x", "select 2 from dual"};
    // Inner CR LF line ends are kept; only the leading blank and the trailing '; ' are removed.
    QTest::newRow("temporary table script")
        << " create global temporary table DIRLIST_TESSARO$$ \r\n ( filename varchar2(1000) ) \r\n"
           " on commit preserve rows; "
        << QStringList{"create global temporary table DIRLIST_TESSARO$$ \r\n"
                       " ( filename varchar2(1000) ) \r\n on commit preserve rows"};
    // The call specification keeps its ';' and loses the blanks and CR LF after it, while the
    // grant that follows is plain SQL and loses its ';'.
    QTest::newRow("java call specification keeps ';'")
        << "  " + QString(callSpec) + " \r\ngrant execute on getDirList to public;"
        << QStringList{callSpec, "grant execute on getDirList to public"};
    // The Java source ends once its last closing brace is matched; the ';' after it stays with the
    // unit, after the trailing CR LF.
    QTest::newRow("java source ends after its braces")
        << dirListJava() + ";\nselect 1 from dual;" << QStringList{dirListJava() + ";", "select 1 from dual"};
    // A '/' line ends the Java source instead; the unit is trimmed and gets no ';' added.
    QTest::newRow("java source ended by slash line")
        << dirListJava() + "/\r\n" + callSpec << QStringList{dirListJava().trimmed(), callSpec};
    // Braces inside the Java line comment and the char literal are not counted, so the unit ends
    // only after the real closing braces and the ';' on its own line.
    QTest::newRow("java lexing inside a java source")
        << "create and compile java source named \"C\" as\n"
           "public class C { static int f(int i) { i--; // }\n char c = '}'; return i; } }\n;\n"
           "select 1 from dual;"
        << QStringList{"create and compile java source named \"C\" as\n"
                       "public class C { static int f(int i) { i--; // }\n char c = '}'; return i; } }\n;",
                       "select 1 from dual"};
    // A source loaded with using bfile has no body, so it ends at its first ';' and keeps it.
    QTest::newRow("java source loaded from a file")
        << "create java source named x using bfile (src_dir, 'X.java');\nselect 1 from dual;"
        << QStringList{"create java source named x using bfile (src_dir, 'X.java');", "select 1 from dual"};
    QTest::newRow("anonymous block with nested IF, LOOP, CASE")
        << QString(nestedBlock) + "\nselect 1 from dual;" << QStringList{nestedBlock, "select 1 from dual"};
    // The 'end;' inside the literal does not close the block.
    QTest::newRow("literal holding end;")
        << "begin x := 'end;'; end;\ncommit;" << QStringList{"begin x := 'end;'; end;", "commit"};
    // A comment before a block is returned as part of that block's text.
    QTest::newRow("leading comment belongs to the block") << "-- set up\nbegin null; end;\n"
                                                          << QStringList{"-- set up\nbegin null; end;"};
    // A named end (end p;) closes the unit even though the declarations before begin also end with
    // ';'.
    QTest::newRow("procedure with declarations")
        << "create or replace procedure p is\n  x number;\nbegin\n  x := 1;\nend p;\n"
           "create table t2 (a number);"
        << QStringList{"create or replace procedure p is\n  x number;\nbegin\n  x := 1;\nend p;",
                       "create table t2 (a number)"};
    QTest::newRow("function")
        << "create function f(a number) return number as begin return a; end;\nselect f(1) from dual"
        << QStringList{"create function f(a number) return number as begin return a; end;", "select f(1) from dual"};
    QTest::newRow("package specification")
        << "create package pk as\n  procedure a;\n  function f return number;\nend pk;\n"
           "select 1 from dual;"
        << QStringList{"create package pk as\n  procedure a;\n  function f return number;\nend pk;",
                       "select 1 from dual"};
    QTest::newRow("package body with initialisation")
        << "create or replace package body pk as\n"
           "  n number;\n"
           "  procedure a is begin n := 1; end a;\n"
           "  function f return number is m number; begin return n; end;\n"
           "begin\n  n := 0;\nend pk;\ndrop table t;"
        << QStringList{"create or replace package body pk as\n"
                       "  n number;\n"
                       "  procedure a is begin n := 1; end a;\n"
                       "  function f return number is m number; begin return n; end;\n"
                       "begin\n  n := 0;\nend pk;",
                       "drop table t"};
    // The object type specification ends at its first ';' and keeps it; the type body runs until
    // its outer end.
    QTest::newRow("type specification and body")
        << "create type t as object (a number, member function f return number);\n"
           "create type body t as\n  member function f return number is\n  begin\n    return a;\n"
           "  end;\nend;\nselect 1 from dual;"
        << QStringList{"create type t as object (a number, member function f return number);",
                       "create type body t as\n  member function f return number is\n  begin\n"
                       "    return a;\n  end;\nend;",
                       "select 1 from dual"};
    QTest::newRow("trigger") << "create or replace trigger trg before insert on t for each row\n"
                                "declare\n  v number;\nbegin\n  :new.a := 1;\nend;\ninsert into t values (2);"
                             << QStringList{"create or replace trigger trg before insert on t for each row\n"
                                            "declare\n  v number;\nbegin\n  :new.a := 1;\nend;",
                                            "insert into t values (2)"};
    // The timing-point sections close with 'end before statement;' and 'end after each row;', and
    // only 'end trg;' closes the whole trigger.
    QTest::newRow("compound trigger") << "create trigger trg for update on t compound trigger\n"
                                         "  n number;\n"
                                         "  before statement is begin n := 0; end before statement;\n"
                                         "  after each row is begin n := n + 1; end after each row;\n"
                                         "end trg;\ncommit;"
                                      << QStringList{"create trigger trg for update on t compound trigger\n"
                                                     "  n number;\n"
                                                     "  before statement is begin n := 0; end before statement;\n"
                                                     "  after each row is begin n := n + 1; end after each row;\n"
                                                     "end trg;",
                                                     "commit"};
    // A label may come before begin, and the ';' inside the loop does not end the block.
    QTest::newRow("labelled block")
        << "<<outer>> begin for r in (select 1 from dual) loop null; end loop; end outer;\ncommit;"
        << QStringList{"<<outer>> begin for r in (select 1 from dual) loop null; end loop; end outer;", "commit"};
    // The end of the CASE expression in the declarations must not be taken as the end of the
    // function.
    QTest::newRow("case expression in declarations")
        << "create function f return number is x number := case when 1 = 1 then 1 end;\n"
           "begin return x; end;\ncommit;"
        << QStringList{"create function f return number is x number := case when 1 = 1 then 1 end;\n"
                       "begin return x; end;",
                       "commit"};
    // A '/' line, even an indented one, ends the unit and is not returned as a statement.
    QTest::newRow("slash lines after units")
        << "create procedure p as begin null; end;\n/\ncreate procedure q as begin null; end;\n /\n"
        << QStringList{"create procedure p as begin null; end;", "create procedure q as begin null; end;"};
    // A '/' line also closes a unit that never reached its end, and the text before the slash is
    // trimmed.
    QTest::newRow("slash line ends an open unit")
        << "begin\n  null;\n/\nselect 1 from dual;" << QStringList{"begin\n  null;", "select 1 from dual"};
    // A '/' line inside a block comment is comment text, so the statement ends at the ';' after
    // the comment.
    QTest::newRow("slash inside a comment is no terminator")
        << "select 1 from dual /*\n/\n*/;" << QStringList{"select 1 from dual /*\n/\n*/"};
}

void tst_SqlText::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(db::sqltext::splitScript(script), statements);
}

void tst_SqlText::isPlSqlUnit_data()
{
    // Leading comments and a label are skipped before the opening keywords are checked.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("unit");

    QTest::newRow("begin") << "BEGIN null; END;" << true;
    QTest::newRow("declare") << "declare x number; begin null; end;" << true;
    QTest::newRow("comments first") << "/* c */ -- d\n begin null; end;" << true;
    QTest::newRow("label first") << "<<main>> declare x number; begin null; end;" << true;
    QTest::newRow("procedure") << "create procedure p as begin null; end;" << true;
    QTest::newRow("function, or replace") << "Create Or Replace Function f return number" << true;
    QTest::newRow("package body") << "create or replace package body pk as end;" << true;
    QTest::newRow("editionable trigger") << "create or replace editionable trigger t" << true;
    QTest::newRow("type") << "create type t as object (a number);" << true;
    QTest::newRow("type body") << "create type body t as end;" << true;
    // The Java source begins with 'create or replace' and an 'and compile' clause split over a CR
    // LF line end.
    QTest::newRow("java source") << dirListJava() << true;
    QTest::newRow("resolve noforce java source")
        << "create or replace and resolve noforce java source named x as class X {}" << true;
    QTest::newRow("plain java source") << "create java source named x as class X {}" << true;
    QTest::newRow("select") << "select 1 from dual" << false;
    QTest::newRow("create table") << "create table t (a number)" << false;
    QTest::newRow("create view") << "create or replace view v as select 1 a from dual" << false;
    // Java loaded as a class file does not count as a unit, unlike the java source forms above.
    QTest::newRow("java class") << "create java class using bfile (d, 'X.class')" << false;
    // A keyword only counts as a whole word, so begin_job is an ordinary call.
    QTest::newRow("identifier starting like a keyword") << "begin_job(1)" << false;
    // Empty text gives false.
    QTest::newRow("empty") << "" << false;
}

void tst_SqlText::isPlSqlUnit()
{
    QFETCH(QString, statement);
    QFETCH(bool, unit);
    QCOMPARE(db::sqltext::isPlSqlUnit(statement), unit);
}

void tst_SqlText::isQuery_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("query");

    // A statement counts as a query when it starts with select, with or '(', after any comments.
    QTest::newRow("select") << "SELECT * from dual" << true;
    QTest::newRow("with") << "with a as (select 1 x from dual) select x from a" << true;
    QTest::newRow("parenthesised") << "(select 1 from dual) union (select 2 from dual)" << true;
    QTest::newRow("comment first") << "-- count\nselect count(*) from t" << true;
    // An insert fed by a select, or a block with a select into, is not a query.
    QTest::newRow("insert select") << "insert into t select * from u" << false;
    QTest::newRow("block") << "begin select 1 into x from dual; end;" << false;
}

void tst_SqlText::isQuery()
{
    QFETCH(QString, statement);
    QFETCH(bool, query);
    QCOMPARE(db::sqltext::isQuery(statement), query);
}

void tst_SqlText::quoteLiteral()
{
    // Each single quote is doubled and no enclosing quotes are added; a null string gives a result
    // equal to QString().
    QCOMPARE(db::sqltext::quoteLiteral("it's 'x'"), QString("it''s ''x''"));
    QCOMPARE(db::sqltext::quoteLiteral(QString()), QString());
}

void tst_SqlText::maskSecrets_data()
{
    QTest::addColumn<QString>("sql");
    // Each row gives a statement and the secret text that must not survive masking.
    QTest::addColumn<QString>("secret");

    QTest::newRow("database link") << "create database link l connect to scott identified by Tiger1 using 'orcl';"
                                   << "Tiger1";
    // The quoted password holds a blank and a ';', so the whole quoted word must be masked.
    QTest::newRow("quoted password") << "alter user x identified by \"p w;d\""
                                     << "p w;d";
    // A password inside a string literal is still masked.
    QTest::newRow("inside a literal") << "begin execute immediate 'create user u identified by s3cret'; end;"
                                      << "s3cret";
    // The value is an ENCRYPTION_PASSWORD parameter whose literal has a doubled quote, so the
    // whole pa''ss text must go.
    QTest::newRow("data pump encryption password")
        << "  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => 'ENCRYPTION_PASSWORD', "
           "value => 'pa''ss' );"
        << "pa''ss";
}

void tst_SqlText::maskSecrets()
{
    QFETCH(QString, sql);
    QFETCH(QString, secret);
    const QString masked = db::sqltext::maskSecrets(sql);
    // The masked text is printed when the check fails, and the next check requires the eight-star
    // mask to be present.
    QVERIFY2(!masked.contains(secret), qPrintable(masked));
    QVERIFY(masked.contains("********"));
}

QTEST_GUILESS_MAIN(tst_SqlText)
#include "tst_sqltext.moc"
