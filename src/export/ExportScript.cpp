// The export job's blocks, stand-alone script and summary.
#include "export/ExportScript.h"

#include "wizard/PlsqlText.h"

namespace exportwiz {

namespace {

using wizard::literal;
using wizard::literalOrNull;

bool isTransportable(const ExportChoices &c)
{
    return c.mode == ExportMode::Transportable;
}

// An estimate is made instead of the dump only where the job moves rows: not in Transportable mode
// and not for metadata only. Elsewhere the job writes its dump files as if no estimate was asked
// for, rather than being sent with neither a dump file nor an estimate, which the server refuses.
bool estimateTakesEffect(const ExportChoices &c)
{
    // This same test decides four things: whether defineBody skips the dump-file calls and adds
    // the ESTIMATE parameters, whether the summary shows estimate mode, and whether the preflight
    // job lists dump files.
    return c.estimateOnly && !isTransportable(c) && c.content != QLatin1String("METADATA_ONLY");
}

// Encrypted columns keep the algorithm they were encrypted with; the server refuses one named.
bool algorithmApplies(const ExportChoices &c)
{
    return c.encryptContent != QLatin1String("ENCRYPTED_COLUMNS_ONLY");
}

QStringView tablePart(const QString &entry)
{
    const qsizetype dot = entry.indexOf(QLatin1Char('.'));
    return dot < 0 ? QStringView() : QStringView(entry).sliced(dot + 1);
}

// Returns the text before the first dot, or the whole entry when there is no dot. For example,
// HR.EMP gives HR, and EMP gives EMP.
QString schemaPart(const QString &entry)
{
    const qsizetype dot = entry.indexOf(QLatin1Char('.'));
    return dot < 0 ? entry : entry.left(dot);
}

// How the encryption password is written into a block.
enum class PasswordForm {
    Value,    // the password itself: only the block sent to the server
    Variable, // the SQL*Plus substitution variable: the saved script
    Mask,     // the mask: everything shown, traced or printed
};

// BuildSummary drops any line equal to this constant, so the prompt must stay a whole line of its
// own in the script.
const QString passwordPrompt = QStringLiteral("  -- SQL*Plus asks for the encryption password when this script runs.");

// BuildSummary finds the Variable text in the saved script and replaces it with the Mask text.
// Both forms must therefore come from this function.
QString passwordText(const ExportChoices &c, PasswordForm form)
{
    switch (form) {
    case PasswordForm::Value: return literal(c.password);
    case PasswordForm::Variable: return QStringLiteral("'&") + passwordVariable + QLatin1Char('\'');
    case PasswordForm::Mask: break;
    }
    return literal(passwordMask);
}

// The list values of a job, built once per job text.
struct ListValues {
    // Only the fields for the current mode are filled; Table mode fills both schema and table.
    // BuildJobScript creates one bind for each non-empty field, and the bind names in
    // emitModeFilters must match those names.
    QString schema, table, tablespace, transport;
    ListValues(const ExportChoices &c, const SessionFacts &f)
    {
        switch (c.mode) {
        case ExportMode::Full: break;
        case ExportMode::Schema: schema = SchemaListValue(c, f); break;
        case ExportMode::Table:
            schema = SchemaListValue(c, f);
            table = TableListValue(c, f);
            break;
        case ExportMode::Tablespace: tablespace = TablespaceListValue(c, f); break;
        case ExportMode::Transportable: transport = TransportListValue(c, f); break;
        }
    }
};

// The metadata filters that select what the mode exports. Bound lists name their bind variable;
// otherwise the list value is written as a literal (the stand-alone script).
void emitModeFilters(QStringList &block, const ExportChoices &c, const SessionFacts &f, const ListValues &lists,
                     bool bindLists)
{
    // Servers at 10.1 get the *_EXPR filter names, and later ones get the *_LIST names.
    const bool old = f.is101();
    // Grown in one string, not by arg() or +: a list literal runs to hundreds of kilobytes.
    const auto filter = [&](const char *name, const char *bind, const QString &listValue,
                            const char *end = " );") {
        QString line = QStringLiteral("  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => '");
        // Reserves room for the fixed text, plus, when the list is written in, the value and one
        // extra character for each quote in it.
        line.reserve(line.size() + 64 + (bindLists ? 0 : listValue.size() + listValue.count(QLatin1Char('\''))));
        line += QLatin1String(name);
        line += QLatin1String("', value => ");
        if (bindLists) {
            line += QLatin1Char(':');
            line += QLatin1String(bind);
        } else {
            wizard::appendLiteral(line, listValue);
        }
        line += QLatin1String(end);
        return line;
    };
    switch (c.mode) {
    case ExportMode::Full: break;
    case ExportMode::Schema:
        block << filter(old ? "SCHEMA_EXPR" : "SCHEMA_LIST", "schemaList", lists.schema);
        break;
    case ExportMode::Table:
        // In Table mode, a schema filter built from the first table's schema comes first, then the
        // name filter for the tables.
        block << filter(old ? "SCHEMA_EXPR" : "SCHEMA_LIST", "schemaList", lists.schema, ");");
        block << filter(old ? "INCLUDE_NAME_EXPR" : "NAME_LIST", "tabList", lists.table);
        break;
    case ExportMode::Tablespace:
        block << filter(old ? "TABLESPACE_EXPR" : "TABLESPACE_LIST", "tbsList", lists.tablespace);
        break;
    case ExportMode::Transportable:
        block << filter(old ? "TABLESPACE_EXPR" : "TABLESPACE_LIST", "transList", lists.transport);
        break;
    }
}

// The creation block opens the job and returns its handle through :outHandle. standAloneScript
// keeps only the first four lines, so DECLARE, the handle declaration, BEGIN and OPEN must stay in
// that order at the top.
QStringList createLines(const ExportChoices &c, const SessionFacts &f)
{
    // A blank link or job name becomes NULL. A non-blank link is passed untrimmed, and a job name
    // is upper-cased.
    const QString link = c.files.networkLink.trimmed().isEmpty() ? QString() : c.files.networkLink;
    const QString jobName = c.jobName.trimmed().isEmpty() ? QString() : c.jobName.toUpper();
    QString open =
        QStringLiteral("  hd := DBMS_DATAPUMP.OPEN(operation => 'EXPORT',job_mode => %1,remote_link => "
                       "%2,job_name => %3,version => %4")
            .arg(literal(JobModeWord(c.mode)), literalOrNull(link), literalOrNull(jobName), literal(c.objectVersion));
    // On 10.2, compression is given to OPEN as a bare PL/SQL constant from CompressionValue. From
    // 11g on, defineBody sets it with SET_PARAMETER instead.
    open += f.is102() ? QStringLiteral(", compression => ") + CompressionValue(c, f) + QStringLiteral(");")
                      : QStringLiteral(" );");
    return {QStringLiteral("DECLARE"),
            QStringLiteral("  hd  NUMBER;"),
            QStringLiteral("BEGIN"),
            open,
            QStringLiteral("  :outHandle := hd; "),
            QStringLiteral("END;")};
}

// The definition block's lines between its handle assignment and START_JOB.
QStringList defineBody(const ExportChoices &c, const SessionFacts &f, const ListValues &lists, PasswordForm password,
                       bool bindLists)
{
    // The value is inserted as given, so each caller quotes it with literal() or passes a bare
    // number or constant.
    const QString setParameter =
        QStringLiteral("  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => '%1', value => %2 );");
    const bool transportable = isTransportable(c);
    QStringList b;
    // When the estimate takes effect, no dump-file calls are emitted at all.
    if (!estimateTakesEffect(c))
        wizard::EmitDumpFileCalls(b, c.files);
    if (c.files.writeLog)
        wizard::EmitLogFileCall(b, c.files);
    // TTS_FULL_CHECK is set only in Transportable mode, as 1 or 0.
    if (transportable)
        b << setParameter.arg(QStringLiteral("TTS_FULL_CHECK"),
                              c.transportCheck ? QStringLiteral("1") : QStringLiteral("0"));
    if (!transportable && c.degree > 1)
        b << QStringLiteral("  DBMS_DATAPUMP.SET_PARALLEL( handle => hd, degree => %1 );").arg(c.degree);
    if (!transportable && c.flashback) {
        if (c.flashbackKind == QLatin1String("FLASHBACK_SCN"))
            // Only a number goes in bare; anything else is sent quoted, for the server to refuse.
            b << setParameter.arg(QStringLiteral("FLASHBACK_SCN"),
                                  validScn(c.flashbackScn) ? c.flashbackScn : literal(c.flashbackScn));
        else
            b << setParameter.arg(QStringLiteral("FLASHBACK_TIME"),
                                  QLatin1Char('\'') + FlashbackTimeValue(c.flashbackTime) + QLatin1Char('\''));
    }
    // From 11g on, the compression keyword is sent as a quoted string.
    if (f.is11gOrLater())
        b << setParameter.arg(QStringLiteral("COMPRESSION"), literal(CompressionValue(c, f)));
    if (compressionAlgorithmInUse(f))
        b << setParameter.arg(QStringLiteral("COMPRESSION_ALGORITHM"), literal(c.compressionAlgorithm));
    if (f.is11gOrLater() && c.xmlAsClob)
        b << setParameter.arg(QStringLiteral("DATA_OPTIONS"), QStringLiteral("dbms_datapump.KU$_DATAOPT_XMLTYPE_CLOB"));
    if (f.is11gOrLater() && c.mode == ExportMode::Schema && c.recreateSchemas)
        b << setParameter.arg(QStringLiteral("USER_METADATA"), QStringLiteral("1"));
    // DATA_ONLY turns off metadata and METADATA_ONLY turns off rows. ALL, or no content type, adds
    // neither.
    if (!transportable && c.content == QLatin1String("DATA_ONLY"))
        b << setParameter.arg(QStringLiteral("INCLUDE_METADATA"), QStringLiteral("0"));
    if (!transportable && c.content == QLatin1String("METADATA_ONLY"))
        b << QStringLiteral("  DBMS_DATAPUMP.DATA_FILTER ( handle => hd, name => 'INCLUDE_ROWS', value => 0 );");
    if (f.is11gOrLater() && c.encrypt && c.encryptContent != QLatin1String("NONE")) {
        b << setParameter.arg(QStringLiteral("ENCRYPTION"), literal(c.encryptContent));
        if (algorithmApplies(c))
            b << setParameter.arg(QStringLiteral("ENCRYPTION_ALGORITHM"), literal(c.encryptAlgorithm));
        b << setParameter.arg(QStringLiteral("ENCRYPTION_MODE"), literal(c.encryptMode));
        // Every mode except TRANSPARENT sends a password. Only the Variable form gets the prompt
        // line, which marks where the saved script asks for it.
        if (c.encryptMode != QLatin1String("TRANSPARENT")) {
            if (password == PasswordForm::Variable)
                b << passwordPrompt;
            b << setParameter.arg(QStringLiteral("ENCRYPTION_PASSWORD"), passwordText(c, password));
        }
    }
    if (estimateTakesEffect(c)) {
        b << setParameter.arg(QStringLiteral("ESTIMATE"), literal(c.estimateType.trimmed()));
        b << setParameter.arg(QStringLiteral("ESTIMATE_ONLY"), QStringLiteral("1"));
    }
    // The order is the mode's own filters first, then the user's metadata filters, then the data
    // filters. The data filters are left out in Transportable mode.
    emitModeFilters(b, c, f, lists, bindLists);
    wizard::EmitMetadataFilters(b, c.metadataFilters, f.versionPrefix);
    if (!transportable)
        wizard::EmitDataFilters(b, c.dataFilters);
    return b;
}

// Takes the handle from the :handle bind and uses the bound lists. It is called once with the real
// password and once with the mask, and nothing else differs between the two texts.
QStringList defineLines(const ExportChoices &c, const SessionFacts &f, const ListValues &lists, PasswordForm password)
{
    return QStringList{QStringLiteral("DECLARE"), QStringLiteral("  hd  NUMBER;"), QStringLiteral("BEGIN"),
                       QStringLiteral("  hd := :handle;")}
           + defineBody(c, f, lists, password, true)
           + QStringList{QStringLiteral("  DBMS_DATAPUMP.START_JOB(handle => hd);"), QStringLiteral("END;")};
}

// The creation block without its handle hand-over, then the definition block's body with the lists
// written in: one anonymous block that runs on its own.
QStringList standAloneScript(const ExportChoices &c, const SessionFacts &f, const ListValues &lists,
                             PasswordForm password)
{
    // Keeps DECLARE, the handle declaration, BEGIN and OPEN, dropping the :outHandle hand-over and
    // END so the body continues in the same block. The lists are written in as literals, and "/"
    // runs the block.
    QStringList lines = createLines(c, f).mid(0, 4);
    lines << defineBody(c, f, lists, password, false);
    lines << QStringLiteral("  DBMS_DATAPUMP.START_JOB(handle => hd);") << QStringLiteral("END;")
          << QStringLiteral("/");
    return lines;
}

} // namespace

// In Table mode, the list holds only the schema of the first selected table, and no tables gives
// an empty list. In other modes it holds the selected schemas.
QString SchemaListValue(const ExportChoices &c, const SessionFacts &f)
{
    if (c.mode == ExportMode::Table)
        return wizard::quotedItemList(c.tables.selected.isEmpty() ? QStringList()
                                                                  : QStringList{schemaPart(c.tables.selected.first())},
                                      f.is101());
    return wizard::quotedItemList(c.schemas.selected, f.is101());
}

QString TableListValue(const ExportChoices &c, const SessionFacts &f)
{
    // Each entry contributes its text after the first dot, via tablePart.
    return wizard::quotedItemList(c.tables.selected, f.is101(), tablePart);
}

QString TablespaceListValue(const ExportChoices &c, const SessionFacts &f)
{
    return wizard::quotedItemList(c.tablespaces.selected, f.is101());
}

QString TransportListValue(const ExportChoices &c, const SessionFacts &f)
{
    return wizard::quotedItemList(c.transportable.selected, f.is101());
}

// On 10.2, the result is the PL/SQL constant for createLines' OPEN call. From 11g on, it is the
// keyword, with anything other than ALL, DATA_ONLY or METADATA_ONLY becoming NONE. For any other
// server, it is empty.
QString CompressionValue(const ExportChoices &c, const SessionFacts &f)
{
    if (f.is102())
        return c.compression == QLatin1String("METADATA_ONLY") ? QStringLiteral("dbms_datapump.ku$_compress_metadata")
                                                               : QStringLiteral("dbms_datapump.ku$_compress_none");
    if (f.is11gOrLater()) {
        static const QStringList kept = {QStringLiteral("ALL"), QStringLiteral("DATA_ONLY"),
                                         QStringLiteral("METADATA_ONLY")};
        return kept.contains(c.compression) ? c.compression : QStringLiteral("NONE");
    }
    return {};
}

// All four texts share one ListValues. create runs first and returns the handle; define then needs
// that handle and the list binds. defineShown is define with the mask, and script runs alone.
ExportScript BuildJobScript(const ExportChoices &c, const SessionFacts &f)
{
    const ListValues lists(c, f);
    ExportScript s;
    s.create = createLines(c, f);
    s.define = defineLines(c, f, lists, PasswordForm::Value);
    s.defineShown = defineLines(c, f, lists, PasswordForm::Mask);
    s.script = standAloneScript(c, f, lists, PasswordForm::Variable);
    // A bind is added only for a non-empty list, so Full mode has no binds.
    const std::pair<const char *, QString> binds[] = {{"schemaList", lists.schema},
                                                      {"tabList", lists.table},
                                                      {"tbsList", lists.tablespace},
                                                      {"transList", lists.transport}};
    for (const auto &[name, value] : binds)
        if (!value.isEmpty())
            s.binds.insert(QLatin1String(name), value);
    return s;
}

QStringList BuildSummary(const ExportChoices &c, const SessionFacts &f, const ExportScript &script)
{
    QStringList l;
    l << QStringLiteral("Summary for Export Job %1.%2").arg(f.userUpper(), c.jobName.toUpper()) << QString()
      << QString();
    // All three arrays are indexed by int(c.mode), so their entries must follow ExportMode's
    // numeric order.
    static const char *const headers[] = {"", "Schema List To Export: ", "Table List To Export: ",
                                          "Tablespace List To Export: ", "Transportable Tablespace List To Export: "};
    static const char *const modeNames[] = {"FULL", "SCHEMA", "TABLE", "TABLESPACE", "TRANSPORTABLE TABLESPACE"};
    const SelectionList *selections[] = {nullptr, &c.schemas, &c.tables, &c.tablespaces, &c.transportable};
    const int mode = int(c.mode);
    if (c.mode == ExportMode::Full)
        l << QStringLiteral("Full database will be exported.");
    else
        l << QLatin1String(headers[mode]) << QStringLiteral("----------")
          << selections[mode]->selected.join(QStringLiteral(", "));
    l << QStringLiteral("Job Mode - ") + QLatin1String(modeNames[mode]);
    if (c.degree > 1)
        l << QStringLiteral("Parallel Degree - %1").arg(c.degree);
    if (!c.flashback)
        l << QStringLiteral("Flashback Export - No");
    else
        l << QStringLiteral("Flashback Export - Yes , Mode - %1, Value = %2")
                 .arg(c.flashbackKind, c.flashbackKind == QLatin1String("FLASHBACK_SCN")
                                           ? c.flashbackScn
                                           : c.flashbackTime.toString(flashbackTimeFormat));
    const wizard::FileChoices &files = c.files;
    l << QStringLiteral("Version Of Objects To Export - ") + c.objectVersion
      << QStringLiteral("Default Directory - ") + files.directory << QStringLiteral("File Type - ") + files.fileType
      << QStringLiteral("Dump Files  - ") + files.fileNames;
    // A size of 0 is shown as Unlimited.
    l << (files.size != 0 ? QStringLiteral("File Size - %1 %2").arg(QString::number(files.size), files.sizeUnit)
                          : QStringLiteral("File Size - Unlimited"));
    if (files.writeLog)
        l << QStringLiteral("Log File - ") + files.logFile;
    if (!files.networkLink.trimmed().isEmpty())
        l << QStringLiteral("Network Export Mode ENABLED through the database link - ") + files.networkLink;
    const bool transportable = isTransportable(c);
    // Compression is shown except on 10.1 and in Transportable mode.
    if (!f.is101() && !transportable)
        l << QStringLiteral("Compression Mode  - ") + c.compression;
    if (compressionAlgorithmInUse(f) && !transportable)
        l << QStringLiteral("Compression Algorithm  - ") + c.compressionAlgorithm;
    if (!transportable)
        l << QStringLiteral("Content Type - ") + c.content;
    if (c.encrypt && c.encryptContent != QLatin1String("NONE")) {
        l << QStringLiteral("Encryption mode enabled for the content - ") + c.encryptContent;
        if (algorithmApplies(c))
            l << QStringLiteral("Encryption algorithm - ") + c.encryptAlgorithm;
        l << QStringLiteral("Encryption mode - ") + c.encryptMode;
    }
    if (f.is11gOrLater() && c.xmlAsClob)
        l << QStringLiteral("Save XMLType as CLOBs enabled.");
    if (f.is11gOrLater() && c.mode == ExportMode::Schema && c.recreateSchemas)
        l << QStringLiteral("Recreate schemas operation is enabled.");
    if (estimateTakesEffect(c))
        l << QStringLiteral("Estimate Mode ENABLED, Estimate type used - ") + c.estimateType;
    l << wizard::MetadataFilterSummary(c.metadataFilters);
    l << wizard::DataFilterSummary(c.dataFilters);
    l << QStringLiteral("Export PL/SQL code to execute") << QStringLiteral("-----------------------------")
      << QString();
    // The saved script, with the mask where it asks for the password.
    const QString variable = passwordText(c, PasswordForm::Variable);
    // For example, a line holding the quoted substitution variable is shown with the quoted mask
    // in its place, and the SQL*Plus prompt line is dropped.
    for (const QString &line : script.script) {
        if (line == passwordPrompt)
            continue;
        l << (line.contains(variable) ? QString(line).replace(variable, passwordText(c, PasswordForm::Mask)) : line);
    }
    return l;
}

// Dump files are listed only when the job would write them: the estimate does not take effect and
// the file type is the dump type. The log file is listed, trimmed, only when a log is written.
wizard::PreflightJob PreflightJobOf(const ExportChoices &c, const SessionFacts &f)
{
    wizard::PreflightJob job;
    job.user = f.userUpper();
    job.serverVersion = f.versionPrefix;
    job.fullRole = f.fullRole;
    job.directory = wizard::DefaultDirectory(c.files.directory);
    if (!estimateTakesEffect(c) && c.files.fileType == wizard::dumpFileType)
        job.dumpFiles = wizard::FileEntries(c.files.fileNames);
    if (c.files.writeLog)
        job.logFile = c.files.logFile.trimmed();
    job.link = c.files.networkLink.trimmed();
    job.jobName = c.jobName.trimmed();
    job.objectVersion = c.objectVersion;
    return job;
}

} // namespace exportwiz
