// The text window of server files: a dump file's header items ("Dump File Information"), a file
// viewed a hundred lines at a time, a job's SQL file. Save, print, "Get Next Lines" (viewers only)
// and Close.
#pragma once

#include "db/Session.h"
#include "ui/TfrmRootForm.h"

class QPushButton;
class QTextEdit;

namespace files {

class TfrmFileInfo : public ui::TfrmRootForm {
    Q_OBJECT
public:
    explicit TfrmFileInfo(QWidget *parent = nullptr);

    // The file a viewer reads.
    void setFile(const db::SessionPtr &session, const QString &directory, const QString &fileName);
    // Shows the text as the pane's only paragraph (lines separated by carriage returns).
    void setInfoText(const QString &text);
    // Makes "Get Next Lines" visible: the window is a viewer.
    void showGetNextLines();

    // Reads the next hundred lines into the pane. False (after telling the user) when the read failed;
    // the read position then stays.
    bool ReadNextLines();
    double readPosition() const { return m_position; }

    void bSaveClick();
    void bPrintClick();
    void bGetLinesClick();

    db::SessionPtr boundSession() const override { return m_session; }
    ui::SessionBinding sessionBinding() const override { return ui::SessionBinding::FileInformation; }

    QTextEdit *mInfo() const { return m_info; }
    QPushButton *bGetLines() const { return m_getLines; }
    QPushButton *bSave() const { return m_save; }
    QPushButton *bPrint() const { return m_print; }
    QPushButton *bOK() const { return m_ok; }

private:
    db::SessionPtr m_session;
    QString m_directory;
    QString m_fileName;
    double m_position = -1;
    QTextEdit *m_info = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_getLines = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace files
