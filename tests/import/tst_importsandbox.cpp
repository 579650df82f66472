// Import jobs as the wizard builds them, sent the way Finish sends them (the creation block, then the
// definition block with the handle and the list binds) to the practice databases that play 10.1,
// 10.2, 11.2 and 12.1: SCOTT's tables come back under another schema with the same rows.
#include "SandboxTestSupport.h"

#include "db/PlSqlBlock.h"
#include "import/ImportScript.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "wizard/PlsqlText.h"

#include <QFile>
#include <QtTest>

using namespace importwiz;

class tst_ImportSandbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void remappedCopy_data();
    void remappedCopy();
};

namespace {

// The client-side path of a file in DATA_PUMP_DIR.
QString hostFile(const db::SessionPtr &session, const QString &database, const QString &name)
{
    const QString folder = sandboxtest::rows(session, "select directory_path from all_directories where "
                                                      "directory_name = 'DATA_PUMP_DIR'")
                               .value(0);
    const bool windows = folder.contains('\\');
    const QChar separator = windows ? '\\' : '/';
    return sandbox::SandboxPaths::hostPath(
        database, folder.endsWith(separator) ? folder + name : folder + separator + name, windows);
}

// SCOTT's schema written to `file` in DATA_PUMP_DIR.
void exportScott(const db::SessionPtr &session, const QString &file)
{
    db::PlSqlBlock(session, "DECLARE\n  hd NUMBER;\nBEGIN\n"
                            "  hd := DBMS_DATAPUMP.OPEN('EXPORT', 'SCHEMA');\n"
                            "  DBMS_DATAPUMP.ADD_FILE(hd, "
                                + wizard::literal(file)
                                + ", 'DATA_PUMP_DIR');\n"
                                  "  DBMS_DATAPUMP.METADATA_FILTER(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                  "  DBMS_DATAPUMP.START_JOB(hd);\nEND;")
        .execute();
}

// Finish's two steps: the handle from the creation block, then the definition block with the
// handle and every list bind it names.
void submit(const db::SessionPtr &session, const ImportScript &script)
{
    db::PlSqlBlock block(session, wizard::joinLines(script.create));
    db::Param &out = block.param("outHandle");
    out.direction = db::ParamDirection::Out;
    out.type = db::ParamType::Float;
    out.setFloat(-1);
    block.execute();
    const double handle = out.asFloat();
    block.setSql(wizard::joinLines(script.define));
    db::Param &in = block.param("handle");
    in.type = db::ParamType::Float;
    in.setFloat(handle);
    for (auto it = script.binds.begin(); it != script.binds.end(); ++it)
        block.param(it.key()).setString(it.value());
    block.execute();
}

QStringList sortedRows(const db::SessionPtr &session, const QString &table)
{
    QStringList rows = sandboxtest::rows(session, "select * from " + table);
    rows.sort();
    return rows;
}

} // namespace

void tst_ImportSandbox::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_ImportSandbox::remappedCopy_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("versionPrefix");
    QTest::addColumn<int>("mode");
    const std::pair<const char *, const char *> databases[] = {
        {"SANDBOX-10.1", "10.1."}, {"SANDBOX-10.2", "10.2."}, {"SANDBOX-11.2", "11.2."}, {"SANDBOX-12.1", "12.1."}};
    for (const auto &[database, prefix] : databases) {
        QTest::addRow("%s schema", database) << database << prefix << int(ImportMode::Schema);
        QTest::addRow("%s table", database) << database << prefix << int(ImportMode::Table);
    }
}

void tst_ImportSandbox::remappedCopy()
{
    QFETCH(QString, database);
    QFETCH(QString, versionPrefix);
    QFETCH(int, mode);
    const db::SessionPtr system = sandboxtest::logon("system", "manager", database);
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    const QString tag = mode == int(ImportMode::Schema) ? "schema" : "table";
    const QString dump = "scott_" + tag + ".dmp";
    exportScott(system, dump);

    ImportChoices c;
    c.mode = ImportMode(mode);
    c.jobName = "copy_" + tag;
    c.files.directory = "data_pump_dir";
    c.files.fileNames = dump;
    c.files.logFile = "copy_" + tag + ".log";
    c.content = "ALL";
    c.tableExists = "REPLACE";
    c.schemas.selected = {"SCOTT"};
    c.tables.selected = {"SCOTT.DEPT", "SCOTT.EMP"};
    const QString copy = "SCOTT_" + tag.toUpper();
    QVERIFY(AddRemap(c.remaps, {"REMAP_SCHEMA", "scott", copy, ""}).added);
    submit(system, BuildJobScript(c, {"system", versionPrefix, true}));

    const QString tablesOf = "select table_name from all_tables where owner = :o order by 1";
    const QStringList tables =
        c.mode == ImportMode::Table ? QStringList{"DEPT", "EMP"} : sandboxtest::rows(system, tablesOf, "o=SCOTT");
    QVERIFY(tables.size() >= 2);
    QCOMPARE(sandboxtest::rows(system, tablesOf, "o=" + copy), tables);
    for (const QString &table : tables)
        QCOMPARE(sortedRows(system, copy + '.' + table), sortedRows(system, "SCOTT." + table));
    QFile log(hostFile(system, database, c.files.logFile));
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    const QByteArray text = log.readAll();
    QVERIFY2(text.contains("\"SYSTEM\".\"COPY_" + tag.toUpper().toUtf8() + "\" successfully completed"),
             text.constData());
    log.close();
    QVERIFY(log.remove());
    QVERIFY(QFile::remove(hostFile(system, database, dump)));
}

QTEST_GUILESS_MAIN(tst_ImportSandbox)
#include "tst_importsandbox.moc"
