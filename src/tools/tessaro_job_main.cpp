// tessaro-job: runs a job file from the shell (see JobTool.h). Practice databases are reached
// through the sandbox, every other database text through the Oracle client, as in tessaro-sql.
#include "db/BackendRegistry.h"
#include "db/oci/OciBackend.h"
#include "sandbox/SandboxBackend.h"
#include "tools/JobTool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    sandbox::registerBackend();
    db::BackendRegistry::setDefault(std::make_shared<oci::OciBackend>());
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = tools::runJobTool(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return status;
}
