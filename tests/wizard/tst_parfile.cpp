// Parameter file syntax: how a file is cut into parameters and values (comments, separators, line
// breaks, continuations, quotes over lines), the errors that name their line, the reading of names,
// file entries and clauses, the quoting the writer uses, and which program a file is for.
#include "wizard/ParFile.h"

#include <QtTest>

using wizard::ParParameter;

namespace {

// "KEYWORD@line: value | value" per parameter.
QStringList described(const QList<ParParameter> &parameters)
{
    QStringList out;
    for (const ParParameter &p : parameters)
        out << QStringLiteral("%1@%2: %3").arg(p.keyword).arg(p.line).arg(p.values.join(QStringLiteral(" | ")));
    return out;
}

} // namespace

class tst_ParFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void malformed_data();
    void malformed();
    void readValues_data();
    void readValues();
    void writtenForms_data();
    void writtenForms();
    void writtenFormsReadBack_data();
    void writtenFormsReadBack();
    void kindOfFile_data();
    void kindOfFile();
    void flashbackTime_data();
    void flashbackTime();
};

void tst_ParFile::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parameters");
    QTest::newRow("one parameter a line, keywords in any case")
        << "schemas=HR\nDumpFile=exp.dmp\nDIRECTORY=dpump_dir1\n"
        << QStringList{"SCHEMAS@1: HR", "DUMPFILE@2: exp.dmp", "DIRECTORY@3: dpump_dir1"};
    QTest::newRow("values separated by commas or blanks, blanks round the equal sign")
        << "TABLES= countries, locations regions\nPARALLEL = 3"
        << QStringList{"TABLES@1: countries | locations | regions", "PARALLEL@2: 3"};
    QTest::newRow("several parameters on one line")
        << "DIRECTORY=d DUMPFILE=a.dmp,b.dmp" << QStringList{"DIRECTORY@1: d", "DUMPFILE@1: a.dmp | b.dmp"};
    QTest::newRow("values in parentheses")
        << "TABLES=(EMP, DEPT)\nSCHEMAS=( HR )" << QStringList{"TABLES@1: EMP | DEPT", "SCHEMAS@2: HR"};
    QTest::newRow("comment lines and comments after a value")
        << "# my export\nSCHEMAS=HR # the schema\n   # indented comment\nJOB_NAME=J1"
        << QStringList{"SCHEMAS@2: HR", "JOB_NAME@4: J1"};
    QTest::newRow("a number sign inside a name or quotes is no comment")
        << "TABLES=EMP#1\nQUERY=\"WHERE code = '#7'\""
        << QStringList{"TABLES@1: EMP#1", "QUERY@2: \"WHERE code = '#7'\""};
    QTest::newRow("a line break is a comma: the next line goes on with the values")
        << "TABLES=EMP,\nDEPT\nBONUS" << QStringList{"TABLES@1: EMP | DEPT | BONUS"};
    QTest::newRow("a backslash at the end of a line continues a long name")
        << "TABLES=VERY_LONG_\\\nTABLE_NAME\nPARALLEL=2"
        << QStringList{"TABLES@1: VERY_LONG_TABLE_NAME", "PARALLEL@3: 2"};
    QTest::newRow("name clauses keep their quotes, commas and blanks")
        << "INCLUDE=TABLE:\"IN ('EMP', 'DEPT')\"\nEXCLUDE=INDEX:\"LIKE 'EMP%'\""
        << QStringList{"INCLUDE@1: TABLE:\"IN ('EMP', 'DEPT')\"", "EXCLUDE@2: INDEX:\"LIKE 'EMP%'\""};
    QTest::newRow("a quoted clause over several lines")
        << "QUERY=SCOTT.EMP:\"WHERE deptno = 10\n  AND sal > 1000\"\nJOB_NAME=J"
        << QStringList{"QUERY@1: SCOTT.EMP:\"WHERE deptno = 10\n  AND sal > 1000\"", "JOB_NAME@3: J"};
    QTest::newRow("single quotes and an escaped double quote")
        << "REMAP_DATAFILE='C:\\DATA\\A.DBF':'/u01/a.dbf'\nQUERY=\"WHERE \\\"Name\\\" = 'x'\""
        << QStringList{"REMAP_DATAFILE@1: 'C:\\DATA\\A.DBF':'/u01/a.dbf'", "QUERY@2: \"WHERE \\\"Name\\\" = 'x'\""};
    QTest::newRow("Windows line ends and a byte order mark") << QString(QChar(0xFEFF)) + "SCHEMAS=HR\r\nPARALLEL=2\r\n"
                                                             << QStringList{"SCHEMAS@1: HR", "PARALLEL@2: 2"};
    QTest::newRow("Oracle's FLASHBACK_TIME example")
        << "FLASHBACK_TIME=\"TO_TIMESTAMP('27-10-2012 13:16:00', 'DD-MM-YYYY HH24:MI:SS')\""
        << QStringList{"FLASHBACK_TIME@1: \"TO_TIMESTAMP('27-10-2012 13:16:00', 'DD-MM-YYYY HH24:MI:SS')\""};
    QTest::newRow("an empty file") << "\n# nothing\n\n" << QStringList{};
}

void tst_ParFile::parse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parameters);
    QCOMPARE(described(wizard::ParseParFile(text)), parameters);
}

void tst_ParFile::malformed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a quote left open names the line it opens on") << "SCHEMAS=HR\nQUERY=\"WHERE x = 1\nPARALLEL=2\n"
                                                                  << 2 << "quotation mark \" is not closed";
    QTest::newRow("a single quote left open")
        << "\n\nREMAP_DATAFILE='a.dbf:'b.dbf'" << 3 << "quotation mark ' is not closed";
    QTest::newRow("a value before any keyword") << "# start\nHR\nSCHEMAS=SCOTT" << 2 << "before any KEYWORD=value";
    QTest::newRow("a keyword without a value") << "SCHEMAS=HR\nNOLOGFILE=\n" << 2 << "NOLOGFILE has no value";
    QTest::newRow("a parenthesis left open") << "\nTABLES=(EMP, DEPT\n"
                                             << 2 << "parenthesis after TABLES= is not closed";
}

void tst_ParFile::malformed()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, problem);
    try {
        wizard::ParseParFile(text);
        QFAIL("the file was taken");
    } catch (const wizard::ParFileError &e) {
        QCOMPARE(e.line(), line);
        QVERIFY2(e.message().startsWith(QStringLiteral("Line %1: ").arg(line)), qPrintable(e.message()));
        QVERIFY2(e.message().contains(problem), qPrintable(e.message()));
    }
}

void tst_ParFile::readValues_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read");
    QTest::newRow("unquoted names in capitals") << "name"
                                                << "hr.employees"
                                                << "HR.EMPLOYEES";
    QTest::newRow("a quoted name keeps its case") << "name"
                                                  << "\"hr.employees\""
                                                  << "hr.employees";
    QTest::newRow("a quoted part of a dotted name") << "name"
                                                    << "scott.\"EmP\""
                                                    << "SCOTT.EmP";
    QTest::newRow("both parts quoted") << "name"
                                       << "\"HR\".\"Emp\""
                                       << "HR.Emp";
    QTest::newRow("a file entry: directory in capitals, file as written") << "file"
                                                                          << "dpump_dir2:Exp1.dmp"
                                                                          << "DPUMP_DIR2:Exp1.dmp";
    QTest::newRow("a file without directory") << "file"
                                              << "exp2%U.dmp"
                                              << "exp2%U.dmp";
    QTest::newRow("a quoted file name") << "file"
                                        << "DIR:\"my file.dmp\""
                                        << "DIR:my file.dmp";
    QTest::newRow("a double-quoted clause with an escaped quote") << "unquoted"
                                                                  << "\"WHERE \\\"Name\\\" = 'x'\""
                                                                  << "WHERE \"Name\" = 'x'";
    QTest::newRow("a single-quoted text keeps backslashes") << "unquoted"
                                                            << "'C:\\A.DBF'"
                                                            << "C:\\A.DBF";
    QTest::newRow("quotes that do not wrap the whole value stay") << "unquoted"
                                                                  << "TABLE:\"IN ('A')\""
                                                                  << "TABLE:\"IN ('A')\"";
}

void tst_ParFile::readValues()
{
    QFETCH(QString, form);
    QFETCH(QString, value);
    QFETCH(QString, read);
    if (form == QLatin1String("name"))
        QCOMPARE(wizard::NameOf(value), read);
    else if (form == QLatin1String("file"))
        QCOMPARE(wizard::FileEntryOf(value), read);
    else
        QCOMPARE(wizard::Unquoted(value), read);
}

void tst_ParFile::writtenForms_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    using wizard::DataFilterRow;
    using wizard::MetadataFilterRow;
    QTest::newRow("a name in capitals stays bare") << wizard::ParName("EMP_2$") << "EMP_2$";
    QTest::newRow("a mixed-case name is quoted") << wizard::ParName("MixedCase") << "\"MixedCase\"";
    QTest::newRow("a name with a blank is quoted") << wizard::ParName("MY TABLE") << "\"MY TABLE\"";
    QTest::newRow("a dotted name quotes only the part that needs it")
        << wizard::ParDottedName("SCOTT.EmP") << "SCOTT.\"EmP\"";
    QTest::newRow("a plain file name stays bare")
        << wizard::ParFileEntry("DATA_PUMP_DIR:exp_%U.dmp") << "DATA_PUMP_DIR:exp_%U.dmp";
    QTest::newRow("a file name with a blank or comma is quoted")
        << wizard::ParFileEntry("my file,1.dmp") << "\"my file,1.dmp\"";
    QTest::newRow("a value with a double quote goes in single quotes") << wizard::ParValue("a\"b") << "'a\"b'";
    QTest::newRow("a name list as Oracle's IN clause")
        << wizard::ParMetadataFilter(MetadataFilterRow{"TABLE", wizard::nameListKind, "EMP, DEPT", "Y"})
        << "TABLE:\"IN ('EMP','DEPT')\"";
    QTest::newRow("a name expression as written")
        << wizard::ParMetadataFilter(MetadataFilterRow{"INDEX", wizard::nameExpressionKind, "LIKE 'EMP%'", "Y"})
        << "INDEX:\"LIKE 'EMP%'\"";
    QTest::newRow("an object type alone")
        << wizard::ParMetadataFilter(MetadataFilterRow{"GRANT", wizard::nameExpressionKind, "", "N"}) << "GRANT";
    QTest::newRow("a query for one table")
        << wizard::ParQuery(DataFilterRow{"SUBQUERY", "Yes", "", 30, "WHERE deptno = 10", "SCOTT", "EMP"})
        << "SCOTT.EMP:\"WHERE deptno = 10\"";
    QTest::newRow("a query for every table")
        << wizard::ParQuery(DataFilterRow{"SUBQUERY", "Yes", "", 30, "WHERE ROWNUM < 10", "", ""})
        << "\"WHERE ROWNUM < 10\"";
    QTest::newRow("a quote inside a clause is escaped")
        << wizard::ParQuery(DataFilterRow{"SUBQUERY", "Yes", "", 30, "WHERE \"Id\" > 1", "", "T"})
        << "T:\"WHERE \\\"Id\\\" > 1\"";
    QTest::newRow("flashback time as Oracle's example writes it")
        << wizard::ParFlashbackTime(QDateTime(QDate(2012, 10, 27), QTime(13, 16, 0)))
        << "\"TO_TIMESTAMP('27-10-2012 13:16:00', 'DD-MM-YYYY HH24:MI:SS')\"";
    QTest::newRow("notes above the parameters, each line ended")
        << wizard::ParFileText({"first note", "second\nnote"}, {"SCHEMAS=HR"})
        << "# first note\n# second\n# note\nSCHEMAS=HR\n";
}

void tst_ParFile::writtenForms()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QCOMPARE(written, expected);
}

// What the writer quotes, the reader takes back unchanged.
void tst_ParFile::writtenFormsReadBack_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"EMP", "MixedCase", "MY TABLE", "A,B", "WITH#HASH", "lower"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_ParFile::writtenFormsReadBack()
{
    QFETCH(QString, name);
    const QList<ParParameter> parsed = wizard::ParseParFile(wizard::ParLine("TABLES", {wizard::ParName(name)}));
    QCOMPARE(parsed.size(), 1);
    QCOMPARE(parsed.first().values.size(), 1);
    QCOMPARE(wizard::NameOf(parsed.first().values.first()), name);
    const QString entry = QStringLiteral("DIR:") + name + QStringLiteral(".dmp");
    const QList<ParParameter> file = wizard::ParseParFile(wizard::ParLine("DUMPFILE", {wizard::ParFileEntry(entry)}));
    QCOMPARE(wizard::FileEntryOf(file.first().values.first()), entry);
}

void tst_ParFile::kindOfFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("only common parameters")
        << "SCHEMAS=HR\nDUMPFILE=a.dmp\nPARALLEL=2" << int(wizard::ParFileKind::Unknown);
    QTest::newRow("compression is export only") << "SCHEMAS=HR\nCOMPRESSION=ALL" << int(wizard::ParFileKind::Export);
    QTest::newRow("XML_CLOBS is an export option") << "DATA_OPTIONS=XML_CLOBS" << int(wizard::ParFileKind::Export);
    QTest::newRow("SQLFILE is import only") << "SQLFILE=ddl.sql" << int(wizard::ParFileKind::Import);
    QTest::newRow("a remap is import only") << "remap_schema=HR:HR2" << int(wizard::ParFileKind::Import);
    QTest::newRow("TABLE_EXISTS_ACTION is import only")
        << "TABLE_EXISTS_ACTION=APPEND" << int(wizard::ParFileKind::Import);
    QTest::newRow("constraint errors are an import option")
        << "DATA_OPTIONS=SKIP_CONSTRAINT_ERRORS" << int(wizard::ParFileKind::Import);
    QTest::newRow("both kinds") << "COMPRESSION=ALL\nTRANSFORM=OID:N" << -1;
}

void tst_ParFile::kindOfFile()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    if (kind >= 0) {
        QCOMPARE(int(wizard::ParFileKindOf(wizard::ParseParFile(text))), kind);
        return;
    }
    QVERIFY_THROWS_EXCEPTION(wizard::ParFileError, wizard::ParFileKindOf(wizard::ParseParFile(text)));
}

void tst_ParFile::flashbackTime_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QDateTime>("time");
    const QDateTime when(QDate(2012, 10, 27), QTime(13, 16, 0));
    QTest::newRow("TO_TIMESTAMP day first")
        << "\"TO_TIMESTAMP('27-10-2012 13:16:00', 'DD-MM-YYYY HH24:MI:SS')\"" << when;
    QTest::newRow("to_timestamp year first, any case")
        << "\"to_timestamp('2012-10-27 13:16:00','yyyy-mm-dd hh24:mi:ss')\"" << when;
    QTest::newRow("TIMESTAMP literal") << "\"TIMESTAMP '2012-10-27 13:16:00'\"" << when;
    QTest::newRow("the older bare form") << "\"'2012-10-27 13:16:00'\"" << when;
    QTest::newRow("another format is not taken") << "\"TO_TIMESTAMP('27/10/2012', 'DD/MM/YYYY')\"" << QDateTime();
    QTest::newRow("an expression is not taken") << "SYSTIMESTAMP" << QDateTime();
    QTest::newRow("an impossible date") << "\"TO_TIMESTAMP('31-02-2012 10:00:00', 'DD-MM-YYYY HH24:MI:SS')\""
                                        << QDateTime();
}

void tst_ParFile::flashbackTime()
{
    QFETCH(QString, value);
    QFETCH(QDateTime, time);
    QCOMPARE(wizard::FlashbackTimeOf(value).value_or(QDateTime()), time);
}

QTEST_GUILESS_MAIN(tst_ParFile)
#include "tst_parfile.moc"
