// Messages of the shared code on standard error.
#include "tools/ConsoleInteraction.h"

#include <QDialog>

namespace tools {

QString messagePrefix(ui::MessageIcon icon)
{
    switch (icon) {
    case ui::MessageIcon::Error: return QStringLiteral("error: ");
    case ui::MessageIcon::Warning: return QStringLiteral("warning: ");
    case ui::MessageIcon::Question: return QStringLiteral("question: ");
    case ui::MessageIcon::Information: break;
    }
    return QString();
}

ConsoleInteraction::ConsoleInteraction(QTextStream &err, const QString &program) : m_err(err), m_program(program)
{}

void ConsoleInteraction::write(const QString &kind, const QString &text)
{
    // The shared texts separate their paragraphs with carriage returns, as the message boxes take them.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_err << m_program << ": " << kind << lines << Qt::endl;
}

void ConsoleInteraction::message(ui::MessageIcon icon, const QString &text)
{
    write(messagePrefix(icon), text);
}

bool ConsoleInteraction::askYesNo(ui::MessageIcon icon, const QString &text)
{
    write(messagePrefix(icon), text + QStringLiteral("\n(answered No: nobody to ask)"));
    return false;
}

void ConsoleInteraction::errorBox(const QString &text)
{
    write(messagePrefix(ui::MessageIcon::Error), text);
}

QString ConsoleInteraction::openFileName(const ui::FileDialogSpec &)
{
    return QString();
}

QString ConsoleInteraction::saveFileName(const ui::FileDialogSpec &)
{
    return QString();
}

int ConsoleInteraction::exec(QDialog &)
{
    return QDialog::Rejected;
}

bool ConsoleInteraction::printerSetup(QPrinter &)
{
    return false;
}

bool ConsoleInteraction::print(const QTextDocument &, const QString &)
{
    return false;
}

bool ConsoleInteraction::openDocument(const QString &, const QString &)
{
    return false;
}

bool ConsoleInteraction::openUrl(const QUrl &)
{
    return false;
}

} // namespace tools
