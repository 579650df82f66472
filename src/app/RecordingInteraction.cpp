// The answering and recording interaction of tests and scripted runs.
#include "app/RecordingInteraction.h"

#include <QDialog>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

namespace app {

namespace {
const char *iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return "information";
    case MessageIcon::Warning: return "warning";
    case MessageIcon::Error: return "error";
    case MessageIcon::Question: return "question";
    }
    return "";
}
} // namespace

void RecordingInteraction::record(const QString &kind, MessageIcon icon, const QString &text)
{
    m_shown.push_back({kind, icon, text});
    if (m_echo)
        std::fprintf(stderr, "[%s %s] %s\n", kind.toUtf8().constData(), iconName(icon), text.toUtf8().constData());
}

QStringList RecordingInteraction::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

QStringList RecordingInteraction::messageTexts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        if (s.kind == QLatin1String("message") || s.kind == QLatin1String("question") || s.kind == QLatin1String("error"))
            out << s.text;
    return out;
}

int RecordingInteraction::count(const QString &kind) const
{
    int n = 0;
    for (const Shown &s : m_shown)
        n += s.kind == kind;
    return n;
}

void RecordingInteraction::message(MessageIcon icon, const QString &text)
{
    record(QStringLiteral("message"), icon, text);
}

bool RecordingInteraction::askYesNo(MessageIcon icon, const QString &text)
{
    record(QStringLiteral("question"), icon, text);
    if (questionHandler)
        return questionHandler(text);
    if (yesNoAnswers.empty())
        return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

void RecordingInteraction::errorBox(const QString &text)
{
    record(QStringLiteral("error"), MessageIcon::Error, text);
}

QString RecordingInteraction::openFileName(const FileDialogSpec &spec)
{
    record(QStringLiteral("open"), MessageIcon::Question, spec.title);
    if (fileNames.empty())
        return QString();
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

QString RecordingInteraction::saveFileName(const FileDialogSpec &spec)
{
    record(QStringLiteral("save"), MessageIcon::Question, spec.title);
    if (fileNames.empty())
        return QString();
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

int RecordingInteraction::exec(QDialog &dialog)
{
    record(QStringLiteral("dialog"), MessageIcon::Information,
           dialog.windowTitle().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                          : dialog.windowTitle());
    const int result = dialogHandler ? dialogHandler(dialog) : int(QDialog::Rejected);
    dialog.setResult(result);
    return result;
}

bool RecordingInteraction::printerSetup(QPrinter &)
{
    record(QStringLiteral("printerSetup"), MessageIcon::Information, QString());
    return printerSetupAccepted;
}

bool RecordingInteraction::print(const QTextDocument &document, const QString &title)
{
    record(QStringLiteral("print"), MessageIcon::Information, title);
    if (!printerAvailable)
        return false;
    lastPrinted = document.toPlainText();
    return true;
}

bool RecordingInteraction::openDocument(const QString &path, const QString &)
{
    record(QStringLiteral("document"), MessageIcon::Information, path);
    return documentOpens;
}

bool RecordingInteraction::openUrl(const QUrl &url)
{
    record(QStringLiteral("url"), MessageIcon::Information, url.toString());
    return documentOpens;
}

bool RecordingInteraction::progressCancelRequested()
{
    ++m_polls;
    return cancelAtPoll > 0 && m_polls >= cancelAtPoll;
}

} // namespace app
