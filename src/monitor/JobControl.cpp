// The blocks that change a running job.
#include "monitor/JobControl.h"

#include "db/SqlText.h"

#include <algorithm>

namespace monitor {

std::optional<StartStopOffer> startStopOffer(const QString &state)
{
    static const QStringList waiting = {QStringLiteral("DEFINING"), QStringLiteral("IDLING"),
                                        QStringLiteral("NOT RUNNING")};
    static const QStringList running = {QStringLiteral("EXECUTING"), QStringLiteral("STOP PENDING")};
    if (waiting.contains(state))
        return StartStopOffer{true, QStringLiteral("Start Job"), 100};
    if (running.contains(state))
        return StartStopOffer{false, QStringLiteral("Stop Job"), 98};
    return std::nullopt;
}

QStringList stopBlockLines()
{
    return {QStringLiteral("Begin"),
            QStringLiteral("  dbms_datapump.stop_job ( handle => :hd, immediate => 1, keep_master => 1, delay => 0);"),
            QStringLiteral("End;")};
}

QStringList removeBlockLines()
{
    return {QStringLiteral("Begin"),
            QStringLiteral("  dbms_datapump.stop_job ( handle => :hd, immediate => 1, keep_master => 0, delay => 0);"),
            QStringLiteral("End;")};
}

QStringList startBlockLines(bool import)
{
    return {QStringLiteral("Begin"),
            import ? QStringLiteral("  dbms_datapump.start_job ( handle => :hd, skip_current => :skip );")
                   : QStringLiteral("  dbms_datapump.start_job ( handle => :hd );"),
            QStringLiteral("End;")};
}

QStringList setParallelBlockLines()
{
    return {QStringLiteral("Begin"), QStringLiteral("  dbms_datapump.set_parallel (handle => :hd, degree => :dg);"),
            QStringLiteral("end;")};
}

QStringList logEntryBlockLines()
{
    return {QStringLiteral("Begin"), QStringLiteral("  dbms_datapump.log_entry (handle => :hd, message => :msg );"),
            QStringLiteral("end;")};
}

QString logEntryMessage(const QString &memo)
{
    return memo.left(4000);
}

QList<NewDumpFile> parseNewDumpFiles(const QString &rowText)
{
    QList<NewDumpFile> files;
    for (const QString &entry : rowText.trimmed().split(QLatin1Char(','))) {
        const int colon = entry.indexOf(QLatin1Char(':'));
        NewDumpFile f =
            colon < 0 ? NewDumpFile{QString(), entry} : NewDumpFile{entry.left(colon), entry.mid(colon + 1)};
        if (!f.fileName.isEmpty())
            files << f;
    }
    return files;
}

bool isWholeNumber(const QString &sizeText)
{
    return !sizeText.isEmpty() && std::all_of(sizeText.begin(), sizeText.end(), [](QChar c) { return c.isDigit(); });
}

QString NewDumpFileSize(const QString &sizeText, const QString &unit)
{
    if (sizeText == QLatin1String("0"))
        return QString();
    if (unit == QLatin1String("Bytes"))
        return sizeText;
    return sizeText + unit;
}

QStringList addFileBlockLines(const QList<NewDumpFile> &files, const QString &size)
{
    const QString sizeValue = size.isEmpty() ? QStringLiteral("NULL")
                                             : QLatin1Char('\'') + db::sqltext::quoteLiteral(size) + QLatin1Char('\'');
    QStringList lines = {QStringLiteral("Declare"), QStringLiteral("  hd number;"), QStringLiteral("Begin"),
                         QStringLiteral("  hd := :hndl;")};
    for (const NewDumpFile &f : files)
        lines << QStringLiteral("  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => '%1', directory => '%2', "
                                "filesize => %3, filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ")
                     .arg(db::sqltext::quoteLiteral(f.fileName), db::sqltext::quoteLiteral(f.directory.toUpper()),
                          sizeValue);
    lines << QStringLiteral("end;");
    return lines;
}

bool noJobChanges(const QString &newFiles, const QString &degree, const QString &reportedDegree, const QString &memo)
{
    return newFiles.isEmpty() && degree == reportedDegree && memo.isEmpty();
}

} // namespace monitor
