// The import job's blocks, stand-alone script and summary.
#include "import/ImportScript.h"

#include "wizard/PlsqlText.h"

namespace importwiz {

namespace {

using wizard::literal;
using wizard::literalOrNull;

bool isTransportable(const ImportChoices &c)
{
    return c.mode == ImportMode::Transportable;
}

// The settings that load rows or shape the load apply to a job that imports (not one that writes a
// SQL file) and that is not transportable.
bool loadsRows(const ImportChoices &c)
{
    return !c.isSqlFileJob() && !isTransportable(c);
}

QStringView tablePart(const QString &entry)
{
    const qsizetype dot = entry.indexOf(QLatin1Char('.'));
    return dot < 0 ? QStringView() : QStringView(entry).sliced(dot + 1);
}

QString schemaPart(const QString &entry)
{
    const qsizetype dot = entry.indexOf(QLatin1Char('.'));
    return dot < 0 ? entry : entry.left(dot);
}

// How the decryption password is written into a block.
enum class PasswordForm {
    Value,    // the password itself: only the block sent to the server
    Variable, // the SQL*Plus substitution variable: the saved script
    Mask,     // the mask: everything shown, traced or printed
};

const QString passwordPrompt = QStringLiteral("  -- SQL*Plus asks for the encryption password when this script runs.");

QString passwordText(const ImportChoices &c, PasswordForm form)
{
    switch (form) {
    case PasswordForm::Value: return literal(c.password.trimmed());
    case PasswordForm::Variable: return QStringLiteral("'&") + passwordVariable + QLatin1Char('\'');
    case PasswordForm::Mask: break;
    }
    return literal(passwordMask);
}

// The list binds the definition block takes, by name, with their values.
QMap<QString, QString> listBinds(const ImportChoices &c, const SessionFacts &f)
{
    QMap<QString, QString> binds;
    switch (c.mode) {
    case ImportMode::Full: break;
    case ImportMode::Schema: binds.insert(QStringLiteral("schemaList"), SchemaListValue(c, f)); break;
    case ImportMode::Table:
        binds.insert(QStringLiteral("schemaList"), SchemaListValue(c, f));
        binds.insert(QStringLiteral("tabList"), TableListValue(c, f));
        break;
    case ImportMode::Tablespace: binds.insert(QStringLiteral("tbsList"), TablespaceListValue(c, f)); break;
    case ImportMode::Transportable:
        if (!c.link().isEmpty())
            binds.insert(QStringLiteral("transList"), TransportListValue(c, f));
        break;
    }
    return binds;
}

// The ADD_FILE line of a log or SQL file written as "DIR:file" or "file".
QString fileCall(const QString &entry, const QString &defaultDirectory, const char *fileType)
{
    QString directory = wizard::DirectoryPartOf(entry);
    if (directory.isEmpty())
        directory = wizard::DefaultDirectory(defaultDirectory);
    return QStringLiteral("  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => %1, directory => %2, "
                          "filetype => DBMS_DATAPUMP.%3  ); ")
        .arg(literal(wizard::FilePartOf(entry)), literalOrNull(directory.toUpper()), QLatin1String(fileType));
}

// One ADD_FILE line per dump file entry, or the ADD_DEVICE line of a sequential device.
void emitDumpFiles(QStringList &block, const wizard::FileChoices &files)
{
    const QString whole = files.fileNames.trimmed();
    for (const QString &piece : whole.split(QLatin1Char(','))) {
        const QString entry = piece.trimmed();
        QString directory = wizard::DirectoryPartOf(entry).trimmed();
        if (directory.isEmpty())
            directory = wizard::DefaultDirectory(files.directory);
        const QString file = wizard::FilePartOf(entry).trimmed();
        if (file.isEmpty())
            continue;
        if (files.fileType == wizard::dumpFileType)
            block << QStringLiteral("  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => %1, directory => %2, "
                                    "filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ")
                         .arg(literal(file), literalOrNull(directory.toUpper()));
        else // a device is named by the whole field, which the page's check keeps to one name
            block
                << QStringLiteral("  DBMS_DATAPUMP.ADD_DEVICE( handle => hd, devicename => %1 );").arg(literal(whole));
    }
}

// The metadata filters that select what the mode imports, and a transportable import's data files.
// Bound lists name their bind variable; otherwise the list value is written as a literal.
void emitModeFilters(QStringList &block, const ImportChoices &c, const SessionFacts &f,
                     const QMap<QString, QString> &binds, bool bindLists)
{
    const bool old = f.is101();
    const auto value = [&](const QString &bind) {
        return bindLists ? QLatin1Char(':') + bind : literal(binds.value(bind));
    };
    const QString filter =
        QStringLiteral("  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => '%1', value => %2 );");
    switch (c.mode) {
    case ImportMode::Full: break;
    case ImportMode::Schema:
        block << filter.arg(old ? QStringLiteral("SCHEMA_EXPR") : QStringLiteral("SCHEMA_LIST"),
                            value(QStringLiteral("schemaList")));
        break;
    case ImportMode::Table:
        block << QStringLiteral("  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => '%1', value => %2);")
                     .arg(old ? QStringLiteral("SCHEMA_EXPR") : QStringLiteral("SCHEMA_LIST"),
                          value(QStringLiteral("schemaList")));
        block << filter.arg(old ? QStringLiteral("INCLUDE_NAME_EXPR") : QStringLiteral("NAME_LIST"),
                            value(QStringLiteral("tabList")));
        break;
    case ImportMode::Tablespace:
        block << filter.arg(old ? QStringLiteral("TABLESPACE_EXPR") : QStringLiteral("TABLESPACE_LIST"),
                            value(QStringLiteral("tbsList")));
        break;
    case ImportMode::Transportable:
        if (!c.link().isEmpty())
            block << filter.arg(old ? QStringLiteral("TABLESPACE_EXPR") : QStringLiteral("TABLESPACE_LIST"),
                                value(QStringLiteral("transList")));
        for (const QString &datafile : c.datafiles)
            block << QStringLiteral("  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => 'TABLESPACE_DATAFILE', "
                                    "value => %1 );")
                         .arg(literal(datafile));
        break;
    }
}

QStringList createLines(const ImportChoices &c)
{
    const QString jobName = c.jobName.trimmed().isEmpty() ? QString() : c.jobName.toUpper();
    const QString open =
        QStringLiteral("  hd := DBMS_DATAPUMP.OPEN(operation => %1,job_mode => %2,remote_link => %3,job_name => "
                       "%4,version => %5%6")
            .arg(c.isSqlFileJob() ? QStringLiteral("'SQL_FILE'") : QStringLiteral("'IMPORT'"),
                 literal(JobModeWord(c.mode)), literalOrNull(c.link()), literalOrNull(jobName),
                 literal(c.objectVersion), c.mode == ImportMode::Full ? QStringLiteral(" );") : QStringLiteral(");"));
    return {QStringLiteral("DECLARE"),
            QStringLiteral("  hd  NUMBER;"),
            QStringLiteral("BEGIN"),
            open,
            QStringLiteral("  :outHandle := hd; "),
            QStringLiteral("END;")};
}

// The definition block's lines between its handle assignment and START_JOB.
QStringList defineBody(const ImportChoices &c, const SessionFacts &f, const QMap<QString, QString> &binds,
                       PasswordForm password, bool bindLists)
{
    const QString setParameter =
        QStringLiteral("  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => '%1', value => %2 );");
    const auto onOff = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const bool sqlFile = c.isSqlFileJob();
    const bool transportable = isTransportable(c);
    const bool link = !c.link().isEmpty();
    QStringList b;
    if (c.sourceType == dumpFilesSource)
        emitDumpFiles(b, c.files);
    if (c.files.writeLog)
        wizard::EmitLogFileCall(b, c.files);
    if (sqlFile)
        b << fileCall(c.sqlFile.trimmed(), c.files.directory, "KU$_FILE_TYPE_SQL_FILE");
    if (c.mode == ImportMode::Full && !sqlFile)
        b << setParameter.arg(QStringLiteral("REUSE_DATAFILES"), onOff(c.reuseDatafiles));
    if (loadsRows(c))
        b << setParameter.arg(QStringLiteral("SKIP_UNUSABLE_INDEXES"), onOff(c.skipUnusableIndexes));
    if (loadsRows(c) && c.degree > 1)
        b << QStringLiteral("  DBMS_DATAPUMP.SET_PARALLEL( handle => hd, degree => %1 );").arg(c.degree);
    if (loadsRows(c) && c.content == QLatin1String("DATA_ONLY"))
        b << setParameter.arg(QStringLiteral("INCLUDE_METADATA"), QStringLiteral("0"));
    if (loadsRows(c) && c.content == QLatin1String("METADATA_ONLY"))
        b << QStringLiteral("  DBMS_DATAPUMP.DATA_FILTER ( handle => hd, name => 'INCLUDE_ROWS', value => 0 );");
    EmitRemaps(b, c.remaps);
    if (loadsRows(c))
        b << setParameter.arg(QStringLiteral("TABLE_EXISTS_ACTION"), literal(c.tableExists.trimmed()));
    if (f.is11gOrLater() && c.skipConstraintErrors)
        b << setParameter.arg(QStringLiteral("DATA_OPTIONS"),
                              QStringLiteral("dbms_datapump.KU$_DATAOPT_SKIP_CONST_ERR"));
    if (f.is11gOrLater() && c.usesPassword()) {
        if (password == PasswordForm::Variable)
            b << passwordPrompt;
        b << setParameter.arg(QStringLiteral("ENCRYPTION_PASSWORD"), passwordText(c, password));
    }
    if (f.is11gOrLater() && c.partitionOptions != QLatin1String("NONE"))
        b << setParameter.arg(QStringLiteral("PARTITION_OPTIONS"), literal(c.partitionOptions.trimmed()));
    EmitTransforms(b, c.transforms);
    if (loadsRows(c) && link && c.flashback) {
        if (c.flashbackKind == QLatin1String("FLASHBACK_SCN"))
            b << setParameter.arg(QStringLiteral("FLASHBACK_SCN"), QString::number(c.flashbackScn));
        else
            b << setParameter.arg(QStringLiteral("FLASHBACK_TIME"),
                                  QLatin1Char('\'') + wizard::FlashbackTimeValue(c.flashbackTime) + QLatin1Char('\''));
    }
    if (loadsRows(c) && link && c.estimate == QLatin1String("Yes"))
        b << setParameter.arg(QStringLiteral("ESTIMATE"), literal(c.estimateType.trimmed()));
    if (transportable && link)
        b << setParameter.arg(QStringLiteral("TTS_FULL_CHECK"), onOff(c.transportCheck));
    emitModeFilters(b, c, f, binds, bindLists);
    wizard::EmitMetadataFilters(b, c.metadataFilters, f.versionPrefix);
    if (loadsRows(c))
        wizard::EmitDataFilters(b, c.dataFilters);
    return b;
}

QStringList defineLines(const ImportChoices &c, const SessionFacts &f, const QMap<QString, QString> &binds,
                        PasswordForm password)
{
    return QStringList{QStringLiteral("DECLARE"), QStringLiteral("  hd  NUMBER;"), QStringLiteral("BEGIN"),
                       QStringLiteral("  hd := :handle;")}
           + defineBody(c, f, binds, password, true)
           + QStringList{QStringLiteral("  DBMS_DATAPUMP.START_JOB(handle => hd);"), QStringLiteral("END;")};
}

// The creation block without its handle hand-over, then the definition block's body with the lists
// written in: one anonymous block that runs on its own.
QStringList standAloneScript(const ImportChoices &c, const SessionFacts &f, const QMap<QString, QString> &binds)
{
    QStringList lines = createLines(c).mid(0, 4);
    lines << defineBody(c, f, binds, PasswordForm::Variable, false);
    lines << QStringLiteral("  DBMS_DATAPUMP.START_JOB(handle => hd);") << QStringLiteral("END;")
          << QStringLiteral("/");
    return lines;
}

} // namespace

QString SchemaListValue(const ImportChoices &c, const SessionFacts &f)
{
    if (c.mode == ImportMode::Table)
        return wizard::quotedItemList(c.tables.selected.isEmpty() ? QStringList()
                                                                  : QStringList{schemaPart(c.tables.selected.first())},
                                      f.is101());
    return wizard::quotedItemList(c.schemas.selected, f.is101());
}

QString TableListValue(const ImportChoices &c, const SessionFacts &f)
{
    return wizard::quotedItemList(c.tables.selected, f.is101(), tablePart);
}

QString TablespaceListValue(const ImportChoices &c, const SessionFacts &f)
{
    return wizard::quotedItemList(c.tablespaces.selected, f.is101());
}

QString TransportListValue(const ImportChoices &c, const SessionFacts &f)
{
    return wizard::quotedItemList(c.transportable.selected, f.is101());
}

ImportScript BuildJobScript(const ImportChoices &c, const SessionFacts &f)
{
    ImportScript s;
    s.binds = listBinds(c, f);
    s.create = createLines(c);
    s.define = defineLines(c, f, s.binds, PasswordForm::Value);
    s.defineShown = defineLines(c, f, s.binds, PasswordForm::Mask);
    s.script = standAloneScript(c, f, s.binds);
    return s;
}

QStringList BuildSummary(const ImportChoices &c, const SessionFacts &f, const ImportScript &script)
{
    QStringList l;
    l << QStringLiteral("Summary for Import Job %1.%2").arg(f.userUpper(), c.jobName.toUpper()) << QString()
      << QString();
    const bool transportable = isTransportable(c);
    const bool link = !c.link().isEmpty();
    switch (c.mode) {
    case ImportMode::Full: l << QStringLiteral("Full dump file will be imported."); break;
    case ImportMode::Schema:
        l << QStringLiteral("Schema List To Import: ") << QStringLiteral("----------")
          << c.schemas.selected.join(QStringLiteral(", "));
        break;
    case ImportMode::Table:
        l << QStringLiteral("Table List To Import: ") << QStringLiteral("----------")
          << c.tables.selected.join(QStringLiteral(", "));
        break;
    case ImportMode::Tablespace:
        l << QStringLiteral("Tablespace List To Import: ") << QStringLiteral("----------")
          << c.tablespaces.selected.join(QStringLiteral(", "));
        break;
    case ImportMode::Transportable:
        if (link)
            l << QStringLiteral("Transportable Tablespace List To Import: ") << QStringLiteral("----------")
              << c.transportable.selected.join(QStringLiteral(", "));
        else
            l << QStringLiteral("Transportable Datafiles List To Import: ") << QStringLiteral("----------")
              << c.datafiles.join(QStringLiteral(", "));
        break;
    }
    static const char *const modeNames[] = {"FULL", "SCHEMA", "TABLE", "TABLESPACE", "TRANSPORTABLE TABLESPACE"};
    l << QStringLiteral("Job Mode - ") + QLatin1String(modeNames[int(c.mode)]);
    if (c.degree > 1)
        l << QStringLiteral("Parallel Degree - %1").arg(c.degree);
    if (c.flashback)
        l << QStringLiteral("Flashback Import - Yes , Mode - %1, Value = %2")
                 .arg(c.flashbackKind, c.flashbackKind == QLatin1String("FLASHBACK_SCN")
                                           ? QString::number(c.flashbackScn)
                                           : c.flashbackTime.toString(wizard::flashbackTimeFormat));
    const wizard::FileChoices &files = c.files;
    l << QStringLiteral("Version Of Objects To Import - ") + c.objectVersion
      << QStringLiteral("Default Directory - ") + files.directory << QStringLiteral("Import Source - ") + c.sourceType;
    if (c.sourceType != dumpFilesSource)
        l << QStringLiteral("Network Import Mode ENABLED through the database link - ") + files.networkLink;
    else
        l << QStringLiteral("File Type - ") + files.fileType << QStringLiteral("Dump Files  - ") + files.fileNames;
    if (files.writeLog)
        l << QStringLiteral("Log File - ") + files.logFile;
    if (c.isSqlFileJob())
        l << QStringLiteral("SQL Mode ENABLED. Import job will produce SQL DDL output to the SQL script file - ")
                 + c.sqlFile
          << QStringLiteral("In SQL Mode ENABLED no actual data will be imported to the database!");
    if (!transportable)
        l << QStringLiteral("Content Type - ") + c.content << QStringLiteral("Table Exists Action - ") + c.tableExists;
    if (f.is11gOrLater()) {
        if (c.skipConstraintErrors)
            l << QStringLiteral("Skip Table Constraint Error option is enabled.");
        if (c.usesPassword())
            l << QStringLiteral("Encryption password is specified.");
        if (c.partitionOptions != QLatin1String("NONE"))
            l << QStringLiteral("Partition options - ") + c.partitionOptions;
    }
    // Reuse Datafiles can be set in the full mode only.
    if (c.mode == ImportMode::Full && c.reuseDatafiles)
        l << QStringLiteral("Reuse Datafiles - ON");
    if (!transportable && c.skipUnusableIndexes)
        l << QStringLiteral("Skip Unusable Indexes - ON");
    if (!c.remaps.isEmpty()) {
        l << QString() << QStringLiteral("Remapping Settings") << QStringLiteral("----------");
        for (const RemapEntry &entry : c.remaps)
            l << entry.line;
        l << QString();
    }
    if (!c.transforms.isEmpty()) {
        l << QString() << QStringLiteral("Metadata Transform") << QStringLiteral("----------");
        for (const TransformEntry &entry : c.transforms)
            l << entry.line;
        l << QString();
    }
    if (transportable && link && c.transportCheck)
        l << QStringLiteral("Perform Tablespace Dependency Check - ON");
    if (link && c.estimate == QLatin1String("Yes"))
        l << QStringLiteral("Estimate Mode ENABLED, Estimate type used - ") + c.estimateType;
    l << wizard::MetadataFilterSummary(c.metadataFilters);
    l << wizard::DataFilterSummary(c.dataFilters);
    l << QStringLiteral("Import PL/SQL code to execute") << QStringLiteral("-----------------------------")
      << QString();
    // The saved script, with the mask where it asks for the password.
    const QString variable = passwordText(c, PasswordForm::Variable);
    for (const QString &line : script.script) {
        if (line == passwordPrompt)
            continue;
        l << (line.contains(variable) ? QString(line).replace(variable, passwordText(c, PasswordForm::Mask)) : line);
    }
    return l;
}

wizard::PreflightJob PreflightJobOf(const ImportChoices &c, const SessionFacts &f)
{
    wizard::PreflightJob job;
    job.isImport = true;
    job.user = f.userUpper();
    job.serverVersion = f.versionPrefix;
    job.fullRole = f.fullRole;
    job.directory = wizard::DefaultDirectory(c.files.directory);
    if (c.sourceType == dumpFilesSource && c.files.fileType == wizard::dumpFileType)
        job.dumpFiles = wizard::FileEntries(c.files.fileNames);
    if (c.files.writeLog)
        job.logFile = c.files.logFile.trimmed();
    if (c.isSqlFileJob())
        job.sqlFile = c.sqlFile.trimmed();
    if (c.isNetwork())
        job.link = c.link();
    job.jobName = c.jobName.trimmed();
    job.objectVersion = c.objectVersion;
    // Only full and schema imports create the users they bring (from the source's definitions).
    job.createsUsers = c.mode == ImportMode::Full || c.mode == ImportMode::Schema;

    QStringList sources;
    bool sourcesKnown = true;
    if (c.mode == ImportMode::Schema)
        sources = !c.schemas.selected.isEmpty() ? c.schemas.selected
                  : f.fullRole                  ? QStringList()
                                                : QStringList{f.userUpper()};
    else if (c.mode == ImportMode::Table && !c.tables.selected.isEmpty())
        sources << schemaPart(c.tables.selected.first());
    else
        sourcesKnown = false;
    QList<TRemapObj> schemaRemaps;
    for (const RemapEntry &entry : c.remaps) {
        const TRemapObj r = remapRecordOf(entry);
        if (r.remapType == QLatin1String("REMAP_SCHEMA"))
            schemaRemaps << r;
    }
    // A remap of some object types only leaves the others in the source schema.
    for (const QString &source : sources) {
        const QString schema = source.trimmed().toUpper();
        bool whole = false;
        for (const TRemapObj &r : schemaRemaps)
            if (r.oldValue.toUpper() == schema) {
                job.targetSchemas << r.newValue.toUpper();
                whole = whole || r.objectType.trimmed().isEmpty();
            }
        if (!whole)
            job.targetSchemas << schema;
    }
    if (!sourcesKnown || sources.isEmpty())
        for (const TRemapObj &r : schemaRemaps)
            job.targetSchemas << r.newValue.toUpper();
    job.targetSchemas.removeDuplicates();
    job.targetSchemas.sort();
    return job;
}

} // namespace importwiz
