// The base of every child window of the main frame: listed in the Window menu while open, freed
// when closed.
#pragma once

#include "db/Session.h"

#include <QWidget>

namespace ui {

// What a child window works on, so that disconnecting a session can close the windows that use it.
enum class SessionBinding { None, JobMonitor, FileInformation };

class TfrmRootForm : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRootForm(QWidget *parent = nullptr);
    ~TfrmRootForm() override;

    // The session the window works on and how it is bound to it; none by default.
    virtual db::SessionPtr boundSession() const { return nullptr; }
    virtual SessionBinding sessionBinding() const { return SessionBinding::None; }

protected:
    // Adds the window's entry, with its caption at this moment, to the window list.
    void registerInWindowList();
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_registered = false;
};

} // namespace ui
