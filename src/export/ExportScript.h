// The export job's PL/SQL, built from the wizard's choices and the session facts: the creation
// block that opens the job, the definition block that sets it up and starts it, the stand-alone
// script a user saves, the bind values and the summary report.
#pragma once

#include "export/ExportChoices.h"
#include "export/ExportPages.h"
#include "wizard/Preflight.h"

#include <QMap>
#include <QStringList>

namespace exportwiz {

// What stands for the encryption password in everything a user sees or saves.
inline const QString passwordMask = QStringLiteral("********");
// The SQL*Plus substitution variable the saved script asks the password with.
inline const QString passwordVariable = QStringLiteral("ENCRYPTION_PASSWORD");

struct ExportScript {
    QStringList create;           // returns the handle through :outHandle
    QStringList define;           // takes :handle and the list binds; carries the password
    QStringList defineShown;      // define with the password masked: for the trace file and the tool
    QStringList script;           // the stand-alone script, ending with "/"; asks for the password
    QMap<QString, QString> binds; // schemaList, tabList, tbsList, transList as they are bound
};

// The list values of the job's binds.
QString SchemaListValue(const ExportChoices &choices, const SessionFacts &facts);
QString TableListValue(const ExportChoices &choices, const SessionFacts &facts);
QString TablespaceListValue(const ExportChoices &choices, const SessionFacts &facts);
QString TransportListValue(const ExportChoices &choices, const SessionFacts &facts);
// The compression argument or parameter value for the server's version; empty on 10.1.
QString CompressionValue(const ExportChoices &choices, const SessionFacts &facts);
using wizard::flashbackTimeFormat;
using wizard::FlashbackTimeValue;

ExportScript BuildJobScript(const ExportChoices &choices, const SessionFacts &facts);
// The summary report followed by the job's stand-alone script under its heading, as the summary page
// shows it; the password shows as the mask.
QStringList BuildSummary(const ExportChoices &choices, const SessionFacts &facts, const ExportScript &script);

// What the pre-flight checks need to know of the job: its files (no dump files when only an
// estimate is made or a sequential device takes the set), link, name and object version.
wizard::PreflightJob PreflightJobOf(const ExportChoices &choices, const SessionFacts &facts);

} // namespace exportwiz
