// The answering and recording interaction of tests and scripted runs.
#include "ui/RecordingInteraction.h"

#include <QDialog>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace ui {

namespace {
// Used only for echoed lines; a value outside the four icons prints as an empty word.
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
    // Every call is recorded before it is answered, so tests can see what was asked even when the
    // answer is a default.
    m_shown.push_back({kind, icon, text});
    // Each echoed line reads like "[message warning] text" on standard error.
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
        if (s.kind == QLatin1String("message") || s.kind == QLatin1String("question")
            || s.kind == QLatin1String("error"))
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
    // A set questionHandler takes precedence over the queue, and queued answers stay untouched
    // while it is set.
    if (questionHandler) {
        const std::function<bool(const QString &)> handler = questionHandler; // may replace itself
        return handler(text);
    }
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
    // Open and save dialogs draw from the same fileNames queue, so names must be queued in the
    // order of both kinds of call.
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

int RecordingInteraction::pendingAnswers() const
{
    // Only one-time answers count. Standing answers from answerEvery are never pending, since they
    // are never used up.
    return int(
        std::count_if(m_dialogAnswers.begin(), m_dialogAnswers.end(), [](const DialogAnswer &a) { return a.once; }));
}

std::function<int(QDialog &)> RecordingInteraction::takeAnswer(const QDialog &dialog)
{
    // One-time answers first, in the order they were queued; then the standing ones.
    for (const bool once : {true, false}) {
        for (auto it = m_dialogAnswers.begin(); it != m_dialogAnswers.end(); ++it) {
            // inherits() also matches subclasses, and within each pass the earliest matching entry
            // wins.
            if (it->once != once || !dialog.metaObject()->inherits(it->dialogClass))
                continue;
            std::function<int(QDialog &)> answer = it->answer;
            // Erasing invalidates the iterator, but the answer was copied first and the loop
            // returns at once.
            if (once)
                m_dialogAnswers.erase(it);
            return answer;
        }
    }
    // No queued or standing answer matched, so the dialogHandler is used; exec treats an empty
    // handler as Rejected.
    return dialogHandler;
}

int RecordingInteraction::exec(QDialog &dialog)
{
    // The record's text is the window title, or the dialog's class name when the title is empty.
    record(QStringLiteral("dialog"), MessageIcon::Information,
           dialog.windowTitle().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                          : dialog.windowTitle());
    // A copy runs, so that the answer may replace any handler, itself included, while it runs.
    const std::function<int(QDialog &)> answer = takeAnswer(dialog);
    const int result = answer ? answer(dialog) : int(QDialog::Rejected);
    // Sets the dialog's result so that dialog.result() gives the same code that exec returned.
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
    // Only the plain text is kept, so tests compare words, not formatting.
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
    // openUrl shares documentOpens with openDocument, so one switch makes both fail.
    return documentOpens;
}

bool RecordingInteraction::progressCancelRequested()
{
    // Every poll is counted, even after a cancel. With cancelAtPoll 3, polls 1 and 2 answer false
    // and every later poll answers true, until clear() resets the count.
    ++m_polls;
    return cancelAtPoll > 0 && m_polls >= cancelAtPoll;
}

} // namespace ui
