// The command table and the designed order of menus, tool bar and pop-up menus.
#include "app/CommandSet.h"
#include "ui/CommandIds.h"

#include "ui/ImageList.h"

#include <QAction>
#include <QKeySequence>

namespace app {

using namespace ui;

const std::vector<CommandDef> &CommandSet::definitions()
{
    static const std::vector<CommandDef> table = {
        {ui::cmd::actConn, "Connection", "&Connect", "Connect to database", "Ctrl+N", 41, true},
        {ui::cmd::actExit, "File", "&Exit", "Exit application", "Ctrl+Q", -1, true},
        {ui::cmd::actHelpContent, "Help", "Help Content", "Help Contents", "F1", 57, true},
        {ui::cmd::WindowClose1, "Window", "C&lose", "Close", "", -1, true},
        {ui::cmd::WindowCascade1, "Window", "&Cascade", "Cascade", "", 59, true},
        {ui::cmd::WindowTileHorizontal1, "Window", "Tile &Horizontally", "Tile Horizontal", "", 60, true},
        {ui::cmd::WindowTileVertical1, "Window", "&Tile Vertically", "Tile Vertical", "", 61, true},
        {ui::cmd::WindowMinimizeAll1, "Window", "&Minimize All", "Minimize All", "", -1, true},
        {ui::cmd::WindowArrange1, "Window", "&Arrange", "", "", -1, true},
        {ui::cmd::EditCut1, "Edit", "Cu&t", "Cut|Cuts the selection and puts it on the Clipboard", "Ctrl+X", 62, true},
        {ui::cmd::EditCopy1, "Edit", "&Copy", "Copy|Copies the selection and puts it on the Clipboard", "Ctrl+C", 63,
         true},
        {ui::cmd::EditPaste1, "Edit", "&Paste", "Paste|Inserts Clipboard contents", "Ctrl+V", 64, true},
        {ui::cmd::EditSelectAll1, "Edit", "Select &All", "Select All|Selects the entire document", "Ctrl+A", -1, true},
        {ui::cmd::EditUndo1, "Edit", "&Undo", "Undo|Reverts the last action", "Ctrl+Z", 65, true},
        {ui::cmd::EditDelete1, "Edit", "&Delete", "Delete|Erases the selection", "Del", 67, true},
        {ui::cmd::actDisc, "Connection", "Disconnect", "Disconnect from the database", "Ctrl+D", 67, false},
        {ui::cmd::actRefresh, "View", "Refresh View", "Refresh navigation tree", "", 79, false},
        {ui::cmd::actPrintSetup, "File", "Printer &Setup", "Printer Setup", "", 77, true},
        {ui::cmd::actNewExpJob, "Action", "Create New Export Job", "Create new export job", "", 108, false},
        {ui::cmd::actNewImpJob, "Action", "Create New Import Job", "Create new import job", "", 105, false},
        {ui::cmd::actOpenJob, "Action", "Open Oracle Pump Job", "Open selected datapump job", "", 114, false},
        {ui::cmd::actAbout, "Help", "About...", "", "", -1, true},
        {ui::cmd::actFileInfo, "Action", "Get File Information", "Display dump file information", "", 78, false},
        {ui::cmd::actCopyFile, "Action", "Copy File To Remote Database Directory",
         "Copy file to a remote database server", "", 108, false},
        {ui::cmd::actViewFile, "Action", "View File", "View file content", "", 58, false},
        {ui::cmd::actGetFile, "Action", "Download File To Client Disk", "Download file to your local computer disk", "",
         121, false},
        {ui::cmd::actPutFile, "Action", "Upload File From Client To Database Server",
         "Upload file to the database server directory", "", 122, false},
        {ui::cmd::actCopyLocal, "Action", "Copy File To Local Database Directory",
         "Copy file between database server directories", "", 63, false},
        {ui::cmd::actNewDir, "Action", "Create New Directory", "Create new database directory object", "", 68, false},
        {ui::cmd::actNewLink, "Action", "Create New Database Link", "Create new database link object", "", 37, false},
        {ui::cmd::actDelJob, "Action", "Remove Oracle Pump Job", "Remove oracle pump job", "", 47, false},
        {ui::cmd::actOpenExp, "File", "Open Export Template", "Create an export job using template saved to file",
         "Ctrl+E", 124, false},
        {ui::cmd::actOpenImp, "File", "Open Import Template", "Create an import job using template saved to file",
         "Ctrl+I", 125, false},
        {ui::cmd::actInfo, "View", "View Privilege Information", "View Privilege Information", "", 19, true},
        {ui::cmd::actCleanUpJobs, "Tools", "Clean Up Jobs...",
         "Clean up jobs|Remove stopped or failed Data Pump jobs that no session is attached to", "", 47, false},
        {ui::cmd::actJobHistory, "View", "Job History",
         "Job history|The jobs submitted from this computer and how they ended", "", 114, true},
        {ui::cmd::actOpenParFile, "Tools", "Open Parameter File...",
         "Open parameter file|Create an export or import job from an expdp or impdp parameter file", "", -1, false},
    };
    return table;
}

namespace {

// The picture of every command, by alias of the image list. A command's number (its "imageIndex")
// stays as it was; several commands share a number, but no two share a picture.
const QHash<QString, QString> &commandIcons()
{
    static const QHash<QString, QString> table = {
        {ui::cmd::actConn, QStringLiteral("connect")},
        {ui::cmd::actDisc, QStringLiteral("disconnect")},
        {ui::cmd::actExit, QStringLiteral("exit")},
        {ui::cmd::actHelpContent, QStringLiteral("help")},
        {ui::cmd::actAbout, QStringLiteral("about")},
        {ui::cmd::WindowClose1, QStringLiteral("window-close")},
        {ui::cmd::WindowCascade1, QStringLiteral("window-cascade")},
        {ui::cmd::WindowTileHorizontal1, QStringLiteral("window-tile-horizontal")},
        {ui::cmd::WindowTileVertical1, QStringLiteral("window-tile-vertical")},
        {ui::cmd::WindowMinimizeAll1, QStringLiteral("window-minimize-all")},
        {ui::cmd::WindowArrange1, QStringLiteral("window-arrange")},
        {ui::cmd::EditCut1, QStringLiteral("cut")},
        {ui::cmd::EditCopy1, QStringLiteral("copy")},
        {ui::cmd::EditPaste1, QStringLiteral("paste")},
        {ui::cmd::EditSelectAll1, QStringLiteral("select-all")},
        {ui::cmd::EditUndo1, QStringLiteral("undo")},
        {ui::cmd::EditDelete1, QStringLiteral("delete")},
        {ui::cmd::actRefresh, QStringLiteral("refresh")},
        {ui::cmd::actPrintSetup, QStringLiteral("printer-setup")},
        {ui::cmd::actNewExpJob, QStringLiteral("export-new")},
        {ui::cmd::actNewImpJob, QStringLiteral("import-new")},
        {ui::cmd::actOpenJob, QStringLiteral("job-open")},
        {ui::cmd::actDelJob, QStringLiteral("job-remove")},
        {ui::cmd::actCleanUpJobs, QStringLiteral("job-cleanup")},
        {ui::cmd::actJobHistory, QStringLiteral("job-history")},
        {ui::cmd::actFileInfo, QStringLiteral("file-info")},
        {ui::cmd::actViewFile, QStringLiteral("file-view")},
        {ui::cmd::actCopyFile, QStringLiteral("copy-remote")},
        {ui::cmd::actCopyLocal, QStringLiteral("copy-local")},
        {ui::cmd::actGetFile, QStringLiteral("download")},
        {ui::cmd::actPutFile, QStringLiteral("upload")},
        {ui::cmd::actNewDir, QStringLiteral("directory-new")},
        {ui::cmd::actNewLink, QStringLiteral("database-link")},
        {ui::cmd::actOpenExp, QStringLiteral("export-template")},
        {ui::cmd::actOpenImp, QStringLiteral("import-template")},
        {ui::cmd::actOpenParFile, QStringLiteral("parameter-file")},
        {ui::cmd::actInfo, QStringLiteral("privileges")},
    };
    return table;
}

} // namespace

QString CommandSet::iconAlias(const CommandDef &def)
{
    const QString alias = commandIcons().value(QString::fromLatin1(def.id));
    return alias.isEmpty() ? ImageList::alias(def.image) : alias;
}

QString CommandSet::shortHint(const QString &hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString CommandSet::longHint(const QString &hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

CommandSet::CommandSet(QObject *parent) : QObject(parent)
{
    for (const CommandDef &def : definitions()) {
        auto *a = new QAction(QString::fromUtf8(def.caption), this);
        a->setObjectName(QString::fromLatin1(def.id));
        const QString hint = QString::fromUtf8(def.hint);
        a->setProperty("category", QString::fromLatin1(def.category));
        a->setProperty("hint", hint);
        a->setToolTip(shortHint(hint).isEmpty() ? QString(a->text()).remove(QLatin1Char('&')) : shortHint(hint));
        a->setStatusTip(longHint(hint));
        if (*def.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
        const QString icon = iconAlias(def);
        if (!icon.isEmpty())
            a->setIcon(ImageList::named(icon));
        a->setProperty("imageIndex", def.image);
        a->setProperty("iconAlias", icon);
        a->setEnabled(def.enabledAtStart);
        m_actions << a;
        m_byId.insert(a->objectName(), a);
    }
}

QAction *CommandSet::action(const QString &id) const
{
    return m_byId.value(id, nullptr);
}

const std::vector<MenuDef> &mainMenuDefinition()
{
    static const std::vector<MenuDef> menus = {
        {"&File", {ui::cmd::actOpenExp, ui::cmd::actOpenImp, "-", ui::cmd::actPrintSetup, "-", ui::cmd::actExit}},
        {"&Connection", {ui::cmd::actConn, ui::cmd::actDisc}},
        {"&Edit",
         {ui::cmd::EditCut1, ui::cmd::EditCopy1, ui::cmd::EditPaste1, ui::cmd::EditUndo1, ui::cmd::EditDelete1, "-",
          ui::cmd::EditSelectAll1}},
        {"&View", {ui::cmd::actRefresh, "-", ui::cmd::actInfo, "-", ui::cmd::actJobHistory}},
        {"&Action",
         {ui::cmd::actNewExpJob, ui::cmd::actNewImpJob, "-", ui::cmd::actOpenJob, ui::cmd::actDelJob, "-",
          ui::cmd::actViewFile, ui::cmd::actFileInfo, "-", ui::cmd::actCopyFile, ui::cmd::actCopyLocal, "-",
          ui::cmd::actGetFile, ui::cmd::actPutFile, "-", ui::cmd::actNewDir, ui::cmd::actNewLink}},
        {"&Window",
         {ui::cmd::WindowClose1, ui::cmd::WindowCascade1, ui::cmd::WindowTileHorizontal1, ui::cmd::WindowTileVertical1,
          ui::cmd::WindowMinimizeAll1, ui::cmd::WindowArrange1, "-", windowListEntry}},
        {"&Help", {ui::cmd::actHelpContent, ui::cmd::actInfo, "-", ui::cmd::actAbout}},
        {"&Tools", {ui::cmd::actCleanUpJobs, ui::cmd::actOpenParFile}},
    };
    return menus;
}

const std::vector<const char *> &toolBarDefinition()
{
    static const std::vector<const char *> items = {ui::cmd::actConn,
                                                    "-",
                                                    ui::cmd::actOpenExp,
                                                    ui::cmd::actOpenImp,
                                                    "-",
                                                    ui::cmd::EditCut1,
                                                    ui::cmd::EditCopy1,
                                                    ui::cmd::EditPaste1,
                                                    ui::cmd::EditUndo1,
                                                    "-",
                                                    ui::cmd::actNewExpJob,
                                                    ui::cmd::actNewImpJob,
                                                    ui::cmd::actDelJob,
                                                    "-",
                                                    ui::cmd::actOpenJob,
                                                    "-",
                                                    ui::cmd::actFileInfo,
                                                    ui::cmd::actCopyFile,
                                                    ui::cmd::actCopyLocal,
                                                    "-",
                                                    ui::cmd::actViewFile,
                                                    ui::cmd::actGetFile,
                                                    ui::cmd::actPutFile,
                                                    "-",
                                                    ui::cmd::actNewDir,
                                                    ui::cmd::actNewLink,
                                                    "-",
                                                    refreshLabelEntry,
                                                    refreshFieldEntry,
                                                    ui::cmd::actRefresh};
    return items;
}

const std::vector<MenuDef> &popupMenuDefinitions()
{
    static const std::vector<MenuDef> menus = {
        {"popConnect",
         {ui::cmd::actConn, ui::cmd::actDisc, "-", ui::cmd::actNewExpJob, ui::cmd::actNewImpJob, "-",
          ui::cmd::actNewDir, ui::cmd::actNewLink, "-", ui::cmd::actRefresh, "-", ui::cmd::actCleanUpJobs}},
        {"popJob",
         {ui::cmd::actNewExpJob, ui::cmd::actNewImpJob, "-", ui::cmd::actOpenJob, ui::cmd::actDelJob, "-",
          ui::cmd::actNewDir, ui::cmd::actNewLink, "-", ui::cmd::actRefresh}},
        {"popFile",
         {ui::cmd::actNewExpJob, ui::cmd::actNewImpJob, "-", ui::cmd::actViewFile, "-", ui::cmd::actCopyFile,
          ui::cmd::actCopyLocal, "-", ui::cmd::actGetFile, ui::cmd::actPutFile, "-", ui::cmd::actFileInfo, "-",
          ui::cmd::actNewDir, ui::cmd::actNewLink, "-", ui::cmd::actRefresh}},
    };
    return menus;
}

} // namespace app
