// What the details pane shows for the focused node of the navigation tree: a job's operation, mode,
// state, degree, sessions and progress; a directory's path and the user's rights on it; a file's size
// and modification time and, for a dump file, its header. Read through the node's session, without windows.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace nav {
class NavNode;
}

namespace app {

struct NodeDetails {
    QString title;                        // what the node is, such as "Directory DATA_PUMP_DIR"
    QList<QPair<QString, QString>> items; // label and value, in the order shown
    int percentDone = -1;                 // a running job's progress, 0 to 100; -1 when none is known
    QString header;                       // a dump file's header items, one a line
    QString error;                        // why the details could not be read; the rest may be partial

    bool isEmpty() const { return title.isEmpty(); }
    // The value of the item with this label, or empty.
    QString value(const QString &label) const;
};

// The details of a node: nothing for no node, a placeholder or a message node. Reads the server for
// job, directory and file nodes; never throws (a failure becomes `error`).
NodeDetails ReadNodeDetails(const nav::NavNode *node);

// "READ, WRITE", "READ" ...: the directory rights among the granted privileges (case ignored), or
// "none granted".
QString directoryRightsText(const QStringList &privileges);
// The percentage of work done from the long-operation figures, or -1 when there is no total.
int percentOf(double soFar, double totalWork);

} // namespace app
