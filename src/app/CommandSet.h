// The command set of the main window: one action per command, shared by the menus, the tool bar and
// the pop-up menus, with its category, caption, hint, shortcut, picture and starting state. Handlers
// are connected by the windows and services that own them.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <vector>

class QAction;

namespace app {

struct CommandDef {
    const char *id; // the action's name, one of ui/CommandIds.h
    const char *category;
    const char *caption;
    const char *hint;     // "short|long", or one text used for both
    const char *shortcut; // portable text such as "Ctrl+N"; empty for none
    int image;            // number in the image list, -1 for none; the picture is iconAlias()
    bool enabledAtStart;
};

class CommandSet : public QObject {
    Q_OBJECT
public:
    explicit CommandSet(QObject *parent = nullptr);

    // Every command in table order.
    static const std::vector<CommandDef> &definitions();

    QAction *action(const QString &id) const; // nullptr for an unknown id
    QAction *operator[](const QString &id) const { return action(id); }
    const QList<QAction *> &actions() const { return m_actions; }

    // The image list alias of the command's picture; empty for none.
    static QString iconAlias(const CommandDef &def);

    // The short and long parts of a hint.
    static QString shortHint(const QString &hint);
    static QString longHint(const QString &hint);

private:
    QList<QAction *> m_actions;
    QHash<QString, QAction *> m_byId;
};

// Ids of the menus and bars: each list names action ids in order, "-" for a separator line.
struct MenuDef {
    const char *title;
    std::vector<const char *> items;
};
const std::vector<MenuDef> &mainMenuDefinition();
const std::vector<const char *> &toolBarDefinition(); // "seRefresh" and "lblRefresh" stand for the field
const std::vector<MenuDef> &popupMenuDefinitions();   // titles are the menus' names: popConnect ...

// The special entries of the definitions.
inline constexpr const char *windowListEntry = "dxBarListWindows";
inline constexpr const char *refreshLabelEntry = "lblRefresh";
inline constexpr const char *refreshFieldEntry = "seRefresh";

} // namespace app
