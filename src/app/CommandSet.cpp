// The command table and the designed order of menus, tool bar and pop-up menus.
#include "app/CommandSet.h"

#include "ui/ImageList.h"

#include <QAction>
#include <QKeySequence>

namespace app {

using namespace ui;

const std::vector<CommandDef> &CommandSet::definitions()
{
    static const std::vector<CommandDef> table = {
        {"actConn", "Connection", "&Connect", "Connect to database", "Ctrl+N", 41, true},
        {"actExit", "File", "&Exit", "Exit application", "Ctrl+Q", -1, true},
        {"actHelpContent", "Help", "Help Content", "Help Contents", "F1", 57, true},
        {"WindowClose1", "Window", "C&lose", "Close", "", -1, true},
        {"WindowCascade1", "Window", "&Cascade", "Cascade", "", 59, true},
        {"WindowTileHorizontal1", "Window", "Tile &Horizontally", "Tile Horizontal", "", 60, true},
        {"WindowTileVertical1", "Window", "&Tile Vertically", "Tile Vertical", "", 61, true},
        {"WindowMinimizeAll1", "Window", "&Minimize All", "Minimize All", "", -1, true},
        {"WindowArrange1", "Window", "&Arrange", "", "", -1, true},
        {"EditCut1", "Edit", "Cu&t", "Cut|Cuts the selection and puts it on the Clipboard", "Ctrl+X", 62, true},
        {"EditCopy1", "Edit", "&Copy", "Copy|Copies the selection and puts it on the Clipboard", "Ctrl+C", 63, true},
        {"EditPaste1", "Edit", "&Paste", "Paste|Inserts Clipboard contents", "Ctrl+V", 64, true},
        {"EditSelectAll1", "Edit", "Select &All", "Select All|Selects the entire document", "Ctrl+A", -1, true},
        {"EditUndo1", "Edit", "&Undo", "Undo|Reverts the last action", "Ctrl+Z", 65, true},
        {"EditDelete1", "Edit", "&Delete", "Delete|Erases the selection", "Del", 67, true},
        {"actDisc", "Connection", "Disconnect", "Disconnect from the database", "Ctrl+D", 67, false},
        {"actRefresh", "View", "Refresh View", "Refresh navigation tree", "", 79, false},
        {"actPrintSetup", "File", "Printer &Setup", "Printer Setup", "", 77, true},
        {"actNewExpJob", "Action", "Create New Export Job", "Create new export job", "", 108, false},
        {"actNewImpJob", "Action", "Create New Import Job", "Create new import job", "", 105, false},
        {"actOpenJob", "Action", "Open Oracle Pump Job", "Open selected datapump job", "", 114, false},
        {"actAbout", "Help", "About...", "", "", -1, true},
        {"actFileInfo", "Action", "Get File Information", "Display dump file information", "", 78, false},
        {"actCopyFile", "Action", "Copy File To Remote Database Directory", "Copy file to a remote database server", "", 108, false},
        {"actViewFile", "Action", "View File", "View file content", "", 58, false},
        {"actGetFile", "Action", "Download File To Client Disk", "Download file to your local computer disk", "", 121, false},
        {"actPutFile", "Action", "Upload File From Client To Database Server", "Upload file to the database server directory", "", 122, false},
        {"actCopyLocal", "Action", "Copy File To Local Database Directory", "Copy file between database server directories", "", 63, false},
        {"actNewDir", "Action", "Create New Directory", "Create new database directory object", "", 68, false},
        {"actNewLink", "Action", "Create New Database Link", "Create new database link object", "", 37, false},
        {"actDelJob", "Action", "Remove Oracle Pump Job", "Remove oracle pump job", "", 47, false},
        {"actOpenExp", "File", "Open Export Template", "Create an export job using template saved to file", "Ctrl+E", 124, false},
        {"actOpenImp", "File", "Open Import Template", "Create an import job using template saved to file", "Ctrl+I", 125, false},
        {"actInfo", "View", "View Privilege Information", "View Privilege Information", "", 19, true},
    };
    return table;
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
        if (def.image >= 0)
            a->setIcon(ImageList::icon(def.image));
        a->setProperty("imageIndex", def.image);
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
        {"&File", {"actOpenExp", "actOpenImp", "-", "actPrintSetup", "-", "actExit"}},
        {"&Connection", {"actConn", "actDisc"}},
        {"&Edit", {"EditCut1", "EditCopy1", "EditPaste1", "EditUndo1", "EditDelete1", "-", "EditSelectAll1"}},
        {"&View", {"actRefresh", "-", "actInfo"}},
        {"&Action", {"actNewExpJob", "actNewImpJob", "-", "actOpenJob", "actDelJob", "-", "actViewFile",
                     "actFileInfo", "-", "actCopyFile", "actCopyLocal", "-", "actGetFile", "actPutFile", "-",
                     "actNewDir", "actNewLink"}},
        {"&Window", {"WindowClose1", "WindowCascade1", "WindowTileHorizontal1", "WindowTileVertical1",
                     "WindowMinimizeAll1", "WindowArrange1", "-", windowListEntry}},
        {"&Help", {"actHelpContent", "actInfo", "-", "actAbout"}},
    };
    return menus;
}

const std::vector<const char *> &toolBarDefinition()
{
    static const std::vector<const char *> items = {
        "actConn", "-", "actOpenExp", "actOpenImp", "-", "EditCut1", "EditCopy1", "EditPaste1", "EditUndo1", "-",
        "actNewExpJob", "actNewImpJob", "actDelJob", "-", "actOpenJob", "-", "actFileInfo", "actCopyFile",
        "actCopyLocal", "-", "actViewFile", "actGetFile", "actPutFile", "-", "actNewDir", "actNewLink", "-",
        refreshLabelEntry, refreshFieldEntry, "actRefresh"};
    return items;
}

const std::vector<MenuDef> &popupMenuDefinitions()
{
    static const std::vector<MenuDef> menus = {
        {"popConnect", {"actConn", "actDisc", "-", "actNewExpJob", "actNewImpJob", "-", "actNewDir", "actNewLink",
                        "-", "actRefresh"}},
        {"popJob", {"actNewExpJob", "actNewImpJob", "-", "actOpenJob", "actDelJob", "-", "actNewDir", "actNewLink",
                    "-", "actRefresh"}},
        {"popFile", {"actNewExpJob", "actNewImpJob", "-", "actViewFile", "-", "actCopyFile", "actCopyLocal", "-",
                     "actGetFile", "actPutFile", "-", "actFileInfo", "-", "actNewDir", "actNewLink", "-",
                     "actRefresh"}},
    };
    return menus;
}

} // namespace app
