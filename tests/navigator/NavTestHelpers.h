// Helpers of the navigation tree tests: captions of a node's children and the node-dependent
// commands that are enabled.
#pragma once

#include "app/TfrmMain.h"
#include "navigator/CommandStates.h"
#include "navigator/NavNode.h"

#include <QAction>
#include <QStringList>

namespace navtest {

inline QStringList childCaptions(const nav::NavNode *n)
{
    QStringList out;
    for (int i = 0; i < n->childCount(); ++i)
        out << n->child(i)->caption;
    return out;
}

// The enabled node-dependent commands, sorted.
inline QStringList enabled(app::TfrmMain &w)
{
    QStringList out;
    for (const QString &id : nav::nodeDependentCommands())
        if (w.action(id)->isEnabled())
            out << id;
    out.sort();
    return out;
}

} // namespace navtest
