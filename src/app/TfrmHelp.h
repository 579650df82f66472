// The help window: the help pages installed beside the program, shown in a window of their own with
// the links between them, Back, Forward and Contents. Web and mail addresses open on the desktop.
#pragma once

#include <QWidget>

class QAction;
class QTextBrowser;
class QToolBar;
class QUrl;

namespace app {

class TfrmHelp : public QWidget {
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget *parent = nullptr);

    // Shows the contents page (the given index.html) and brings the window to the front.
    void showContents(const QString &indexFile);

    QTextBrowser *browser() const { return m_browser; }
    QToolBar *toolBar() const { return m_tools; }
    QAction *backAction() const { return m_back; }
    QAction *forwardAction() const { return m_forward; }
    QAction *contentsAction() const { return m_contents; }

private:
    void followLink(const QUrl &link);

    QTextBrowser *m_browser = nullptr;
    QToolBar *m_tools = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    QAction *m_contents = nullptr;
    QString m_indexFile;
};

} // namespace app
