// The progress window of long operations: title, a segmented bar driven by percent, and Cancel,
// which only raises the cancel request that the next ShowProgress call acts on.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

class TfrmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget *owner);

    bool cancelRequested() const { return m_cancelRequested; }
    void requestCancel() { m_cancelRequested = true; }
    void setCancelEnabled(bool enabled);
    void setTitle(const QString &title);
    void setPercent(int percent);

    QString title() const;
    int percent() const;
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QWidget *m_panel = nullptr;
    QLabel *m_title = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelRequested = false;
};

} // namespace ui
