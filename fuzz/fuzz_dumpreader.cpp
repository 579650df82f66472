// Arbitrary bytes read as a dump file: its header, then every record (as values, then again as
// encoded rows walked value by value), and the dump file information. Damage ends the reading with a
// failure; exceptions, crashes, sanitizer reports and allocations the input cannot justify are
// findings.
#include "sandbox/datapump/DumpFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void readAll(const QString &path, bool encoded)
{
    sandbox::dump::Reader reader({path}, QStringLiteral("secret"));
    if (reader.open() != sandbox::dump::Reader::Failure::None)
        return;
    reader.setEncodedRows(encoded);
    while (std::optional<sandbox::dump::Record> r = reader.next()) {
        if (r->encoded.isEmpty())
            continue;
        sandbox::dump::RowReader rows(r->encoded);
        sandbox::dump::RowReader::Value v;
        int values = 0;
        while (rows.row(values))
            for (int i = 0; i < values && rows.value(v); ++i) {
            }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.dmp"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    readAll(path, false);
    readAll(path, true);
    sandbox::dump::inspect(path);
    return 0;
}
