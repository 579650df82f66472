// Server file blocks and the transfer loop.
#include "files/FileTransfer.h"

#include "db/DbError.h"

#include <QIODevice>

namespace files {

namespace {

struct InfoLabel {
    int code;
    const char *label;
};
// In the order the block tests them.
constexpr InfoLabel infoLabels[] = {
    {1, "File Version"},
    {4, "File Number"},
    {3, "GUID"},
    {2, "Master Present"},
    {5, "Character Set"},
    {6, "Creation Date"},
    {7, "Flags"},
    {8, "Job Name"},
    {9, "Platform"},
    {10, "Instance"},
    {11, "Language"},
    {12, "Block Size"},
    {13, "Directory Path"},
    {14, "Metadata Compressed"},
    {15, "Database Version"},
    {16, "Max Item Code"},
};

db::Param &outParam(db::PlSqlBlock &block, const QString &name, db::ParamType type)
{
    db::Param &p = block.param(name);
    p.direction = db::ParamDirection::Out;
    p.type = type;
    if (type == db::ParamType::Float)
        p.setFloat(-1);
    return p;
}

db::Param &floatParam(db::PlSqlBlock &block, const QString &name, double value)
{
    db::Param &p = block.param(name);
    p.type = db::ParamType::Float;
    p.setFloat(value);
    return p;
}

QString blockText(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QStringList fileInfoBlockLines()
{
    QStringList lines{
        QStringLiteral("declare"),
        QStringLiteral("  infotab ku$_dumpfile_info;"),
        QStringLiteral("  ftype number;"),
        QStringLiteral("  outInfo clob;"),
        QStringLiteral("  i number;"),
        QStringLiteral("  status varchar2(200);"),
        QStringLiteral("begin"),
        QStringLiteral("  dbms_datapump.get_dumpfile_info( filename => :fname, directory => :dir, info_table => "
                       "infotab, filetype => ftype  );"),
        QStringLiteral("  :outFileTyp := ftype;"),
        QString(),
        QStringLiteral("  outInfo := null;"),
        QString(),
        QStringLiteral("  if ftype = 1 then"),
        QStringLiteral("    for i in infotab.first .. infotab.last"),
        QStringLiteral("    loop"),
        QString(),
    };
    bool first = true;
    for (const InfoLabel &item : infoLabels) {
        lines << (first ? QStringLiteral("      if infotab(i).item_code = %1 then").arg(item.code)
                        : QStringLiteral("     elsif infotab(i).item_code = %1 then").arg(item.code));
        lines << QStringLiteral("         status := '%1';").arg(QLatin1String(item.label));
        first = false;
    }
    lines << QStringLiteral("     else") << QStringLiteral("       status := 'Unknown message code';")
          << QStringLiteral("     end if;") << QString()
          << QStringLiteral("      outInfo := outInfo|| chr(13) || status ||' '|| infotab(i).value;")
          << QStringLiteral("    end loop;") << QString() << QStringLiteral("    :outInfoClob := outInfo;")
          << QStringLiteral(" end if;") << QStringLiteral("end;");
    return lines;
}

QStringList downloadBlockLines()
{
    return {QStringLiteral("declare"),
            QStringLiteral("      l_bfile   bfile;"),
            QStringLiteral("      fSize  number;"),
            QStringLiteral("      buf blob;"),
            QStringLiteral("      currPos number;"),
            QStringLiteral("--      bytes number := 20480; "),
            QStringLiteral(" begin"),
            QStringLiteral("     l_bfile := bfilename( :dir , :fname );"),
            QStringLiteral("     fSize := dbms_lob.getlength( l_bfile );"),
            QStringLiteral("     dbms_lob.fileopen( l_bfile ,dbms_lob.file_readonly);"),
            QString(),
            QStringLiteral("     currPos := :currPosition;"),
            QString(),
            QStringLiteral("     if currPos <= fsize then"),
            QStringLiteral("        dbms_lob.read( l_bfile, :bytes , currPos , buf );"),
            QString(),
            QStringLiteral("       :outPos := currPos + :bytes;"),
            QStringLiteral("       :outBuf := buf;"),
            QStringLiteral("       :fileSize := fsize;"),
            QStringLiteral(" "),
            QStringLiteral("     end if; "),
            QString(),
            QStringLiteral("     dbms_lob.fileclose( l_bfile );"),
            QStringLiteral("   end;")};
}

QStringList existsBlockLines()
{
    return {QStringLiteral("declare"), QStringLiteral("  l_bfile bfile;"), QStringLiteral("begin"),
            QStringLiteral("  l_bfile := bfilename( :dir , :fname );"),
            QStringLiteral("  :out := dbms_lob.fileexists(l_bfile); end;")};
}

QStringList uploadBlockLines()
{
    return {QStringLiteral("declare"),
            QStringLiteral("    buf blob;"),
            QStringLiteral("    file utl_file.file_type;"),
            QStringLiteral("    flush_mode boolean := false;"),
            QStringLiteral("begin"),
            QStringLiteral("     buf := empty_blob();"),
            QStringLiteral("     buf := :inBuffer;"),
            QString(),
            QStringLiteral("     file := utl_file.fopen( location => :dir , filename => :fname, open_mode => 'ab' );"),
            QString(),
            QStringLiteral("     if :bufLen < :bufLenMax then"),
            QStringLiteral("         utl_file.put_raw(file, dbms_lob.substr(buf, :bufLen ) , flush_mode);"),
            QStringLiteral("     else"),
            QStringLiteral("        utl_file.put_raw(file, buf , flush_mode);"),
            QStringLiteral("     end if;"),
            QString(),
            QStringLiteral("     utl_file.fclose(file);"),
            QStringLiteral("end;")};
}

QStringList createEmptyBlockLines()
{
    return {QStringLiteral("declare"),
            QStringLiteral("    file utl_file.file_type;"),
            QStringLiteral("begin"),
            QStringLiteral("     file := utl_file.fopen( location => :dir , filename => :fname, open_mode => 'ab' );"),
            QStringLiteral("     utl_file.fclose(file);"),
            QStringLiteral("end;")};
}

FileInfo dumpFileInfo(const db::SessionPtr &session, const QString &directory, const QString &fileName)
{
    db::PlSqlBlock block(session, blockText(fileInfoBlockLines()));
    block.param(QStringLiteral("dir")).setString(directory.toUpper());
    block.param(QStringLiteral("fname")).setString(fileName);
    outParam(block, QStringLiteral("outFileTyp"), db::ParamType::Float);
    outParam(block, QStringLiteral("outInfoClob"), db::ParamType::Clob);
    block.execute();
    return {block.param(QStringLiteral("outFileTyp")).asFloat(), block.param(QStringLiteral("outInfoClob")).asString()};
}

bool serverFileExists(const db::SessionPtr &session, const QString &directory, const QString &fileName)
{
    db::PlSqlBlock block(session, blockText(existsBlockLines()));
    block.param(QStringLiteral("dir")).setString(directory);
    block.param(QStringLiteral("fname")).setString(fileName);
    outParam(block, QStringLiteral("out"), db::ParamType::Float);
    block.execute();
    return block.param(QStringLiteral("out")).asFloat() == 1;
}

QString serverFileNameProblem(const QString &fileName)
{
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName == QStringLiteral("..")
        || fileName == QStringLiteral("."))
        return QStringLiteral("The file name \"%1\" cannot be used in a server directory: it holds a path "
                              "separator or \"..\".")
            .arg(fileName);
    return {};
}

DownloadRounds::DownloadRounds(const db::SessionPtr &session, const QString &directory, const QString &fileName,
                               QIODevice &target)
    : m_block(session, blockText(downloadBlockLines())), m_target(target)
{
    m_block.param(QStringLiteral("dir")).setString(directory);
    m_block.param(QStringLiteral("fname")).setString(fileName);
    floatParam(m_block, QStringLiteral("bytes"), transferChunk);
    outParam(m_block, QStringLiteral("outBuf"), db::ParamType::Blob);
    outParam(m_block, QStringLiteral("outPos"), db::ParamType::Float);
    outParam(m_block, QStringLiteral("fileSize"), db::ParamType::Float);
    floatParam(m_block, QStringLiteral("currPosition"), 1);
}

bool DownloadRounds::round()
{
    if (m_done)
        return false;
    m_block.param(QStringLiteral("currPosition")).setFloat(m_next);
    m_block.execute();
    ++m_rounds;
    const db::Param &size = m_block.param(QStringLiteral("fileSize"));
    // Past the end (an empty file) the block returns nothing: the file is whole.
    m_total = size.isNull() ? m_moved : qint64(size.asFloat());
    const QByteArray bytes = m_block.param(QStringLiteral("outBuf")).asBytes();
    if (!bytes.isEmpty() && m_target.write(bytes) != bytes.size())
        throw db::DbError(QStringLiteral("Unable to write the local file: %1").arg(m_target.errorString()));
    m_moved += bytes.size();
    const db::Param &next = m_block.param(QStringLiteral("outPos"));
    m_next = next.isNull() ? m_next : next.asFloat();
    m_done = size.isNull() || m_next > double(m_total) || bytes.isEmpty();
    return true;
}

UploadRounds::UploadRounds(const db::SessionPtr &session, const QString &directory, const QString &fileName,
                           QIODevice &source, qint64 size)
    : m_session(session), m_directory(directory), m_fileName(fileName), m_block(session, blockText(uploadBlockLines())),
      m_source(source)
{
    m_total = size;
    m_block.param(QStringLiteral("dir")).setString(directory);
    m_block.param(QStringLiteral("fname")).setString(fileName);
    db::Param &buffer = m_block.param(QStringLiteral("inBuffer"));
    buffer.type = db::ParamType::Blob;
    buffer.setBytes({});
    floatParam(m_block, QStringLiteral("bufLenMax"), transferChunk);
    floatParam(m_block, QStringLiteral("bufLen"), 0);
    m_chunk.resize(transferChunk);
}

bool UploadRounds::round()
{
    if (m_done)
        return false;
    m_chunk.resize(transferChunk);
    const qint64 read = m_source.read(m_chunk.data(), transferChunk);
    if (read < 0)
        throw db::DbError(QStringLiteral("Unable to read the file."));
    if (read == 0) {
        m_done = true;
        if (m_rounds > 0)
            return false;
        // An empty file: the server file is created empty.
        db::PlSqlBlock create(m_session, blockText(createEmptyBlockLines()));
        create.param(QStringLiteral("dir")).setString(m_directory);
        create.param(QStringLiteral("fname")).setString(m_fileName);
        create.execute();
        ++m_rounds;
        m_total = m_moved;
        return true;
    }
    m_chunk.resize(read);
    m_block.param(QStringLiteral("inBuffer")).setBytes(m_chunk);
    m_block.param(QStringLiteral("bufLen")).setFloat(double(read));
    m_block.execute();
    ++m_rounds;
    m_moved += read;
    if (m_source.atEnd())
        m_done = true;
    return true;
}

TransferOutcome runTransfer(TransferRounds &rounds, const ProgressSink &sink)
{
    while (rounds.round()) {
        const bool complete = rounds.total() >= 0 && rounds.moved() >= rounds.total();
        if (sink && !sink(rounds.moved(), rounds.total()) && !complete)
            return {false, true};
    }
    return {rounds.total() < 0 || rounds.moved() >= rounds.total(), false};
}

} // namespace files
