// An interaction that shows nothing: it answers from queues set in advance and records what would
// have been shown. Tests use it; scripted runs (TESSARO_SCRIPTED=1) use it with echo on, so every
// message is written to standard error and every question is answered No.
#pragma once

#include "ui/Interaction.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace ui {

class RecordingInteraction : public Interaction {
public:
    struct Shown {
        QString kind; // "message", "question", "error", "open", "save", "dialog", "printerSetup",
                      // "print", "document", "url"
        MessageIcon icon = MessageIcon::Information;
        QString text; // message text, dialog title or class, print title, document path
    };

    explicit RecordingInteraction(bool echo = false) : m_echo(echo) {}

    // Answers, taken in order; when a queue is empty: No, a cancelled file dialog, a rejected dialog.
    std::deque<bool> yesNoAnswers;
    // When set, answers questions instead of the queue (a test may look at the program's state).
    std::function<bool(const QString &)> questionHandler;
    std::deque<QString> fileNames;
    // Called for a modal dialog that no answer below takes; returns its result code. Default:
    // rejected. A handler may replace itself (or any handler) while it runs.
    std::function<int(QDialog &)> dialogHandler;

    // Answers the next dialog of class D (or of a class derived from it): each call queues one
    // answer, taken in order. A wizard's answer may open a name picker whose answer was queued too.
    template <class D> void answerNext(std::function<int(D &)> answer)
    {
        m_dialogAnswers.push_back({&D::staticMetaObject, wrap(std::move(answer)), true});
    }
    // Answers every dialog of class D that no queued answer takes.
    template <class D> void answerEvery(std::function<int(D &)> answer)
    {
        m_dialogAnswers.push_back({&D::staticMetaObject, wrap(std::move(answer)), false});
    }
    // Queued answers not yet used (an unanswered dialog is a test's mistake worth seeing).
    int pendingAnswers() const;
    // The progress window's Cancel is pressed at this poll (1-based); 0 = never.
    int cancelAtPoll = 0;
    bool printerSetupAccepted = false;
    bool printerAvailable = true; // false: print finds no printer and prints nothing
    bool documentOpens = true;    // also answers openUrl
    QString lastPrinted;          // plain text of the last printed document

    const std::vector<Shown> &shown() const { return m_shown; }
    QStringList texts() const;        // the text of every record, in order
    QStringList messageTexts() const; // the texts of messages, questions and error boxes only
    int count(const QString &kind) const;
    void clear()
    {
        m_shown.clear();
        m_polls = 0;
    }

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
    bool progressCancelRequested() override;

private:
    struct DialogAnswer {
        const QMetaObject *dialogClass;
        std::function<int(QDialog &)> answer;
        bool once;
    };
    template <class D> static std::function<int(QDialog &)> wrap(std::function<int(D &)> answer)
    {
        return [answer = std::move(answer)](QDialog &d) { return answer(static_cast<D &>(d)); };
    }
    // The answer for a dialog, removed from the queue when it is a one-time answer.
    std::function<int(QDialog &)> takeAnswer(const QDialog &dialog);
    void record(const QString &kind, MessageIcon icon, const QString &text);
    std::vector<DialogAnswer> m_dialogAnswers;
    bool m_echo;
    int m_polls = 0;
    std::vector<Shown> m_shown;
};

} // namespace ui
