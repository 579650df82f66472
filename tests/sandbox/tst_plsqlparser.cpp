// The PL/SQL parser on its own: each row is a block's text and the tree it must give, written out
// as nested parentheses with each statement's line and column, or the compile error (ORA-06550
// with the position, then the PLS- message) a malformed block must raise.
#include "db/DbError.h"
#include "sandbox/plsql/PlsqlAstDump.h"
#include "sandbox/plsql/PlsqlParser.h"

#include <QtTest>

// Qt Test runs each data function first and then its test once per row, so trees and errors each
// get one block per call.
class TstPlsqlParser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trees_data();
    void trees();
    void errors_data();
    void errors();
};

void TstPlsqlParser::trees_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("tree");

    QTest::newRow("declarations and assignment")
        << "DECLARE\n  n NUMBER := 1;\n  c CONSTANT VARCHAR2(10) := 'x';\nBEGIN\n  n := n + 1;\nEND;"
        << "(block (decl N NUMBER 1) (decl C constant VARCHAR2(10) 'x') (body (assign@5:3 N (Arith + N 1))))";
    // 2 * 3 nests inside the +, and the - is outermost because + and - group from the left: ((1 +
    // (2 * 3)) - 4).
    QTest::newRow("multiplication binds tighter than addition")
        << "BEGIN :r := 1 + 2 * 3 - 4; END;"
        << "(block (body (assign@1:7 :r (Arith - (Arith + 1 (Arith * 2 3)) 4))))";
    QTest::newRow("AND binds tighter than OR")
        << "BEGIN IF a = 1 OR b = 2 AND NOT c THEN NULL; END IF; END;"
        << "(block (body (if@1:7 (when (Or (Compare = A 1) (And (Compare = B 2) (Not C))) (then (null@1:40))))))";
    // ELSIF adds a second when node to the same if rather than nesting an if in an else, and -1
    // reads as Negate applied to 1, not as a negative literal.
    QTest::newRow("IF with ELSIF and ELSE")
        << "BEGIN\n  IF x > 0 THEN y := 1;\n  ELSIF x < 0 THEN y := -1;\n  ELSE y := 0;\n  END IF;\nEND;"
        << "(block (body (if@2:3 (when (Compare > X 0) (then (assign@2:17 Y 1))) (when (Compare < X 0) (then "
           "(assign@3:20 Y (Negate 1)))) "
           "(else (assign@4:8 Y 0)))))";
    QTest::newRow("loops nested in loops") << "BEGIN\n  FOR i IN REVERSE 1..3 LOOP\n    WHILE j < i LOOP\n      EXIT "
                                              "WHEN j = 2;\n    END LOOP;\n  END LOOP;\nEND;"
                                           << "(block (body (for@2:3 I reverse 1 3 (body (while@3:5 (Compare < J I) "
                                              "(body (exit@4:7 (Compare = J 2))))))))";
    QTest::newRow("procedure call with named arguments")
        << "BEGIN dbms_output.put_line(a => 'hi' || x); END;"
        << "(block (body (call@1:7 (Call DBMS_OUTPUT.PUT_LINE A=>(Concat 'hi' X)))))";
    // The INTO list is taken out of the SQL text into its own node, and the remaining tokens are
    // joined with single spaces, which is why count(*) comes out as "count ( * )".
    QTest::newRow("static SQL with INTO")
        << "DECLARE n NUMBER; BEGIN SELECT count(*) INTO n FROM emp; END;"
        << "(block (decl N NUMBER) (body (sql@1:25 \"SELECT count ( * ) FROM emp\" (into N))))";
    QTest::newRow("EXECUTE IMMEDIATE with USING")
        << "BEGIN EXECUTE IMMEDIATE 'delete from t where a = :1' USING 5; END;"
        << "(block (body (execute-immediate@1:7 'delete from t where a = :1' (using 5))))";
    // A nested block shows as a positioned statement wrapping its own block node. Names in one
    // WHEN are joined by commas, and a bare RAISE inside a handler carries no name.
    QTest::newRow("nested block with handlers and RAISE")
        << "DECLARE e EXCEPTION;\nBEGIN\n  BEGIN RAISE e; END;\nEXCEPTION\n  WHEN e OR no_data_found THEN NULL;\n  "
           "WHEN OTHERS THEN RAISE;\nEND;"
        << "(block (exception E) (body (block@3:3 (block (body (raise@3:9 E))))) (when E,NO_DATA_FOUND (then "
           "(null@5:32))) "
           "(when OTHERS (then (raise@6:20))))";
}

void TstPlsqlParser::trees()
{
    QFETCH(QString, block);
    QFETCH(QString, tree);
    sandbox::plsql::PlsqlParser parser(block);
    // The whole dump is compared as one string, so a moved position, an extra node or a different
    // spelling fails the row.
    QCOMPARE(sandbox::plsql::dump(*parser.parse()), tree);
}

void TstPlsqlParser::errors_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing expression after :=") << "BEGIN\n  x := ;\nEND;"
                                                 << "ORA-06550: line 2, column 8:\nPLS-00103: Encountered the symbol "
                                                    "\";\" when expecting one of the following:\n";
    QTest::newRow("END IF missing") << "BEGIN\n  IF x THEN NULL;\nEND;"
                                    << "ORA-06550: line 3, column 4:\nPLS-00103: Encountered the symbol \";\" when "
                                       "expecting one of the following:\n";
    // This error points at the start of the SELECT and has its own PLS- code instead of the symbol
    // list.
    QTest::newRow("SELECT without INTO")
        << "BEGIN\n  SELECT 1 FROM dual;\nEND;"
        << "ORA-06550: line 2, column 3:\nPLS-00428: an INTO clause is expected in this SELECT statement";
}

void TstPlsqlParser::errors()
{
    QFETCH(QString, block);
    QFETCH(QString, message);
    try {
        sandbox::plsql::PlsqlParser parser(block);
        const auto tree = parser.parse();
        QFAIL(qPrintable(QStringLiteral("parsed as ") + sandbox::plsql::dump(*tree)));
    } catch (const db::DbError &e) {
        // Every row wraps its PLS- error in ORA-06550, the SELECT without INTO included.
        QCOMPARE(e.oraCode(), 6550);
        // The position and the error; the list of symbols Oracle could have taken instead follows.
        QCOMPARE(e.message().left(message.size()), message);
    }
}

QTEST_GUILESS_MAIN(TstPlsqlParser)
#include "tst_plsqlparser.moc"
