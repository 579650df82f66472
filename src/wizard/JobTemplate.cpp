// Job template files.
#include "wizard/JobTemplate.h"

#include "ui/TextPane.h"

#include <QFile>

namespace wizard {

namespace {

// A template is a few kilobytes, more with long filter lists; a file far beyond that is not one.
constexpr qint64 largestTemplate = 64 * 1024 * 1024;

bool isExport(TemplateKind kind)
{
    return kind == TemplateKind::Export;
}

} // namespace

ui::FileDialogSpec templateSaveDialog(TemplateKind kind)
{
    ui::FileDialogSpec spec;
    spec.title =
        isExport(kind) ? QStringLiteral("Save As Export Job Template") : QStringLiteral("Save As Import Job Template");
    spec.fileName = isExport(kind) ? QStringLiteral("exp.ejt") : QStringLiteral("imp.ijt");
    spec.defaultExt = isExport(kind) ? QStringLiteral("ejt") : QStringLiteral("ijt");
    spec.filter = isExport(kind) ? QStringLiteral("Export Job Template (*.ejt)|*.ejt|All Files (*.*)|*.*")
                                 : QStringLiteral("Import Job Template (*.ijt)|*.ijt|All Files (*.*)|*.*");
    return spec;
}

ui::FileDialogSpec templateOpenDialog(TemplateKind kind)
{
    ui::FileDialogSpec spec;
    spec.title = isExport(kind) ? QStringLiteral("Open Export Job Template File")
                                : QStringLiteral("Open Import Job Template File");
    spec.defaultExt = isExport(kind) ? QStringLiteral("ejt") : QStringLiteral("ijt");
    spec.filter = isExport(kind) ? QStringLiteral("Export Job Templates (*.ejt)|*.ejt|All Files (*.*)|*.*")
                                 : QStringLiteral("Import Job Templates (*.ijt)|*.ijt|All Files (*.*)|*.*");
    return spec;
}

bool SaveTemplate(TemplateKind kind, const QByteArray &json)
{
    return ui::saveBytes(templateSaveDialog(kind), json);
}

QString AskTemplateFile(TemplateKind kind)
{
    return ui::interaction().openFileName(templateOpenDialog(kind));
}

std::optional<QByteArray> ReadTemplateFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestTemplate)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace wizard
