// The export wizard's page table, its page flow by mode and server version, what the user's session
// tells the pages (user, version, role) and the checks each page makes on Next.
#pragma once

#include "export/ExportChoices.h"
#include "wizard/PageFlow.h"

#include <array>
#include <functional>

namespace exportwiz {

enum Page {
    tsMode,
    tsDir,
    tsMetaCompr,
    tsContent,
    tsEstimate,
    tsMetaFilter,
    tsDataFilter,
    tsSchema,
    tsTable,
    tsTablespace,
    tsTranspTbs,
    tsFinish,
    pageCount
};

const std::array<wizard::PageDef, pageCount> &exportPages();

// What the wizard knows of its session; the role is EXP_FULL_DATABASE.
using wizard::SessionFacts;

// The page Next leads to from `page`.
int NextExportPage(int page, const ExportChoices &choices, const SessionFacts &facts);

// The catalogue questions the checks ask.
struct CheckQuestions {
    wizard::DirPageQuestions directoryPage;
    std::function<bool(const QString &name)> objectNameUsed;      // the name in capitals, own schema
    std::function<QString(const QString &name)> tablespaceStatus; // the name in capitals; "" when unknown
};

// True when the compression algorithm is asked for (12.1 only).
bool compressionAlgorithmInUse(const SessionFacts &facts);

// The check of `page` on Next: the first failing condition's message, or empty.
QString CheckExportPage(int page, const ExportChoices &choices, const SessionFacts &facts, const CheckQuestions &ask);

} // namespace exportwiz
