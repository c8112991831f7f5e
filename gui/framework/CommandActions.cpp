/*
 * Turns command ids into shared QAction objects and keeps their enabled state, check mark, text
 * and tips in step with the router's update rules. Action() makes the object on first request, and
 * FillMenu, BuildToolBar and RebuildDynamic place that same object, so one UpdateAction call shows
 * wherever the command appears. The id travels in the objectName, "cmd" plus the number, and the
 * update loops read it back from there. Menus refresh when they open; toolbars and commands with
 * keys refresh on a timer after a command ran, a toolbar was built or the run state changed.
 */
#include "gui/framework/CommandActions.h"

#include "gui/framework/CommandIcons.h"
#include "gui/framework/QtText.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace
{
const char kDynamicProperty[] = "quorDynamicPlaceholder";
const char kSubmenuProperty[] = "quorSubmenu";
const char kNeedsNoteName[] = "needsNote";

// The menu's first entry when it says what its greyed items need.
QAction* NeedsNote(QMenu* menu)
{
    // Looking at the front is enough: UpdateNeedsNote inserts the note before all other entries,
    // and RebuildDynamic inserts only behind an anchor.
    const QList<QAction*> actions = menu->actions();
    return !actions.isEmpty() && actions.front()->objectName() == QLatin1String(kNeedsNoteName) ? actions.front()
                                                                                                : nullptr;
}
} // namespace

CCommandActions::CCommandActions(CCommandRouter& router, QWidget* owner)
    : QObject(owner), m_router(router), m_owner(owner)
{
    // Single shot with 0 ms: requests made during one pass of the event loop end in one update,
    // run once control is back in the loop. The run timer repeats and uses the same slot.
    m_toolbarTimer.setSingleShot(true);
    m_toolbarTimer.setInterval(0);
    connect(&m_toolbarTimer, &QTimer::timeout, this, &CCommandActions::OnToolbarTimer);
    m_runTimer.setInterval(250);
    connect(&m_runTimer, &QTimer::timeout, this, &CCommandActions::OnToolbarTimer);
}

QAction* CCommandActions::FindAction(UINT nID) const
{
    auto it = m_actions.find(nID);
    return it == m_actions.end() ? nullptr : it->second;
}

QAction* CCommandActions::Action(UINT nID)
{
    if (QAction* existing = FindAction(nID))
        return existing;
    auto* action = new QAction(m_owner);
    action->setObjectName(QStringLiteral("cmd%1").arg(nID));
    // Stored together with the action, so that UpdateAction can use m_tips.at() for any action it
    // finds and can put the plain tips back after a "needs" text.
    const CommandTips& tips = m_tips[nID] = {ToQString(CommandPrompt(nID)), ToQString(CommandTooltip(nID))};
    action->setText(tips.prompt);
    action->setStatusTip(tips.prompt);
    action->setToolTip(tips.tooltip);
    QList<QKeySequence> keys;
    // A command may stand in the table more than once; all its keys are collected, because
    // setShortcuts replaces the whole set.
    for (const AcceleratorResource& key : AcceleratorTable128())
        if (key.command == nID)
            keys.append(QKeySequence(QString::fromLatin1(key.key)));
    if (!keys.isEmpty())
    {
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    const QIcon icon = CommandIcon(nID);
    if (!icon.isNull())
        action->setIcon(icon);
    // Greyed until an update rule has run, so neither a click nor a key can trigger a command
    // whose state is not yet known.
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, nID]() { Execute(nID); });
    if (m_owner)
        m_owner->addAction(action);
    m_actions[nID] = action;
    return action;
}

RouteResult CCommandActions::Execute(UINT nID)
{
    // The update is scheduled whatever the result. It also corrects the check mark, which Qt flips
    // by itself when a checkable action is triggered; an action found only in menus is corrected
    // when its menu next opens.
    const RouteResult result = m_router.Execute(nID);
    ScheduleToolbarUpdate();
    return result;
}

void CCommandActions::FillMenu(QMenu* menu, const std::vector<MenuItemResource>& items)
{
    // Submenus get the filter too, through the recursion below. The aboutToShow connection of the
    // menu passed in is left to the caller, as BuildMenuBar does it; only submenus are connected
    // here.
    menu->installEventFilter(this);
    for (const MenuItemResource& item : items)
    {
        if (item.separator)
            menu->addSeparator();
        else if (item.popup)
        {
            QMenu* sub = menu->addMenu(ToQString(item.text));
            // The mark lets UpdateMenu give the "Needs" entry to submenus only, never to a popup
            // of the menu bar.
            sub->setProperty(kSubmenuProperty, true);
            FillMenu(sub, item.items);
            connect(sub, &QMenu::aboutToShow, this, [this, sub]() { UpdateMenu(sub); });
        }
        else
        {
            QAction* action = Action(item.id);
            // The action is shared, so the menu's label replaces the prompt that Action() set as
            // text, also where a toolbar shows the command.
            action->setText(ToQString(item.Label()));
            if (m_dynamicLists.count(item.id))
                action->setProperty(kDynamicProperty, true);
            menu->addAction(action);
        }
    }
}

void CCommandActions::BuildMenuBar(QMenuBar* bar, const MenuResource& menuResource)
{
    for (const MenuItemResource& popup : menuResource.popups)
    {
        QMenu* menu = bar->addMenu(ToQString(popup.text));
        FillMenu(menu, popup.items);
        connect(menu, &QMenu::aboutToShow, this, [this, menu]() { UpdateMenu(menu); });
    }
}

void CCommandActions::BuildToolBar(QToolBar* toolbar, const std::vector<UINT>& buttons)
{
    for (UINT id : buttons)
    {
        if (id == 0)
            toolbar->addSeparator();
        else
            toolbar->addAction(Action(id));
    }
    // Held as a QPointer, so a toolbar destroyed later reads as null and OnToolbarTimer passes
    // over it.
    m_toolbars.emplace_back(toolbar);
    ScheduleToolbarUpdate();
}

void CCommandActions::UpdateAction(UINT nID)
{
    QAction* action = FindAction(nID);
    if (!action)
        return;
    CCmdUI state(nID);
    m_router.Update(state);
    action->setEnabled(state.m_bEnabled != FALSE);
    // An action becomes checkable the first time its rule reports a check and stays so. From then
    // on a state of 0 clears the mark, while commands that never report one stay plain.
    if (state.m_nCheck != 0 && !action->isCheckable())
        action->setCheckable(true);
    if (action->isCheckable())
        action->setChecked(state.m_nCheck != 0);
    if (state.m_bTextSet)
        action->setText(ToQString(state.m_strText));
    // A disabled command's tips say what it needs.
    const CommandTips& tips = m_tips.at(nID);
    // A reason given for an enabled command is dropped. With prompt "Print" and the reason "a
    // document", the status tip becomes "Print: needs a document". SharedNeeds reads the stored
    // text later.
    const QString needs = state.m_bEnabled || state.m_strNeeds.IsEmpty() ? QString() : ToQString(state.m_strNeeds);
    m_needs[nID] = needs;
    if (needs.isEmpty())
    {
        action->setStatusTip(tips.prompt);
        action->setToolTip(tips.tooltip);
    }
    else
    {
        action->setStatusTip(tips.prompt + QStringLiteral(": needs ") + needs);
        action->setToolTip(tips.tooltip + QStringLiteral(" (needs ") + needs + QLatin1Char(')'));
    }
}

bool CCommandActions::eventFilter(QObject* watched, QEvent* event)
{
    // A menu shows the status tip of the item under the pointer only while it
    // is enabled; a disabled item's tip (what it needs) is shown here.
    if (event->type() == QEvent::MouseMove && m_owner)
        if (auto* menu = qobject_cast<QMenu*>(watched))
        {
            // The tip text is copied into the timer call, since the action may change before it
            // runs. With m_owner as context the call is dropped if the owner is destroyed first.
            // The event itself goes on to the menu.
            QAction* action = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (action && !action->isEnabled() && !action->statusTip().isEmpty())
                // After the menu's own handling, which clears the tip.
                QTimer::singleShot(0, m_owner,
                                   [owner = m_owner, tipText = action->statusTip()]()
                                   {
                                       QStatusTipEvent tip(tipText);
                                       QCoreApplication::sendEvent(owner, &tip);
                                   });
        }
    return QObject::eventFilter(watched, event);
}

void CCommandActions::UpdateActions(const std::vector<UINT>& ids)
{
    for (UINT id : ids)
        UpdateAction(id);
}

void CCommandActions::UpdateMenu(QMenu* menu)
{
    // The order matters: the dynamic entries must be in the menu before the loop collects its
    // actions, and the note comes last because it is judged by the enabled states and reasons that
    // UpdateAction has just stored.
    RebuildDynamic(menu);
    for (QAction* action : menu->actions())
    {
        const QString name = action->objectName();
        // "cmd57600" gives 57600. Separators, submenu titles and the note carry other names and
        // are passed over.
        if (name.startsWith(QLatin1String("cmd")))
            UpdateAction(name.mid(3).toUInt());
    }
    if (menu->property(kSubmenuProperty).toBool())
        UpdateNeedsNote(menu);
}

bool CCommandActions::SharedNeeds(QMenu* menu, QString& needs)
{
    // When the result is false, `needs` may still hold the reason of an item already visited, so a
    // caller may read it only after true.
    bool any = false;
    for (QAction* action : menu->actions())
    {
        // The note has to be skipped: its name does not begin with "cmd", so it would end the
        // search with false, and the note would vanish at every second opening.
        if (action->isSeparator() || action->objectName() == QLatin1String(kNeedsNoteName))
            continue;
        if (QMenu* sub = action->menu())
        {
            // Its rules run before the submenu opens, so its state is today's.
            for (QAction* inner : sub->actions())
                if (inner->objectName().startsWith(QLatin1String("cmd")))
                    UpdateAction(inner->objectName().mid(3).toUInt());
            if (!SharedNeeds(sub, needs))
                return false;
            any = true;
            continue;
        }
        const QString name = action->objectName();
        if (!name.startsWith(QLatin1String("cmd")))
            return false;
        const auto it = m_needs.find(name.mid(3).toUInt());
        // A command without a stored reason counts as one that gives none, which is enough to rule
        // the note out.
        const QString mine = it == m_needs.end() ? QString() : it->second;
        if (action->isEnabled() || mine.isEmpty() || (any && mine != needs))
            return false;
        needs = mine;
        any = true;
    }
    // Still false when the menu held nothing but separators, so an empty submenu gets no note.
    return any;
}

void CCommandActions::UpdateNeedsNote(QMenu* menu)
{
    // A submenu whose every item is greyed for one reason says it as its
    // first, greyed entry: a status tip shows only under the pointer.
    QString needs;
    const bool shared = SharedNeeds(menu, needs);
    QAction* note = NeedsNote(menu);
    if (!shared)
    {
        if (note)
        {
            // Out of the menu at once, but deleted only when control returns to the event loop, as
            // this runs while the menu is about to show.
            menu->removeAction(note);
            note->deleteLater();
        }
        return;
    }
    if (!note)
    {
        note = new QAction(menu);
        note->setObjectName(QLatin1String(kNeedsNoteName));
        note->setEnabled(false);
        const QList<QAction*> actions = menu->actions();
        menu->insertAction(actions.isEmpty() ? nullptr : actions.front(), note);
    }
    QString text = QStringLiteral("Needs ") + needs;
    // An ampersand of the reason is text, not a mnemonic.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    note->setText(text);
    note->setStatusTip(text);
}

void CCommandActions::SetDynamicList(UINT placeholder, DynamicList list)
{
    // Works before or after the menu is filled: an action that already exists is marked here, a
    // later one by FillMenu, which looks the id up in m_dynamicLists.
    m_dynamicLists[placeholder] = std::move(list);
    if (QAction* action = FindAction(placeholder))
        action->setProperty(kDynamicProperty, true);
}

void CCommandActions::RebuildDynamic(QMenu* menu)
{
    // A copy, so entries can be removed and inserted while the loop walks it. Whatever stands
    // between an anchor and the next separator is treated as part of the list, so a fixed command
    // placed there would be lost at the first opening. Removing does not delete: the owner keeps
    // the actions and Action() returns them again.
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i)
    {
        QAction* anchor = actions[i];
        if (!anchor->property(kDynamicProperty).toBool())
            continue;
        const UINT first = anchor->objectName().mid(3).toUInt();
        auto it = m_dynamicLists.find(first);
        if (it == m_dynamicLists.end())
            continue;
        // Take out what the last opening added after the anchor.
        for (int j = i + 1; j < actions.size() && !actions[j]->isSeparator(); ++j)
            menu->removeAction(actions[j]);
        const auto entries = it->second();
        // New entries go in front of whatever now follows the anchor, or at the end when `before`
        // stays null, and so keep the list's order. With placeholder 100 and entries 100, 101,
        // 102, the anchor takes the first text and the menu reads 100, 101, 102, separator.
        QAction* before = nullptr;
        const QList<QAction*> now = menu->actions();
        const int at = now.indexOf(anchor);
        if (at + 1 < now.size())
            before = now[at + 1];
        bool first_entry = true;
        for (const auto& [id, text] : entries)
        {
            QAction* action = Action(id);
            action->setText(ToQString(text));
            if (first_entry && id == first)
            {
                first_entry = false;
                continue; // the anchor itself shows the first entry
            }
            first_entry = false;
            menu->insertAction(before, action);
        }
        // The anchor stays in the menu even for an empty list; without a new text it would go on
        // showing the first entry of an earlier opening.
        if (entries.empty())
            anchor->setText(ToQString(FindMenuResource(128) ? CommandPrompt(first) : CString()));
    }
}

void CCommandActions::ScheduleToolbarUpdate()
{
    if (!m_toolbarTimer.isActive())
        m_toolbarTimer.start();
}

void CCommandActions::SetRunActive(bool active)
{
    // Starting a running timer would begin its 250 ms again, so repeated calls with true could
    // hold the update off.
    if (active && !m_runTimer.isActive())
        m_runTimer.start();
    else if (!active)
        m_runTimer.stop();
    ScheduleToolbarUpdate();
}

void CCommandActions::OnToolbarTimer()
{
    for (const QPointer<QToolBar>& toolbar : m_toolbars)
    {
        if (!toolbar)
            continue;
        for (QAction* action : toolbar->actions())
        {
            // Separators of the toolbar have no "cmd" name and are skipped.
            const QString name = action->objectName();
            if (name.startsWith(QLatin1String("cmd")))
                UpdateAction(name.mid(3).toUInt());
        }
    }
    // A key works only while its action is enabled, also for commands that
    // no toolbar shows (F7, F8, Alt+Left, Alt+Right): their rules run too.
    for (const auto& [id, action] : m_actions)
        if (!action->shortcuts().isEmpty())
            UpdateAction(id);
}
