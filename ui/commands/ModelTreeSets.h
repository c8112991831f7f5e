// The main frame's model trees and model selector: which tree set (the model
// explorer's panes of one model) is active, how the set of a model is found
// or made, how the selector lists the open model and a global model's local
// models, and the refresh, reset and query services the application and the
// runs call. What a tree set shows in its panes belongs to the model tree
// itself; here a tree set is the interface it fills.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <memory>
#include <vector>

class CQuorModelFile;

// One model's tree set. The base keeps the bookkeeping (model, base pane id,
// active flag); the model tree overrides what its panes do.
class CModelTreeSet
{
public:
    CModelTreeSet(CQuorModelFile& model, int basePaneId) : m_model(&model), m_basePaneId(basePaneId) {}
    virtual ~CModelTreeSet() = default;
    CModelTreeSet(const CModelTreeSet&) = delete;
    CModelTreeSet& operator=(const CModelTreeSet&) = delete;

    CQuorModelFile& Model() const { return *m_model; }
    CString ModelName() const;
    // 0 for the main model's set, 15 * (n + 1) for the n-th local model's.
    int BasePaneId() const { return m_basePaneId; }
    bool IsActive() const { return m_active; }

    // TRUE when the set's panes exist.
    virtual BOOL HasPanes() const { return FALSE; }
    virtual void NotifyPanes(int /*hint*/) {}
    virtual void UpdateTrees(int /*mode*/, int /*hint*/) {}
    // Saves the layout (with saveLayout) and destroys the panes.
    virtual void ClosePanes(BOOL /*saveLayout*/) {}
    // Hides the panes; the set is no longer the active one.
    virtual void DeactivateTrees() { m_active = false; }
    // Reloads the panes from the model and shows them: the set becomes active.
    virtual void ReloadTrees() { m_active = true; }
    virtual void ForwardToSettingsPane() {}
    virtual void CollapseAutoHidePanes() {}
    virtual void ForwardTreeCommand(UINT /*command*/) {}
    // Forgets the remembered pane layout (Restore Default View).
    virtual void ForgetState() {}

protected:
    void SetActive(bool active) { m_active = active; }

private:
    CQuorModelFile* m_model;
    int m_basePaneId;
    bool m_active = false;
};

// Makes the tree set of a model: the main model's with loadLayout TRUE (the
// saved docking layout is loaded) and base id 0, a local model's with FALSE.
using ModelTreeFactory =
    std::function<std::unique_ptr<CModelTreeSet>(CQuorModelFile& model, BOOL loadLayout, int basePaneId)>;

// The toolbar's model selector (command 33303) as the bookkeeping sees it.
class IModelSelector
{
public:
    virtual ~IModelSelector() = default;
    virtual void Clear() = 0;
    virtual void AddItem(const CString& text) = 0;
    virtual int Count() const = 0;
    virtual CString ItemText(int index) const = 0;
    virtual void SetCurrent(int index) = 0;
    virtual int Current() const = 0; // -1: none
};

// What the tree sets need from the frame around them.
struct ModelTreeFrameHooks
{
    // The Case Chart and Solution Status panes: whether each shows, and
    // showing or hiding them.
    std::function<bool(UINT paneCommand)> isPaneVisible;
    std::function<void(UINT paneCommand, bool show)> showPane;
    // The selector's list changed (the toolbar is laid out again).
    std::function<void()> selectorChanged;
    // The frame is repainted after a refresh.
    std::function<void()> invalidate;
    // The chosen model's name goes to the table grid component.
    std::function<void(const CString& modelName)> sendTextToTableGrid;
};

class CModelTreeSets
{
public:
    explicit CModelTreeSets(ModelTreeFactory factory = {});
    ~CModelTreeSets();

    void SetFactory(ModelTreeFactory factory);
    // Not owned; null: the frame has no selector.
    void SetSelector(IModelSelector* selector) { m_selector = selector; }
    ModelTreeFrameHooks& Hooks() { return m_hooks; }

    CModelTreeSet* MainTree() const { return m_mainTree.get(); }
    const std::vector<std::unique_ptr<CModelTreeSet>>& LocalTrees() const { return m_localTrees; }

    // The main set when active, else the first active local set, else null.
    CModelTreeSet* GetActiveModelTree() const;
    BOOL IsModelTreeLoaded() const;
    void NotifyModelTrees(int hint);
    // Mode 0 becomes 1 when a model file's index tables changed; the model
    // shown (the selected local model of a global model) is re-synced; the
    // active set is updated, or the main set is made and shown.
    void RefreshModelTree(int mode, int hint);
    // TRUE when the index tables of the current or a local model changed;
    // local model files are then saved (while saving is on) and reloaded.
    BOOL RefreshModelFiles();
    void UpdateModelTreeView(BOOL resetAll, BOOL clearCombo);
    void FillModelCombo(const CString& name, BOOL emptyOnly);
    void ShowModelTreeForModel(const CString& name);
    void ForwardToSettingsPane();
    void CollapseAutoHideTreePanes();
    // Commands 32978, 32900, 32901 and 32928 go to the active set.
    void OnTreeCommand(UINT command);
    // The user chose an entry of the selector.
    void OnModelComboSelect();
    // Restore Default View: every set hidden, local sets deleted, layouts
    // forgotten, the main model's set made again.
    void RestoreDefaultView();
    // Hides every set and deletes the local sets.
    void HideAllModelTrees();

private:
    CQuorModelFile* FindLocalModel(const CString& name) const;
    CModelTreeSet* FindLocalModelTree(const CString& name) const;
    void ShowMainModelTree();

    ModelTreeFactory m_factory;
    IModelSelector* m_selector = nullptr;
    ModelTreeFrameHooks m_hooks;
    std::unique_ptr<CModelTreeSet> m_mainTree;
    std::vector<std::unique_ptr<CModelTreeSet>> m_localTrees;
};
