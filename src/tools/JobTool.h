// tessaro-job: what the wizards would generate for a job file, without a connection.
//   tessaro-job script FILE.json --user NAME --server-version X.Y.Z.W [--role] [--summary | --json]
// prints the stand-alone script (or the summary, or every generated text as JSON). The exit status
// is 0 on success, 1 for a file that cannot be read or is not a valid job file, 2 for a wrong call.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace tools {

int runJobTool(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace tools
