// The directory, files and database-link settings that both job wizards collect on their directory
// page, the file notation they share ("DIR:file" or "file", several dump files separated by commas),
// the page's checks and the DBMS_DATAPUMP file calls made from it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace wizard {

inline const QString dumpFileType = QStringLiteral("Dump File");
inline const QString sequentialDeviceType = QStringLiteral("Sequential Device");

struct FileChoices {
    QString directory;                      // the default directory as typed or chosen
    QString fileType = dumpFileType;        // dumpFileType or sequentialDeviceType
    QString fileNames;                      // one or more entries separated by commas
    qint64 size = 0;                        // 0: no limit
    QString sizeUnit = QStringLiteral("M"); // "Bytes", "K", "M" or "G"
    bool writeLog = true;
    QString logFile;
    QString networkLink;
    bool operator==(const FileChoices &) const = default;
};

inline constexpr qint64 maxFileSize = 99999999999999LL;
const QStringList &fileTypes();
const QStringList &sizeUnits();

// "@" + link + " " when the link is not blank, else one blank: appended to the table or view name of
// the wizard's catalogue queries so that a network job reads the remote database.
QString LinkSuffix(const QString &link);
// The directory field trimmed and in capitals; empty when blank.
QString DefaultDirectory(const QString &directoryField);
// The text before the first colon, or empty; the text after the first colon, or the whole entry.
QString DirectoryPartOf(const QString &entry);
QString FilePartOf(const QString &entry);
// Empty for size 0 (no limit); the number alone for "Bytes"; else the number followed by the unit.
QString FileSizeText(qint64 size, const QString &unit);

// One ADD_FILE line per non-empty dump-file entry, or one ADD_DEVICE line for a sequential device.
void EmitDumpFileCalls(QStringList &block, const FileChoices &files);
// The ADD_FILE line of the log file.
void EmitLogFileCall(QStringList &block, const FileChoices &files);

// The catalogue questions the page's checks ask, given the name as typed.
struct DirPageQuestions {
    std::function<bool(const QString &directory)> directoryExists;
    std::function<bool(const QString &link)> linkExists;
};
// The first failing check's message, or empty when the page may be left.
QString CheckDirPage(const FileChoices &files, const DirPageQuestions &ask);

} // namespace wizard
