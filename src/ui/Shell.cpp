// The one shell of the process.
#include "ui/Shell.h"

namespace ui {

namespace {
Shell *installed = nullptr;
} // namespace

Shell *shell()
{
    return installed;
}

void setShell(Shell *s)
{
    installed = s;
}

} // namespace ui
