// The interaction with real windows: message boxes, file dialogs, modal exec and printing.
#pragma once

#include "ui/Interaction.h"

namespace ui {

class WidgetInteraction : public Interaction {
public:
    void message(MessageIcon icon, const QString &text) override;
    bool askYesNo(MessageIcon icon, const QString &text) override;
    void errorBox(const QString &text) override;
    QString openFileName(const FileDialogSpec &spec) override;
    QString saveFileName(const FileDialogSpec &spec) override;
    int exec(QDialog &dialog) override;
    bool printerSetup(QPrinter &printer) override;
    bool print(const QTextDocument &document, const QString &title) override;
    bool openDocument(const QString &path, const QString &workingFolder) override;
    bool openUrl(const QUrl &url) override;
};

} // namespace ui
