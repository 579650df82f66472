// The program information window.
#include "app/TfrmSoftInfo.h"

#include "ui/CommandRunner.h"
#include "ui/DialogParts.h"
#include "ui/ImageList.h"
#include "ui/Interaction.h"
#include "ui/Paths.h"
#include "ui/Platform.h"
#include "ui/Version.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

using namespace ui;

namespace {
const QString webSite = QStringLiteral("https://www.brindlecove.com/tessaro");
const QString feedbackPage = QStringLiteral("https://www.brindlecove.com/tessaro/feedback");
const QString supportMail = QStringLiteral("support@brindlecove.com");
} // namespace

QStringList TfrmSoftInfo::informationLines()
{
    return {QStringLiteral("Tessaro Information"),
            QString(),
            QStringLiteral("Version ") + programVersion,
            QStringLiteral("Built ") + programBuildDate(),
            QString(),
            QStringLiteral("Default Oracle Home: ") + platform::oracleDefaultHome(),
            QString(),
            QStringLiteral("Web Site"),
            webSite,
            QString(),
            QStringLiteral("Technical Support Contacts"),
            QString(),
            QStringLiteral("Web: ") + feedbackPage,
            QStringLiteral("E-Mail: ") + supportMail};
}

TfrmSoftInfo::TfrmSoftInfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSoftInfo"));
    setWindowTitle(QStringLiteral("Information..."));
    resize(541, 360);

    auto *tools = new QToolBar(this);
    auto addTool = [&](QStringView icon, const QString &hint, const QString &name) {
        QAction *a = tools->addAction(ImageList::named(icon), hint);
        a->setObjectName(name);
        a->setToolTip(hint);
        return a;
    };
    QAction *save = addTool(u"save", QStringLiteral("Save to text file"), QStringLiteral("bSave"));
    QAction *copy = addTool(u"copy", QStringLiteral("Copy to clipboard"), QStringLiteral("bCopy"));
    QAction *print = addTool(u"print", QStringLiteral("Print"), QStringLiteral("bPrint"));

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("mInfo"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->clear();
    m_text->setPlainText(informationLines().join(QLatin1Char('\n')));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(m_text, 1);

    connect(save, &QAction::triggered, this, [this] { runCommand([this] { bSaveClick(); }); });
    connect(copy, &QAction::triggered, this, [this] { runCommand([this] { bCopyClick(); }); });
    connect(print, &QAction::triggered, this, [this] { runCommand([this] { bPrintClick(); }); });

    centerOnScreen(this);
}

void TfrmSoftInfo::bSaveClick()
{
    FileDialogSpec spec;
    spec.title = QStringLiteral("Save Information To Text File");
    spec.fileName = QStringLiteral("Info.txt");
    spec.filter = QStringLiteral("Text Files (*.txt)|*.txt");
    spec.defaultExt = QStringLiteral("*.txt");
    const QString path = interaction().saveFileName(spec);
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()).toStdString());
    QString text = m_text->toPlainText();
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    file.write(text.toUtf8());
    if (!file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()).toStdString());
}

void TfrmSoftInfo::bCopyClick()
{
    m_text->selectAll();
    m_text->copy();
    QTextCursor c = m_text->textCursor();
    c.clearSelection();
    m_text->setTextCursor(c);
}

void TfrmSoftInfo::bPrintClick()
{
    QTextDocument doc;
    doc.setPlainText(m_text->toPlainText());
    printDocument(doc, QStringLiteral("Tessaro Information"));
}

} // namespace app
