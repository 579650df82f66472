// Job templates: a wizard's choices kept in a file, "*.ejt" for an export job and "*.ijt" for an
// import job, to define the same job again later on any connection. The file holds the JSON form of
// the wizard's choices (its "kind" tells export from import); this unit has the dialogs and the file
// reading and writing, the wizards make and take the choices.
#pragma once

#include "ui/Interaction.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

namespace wizard {

enum class TemplateKind { Export, Import };

// What the open commands say for a file that cannot be read, is not a template or is a template of the
// other wizard.
inline const QString templateUnreadableMessage = QStringLiteral("Unable to read template file.");

// "Save As Export Job Template", "exp.ejt", ... and their import counterparts.
ui::FileDialogSpec templateSaveDialog(TemplateKind kind);
// "Open Export Job Template File", ... and its import counterpart.
ui::FileDialogSpec templateOpenDialog(TemplateKind kind);

// Asks for the file and writes the template into it, replacing an old file only once the new one is
// whole. False when the dialog was cancelled; a failure to write throws.
bool SaveTemplate(TemplateKind kind, const QByteArray &json);

// Asks for a template file to open: its path, or empty when the dialog was cancelled.
QString AskTemplateFile(TemplateKind kind);
// The file's bytes, or nothing when it cannot be read (or is far larger than any template).
std::optional<QByteArray> ReadTemplateFile(const QString &path);

// Asks for a template file of the kind and reads its choices with `read`, the wizard's JSON reader,
// which throws `Error` for a file that is not such a template: the choices and the file's path.
// Nothing when the dialog was cancelled; nothing after "Unable to read template file." for a file
// that cannot be read or is refused.
template <class Choices, class Error>
std::optional<std::pair<Choices, QString>> OpenTemplate(TemplateKind kind, Choices (*read)(const QByteArray &))
{
    const QString path = AskTemplateFile(kind);
    if (path.isEmpty())
        return std::nullopt;
    try {
        if (const std::optional<QByteArray> bytes = ReadTemplateFile(path))
            return std::pair<Choices, QString>{read(*bytes), path};
    } catch (const Error &) {
        // told below, as a file that cannot be read is
    }
    ui::interaction().message(ui::MessageIcon::Error, templateUnreadableMessage);
    return std::nullopt;
}

} // namespace wizard
