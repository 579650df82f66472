// The sandbox's PL/SQL interpreter: anonymous blocks with in, out and in/out binds, declarations,
// control flow, NULL logic, built-in functions, SQL and EXECUTE IMMEDIATE inside blocks, exception
// handlers, and Oracle's compile and run-time error texts.
#include "SandboxTestSupport.h"

#include "db/PlSqlBlock.h"

#include <QtTest>

using namespace sandboxtest;

class tst_SandboxPlsql : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void blocks_data();
    void blocks();
    void errors_data();
    void errors();
    void executeImmediateAndDml();

private:
    // Binds from "name:type:direction[=value]" items separated by ';' (type T, N, B or C;
    // direction in, out or inout), run as the user; the out and in/out values as "name=value;...".
    static QString runBlock(const db::SessionPtr &s, const QString &block, const QString &binds);
};

void tst_SandboxPlsql::initTestCase()
{
    useTemporaryRoot();
}

QString tst_SandboxPlsql::runBlock(const db::SessionPtr &s, const QString &block, const QString &binds)
{
    db::PlSqlBlock b(s, block);
    QStringList outs;
    for (const QString &item : binds.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString spec = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        const QStringList parts = spec.split(QLatin1Char(':'));
        db::Param &p = b.param(parts[0]);
        const QString type = parts[1];
        p.type = type == QLatin1String("N")   ? db::ParamType::Float
                 : type == QLatin1String("B") ? db::ParamType::Blob
                 : type == QLatin1String("C") ? db::ParamType::Clob
                                              : db::ParamType::Text;
        const QString dir = parts[2];
        p.direction = dir == QLatin1String("out")     ? db::ParamDirection::Out
                      : dir == QLatin1String("inout") ? db::ParamDirection::InOut
                                                      : db::ParamDirection::In;
        if (p.type == db::ParamType::Float && !value.isEmpty())
            p.setFloat(value.toDouble());
        else if (p.type == db::ParamType::Blob)
            p.setBytes(value.toUtf8());
        else
            p.setString(value);
        if (p.direction != db::ParamDirection::In)
            outs << parts[0];
    }
    b.execute();
    QStringList result;
    for (const QString &name : outs)
        result << name + QLatin1Char('=') + b.param(name).asString();
    return result.join(QLatin1Char(';'));
}

void tst_SandboxPlsql::blocks_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("binds");
    QTest::addColumn<QString>("expected");

    QTest::newRow("binds in, out and in/out") << "begin\n  :o := :i || '!';\n  :io := :io * 2;\nend;"
                                              << "i:T:in=abc;o:T:out;io:N:inout=21"
                                              << "o=abc!;io=42";
    QTest::newRow("declarations with defaults and constants")
        << "declare\n  a number := 1.5;\n  b constant varchar2(10) := 'x';\n  c pls_integer := 2.6;\n"
           "  d boolean := true;\n  e clob;\nbegin\n  e := b || a || c;\n  if d then :o := e; end if;\nend;"
        << "o:T:out"
        << "o=x1.53";
    QTest::newRow("numeric for loop, reverse, and exit")
        << "declare s varchar2(100); begin\n  for i in 1..5 loop s := s || i; end loop;\n"
           "  for i in reverse 1..3 loop s := s || i; exit when i = 2; end loop;\n  :o := s;\nend;"
        << "o:T:out"
        << "o=1234532";
    QTest::newRow("while loop and plain loop")
        << "declare n number := 0; m number := 0; begin\n  while n < 10 loop n := n + 3; end loop;\n"
           "  loop m := m + 1; if m >= 4 then exit; end if; end loop;\n  :o := n * 100 + m;\nend;"
        << "o:N:out"
        << "o=1204";
    QTest::newRow("if, elsif and else") << "begin\n  if :x < 0 then :o := 'neg';\n  elsif :x = 0 then :o := 'zero';\n  "
                                           "elsif :x < 10 then :o := 'small';\n"
                                           "  else :o := 'big';\n  end if;\nend;"
                                        << "x:N:in=7;o:T:out"
                                        << "o=small";
    QTest::newRow("NULL logic: comparisons with NULL are neither true nor false")
        << "declare n number; begin\n  :o := 'a';\n  if n = n then :o := :o || 'b'; end if;\n"
           "  if not (n = 1) then :o := :o || 'c'; end if;\n  if n is null then :o := :o || 'd'; end if;\n"
           "  if n is null or n = 1 then :o := :o || 'e'; end if;\n"
           "  if null and false then null; else :o := :o || 'f'; end if;\n"
           "  if '' is null then :o := :o || 'g'; end if;\nend;"
        << "o:T:out"
        << "o=adefg";
    QTest::newRow("string functions")
        << "begin\n  :o := upper('ab') || lower('CD') || substr('hello', 2, 3) || substr('hello', -2) || length('four')"
           " || trim('  t  ') || chr(65) || nvl(null, 'n') || to_char(12.5) || (to_number(' 7 ') + 1) || bitand(6, "
           "3);\nend;"
        << "o:T:out"
        << "o=ABcdelllo4tAn12.582";
    QTest::newRow("out number from a query")
        << "declare v_sal number; begin select sal into v_sal from emp where empno = 7839; :o := v_sal / 2; end;"
        << "o:N:out"
        << "o=2500";
    QTest::newRow("numbers as text")
        << "begin :o := to_char(0.5) || ',' || to_char(-0.25) || ',' || to_char(1e20) || ',' || 10/4 || ',' || 7; end;"
        << "o:T:out"
        << "o=.5,-.25,100000000000000000000,2.5,7";
    QTest::newRow("in SQL a column wins over a variable of the same name")
        << "declare ename varchar2(10) := 'NOBODY'; v_name varchar2(10) := 'KING'; begin\n"
           "  select count(*) into :o from emp where ename = ename;\n"
           "  select count(*) into :p from emp where ename = v_name;\nend;"
        << "o:N:out;p:N:out"
        << "o=14;p=1";
    QTest::newRow("Data Pump object and collection types: fields, FIRST, NEXT, elements")
        << "Declare\n  sts ku$_Status;\n  le ku$_LogEntry;\n  ind NUMBER;\n  msg varchar2(4000);\nBegin\n"
           "  sts := ku$_Status1020(8, null, null, null, ku$_LogEntry(ku$_LogLine1010(1, 39001, 'first'),\n"
           "         ku$_LogLine1010(2, null, ' second')));\n"
           "  if (bitand(sts.mask, 8) != 0) then le := sts.error; else le := null; end if;\n"
           "  if le is not null then\n    ind := le.FIRST;\n    while ind is not null loop\n"
           "      msg := msg || (le(ind).LogText);\n      ind := le.NEXT(ind);\n    end loop;\n  end if;\n"
           "  :o := msg || '/' || le.COUNT || '/' || le.LAST || '/' || le(1).ErrorNumber;\nend;"
        << "o:T:out"
        << "o=first second/2/2/39001";
    QTest::newRow("NO_DATA_FOUND handled")
        << "declare v number; begin\n  select sal into v from emp where empno = -1;\n  :o := 'found';\n"
           "exception\n  when no_data_found then :o := 'none';\nend;"
        << "o:T:out"
        << "o=none";
    QTest::newRow("TOO_MANY_ROWS handled by OTHERS with SQLCODE and SQLERRM")
        << "declare v number; begin\n  select sal into v from emp;\nexception\n  when others then :o := sqlcode || ' ' "
           "|| sqlerrm;\nend;"
        << "o:T:out"
        << "o=-1422 ORA-01422: exact fetch returns more than requested number of rows";
    QTest::newRow("user exception raised in a nested block and handled outside")
        << "declare e exception; begin\n  begin\n    raise e;\n  exception when no_data_found then :o := 'wrong';\n"
           "  end;\nexception\n  when e then :o := 'caught ' || sqlcode;\nend;"
        << "o:T:out"
        << "o=caught 1";
    QTest::newRow("VALUE_ERROR handled")
        << "declare s varchar2(2); begin s := 'abc'; exception when value_error then :o := sqlerrm; end;"
        << "o:T:out"
        << "o=ORA-06502: PL/SQL: numeric or value error: character string buffer too small";
    QTest::newRow("BLOB bind in and out")
        << "declare b blob; begin b := empty_blob(); b := :inb; :outb := b; :n := length(b); end;"
        << "inb:B:in=xyz;outb:B:out;n:N:out"
        << "outb=xyz;n=3";
}

void tst_SandboxPlsql::blocks()
{
    QFETCH(QString, block);
    QFETCH(QString, binds);
    QFETCH(QString, expected);
    db::SessionPtr s = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    QCOMPARE(runBlock(s, block, binds), expected);
}

void tst_SandboxPlsql::errors_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("binds");
    QTest::addColumn<QString>("expected");

    QTest::newRow("string longer than VARCHAR2(n) in bytes")
        << "declare\n  s varchar2(3);\nbegin\n  s := 'ab\u00e4';\nend;"
        << ""
        << "ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at line 4";
    QTest::newRow("unhandled NO_DATA_FOUND")
        << "declare\n  v number;\nbegin\n  select sal into v from emp where empno = 1;\nend;"
        << ""
        << "ORA-01403: no data found\nORA-06512: at line 4";
    QTest::newRow("character to number conversion")
        << "declare n number; begin\n  n := 'x1';\nend;"
        << ""
        << "ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 2";
    QTest::newRow("RAISE_APPLICATION_ERROR") << "begin\n  null;\n  raise_application_error(-20042, 'stop here');\nend;"
                                             << ""
                                             << "ORA-20042: stop here\nORA-06512: at line 3";
    QTest::newRow("unhandled user-defined exception")
        << "declare e exception; begin\n  raise e;\nend;"
        << ""
        << "ORA-06510: PL/SQL: unhandled user-defined exception\nORA-06512: at line 2";
    QTest::newRow("error in a handler") << "begin\n  raise no_data_found;\nexception when no_data_found then\n  "
                                           "raise_application_error(-20001, 'h');\nend;"
                                        << ""
                                        << "ORA-20001: h\nORA-06512: at line 4";
    QTest::newRow("exception raised again in a handler")
        << "begin\n  begin\n    raise no_data_found;\n  exception when no_data_found then\n    raise;\n  end;\nend;"
        << ""
        << "ORA-01403: no data found\nORA-06512: at line 5";
    QTest::newRow("division by zero") << "declare n number := 0; begin\n  :o := 1 / n;\nend;"
                                      << "o:N:out"
                                      << "ORA-01476: divisor is equal to zero\nORA-06512: at line 2";
    QTest::newRow("undeclared procedure")
        << "begin\n  non_existing_procedure;\nend;"
        << ""
        << "ORA-06550: line 2, column 3:\nPLS-00201: identifier 'NON_EXISTING_PROCEDURE' must be declared\n"
           "ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored";
    QTest::newRow("undeclared variable in an expression")
        << "declare a number; begin\n  a := 1;\n  a := a + bogus;\nend;"
        << ""
        << "ORA-06550: line 3, column 12:\nPLS-00201: identifier 'BOGUS' must be declared\n"
           "ORA-06550: line 3, column 3:\nPL/SQL: Statement ignored";
    QTest::newRow("assignment to a constant")
        << "declare c constant number := 1; begin\n  c := 2;\nend;"
        << ""
        << "ORA-06550: line 2, column 3:\nPLS-00363: expression 'C' cannot be used as an assignment target\n"
           "ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored";
    QTest::newRow("missing semicolon before END")
        << "begin\n  null\nend;"
        << ""
        << "ORA-06550: line 3, column 1:\nPLS-00103: Encountered the symbol \"END\" when expecting one of the "
           "following:\n   ;\nThe symbol \";\" was substituted for \"END\" to continue.";
    QTest::newRow("static SQL on a missing table is a compile error")
        << "declare n number; begin\n  n := 1;\n  select count(*) into n from no_such_table where n > 0;\nend;"
        << ""
        << "ORA-06550: line 3, column 3:\nPL/SQL: ORA-00942: table or view does not exist\n"
           "ORA-06550: line 3, column 3:\nPL/SQL: SQL Statement ignored";
    QTest::newRow("a package function called as a procedure")
        << "begin\n  utl_file.fopen('DATA_PUMP_DIR', 'sample.txt', 'r');\nend;"
        << ""
        << "ORA-06550: line 2, column 3:\nPLS-00221: 'FOPEN' is not a procedure or is undefined\n"
           "ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored";
    QTest::newRow("uninitialized collection")
        << "declare le ku$_LogEntry; begin\n  :o := le.FIRST;\nend;"
        << "o:N:out"
        << "ORA-06531: Reference to uninitialized collection\nORA-06512: at line 2";
    QTest::newRow("EXIT outside a loop")
        << "begin\n  null;\n  exit;\nend;"
        << ""
        << "ORA-06550: line 3, column 3:\nPLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a loop\n"
           "ORA-06550: line 3, column 3:\nPL/SQL: Statement ignored";
    QTest::newRow("SELECT without INTO")
        << "begin\n  select 1 from dual;\nend;"
        << ""
        << "ORA-06550: line 2, column 3:\nPLS-00428: an INTO clause is expected in this SELECT statement";
    QTest::newRow("brackets nested 300 deep")
        << QStringLiteral("begin\n  :o := ") + QStringLiteral("(").repeated(300) + QStringLiteral("1")
               + QStringLiteral(")").repeated(300) + QStringLiteral(";\nend;")
        << "o:N:out"
        << "ORA-06550: line 2, column 258:\nPLS-00123: program too large (Diana nodes)";
}

void tst_SandboxPlsql::errors()
{
    QFETCH(QString, block);
    QFETCH(QString, binds);
    QFETCH(QString, expected);
    db::SessionPtr s = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    QString message;
    const int code = oraCodeOf([&] { runBlock(s, block, binds); }, &message);
    QVERIFY2(code != 0, "the block must fail");
    QCOMPARE(message, expected);
    QCOMPARE(code, db::DbError::parseOraCode(expected));
}

void tst_SandboxPlsql::executeImmediateAndDml()
{
    db::SessionPtr s = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    // Static SQL is resolved when the block compiles, so its table must exist before the block runs.
    const QString create =
        QStringLiteral("begin\n  execute immediate 'create table plsql_notes (name varchar2(30), qty number)';\nend;");
    runBlock(s, create, QString());
    const QString block =
        QStringLiteral("declare\n  v_name varchar2(30) := :name;\n  n number;\nbegin\n"
                       "  insert into plsql_notes (name, qty) values (v_name, 1);\n"
                       "  execute immediate 'insert into plsql_notes (name, qty) values (:a, :b)' using 'other', 2;\n"
                       "  update plsql_notes set qty = qty + 10 where name = v_name;\n"
                       "  select sum(qty) into n from plsql_notes;\n"
                       "  execute immediate 'select count(*) from plsql_notes where qty > :q' into :cnt using 5;\n"
                       "  delete from plsql_notes where name = 'other';\n"
                       "  commit;\n  :total := n;\nend;");
    QCOMPARE(runBlock(s, block, QStringLiteral("name:T:in=first;total:N:out;cnt:N:out")),
             QStringLiteral("total=13;cnt=1"));
    QCOMPARE(rows(s, QStringLiteral("select name, qty from plsql_notes")), QStringList{QStringLiteral("first|11")});

    // A failing statement inside EXECUTE IMMEDIATE is a run-time error of the block.
    QString message;
    QCOMPARE(oraCodeOf(
                 [&] {
                     runBlock(s, QStringLiteral("begin\n  execute immediate 'drop table no_such_table';\nend;"),
                              QString());
                 },
                 &message),
             942);
    QCOMPARE(message, QStringLiteral("ORA-00942: table or view does not exist\nORA-06512: at line 2"));
}

QTEST_GUILESS_MAIN(tst_SandboxPlsql)
#include "tst_sandboxplsql.moc"
