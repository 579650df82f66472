// The splash window shown during start-up, with the version, build date and a status line.
#pragma once

#include <QWidget>

class QLabel;

namespace app {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    void setStatus(const QString &text);
    QString status() const;
    QString versionText() const;
    QString buildText() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QLabel *m_status = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_build = nullptr;
};

} // namespace app
