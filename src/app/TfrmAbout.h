// The about box: product caption, version, build date; "Information" opens the program information.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace app {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QString versionText() const;
    QString buildText() const;
    QPushButton *bInfo() const { return m_bInfo; }
    QPushButton *bOK() const { return m_bOK; }

    void bInfoClick();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QLabel *m_version = nullptr;
    QLabel *m_build = nullptr;
    QPushButton *m_bInfo = nullptr;
    QPushButton *m_bOK = nullptr;
};

} // namespace app
