// Export jobs as the wizard builds and submits them, run on the practice databases that play 10.1,
// 10.2, 11.2 and 12.1: every mode and option runs to its end inside START_JOB and leaves its log and
// a dump file set holding exactly the users, tablespaces, tables and rows that were chosen; the
// failures of a submission are told the way the wizard tells them and leave no job behind.
#include "SandboxTestSupport.h"

#include "db/PlSqlBlock.h"
#include "db/Script.h"
#include "export/ExportScript.h"
#include "export/ExportSubmit.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/datapump/DumpFile.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/Interaction.h"
#include "ui/RecordingInteraction.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

using namespace sandboxtest;
using exportwiz::ExportChoices;
using exportwiz::ExportMode;

// Registers ExportChoices with the meta-type system so QTest can hold it in a data column and
// QFETCH can copy it back out for each row.
Q_DECLARE_METATYPE(exportwiz::ExportChoices)

namespace {

// One practice database as the tests address it: the name used to log on and key the sandbox
// folders, and the version prefix handed to the script builder through facts().
struct Database {
    const char *name;
    // Kept with its trailing dot, e.g. "10.2.", so that the data functions can compare it whole
    // against the four literal prefixes.
    const char *versionPrefix;
    // Chooses the folder form and host-path mapping in dumpFolder() and the directory path in the
    // read-only setup. It is set only for SANDBOX-10.2.
    bool windows;
};

// Every data row of completedJobs and refusedJobs is repeated once per entry here. initTestCase
// also zeroes the job seconds of each entry, but not those of linkedDatabase, which networkExport
// does itself.
const Database databases[] = {{"SANDBOX-10.1", "10.1.", false},
                              {"SANDBOX-10.2", "10.2.", true},
                              {"SANDBOX-11.2", "11.2.", false},
                              {"SANDBOX-12.1", "12.1.", false}};

// The database whose private link SCOTT_REMOTE leads to SCOTT on SANDBOX-11.2.
const Database linkedDatabase = {"SANDBOX", "11.2.", false};

// Looks a database up by the name stored in a data row. linkedDatabase is checked first because it
// is not in the array. Any unknown name falls back to the first entry, SANDBOX-10.1, instead of
// failing.
const Database &databaseNamed(const QString &name)
{
    if (name == QLatin1String(linkedDatabase.name))
        return linkedDatabase;
    for (const Database &d : databases)
        if (name == QLatin1String(d.name))
            return d;
    return databases[0];
}

// The host folder behind DATA_PUMP_DIR.
QString dumpFolder(const Database &d)
{
    // Maps the server-side path of DATA_PUMP_DIR to the host folder that the sandbox keeps for
    // that database. The 10.2 entry uses a backslash-ended drive path and the others a Unix path,
    // so the joins below add one more '/' to either form.
    return sandbox::SandboxPaths::hostPath(
        QLatin1String(d.name),
        d.windows ? QStringLiteral("C:\\DP\\") : QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), d.windows);
}

// SYSTEM and BASIC_USER have passwords of their own. Every other user, SCOTT and HR included, logs
// on with the same shared password.
QString passwordOf(const QString &user)
{
    if (user == QLatin1String("SYSTEM"))
        return QStringLiteral("manager");
    if (user == QLatin1String("BASIC_USER"))
        return QStringLiteral("basic");
    return QStringLiteral("tiger");
}

// A job as the wizard leaves it after its pages were filled in: the mode's selection, one dump
// file and one log file named after the job in DATA_PUMP_DIR, everything else at its default.
ExportChoices choices(ExportMode mode, const QString &job)
{
    // A new ExportChoices carries the wizard's defaults. Only the fields set below differ from
    // them.
    ExportChoices c;
    c.mode = mode;
    c.jobName = job;
    c.files.directory = QStringLiteral("DATA_PUMP_DIR");
    // File names are the lower-cased job name, e.g. "X_SCHEMA" gives "x_schema.dmp" and
    // "x_schema.log". Rows that copy a set of choices under a new job name must therefore rename
    // both files too.
    c.files.fileNames = job.toLower() + QStringLiteral(".dmp");
    c.files.writeLog = true;
    c.files.logFile = job.toLower() + QStringLiteral(".log");
    c.contentChoices = exportwiz::contentTypes();
    c.content = QStringLiteral("ALL");
    // A minute before the current second, so a row that switches to FLASHBACK_TIME asks for a
    // moment that has already passed.
    c.flashbackTime = exportwiz::currentSecond().addSecs(-60);
    // Each mode gets the smallest selection its page needs: SCOTT's schema, SCOTT's DEPT and EMP,
    // the USERS tablespace, or ARCHIVE for a transportable export. Full mode needs none.
    switch (mode) {
    case ExportMode::Full: break;
    case ExportMode::Schema: c.schemas.selected = {QStringLiteral("SCOTT")}; break;
    case ExportMode::Table:
        c.tableSchema = QStringLiteral("SCOTT");
        c.tables.selected = {QStringLiteral("SCOTT.DEPT"), QStringLiteral("SCOTT.EMP")};
        break;
    case ExportMode::Tablespace: c.tablespaces.selected = {QStringLiteral("USERS")}; break;
    case ExportMode::Transportable: c.transportable.selected = {QStringLiteral("ARCHIVE")}; break;
    }
    return c;
}

wizard::MetadataFilterRow metadataRow(const QString &type, const QString &kind, const QString &expression)
{
    // One row of the metadata filter page. An empty expression, as in the path filters below,
    // selects by object type alone.
    wizard::MetadataFilterRow r;
    r.objectType = type;
    r.kind = kind;
    r.expression = expression;
    return r;
}

// One row of the data filter page. With an empty table, as the SAMPLE row passes, schema and table
// stay unset and the row names no single table; otherwise it is bound to that SCOTT table.
wizard::DataFilterRow dataRow(const QString &name, const QString &table)
{
    wizard::DataFilterRow r;
    r.name = name;
    if (!table.isEmpty()) {
        r.schema = QStringLiteral("SCOTT");
        r.table = table;
    }
    return r;
}

// What a dump file set holds: user and tablespace names, and per table its index names and the
// values of its first column, row by row.
struct DumpContents {
    // Names come in the order the records are written. Only the table list is compared in that
    // order; the others are sorted before comparing.
    QStringList users;
    QStringList tablespaces;
    QStringList tables; // "OWNER.TABLE" in the order written
    // Table to the name of its first column. The tests use it to query the same column from the
    // live table and compare its values with the dump.
    QMap<QString, QString> firstColumn;
    // Table to the sorted text of its first column, one entry per exported row. A table with no
    // row records still has an empty entry.
    QMap<QString, QStringList> keys;
    // Index names of every table in the set, merged into one sorted list.
    QStringList indexes;
};

DumpContents readDump(const QString &path, const QString &password)
{
    DumpContents d;
    // The password decrypts encrypted sets. Rows with no encryption pass an empty one.
    sandbox::dump::Reader reader({path}, password);
    // On any open failure the empty result comes back. The comparisons that follow then fail on
    // missing users, tables and keys, and no error is raised here.
    if (reader.open() != sandbox::dump::Reader::Failure::None)
        return d;
    while (std::optional<sandbox::dump::Record> r = reader.next()) {
        const QJsonObject &def = r->definition;
        // Records of kind 'U', 'S', 'T' and 'R' fill users, tablespaces, tables and rows. Records
        // of any other kind are skipped.
        if (r->kind == 'U') {
            d.users << def[QStringLiteral("name")].toString();
        } else if (r->kind == 'S') {
            d.tablespaces << def[QStringLiteral("name")].toString();
        } else if (r->kind == 'T') {
            const QString table =
                def[QStringLiteral("owner")].toString() + QLatin1Char('.') + def[QStringLiteral("name")].toString();
            d.tables << table;
            d.firstColumn[table] =
                def[QStringLiteral("columns")].toArray().first().toObject()[QStringLiteral("name")].toString();
            // Creates the table's key list even if no rows follow. A table exported without data
            // then still counts as present at contains(), and compares equal to an empty list.
            d.keys[table];
            for (const QJsonValue &i : def[QStringLiteral("indexes")].toArray())
                d.indexes << i.toObject()[QStringLiteral("name")].toString();
        } else if (r->kind == 'R') {
            // A row record names its table by position in the list of table records read so far.
            // For a position out of range, QStringList::value gives an empty string, so those rows
            // collect under an empty key that no check asks for.
            QStringList &keys = d.keys[d.tables.value(r->table)];
            for (const std::vector<QVariant> &row : r->rows)
                keys << row.front().toString();
        }
    }
    // Sorting makes the keys comparable with query results, whatever order the rows were written
    // in.
    for (QStringList &k : d.keys)
        k.sort();
    d.indexes.sort();
    return d;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Reads the last non-empty line of a file, e.g. "a\r\nb\r\n" gives "b". A missing file gives a
// marker naming the path, which cannot match the completion text the caller looks for.
QString lastLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file %1>").arg(path);
    const QStringList lines =
        QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

QString fileText(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file reads as an empty string. Its callers use it both for failure
    // messages and for content checks.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What refusedJobs arranges on the server or disk before the submission: nothing, a live job
// already holding the name, a directory the user may only read, or a dump file that already
// exists.
enum class Setup { None, JobNameInUse, ReadOnlyDirectory, ExistingDumpFile };

} // namespace

// Lets Setup be a QTest column type, as with ExportChoices above.
Q_DECLARE_METATYPE(Setup)

class tst_ExportSandbox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void completedJobs_data();
    void completedJobs();
    void refusedJobs_data();
    void refusedJobs();
    void networkExport_data();
    void networkExport();

private:
    db::SessionPtr session(const QString &database, const QString &user);
    exportwiz::SessionFacts facts(const QString &database, const QString &user) const;
    QStringList jobsOf(const QString &database, const QString &owner);

    // One session per "DATABASE/USER" key, e.g. "SANDBOX-11.2/SCOTT". It is created on first use
    // and reused by every later row and test function.
    QMap<QString, db::SessionPtr> m_sessions;
    // Installed as the global interaction for the whole run, so any message a submission shows is
    // recorded here instead of being displayed.
    ui::RecordingInteraction m_ui;
};

void tst_ExportSandbox::initTestCase()
{
    // Applies the sandbox support's temporary root before any session is opened.
    useTemporaryRoot();
    // Zero job seconds for every practice database, before any job is submitted.
    for (const Database &d : databases)
        sandbox::DataPumpJobs::setJobSeconds(QLatin1String(d.name), 0);
    ui::setInteraction(&m_ui);
}

void tst_ExportSandbox::cleanupTestCase()
{
    // Uninstalled before the recorder member is destroyed with the test object, so the global
    // interaction never points at it afterwards.
    ui::setInteraction(nullptr);
    m_sessions.clear();
}

void tst_ExportSandbox::init()
{
    // Clears what was recorded before every data row. The checks of shown messages and texts then
    // see only the current submission.
    m_ui.clear();
}

db::SessionPtr tst_ExportSandbox::session(const QString &database, const QString &user)
{
    // No user appears in mixed case across rows, so the plain concatenation is enough to tell
    // sessions apart.
    const QString key = database + QLatin1Char('/') + user;
    if (!m_sessions.contains(key))
        m_sessions.insert(key, logon(user, passwordOf(user), database));
    return m_sessions.value(key);
}

exportwiz::SessionFacts tst_ExportSandbox::facts(const QString &database, const QString &user) const
{
    // The user, the database's version prefix, and a flag that is true only for SYSTEM. This is
    // all the script builder is told about the session.
    return {user, QLatin1String(databaseNamed(database).versionPrefix), user == QLatin1String("SYSTEM")};
}

// The jobs the views show for the owner, with their states.
QStringList tst_ExportSandbox::jobsOf(const QString &database, const QString &owner)
{
    // Runs as SYSTEM so it sees every owner's jobs. Sorting by name makes the result comparable
    // with a fixed list, and an empty list means the owner has no job at all.
    return rows(session(database, QStringLiteral("SYSTEM")),
                QStringLiteral("select job_name, state from dba_datapump_jobs where owner_name = :o order by 1"),
                QStringLiteral("o=") + owner);
}

// Columns: the database, the user, the wizard's choices; the tables the dump file set must hold
// ("OWNER.TABLE" with all rows, "OWNER.TABLE WHERE ..." with the rows of that condition,
// "OWNER.TABLE -" with none, "OWNER.TABLE ~" with a sample of them) and whether those are all of
// them; the users and tablespaces it must hold (all of them); whether the tables' indexes travel;
// header items of the dump file ("14=1,18=0"); a text the log must hold.
void tst_ExportSandbox::completedJobs_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<ExportChoices>("choices");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<bool>("allTables");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QStringList>("tablespaces");
    QTest::addColumn<bool>("indexes");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("logText");

    const QString scott = QStringLiteral("SCOTT"), system = QStringLiteral("SYSTEM");
    const QStringList scottTables = {"SCOTT.BONUS", "SCOTT.DEPT", "SCOTT.EMP", "SCOTT.SALES_HIST", "SCOTT.SALGRADE"};
    const QString nameExpr = wizard::nameExpressionKind, nameList = wizard::nameListKind;

    // One block of rows per practice database. Each tag is prefixed with the database name, e.g.
    // "SANDBOX-10.2 schema".
    for (const Database &d : databases) {
        const QString db = QLatin1String(d.name);
        const QString prefix = QLatin1String(d.versionPrefix);
        const bool v101 = prefix == QLatin1String("10.1."), v102 = prefix == QLatin1String("10.2.");
        // v11 holds for both 11.2 and 12.1. v121 only changes the tags of the compression rows.
        const bool v11 = !v101 && !v102, v121 = prefix == QLatin1String("12.1.");
        // Defaults: the listed tables are all of them, no users or tablespaces are expected,
        // indexes travel, and there is no header or log check. Rows state only what differs.
        auto row = [&](const char *tag, const QString &user, const ExportChoices &c, const QStringList &tables,
                       bool all = true, const QStringList &users = {}, const QStringList &tablespaces = {},
                       bool indexes = true, const QString &header = {}, const QString &logText = {}) {
            QTest::addRow("%s %s", d.name, tag)
                << db << user << c << tables << all << users << tablespaces << indexes << header << logText;
        };

        // The five modes.
        row("full", system, choices(ExportMode::Full, "X_FULL"),
            {"HR.DEPARTMENTS", "HR.EMPLOYEES", "HR.REGIONS", "SCOTT.DEPT", "SCOTT.EMP", "SCOTT.SALES_HIST"}, false,
            {"BASIC_USER", "HR", "LINK_MAKER", "NO_PUMP", "PUMP_ADMIN", "SCOTT"}, {"APPDATA", "ARCHIVE", "USERS"});
        // Only the tablespace definition and the named log line are expected. The empty table list
        // leaves no rows to check and no indexes to expect.
        row("transportable", system, choices(ExportMode::Transportable, "X_TTS"), {}, true, {}, {"ARCHIVE"}, true, {},
            QStringLiteral("Datafiles required for transportable tablespace ARCHIVE:"));
        row("schema", scott, choices(ExportMode::Schema, "X_SCHEMA"), scottTables);
        row("table", scott, choices(ExportMode::Table, "X_TABLE"), {"SCOTT.DEPT", "SCOTT.EMP"});
        // SALES_HIST has one of its two partitions in USERS, which is enough; an unprivileged user
        // gets only the tables of his own schema.
        row("tablespace", scott, choices(ExportMode::Tablespace, "X_TBS"), scottTables);

        {
            // Estimating by statistics leaves no dump file. completedJobs checks the log's
            // per-table estimates against scottTables, in that order.
            ExportChoices c = choices(ExportMode::Schema, "X_ESTIMATE");
            c.estimateOnly = true;
            c.estimateType = QStringLiteral("STATISTICS");
            row("estimate only", scott, c, scottTables, true, {}, {}, true, {},
                QStringLiteral("Total estimation using STATISTICS method"));
        }
        {
            ExportChoices c = choices(ExportMode::Schema, "X_DEGREE");
            c.degree = 4;
            row("degree 4", scott, c, scottTables);
        }
        {
            // The practice server keeps no system change numbers: any SCN reads the current rows.
            ExportChoices c = choices(ExportMode::Schema, "X_SCN");
            // Each row needs its own job name and file names, because an existing dump file makes
            // a submission fail, as the "dump file exists" refused row shows. Both flashback rows
            // share these choices, so the second renames its job and files.
            c.flashback = true;
            c.flashbackScn = QStringLiteral("1000000");
            row("flashback scn", scott, c, scottTables);
            c.jobName = QStringLiteral("X_FLASHTIME");
            c.files.fileNames = QStringLiteral("x_flashtime.dmp");
            c.files.logFile = QStringLiteral("x_flashtime.log");
            c.flashbackKind = QStringLiteral("FLASHBACK_TIME");
            row("flashback time", scott, c, scottTables);
        }
        {
            ExportChoices c = choices(ExportMode::Schema, "X_DATAONLY");
            c.content = QStringLiteral("DATA_ONLY");
            // Rows travel without index definitions, so indexes is false and the dump must list
            // none.
            row("content data only", scott, c, scottTables, true, {}, {}, false);
            c = choices(ExportMode::Table, "X_METAONLY");
            c.content = QStringLiteral("METADATA_ONLY");
            // The trailing "-" demands the table be present with no rows at all.
            row("content metadata only", scott, c, {"SCOTT.DEPT -", "SCOTT.EMP -"});
            // An estimate of metadata alone is no estimate: the dump is written.
            c.jobName = QStringLiteral("X_METAESTIMATE");
            c.files.fileNames = QStringLiteral("x_metaestimate.dmp");
            c.files.logFile = QStringLiteral("x_metaestimate.log");
            c.estimateOnly = true;
            row("estimate of metadata only", scott, c, {"SCOTT.DEPT -", "SCOTT.EMP -"});
        }
        {
            // Only the tablespace definitions: a job with something to do all the same.
            ExportChoices c = choices(ExportMode::Full, "X_TABLESPACES");
            // A TABLESPACE filter with an empty expression keeps only that object type. The set
            // then holds the three tablespaces and no tables.
            c.metadataFilters.selected = {metadataRow("TABLESPACE", nameExpr, {})};
            row("full tablespaces only", system, c, {}, true, {}, {"APPDATA", "ARCHIVE", "USERS"});
        }
        {
            ExportChoices c = choices(ExportMode::Schema, "X_INCPATH");
            c.metadataFilters.selected = {metadataRow("TABLE", nameExpr, {})};
            row("include path", scott, c, scottTables);
            c = choices(ExportMode::Schema, "X_EXCPATH");
            c.metadataFilters.mode = QStringLiteral("EXCLUDE");
            // Excluding INDEX empties the dump's index list, so indexes is false. STATISTICS is
            // excluded alongside it and adds no check of its own.
            c.metadataFilters.selected = {metadataRow("INDEX", nameExpr, {}), metadataRow("STATISTICS", nameExpr, {})};
            row("exclude path", scott, c, scottTables, true, {}, {}, false);
        }
        // 10.1 names the filter's last argument object_type; the wizard's object_path does not
        // compile there (as on Oracle 10.1), so the named filters run from 10.2 on.
        if (!v101) {
            ExportChoices c = choices(ExportMode::Schema, "X_INCEXPR");
            // LIKE 'S%' keeps only the two SCOTT tables whose names begin with S.
            c.metadataFilters.selected = {metadataRow("TABLE", nameExpr, "LIKE 'S%'")};
            row("include name expression", scott, c, {"SCOTT.SALES_HIST", "SCOTT.SALGRADE"});
            c = choices(ExportMode::Schema, "X_INCLIST");
            c.metadataFilters.selected = {metadataRow("TABLE", nameList, "EMP, DEPT")};
            row("include name list", scott, c, {"SCOTT.DEPT", "SCOTT.EMP"});
            c = choices(ExportMode::Schema, "X_EXCLIST");
            c.metadataFilters.mode = QStringLiteral("EXCLUDE");
            c.metadataFilters.selected = {metadataRow("TABLE", nameList, "BONUS, SALGRADE")};
            row("exclude name list", scott, c, {"SCOTT.DEPT", "SCOTT.EMP", "SCOTT.SALES_HIST"});
        }
        {
            ExportChoices c = choices(ExportMode::Schema, "X_ROWS");
            wizard::DataFilterRow r = dataRow("INCLUDE_ROWS", "EMP");
            // INCLUDE_ROWS set to "No" on EMP keeps EMP's definition but drops its rows. The other
            // tables keep theirs.
            r.includeRows = QStringLiteral("No");
            c.dataFilters.selected = {r};
            row("include rows", scott, c,
                {"SCOTT.BONUS", "SCOTT.DEPT", "SCOTT.EMP -", "SCOTT.SALES_HIST", "SCOTT.SALGRADE"});
            c = choices(ExportMode::Schema, "X_SUBQUERY");
            r = dataRow("SUBQUERY", "EMP");
            // The condition is compared verbatim. completedJobs appends it to "select <first
            // column> from SCOTT.EMP " and expects exactly the rows it returns.
            r.subquery = QStringLiteral("WHERE deptno = 10");
            c.dataFilters.selected = {r};
            row("subquery", scott, c,
                {"SCOTT.BONUS", "SCOTT.DEPT", "SCOTT.EMP WHERE deptno = 10", "SCOTT.SALES_HIST", "SCOTT.SALGRADE"});
            // SALES_2013 holds the sales of 2013: the seed's sales 3 and 4.
            c = choices(ExportMode::Table, "X_PARTITION");
            c.tables.selected = {QStringLiteral("SCOTT.SALES_HIST")};
            r = dataRow("PARTITION_EXPR", "SALES_HIST");
            r.partitions = QStringLiteral("SALES_2013");
            c.dataFilters.selected = {r};
            // The partition filter is checked as the equivalent row condition on the table, not by
            // partition.
            row("partition expression", scott, c, {"SCOTT.SALES_HIST WHERE sale_id > 2"});
        }
        // SAMPLE came with 10.2.
        if (!v101) {
            ExportChoices c = choices(ExportMode::Schema, "X_SAMPLE");
            wizard::DataFilterRow r = dataRow("SAMPLE", {});
            // With no table named, the sample applies to every table. Each is marked "~", and only
            // the total kept across them must be strictly between none and all.
            r.samplePercent = 50;
            c.dataFilters.selected = {r};
            row("sample", scott, c,
                {"SCOTT.BONUS ~", "SCOTT.DEPT ~", "SCOTT.EMP ~", "SCOTT.SALES_HIST ~", "SCOTT.SALGRADE ~"});
        }
        {
            ExportChoices c = choices(ExportMode::Schema, "X_QUOTE");
            // The apostrophe has to survive into the job script. The host path that completedJobs
            // builds from this name must then find both files under it.
            c.files.fileNames = QStringLiteral("it's.dmp");
            c.files.logFile = QStringLiteral("it's.log");
            row("quote in file name", scott, c, scottTables);
        }

        // 10.2 takes the compression as an argument of OPEN.
        if (v102) {
            ExportChoices c = choices(ExportMode::Schema, "X_NOCOMPRESS");
            c.compression = QStringLiteral("NONE");
            // The header check reads one header item by its position and compares its text. "14=0"
            // here is checked against item 14 of the inspected dump file.
            row("open compression none", scott, c, scottTables, true, {}, {}, true, "14=0");
            c = choices(ExportMode::Schema, "X_COMPRESS");
            row("open compression metadata", scott, c, scottTables, true, {}, {}, true, "14=1");
        }
        if (v11) {
            ExportChoices c = choices(ExportMode::Schema, "X_COMPRESSALL");
            c.compression = QStringLiteral("ALL");
            c.compressionAlgorithm = QStringLiteral("MEDIUM");
            row(v121 ? "compression all medium" : "compression all", scott, c, scottTables, true, {}, {}, true,
                "14=1,18=1");
            c = choices(ExportMode::Schema, "X_COMPRESSDATA");
            c.compression = QStringLiteral("DATA_ONLY");
            c.compressionAlgorithm = QStringLiteral("HIGH");
            row(v121 ? "compression data only high" : "compression data only", scott, c, scottTables, true, {}, {},
                true, "14=0,18=1");
            c = choices(ExportMode::Schema, "X_XMLCLOB");
            c.xmlAsClob = true;
            row("xmltype as clob", scott, c, scottTables);
            c = choices(ExportMode::Schema, "X_USERMETA");
            c.recreateSchemas = true;
            c.schemas.selected = {QStringLiteral("HR"), QStringLiteral("SCOTT")};
            // SYSTEM exports two schemas with their user definitions. HR's tables come first
            // because the dump lists them in the order written.
            row("user metadata", system, c, QStringList{"HR.DEPARTMENTS", "HR.EMPLOYEES", "HR.REGIONS"} + scottTables,
                true, {"HR", "SCOTT"});
            c = choices(ExportMode::Schema, "X_ENCRYPTALL");
            c.encrypt = true;
            c.encryptContent = QStringLiteral("ALL");
            c.encryptAlgorithm = QStringLiteral("AES256");
            c.password = c.passwordConfirm = QStringLiteral("it's secret");
            // The same password goes to readDump, so an encrypted set can only be read back with
            // the password the job was given.
            row("encryption all password", scott, c, scottTables, true, {}, {}, true, "19=1,20=1,22=3");
            c = choices(ExportMode::Schema, "X_ENCRYPTDATA");
            c.encrypt = true;
            c.encryptContent = QStringLiteral("DATA_ONLY");
            c.password = c.passwordConfirm = QStringLiteral("open sesame");
            row("encryption data only password", scott, c, scottTables, true, {}, {}, true, "19=0,20=1,22=3");
            // Encrypted columns keep their own algorithm: the job names none.
            c = choices(ExportMode::Schema, "X_ENCRYPTCOLS");
            c.encrypt = true;
            c.encryptContent = QStringLiteral("ENCRYPTED_COLUMNS_ONLY");
            c.password = c.passwordConfirm = QStringLiteral("columns");
            // No header items are checked for this row, only contents readable with the job's
            // password.
            row("encrypted columns only", scott, c, scottTables);
        }
    }
}

void tst_ExportSandbox::completedJobs()
{
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(ExportChoices, choices);
    QFETCH(QStringList, tables);
    QFETCH(bool, allTables);
    QFETCH(QStringList, users);
    QFETCH(QStringList, tablespaces);
    QFETCH(bool, indexes);
    QFETCH(QString, header);
    QFETCH(QString, logText);

    const db::SessionPtr s = session(database, user);
    // The script is built from the row's choices and the session facts, then submitted as the
    // row's user. Any recorded texts are printed if it fails or if a message was shown.
    const exportwiz::SubmitOutcome outcome = exportwiz::SubmitJob(
        s, exportwiz::BuildJobScript(choices, facts(database, user)), choices.jobName, nullptr, {});
    QVERIFY2(outcome.ok, qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    QVERIFY2(m_ui.shown().empty(), qPrintable(m_ui.texts().join(QLatin1Char('\n'))));

    // Done and gone: the master table went with the job's row in the views.
    const QString job = choices.jobName.toUpper();
    // The owner must have no job left in the views, which also covers jobs left by earlier rows of
    // the same user.
    QCOMPARE(jobsOf(database, user), QStringList());
    // Master tables are named after their job in the owner's schema. A remaining table of that
    // name means the job left its state behind.
    QCOMPARE(
        rows(s, QStringLiteral("select table_name from user_tables where table_name = :j"), QStringLiteral("j=") + job),
        QStringList());

    const Database &d = databaseNamed(database);
    const QString folder = dumpFolder(d) + QLatin1Char('/');
    const QString log = folder + choices.files.logFile;
    // The log's last line must open with the completion text, e.g. "Job "SCOTT"."X_SCHEMA"
    // successfully completed at ".
    QVERIFY2(lastLine(log).startsWith(QStringLiteral("Job \"%1\".\"%2\" successfully completed at ").arg(user, job)),
             qPrintable(fileText(log)));
    QVERIFY2(logText.isEmpty() || fileText(log).contains(logText), qPrintable(fileText(log)));

    const QString dump = folder + choices.files.fileNames;
    // An estimate with content METADATA_ONLY still writes a dump, so it takes the full path below.
    if (choices.estimateOnly && choices.content != QLatin1String("METADATA_ONLY")) {
        // No dump file; the log estimates each table, then gives the total.
        QVERIFY(!QFile::exists(dump));
        // Matches lines such as `.  estimated "SCOTT"."EMP"` and captures owner and table. Their
        // order in the log must equal the row's table list.
        static const QRegularExpression estimated(QStringLiteral("^\\.  estimated \"([^\"]+)\"\\.\"([^\"]+)\""));
        const QStringList lines = fileText(log).split(QRegularExpression(QStringLiteral("\r?\n")));
        QStringList estimatedTables;
        qsizetype lastEstimate = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (const QRegularExpressionMatch m = estimated.match(lines.at(i)); m.hasMatch()) {
                estimatedTables << m.captured(1) + QLatin1Char('.') + m.captured(2);
                lastEstimate = i;
            }
        QCOMPARE(estimatedTables, tables);
        // The line after the last estimate must start with the row's total text. With no estimate
        // at all, lastEstimate stays -1, so the check falls on the first line.
        QVERIFY2(lines.value(lastEstimate + 1).startsWith(logText), qPrintable(fileText(log)));
        return;
    }
    const std::optional<std::pair<int, sandbox::dump::HeaderItems>> kind = sandbox::dump::inspect(dump);
    // inspect must recognise the file and report 1 as its first value before any header item is
    // read. The header must also name the job as "OWNER"."JOB" at item 8.
    QVERIFY2(kind && kind->first == 1, qPrintable(dump));
    QCOMPARE(kind->second.at(8), QStringLiteral("\"%1\".\"%2\"").arg(user, job));
    // Each "index=value" item is rebuilt from the real header, e.g. "18=1" becomes "18=" plus item
    // 18, and must equal the item as written.
    for (const QString &item : header.split(QLatin1Char(','), Qt::SkipEmptyParts))
        QCOMPARE(item.section(QLatin1Char('='), 0, 0) + QLatin1Char('=')
                     + kind->second.at(item.section(QLatin1Char('='), 0, 0).toInt()),
                 item);

    const DumpContents contents = readDump(dump, choices.password);
    // Expected users and tablespaces are written sorted in the data, because only the dump's side
    // is sorted here.
    QCOMPARE(sorted(contents.users), users);
    QCOMPARE(sorted(contents.tablespaces), tablespaces);
    QStringList expectedTables;
    // Strips the marker after the first space, e.g. "SCOTT.EMP WHERE deptno = 10" gives
    // "SCOTT.EMP". The table order is then compared exactly when the row says the list is
    // complete.
    for (const QString &t : tables)
        expectedTables << t.section(QLatin1Char(' '), 0, 0);
    if (allTables)
        QCOMPARE(contents.tables, expectedTables);
    const db::SessionPtr dba = session(database, QStringLiteral("SYSTEM"));
    QStringList expectedIndexes;
    qsizetype sampled = 0, sampledFrom = 0;
    for (const QString &t : tables) {
        const QString table = t.section(QLatin1Char(' '), 0, 0);
        const QString rest = t.section(QLatin1Char(' '), 1);
        QVERIFY2(contents.keys.contains(table), qPrintable(table));
        // The trailing space lets a row condition be appended directly. For the subquery row this
        // yields "select EMPNO from SCOTT.EMP WHERE deptno = 10", if EMPNO is the dump's first
        // column.
        const QString source = QStringLiteral("select %1 from %2 ").arg(contents.firstColumn.value(table), table);
        const QStringList all = sorted(rows(dba, source));
        const QStringList exported = contents.keys.value(table);
        if (rest == QLatin1String("-")) {
            QCOMPARE(exported, QStringList());
        } else if (rest == QLatin1String("~")) {
            for (const QString &key : exported)
                QVERIFY2(all.contains(key), qPrintable(table + QLatin1Char(' ') + key));
            sampled += exported.size();
            sampledFrom += all.size();
        } else {
            // Plain entries have an empty rest, so this compares with every row of the table.
            // Entries with a condition compare with the rows it selects.
            QCOMPARE(exported, sorted(rows(dba, source + rest)));
        }
        // Collects the live indexes of each listed table as SYSTEM sees them. They are checked
        // only when the list is complete, and then must be all or, with indexes false, none.
        expectedIndexes << rows(
            dba,
            QStringLiteral("select index_name from all_indexes where table_owner = :o and "
                           "table_name = :t"),
            QStringLiteral("o=%1,t=%2").arg(table.section(QLatin1Char('.'), 0, 0), table.section(QLatin1Char('.'), 1)));
    }
    // A sample keeps some of the rows, not none and not all.
    QVERIFY2(sampledFrom == 0 || (sampled > 0 && sampled < sampledFrom),
             qPrintable(QStringLiteral("%1 of %2 rows").arg(sampled).arg(sampledFrom)));
    if (allTables)
        QCOMPARE(contents.indexes, indexes ? sorted(expectedIndexes) : QStringList());
}

// Columns: the database, the user, the wizard's choices, what the server is given before the
// submission, and the icon and the texts of the one message shown.
void tst_ExportSandbox::refusedJobs_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<ExportChoices>("choices");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("texts");

    const QString scott = QStringLiteral("SCOTT");
    const int info = int(ui::MessageIcon::Information), error = int(ui::MessageIcon::Error);
    for (const Database &d : databases) {
        const QString db = QLatin1String(d.name);
        // True for 11.2 and 12.1, the databases that get the encryption and user metadata rows.
        const bool v11 = !QByteArray(d.versionPrefix).startsWith("10.");
        auto row = [&](const char *tag, const QString &user, const ExportChoices &c, Setup setup, int icon,
                       const QStringList &texts) {
            QTest::addRow("%s %s", d.name, tag) << db << user << c << setup << icon << texts;
        };
        // The job name is given in lower case, yet the message quotes it upper-cased, as the setup
        // also opens it under the upper-cased name.
        row("job name in use", scott, choices(ExportMode::Schema, "busy_job"), Setup::JobNameInUse, info,
            {"The job with the name \"BUSY_JOB\" already exists. Please, specify another job name."});
        ExportChoices c = choices(ExportMode::Schema, "R_LOGDIR");
        // The directory prefix sends the log file to READ_ONLY_DIR, leaving the dump in
        // DATA_PUMP_DIR.
        c.files.logFile = QStringLiteral("READ_ONLY_DIR:r_logdir.log");
        row("log directory without write", scott, c, Setup::ReadOnlyDirectory, error,
            {"ORA-39002: invalid operation", "ORA-39070: Unable to open the log file.",
             "ORA-39087: directory name READ_ONLY_DIR is invalid"});
        row("dump file exists", scott, choices(ExportMode::Schema, "R_EXISTS"), Setup::ExistingDumpFile, error,
            {"ORA-39001: invalid argument value", "ORA-39000: bad dump file specification",
             "ORA-31641: unable to create dump file", "ORA-27038: created file already exists"});
        // BASIC_USER may log on but cannot create the master table, so the job never comes to
        // exist.
        row("user without create table", QStringLiteral("BASIC_USER"), choices(ExportMode::Schema, "R_NOTABLE"),
            Setup::None, info,
            {"Unable to create Oracle Data Pump job. The possible cause could be that the user \"BASIC_USER\" has "
             "no required privileges granted DIRECTLY.",
             "ORA-31626: job does not exist"});
        if (v11) {
            // The practice server has no encryption wallet: what needs one fails as on a database
            // whose wallet is closed.
            c = choices(ExportMode::Schema, "R_TRANSPARENT");
            c.encrypt = true;
            c.encryptMode = QStringLiteral("TRANSPARENT");
            row("transparent encryption without wallet", scott, c, Setup::None, error,
                {"ORA-39002: invalid operation", "ORA-28365: wallet is not open"});
            c = choices(ExportMode::Schema, "R_DUAL");
            c.encrypt = true;
            c.encryptMode = QStringLiteral("DUAL");
            c.password = c.passwordConfirm = QStringLiteral("secret");
            row("dual encryption without wallet", scott, c, Setup::None, error,
                {"ORA-39002: invalid operation", "ORA-28365: wallet is not open"});
            c = choices(ExportMode::Schema, "R_USERMETA");
            // Recreating schemas as SCOTT is refused. The same option runs under SYSTEM in
            // completedJobs.
            c.recreateSchemas = true;
            row("user metadata without privileges", scott, c, Setup::None, error,
                {"ORA-31631: privileges are required", "ORA-39209: Parameter USER_METADATA requires privileges."});
        }
    }
}

void tst_ExportSandbox::refusedJobs()
{
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(ExportChoices, choices);
    QFETCH(Setup, setup);
    QFETCH(int, icon);
    QFETCH(QStringList, texts);

    const Database &d = databaseNamed(database);
    const QString dump = dumpFolder(d) + QLatin1Char('/') + choices.files.fileNames;
    const QString job = choices.jobName.toUpper();
    const db::SessionPtr s = session(database, user);
    // A second session of the same user opens the job whose name is taken. It is separate from the
    // cached session so that the submission runs elsewhere.
    db::SessionPtr other; // holds the job whose name is in use
    QStringList jobsLeft;
    switch (setup) {
    case Setup::None: break;
    case Setup::JobNameInUse: {
        other = logon(user, passwordOf(user), database);
        // Opening the job without starting it leaves it in DEFINING state. It stays in the views
        // through the checks, which is why it is expected in jobsLeft.
        db::PlSqlBlock open(other, QStringLiteral("declare hd number; begin hd := dbms_datapump.open('EXPORT', "
                                                  "'SCHEMA', NULL, '%1'); end;")
                                       .arg(job));
        open.execute();
        jobsLeft << job + QStringLiteral("|DEFINING");
        break;
    }
    case Setup::ReadOnlyDirectory: {
        const db::SessionPtr dba = session(database, QStringLiteral("SYSTEM"));
        // The new directory uses the same server path as DATA_PUMP_DIR but is granted only for
        // read to the row's user. Only the log file's directory differs for the job.
        db::Script(
            dba, QStringLiteral("create or replace directory READ_ONLY_DIR as '%1';\n"
                                "grant read on directory READ_ONLY_DIR to %2;")
                     .arg(d.windows ? QStringLiteral("C:\\DP\\") : QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"),
                          user))
            .execute();
        break;
    }
    case Setup::ExistingDumpFile: {
        QFile f(dump);
        // Writes a known text where the job's dump file will go. Afterwards the file must hold
        // exactly that text, showing the refused job did not overwrite it.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept as it was\n");
        break;
    }
    }

    const exportwiz::SubmitOutcome outcome = exportwiz::SubmitJob(
        s, exportwiz::BuildJobScript(choices, facts(database, user)), choices.jobName, nullptr, {});
    QVERIFY(!outcome.ok);
    // Exactly one message may be shown, carrying the row's icon. Each expected text need only
    // appear somewhere within it.
    QCOMPARE(m_ui.shown().size(), size_t(1));
    const ui::RecordingInteraction::Shown &shown = m_ui.shown().front();
    QCOMPARE(int(shown.icon), icon);
    for (const QString &t : texts)
        QVERIFY2(shown.text.contains(t), qPrintable(QStringLiteral("%1\nnot in:\n%2").arg(t, shown.text)));

    // Nothing of the refused job stays behind: no job, no master table, no dump file of its own.
    QCOMPARE(jobsOf(database, user.toUpper()), jobsLeft);
    // In the busy-name row the earlier job keeps its own master table of the same name, so the
    // table check runs only when no job is expected to remain.
    if (jobsLeft.isEmpty())
        QCOMPARE(rows(session(database, QStringLiteral("SYSTEM")),
                      QStringLiteral("select table_name from dba_tables where owner = :o and table_name = :j"),
                      QStringLiteral("o=%1,j=%2").arg(user.toUpper(), job)),
                 QStringList());
    // The pre-written file must be untouched; in every other row no dump file of the job's name
    // may exist.
    if (setup == Setup::ExistingDumpFile)
        QCOMPARE(fileText(dump), QStringLiteral("kept as it was\n"));
    else
        QVERIFY(!QFile::exists(dump));
    // Lets go of the session that held the busy job once the checks are done.
    other.reset();
}

// A job over a database link exports what the source database holds: its tables, and rows that
// only it has. Columns: the user, the link, the choices and the tables the dump file set holds.
void tst_ExportSandbox::networkExport_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("link");
    QTest::addColumn<ExportChoices>("choices");
    QTest::addColumn<QStringList>("tables");

    // SCOTT's private link is used by SCOTT itself. SYSTEM uses a public link for a tablespace
    // export of APPDATA and USERS, whose tables are expected in the order written.
    QTest::newRow("table mode over a private link")
        << "SCOTT"
        << "SCOTT_REMOTE" << choices(ExportMode::Table, "X_NETTABLE") << QStringList{"SCOTT.DEPT", "SCOTT.EMP"};
    ExportChoices c = choices(ExportMode::Tablespace, "X_NETTBS");
    c.tablespaces.selected = {QStringLiteral("APPDATA"), QStringLiteral("USERS")};
    QTest::newRow("tablespace mode over a public link")
        << "SYSTEM"
        << "REMOTE_SANDBOX" << c << QStringList{"HR.DEPARTMENTS", "HR.EMPLOYEES", "HR.REGIONS",       "SCOTT.BONUS",
                                                "SCOTT.DEPT",     "SCOTT.EMP",    "SCOTT.SALES_HIST", "SCOTT.SALGRADE"};
}

void tst_ExportSandbox::networkExport()
{
    QFETCH(QString, user);
    QFETCH(QString, link);
    QFETCH(ExportChoices, choices);
    QFETCH(QStringList, tables);

    // Jobs run on the local database SANDBOX and read over the link from SANDBOX-11.2. The local
    // database is not in the array, so its job seconds are zeroed here.
    const QString local = QLatin1String(linkedDatabase.name), source = QStringLiteral("SANDBOX-11.2");
    const QString system = QStringLiteral("SYSTEM");
    sandbox::DataPumpJobs::setJobSeconds(local, 0);
    // The static flag makes both rows share one change to the source. The private slots run in
    // declaration order, so completedJobs and refusedJobs have already used SANDBOX-11.2
    // unchanged.
    static bool sourceChanged = false;
    if (!sourceChanged) {
        // Adds a department and removes the department 30 employees only on the source. The dump
        // then differs from what the local database holds.
        db::Script(session(source, QStringLiteral("SCOTT")),
                   QStringLiteral("insert into dept values (60, 'ONLY THERE', 'SOURCE');\n"
                                  "delete from emp where deptno = 30;"))
            .execute();
        sourceChanged = true;
    }
    // Setting a network link is the only change made to the row's choices before the script is
    // built.
    choices.files.networkLink = link;
    const exportwiz::SubmitOutcome outcome = exportwiz::SubmitJob(
        session(local, user), exportwiz::BuildJobScript(choices, facts(local, user)), choices.jobName, nullptr, {});
    QVERIFY2(outcome.ok, qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    QVERIFY2(m_ui.shown().empty(), qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    QCOMPARE(jobsOf(local, user), QStringList());

    // The dump lands in the local database's folder and is read without a password.
    const DumpContents contents = readDump(dumpFolder(linkedDatabase) + QLatin1Char('/') + choices.files.fileNames, {});
    QCOMPARE(contents.tables, tables);
    for (const QString &table : tables) {
        const QString keys = QStringLiteral("select %1 from %2").arg(contents.firstColumn.value(table), table);
        // Every table's keys must match the source's live rows, read as SYSTEM on SANDBOX-11.2.
        QCOMPARE(contents.keys.value(table), sorted(rows(session(source, system), keys)));
    }
    // The dump's DEPT keys must differ from the local DEPT table, which shows the rows came over
    // the link and not from the local database.
    QVERIFY(contents.keys.value(QStringLiteral("SCOTT.DEPT"))
            != sorted(rows(session(local, system), QStringLiteral("select deptno from scott.dept"))));
}

QTEST_MAIN(tst_ExportSandbox)
#include "tst_exportsandbox.moc"
