// The last page of the job wizards: the job's summary report and script in a read-only viewer, with
// "Save Job as Template", the wizard's "Save ... PL/SQL Code", "&Print", "&Save" and "Save as Parameter
// File" above it.
#pragma once

#include "wizard/JobTemplate.h"
#include "wizard/ParFile.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace wizard {

// "Save As Parameter File", "export.par" or "import.par" by the wizard's kind, "*.par".
ui::FileDialogSpec parFileSaveDialog(TemplateKind kind);

class TSummaryPage : public QWidget {
    Q_OBJECT
public:
    // plsqlCaption: "Save Export PL/SQL Code" or "Save Import PL/SQL Code"; printTitle: the print
    // job's title.
    TSummaryPage(const QString &plsqlCaption, const QString &printTitle, QWidget *parent = nullptr);

    // The report as shown (the script at its end) and the stand-alone script the code button saves.
    void setContent(const QStringList &summary, const QStringList &script);
    // What "Save Job as Template" writes: the wizard's kind and its choices in their JSON form.
    void setTemplate(TemplateKind kind, std::function<QByteArray()> choicesJson);
    // What "Save as Parameter File" writes: the wizard's choices as an expdp or impdp parameter file
    // (by the template kind) and the choices that have no parameter.
    void setParFile(std::function<WrittenParFile()> parFile);

    // "&Save": the report as plain text, when there is one.
    void bSaveClick();
    // The code button: the stand-alone script.
    void bPLSQLClick();
    // "&Print": the report, with margins of an inch.
    void bPrintClick();
    // "Save Job as Template": the wizard's choices into a template file.
    void bTemplateClick();
    // "Save as Parameter File": the parameter file, then one message listing the choices it leaves out.
    void bParFileClick();

    QPlainTextEdit *mSummary() const { return m_summary; }
    QPushButton *bTemplate() const { return m_template; }
    QPushButton *bParFile() const { return m_parFile; }

private:
    QString m_printTitle;
    TemplateKind m_templateKind = TemplateKind::Export;
    std::function<QByteArray()> m_choicesJson;
    std::function<WrittenParFile()> m_parFileText;
    QStringList m_script;
    QPlainTextEdit *m_summary = nullptr;
    QPushButton *m_template = nullptr;
    QPushButton *m_parFile = nullptr;
};

} // namespace wizard
