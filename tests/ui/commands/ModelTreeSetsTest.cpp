// The main frame's model tree sets and model selector, with a recording tree
// set and selector: which set is active, base pane ids, the selector's list,
// the exact-case rule of showing against the no-case rule of refreshing.
#include "ui/commands/ModelTreeSets.h"
#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "resources/CommandIds.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One log shared by all tree sets, so the order of calls across sets can be checked. SetUp empties
// it, and tests clear it again just before the step they examine.
std::vector<std::string> g_calls;

// Stands in for a set with real windows: it logs each call and leaves the rest of the behaviour to
// the base class.
class CRecordingTreeSet : public CModelTreeSet
{
public:
    using CModelTreeSet::CModelTreeSet;
    // With no windows to ask, a set claims to have panes exactly while it is active.
    BOOL HasPanes() const override { return IsActive(); }
    void NotifyPanes(int hint) override { Note("notify " + std::to_string(hint)); }
    void UpdateTrees(int mode, int hint) override
    {
        Note("update " + std::to_string(mode) + " " + std::to_string(hint));
    }
    void ClosePanes(BOOL save) override { Note(save ? "close save" : "close"); }
    // Logs first and then runs the base version, without which the base class would miss the
    // deactivation; ReloadTrees does the same.
    void DeactivateTrees() override
    {
        Note("deactivate");
        CModelTreeSet::DeactivateTrees();
    }
    void ReloadTrees() override
    {
        Note("reload");
        CModelTreeSet::ReloadTrees();
    }
    void ForwardTreeCommand(UINT command) override { Note("command " + std::to_string(command)); }

private:
    // Prefixes the model name, giving entries such as "B: update 1 67".
    void Note(const std::string& what) { g_calls.push_back(ModelName().str() + ": " + what); }
};

// A selector held in memory. SetCurrent only stores the index and raises no selection event;
// Choose plays the user's part. ItemText does not check its index, so callers must stay below
// Count().
class CListSelector : public IModelSelector
{
public:
    void Clear() override { items.clear(), current = -1; }
    void AddItem(const CString& text) override { items.push_back(text.str()); }
    int Count() const override { return static_cast<int>(items.size()); }
    CString ItemText(int index) const override { return items[static_cast<size_t>(index)].c_str(); }
    void SetCurrent(int index) override { current = index; }
    int Current() const override { return current; }

    std::vector<std::string> items;
    int current = -1;
};

class ModelTreeSetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        // Each set made leaves an entry of name, base pane id and a layout mark, as in "World 0
        // layout", so tests can tell a new set from a reused one.
        m_trees.SetFactory(
            [this](CQuorModelFile& model, BOOL loadLayout, int base)
            {
                made.push_back(model.m_strModelName.str() + " " + std::to_string(base) + (loadLayout ? " layout" : ""));
                return std::make_unique<CRecordingTreeSet>(model, base);
            });
        m_trees.SetSelector(&m_selector);
        // A pane not mentioned before counts as hidden, since the map's operator[] inserts false
        // for it.
        m_trees.Hooks().isPaneVisible = [this](UINT pane) { return shown[pane]; };
        m_trees.Hooks().showPane = [this](UINT pane, bool show)
        {
            shown[pane] = show;
            paneCalls.push_back(std::to_string(pane) + (show ? " show" : " hide"));
        };
    }

    // Builds the application model directly, without files. It makes no tree set and fills no
    // selector; that waits for RefreshModelTree.
    void OpenModel(const char* name, int type, std::vector<const char*> locals = {})
    {
        GetProgramOptions().Model = name;
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = name;
        model.m_settings.m_ModelType.SetValue(type);
        CLocalModelLists& lists = GetLocalModelLists(theApp);
        for (const char* local : locals)
        {
            // The name and the file are added together, so one index fits both lists. The file is
            // handed over as a raw pointer and the fixture keeps no copy.
            auto* file = new CQuorModelFile;
            file->m_strModelName = local;
            lists.m_localModelNames.Add(local);
            lists.m_localModelFiles.Add(file);
        }
    }

    // Acts as the user picking an entry. The name must match exactly, and the selector must
    // already be filled; an unlisted name leaves the index alone, yet the event is still sent.
    void Choose(const char* name)
    {
        for (int i = 0; i < m_selector.Count(); ++i)
            if (m_selector.items[static_cast<size_t>(i)] == name)
                m_selector.current = i;
        m_trees.OnModelComboSelect();
    }

    std::string ActiveName() const
    {
        CModelTreeSet* tree = m_trees.GetActiveModelTree();
        return tree ? tree->ModelName().str() : "none";
    }

    // Declared first, so it is destroyed after the tree sets.
    testsupport::AppStateGuard m_guard;
    CModelTreeSets m_trees;
    CListSelector m_selector;
    std::vector<std::string> made;
    std::map<UINT, bool> shown;
    std::vector<std::string> paneCalls;
};
} // namespace

TEST_F(ModelTreeSetsTest, StandardModelHasOneEntryAndChoosingItOnlyClearsTheSelection)
{
    OpenModel("Refinery", MODELTYPE_STANDARD);
    EXPECT_EQ(m_trees.GetActiveModelTree(), nullptr);
    EXPECT_FALSE(m_trees.IsModelTreeLoaded());

    m_trees.RefreshModelTree(0, 67);
    EXPECT_EQ(made, (std::vector<std::string>{"Refinery 0 layout"}));
    EXPECT_EQ(m_selector.items, (std::vector<std::string>{"Refinery"}));
    EXPECT_EQ(m_selector.current, 0);
    EXPECT_EQ(theApp.m_strSelectedModel.str(), "Refinery");
    EXPECT_EQ(ActiveName(), "Refinery");
    EXPECT_TRUE(m_trees.IsModelTreeLoaded());

    // A second refresh updates the active set and makes nothing new.
    g_calls.clear();
    m_trees.RefreshModelTree(1, 67);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(g_calls.front(), "Refinery: update 1 67");

    // Marked visible so that any hiding or showing during the choice would appear in paneCalls.
    shown[ID_SHOW_CASE_PROGRESS_CHART] = true;
    Choose("Refinery");
    EXPECT_TRUE(theApp.m_strSelectedModel.IsEmpty());
    EXPECT_TRUE(paneCalls.empty()) << "one entry: the panes are left alone";
    EXPECT_EQ(ActiveName(), "Refinery");
}

TEST_F(ModelTreeSetsTest, GlobalModelMakesLocalSetsOnFirstChoiceWithTheirBaseIds)
{
    OpenModel("World", MODELTYPE_GLOBAL, {"A", "B"});
    m_trees.RefreshModelTree(0, 67);
    EXPECT_EQ(m_selector.items, (std::vector<std::string>{"World", "A", "B"}));

    shown[ID_SHOW_CASE_PROGRESS_CHART] = true;
    Choose("B");
    EXPECT_EQ(ActiveName(), "B");
    EXPECT_EQ(theApp.m_strSelectedModel.str(), "B");
    // The visible Case Chart is hidden around the switch and shown again; the
    // hidden Solution Status pane stays hidden.
    EXPECT_EQ(paneCalls, (std::vector<std::string>{"33120 hide", "33118 hide", "33120 show"}));
    Choose("A");
    Choose("B");
    // Base ids follow the order of creation, not the list: B is chosen first and gets 15, A comes
    // second and gets 30. Choosing B again adds no entry.
    EXPECT_EQ(made, (std::vector<std::string>{"World 0 layout", "B 15", "A 30"})) << "B's set is reused";
    EXPECT_EQ(ActiveName(), "B");
    ASSERT_EQ(m_trees.LocalTrees().size(), 2u);
    EXPECT_FALSE(m_trees.MainTree()->IsActive());

    // A refresh while B is shown updates B's set and keeps B selected.
    g_calls.clear();
    m_trees.RefreshModelTree(1, 67);
    EXPECT_EQ(g_calls.front(), "B: update 1 67");
    // The selector lists World, A and B, so index 2 is B.
    EXPECT_EQ(m_selector.current, 2);

    // Notifications reach every set, the main one first.
    g_calls.clear();
    m_trees.NotifyModelTrees(11);
    // The local sets follow in the order they were made, which puts B before A although the
    // selector lists A first.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"World: notify 11", "B: notify 11", "A: notify 11"}));

    // Tree commands go to the active set only.
    g_calls.clear();
    m_trees.OnTreeCommand(ID_EXPAND_TREE);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B: command 32900"}));

    // A full reset hides every set, deletes the local ones and empties the selector.
    m_trees.UpdateModelTreeView(TRUE, TRUE);
    EXPECT_TRUE(m_trees.LocalTrees().empty());
    EXPECT_EQ(m_trees.GetActiveModelTree(), nullptr);
    EXPECT_TRUE(m_selector.items.empty());
}

TEST_F(ModelTreeSetsTest, ShowingComparesNamesExactlyWhileTheSelectedModelIgnoresCase)
{
    // A local model named like the main model but for case.
    OpenModel("World", MODELTYPE_GLOBAL, {"WORLD"});
    m_trees.RefreshModelTree(0, 67);
    Choose("WORLD");
    // Had the names been compared without case, WORLD would have matched the main model and no
    // second set would have been made.
    EXPECT_EQ(made, (std::vector<std::string>{"World 0 layout", "WORLD 15"})) << "shown as a local model";
    EXPECT_EQ(ActiveName(), "WORLD");

    // An unknown name makes no set and leaves none active.
    m_trees.ShowModelTreeForModel("Nowhere");
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(m_trees.GetActiveModelTree(), nullptr);
    EXPECT_EQ(GetProgramOptions().ModelTreeActiveTab, 0);
}

TEST_F(ModelTreeSetsTest, RestoreDefaultViewRebuildsTheMainModelsSet)
{
    OpenModel("World", MODELTYPE_GLOBAL, {"A"});
    m_trees.RefreshModelTree(0, 67);
    Choose("A");
    // Starts from a value other than -1, so the reset can be seen.
    theApp.m_nTreeLayoutState = 1;
    theApp.m_strSelectedModel.Empty();
    m_trees.RestoreDefaultView();
    EXPECT_EQ(theApp.m_nTreeLayoutState, -1);
    EXPECT_TRUE(m_trees.LocalTrees().empty());
    EXPECT_EQ(ActiveName(), "World");
    // Choosing A had made "A 15" the last entry, so World at the end proves that the main set was
    // made anew and not just activated again.
    EXPECT_EQ(made.back(), "World 0 layout");
}

TEST_F(ModelTreeSetsTest, SelectorIsIgnoredWhileTheUserInterfaceIsSuppressed)
{
    OpenModel("World", MODELTYPE_GLOBAL, {"A"});
    m_trees.RefreshModelTree(0, 67);
    // Set only after the refresh has filled the selector, so Choose finds A and moves the index;
    // the event itself must then change neither the active set nor the selected model.
    theApp.m_bSuppressUserInterface = 1;
    Choose("A");
    EXPECT_EQ(ActiveName(), "World");
    EXPECT_EQ(theApp.m_strSelectedModel.str(), "World");
}
