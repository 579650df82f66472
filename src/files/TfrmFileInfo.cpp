// The text window of server files.
#include "files/TfrmFileInfo.h"

#include "files/FileReading.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/TextPane.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

namespace files {

TfrmFileInfo::TfrmFileInfo(QWidget *parent) : ui::TfrmRootForm(parent)
{
    setObjectName(QStringLiteral("frmFileInfo"));
    setWindowTitle(QStringLiteral("Dump File Information"));
    m_info = ui::infoPane(this, QStringLiteral("mInfo"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    font.setBold(true);
    m_info->setFont(font);

    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("bSave"));
    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("bPrint"));
    m_getLines = new QPushButton(QStringLiteral("Get Next Lines"), this);
    m_getLines->setObjectName(QStringLiteral("bGetLines"));
    m_getLines->setVisible(false);
    m_ok = new QPushButton(QStringLiteral("Close"), this);
    m_ok->setObjectName(QStringLiteral("bOK"));
    m_ok->setDefault(true);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_save);
    bottom->addWidget(m_print);
    bottom->addWidget(m_getLines);
    bottom->addStretch();
    bottom->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_info, 1);
    layout->addLayout(bottom);
    registerInWindowList();

    connect(m_save, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bSaveClick(); }); });
    connect(m_print, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bPrintClick(); }); });
    connect(m_getLines, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bGetLinesClick(); }); });
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this); // Close is also the cancel button
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void TfrmFileInfo::setFile(const db::SessionPtr &session, const QString &directory, const QString &fileName)
{
    m_session = session;
    m_directory = directory;
    m_fileName = fileName;
}

void TfrmFileInfo::setInfoText(const QString &text)
{
    m_info->clear();
    ui::appendServerText(m_info, text);
}

void TfrmFileInfo::showGetNextLines()
{
    m_getLines->setVisible(true);
}

bool TfrmFileInfo::ReadNextLines()
{
    LinesRead read;
    try {
        read = readLines(m_session, m_directory, m_fileName, m_position);
    } catch (const std::exception &) {
        ui::interaction().message(
            ui::MessageIcon::Error,
            QStringLiteral(
                "Unable to view this file. Please, ensure that this file is NOT binary file or NOT removed."));
        return false;
    }
    m_position = read.lastPos;
    if (m_position == 0) {
        m_position = -1; // an empty file
        return true;
    }
    if (!read.text.isEmpty())
        ui::appendServerText(m_info, read.text);
    return true;
}

void TfrmFileInfo::bSaveClick()
{
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("Save");
    spec.fileName = QStringLiteral("dumpinfo.txt");
    spec.filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    spec.defaultExt = QStringLiteral("txt");
    ui::saveLines(spec, m_info->toPlainText().split(QLatin1Char('\n')));
}

void TfrmFileInfo::bPrintClick()
{
    ui::printDocument(*m_info->document(), QStringLiteral("Dump File Information"));
}

void TfrmFileInfo::bGetLinesClick()
{
    ReadNextLines();
}

} // namespace files
