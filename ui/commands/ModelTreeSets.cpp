/*
 * Keeps one tree set for the current model and makes further sets for its local models when they
 * are first shown. Activation runs through ShowModelTreeForModel, which deactivates the active set
 * before it loads another. The selector, the selected model name in the session and the active set
 * are kept in step by FillModelCombo, which refills the list, stores the choice and then shows
 * that model's set. A refresh updates the active set or, when none is active, makes the main set
 * anew. The selector and the frame hooks are optional, so each is tested before use.
 */
#include "ui/commands/ModelTreeSets.h"

#include "appcore/AppSession.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

namespace
{
// An empty Model option counts as no current model, even if the session still holds a model
// object, so callers must test for null.
CQuorModelFile* CurrentModel()
{
    return GetProgramOptions().Model.IsEmpty() ? nullptr : AppSession().Model();
}

CString CurrentModelName()
{
    CQuorModelFile* model = CurrentModel();
    return model ? model->m_strModelName : CString();
}

// Null when the session has no local models. LocalModels is tested first so that EnsureLocalModels
// is not called merely to look. The array belongs to the session and must be fetched again after a
// reload.
CDestructableTypedPtrArray<CPtrArray, CQuorModelFile*>* LocalModelFiles()
{
    IAppSession& session = AppSession();
    if (!session.LocalModels())
        return nullptr;
    return &session.EnsureLocalModels().m_localModelFiles;
}

// The local models' names in the order the model lists them.
const CStringArray* LocalModelNames()
{
    IAppSession& session = AppSession();
    if (!session.LocalModels())
        return nullptr;
    return &session.EnsureLocalModels().m_localModelNames;
}

// Does nothing while model file saving is off or when there are no local models.
void SaveLocalModelFiles()
{
    if (!AppSession().ModelFileSavingEnabled())
        return;
    if (auto* files = LocalModelFiles())
        for (int i = 0; i < files->GetSize(); ++i)
            files->GetAt(i)->Save(AppSession().Version(), LoadResourceString(IDS_FILE_MAINTAINED_BY_QUOR), FALSE);
}
} // namespace

CString CModelTreeSet::ModelName() const
{
    return m_model->m_strModelName;
}

CModelTreeSets::CModelTreeSets(ModelTreeFactory factory)
{
    SetFactory(std::move(factory));
}

CModelTreeSets::~CModelTreeSets() = default;

// An empty factory is replaced by one that makes plain CModelTreeSet objects. These have no panes
// but still keep the active flag, so the bookkeeping works without a user interface and m_factory
// can be called without a test.
void CModelTreeSets::SetFactory(ModelTreeFactory factory)
{
    if (!factory)
        factory = [](CQuorModelFile& model, BOOL, int basePaneId)
        { return std::make_unique<CModelTreeSet>(model, basePaneId); };
    m_factory = std::move(factory);
}

CModelTreeSet* CModelTreeSets::GetActiveModelTree() const
{
    if (m_mainTree && m_mainTree->IsActive())
        return m_mainTree.get();
    for (const auto& tree : m_localTrees)
        if (tree->IsActive())
            return tree.get();
    return nullptr;
}

BOOL CModelTreeSets::IsModelTreeLoaded() const
{
    CModelTreeSet* tree = GetActiveModelTree();
    return tree ? tree->HasPanes() : FALSE;
}

// Inactive sets are told as well, not just the one on screen.
void CModelTreeSets::NotifyModelTrees(int hint)
{
    if (m_mainTree)
        m_mainTree->NotifyPanes(hint);
    for (const auto& tree : m_localTrees)
        tree->NotifyPanes(hint);
}

BOOL CModelTreeSets::RefreshModelFiles()
{
    CQuorModelFile* model = CurrentModel();
    BOOL changed = model ? model->RefreshIndexTables() : FALSE;
    // Each file is refreshed even after a change has been found, because RefreshIndexTables does
    // the update as well as reporting it.
    if (auto* files = LocalModelFiles())
        for (int i = 0; i < files->GetSize(); ++i)
            if (files->GetAt(i)->RefreshIndexTables())
                changed = TRUE;
    if (!changed)
        return FALSE;
    // The refreshed tables are saved before the reload, which would otherwise read the files as
    // they were before the refresh.
    SaveLocalModelFiles();
    AppSession().LoadLocalModels();
    // Both arrays are fetched after the reload, not before it. If it leaves, say, three names but
    // two files, the files are saved and loaded once more to match the list.
    const CStringArray* names = LocalModelNames();
    auto* files = LocalModelFiles();
    if (names && files && names->GetSize() != files->GetSize())
    {
        SaveLocalModelFiles();
        AppSession().LoadLocalModelFiles();
    }
    return TRUE;
}

void CModelTreeSets::RefreshModelTree(int mode, int hint)
{
    CQuorModelFile* current = CurrentModel();
    if (!current)
        return;
    if (mode == 0 && RefreshModelFiles())
        mode = 1;
    // RefreshModelFiles may have reloaded the local models, so the current model is asked for
    // again before it is used.
    current = CurrentModel();
    if (!current)
        return;
    CQuorModelFile* shown = current;
    const CString selected = AppSession().SelectedModel();
    // With a global model the selector may stand on a local one, and then that file is the one to
    // refresh. An empty or unknown selection leaves the current model as the one shown.
    if (current->IsGlobal() && !selected.IsEmpty() && selected.CompareNoCase(current->m_strModelName) != 0)
        if (CQuorModelFile* local = FindLocalModel(selected))
            shown = local;
    // For a mode other than 0 RefreshModelFiles was not called, so this call brings the shown
    // model's index tables up to date.
    shown->RefreshIndexTables();
    if (CModelTreeSet* active = GetActiveModelTree())
    {
        active->UpdateTrees(mode, hint);
        // The active set's name keeps the selection where it was. If that name is no longer
        // listed, FillModelCombo falls back to the first entry, the current model.
        FillModelCombo(active->ModelName(), FALSE);
    }
    else
        ShowMainModelTree();
    if (m_hooks.invalidate)
        m_hooks.invalidate();
}

void CModelTreeSets::ShowMainModelTree()
{
    CQuorModelFile* current = CurrentModel();
    if (!current)
        return;
    // Any earlier main set is destroyed here. The new one stays inactive until
    // ShowModelTreeForModel reloads it, reached through FillModelCombo when there is a selector
    // and directly otherwise.
    m_mainTree = m_factory(*current, TRUE, 0);
    if (m_selector)
        FillModelCombo(current->m_strModelName, FALSE);
    else
        ShowModelTreeForModel(current->m_strModelName);
}

// The main set survives, inactive, while the local sets are destroyed, so pointers taken from
// GetActiveModelTree or LocalTrees must not be kept across this call.
void CModelTreeSets::HideAllModelTrees()
{
    if (m_mainTree)
    {
        m_mainTree->ClosePanes(TRUE);
        m_mainTree->DeactivateTrees();
    }
    for (const auto& tree : m_localTrees)
    {
        tree->ClosePanes(TRUE);
        tree->DeactivateTrees();
    }
    m_localTrees.clear();
}

void CModelTreeSets::UpdateModelTreeView(BOOL resetAll, BOOL clearCombo)
{
    if (resetAll)
    {
        HideAllModelTrees();
        // The main set belongs to the model it was made for; the next refresh
        // makes it again for the model then current.
        m_mainTree.reset();
    }
    else if (CModelTreeSet* active = GetActiveModelTree())
    {
        active->ClosePanes(FALSE);
        active->DeactivateTrees();
    }
    if (clearCombo && m_selector)
        m_selector->Clear();
}

// Lists the current model first, then the local models if it is global, and selects the given
// name. With emptyOnly the list is just cleared, and the selected model and the trees stay as they
// are.
void CModelTreeSets::FillModelCombo(const CString& name, BOOL emptyOnly)
{
    if (!m_selector)
        return;
    m_selector->Clear();
    if (emptyOnly)
        return;
    CQuorModelFile* current = CurrentModel();
    if (current)
    {
        m_selector->AddItem(current->m_strModelName);
        if (current->IsGlobal())
        {
            if (const CStringArray* names = LocalModelNames())
                for (int i = 0; i < names->GetSize(); ++i)
                    m_selector->AddItem(names->GetAt(i));
            if (m_hooks.selectorChanged)
                m_hooks.selectorChanged();
        }
    }
    // An empty or unlisted name selects entry 0, the current model; an empty list gives -1 and an
    // empty selected model.
    int index = m_selector->Count() > 0 ? 0 : -1;
    if (!name.IsEmpty())
        for (int i = 0; i < m_selector->Count(); ++i)
            if (m_selector->ItemText(i) == name)
            {
                index = i;
                break;
            }
    m_selector->SetCurrent(index);
    AppSession().SetSelectedModel(index >= 0 ? m_selector->ItemText(index) : CString());
    ShowModelTreeForModel(AppSession().SelectedModel());
}

CQuorModelFile* CModelTreeSets::FindLocalModel(const CString& name) const
{
    if (auto* files = LocalModelFiles())
        for (int i = 0; i < files->GetSize(); ++i)
            if (files->GetAt(i)->m_strModelName.CompareNoCase(name) == 0)
                return files->GetAt(i);
    return nullptr;
}

CModelTreeSet* CModelTreeSets::FindLocalModelTree(const CString& name) const
{
    for (const auto& tree : m_localTrees)
        if (tree->ModelName() == name)
            return tree.get();
    return nullptr;
}

void CModelTreeSets::ShowModelTreeForModel(const CString& name)
{
    CModelTreeSet* active = GetActiveModelTree();
    // This early return lets a refresh refill the selector without reloading the trees already on
    // screen.
    if (active && active->ModelName() == name)
        return;
    if (active)
    {
        active->DeactivateTrees();
        GetProgramOptions().ModelTreeActiveTab = 0;
    }
    if (m_mainTree && name == CurrentModelName())
        m_mainTree->ReloadTrees();
    else if (CModelTreeSet* local = FindLocalModelTree(name))
        local->ReloadTrees();
    else if (CQuorModelFile* model = FindLocalModel(name))
    {
        // Each set gets a block of 15 pane ids, with 0 to 14 left to the main set: the first local
        // set starts at 15, the third at 15 * 2 + 15 = 45. The blocks stay apart because local
        // sets are only appended or all cleared together.
        const int base = 15 * static_cast<int>(m_localTrees.size()) + 15;
        m_localTrees.push_back(m_factory(*model, FALSE, base));
        m_localTrees.back()->ReloadTrees();
    }
    if (m_hooks.sendTextToTableGrid)
        m_hooks.sendTextToTableGrid(name);
}

void CModelTreeSets::ForwardToSettingsPane()
{
    if (CModelTreeSet* tree = GetActiveModelTree())
        tree->ForwardToSettingsPane();
}

void CModelTreeSets::CollapseAutoHideTreePanes()
{
    if (CModelTreeSet* tree = GetActiveModelTree())
        tree->CollapseAutoHidePanes();
}

void CModelTreeSets::OnTreeCommand(UINT command)
{
    if (CModelTreeSet* tree = GetActiveModelTree())
        tree->ForwardTreeCommand(command);
}

void CModelTreeSets::OnModelComboSelect()
{
    IAppSession& session = AppSession();
    if (session.UserInterfaceSuppressed())
        return;
    // The selection is cleared first, so it stays empty when the list has one entry or none is
    // chosen. RefreshModelTree takes an empty selection as the current model itself.
    session.SetSelectedModel(CString());
    if (!m_selector || m_selector->Count() == 1)
        return;
    const int index = m_selector->Current();
    if (index < 0)
        return;
    session.SetSelectedModel(m_selector->ItemText(index));
    // Visibility is read before the two panes are hidden, so that after the switch only those that
    // were showing come back.
    const bool chartShown = m_hooks.isPaneVisible && m_hooks.isPaneVisible(ID_SHOW_CASE_PROGRESS_CHART);
    const bool statusShown = m_hooks.isPaneVisible && m_hooks.isPaneVisible(ID_SHOW_SOLUTION_PROGRESS_CHART);
    if (m_hooks.showPane)
    {
        m_hooks.showPane(ID_SHOW_CASE_PROGRESS_CHART, false);
        m_hooks.showPane(ID_SHOW_SOLUTION_PROGRESS_CHART, false);
    }
    ShowModelTreeForModel(session.SelectedModel());
    if (m_hooks.showPane)
    {
        if (chartShown)
            m_hooks.showPane(ID_SHOW_CASE_PROGRESS_CHART, true);
        if (statusShown)
            m_hooks.showPane(ID_SHOW_SOLUTION_PROGRESS_CHART, true);
    }
}

void CModelTreeSets::RestoreDefaultView()
{
    HideAllModelTrees();
    AppSession().SetTreeLayoutState(-1);
    // The layout must be forgotten before the refresh. No set is active by then, so
    // RefreshModelTree goes through ShowMainModelTree, which replaces this main set with a new
    // one.
    if (m_mainTree)
        m_mainTree->ForgetState();
    for (const auto& tree : m_localTrees)
        tree->ForgetState();
    RefreshModelTree(0, 67);
}
