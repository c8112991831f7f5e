// One QAction per command id, made from the resource tables, and the menus
// and toolbars that show them. A triggered action goes to the router, which
// runs the command only when its update rule enables it.
#pragma once

#include "platform/uicore/CommandRouter.h"
#include "resources/MenuResources.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

class CCommandActions : public QObject
{
    Q_OBJECT

public:
    CCommandActions(CCommandRouter& router, QWidget* owner);

    // The action of a command, made on first use: text before the tab, the
    // accelerator table's keys, prompt as status tip, tooltip, objectName
    // "cmd<id>".
    QAction* Action(UINT nID);
    QAction* FindAction(UINT nID) const;
    const std::map<UINT, QAction*>& Actions() const { return m_actions; }

    // Adds the menu's popups to the menu bar; each popup runs the update
    // rules of its items when it is about to show.
    void BuildMenuBar(QMenuBar* bar, const MenuResource& menu);
    // Fills a menu with the items (submenus included).
    void FillMenu(QMenu* menu, const std::vector<MenuItemResource>& items);
    // Adds the toolbar's buttons (0: separator).
    void BuildToolBar(QToolBar* toolbar, const std::vector<UINT>& buttons);

    // Runs the command's update rule into its action.
    void UpdateAction(UINT nID);
    void UpdateActions(const std::vector<UINT>& ids);
    void UpdateMenu(QMenu* menu);
    // Runs the rules of the toolbar's buttons on a single-shot 0-ms timer.
    void ScheduleToolbarUpdate();
    // While a run is active the toolbar is also updated every 250 ms.
    void SetRunActive(bool active);
    bool IsRunTimerActive() const { return m_runTimer.isActive(); }

    // A dynamic part of a menu: the items between the placeholder and the
    // next separator are made again from the list when the menu opens.
    using DynamicList = std::function<std::vector<std::pair<UINT, CString>>()>;
    void SetDynamicList(UINT placeholder, DynamicList list);

    // Runs a command through the router (what a triggered action does).
    RouteResult Execute(UINT nID);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnToolbarTimer();
    void RebuildDynamic(QMenu* menu);
    // True when the menu (its submenus included) holds commands and every one
    // is disabled for the same reason, given in `needs`.
    bool SharedNeeds(QMenu* menu, QString& needs);
    // Shows, changes or takes away the submenu's first entry that says what
    // its greyed items need.
    void UpdateNeedsNote(QMenu* menu);

    CCommandRouter& m_router;
    QWidget* m_owner;
    std::map<UINT, QAction*> m_actions;
    // An action's status tip and tool tip from its command's strings, kept
    // from its making: they never change for a command.
    struct CommandTips
    {
        QString prompt;
        QString tooltip;
    };
    std::map<UINT, CommandTips> m_tips;
    // What each disabled command needs, from its last update (empty when it
    // is enabled or gives no reason).
    std::map<UINT, QString> m_needs;
    std::vector<QPointer<QToolBar>> m_toolbars;
    std::map<UINT, DynamicList> m_dynamicLists;
    QTimer m_toolbarTimer;
    QTimer m_runTimer;
};
