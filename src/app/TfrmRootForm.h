// The base of every child window of the main frame: listed in the Window menu while open, freed
// when closed.
#pragma once

#include <QWidget>

namespace app {

class TfrmRootForm : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRootForm(QWidget *parent = nullptr);
    ~TfrmRootForm() override;

protected:
    // Adds the window's entry, with its caption at this moment, to the window list.
    void registerInWindowList();
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_registered = false;
};

} // namespace app
