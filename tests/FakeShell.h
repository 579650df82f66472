// A light stand-in for the main window, for tests of commands: commands are plain actions made on
// first use, refresh requests and progress calls are recorded, child windows are only listed.
#pragma once

#include "ui/Shell.h"

#include <QAction>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace testsupport {

class FakeShell : public ui::Shell {
public:
    QWidget *frameWidget() override { return &m_frame; }
    QAction *action(const QString &id) const override
    {
        QAction *&a = m_actions[id];
        if (!a) {
            a = new QAction(id, &m_frame);
            a->setObjectName(id);
        }
        return a;
    }
    void requestRefresh(bool full) override
    {
        refreshRequests << full;
        if (onRefresh)
            onRefresh(full);
    }
    QWidget *addChild(QWidget *child) override
    {
        m_children << child;
        QObject::connect(child, &QObject::destroyed, &m_frame, [this, child] { m_children.removeAll(child); });
        return child;
    }
    QList<QWidget *> childWindows() const override { return m_children; }
    void addWindowEntry(QWidget *window) override { windowEntries << window; }
    void removeWindowEntry(QWidget *window) override { windowEntries.removeAll(window); }
    QWidget *OpenJobMonitor(const db::SessionPtr &session, const QString &owner, const QString &captionSuffix,
                            double jobHandle, const QString &jobName) override
    {
        monitorRequests << MonitorRequest{session, owner, captionSuffix, jobHandle, jobName};
        return nullptr;
    }
    bool ShowProgress(int current, int total, const QString &title, bool) override
    {
        progress << QStringLiteral("%1/%2 %3").arg(current).arg(total).arg(title);
        return current < total;
    }
    void setStatusText(const QString &text) override { statusText = text; }

    struct MonitorRequest {
        db::SessionPtr session;
        QString owner, captionSuffix;
        double jobHandle;
        QString jobName;
    };
    QList<MonitorRequest> monitorRequests;    // every OpenJobMonitor call, in order
    QList<bool> refreshRequests;              // true for a full refresh
    std::function<void(bool full)> onRefresh; // runs at each request, after it was recorded
    QList<QWidget *> windowEntries;
    QStringList progress;
    QString statusText;

private:
    mutable QWidget m_frame; // parent of the actions made on demand
    mutable QHash<QString, QAction *> m_actions;
    QList<QWidget *> m_children;
};

} // namespace testsupport
