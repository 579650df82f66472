// The wizards' summary page.
#include "wizard/TSummaryPage.h"

#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/TextPane.h"
#include "wizard/WizardControls.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace wizard {

namespace {

void writeLines(const QString &title, const QString &fileName, const QString &filter, const QStringList &lines)
{
    ui::FileDialogSpec spec;
    spec.title = title;
    spec.fileName = fileName;
    spec.filter = filter;
    spec.defaultExt = QStringLiteral("txt");
    ui::saveLines(spec, lines);
}

} // namespace

ui::FileDialogSpec parFileSaveDialog(TemplateKind kind)
{
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("Save As Parameter File");
    spec.fileName = kind == TemplateKind::Export ? QStringLiteral("export.par") : QStringLiteral("import.par");
    spec.filter = QStringLiteral("Parameter Files (*.par)|*.par|All Files (*.*)|*.*");
    spec.defaultExt = QStringLiteral("par");
    return spec;
}

TSummaryPage::TSummaryPage(const QString &plsqlCaption, const QString &printTitle, QWidget *parent)
    : QWidget(parent), m_printTitle(printTitle)
{
    setObjectName(QStringLiteral("summaryPage"));
    m_template = plainButton(QStringLiteral("Save Job as Template"), QStringLiteral("bTemplate"), this);
    m_template->setEnabled(false); // until the wizard says what a template holds
    QPushButton *bPLSQL = plainButton(plsqlCaption, QStringLiteral("bPLSQL"), this);
    QPushButton *bPrint = plainButton(QStringLiteral("&Print"), QStringLiteral("bPrint"), this);
    QPushButton *bSave = plainButton(QStringLiteral("&Save"), QStringLiteral("bSave"), this);
    m_parFile = plainButton(QStringLiteral("Save as Parameter File"), QStringLiteral("bParFile"), this);
    m_parFile->setEnabled(false); // until the wizard says how its choices are written
    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName(QStringLiteral("mSummary"));
    m_summary->setReadOnly(true);
    m_summary->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_summary->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPalette pale = m_summary->palette();
    pale.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    pale.setColor(QPalette::Text, Qt::black);
    m_summary->setPalette(pale);
    auto *strip = new QHBoxLayout;
    strip->addWidget(m_template);
    strip->addWidget(bPLSQL);
    strip->addStretch(1);
    strip->addWidget(bPrint);
    strip->addWidget(bSave);
    strip->addWidget(m_parFile);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(strip);
    layout->addWidget(m_summary, 1);
    connect(m_template, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bTemplateClick(); }); });
    connect(bPLSQL, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bPLSQLClick(); }); });
    connect(bPrint, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bPrintClick(); }); });
    connect(bSave, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bSaveClick(); }); });
    connect(m_parFile, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bParFileClick(); }); });
}

void TSummaryPage::setContent(const QStringList &summary, const QStringList &script)
{
    m_script = script;
    m_summary->setPlainText(summary.join(QLatin1Char('\n')));
}

void TSummaryPage::setTemplate(TemplateKind kind, std::function<QByteArray()> choicesJson)
{
    m_templateKind = kind;
    m_choicesJson = std::move(choicesJson);
    m_template->setEnabled(bool(m_choicesJson));
}

void TSummaryPage::bTemplateClick()
{
    if (m_choicesJson)
        SaveTemplate(m_templateKind, m_choicesJson());
}

void TSummaryPage::setParFile(std::function<WrittenParFile()> parFile)
{
    m_parFileText = std::move(parFile);
    m_parFile->setEnabled(bool(m_parFileText));
}

void TSummaryPage::bParFileClick()
{
    if (!m_parFileText)
        return;
    const WrittenParFile file = m_parFileText();
    if (!ui::saveBytes(parFileSaveDialog(m_templateKind), file.text.toUtf8()) || file.notes.isEmpty())
        return;
    ui::interaction().message(ui::MessageIcon::Information,
                              QStringLiteral("These choices have no parameter and are not in the parameter file "
                                             "(the file lists them in comments at its top):\n\n")
                                  + file.notes.join(QLatin1Char('\n')));
}

void TSummaryPage::bSaveClick()
{
    const QString summary = m_summary->toPlainText();
    if (summary.isEmpty())
        return;
    writeLines(QStringLiteral("Save Summary"), QStringLiteral("summary.txt"),
               QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"), summary.split(QLatin1Char('\n')));
}

void TSummaryPage::bPLSQLClick()
{
    if (m_script.isEmpty())
        return;
    writeLines(QStringLiteral("Save SQL Script"), QStringLiteral("script.sql"),
               QStringLiteral("SQL Files (*.sql)|*.sql|All Files (*.*)|*.*"), m_script);
}

void TSummaryPage::bPrintClick()
{
    QTextDocument document;
    document.setDefaultFont(m_summary->font());
    document.setPlainText(m_summary->toPlainText());
    ui::setInchMargins(document, ui::sharedPrinter());
    ui::printDocument(document, m_printTitle);
}

} // namespace wizard
