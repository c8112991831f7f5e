// The VENK sheet without a window: the twins and the settings written on
// OK, the cluster check that keeps the sheet open, the penalty, shortcut
// distillation and processor rules, the Global Optimization page's saved
// choices, and the external-model engine told of its solver and mapping.
#include "appcore/ExternalModels.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/settings/SettingsTestSupport.h"
#include "ui/settings/VenkSheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace settingstest;

namespace
{
// Drives the VENK sheet's pages with scripted edits and checks the settings, the messages and the
// external-model engine afterwards. Two tests differ in how they reach the rules: the first goes
// through RunVenkSettingsSheet with a scripted runner, while later ones use Confirm, which builds
// the pages from a chosen state, accepts them and writes them back without the global runner. Page
// rules are also called directly on a map of controls. The settings belong to the fixture's model,
// so within a test a stored value carries over from one Confirm to the next.
class VenkSheetTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterSettingsStrings(); }
    CModelSettingValues& S() { return m_model.m_settings; }
    CString Text(const char* name) { return S().m_list.FindByName(name)->GetValueText(); }
    void Set(const char* name, const char* text) { S().m_list.FindByName(name)->SetValueText(text); }
    // A run of the pages over the settings, the state given; the script
    // acts and the values are taken back as OK does.
    bool Confirm(const VenkSheetState& st, const std::function<void(SheetScreen&)>& act)
    {
        PropertySheetRun run;
        run.pages = MakeVenkPages(st);
        // Takes the state as well as the settings, since some values the pages edit, such as the
        // processor list's entry, depend on the number of threads.
        run.values = VenkValues(S(), run.pages, st);
        run.pagesShown.assign(run.pages.size(), false);
        // The list of shown pages is ignored, so a cluster choice is checked on OK even if its
        // page was never opened.
        run.sheetCheck = [st](const PropertyValues& v, const std::vector<bool>&) { return ValidateVenkCluster(v, st); };
        std::vector<ControlValues> controls, opened;
        for (const PropertySheetPage& page : run.pages)
        {
            controls.push_back(InitialControls(page, run.values));
            // Taken before the script acts, so AcceptPropertySheet has the state the sheet opened
            // with beside the edited controls.
            opened.push_back(CopyIn(page.fields, run.values));
        }
        // No page is marked as shown beforehand, unlike in ScriptedSheets; just the pages the
        // script touches count as visited.
        SheetScreen screen{run, controls, 0};
        act(screen);
        int page = -1;
        FieldError error;
        // Leaves before the write-back, so a refused OK changes no setting.
        if (!AcceptPropertySheet(run, controls, opened, page, error))
            return false;
        WriteBackVenkSettings(run.values, run.pagesShown, st, S());
        return true;
    }

    testsupport::AppStateGuard m_guard;
    CQuorModelFile m_model;
};

// An engine that reports itself available, so the sheet has something to tell, and passes the
// solver and mapping it is given to variables of the test. It writes through pointers because the
// engine itself is handed over to Services.
class RecordingEngine : public CUnavailableExternalModels
{
public:
    BOOL HasInstance() const override { return TRUE; }
    BOOL IsAvailable() override { return TRUE; }
    void ReleaseInstance() override {}
    BOOL GetPlanningBlock(CString&, std::vector<CExternalModelVariable>&) override { return FALSE; }
    BOOL SetPlanningName(const CString&, const CString&) override { return FALSE; }
    void SetSolverNumber(int solver) override { *m_solver = solver; }
    BOOL SetInputOutputMapOn(BOOL on) override
    {
        *m_map = on;
        return TRUE;
    }
    // Both pointers must be set before the engine is installed, and what they point to must live
    // until it is replaced.
    int* m_solver = nullptr;
    int* m_map = nullptr;
};
} // namespace

TEST_F(VenkSheetTest, OkWritesTwinsAndTheEngineCancelWritesNothing)
{
    // OK has to replace both: the 0.5 by the default of 1e-6, and the 7 by the value of M2M's
    // twin.
    Set("VENK_EM_PerturbationSize", "0.5");
    Set("M2M", "7");
    GetProgramOptions().VENK_SettingsStartPage = 0;
    const auto before = AllSettingTexts(S());
    {
        ScriptedSheets sheets;
        sheets.On(IDD_VENK_SHEET,
                  [](SheetScreen& s)
                  {
                      s.Set("Penalties", 1368, "150");
                      // Makes QUOR-SI, page 7, the active page before Cancel.
                      s.Show("QUOR-SI");
                      return false;
                  });
        EXPECT_TRUE(RunVenkSettingsSheet(m_model, GetProgramOptions()));
    }
    EXPECT_EQ(AllSettingTexts(S()), before);
    // This sheet remembers its page on Cancel too, whereas the CPLEX sheet keeps the old one.
    EXPECT_EQ(GetProgramOptions().VENK_SettingsStartPage, 7u) << "the page left active";

    // Neither -1 is a value the script sends, so one still there at the end means the engine was
    // not told.
    int solver = -1, map = -1;
    auto engine = std::make_unique<RecordingEngine>();
    engine->m_solver = &solver;
    engine->m_map = &map;
    // After the move the local pointer is empty, so the engine's targets are filled in first.
    Services::Get().SetExternalModels(std::move(engine));
    ScriptedSheets sheets;
    sheets.On(IDD_VENK_SHEET,
              [](SheetScreen& s)
              {
                  s.Set("Penalties", 1368, "150");
                  // An empty minimum is stored as -1000000 in both MINSIPASS and its XDR twin.
                  s.Set("QUOR-SI", 16148, "");
                  s.Set("External Models", 1372, "4");
                  s.Set("External Models", 1422, "1");
                  return true;
              });
    EXPECT_TRUE(RunVenkSettingsSheet(m_model, GetProgramOptions()));
    // Replaced before solver and map go out of scope, since the recording engine points at them.
    Services::Get().SetExternalModels(std::make_unique<CUnavailableExternalModels>());
    // One box on the Penalties page feeds these three settings, so 150 typed once must be found in
    // each.
    for (const char* name :
         {"XDR_PeriodSpanningBlendRecipePenalty", "XPENALTY", "QLAV_PeriodSpanningBlendRecipePenalty"})
        EXPECT_EQ(Text(name).str(), "150") << name;
    EXPECT_EQ(Text("M2M"), Text("XDR_InitialModel2ModelErrorDistributionFactor"));
    EXPECT_EQ(Text("MINSIPASS").str(), "-1000000");
    EXPECT_EQ(Text("XDR_MINSIPASS").str(), "-1000000");
    EXPECT_EQ(std::atof(Text("VENK_EM_PerturbationSize")), 1e-6);
    EXPECT_EQ(solver, 4);
    EXPECT_EQ(map, 1);
}

TEST_F(VenkSheetTest, AnInvalidClusterChoiceKeepsTheSheetOpen)
{
    testsupport::TempFolder folder("venk-cluster");
    VenkSheetState st;
    // The folder where the cluster file is looked for; it starts without one, which the last case
    // needs.
    st.modelFolder = CString(folder.path().string().c_str());
    struct Case
    {
        const char* cluster;
        const char* type;
        const char* nodes;
        const char* config;
        const char* message; // empty: valid
    };
    // With the cluster off, even 99 nodes and a bad text pass. The node text is read as pairs of
    // host and number: "h1 4  h2 4" is taken despite the double blank, and "h1 4 h2" is refused
    // because h2 has no number. 51 is just above the limit of 50, type -1 is no choice, and type 1
    // needs the file.
    const Case cases[] = {
        {"0", "0", "99", "a", ""},
        {"1", "0", "2", "h1 4  h2 4", ""},
        {"1", "0", "2", "h1 4 h2", "Node Configuration string is not valid. Kindly refer QUOR Help Documentation"},
        {"1", "0", "51", "", "Configured nodes should be between 2 and 50"},
        {"1", "-1", "2", "", "Please select a cluster configuration type"},
        {"1", "1", "2", "", "Please create the MPI_CLUSTER_CFG.DAT file for the cluster configuration file option."},
    };
    for (const Case& c : cases)
    {
        const PropertyValues values = {{"VENK_UseCluster", c.cluster},
                                       {VENK_CLUSTER_TYPE, c.type},
                                       {"VENK_NumberOfNodes", c.nodes},
                                       {"VENK_Parallel_NodeConfig", c.config}};
        RecordingPresenter boxes;
        EXPECT_EQ(ValidateVenkCluster(values, st), *c.message == '\0') << c.config;
        if (*c.message)
        {
            // Stops the test here if no message came, since the next line reads the first one.
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0].Find(c.message), 0) << boxes.texts[0].str();
        }
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the check looks for it.
    std::ofstream(folder.path() / "mpi_cluster_cfg.dat") << "hosts\n";
    // With the file option neither a node count nor a node text is needed, and the map leaves both
    // out.
    EXPECT_TRUE(ValidateVenkCluster({{"VENK_UseCluster", "1"}, {VENK_CLUSTER_TYPE, "1"}}, st));

    // OK without visiting the page, the stored choice invalid: refused.
    Set("VENK_UseCluster", "1");
    Set("VENK_UseClusterNodeCfg", "1");
    // A host without its number, like h2 in the cases above.
    Set("VENK_Parallel_NodeConfig", "one");
    RecordingPresenter boxes;
    EXPECT_FALSE(Confirm(st, [](SheetScreen& s) { s.Show("General"); }));
    // The same bad text is accepted and kept once 1422 is cleared, so turning the cluster off is a
    // way out of the refusal.
    EXPECT_TRUE(Confirm(st, [](SheetScreen& s) { s.Set("Parallel Processing", 1422, "0"); }));
    EXPECT_EQ(Text("VENK_Parallel_NodeConfig").str(), "one") << "not checked with the cluster off";
}

TEST_F(VenkSheetTest, PenaltyRulesKeepOneClassAndCheckTheScaleFactors)
{
    // Both are stored as on, a pair the page does not allow together; opening it and pressing OK
    // settles the conflict.
    Set("PenaltiesCaseChangesOnly", "1");
    Set("PenaltiesOnLargeMarginals", "1");
    EXPECT_TRUE(Confirm(VenkSheetState{}, [](SheetScreen& s) { s.Show("Penalties"); }));
    EXPECT_EQ(Text("PenaltiesOnLargeMarginals").str(), "0") << "case changes win";

    const PropertySheetPage penalties = MakeVenkPages(VenkSheetState{})[1];
    ControlValues c = InitialControls(penalties, SettingsToValues(S(), {penalties}));
    // Leaves 63517 as the only one of these three boxes checked. Clearing it and running the
    // change rule again then has to check 63514, so that one class remains.
    c[63520] = "0";
    c[63517] = "1";
    c[63514] = "0";
    penalties.onChange(63517, c);
    c[63517] = "0";
    penalties.onChange(63517, c);
    EXPECT_EQ(c.at(63514).str(), "1") << "Limits is checked when no other class is";
    // The fields are addressed by position, so the indexes 3, 5 and 8 follow the order of the
    // page's field list.
    EXPECT_FALSE(IsFieldEnabled(penalties.fields[5], c));
    c[1877] = "1";
    penalties.onChange(1877, c);
    EXPECT_FALSE(IsFieldEnabled(penalties.fields[3], c)) << "case changes off while marginals are on";
    EXPECT_TRUE(IsFieldEnabled(penalties.fields[8], c)) << "every scale factor open";

    struct Case
    {
        UINT edit;
        const char* typed;
        const char* shown;
    };
    // 63534 takes 0.5 but turns its ends 0 and 1 into 0.2; 63535 takes 1.5 but turns 1 into 10. In
    // 63523 leading blanks and an exponent are accepted, while an empty text or a trailing blank
    // brings 100000.
    const Case cases[] = {{63534, "1", "0.2"},     {63534, "0", "0.2"},   {63534, "0.5", "0.5"},
                          {63535, "1", "10"},      {63535, "1.5", "1.5"}, {63523, "", "100000"},
                          {63523, "5 ", "100000"}, {63523, "  5", "  5"}, {63523, "1E5", "1E5"}};
    for (const Case& t : cases)
    {
        RecordingPresenter boxes;
        c[t.edit] = t.typed;
        penalties.onLeave(t.edit, c);
        EXPECT_EQ(c.at(t.edit).str(), t.shown) << t.edit << " '" << t.typed << "'";
        // A message is expected exactly when the text was replaced, so a kept value must not raise
        // one.
        EXPECT_EQ(boxes.texts.size(), std::string(t.typed) == t.shown ? 0u : 1u) << t.typed;
    }
}

TEST_F(VenkSheetTest, ShortcutDistillationAndProcessorLists)
{
    struct Case
    {
        const char* stored;
        const char* check;
        const char* count;
        const char* yield;
        const char* penalty;
        const char* microcuts;
        double storedYield, storedPenalty;
    };
    // A stored -1 means off. While checked, an empty or negative count is stored as 5 and 2.5 as
    // 2; unchecked, the count of 9 is ignored and -1 stored. A yield of 0.05 is raised to 0.1, but
    // an empty or unreadable one becomes 0. A penalty of 1e3 or an empty one is stored as 10,
    // while 20 and 30 are kept.
    const Case cases[] = {
        {"-1", "1", "7", "0.05", "20", "7", 0.1, 20}, {"3", "1", "", "0.2", "1e3", "5", 0.2, 10},
        {"3", "1", "2.5", "", "", "2", 0, 10},        {"3", "1", "-3", "x", "30", "5", 0, 30},
        {"3", "0", "9", "0.5", "10", "-1", 0.5, 10},
    };
    for (const Case& t : cases)
    {
        Set("VENK_MicrocutExtrapOn", t.stored);
        EXPECT_TRUE(Confirm(VenkSheetState{},
                            [&](SheetScreen& s)
                            {
                                // A reference to the live controls, so the opening state is read
                                // before the edits below change it.
                                const ControlValues& page = s.Show("Shortcut Distillation");
                                if (std::string(t.stored) == "-1")
                                {
                                    EXPECT_EQ(page.at(1502).str(), "") << "no count while off";
                                }
                                s.Set("Shortcut Distillation", 1501, t.check);
                                s.Set("Shortcut Distillation", 1502, t.count);
                                s.Set("Shortcut Distillation", 1554, t.yield);
                                s.Set("Shortcut Distillation", 1316, t.penalty);
                            }));
        EXPECT_EQ(Text("VENK_MicrocutExtrapOn").str(), t.microcuts) << t.count;
        EXPECT_DOUBLE_EQ(S().m_VENK_MinCutYieldFraction.GetValue(), t.storedYield) << t.yield;
        EXPECT_DOUBLE_EQ(S().m_VENK_SoftBoundPenaltyValue.GetValue(), t.storedPenalty) << t.penalty;
    }

    // Eight threads: All-8, 7, ..., 1; the fourth entry down stands for 3.
    VenkSheetState eight;
    eight.threads = 8;
    const std::vector<PropertySheetPage> pages = MakeVenkPages(eight);
    EXPECT_EQ(pages[4].fields[0].choices.front().str(), "All-8");
    EXPECT_EQ(pages[4].fields[0].choices.back().str(), "1");
    EXPECT_EQ(pages[3].fields.back().choices.back().str(), "2") << "no single processor for multi-start";
    // The box holds an entry number counted from 0: All-8, 7, 6, 5, 4, 3. Entry 5 therefore stands
    // for 8 - 5 = 3 processors, and OK stores both the entry and the number.
    EXPECT_TRUE(Confirm(eight, [](SheetScreen& s) { s.Set("Parallel Processing", 1561, "5"); }));
    EXPECT_EQ(Text("VENK_CaseStackProcessorListIndex").str(), "5");
    EXPECT_EQ(Text("VENK_CaseStackNumberOfProcessors").str(), "3");
    // More processors than the eight threads. The box falls back to entry 0 although entry 5 is
    // still stored from the run before, and OK brings the number down to 8.
    Set("VENK_CaseStackNumberOfProcessors", "12");
    EXPECT_TRUE(Confirm(eight, [](SheetScreen& s) { EXPECT_EQ(s.Show("Parallel Processing").at(1561).str(), "0"); }));
    EXPECT_EQ(Text("VENK_CaseStackNumberOfProcessors").str(), "8");
}

TEST_F(VenkSheetTest, ProvingGlobalOptimalitySavesTheChoicesItOverrides)
{
    // The current settings are a model apart from the fixture's, because the page saves the
    // overridden choices there and not in the settings being edited.
    CQuorModelFile current;
    CModelSettingValues& c = current.m_settings;
    // The two choices differ, 0 and 1, so saving one in the other's place would show.
    c.m_VENK_GO_UseGlobalOptimizationBounding.SetValue(0);
    c.m_UseTighterBoundsOnQualitiesOn.SetValue(1);
    VenkSheetState st;
    st.current = &c;
    Set("VENK_GO_ProveGlobalOptimalityOn", "1");
    Set("VENK_MS_On", "1");
    PropertySheetPage global = MakeVenkPages(st)[3];
    ControlValues v = InitialControls(global, SettingsToValues(S(), {global}));
    v[1211] = "1"; // Prove Global Optimality
    // The rule forces the bounding box on and locks it, having first put the planner's own choices
    // into the Old settings.
    global.onChange(1211, v);
    EXPECT_EQ(v.at(1408).str(), "1");
    EXPECT_FALSE(IsFieldEnabled(PageField(global, 1408), v));
    EXPECT_EQ(c.m_VENK_GO_UseGlobalOptimizationBoundingOld.GetValue(), 0);
    EXPECT_EQ(c.m_UseTighterBoundsOnQualitiesOnOld.GetValue(), 1);
    // Changed by hand so that the return to 1 below can only come from the saved choice.
    c.m_UseTighterBoundsOnQualitiesOn.SetValue(0);
    // With 1409 cleared the rule undoes the override: the 0 goes back into the box, and the 1 goes
    // straight into the current settings without an OK.
    v[1409] = "0";
    global.onChange(1409, v);
    EXPECT_EQ(v.at(1408).str(), "0") << "the saved bounding choice back";
    EXPECT_EQ(c.m_UseTighterBoundsOnQualitiesOn.GetValue(), 1);

    // The editors wait for their subsystem: not available, nothing changed.
    RecordingPresenter boxes;
    // Taken after the restore above, so the comparison covers only what the buttons do.
    const auto before = AllSettingTexts(c);
    for (const PageButton& b : global.buttons)
        b.onClick(v);
    EXPECT_EQ(AllSettingTexts(c), before);
}
