// Arbitrary text through the sandbox's PL/SQL block parser. Compile errors (DbError) are ordinary
// outcomes; anything else is a finding.
#include "db/DbError.h"
#include "sandbox/plsql/PlsqlParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        sandbox::plsql::PlsqlParser parser(text);
        parser.parse();
    } catch (const db::DbError &) {
    }
    return 0;
}
