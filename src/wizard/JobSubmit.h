// Submitting a job a wizard built: the existence check, the creation block, the definition block
// with its binds, the explanation of a failure, the detach, the tree refresh and the trace file.
// Messages go through the interaction seam.
#pragma once

#include "db/Session.h"

#include <QMap>
#include <QStringList>

namespace ui {
class Shell;
}

namespace wizard {

// The blocks a submission sends.
struct JobBlocks {
    QStringList create;           // returns the handle through :outHandle
    QStringList define;           // takes :handle and the list binds
    QStringList defineShown;      // define with secrets masked: what the trace file holds
    QMap<QString, QString> binds; // bind name to value, bound where the block uses the name
};

// What differs between the wizards: the word in the warnings message ("export", "import") and
// whether the tree is refreshed in full (directories too) after a success.
struct SubmitWording {
    QString operation;
    bool fullRefresh = true;
};

struct SubmitOutcome {
    bool ok = false;    // the job was defined and started (also with warnings)
    double handle = -1; // the handle the creation block returned; -1 when none was created
};

// Runs the submission steps for the job `jobName` (as typed) on the session. The shell, when given,
// receives the refresh request after a success. The trace file is written when a path is set.
// `stayAttached` keeps the handle of a started job attached instead of detaching it (the caller
// detaches): a job that ends at once can still be asked for its last status through it.
SubmitOutcome SubmitJob(const db::SessionPtr &session, const JobBlocks &blocks, const QString &jobName,
                        const SubmitWording &wording, ui::Shell *shell, const QString &tracePath,
                        bool stayAttached = false);

// What the job history keeps of a job a wizard or tessaro-job submitted: the session's user and
// database, the operation ("EXPORT", "IMPORT", "SQL_FILE"), the mode word, the job's name, the saved
// form of its script (which asks for passwords), its job file and the template it came from.
struct SubmittedJob {
    QString operation;
    QString mode;
    QString jobName;
    QStringList script;
    QByteArray choices;
    QString templatePath;
    QString source = QStringLiteral("wizard");
};
// Adds the job to the job history; problems with the history are told, never thrown.
void RecordSubmitted(const db::SessionPtr &session, const SubmittedJob &job);

// The message shown when the creation block fails.
QString createFailedMessage(const QString &userUpper, const QString &errorText);

} // namespace wizard
