// The last page of the job wizards: the job's summary report and script in a read-only viewer, with
// "Save Job as Template", the wizard's "Save ... PL/SQL Code", "&Print" and "&Save" above it.
#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace wizard {

class TSummaryPage : public QWidget {
    Q_OBJECT
public:
    // plsqlCaption: "Save Export PL/SQL Code" or "Save Import PL/SQL Code"; printTitle: the print
    // job's title.
    TSummaryPage(const QString &plsqlCaption, const QString &printTitle, QWidget *parent = nullptr);

    // The report as shown (the script at its end) and the stand-alone script the code button saves.
    void setContent(const QStringList &summary, const QStringList &script);

    // "&Save": the report as plain text, when there is one.
    void bSaveClick();
    // The code button: the stand-alone script.
    void bPLSQLClick();
    // "&Print": the report, with margins of an inch.
    void bPrintClick();

    QPlainTextEdit *mSummary() const { return m_summary; }
    QPushButton *bTemplate() const { return m_template; }

private:
    QString m_printTitle;
    QStringList m_script;
    QPlainTextEdit *m_summary = nullptr;
    QPushButton *m_template = nullptr;
};

} // namespace wizard
