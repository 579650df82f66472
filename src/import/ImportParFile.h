// The import wizard's choices as an impdp parameter file and back. The file does what the wizard's
// job does: each parameter is written only where the job sets what it stands for, on the server
// version the job is for. Choices that have no parameter are listed as notes (and written as comment
// lines at the top of the file); the decryption password is never written.
#pragma once

#include "import/ImportChoices.h"
#include "wizard/ParFile.h"

namespace importwiz {

// The parameter file text; `notes`, when given, receives the choices that have no parameter.
QString ToParFile(const ImportChoices &choices, const SessionFacts &facts, QStringList *notes = nullptr);

struct ParFileResult {
    ImportChoices choices;
    QStringList notes; // parameters that have no wizard counterpart, and values the wizard cannot take
};

// The choices a parameter file stands for, starting from a new wizard's defaults. A table named
// without its schema is taken as `user`'s. An ENCRYPTION_PASSWORD in the file is not taken: the
// choices say that the wizard must ask for one. Throws wizard::ParFileError (naming the line) for a
// file that is not a valid parameter file, an unknown keyword, a value out of its range or a second
// job mode.
ParFileResult FromParFile(const QString &text, const QString &user = QString());

} // namespace importwiz
