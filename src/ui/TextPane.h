// Read-only text panes of the child windows (light-yellow background) and saving their lines.
#pragma once

#include <QString>
#include <QStringList>

class QTextEdit;
class QWidget;

namespace ui {

struct FileDialogSpec;

// A read-only rich-text pane with the info background and both scroll bars.
QTextEdit *infoPane(QWidget *parent, const QString &objectName);
// Appends text whose lines are separated by carriage returns (as the server's reading blocks give
// them) as one new paragraph of lines.
void appendServerText(QTextEdit *pane, const QString &text);
// Asks for a file with the dialog and writes the lines to it, one per line (replacing the file only
// once all of it is written). False when the dialog was cancelled; a write failure throws.
bool saveLines(const FileDialogSpec &spec, const QStringList &lines);
// The same for bytes written as they are.
bool saveBytes(const FileDialogSpec &spec, const QByteArray &bytes);

} // namespace ui
