// The directory page's notation, checks and file calls.
#include "wizard/FileSpec.h"

#include "wizard/PlsqlText.h"

namespace wizard {

// Built once, on first call, and shared by every caller; dumpFileType comes first.
const QStringList &fileTypes()
{
    static const QStringList types = {dumpFileType, sequentialDeviceType};
    return types;
}

const QStringList &sizeUnits()
{
    // These are the units FileSizeText knows: "Bytes" is written as the bare number, and the
    // others follow the number as a suffix.
    static const QStringList units = {QStringLiteral("Bytes"), QStringLiteral("K"), QStringLiteral("M"),
                                      QStringLiteral("G")};
    return units;
}

QString LinkSuffix(const QString &link)
{
    const QString trimmed = link.trimmed();
    // A link of blanks only counts as no link and gives one blank, so the caller's table name
    // stays separated from what follows either way; e.g. "remote" gives "@remote ".
    return trimmed.isEmpty() ? QStringLiteral(" ") : QLatin1Char('@') + link + QLatin1Char(' ');
}

QString DefaultDirectory(const QString &directoryField)
{
    return directoryField.trimmed().toUpper();
}

QString DirectoryPartOf(const QString &entry)
{
    // Only the first colon splits, so "DIR:a:b" gives directory "DIR" and file "a:b"; an entry
    // with no colon has no directory part.
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : entry.left(colon);
}

QString FilePartOf(const QString &entry)
{
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    return colon < 0 ? entry : entry.mid(colon + 1);
}

QString FileSizeText(qint64 size, const QString &unit)
{
    // Zero means no limit and gives an empty text; e.g. 500 with "M" gives "500M" and 500 with
    // "Bytes" gives "500".
    if (size == 0)
        return {};
    const QString number = QString::number(size);
    return unit == QLatin1String("Bytes") ? number : number + unit;
}

void EmitDumpFileCalls(QStringList &block, const FileChoices &files)
{
    // The size text is the same for every file, so it is made once, before the walk.
    const QString size = literalOrNull(FileSizeText(files.size, files.sizeUnit));
    const QString whole = files.fileNames.trimmed();
    QString rest = whole;
    // Each pass takes the text up to the next comma; e.g. "DP:a.dmp, b.dmp" with the directory
    // field "dp" adds a.dmp in DP, then b.dmp in DP from the field.
    while (!rest.isEmpty()) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        const QString entry = (comma < 0 ? rest : rest.left(comma)).trimmed();
        QString directory = DirectoryPartOf(entry).trimmed();
        // An entry without its own directory falls back to the page's directory field, in
        // capitals.
        if (directory.isEmpty())
            directory = DefaultDirectory(files.directory);
        const QString file = FilePartOf(entry).trimmed();
        // An empty entry, as in "a,,b" or "DIR:", produces no call.
        if (!file.isEmpty()) {
            if (files.fileType == dumpFileType)
                block << QStringLiteral("  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => %1, directory => %2, "
                                        "filesize => %3, filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ")
                             .arg(literal(file), literalOrNull(directory.trimmed().toUpper()), size);
            else // a device is named by the whole field, which the page's check keeps to one name
                block << QStringLiteral(
                             "  DBMS_DATAPUMP.ADD_DEVICE( handle => hd, devicename => %1, volumesize => %2 ); ")
                             .arg(literal(whole), size);
        }
        // When no comma is left the walk ends; otherwise the trimmed text after the comma is
        // walked next, so a trailing comma adds nothing.
        rest = comma < 0 ? QString() : rest.mid(comma + 1).trimmed();
    }
}

void EmitLogFileCall(QStringList &block, const FileChoices &files)
{
    const QString log = files.logFile.trimmed();
    // Only the first colon splits the log name; without a directory part the page's directory
    // field is used, as for dump files.
    QString directory = DirectoryPartOf(log);
    if (directory.isEmpty())
        directory = DefaultDirectory(files.directory);
    block << QStringLiteral("  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => %1, directory => %2, "
                            "filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_LOG_FILE  ); ")
                 .arg(literal(FilePartOf(log)), literalOrNull(directory.toUpper()));
}

QString CheckDirPage(const FileChoices &files, const DirPageQuestions &ask)
{
    // The checks run in a fixed order and only the first failure is reported, so the catalogue is
    // asked about the directory only once a file type is set, and about the link only after the
    // directory passed.
    const auto blank = [](const QString &s) { return s.trimmed().isEmpty(); };
    if (blank(files.fileType))
        return QStringLiteral("File type is not specified.");
    // A blank directory is not looked up; the file entries may then each name their own.
    if (!blank(files.directory) && !ask.directoryExists(files.directory.trimmed()))
        return QStringLiteral("Database directory specified does not exist.");
    if (!blank(files.networkLink) && !ask.linkExists(files.networkLink.trimmed()))
        return QStringLiteral("Database link specified does not exist.");
    if (blank(files.fileNames))
        return QStringLiteral("Dump file name is not specified.");
    if (files.writeLog && blank(files.logFile))
        return QStringLiteral("Log file name is not specified.");
    // A sequential device is named by the whole field, so a comma (a second name) or a colon (a
    // directory) is refused.
    if (files.fileType == sequentialDeviceType
        && (files.fileNames.contains(QLatin1Char(',')) || files.fileNames.contains(QLatin1Char(':'))))
        return QStringLiteral("You can specify only one device name and cannot specify directory name for the "
                              "sequential device.");
    // The log field takes a single name, so a comma is refused there.
    if (files.logFile.contains(QLatin1Char(',')))
        return QStringLiteral("You can specify only one log file.");
    // An empty text means every check passed.
    return {};
}

} // namespace wizard
