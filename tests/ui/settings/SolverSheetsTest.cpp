// The QLAV, Xpress and CPLEX sheets without a window: which settings their
// fields edit, the QLAV page corrections, and what the builders write back
// after a planner's edits, OK or Cancel.
#include "appcore/QUOR32App.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettings.h"
#include "tests/support/AppStateGuard.h"
#include "tests/ui/settings/SettingsTestSupport.h"
#include "ui/settings/ConoptSheet.h"
#include "ui/settings/LpSheets.h"
#include "ui/settings/QlavSheet.h"
#include "ui/settings/RecursionSheet.h"
#include "ui/settings/VenkSheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

using namespace settingstest;

namespace
{
// Runs the recursion, QLAV, Xpress, CPLEX, VENK and CONOPT settings sheets on a model in memory
// and compares the stored setting texts with what a script typed. Some tests build the pages and
// walk their fields against the settings list and its catalogue. Others install a scripted runner,
// call the sheet's Run function and read the settings back after OK or Cancel, and a third kind
// calls a page's rules directly on a map of controls. The fixture's model carries the settings
// through a test, while start pages live in the global program options, so a test sets the option
// it depends on before it runs a sheet.
class SolverSheetsTest : public ::testing::Test
{
protected:
    // The tests find pages by caption text, so the strings are registered before a test body
    // builds or runs a sheet.
    void SetUp() override { RegisterSettingsStrings(); }
    // A reference into the fixture's model, so a value put in by Set is what a sheet run on
    // m_model opens with.
    CModelSettingValues& S() { return m_model.m_settings; }
    // The name must be one in the settings list: the pointer FindByName gives is used unchecked
    // here and in Set.
    CString Text(const char* name) { return S().m_list.FindByName(name)->GetValueText(); }
    void Set(const char* name, const char* text) { S().m_list.FindByName(name)->SetValueText(text); }

    // Declared before the model, so it is destroyed after it.
    testsupport::AppStateGuard m_guard;
    CQuorModelFile m_model;
};

// Gives the setting type that a kind of field is expected to edit. Kinds not named here count as
// integers, so a double shown by one of those kinds has to be listed as an exception by the
// caller.
int TypeOfKind(FieldKind kind)
{
    switch (kind)
    {
    case FieldKind::Double: return SETTING_TYPE_DOUBLE;
    case FieldKind::Text:
    case FieldKind::TextList: return SETTING_TYPE_STRING;
    default: return SETTING_TYPE_INT;
    }
}
} // namespace

// Catches a field whose name matches no setting, or whose kind would read the text as another type
// than the setting holds.
TEST_F(SolverSheetsTest, EveryFieldEditsASettingOfItsType)
{
    const SettingsSheetContext c = MakeSettingsSheetContext(m_model, S());
    const std::pair<const char*, std::vector<PropertySheetPage>> sheets[] = {
        {"recursion", MakeRecursionPages(c, std::make_shared<CPropertyToleranceList>())},
        {"QLAV", MakeQlavPages(c, QlavLimits{})},
        {"Xpress", MakeXpressPages()},
        {"CPLEX", MakeCplexPages()},
        {"VENK", MakeVenkPages(VenkSheetState{})}};
    // Doubles the pages show as a check box or a list.
    const std::set<CString> doubles = {"FCONVDST", "MAXSTEP"};
    for (const auto& [sheet, pages] : sheets)
        for (const PropertySheetPage& page : pages)
            for (const PropertyField& f : page.fields)
            {
                // Derived names are values the sheets make up for themselves; looking them up in
                // the settings list would fail the test.
                if (f.name[0] == SETTINGS_DERIVED_PREFIX)
                    continue;
                const CSettingItem* item = S().m_list.FindByName(f.name);
                // An ASSERT, not an EXPECT, because the type check below dereferences the item.
                ASSERT_NE(item, nullptr) << sheet << " " << page.caption.str() << ": " << f.name.str();
                // FCONVDST and MAXSTEP are doubles behind a kind that TypeOfKind maps to an
                // integer, so the set is asked first.
                const int type = doubles.count(f.name) ? SETTING_TYPE_DOUBLE : TypeOfKind(f.kind);
                EXPECT_EQ(item->GetValueType(), type) << sheet << " " << page.caption.str() << ": " << f.name.str();
            }
}

// A setting the catalogue files under a sheet's section sits on the page
// named for its tab, but for the differences listed with their reasons.
TEST_F(SolverSheetsTest, CatalogueTabsOfEachSectionAreTheSheetsPages)
{
    const SettingsSheetContext c = MakeSettingsSheetContext(m_model, S());
    const std::pair<const char*, std::vector<PropertySheetPage>> sheets[] = {
        {"Recursion", MakeRecursionPages(c, std::make_shared<CPropertyToleranceList>())},
        {"QLAV", MakeQlavPages(c, QlavLimits{})},
        {"Xpress L.P.", MakeXpressPages()},
        {"CPLEX L.P.", MakeCplexPages()},
        {"VENK", MakeVenkPages(VenkSheetState{})}};
    // Where a sheet differs from the catalogue, and why.
    const std::map<CString, CString> differences = {
        {"VENK_HoldingCostOnClosingInv", "catalogued under QLAV; the VENK Advanced page edits it"},
        {"VAROPTCRRATIO", "no control on the Xpress MIP Limits page"},
        {"VENK_Solver", "no control on the VENK pages"},
        {"VENK_MicrocutExtrapOn", "shown as a check box and a count on the Shortcut Distillation page"},
        {"VENK_EM_PerturbationSize", "no control: OK writes its default"},
        {"VENK_UseGOCRInitialization", "no control on the General page"},
        {"VENK_CreatePguessAO", "the report settings sheet's Outputs page edits it"},
    };
    // Counts the settings really compared, since the loop below skips a setting without a word
    // when its section or name does not match.
    int checked = 0;
    for (const auto& [section, pages] : sheets)
    {
        // The catalogue is asked for the section by the same text that labels the pages above, so
        // the labels must match its section names exactly.
        CModelSettings catalogue(S(), GetDefaultModelSettings(), section, 1e-9, false);
        // Setting name to the caption of the page that edits it. Hidden fields are left out
        // because a planner cannot reach them; if two pages carry a name, the later page stands.
        std::map<CString, CString> pageOf;
        for (const PropertySheetPage& page : pages)
            for (const PropertyField& f : page.fields)
                if (f.name[0] != SETTINGS_DERIVED_PREFIX && !f.hidden)
                    pageOf[f.name] = page.caption;
        for (POSITION pos = S().m_list.GetHeadPosition(); pos;)
        {
            // GetNext has already moved the position on, so the continue below cannot loop on the
            // same setting.
            const CString name = S().m_list.GetNext(pos)->GetName();
            if (catalogue.GetSection(name) != section || differences.count(name))
                continue;
            ++checked;
            // A setting with no visible field gets an empty caption from operator[], so it fails
            // against its tab's name with a readable message instead of throwing.
            EXPECT_EQ(pageOf[name].str(), catalogue.GetTab(name).str()) << section << ": " << name.str();
        }
    }
    // Without this floor the test would pass with nothing compared, for instance if a section were
    // renamed and each setting skipped.
    EXPECT_GT(checked, 100);
}

TEST_F(SolverSheetsTest, QlavCorrectsAnOldBreakerValueAndTheTwoWrittenValues)
{
    // Neither value survives the opening of the sheet: 5 becomes 1 and 4 becomes 0.
    Set("QLAV_IncludeInfeasibilityBreakers", "5");
    Set("QLAV_InfeasibilityBreakersOption", "4");
    {
        // The block ends this runner before the next is installed. The destructor clears the one
        // global runner, so a first object that outlived the second's construction would take the
        // second's runner away.
        ScriptedSheets sheets;
        sheets.On(IDD_QLAV_SHEET, [](SheetScreen&) { return false; });
        EXPECT_TRUE(RunQlavSettingsSheet(m_model, GetProgramOptions()));
    }
    // The script cancelled, so these two corrections are written outside the OK path.
    EXPECT_EQ(Text("QLAV_IncludeInfeasibilityBreakers").str(), "1") << "kept after Cancel";
    EXPECT_EQ(Text("QLAV_InfeasibilityBreakersOption").str(), "0");

    ScriptedSheets sheets;
    sheets.On(IDD_QLAV_SHEET,
              [](SheetScreen& s)
              {
                  // Three edits, two of them corrected on the way to the settings: -5 iterations
                  // is stored as 0 and the empty factor as 1, while 2e-6 is stored as typed.
                  s.Set("General", 1363, "-5");
                  s.Set("Advanced 1", 1364, "");
                  s.Set("Tolerances", 1360, "2e-6");
                  return true;
              });
    EXPECT_TRUE(RunQlavSettingsSheet(m_model, GetProgramOptions()));
    EXPECT_EQ(Text("QLAV_IterationsAfterMIP").str(), "0");
    EXPECT_EQ(std::atof(Text("QLAV_BaseObjectiveFactor")), 1.0);
    EXPECT_EQ(std::atof(Text("QLAV_ResidualConvergenceTolerance")), 2e-6);
    // Each Set shows its page and makes it the last one, so the final edit on Tolerances, page 1,
    // decides this, not the Advanced 1 edit before it.
    EXPECT_EQ(GetProgramOptions().QLAV_SettingsStartPage, 1u) << "the page left active";
}

TEST_F(SolverSheetsTest, QlavAdvancedPagesCorrectWhatIsLeftAndFollowTheirBoxes)
{
    struct Case
    {
        // The second member of QlavLimits. It moves the range of box 1871: with 100, a typed 200
        // becomes 90 and 2 becomes 4; with 3, a typed 5 becomes 4 and 2 becomes 3.
        int maxIterations;
        UINT id;
        const char* typed;
        const char* shown;
        // Whether the correction is announced: box 1870 shows a message when it changes the text,
        // while 1871 and 1366 are corrected silently.
        bool message;
    };
    // Box 1870 is held between 1e-06 and 1000, and 1366 between 1e-06 and 1e+12. A text inside the
    // range, such as 0.5 or 50, stays as typed.
    const Case cases[] = {
        {100, 1870, "0", "1e-06", true}, {100, 1870, "5000", "1000", true}, {100, 1870, "0.5", "0.5", false},
        {100, 1871, "200", "90", false}, {100, 1871, "2", "4", false},      {3, 1871, "5", "4", false},
        {3, 1871, "2", "3", false},      {100, 1366, "0", "1e-06", false},  {100, 1366, "1e13", "1e+12", false},
        {100, 1366, "50", "50", false},
    };
    SettingsSheetContext c = MakeSettingsSheetContext(m_model, S());
    for (const Case& t : cases)
    {
        // The run is put together by hand and never accepted, so the corrections seen here come
        // from the page's own rules and not from the OK checks.
        PropertySheetRun run;
        run.pages = MakeQlavPages(c, QlavLimits{1e-6, t.maxIterations});
        run.values = SettingsToValues(S(), run.pages);
        // Show reads this with at(), so it needs an entry for each page; false lets the page's
        // show rule run once.
        run.pagesShown.assign(run.pages.size(), false);
        std::vector<ControlValues> controls;
        for (const PropertySheetPage& page : run.pages)
            controls.push_back(InitialControls(page, run.values));
        SheetScreen screen{run, controls, 0};
        // Written after the show rule has run and straight into the map, so no change rule answers
        // to it.
        screen.Show("Advanced 1")[1404] = "1";
        // Installed after the page is shown, so only messages raised by typing and leaving are
        // counted.
        RecordingPresenter boxes;
        screen.Leave("Advanced 1", t.id, t.typed);
        // Index 2 is Advanced 1; Leave worked on this same map through the screen's reference.
        EXPECT_EQ(controls[2].at(t.id).str(), t.shown) << t.id << " " << t.typed;
        EXPECT_EQ(boxes.texts.size(), t.message ? 1u : 0u) << t.id << " " << t.typed;
    }

    // No initial pool activity: no local improvement, and its boxes follow.
    PropertySheetPage advanced1 = MakeQlavPages(c, QlavLimits{1e-6, 100})[2];
    ControlValues v = InitialControls(advanced1, SettingsToValues(S(), {advanced1}));
    // The leave rule turns an activity of 0 into an unchecked 1400, and with that both 1400 and
    // 1366 are disabled.
    v[1365] = "0";
    advanced1.onLeave(1365, v);
    EXPECT_EQ(v.at(1400).str(), "0");
    EXPECT_FALSE(IsFieldEnabled(PageField(advanced1, 1400), v));
    EXPECT_FALSE(IsFieldEnabled(PageField(advanced1, 1366), v));
    // A positive activity opens the box again but does not restore its earlier tick, so the
    // planner has to choose it anew.
    v[1365] = "0.01";
    advanced1.onLeave(1365, v);
    EXPECT_TRUE(IsFieldEnabled(PageField(advanced1, 1400), v));
    EXPECT_EQ(v.at(1400).str(), "0") << "enabled, still unchecked";

    // Trust region off disables its own boxes only; CPLEX disables presolve.
    CQuorModelFile cplexModel;
    // A second model holds the CPLEX choice, so the fixture's own settings stay as they were. The
    // context gets it before the pages are made from that context.
    cplexModel.m_settings.m_UseCplex.SetValue(1);
    c.openModel = &cplexModel;
    PropertySheetPage advanced2 = MakeQlavPages(c, QlavLimits{})[3];
    ControlValues w = InitialControls(advanced2, SettingsToValues(S(), {advanced2}));
    // Both values go straight into the map and no rule runs: enabling is worked out from the
    // current control values alone. Box 1316 shows that the rest of the page is not disabled along
    // with the five.
    w[1358] = "0";
    w[1422] = "1";
    for (UINT id : {1524u, 1399u, 1424u, 1372u, 1369u})
        EXPECT_FALSE(IsFieldEnabled(PageField(advanced2, id), w)) << id;
    EXPECT_TRUE(IsFieldEnabled(PageField(advanced2, 1316), w));
}

TEST_F(SolverSheetsTest, XpressNoLimitBoxesScaleFactorAndNodeCriterion)
{
    Set("MAXLPITER", "1e30");
    Set("MAXSCALEFACTOR", "100");
    Set("NDSEL2", "-1");
    {
        // The Options page never opened: a stored 100 stays.
        ScriptedSheets sheets;
        sheets.On(IDD_XPRESS_SHEET,
                  [](SheetScreen& s)
                  {
                      // The list's entries are not the stored numbers: -1 is entry 0, and entry 1,
                      // chosen next, is stored as 2.
                      EXPECT_EQ(s.Show("MIP Options").at(1247).str(), "0") << "-1 shows Automatic";
                      s.Set("MIP Options", 1247, "1");
                      return true;
                  });
        // Page 2 is MIP Options. The runner marks the start page as shown, so starting at 0 would
        // count Options as visited and bring its scale factor rule into play.
        GetProgramOptions().XpressStartPage = 2;
        RunXpressSettingsSheet(m_model, GetProgramOptions());
    }
    EXPECT_EQ(Text("MAXSCALEFACTOR").str(), "100");
    EXPECT_EQ(Text("NDSEL2").str(), "2");

    struct Case
    {
        const char* maxlpiter;
        const char* scale;
        double storedIter;
        const char* storedScale;
    };
    // An empty or blank limit is stored as 1e30, while a typed 0 is a real limit of 0. For the
    // scale factor, 65 and -1 both end as 64, and 64 and 0 are kept.
    const Case cases[] = {{"", "65", 1e30, "64"}, {"   ", "-1", 1e30, "64"}, {"0", "64", 0, "64"}, {"5", "0", 5, "0"}};
    for (const Case& t : cases)
    {
        ScriptedSheets sheets;
        sheets.On(IDD_XPRESS_SHEET,
                  [&t](SheetScreen& s)
                  {
                      EXPECT_EQ(s.Show("Options").at(1316).str(), "") << "1e30 shows empty";
                      s.Set("Options", 1316, t.maxlpiter);
                      s.Set("Options", 1317, t.scale);
                      return true;
                  });
        // The block above left the option at 2, and Options is page 0.
        GetProgramOptions().XpressStartPage = 0;
        // Put back for each case because the one before has stored its own limit, such as 0, and
        // the script expects an empty box.
        Set("MAXLPITER", "1e30");
        RunXpressSettingsSheet(m_model, GetProgramOptions());
        // Compared as a number, since 1e30 and 1e+30 are different texts for the same limit.
        EXPECT_EQ(std::atof(Text("MAXLPITER")), t.storedIter) << "'" << t.maxlpiter << "'";
        EXPECT_EQ(Text("MAXSCALEFACTOR").str(), t.storedScale) << t.scale;
    }

    // Newton-Barrier enables MAXNEWT; the nth node needs its print option;
    // Defaults of the MIP Options page chooses it and puts 100 in.
    const std::vector<PropertySheetPage> pages = MakeXpressPages();
    ControlValues options = InitialControls(pages[0], SettingsToValues(S(), pages));
    options[1238] = "2";
    // Field 9 is MAXNEWT by its position in the page, so a field added before it moves this index.
    EXPECT_TRUE(IsFieldEnabled(pages[0].fields[9], options));
    options[1238] = "1";
    EXPECT_FALSE(IsFieldEnabled(pages[0].fields[9], options));
    // DefaultControls gives back a new set of controls, and mip stays unchanged for the refusal
    // check below, which edits a copy.
    const ControlValues mip = DefaultControls(pages[2], InitialControls(pages[2], SettingsToValues(S(), pages)));
    EXPECT_EQ(mip.at(1248).str(), "4");
    EXPECT_EQ(mip.at(1316).str(), "100");
    EXPECT_EQ(mip.at(1247).str(), "2");
    EXPECT_FALSE(Validate(pages[2].fields,
                          [&]
                          {
                              ControlValues v = mip;
                              v[1316] = "0";
                              return v;
                          }())
                     .empty())
        << "a print frequency below 1 is refused";
}

TEST_F(SolverSheetsTest, CplexListsFallBackAndNoLimitBoxesStoreTheirValue)
{
    // IFLOG 7 and PROBE 5 lie outside their lists. The two 1e30 limits are there because one box
    // shows such a value as empty and another as a number.
    Set("IFLOG", "7");
    Set("ICLIQUE", "2");
    Set("PROBE", "5");
    Set("HEURFREQ", "1");
    Set("ICMAX", "1e30");
    Set("LOWCUT", "1e30");
    GetProgramOptions().CplexStartPage = 0;
    const auto before = AllSettingTexts(S());
    {
        ScriptedSheets sheets;
        sheets.On(IDD_CPLEX_SHEET,
                  [](SheetScreen& s)
                  {
                      // Moves the active page away from 0, so a start page stored on Cancel would
                      // be noticed.
                      s.Show("MIP Limits");
                      return false;
                  });
        EXPECT_TRUE(RunCplexSettingsSheet(m_model, GetProgramOptions()));
    }
    EXPECT_EQ(AllSettingTexts(S()), before) << "Cancel writes nothing";
    EXPECT_EQ(GetProgramOptions().CplexStartPage, 0u) << "nor the start page";

    ScriptedSheets sheets;
    sheets.On(IDD_CPLEX_SHEET,
              [](SheetScreen& s)
              {
                  const ControlValues& options = s.Show("Options");
                  EXPECT_EQ(options.at(16207).str(), "2") << "IFLOG 7: Every reinversion";
                  EXPECT_EQ(options.at(16210).str(), "");
                  const ControlValues& mip = s.Show("MIP Options");
                  // The boxes show entry numbers, not stored values: 3 and 2 appear here although
                  // ICLIQUE 2 and HEURFREQ 1 are written back unchanged, and PROBE's entry 0 is
                  // stored as -1.
                  EXPECT_EQ(mip.at(16224).str(), "3");
                  EXPECT_EQ(mip.at(16230).str(), "0") << "PROBE 5: Disable";
                  EXPECT_EQ(mip.at(16226).str(), "2");
                  // Id 16230 was also used on MIP Options. Ids are told apart only within a page,
                  // as each page has its own map of controls.
                  EXPECT_EQ(s.Show("MIP Limits").at(16230).str(), "1e+30");
                  s.Set("Options", 16210, " ");
                  s.Set("MIP Limits", 16232, "0.002");
                  return true;
              });
    EXPECT_TRUE(RunCplexSettingsSheet(m_model, GetProgramOptions()));
    // IFLOG and PROBE were not touched by the script, yet OK stores what their lists fell back to.
    EXPECT_EQ(Text("IFLOG").str(), "2");
    EXPECT_EQ(Text("ICLIQUE").str(), "2");
    EXPECT_EQ(Text("PROBE").str(), "-1");
    EXPECT_EQ(Text("HEURFREQ").str(), "1");
    EXPECT_EQ(std::atof(Text("LOWCUT")), 1e30);
    EXPECT_EQ(std::atof(Text("ICMAX")), 1e30);
    EXPECT_EQ(std::atof(Text("EPSGAP")), 0.002);
    EXPECT_EQ(GetProgramOptions().CplexStartPage, 3u) << "the page left active";

    // IFLOG below the list shows Every iteration.
    PropertyValues values = {{"IFLOG", "-3"}};
    // Corrects the map in place and does with IFLOG as the only name in it. Below the list -3
    // becomes 1, the first choice, where 7 above it became 2.
    CorrectCplexListValues(MakeCplexPages(), values);
    EXPECT_EQ(values.at("IFLOG").str(), "1");

    // Barrier: both pricing lists off, MAXBAR on; dual simplex: the dual list only.
    PropertySheetPage options = MakeCplexPages()[0];
    ControlValues v = InitialControls(options, SettingsToValues(S(), {options}));
    // Captures the controls by reference, so each call sees the method last put into 16209.
    auto enabled = [&](UINT id) { return IsFieldEnabled(PageField(options, id), v); };
    v[16209] = "4";
    EXPECT_FALSE(enabled(16216));
    EXPECT_FALSE(enabled(16220));
    EXPECT_TRUE(enabled(16221));
    v[16209] = "1";
    EXPECT_FALSE(enabled(16216));
    EXPECT_TRUE(enabled(16220));
    EXPECT_FALSE(enabled(16221));
}

// The CONOPT sheet: each check box shows and writes its own setting; Defaults
// turns both on; Cancel, after Defaults too, writes nothing.
TEST_F(SolverSheetsTest, ConoptSheetBoxesDefaultsAndCancel)
{
    // The boxes start out opposite to each other, so two fields bound to the wrong settings would
    // show.
    Set("Conopt_UseExistingBasisOn", "0");
    Set("AddSlackVariablesOn", "1");
    const auto before = AllSettingTexts(S());
    {
        ScriptedSheets sheets;
        // This sheet runs under the id of its General page, so the script is filed under that id.
        sheets.On(IDD_CONOPT_GENERAL_PAGE,
                  [](SheetScreen& s)
                  {
                      EXPECT_EQ(s.run.title, "CONOPT");
                      EXPECT_EQ(s.Show("General").at(1422), "0");
                      EXPECT_EQ(s.Show("General").at(1423), "1");
                      // Defaults changes only the controls; the settings comparison after Cancel
                      // proves that nothing reached the model.
                      s.Defaults("General");
                      EXPECT_EQ(s.Show("General").at(1422), "1");
                      return false;
                  });
        EXPECT_TRUE(RunConoptSettingsSheet(m_model));
        // The expectations inside the script count only if it ran; a sheet that never opened would
        // otherwise pass.
        EXPECT_EQ(sheets.runs, 1);
        EXPECT_EQ(AllSettingTexts(S()), before) << "Cancel writes nothing";
    }
    ScriptedSheets sheets;
    sheets.On(IDD_CONOPT_GENERAL_PAGE,
              [](SheetScreen& s)
              {
                  // Both boxes are turned over from their stored 0 and 1, so each has to be
                  // written to its own setting.
                  s.Set("General", 1422, "1");
                  s.Set("General", 1423, "0");
                  return true;
              });
    EXPECT_TRUE(RunConoptSettingsSheet(m_model));
    EXPECT_EQ(Text("Conopt_UseExistingBasisOn").str(), "1");
    EXPECT_EQ(Text("AddSlackVariablesOn").str(), "0");
}

// Each solver sheet opens on the page its program option names.
TEST_F(SolverSheetsTest, EachSheetOpensOnThePageItsOptionNames)
{
    // Shows the input: CplexStartPage, XpressStartPage, QLAV_SettingsStartPage, VENK_SettingsStartPage
    CQuorWinGlobalOptions& o = GetProgramOptions();
    const struct
    {
        const char* name;
        UINT sheetId;
        // A pointer to member lets one loop set a different option of the same options object for
        // each sheet.
        int CQuorWinGlobalOptions::*option;
        std::function<void()> run;
    } sheets[] = {
        {"CplexStartPage", IDD_CPLEX_SHEET, &CQuorWinGlobalOptions::CplexStartPage,
         [&] { RunCplexSettingsSheet(m_model, o); }},
        {"XpressStartPage", IDD_XPRESS_SHEET, &CQuorWinGlobalOptions::XpressStartPage,
         [&] { RunXpressSettingsSheet(m_model, o); }},
        {"QLAV_SettingsStartPage", IDD_QLAV_SHEET, &CQuorWinGlobalOptions::QLAV_SettingsStartPage,
         [&] { RunQlavSettingsSheet(m_model, o); }},
        {"VENK_SettingsStartPage", IDD_VENK_SHEET, &CQuorWinGlobalOptions::VENK_SettingsStartPage,
         [&] { RunVenkSettingsSheet(m_model, o); }},
    };
    for (const auto& sheet : sheets)
        for (const int page : {2, 1})
        {
            SCOPED_TRACE(std::string(sheet.name) + " " + std::to_string(page));
            // Set anew each round, because a run may itself write the page left active, as the
            // VENK sheet does even on Cancel.
            o.*sheet.option = page;
            ScriptedSheets scripted;
            scripted.On(sheet.sheetId, [](SheetScreen&) { return false; });
            sheet.run();
            // The runner is new each round and its startPage begins at -1, so one run means the
            // page below comes from this sheet.
            EXPECT_EQ(scripted.runs, 1);
            EXPECT_EQ(scripted.startPage, page);
        }
}
