// The import job's PL/SQL, built from the wizard's choices and the session facts: the creation block
// that opens the job, the definition block that sets it up and starts it, the stand-alone script a
// user saves, the bind values and the summary report.
#pragma once

#include "import/ImportChoices.h"
#include "wizard/Preflight.h"

#include <QMap>
#include <QStringList>

namespace importwiz {

// What stands for the decryption password in everything a user sees or saves.
inline const QString passwordMask = QStringLiteral("********");
// The SQL*Plus substitution variable the saved script asks the password with.
inline const QString passwordVariable = QStringLiteral("ENCRYPTION_PASSWORD");

struct ImportScript {
    QStringList create;           // returns the handle through :outHandle
    QStringList define;           // takes :handle and the list binds; carries the password
    QStringList defineShown;      // define with the password masked: for the trace file and the tool
    QStringList script;           // the stand-alone script, ending with "/"; asks for the password
    QMap<QString, QString> binds; // schemaList, tabList, tbsList, transList as they are bound
};

// The list values of the job's binds.
QString SchemaListValue(const ImportChoices &choices, const SessionFacts &facts);
QString TableListValue(const ImportChoices &choices, const SessionFacts &facts);
QString TablespaceListValue(const ImportChoices &choices, const SessionFacts &facts);
QString TransportListValue(const ImportChoices &choices, const SessionFacts &facts);

ImportScript BuildJobScript(const ImportChoices &choices, const SessionFacts &facts);
// The summary report followed by the job's stand-alone script under its heading, as the summary page
// shows it; the password shows as the mask, the flashback time in wizard::flashbackTimeFormat (as
// the date-time picker shows it).
QStringList BuildSummary(const ImportChoices &choices, const SessionFacts &facts, const ImportScript &script);

// What the pre-flight checks need to know of the job: its files (the dump files of a job on a dump
// file set), link, name, object version and the schemas it writes into. Those are the schemas
// chosen (a schema-mode job without a choice: the user's own when the user has no full role, else
// whatever the source holds), the owner of the tables of a table-mode job, each after REMAP_SCHEMA;
// in the other modes only the targets of the schema remaps are known. Only full and schema imports
// create missing users.
wizard::PreflightJob PreflightJobOf(const ImportChoices &choices, const SessionFacts &facts);

} // namespace importwiz
