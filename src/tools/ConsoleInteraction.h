// The interaction of a program without windows: what the shared code would show in a box is written
// to standard error, a question is answered No (and the answer said), and every dialog is cancelled.
#pragma once

#include "ui/Interaction.h"

#include <QStringList>
#include <QTextStream>

namespace tools {

class ConsoleInteraction : public ui::Interaction {
public:
    // Writes to `err` with the program's name in front of each message.
    ConsoleInteraction(QTextStream &err, const QString &program);

    void message(ui::MessageIcon icon, const QString &text) override;
    bool askYesNo(ui::MessageIcon icon, const QString &text) override;
    void errorBox(const QString &text) override;
    QString openFileName(const ui::FileDialogSpec &spec) override;
    QString saveFileName(const ui::FileDialogSpec &spec) override;
    int exec(QDialog &dialog) override;
    bool printerSetup(QPrinter &printer) override;
    bool print(const QTextDocument &document, const QString &title) override;
    bool openDocument(const QString &path, const QString &workingFolder) override;
    bool openUrl(const QUrl &url) override;

private:
    void write(const QString &kind, const QString &text);

    QTextStream &m_err;
    QString m_program;
};

// "error: ", "warning: ", "" by icon: the prefix a message of that icon gets.
QString messagePrefix(ui::MessageIcon icon);

} // namespace tools
