// The SQL parser on its own: each row is a statement's text and the tree it must give, written out
// as nested parentheses, or the ORA- error a malformed text must raise. The rows cover the main
// statement kinds, operator precedence, nesting and the syntax errors Oracle reports.
#include "db/DbError.h"
#include "sandbox/sql/SqlAstDump.h"
#include "sandbox/sql/SqlParser.h"

#include <QtTest>

// Each *_data slot fills a table whose columns its partner slot fetches by name with QFETCH.
// QtTest runs the partner once per row and names any failure by the row's label.
class TstSqlParser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trees_data();
    void trees();
    void errors_data();
    void errors();
};

void TstSqlParser::trees_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("tree");

    // The alias "annual" follows its expression without AS. It is printed as "as ANNUAL" at the
    // end of the items list, after the expression it names.
    QTest::newRow("select list with alias and where")
        << "SELECT ename, sal * 12 annual FROM scott.emp WHERE deptno = 10"
        << "(select (block (items ENAME (Binary * SAL 12) as ANNUAL) (from (table SCOTT.EMP)) (where (Compare = DEPTNO "
           "10))))";
    // Traced: 2 * 3 groups first, then + and - group from the left. So (1 + (2*3)) becomes the
    // left operand of - and 4 its right.
    QTest::newRow("multiplication binds tighter than addition")
        << "SELECT 1 + 2 * 3 - 4 FROM dual"
        << "(select (block (items (Binary - (Binary + 1 (Binary * 2 3)) 4)) (from (table DUAL))))";
    QTest::newRow("parentheses override precedence")
        << "SELECT (1 + 2) * 3 FROM dual"
        << "(select (block (items (Binary * (Binary + 1 2) 3)) (from (table DUAL))))";
    // NOT takes only "b = 2", and AND then joins that with "c = 3". OR, the loosest, splits the
    // whole condition into "a = 1" and that AND.
    QTest::newRow("AND binds tighter than OR, NOT tighter than AND")
        << "SELECT 1 FROM t WHERE a = 1 OR NOT b = 2 AND c = 3"
        << "(select (block (items 1) (from (table T)) (where (Or (Compare = A 1) (And (Not (Compare = B 2)) (Compare = "
           "C 3))))))";
    QTest::newRow("concatenation, functions and binds")
        << "SELECT UPPER(ename) || :suffix FROM emp"
        << "(select (block (items (Concat (Function UPPER ENAME) :suffix)) (from (table EMP))))";
    // The AND chain nests to the left: three And nodes for four predicates. The AND inside BETWEEN
    // 1 AND 5 is taken by Between itself and is not read as a fourth conjunction.
    QTest::newRow("negated predicates")
        << "SELECT 1 FROM t WHERE a NOT IN (1, 2) AND b IS NOT NULL AND c NOT LIKE 'x%' AND d NOT BETWEEN 1 AND 5"
        << "(select (block (items 1) (from (table T)) (where (And (And (And (InList not A 1 2) (IsNull not B)) "
           "(Like not C 'x%')) (Between not D 1 5)))))";
    // The joined table is a second table entry marked JOIN that carries its own on clause. ORDER
    // BY lands outside the block, after it, at the level of the whole select.
    QTest::newRow("join with ON, group by, having, order by")
        << "SELECT d.dname, COUNT(*) FROM dept d JOIN emp e ON e.deptno = d.deptno GROUP BY d.dname "
           "HAVING COUNT(*) > 1 ORDER BY 2 DESC"
        << "(select (block (items D.DNAME (Function COUNT *)) (from (table DEPT D) (table JOIN EMP E (on (Compare = "
           "E.DEPTNO D.DEPTNO)))) "
           "(group D.DNAME) (having (Compare > (Function COUNT *) 1))) (order 2 desc))";
    QTest::newRow("set operator between blocks")
        << "SELECT a FROM t UNION ALL SELECT b FROM u"
        << "(select (block (items A) (from (table T))) UNION ALL (block (items B) (from (table U))))";
    // A parenthesised query in FROM becomes a table whose source is a nested select, followed by
    // its alias X. IN over a query gives InSelect, where a list gives InList.
    QTest::newRow("subquery nested in a subquery")
        << "SELECT * FROM (SELECT a FROM t WHERE a IN (SELECT b FROM u)) x"
        << "(select (block (items *) (from (table (select (block (items A) (from (table T)) (where (InSelect A (select "
           "(block (items B) (from (table U)))))))) X))))";
    // The "else" marker says the CASE has an ELSE branch; its value 'n' follows the WHEN condition
    // and its result.
    QTest::newRow("searched CASE") << "SELECT CASE WHEN a > 0 THEN 'p' ELSE 'n' END FROM t"
                                   << "(select (block (items (Case else (Compare > A 0) 'p' 'n')) (from (table T))))";
    QTest::newRow("insert values") << "INSERT INTO emp (empno, ename) VALUES (1, 'X')"
                                   << "(insert EMP EMPNO,ENAME (values 1 'X'))";
    QTest::newRow("update with where") << "UPDATE emp SET sal = sal + 1 WHERE empno = 7"
                                       << "(update (table EMP) (set SAL (Binary + SAL 1)) (where (Compare = EMPNO 7)))";
    QTest::newRow("delete") << "DELETE FROM emp WHERE empno = 7"
                            << "(delete (table EMP) (where (Compare = EMPNO 7)))";
    QTest::newRow("create table with types and NOT NULL")
        << "CREATE TABLE t (id NUMBER(10,2) NOT NULL, name VARCHAR2(30))"
        << "(create-table T (ID NUMBER(10,2) not-null) (NAME VARCHAR2(30)))";
    QTest::newRow("create directory") << "CREATE OR REPLACE DIRECTORY dump_dir AS '/u01/dump'"
                                      << "(create-directory DUMP_DIR '/u01/dump')";
    QTest::newRow("grant object privileges") << "GRANT READ, WRITE ON DIRECTORY dump_dir TO scott WITH GRANT OPTION"
                                             << "(grant READ,WRITE on DUMP_DIR to SCOTT with-option)";
    QTest::newRow("drop table") << "DROP TABLE scott.t"
                                << "(drop TABLE SCOTT.T)";
}

// The whole dump must equal the row's text character for character, so a change to the dump format
// touches every row here.
void TstSqlParser::trees()
{
    QFETCH(QString, sql);
    QFETCH(QString, tree);
    sandbox::SqlParser parser(sql);
    QCOMPARE(sandbox::ast::dump(parser.parseStatement()), tree);
}

// The code column is the bare number and the message the full text. The message pads the number to
// five digits, so 900 reads ORA-00900 and 1756 reads ORA-01756.
void TstSqlParser::errors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown verb") << "FROB t" << 900 << "ORA-00900: invalid SQL statement";
    // "a" is taken as the item and "b" as its alias, so "c" stands where FROM must come. That
    // gives ORA-00923 rather than an expression error.
    QTest::newRow("select list without FROM")
        << "SELECT a b c" << 923 << "ORA-00923: FROM keyword not found where expected";
    QTest::newRow("operator without operand") << "SELECT 1 + FROM dual" << 936 << "ORA-00936: missing expression";
    QTest::newRow("unclosed parenthesis") << "SELECT (1 + 2 FROM dual" << 907 << "ORA-00907: missing right parenthesis";
    // "dual2" is read as the table alias, which leaves "dual3" after a complete statement, hence
    // ORA-00933.
    QTest::newRow("text after the statement")
        << "SELECT 1 FROM dual dual2 dual3" << 933 << "ORA-00933: SQL command not properly ended";
    QTest::newRow("unterminated string") << "SELECT 'abc FROM dual" << 1756
                                         << "ORA-01756: quoted string not properly terminated";
    QTest::newRow("create of nothing") << "CREATE FOO x" << 901 << "ORA-00901: invalid CREATE command";
}

void TstSqlParser::errors()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    QFETCH(QString, message);
    try {
        sandbox::SqlParser parser(sql);
        const sandbox::ast::Statement st = parser.parseStatement();
        // QFAIL records the failure and returns from the slot rather than throwing, so a statement
        // that parses never reaches the catch. Its message shows the tree the text was parsed
        // into.
        QFAIL(qPrintable(QStringLiteral("parsed as ") + sandbox::ast::dump(st)));
    } catch (const db::DbError &e) {
        QCOMPARE(e.oraCode(), code);
        QCOMPARE(e.message(), message);
    }
}

QTEST_GUILESS_MAIN(TstSqlParser)
#include "tst_sqlparser.moc"
