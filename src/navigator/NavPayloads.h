// The payload objects of navigation tree nodes. A node owns its payload; the kind of a payload is
// told by its class.
#pragma once

#include "db/Session.h"

#include <QString>

namespace nav {

class NavNode;

class TBasicNode {
public:
    virtual ~TBasicNode() = default;
    db::SessionPtr Session;             // the session this node belongs to
    NavNode *SessionTreeNode = nullptr; // the session's tree node; empty on file payloads
};

class TSessNode : public TBasicNode {
public:
    db::SessionPtr OraSession;    // the same session; the session node's commands read this one
    bool DirListingReady = false; // the directory listing helper is installed and usable
};

class TPumpNode : public TBasicNode {
public:
    QString Owner; // upper case
    QString JobName;
    QString Operation; // trimmed: EXPORT, IMPORT ...
    QString Reserved1;
    QString Reserved2;
};

class TDirNode : public TBasicNode {
public:
    QString DirName;
    QString DirPath;
};

class TFileNode : public TBasicNode {
public:
    QString DirName;
    QString FileName; // bare file name, without the size text
};

} // namespace nav
