// A navigation tree on a test's own fake shell, installed as the program's shell while it lives; a
// refresh request refreshes the tree. Tests of commands add the command objects beside it.
#pragma once

#include "FakeShell.h"

#include "navigator/Navigator.h"
#include "ui/Shell.h"

#include <QTreeView>

namespace testsupport {

struct TreeFixture {
    TreeFixture()
    {
        ui::setShell(&shell);
        shell.onRefresh = [this](bool) { navigator.RefreshTree(); };
    }
    ~TreeFixture() { ui::setShell(nullptr); }
    TreeFixture(const TreeFixture &) = delete;
    TreeFixture &operator=(const TreeFixture &) = delete;

    FakeShell shell;
    QTreeView tree;
    nav::Navigator navigator{shell, &tree, {}};
};

} // namespace testsupport
