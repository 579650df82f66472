// The job file tool.
#include "tools/JobTool.h"

#include "connect/Probes.h"
#include "export/ExportChoices.h"
#include "export/ExportScript.h"
#include "import/ImportChoices.h"
#include "import/ImportScript.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tools {

namespace {

const char usageText[] =
    "Usage: tessaro-job script FILE.json --user NAME --server-version X.Y.Z.W [--role] [--summary | --json]\n"
    "  Prints the stand-alone PL/SQL script of the export or import job described in FILE.json (its \"kind\"),\n"
    "  as the export or import wizard builds it for the user NAME on a server of that version.\n"
    "  --role     the user holds EXP_FULL_DATABASE, for an import job IMP_FULL_DATABASE (or DBA)\n"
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

// True when the document names itself an import job; everything else is read as an export job, whose
// reader reports what is wrong with it.
bool isImportJob(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return doc.isObject() && doc.object().value(QStringLiteral("kind")).toString() == QLatin1String("import");
}

// Prints what was asked for of a job: its script, its summary or every text as JSON. Only the
// masked definition block is printed.
template <typename Script>
void printJob(QTextStream &out, const Script &script, const QStringList &summaryLines, bool summary, bool json)
{
    if (summary) {
        printLines(out, summaryLines);
    } else if (json) {
        QJsonObject binds;
        for (auto it = script.binds.begin(); it != script.binds.end(); ++it)
            binds.insert(it.key(), it.value());
        const QJsonObject all{{QStringLiteral("create"), QJsonArray::fromStringList(script.create)},
                              {QStringLiteral("define"), QJsonArray::fromStringList(script.defineShown)},
                              {QStringLiteral("script"), QJsonArray::fromStringList(script.script)},
                              {QStringLiteral("summary"), QJsonArray::fromStringList(summaryLines)},
                              {QStringLiteral("binds"), binds}};
        out << QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented));
    } else {
        printLines(out, script.script);
    }
}

} // namespace

int runJobTool(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.isEmpty() || arguments.first() != QLatin1String("script"))
        return usage(err, QStringLiteral("the first argument must be \"script\""));
    QString file, user, version;
    bool role = false, summary = false, asJson = false;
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
            asJson = true;
        else if (!a.startsWith(QLatin1String("--")) && file.isEmpty())
            file = a;
        else
            return usage(err, QStringLiteral("unexpected argument \"%1\"").arg(a));
    }
    if (file.isEmpty())
        return usage(err, QStringLiteral("no job file given"));
    if (user.trimmed().isEmpty())
        return usage(err, QStringLiteral("--user NAME is required"));
    if (summary && asJson)
        return usage(err, QStringLiteral("--summary and --json cannot be combined"));
    const QString prefix = version.left(5);
    if (!conn::isSupportedVersionPrefix(prefix))
        return usage(err, QStringLiteral("--server-version must be a version from 10.1 to 12.1, such as 11.2.0.4.0"));

    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        err << "tessaro-job: cannot read " << file << ": " << input.errorString() << Qt::endl;
        return 1;
    }
    const QByteArray json = input.readAll();
    const wizard::SessionFacts facts{user, prefix, role};
    try {
        if (isImportJob(json)) {
            const importwiz::ImportChoices choices = importwiz::fromJson(json);
            const importwiz::ImportScript script = importwiz::BuildJobScript(choices, facts);
            printJob(out, script, importwiz::BuildSummary(choices, facts, script), summary, asJson);
        } else {
            const exportwiz::ExportChoices choices = exportwiz::fromJson(json);
            const exportwiz::ExportScript script = exportwiz::BuildJobScript(choices, facts);
            printJob(out, script, exportwiz::BuildSummary(choices, facts, script), summary, asJson);
        }
    } catch (const exportwiz::ChoicesError &e) {
        err << "tessaro-job: " << file << ": " << e.message() << Qt::endl;
        return 1;
    } catch (const importwiz::ChoicesError &e) {
        err << "tessaro-job: " << file << ": " << e.message() << Qt::endl;
        return 1;
    }
    out.flush();
    return 0;
}

} // namespace tools
