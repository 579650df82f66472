// tessaro-job: prints what the export wizard generates for a job file (see JobTool.h).
#include "tools/JobTool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return tools::runJobTool(app.arguments().mid(1), out, err);
}
