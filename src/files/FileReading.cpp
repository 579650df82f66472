// Reading a server text file a hundred lines at a time.
#include "files/FileReading.h"

#include "db/PlSqlBlock.h"

namespace files {

QStringList readNextLinesBlockLines()
{
    return {QStringLiteral("declare"),
            QStringLiteral("  log utl_file.file_type;"),
            QStringLiteral("  bytesmove number;"),
            QStringLiteral("  currline number;"),
            QStringLiteral("  msg clob;"),
            QStringLiteral("  line varchar2(4000);"),
            QStringLiteral("begin"),
            QStringLiteral("  log := utl_file.fopen(location => :loc, filename => :fname, open_mode => 'r' );"),
            QStringLiteral("  bytesmove := :bmove;"),
            QStringLiteral("  msg := null;"),
            QStringLiteral("  if bytesmove > 0 then"),
            QStringLiteral("     utl_file.fseek(file => log, absolute_offset => bytesmove);"),
            QStringLiteral("  end if;"),
            QStringLiteral("  for currline in 1..100 loop"),
            QStringLiteral("      line := ''; utl_file.get_line( file => log, buffer => line ); msg := msg || "
                           "chr(13) || line; "),
            QStringLiteral("  end loop;"),
            QStringLiteral("  currline := utl_file.fgetpos(log);"),
            QStringLiteral("  :lastPos := currline;"),
            QStringLiteral("  :outMsg := msg;"),
            QStringLiteral("  utl_file.fclose(log);"),
            QStringLiteral("    exception"),
            QStringLiteral("      when no_data_found then"),
            QStringLiteral("        currline := utl_file.fgetpos(log);"),
            QStringLiteral("        :lastPos := currline;"),
            QStringLiteral("        :outMsg := msg;"),
            QStringLiteral("        utl_file.fclose(log);"),
            QStringLiteral("end;")};
}

LinesRead readLines(const db::SessionPtr &session, const QString &directory, const QString &fileName, double position)
{
    db::PlSqlBlock block(session, readNextLinesBlockLines().join(QLatin1Char('\n')));
    db::Param &bmove = block.param(QStringLiteral("bmove"));
    bmove.type = db::ParamType::Float;
    bmove.setFloat(position);
    block.param(QStringLiteral("loc")).setString(directory);
    block.param(QStringLiteral("fname")).setString(fileName);
    db::Param &lastPos = block.param(QStringLiteral("lastPos"));
    lastPos.direction = db::ParamDirection::Out;
    lastPos.type = db::ParamType::Float;
    lastPos.setFloat(-1);
    db::Param &outMsg = block.param(QStringLiteral("outMsg"));
    outMsg.direction = db::ParamDirection::Out;
    outMsg.type = db::ParamType::Clob;
    block.execute();
    return {block.param(QStringLiteral("lastPos")).asFloat(), block.param(QStringLiteral("outMsg")).asString()};
}

} // namespace files
