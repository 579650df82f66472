// Read-only text panes and saving their lines.
#include "ui/TextPane.h"

#include "ui/Interaction.h"

#include <QSaveFile>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <stdexcept>

namespace ui {

QTextEdit *infoPane(QWidget *parent, const QString &objectName)
{
    auto *pane = new QTextEdit(parent);
    pane->setObjectName(objectName);
    pane->setReadOnly(true);
    pane->setAcceptRichText(false);
    pane->setLineWrapMode(QTextEdit::NoWrap);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = pane->palette();
    pal.setColor(QPalette::Base, pane->palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pane->palette().color(QPalette::ToolTipText));
    pane->setPalette(pal);
    return pane;
}

void appendServerText(QTextEdit *pane, const QString &text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor end(pane->document());
    end.movePosition(QTextCursor::End);
    if (!pane->document()->isEmpty())
        end.insertBlock();
    end.insertText(lines); // each line break starts a paragraph
    pane->horizontalScrollBar()->setValue(0);
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
}

bool saveLines(const FileDialogSpec &spec, const QStringList &lines)
{
    QByteArray text;
    for (const QString &line : lines)
        text += line.toUtf8() + '\n';
    return saveBytes(spec, text);
}

bool saveBytes(const FileDialogSpec &spec, const QByteArray &text)
{
    const QString path = interaction().saveFileName(spec);
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Unable to write the file \"%1\": %2").arg(path, file.errorString()).toStdString());
    return true;
}

} // namespace ui
