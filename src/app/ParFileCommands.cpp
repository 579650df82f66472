// Open Parameter File.
#include "app/ParFileCommands.h"

#include "export/ExportCommands.h"
#include "export/ExportParFile.h"
#include "import/ImportCommands.h"
#include "import/ImportParFile.h"
#include "navigator/Navigator.h"
#include "wizard/JobTemplate.h"

namespace app {

namespace {

void tellNotes(const QStringList &notes)
{
    if (notes.isEmpty())
        return;
    ui::interaction().message(ui::MessageIcon::Information,
                              QStringLiteral("These parameters and values have no counterpart in the wizard and are "
                                             "left out:\n\n")
                                  + notes.join(QLatin1Char('\n')));
}

} // namespace

ui::FileDialogSpec parFileOpenDialog()
{
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("Open Parameter File");
    spec.defaultExt = QStringLiteral("par");
    spec.filter = QStringLiteral("Parameter Files (*.par)|*.par|All Files (*.*)|*.*");
    return spec;
}

ParFileCommands::ParFileCommands(nav::Navigator *navigator, exportwiz::ExportCommands &exports,
                                 importwiz::ImportCommands &imports)
    : m_nav(navigator), m_exports(exports), m_imports(imports)
{}

void ParFileCommands::actOpenParFileExecute()
{
    const db::SessionPtr session = nav::Navigator::SessionOfNode(m_nav->focusedNode());
    if (!session)
        return;
    const QString path = ui::interaction().openFileName(parFileOpenDialog());
    if (path.isEmpty())
        return;
    const std::optional<QByteArray> bytes = wizard::ReadTemplateFile(path);
    if (!bytes) {
        ui::interaction().message(ui::MessageIcon::Error, parFileUnreadableMessage);
        return;
    }
    const QString text = QString::fromUtf8(*bytes);
    try {
        wizard::ParFileKind kind = wizard::ParFileKindOf(wizard::ParseParFile(text));
        if (kind == wizard::ParFileKind::Unknown)
            kind = ui::interaction().askYesNo(ui::MessageIcon::Question, parFileKindQuestion)
                       ? wizard::ParFileKind::Export
                       : wizard::ParFileKind::Import;
        if (kind == wizard::ParFileKind::Export) {
            const exportwiz::ParFileResult read = exportwiz::FromParFile(text, session->userName());
            tellNotes(read.notes);
            m_exports.openWithChoices(session, read.choices, path);
        } else {
            const importwiz::ParFileResult read = importwiz::FromParFile(text, session->userName());
            tellNotes(read.notes);
            m_imports.openWithChoices(session, read.choices, path);
        }
    } catch (const wizard::ParFileError &e) {
        ui::interaction().message(ui::MessageIcon::Error,
                                  parFileUnreadableMessage + QStringLiteral("\n\n") + e.message());
    }
}

} // namespace app
