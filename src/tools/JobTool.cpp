// The job file tool.
#include "tools/JobTool.h"

#include "connect/Probes.h"
#include "export/ExportChoices.h"
#include "export/ExportScript.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tools {

namespace {

const char usageText[] =
    "Usage: tessaro-job script FILE.json --user NAME --server-version X.Y.Z.W [--role] [--summary | --json]\n"
    "  Prints the stand-alone PL/SQL script of the export job described in FILE.json, as the export wizard\n"
    "  builds it for the user NAME on a server of that version.\n"
    "  --role     the user holds EXP_FULL_DATABASE (or DBA)\n"
    "  --summary  print the job summary instead (it ends with the script)\n"
    "  --json     print create, define, script, summary and binds as one JSON object\n";

int usage(QTextStream &err, const QString &problem)
{
    err << "tessaro-job: " << problem << "\n" << usageText;
    err.flush();
    return 2;
}

void printLines(QTextStream &out, const QStringList &lines)
{
    for (const QString &line : lines)
        out << line << '\n';
}

} // namespace

int runJobTool(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.isEmpty() || arguments.first() != QLatin1String("script"))
        return usage(err, QStringLiteral("the first argument must be \"script\""));
    QString file, user, version;
    bool role = false, summary = false, json = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--user") && hasValue)
            user = arguments[++i];
        else if (a == QLatin1String("--server-version") && hasValue)
            version = arguments[++i];
        else if (a == QLatin1String("--role"))
            role = true;
        else if (a == QLatin1String("--summary"))
            summary = true;
        else if (a == QLatin1String("--json"))
            json = true;
        else if (!a.startsWith(QLatin1String("--")) && file.isEmpty())
            file = a;
        else
            return usage(err, QStringLiteral("unexpected argument \"%1\"").arg(a));
    }
    if (file.isEmpty())
        return usage(err, QStringLiteral("no job file given"));
    if (user.trimmed().isEmpty())
        return usage(err, QStringLiteral("--user NAME is required"));
    if (summary && json)
        return usage(err, QStringLiteral("--summary and --json cannot be combined"));
    const QString prefix = version.left(5);
    if (!conn::isSupportedVersionPrefix(prefix))
        return usage(err, QStringLiteral("--server-version must be a version from 10.1 to 12.1, such as 11.2.0.4.0"));

    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        err << "tessaro-job: cannot read " << file << ": " << input.errorString() << Qt::endl;
        return 1;
    }
    exportwiz::ExportChoices choices;
    try {
        choices = exportwiz::fromJson(input.readAll());
    } catch (const exportwiz::ChoicesError &e) {
        err << "tessaro-job: " << file << ": " << e.message() << Qt::endl;
        return 1;
    }
    const exportwiz::SessionFacts facts{user, prefix, role};
    const exportwiz::ExportScript script = exportwiz::BuildJobScript(choices, facts);
    if (summary) {
        printLines(out, exportwiz::BuildSummary(choices, facts, script));
    } else if (json) {
        QJsonObject binds;
        for (auto it = script.binds.begin(); it != script.binds.end(); ++it)
            binds.insert(it.key(), it.value());
        const QJsonObject all{
            {QStringLiteral("create"), QJsonArray::fromStringList(script.create)},
            {QStringLiteral("define"), QJsonArray::fromStringList(script.defineShown)},
            {QStringLiteral("script"), QJsonArray::fromStringList(script.script)},
            {QStringLiteral("summary"), QJsonArray::fromStringList(exportwiz::BuildSummary(choices, facts, script))},
            {QStringLiteral("binds"), binds}};
        out << QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented));
    } else {
        printLines(out, script.script);
    }
    out.flush();
    return 0;
}

} // namespace tools
