// Arbitrary text through the tessaro-sql script splitter, which never rejects input. Each unit must
// start on a line of the input.
#include "tools/SqlPlusSplitter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    for (const tools::SqlPlusUnit &unit : tools::SqlPlusSplitter::split(text)) {
        if (unit.line < 1 || unit.line > lines)
            std::abort();
    }
    return 0;
}
