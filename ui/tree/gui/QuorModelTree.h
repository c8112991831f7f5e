// One model's explorer panes: eight dock widgets (six for a model that does
// not solve nonlinearly), each holding one tree, tabbed together on the
// frame's left side. The object name of each dock is its pane id, 39239 +
// the set's offset + its index. The main frame makes one set for the open
// model and one for each local model picked in the selector.
//
// The frame's dock layout is saved when the main model's panes go while one
// of them shows, and restored when that set makes its panes again; Restore
// Default View forgets it.
#pragma once

#include "ui/commands/ModelTreeSets.h"
#include "ui/tree/ModelTreePanes.h"

#include <array>
#include <memory>

class QDockWidget;
class QMainWindow;
class CModelTreeView;

class CQuorModelTree : public CModelTreeSet
{
public:
    CQuorModelTree(QMainWindow& frame, CQuorModelFile& model, BOOL loadLayout, int basePaneId);
    ~CQuorModelTree() override;

    BOOL HasPanes() const override { return m_panes != nullptr; }
    void NotifyPanes(int hint) override;
    void UpdateTrees(int mode, int hint) override;
    void ClosePanes(BOOL saveLayout) override;
    void DeactivateTrees() override;
    void ReloadTrees() override;
    void ForwardToSettingsPane() override;
    void ForwardTreeCommand(UINT command) override;
    void ForgetState() override;

    // The settings entry (under "Quor") of the saved dock layout.
    static const char* DockStateEntry();

    CModelTreePanes* Panes() const { return m_panes.get(); }
    QDockWidget* Dock(ExplorerTreeKind kind) const { return m_docks[static_cast<size_t>(kind)]; }
    CModelTreeView* View(ExplorerTreeKind kind) const { return m_views[static_cast<size_t>(kind)]; }

private:
    void Create();

    QMainWindow& m_frame;
    bool m_loadLayout;
    std::unique_ptr<CModelTreePanes> m_panes;
    std::array<QDockWidget*, kExplorerTreeCount> m_docks{};
    std::array<CModelTreeView*, kExplorerTreeCount> m_views{};
};
