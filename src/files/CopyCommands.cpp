// Copy File To Remote Database Directory and Copy File To Local Database Directory.
#include "files/CopyCommands.h"

#include "files/TfrmCopyFile.h"
#include "navigator/Navigator.h"
#include "ui/Interaction.h"
#include "ui/Shell.h"

namespace files {

CopyCommands::CopyCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent)
    : QObject(parent), m_shell(shell), m_nav(navigator)
{}

void CopyCommands::actCopyFileExecute()
{
    copy(true);
}

void CopyCommands::actCopyLocalExecute()
{
    copy(false);
}

void CopyCommands::copy(bool remote)
{
    const nav::NavNode *node = m_nav->focusedNode();
    const auto *file = node ? node->as<nav::TFileNode>() : nullptr;
    if (!file)
        return;
    TfrmCopyFile dialog(file->Session, file->DirName, file->FileName,
                        remote ? TfrmCopyFile::Variant::Remote : TfrmCopyFile::Variant::Local, m_shell.frameWidget());
    dialog.setShell(&m_shell);
    dialog.prepare();
    ui::interaction().exec(dialog);
}

} // namespace files
