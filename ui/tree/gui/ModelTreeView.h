// The window of one explorer tree: a QTreeView over the headless tree, with
// the tree's context menus, its keys (Enter, Insert, Delete, F2, Shift+F10)
// and double click, all decided by the headless rules and carried out by
// the headless commands. The dialogs the commands ask for are shown here.
#pragma once

#include "gui/framework/TreeItemModel.h"
#include "ui/tree/TreeCommands.h"

#include <QTreeView>

class CQuorTreeViewBase;
class IAppSession;

class CModelTreeView : public QTreeView
{
    Q_OBJECT
public:
    // The view and its commands read the application's facts from the session.
    CModelTreeView(CQuorTreeViewBase& tree, IAppSession& session, QWidget* parent = nullptr);

    CQuorTreeViewBase& Tree() const { return m_tree; }
    CTreeCommands& Commands() { return m_commands; }
    TreeCommandUi& Ui() { return m_ui; }

    // Runs a tree command on the current item (menu, key, frame).
    void RunCommand(UINT id);
    // The context menu of the current item at a screen point; the chosen
    // command runs. The menu is also reachable for tests.
    void ShowContextMenu(const QPoint& globalPos);
    // F2: edits the current item's label when it may be edited.
    void EditCurrentLabel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void BuildUi();

    CQuorTreeViewBase& m_tree;
    IAppSession& m_session;
    CTreeItemModel m_model;
    TreeCommandUi m_ui;
    CTreeCommands m_commands;
};
