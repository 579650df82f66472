// The import wizard's page table, its page flow by mode and source, and the checks each page makes
// on Next.
#pragma once

#include "import/ImportChoices.h"
#include "wizard/PageFlow.h"

#include <array>
#include <functional>

namespace importwiz {

enum Page {
    tsMode,
    tsDir,
    tsContent,
    tsImpParams,
    tsNetworkLink,
    tsMetaFilter,
    tsDataFilter,
    tsSchema,
    tsTable,
    tsTablespace,
    tsTranspDatafile,
    tsFinish,
    pageCount
};

const std::array<wizard::PageDef, pageCount> &importPages();

// The page Next leads to from `page`.
int NextImportPage(int page, const ImportChoices &choices);

// The catalogue questions the checks ask.
struct CheckQuestions {
    std::function<bool(const QString &name)> objectNameUsed;       // the name in capitals, own schema
    std::function<bool(const QString &directory)> directoryExists; // as typed
    std::function<bool(const QString &link)> linkExists;           // as typed
    // The status of a tablespace of the source database over the link; "" when there is none.
    std::function<QString(const QString &link, const QString &tablespace)> sourceTablespaceStatus;
};

// The check of `page` on Next: the first failing condition's message, or empty.
QString CheckImportPage(int page, const ImportChoices &choices, const CheckQuestions &ask);

// Table page: the entry to add for a typed name ("EMP" gives "SCOTT.EMP" for user scott), and the
// refusal when it belongs to another schema than the tables already selected (empty when it may go).
QString TableEntryFor(const QString &typed, const SessionFacts &facts);
QString CheckTableSchema(const QStringList &selected, const QString &entry);
inline const QString passwordNeededMessage =
    QStringLiteral("The job of this template decrypts its dump file set with a password. Please, enter the "
                   "decryption password.");
inline const QString oneSchemaMessage = QStringLiteral("You can import tables from only one schema in TABLE mode.");

} // namespace importwiz
