// The trees of one model's pane set without their windows: which of the
// eight trees exist (the two nonlinear ones only for a model that solves
// nonlinearly), their pane ids, how a change hint reaches them and to which
// tree a frame command goes.
#pragma once

#include "platform/afx/Types.h"
#include "ui/tree/QuorTreeViewBase.h"

#include <array>
#include <memory>

class CModelTreePanes
{
public:
    // basePaneId: 0 for the open model's set, 15 * (n + 1) for a local model's.
    CModelTreePanes(CQuorModelFile& model, int basePaneId);

    CQuorModelFile& Model() const { return *m_model; }
    // The model solves nonlinearly: the equations and external models trees exist.
    bool IsNonlinear() const;
    // The tree of a kind; null when the set has none.
    CQuorTreeViewBase* Tree(ExplorerTreeKind kind) const { return m_trees[static_cast<size_t>(kind)].get(); }
    static int PaneId(int basePaneId, ExplorerTreeKind kind)
    {
        return kFirstTreePaneId + basePaneId + static_cast<int>(kind);
    }
    int PaneId(ExplorerTreeKind kind) const { return PaneId(m_basePaneId, kind); }

    // Every existing tree fills for the first time.
    void InitTrees();
    // Hint 11 first reaches the reports (11), solution (4), flowsheet (14)
    // and tables (0) trees; then every hint reaches every tree but the
    // tables tree.
    void NotifyTrees(int hint);
    // The command a frame command becomes for a tree: Alt+S depends on the
    // kind of the tree's current item; 0 when the tree takes no such command.
    static UINT TreeCommandFor(ExplorerTreeKind kind, UINT command, int currentImage);
    // Every tree writes its remembered expansion.
    void RememberExpansion() const;

private:
    CQuorModelFile* m_model;
    int m_basePaneId;
    std::array<std::unique_ptr<CQuorTreeViewBase>, kExplorerTreeCount> m_trees;
};
