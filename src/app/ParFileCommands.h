// Open Parameter File: an expdp or impdp parameter file opened in the export or import wizard on the
// session of the focused tree node, the way a job template opens. The file tells which wizard by the
// parameters only one of the programs takes; a file that does not is asked about.
#pragma once

#include "ui/Interaction.h"

#include <QString>

namespace nav {
class Navigator;
}
namespace exportwiz {
class ExportCommands;
}
namespace importwiz {
class ImportCommands;
}

namespace app {

// What the command says for a file that cannot be read at all.
inline const QString parFileUnreadableMessage = QStringLiteral("Unable to read parameter file.");
// The question for a file that holds no parameter only one of the programs takes: Yes opens the
// export wizard, No the import wizard.
inline const QString parFileKindQuestion =
    QStringLiteral("The parameter file holds no parameter that only an export or only an import takes.\n\n"
                   "Open it as an export job? (No opens it as an import job.)");

// "Open Parameter File", "*.par".
ui::FileDialogSpec parFileOpenDialog();

class ParFileCommands {
public:
    ParFileCommands(nav::Navigator *navigator, exportwiz::ExportCommands &exports, importwiz::ImportCommands &imports);

    // With a focused node that has a session: asks for a parameter file, reads it (a file that cannot
    // be read or parsed is refused with one message naming the line), shows the parameters and
    // values left out in one message, then opens the wizard with the choices.
    void actOpenParFileExecute();

private:
    nav::Navigator *m_nav;
    exportwiz::ExportCommands &m_exports;
    importwiz::ImportCommands &m_imports;
};

} // namespace app
