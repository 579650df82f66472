// The details pane: a card in the main window's empty client area that shows what a DBA wants to
// know of the focused navigation node without opening a window. It reads when the focus moves and
// with every refresh of the tree, and reads nothing while it cannot be seen (the main window
// minimized, or a child window maximized over it): then it reads once it can be seen again.
#pragma once

#include "app/NodeDetails.h"

#include <QFrame>

class QLabel;
class QMdiArea;
class QPlainTextEdit;
class QProgressBar;

namespace nav {
class Navigator;
}

namespace app {

class TDetailsPane : public QFrame {
    Q_OBJECT
public:
    TDetailsPane(nav::Navigator &navigator, QMdiArea *area);

    // Reads and shows the focused node's details when the pane can be seen; otherwise remembers
    // that it must.
    void refresh();
    // Reads now if a refresh was held back while the pane could not be seen.
    void catchUp();
    // True when nothing covers the client area: the main window is shown and not minimized, and no
    // child window is maximized.
    bool canBeSeen() const;
    bool stale() const { return m_stale; }
    const NodeDetails &details() const { return m_details; }

    QLabel *titleLabel() const { return m_title; }
    QLabel *itemsLabel() const { return m_items; }
    QProgressBar *progress() const { return m_progress; }
    QPlainTextEdit *headerText() const { return m_header; }
    QLabel *errorLabel() const { return m_error; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void display(const NodeDetails &details);
    void place();
    void watchChild(QObject *child);

    nav::Navigator &m_navigator;
    QMdiArea *m_area;
    NodeDetails m_details;
    bool m_stale = true;
    QLabel *m_title = nullptr;
    QLabel *m_items = nullptr;
    QProgressBar *m_progress = nullptr;
    QPlainTextEdit *m_header = nullptr;
    QLabel *m_error = nullptr;
};

} // namespace app
