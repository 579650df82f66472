// The directory and database link statements: identifiers accepted and refused, literals quoted,
// the identified-by clause and the password kept out of the trace.
#include "db/SqlText.h"
#include "files/ObjectDdl.h"

#include <QtTest>

using namespace files;

class tst_ObjectDdl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void directory_data();
    void directory();
    void link_data();
    void link();
    void traceMasksThePassword();
};

// Rows with a script must be accepted and produce exactly that statement; the rest must be
// refused. Unquoted names take letters, digits, $, # and _ after a leading letter and keep their
// case. Quoted names may hold blanks, a leading digit or a semicolon.
void tst_ObjectDdl::directory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("script"); // empty: refused with the directory name message

    // Thirty letters D reach the 30-byte limit. The rows below add one letter, or two quotes, to
    // show that the limit counts the name's bytes without the surrounding quotes.
    const QString thirty(30, u'D');
    QTest::newRow("plain") << "DP_DIR"
                           << "/u01/dp/"
                           << "create or replace directory DP_DIR as '/u01/dp/';";
    QTest::newRow("case kept") << "dp_Dir"
                               << "/u01"
                               << "create or replace directory dp_Dir as '/u01';";
    QTest::newRow("$ # _ digits") << "A$B#C_1"
                                  << "/x"
                                  << "create or replace directory A$B#C_1 as '/x';";
    QTest::newRow("quoted") << "\"My Dir\""
                            << "/x"
                            << "create or replace directory \"My Dir\" as '/x';";
    QTest::newRow("quoted, leading digit and ;") << "\"1;x\""
                                                 << "/x"
                                                 << "create or replace directory \"1;x\" as '/x';";
    // Each single quote in the path is doubled: /tmp/o'brien/''/ has one quote, then two, and
    // becomes o''brien/''''/ inside the literal.
    QTest::newRow("quotes doubled in path") << "D"
                                            << "/tmp/o'brien/''/"
                                            << "create or replace directory D as '/tmp/o''brien/''''/';";
    // The quote that would end the literal is doubled, so the rest of the text stays part of the
    // path.
    QTest::newRow("injection stays in the literal") << "D"
                                                    << "/x'; drop user scott; --"
                                                    << "create or replace directory D as '/x''; drop user scott; --';";
    // The path itself is not refused; an empty one still yields a statement with an empty literal.
    QTest::newRow("empty path") << "D"
                                << ""
                                << "create or replace directory D as '';";
    QTest::newRow("30 bytes") << thirty << "/x"
                              << "create or replace directory " + thirty + " as '/x';";
    QTest::newRow("quoted 30 bytes") << "\"" + thirty + "\""
                                     << "/x"
                                     << "create or replace directory \"" + thirty + "\" as '/x';";
    // U+00C4 takes two bytes in UTF-8, so fifteen of them make 30 bytes and pass. The sixteen in
    // the row below make 32 bytes and are refused: the limit is in bytes, not characters.
    QTest::newRow("15 two-byte letters") << QString(15, u'\u00C4') << "/x"
                                         << "create or replace directory " + QString(15, u'\u00C4') + " as '/x';";

    // From here on, every row is refused with the same directory name message.
    QTest::newRow("empty name") << ""
                                << "/x"
                                << "";
    QTest::newRow("31 bytes") << thirty + "D"
                              << "/x"
                              << "";
    QTest::newRow("quoted 31 bytes") << "\"" + thirty + "D\""
                                     << "/x"
                                     << "";
    QTest::newRow("16 two-byte letters") << QString(16, u'\u00C4') << "/x"
                                         << "";
    QTest::newRow("leading digit") << "1DIR"
                                   << "/x"
                                   << "";
    QTest::newRow("leading underscore") << "_DIR"
                                        << "/x"
                                        << "";
    QTest::newRow("blank inside") << "DP DIR"
                                  << "/x"
                                  << "";
    QTest::newRow("leading blank") << " DIR"
                                   << "/x"
                                   << "";
    QTest::newRow("trailing blank") << "DIR "
                                    << "/x"
                                    << "";
    QTest::newRow("statement after name") << "D as '/'; drop user x"
                                          << "/x"
                                          << "";
    QTest::newRow("dotted") << "SYS.DIR"
                            << "/x"
                            << "";
    QTest::newRow("hyphen") << "DP-DIR"
                            << "/x"
                            << "";
    // A quoted name must hold at least one character, must not contain a double quote even when
    // doubled, and must end at its closing quote.
    QTest::newRow("empty quoted") << "\"\""
                                  << "/x"
                                  << "";
    QTest::newRow("quote inside quoted") << "\"a\"\"b\""
                                         << "/x"
                                         << "";
    QTest::newRow("unclosed quote") << "\"abc"
                                    << "/x"
                                    << "";
    QTest::newRow("text after quoted") << "\"abc\"d"
                                       << "/x"
                                       << "";
}

void tst_ObjectDdl::directory()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, script);
    // A refused row must fail both ways: directoryNameProblem returns the message, and
    // createDirectoryScript throws DdlRefused whose message and what() text both equal
    // ddlmsg::directoryName.
    if (script.isEmpty()) {
        QCOMPARE(directoryNameProblem(name), QString("Directory name is not a valid Oracle identifier."));
        try {
            createDirectoryScript(name, path);
            QFAIL("not refused");
        } catch (const DdlRefused &e) {
            QCOMPARE(e.message(), ddlmsg::directoryName);
            QCOMPARE(QString::fromUtf8(e.what()), ddlmsg::directoryName);
        }
    } else {
        // An accepted row gives no problem text, and splitScript must find exactly one statement
        // in the result, so neither the name nor the path can open a second one.
        QCOMPARE(directoryNameProblem(name), QString());
        QCOMPARE(createDirectoryScript(name, path), script);
        QCOMPARE(db::sqltext::splitScript(script).size(), 1);
    }
}

void tst_ObjectDdl::link_data()
{
    QTest::addColumn<bool>("isPublic");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("connectTo");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("connectString");
    // Rows with lines must produce those lines. An empty list means refusal with the message
    // column, which is empty for accepted rows.
    QTest::addColumn<QStringList>("lines"); // empty: refused with the message
    QTest::addColumn<QString>("message");

    QTest::newRow("public") << true << "REMOTE"
                            << "scott"
                            << "tiger"
                            << "orcl"
                            << QStringList{"create public database link REMOTE", " connect to scott",
                                           " identified by \"tiger\"", " using 'orcl';"}
                            << "";
    QTest::newRow("private") << false << "remote"
                             << "SCOTT"
                             << "Tiger"
                             << "host:1521:ORCL"
                             << QStringList{"create database link remote", " connect to SCOTT",
                                            " identified by \"Tiger\"", " using 'host:1521:ORCL';"}
                             << "";
    // Link names may be dotted, and each part is checked as an identifier of its own.
    QTest::newRow("dotted name with domain") << true << "REMOTE.EXAMPLE.COM"
                                             << "hr"
                                             << "hr"
                                             << "db2"
                                             << QStringList{"create public database link REMOTE.EXAMPLE.COM",
                                                            " connect to hr", " identified by \"hr\"", " using 'db2';"}
                                             << "";
    QTest::newRow("quoted parts") << false << "\"My Link\".\"x.y\""
                                  << "\"Scott\""
                                  << "p"
                                  << "db"
                                  << QStringList{"create database link \"My Link\".\"x.y\"", " connect to \"Scott\"",
                                                 " identified by \"p\"", " using 'db';"}
                                  << "";
    // CURRENT_USER in any letter case drops the identified-by clause and leaves the password
    // unused, so even a double quote in it passes.
    QTest::newRow("current_user lower case")
        << false << "CU"
        << "current_user"
        << "unused"
        << "db" << QStringList{"create database link CU", " connect to current_user", " using 'db';"} << "";
    QTest::newRow("Current_User, quote in unused password")
        << true << "CU"
        << "Current_User"
        << "a\"b"
        << "db" << QStringList{"create public database link CU", " connect to Current_User", " using 'db';"} << "";
    // Quoted, CURRENT_USER is an ordinary user name and keeps the identified-by clause.
    QTest::newRow("quoted CURRENT_USER is a user")
        << true << "CU"
        << "\"CURRENT_USER\""
        << "pw"
        << "db"
        << QStringList{"create public database link CU", " connect to \"CURRENT_USER\"", " identified by \"pw\"",
                       " using 'db';"}
        << "";
    // The password sits inside double quotes, so blanks, single quotes and semicolons in it stay
    // literal.
    QTest::newRow("password with blank, quote and ;")
        << true << "L"
        << "u"
        << "pa ss';x"
        << "db"
        << QStringList{"create public database link L", " connect to u", " identified by \"pa ss';x\"", " using 'db';"}
        << "";
    // Single quotes in the connect string are doubled, like those in the directory path.
    QTest::newRow("quotes doubled in connect string")
        << true << "L"
        << "u"
        << "p"
        << "(DESCRIPTION=(ADDRESS=(HOST='h')(PORT=1521)))"
        << QStringList{"create public database link L", " connect to u", " identified by \"p\"",
                       " using '(DESCRIPTION=(ADDRESS=(HOST=''h'')(PORT=1521)))';"}
        << "";

    // Checks run on the name first, then the user, then the password. A row with several faults
    // expects the earliest message: "1L" with a bad user and a quote in the password gives
    // nameMsg.
    const QString nameMsg = "Database link name is not a valid Oracle identifier or dotted name of identifiers.";
    const QString userMsg = "Remote user name is neither CURRENT_USER nor a valid Oracle identifier.";
    const QString pwdMsg = "Remote user password must not contain a double quote.";
    QTest::newRow("name with blank") << true << "MY LINK"
                                     << "u"
                                     << "p"
                                     << "db" << QStringList{} << nameMsg;
    QTest::newRow("name with connect clause") << true << "L connect to x"
                                              << "u"
                                              << "p"
                                              << "db" << QStringList{} << nameMsg;
    // Empty parts, from two dots in a row or a dot at either end, make the name invalid.
    QTest::newRow("empty part") << true << "A..B"
                                << "u"
                                << "p"
                                << "db" << QStringList{} << nameMsg;
    QTest::newRow("trailing dot") << true << "A."
                                  << "u"
                                  << "p"
                                  << "db" << QStringList{} << nameMsg;
    QTest::newRow("leading dot") << true << ".A"
                                 << "u"
                                 << "p"
                                 << "db" << QStringList{} << nameMsg;
    QTest::newRow("connection qualifier") << true << "A@B"
                                          << "u"
                                          << "p"
                                          << "db" << QStringList{} << nameMsg;
    // Each part of a dotted name has its own 30-byte limit: a 31-letter part is refused even after
    // a valid first part.
    QTest::newRow("part of 31 bytes") << true << "A." + QString(31, u'B') << "u"
                                      << "p"
                                      << "db" << QStringList{} << nameMsg;
    QTest::newRow("bad name checked before user") << true << "1L"
                                                  << "bad user"
                                                  << "a\"b"
                                                  << "db" << QStringList{} << nameMsg;
    QTest::newRow("user with blank") << true << "L"
                                     << "bad user"
                                     << "p"
                                     << "db" << QStringList{} << userMsg;
    QTest::newRow("dotted user") << true << "L"
                                 << "a.b"
                                 << "p"
                                 << "db" << QStringList{} << userMsg;
    QTest::newRow("user with ;") << true << "L"
                                 << "u;"
                                 << "p"
                                 << "db" << QStringList{} << userMsg;
    // CURRENT_USER is recognized only as the whole text, so a trailing blank leaves an invalid
    // identifier.
    QTest::newRow("current_user with blank") << true << "L"
                                             << "current_user "
                                             << "p"
                                             << "db" << QStringList{} << userMsg;
    QTest::newRow("user checked before password") << true << "L"
                                                  << "u u"
                                                  << "a\"b"
                                                  << "db" << QStringList{} << userMsg;
    // A double quote is the one character refused in a password, because the password is written
    // between double quotes.
    QTest::newRow("double quote in password") << true << "L"
                                              << "u"
                                              << "a\" using 'x"
                                              << "db" << QStringList{} << pwdMsg;
}

void tst_ObjectDdl::link()
{
    QFETCH(bool, isPublic);
    QFETCH(QString, name);
    QFETCH(QString, connectTo);
    QFETCH(QString, password);
    QFETCH(QString, connectString);
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    // Fields in order: public flag, link name, remote user, password and connect string.
    const DbLinkFields fields{isPublic, name, connectTo, password, connectString};
    // Every row checks dbLinkProblem against the message column, where an empty string means no
    // problem.
    QCOMPARE(dbLinkProblem(fields), message);
    if (lines.isEmpty()) {
        try {
            createDbLinkLines(fields);
            QFAIL("not refused");
        } catch (const DdlRefused &e) {
            QCOMPARE(e.message(), message);
        }
        // createDbLinkScript refuses the same input by throwing DdlRefused as well.
        QVERIFY_THROWS_EXCEPTION(DdlRefused, createDbLinkScript(fields));
    } else {
        // The script is the lines joined by newlines and ends with the last line's semicolon.
        // splitScript yields it as a single statement without that semicolon, so "using 'db';"
        // ends up as "using 'db'".
        QCOMPARE(createDbLinkLines(fields), lines);
        QCOMPARE(createDbLinkScript(fields), lines.join('\n'));
        QCOMPARE(db::sqltext::splitScript(createDbLinkScript(fields)), QStringList{lines.join('\n').chopped(1)});
    }
}

// The data layer writes every statement to its trace through maskSecrets.
void tst_ObjectDdl::traceMasksThePassword()
{
    // The passwords cover a plain word, a blank, a single quote with a semicolon, and the
    // CURRENT_USER word. With user scott, each still yields an identified-by clause, which the
    // check that the script contains the password confirms.
    for (const QString &password : {"tiger", "pa ss", "x';y", "CURRENT_USER"}) {
        const QString script = createDbLinkScript({true, "L", "scott", password, "db"});
        QVERIFY(script.contains(password));
        for (const QString &statement : db::sqltext::splitScript(script)) {
            // Each statement must lose the password after maskSecrets but keep its using clause,
            // so masking reaches no further than the secret.
            const QString traced = db::sqltext::maskSecrets(statement);
            QVERIFY2(!traced.contains(password), qPrintable(traced));
            QVERIFY(traced.contains(" using 'db'"));
        }
    }
}

// No widget is used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_ObjectDdl)
#include "tst_objectddl.moc"
