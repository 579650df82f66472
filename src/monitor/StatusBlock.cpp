// The job monitor's blocks and what they read.
#include "monitor/StatusBlock.h"

namespace monitor {

namespace {

std::vector<InspectorRow> rows(std::initializer_list<std::pair<const char *, const char *>> captionsAndFields,
                               int firstBind, std::initializer_list<std::pair<const char *, const char *>> names)
{
    std::vector<InspectorRow> out;
    int bind = firstBind;
    for (const auto &[caption, field] : captionsAndFields) {
        InspectorRow row{QLatin1String(caption), QString(), QStringLiteral("p%1").arg(bind++), QLatin1String(field)};
        for (const auto &[named, name] : names)
            if (row.caption == QLatin1String(named))
                row.name = QLatin1String(name);
        out.push_back(row);
    }
    return out;
}

const std::vector<InspectorRow> none;

} // namespace

StatusLayout layoutFor(const QString &versionPrefix)
{
    if (versionPrefix == QLatin1String("10.1."))
        return StatusLayout::V101;
    static const QStringList later = {QStringLiteral("10.2."), QStringLiteral("11.1."), QStringLiteral("11.2."),
                                      QStringLiteral("12.1.")};
    return later.contains(versionPrefix) ? StatusLayout::V102 : StatusLayout::None;
}

const std::vector<InspectorRow> &descriptionRows(StatusLayout layout)
{
    static const std::vector<InspectorRow> v102 =
        rows({{"Job Name", "jd.job_name"},
              {"GUID", "jd.guid"},
              {"Operation", "jd.operation"},
              {"Job Mode", "jd.job_mode"},
              {"Remote Link", "jd.remote_link"},
              {"Job Owner", "jd.owner"},
              {"Current Job Platform", "jd.platform"},
              {"Export Platform", "jd.exp_platform"},
              {"Global Name of DB", "jd.global_name"},
              {"Export Global Name", "jd.exp_global_name"},
              {"Instance Name", "jd.instance"},
              {"Version of Objects", "jd.db_version"},
              {"Export Version", "jd.exp_db_version"},
              {"Job SCN   ", "jd.scn"},
              {"Privileges of Job", "jd.creator_privs"},
              {"Job Start Time", "jd.start_time"},
              {"Export Start Time", "jd.exp_start_time"},
              {"Job Termination Code", "jd.term_reason"},
              {"Max. Parallelism", "jd.max_degree"},
              {"Log File", "jd.log_file"},
              {"SQL File", "jd.sql_file"}},
             1, {{"Remote Link", "rLink102"}, {"Log File", "rLog102"}, {"SQL File", "rSQL102"}});
    static const std::vector<InspectorRow> v101 = rows({{"Job Name", "jd.job_name"},
                                                        {"GUID", "jd.guid"},
                                                        {"Operation", "jd.operation"},
                                                        {"Job Mode", "jd.job_mode"},
                                                        {"Remote Link", "jd.remote_link"},
                                                        {"Job Owner", "jd.owner"},
                                                        {"Instance", "jd.instance"},
                                                        {"Database Version", "jd.db_version"},
                                                        {"Creator Privs", "jd.creator_privs"},
                                                        {"Start Time", "jd.start_time"},
                                                        {"Max Degree", "jd.max_degree"},
                                                        {"Log File", "jd.log_file"},
                                                        {"SQL File", "jd.sql_file"}},
                                                       1,
                                                       {{"Operation", "rOperation101"},
                                                        {"Remote Link", "rLink101"},
                                                        {"Log File", "rLog101"},
                                                        {"SQL File", "rSQL101"}});
    switch (layout) {
    case StatusLayout::V102: return v102;
    case StatusLayout::V101: return v101;
    case StatusLayout::None: break;
    }
    return none;
}

const std::vector<InspectorRow> &statusRows(StatusLayout layout)
{
    static const std::vector<InspectorRow> v102 =
        rows({{"Job Name", "js.job_name"},
              {"Operation", "js.operation"},
              {"Job Mode", "js.job_mode"},
              {"Bytes Processed", "js.bytes_processed"},
              {"Total Bytes", "js.total_bytes"},
              {"Percent Done", "js.percent_done"},
              {"Degree", "js.degree"},
              {"Error Count", "js.error_count"},
              {"State", "js.state"},
              {"Phase", "js.phase"},
              {"Restart Count", "js.restart_count"}},
             22, {{"Percent Done", "rPctDone102"}, {"Degree", "rJobDegree102"}});
    static const std::vector<InspectorRow> v101 =
        rows({{"Job Name", "js.job_name"},
              {"Operation", "js.operation"},
              {"Job Mode", "js.job_mode"},
              {"Bytes Processed", "js.bytes_processed"},
              {"Percent Done", "js.percent_done"},
              {"Degree", "js.degree"},
              {"Error Count", "js.error_count"},
              {"State", "js.state"},
              {"Phase", "js.phase"},
              {"Restart Count", "js.restart_count"}},
             14, {{"Percent Done", "rPctDone101"}, {"Degree", "rJobDegree101"}});
    switch (layout) {
    case StatusLayout::V102: return v102;
    case StatusLayout::V101: return v101;
    case StatusLayout::None: break;
    }
    return none;
}

QStringList attachBlockLines()
{
    return {QStringLiteral("DECLARE"),
            QStringLiteral("  hd  NUMBER;"),
            QStringLiteral("BEGIN"),
            QStringLiteral("  hd := DBMS_DATAPUMP.ATTACH( job_name => :jName, job_owner => :jOwner );"),
            QStringLiteral("  :outHandle := hd; "),
            QStringLiteral("END;")};
}

QStringList statusBlockLines(StatusLayout layout, bool lineFeeds)
{
    const QString entryEnd = lineFeeds ? QStringLiteral("||chr(10)") : QString();
    QStringList l = {
        QStringLiteral("Declare"),
        QStringLiteral("  hd number;"),
        QStringLiteral("  ind number;"),
        QStringLiteral("  job_state VARCHAR2(30);"),
        QStringLiteral("  le ku$_LogEntry;"),
        QStringLiteral("  lm ku$_LogEntry;"),
        QStringLiteral("  js ku$_JobStatus;"),
        QStringLiteral("  jd ku$_JobDesc;"),
        QStringLiteral("  sts ku$_Status;"),
        QStringLiteral("  errMsg clob;"),
        QStringLiteral("  logMsg clob;"),
        QStringLiteral("Begin"),
        QStringLiteral("  hd := :handle;"),
        QStringLiteral(
            "  dbms_datapump.get_status(hd, "
            "dbms_datapump.ku$_status_job_error+dbms_datapump.ku$_status_job_status+dbms_datapump.ku$_status_"
            "wip+dbms_datapump.KU$_STATUS_JOB_DESC,0,job_state,sts);"),
        QStringLiteral("  jd := sts.job_description;"),
        QStringLiteral("  js := sts.job_status;"),
        QStringLiteral("  le := null; errMsg := null;"),
        QStringLiteral("  lm := null; logMsg := null;"),
    };
    for (const std::vector<InspectorRow> *inspector : {&descriptionRows(layout), &statusRows(layout)})
        for (const InspectorRow &row : *inspector)
            l << QStringLiteral("  :%1%2:= %3;")
                     .arg(row.bind,
                          row.bind == QLatin1String("p9") && layout == StatusLayout::V102 ? QStringLiteral("  ")
                                                                                          : QStringLiteral(" "),
                          row.field);
    l << QStringLiteral("  if (bitand(sts.mask,dbms_datapump.ku$_status_wip) != 0)") << QStringLiteral("  then")
      << QStringLiteral("    lm := sts.wip;") << QStringLiteral("  end if;") << QStringLiteral("if lm is not null")
      << QStringLiteral("    then") << QStringLiteral("      ind := lm.FIRST;")
      << QStringLiteral("      while ind is not null loop")
      << QStringLiteral("        logMsg := logMsg||lm(ind).LogText%1;").arg(entryEnd)
      << QStringLiteral("        ind := lm.NEXT(ind);") << QStringLiteral("      end loop;")
      << QStringLiteral("    end if;") << QStringLiteral(" :pLog := logMsg;")
      << QStringLiteral("  if (bitand(sts.mask,dbms_datapump.ku$_status_job_error) != 0)") << QStringLiteral("  then")
      << QStringLiteral("    le := sts.error;") << QStringLiteral("  end if;") << QStringLiteral("if le is not null")
      << QStringLiteral("    then") << QStringLiteral("      ind := le.FIRST;")
      << QStringLiteral("      while ind is not null loop")
      << QStringLiteral("        errMsg := errMsg||le(ind).LogText%1;").arg(entryEnd)
      << QStringLiteral("        ind := le.NEXT(ind);") << QStringLiteral("      end loop;")
      << QStringLiteral("    end if;") << QStringLiteral(" :pErr := errMsg;") << QStringLiteral("end;");
    return l;
}

db::ParamList statusBlockParams(StatusLayout layout, double handle)
{
    db::ParamList params;
    db::Param h;
    h.name = QStringLiteral("handle");
    h.type = db::ParamType::Float;
    h.setFloat(handle);
    params.push_back(h);
    for (const std::vector<InspectorRow> *inspector : {&descriptionRows(layout), &statusRows(layout)})
        for (const InspectorRow &row : *inspector) {
            db::Param p;
            p.name = row.bind;
            p.direction = db::ParamDirection::Out;
            params.push_back(p);
        }
    for (const char *clob : {"pLog", "pErr"}) {
        db::Param p;
        p.name = QLatin1String(clob);
        p.direction = db::ParamDirection::Out;
        p.type = db::ParamType::Clob;
        params.push_back(p);
    }
    return params;
}

namespace {

QString valueOf(const db::ParamList &params, const QString &name)
{
    for (const db::Param &p : params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.asString();
    return {};
}

QString rowValue(const std::vector<InspectorRow> &rows, const QStringList &values, const QString &caption)
{
    for (size_t i = 0; i < rows.size() && i < size_t(values.size()); ++i)
        if (rows[i].caption == caption)
            return values[qsizetype(i)];
    return {};
}

} // namespace

JobStatus parseStatus(StatusLayout layout, const db::ParamList &params)
{
    JobStatus s;
    for (const InspectorRow &row : descriptionRows(layout))
        s.description << valueOf(params, row.bind);
    for (const InspectorRow &row : statusRows(layout))
        s.status << valueOf(params, row.bind);
    s.log = valueOf(params, QStringLiteral("pLog"));
    s.error = valueOf(params, QStringLiteral("pErr"));
    return s;
}

QString JobStatus::statusValue(const QString &caption, StatusLayout layout) const
{
    return rowValue(statusRows(layout), status, caption);
}

QString JobStatus::descriptionValue(const QString &caption, StatusLayout layout) const
{
    return rowValue(descriptionRows(layout), description, caption);
}

std::optional<int> JobStatus::percentDone(StatusLayout layout) const
{
    const QString text = statusValue(QStringLiteral("Percent Done"), layout);
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString quotedIdentifier(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString masterTableQuery(const QString &owner, const QString &jobName)
{
    return QStringLiteral("select * from %1.%2 \nwhere name = :par ")
        .arg(quotedIdentifier(owner), quotedIdentifier(jobName));
}

QString joinServerPath(const QString &directoryPath, const QString &fileName)
{
    if (directoryPath.isEmpty())
        return fileName;
    // A directory object's path often ends in its separator already: it is not written twice.
    if (directoryPath.endsWith(QLatin1Char('/')) || directoryPath.endsWith(QLatin1Char('\\')))
        return directoryPath + fileName;
    if (directoryPath.contains(QLatin1Char('/')))
        return directoryPath + QLatin1Char('/') + fileName;
    if (directoryPath.contains(QLatin1Char('\\')))
        return directoryPath + QLatin1Char('\\') + fileName;
    return directoryPath + fileName;
}

QString DirectoryOfPath(const QString &path, const std::function<QString(const QString &upperPath)> &lookup)
{
    const bool unix = path.contains(QLatin1Char('/'));
    QString folder = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    folder = folder.left(slash + 1);
    if (!unix)
        folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString found = lookup(folder.toUpper());
    if (!found.isEmpty())
        return found;
    folder.chop(1); // the folder ends in its separator
    return lookup(folder.toUpper());
}

QString FileNameOfPath(const QString &path)
{
    const QString unified = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return unified.mid(unified.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace monitor
