/*
 * Checks how feeds become column names and bounds, how the candidates of a basket reduction are
 * chosen, and how the problem for the fewest feeds is built, turned into the final economic solve
 * and undone again. The model tests open a copied example through the global application object
 * and read bounds back from shared maps, so they clear or restore that state around their work.
 * The solver tests need no model: a small in-memory problem is changed step by step, and a state
 * object carries what the later restore calls need. The last tests cover goal holds and goal
 * records with plain numbers.
 */
#include "analysis/basket/BasketCandidates.h"
#include "analysis/basket/BasketColumns.h"
#include "analysis/basket/BasketReduction.h"
#include "analysis/basket/MinimumFeedstock.h"
#include "analysis/goal/GoalProgramMain.h"
#include "appcore/QUOR32App.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/worksheet/WksFile.h"
#include "model/settings/ModelSettingValues.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"
#include "run/AnalysisAppAdapter.h"
#include "run/AppSessionAdapter.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The period letter goes after the third character of a feed's name, so ABCD in period a gives
// PURCABCaD. For a group it goes at the end, and a global model pads a three-letter group with a
// dot first: GRP becomes ASUPGRP.a, while GRPX fills that place itself.
TEST(BasketColumns, NamesByKindAndModelType)
{
    const BasketModelKind plain{false, false}, periodic{false, true}, global{true, false}, both{true, true};
    struct Row
    {
        const char* name;
        bool group;
        BasketModelKind kind;
        const char* column;
    } rows[] = {
        {"ABC", false, plain, "PURCABC"},    {"ABC", false, periodic, "PURCABCa"}, {"ABCD", false, both, "PURCABCaD"},
        {"ABC", false, both, "PURCABCa"},    {"ABC", false, global, "PURCABC"},    {"GRP", true, plain, "ABUYGRP"},
        {"GRP", true, periodic, "ABUYGRPa"}, {"GRP", true, global, "ASUPGRP."},    {"GRPX", true, global, "ASUPGRPX"},
        {"GRP", true, both, "ASUPGRP.a"},    {"GRPX", true, both, "ASUPGRPXa"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FeedstockColumnName(r.name, r.group, r.kind, "a"), r.column) << r.name;
    // The previous period's letter takes the same place as the current one: before the fourth
    // character of a feed, at the end of a group.
    EXPECT_EQ(PreviousPeriodColumnName("ABCD", false, both, "b"), "PURCABCbD");
    EXPECT_EQ(PreviousPeriodColumnName("GRP", true, periodic, "b"), "ABUYGRPb");
    // The display name drops the four characters of PURC and keeps the rest, period letter
    // included.
    EXPECT_EQ(FeedstockDisplayName("PURCABCaP", both), "ABCaP");
    EXPECT_EQ(FeedstockDisplayName("PURCABCa", periodic), "ABCa");
    EXPECT_EQ(FeedstockDisplayName("PURCABC", plain), "ABC");
}

TEST(BasketColumns, QuotedNamesRoundTrip)
{
    // The name with a blank inside shows that the quotes, not the blanks, delimit a name. Each
    // name is also followed by a blank, the last one too, and decoding must not turn that into an
    // extra empty name.
    const std::vector<CString> names = {"LCR", "HCR", "A B"};
    const CString text = EncodeQuotedNames(names);
    EXPECT_EQ(text, "@@@LCR@@@ @@@HCR@@@ @@@A B@@@ ");
    EXPECT_EQ(DecodeQuotedNames(text), names);
    EXPECT_TRUE(DecodeQuotedNames("").empty());
}

// The basket's bounds reach the nonlinear solve through the application
// session: with the session of another application object installed, its
// maps take them and the program's application object is left alone.
TEST(AnalysisServices, TheBasketBoundsGoToTheInstalledApplication)
{
    // The minimum and maximum are entered under the bare tag LCR, and the result is expected under
    // the column name PURCLCR, so the call has to translate the key as well as copy the values.
    CQUOR32App other;
    other.m_FeedstockMinMap["LCR"] = 5;
    other.m_FeedstockMaxMap["LCR"] = 75;
    // Starting from empty maps makes the final emptiness checks meaningful: an entry found there
    // can only come from the call under test.
    theApp.ClearAnalysisMaps();
    SetAnalysisApp(std::make_unique<CAnalysisAppAdapter>(other));
    InstallAppSession(other);
    // Declared after the second application object, this is destroyed before it, so the adapter
    // and the session stop referring to that object while it still exists.
    struct PutBack
    {
        ~PutBack()
        {
            SetAnalysisApp(nullptr);
            InstallAppSession(theApp);
        }
    } putBack;
    CQuorModelFile model;
    model.m_settings.m_SelectedFeedstocks.SetValue(EncodeQuotedNames({"LCR"}));
    PrepareBasketFeedBounds(model, FeedstockBasketSelection());
    EXPECT_DOUBLE_EQ(other.m_ColumnMinMap["PURCLCR"], 5);
    EXPECT_DOUBLE_EQ(other.m_ColumnMaxMap["PURCLCR"], 75);
    EXPECT_TRUE(theApp.m_ColumnMinMap.empty());
    EXPECT_TRUE(theApp.m_ColumnMaxMap.empty());
}

// The basket reduction run from the stored settings (automation, an FBR
// case): each candidate of the purchase table keeps its MIN as the floor of
// its feed, or 0 with FeedStock_Basket_Reduction_Set_Minima_Zero; the
// maxima stay.
TEST(BasketSelection, SetMinimaZeroGivesEveryCandidateAFloorOfZero)
{
    // Shows the input: FeedStock_Basket_Reduction_Set_Minima_Zero
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("basket-minima");
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", home.path() / "Refinery"));
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString((home.path() / "Refinery").string().c_str()), error)) << error.str();
    CQuorModelFile& model = *theApp.m_model;
    // The candidates are loaded once, before the setting is changed, so their minimum and maximum
    // serve as the expected values for both passes.
    std::vector<BasketCandidate> candidates;
    ASSERT_TRUE(LoadBasketCandidates(model, model.m_settings.m_PeriodToAnalyze.GetValue(), model.m_strModelName,
                                     candidates, error))
        << error.str();
    for (const int zero : {0, 1})
    {
        SCOPED_TRACE(zero);
        // Without this the floors of the first pass could still be in the maps when the second
        // pass looks for zeros.
        theApp.ClearAnalysisMaps();
        model.m_settings.m_FeedStock_Basket_Reduction_Set_Minima_Zero.SetValue(zero);
        FeedstockBasketSelection selection;
        ASSERT_TRUE(BasketSelectionFromSettings(model, selection, error)) << error.str();
        int floors = 0;
        for (const BasketCandidate& c : candidates)
        {
            EXPECT_DOUBLE_EQ(FeedstockMinima().at(c.tag), zero != 0 ? 0.0 : c.minimum) << c.tag.str();
            EXPECT_DOUBLE_EQ(FeedstockMaxima().at(c.tag), c.maximum) << c.tag.str();
            // Counts the feeds with a real floor, above 0 and below 1e30. If there were none, both
            // passes would expect the same zeros and the setting would not be tested.
            floors += c.minimum > 0 && c.minimum < 1e30 ? 1 : 0;
        }
        EXPECT_GT(floors, 0) << "the example buys some feeds at a floor of their own";
    }
}

// A feed the model's DISABLE table names is no candidate of the basket
// reduction; the others stay.
TEST(BasketSelection, TheDisableTablesFeedsAreNoCandidates)
{
    // Shows the input: DISABLE
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("basket-disable");
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", home.path() / "Refinery"));
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString((home.path() / "Refinery").string().c_str()), error)) << error.str();
    CQuorModelFile& model = *theApp.m_model;
    // Loads the list afresh on each call, so the same lambda gives the state before and after the
    // table is written. It uses EXPECT because the ASSERT macros return without a value, which a
    // lambda returning a vector does not allow.
    const auto tags = [&]
    {
        std::vector<BasketCandidate> candidates;
        EXPECT_TRUE(LoadBasketCandidates(model, model.m_settings.m_PeriodToAnalyze.GetValue(), model.m_strModelName,
                                         candidates, error))
            << error.str();
        std::vector<CString> out;
        for (const BasketCandidate& c : candidates)
            out.push_back(c.tag);
        return out;
    };
    std::vector<CString> before = tags();
    // With two feeds or more, something is left to compare after one is disabled; an empty result
    // could not pass as correct.
    ASSERT_GE(before.size(), 2u);
    CXlsxEditor editor;
    ASSERT_TRUE(editor.CreateNew("DISABLE"));
    // Row 0 holds the headings and row 1 the one disabled feed, the first candidate, marked by a 1
    // in the DISABLE column.
    editor.SetText(0, 0, 0, "ROWNAMES");
    editor.SetText(0, 0, 1, "TEXT");
    editor.SetText(0, 0, 2, "DISABLE");
    editor.SetText(0, 1, 0, before.front());
    editor.SetText(0, 1, 1, "Not bought");
    editor.SetNumber(0, 1, 2, 1);
    ASSERT_TRUE(editor.SaveAs((home.path() / "Refinery" / "Disable.xlsx").string().c_str()));
    CQuorModelFileTable* table = model.FindTableLinear("DISABLE");
    // The example may already have the table; a second one of the same name is avoided by adding
    // it only when the search finds none. The list is sorted again after the addition.
    if (table == nullptr)
    {
        table = new CQuorModelFileTable("DISABLE", 0);
        model.m_tables.Add(table);
        model.SortTables();
    }
    table->AddSourceText("Disable.xlsx[DISABLE]", true, COleDateTime());
    // Worksheet files read for the first list are released so that the second load sees the
    // workbook just written.
    ReleaseWksFileCache(TRUE);
    const std::vector<CString> after = tags();
    // Only the first tag is taken out, so the comparison also checks that the remaining feeds keep
    // their order.
    before.erase(before.begin());
    EXPECT_EQ(after, before);
}

// A problem with an objective row, two feeds (one without an upper bound)
// and a capacity row.
struct Problem
{
    IQVTMgr store;
    IQLAV_Control control;
    Problem()
    {
        const int obj = store.AddRow("OBJFN", 'N');
        store.Rows()[obj].m_dRhs = 5; // the objective's constant
        const int a = store.AddColumn("PURCA"), b = store.AddColumn("PURCB");
        // PURCA gets an upper bound and PURCB is left at the default of infinity, which gives the
        // tests both ways of choosing the big-M coefficient.
        store.Columns()[a].m_dUpper = 40;
        store.GetModelData().SetCoefficient(obj, a, 3);
        store.GetModelData().SetCoefficient(obj, b, 2);
    }
    const CQVTColumn& Column(const char* name) { return store.Columns()[store.FindColumn(name)]; }
    const CQVTRow& Row(const char* name) { return store.Rows()[store.FindRow(name)]; }
    // A term that is not stored reads as 0, so a check for 0 holds both for a removed term and for
    // one set to zero.
    double Coefficient(const char* row, const char* column)
    {
        const CQVTTerm* t = store.GetModelData().FindCoefficient(store.FindRow(row), store.FindColumn(column));
        return t ? t->m_dCoef : 0.0;
    }
    std::string Option(const char* keyword)
    {
        std::string v;
        control.GetOption(keyword, v);
        return v;
    }
};

TEST(MinimumFeedstock, TheFirstPhaseCountsBinariesWithTheMarginHeld)
{
    Problem p;
    MinimumFeedstockState state;
    const std::vector<std::string> feeds = {"PURCA", "PURCB"};
    SetupMinimumFeedstockProblem(feeds, "FEEDOBJFCN", p.control, p.store, 1000, 950, state);
    // The margin is held by the lower bound of a column named like the objective row, set 1e-4
    // under the floor of 950.
    EXPECT_DOUBLE_EQ(p.Column("OBJFN").m_dLower, 950 - 1e-4);
    EXPECT_EQ(p.Row("OBJFN").m_cType, 'E');
    EXPECT_DOUBLE_EQ(p.Row("OBJFN").m_dRhs, -5); // OBJFN = terms + constant
    // Together with the right side of -5 this makes the row 3 PURCA + 2 PURCB - OBJFN = -5. With
    // 10 of PURCA and 20 of PURCB, OBJFN is 30 + 40 + 5 = 75, the constant included.
    EXPECT_DOUBLE_EQ(p.Coefficient("OBJFN", "OBJFN"), -1);
    EXPECT_EQ(p.Column("Y_PURCA").m_cKind, 'B');
    EXPECT_DOUBLE_EQ(p.Coefficient("FEEDOBJFCN", "Y_PURCB"), 1);
    // PURCA's upper bound is 40, so its coefficient is 2 * 40 = 80 with a minus sign.
    EXPECT_DOUBLE_EQ(p.Coefficient("M_PURCA", "Y_PURCA"), -80);   // twice the upper bound
    EXPECT_DOUBLE_EQ(p.Coefficient("M_PURCB", "Y_PURCB"), -1000); // no upper bound
    EXPECT_EQ(p.Row("M_PURCA").m_cType, 'L');
    EXPECT_EQ(p.Option("OBJROWNAME"), "FEEDOBJFCN");
    EXPECT_EQ(p.Option("OPTDIRECTION"), "MINIMIZE");

    // A second minimisation reuses the binaries and big-M rows.
    SetupFinalEconomicProblem(feeds, "FEEDOBJFCN", {2e-7, 1e-6}, p.control, p.store, state);
    SetupMinimumFeedstockProblem(feeds, "FEEDOBJFCN", p.control, p.store, 1000, 950, state);
    EXPECT_EQ(p.store.FindColumn("Y_PURCA") >= 0, true);
    // The final phase in between fixes the binaries and frees the big-M rows. A second setup
    // therefore has to open the bound to 1 again and turn the row back to 'L', not merely find the
    // names present.
    EXPECT_DOUBLE_EQ(p.Column("Y_PURCA").m_dUpper, 1);
    EXPECT_EQ(p.Row("M_PURCA").m_cType, 'L');
}

TEST(MinimumFeedstock, TheFinalPhaseFixesTheDroppedFeedsAndTheRestoreUndoesIt)
{
    Problem p;
    MinimumFeedstockState state;
    // PURCNONE has no column in the problem; setup, final phase and restore all have to pass over
    // it.
    const std::vector<std::string> feeds = {"PURCA", "PURCB", "PURCNONE"};
    SetupMinimumFeedstockProblem(feeds, "FEEDOBJFCN", p.control, p.store, 1000, 950, state);
    p.store.Columns()[p.store.FindColumn("Y_PURCA")].m_dValue = 0.5;       // rounds to 0
    p.store.Columns()[p.store.FindColumn("Y_PURCB")].m_dValue = 0.5000001; // rounds to 1
    // The list in braces gives the feeds' amounts in the order of the names. 2e-7 lies under the
    // limit of 1e-6 and 1e-6 lies on it, so PURCA is dropped and PURCB stays open.
    SetupFinalEconomicProblem(feeds, "FEEDOBJFCN", {2e-7, 1e-6, 0}, p.control, p.store, state);
    EXPECT_DOUBLE_EQ(p.Column("PURCA").m_dUpper, p.Column("PURCA").m_dValue); // below 1e-6: fixed
    EXPECT_DOUBLE_EQ(p.Column("PURCB").m_dUpper, kQvtInfinity);               // 1e-6: kept
    EXPECT_DOUBLE_EQ(p.Column("Y_PURCA").m_dUpper, 0);
    EXPECT_DOUBLE_EQ(p.Column("Y_PURCB").m_dLower, 1);
    EXPECT_DOUBLE_EQ(p.Coefficient("FEEDOBJFCN", "Y_PURCA"), 0);
    // The count of binaries leaves the objective and OBJFN enters it with 1, so maximising the
    // same row now maximises the margin.
    EXPECT_DOUBLE_EQ(p.Coefficient("FEEDOBJFCN", "OBJFN"), 1);
    EXPECT_EQ(p.Row("M_PURCA").m_cType, 'N');
    EXPECT_EQ(p.Option("OPTDIRECTION"), "MAXIMIZE");
    // The two restores divide the work: this one gives the feeds their bounds back, the next one
    // returns the objective row, its constant and the option naming it.
    RestoreFeedstockBounds(feeds, "FEEDOBJFCN", state, p.store);
    RestoreEconomicObjective(p.control, p.store, state);
    EXPECT_DOUBLE_EQ(p.Column("PURCA").m_dUpper, 40);
    EXPECT_DOUBLE_EQ(p.Column("PURCA").m_dLower, 0);
    EXPECT_EQ(p.Row("OBJFN").m_cType, 'N');
    EXPECT_DOUBLE_EQ(p.Row("OBJFN").m_dRhs, 5);
    EXPECT_DOUBLE_EQ(p.Coefficient("OBJFN", "OBJFN"), 0);
    EXPECT_EQ(p.Option("OBJROWNAME"), "OBJFN");
}

TEST(MinimumFeedstock, OptionsAreOverriddenAndPutBackExactly)
{
    IQLAV_Control control;
    // Both options start with values of their own, so the restore can be told apart from a mere
    // reset: 7 becomes 20 during the override and must come back as 7.
    control.SetOption("GLOBALOPTIM", "1");
    control.SetOption("MAXMIPITERATIONS", "7");
    MinimumFeedstockState state;
    OverrideBasketSolverOptions(control, state);
    std::string v;
    control.GetOption("MAXMIPITERATIONS", v);
    EXPECT_EQ(v, "20");
    control.GetOption("RESCNVGTOLABS", v);
    EXPECT_EQ(v, "1.0E+8");
    RestoreBasketSolverOptions(control, state);
    control.GetOption("GLOBALOPTIM", v);
    EXPECT_EQ(v, "1");
    control.GetOption("MAXMIPITERATIONS", v);
    EXPECT_EQ(v, "7");
}

TEST(MinimumFeedstock, TheFloorTakesTheToleranceFromTheSettings)
{
    // Shows the input: UsePercentageReductionOn, AbsoluteReduction
    CModelSettingValues s;
    // The tolerance is taken from the size of the value: 5 percent of 1000 is 50, giving 950, and
    // for -1000 the same 50 is subtracted, giving -1050.
    s.m_UsePercentageReductionOn.SetValue(1);
    s.m_PercentageReduction.SetValue(5);
    EXPECT_DOUBLE_EQ(MinimumFeedstockFloor(s, 1000), 950);
    // A loss: the floor lies below it too.
    EXPECT_DOUBLE_EQ(MinimumFeedstockFloor(s, -1000), -1050);
    // The percentage of 5 remains stored but no longer counts; the floor is 1000 - 30 = 970.
    s.m_UsePercentageReductionOn.SetValue(0);
    s.m_AbsoluteReduction.SetValue(30);
    EXPECT_DOUBLE_EQ(MinimumFeedstockFloor(s, 1000), 970);
}

TEST(GoalProgramming, HoldsOnlyTightenAndKeepTheirSideForNegativeGoals)
{
    double lower = 0, upper = 1e20;
    // A maximised goal gives a lower bound: 100 less 10 percent is 90, less 1e-4 of slack. The
    // goal of 50 would give about 45, which is looser, so the bound does not move.
    HoldGoal(true, 0.10, 100, lower, upper);
    EXPECT_DOUBLE_EQ(lower, 90 - 1e-4);
    HoldGoal(true, 0.10, 50, lower, upper); // looser: stays
    EXPECT_DOUBLE_EQ(lower, 90 - 1e-4);
    // The bound is opened again first; otherwise -11 would be looser than 90 and would be ignored.
    lower = -1e20;
    HoldGoal(true, 0.10, -10, lower, upper); // below the value, not above it
    EXPECT_DOUBLE_EQ(lower, -11 - 1e-4);
    // A minimised goal moves the upper bound instead: 20 plus 5 percent is 21, plus the slack.
    HoldGoal(false, 0.05, 20, lower, upper);
    EXPECT_DOUBLE_EQ(upper, 21 + 1e-4);
}

TEST(GoalProgramming, GoalRecordsAreSortedAndUnique)
{
    CGoalInfoDataBlock block;
    // The records go in against the alphabet to show that the block orders them by case name. The
    // second Base record for G is refused with -1, and the first one's value of 3 stays.
    EXPECT_EQ(block.AddGoalInfo("MAX_G", "G", 1, 10), 0);
    EXPECT_EQ(block.AddGoalInfo("Final", "G", 2, 20), 0);
    EXPECT_EQ(block.AddGoalInfo("Base", "G", 3, 30), 0);
    EXPECT_EQ(block.AddGoalInfo("Base", "G", 4, 40), -1);
    ASSERT_EQ(block.m_goalInfos.size(), 3u);
    EXPECT_EQ(block.m_goalInfos[0].m_strGoalCase, "Base");
    EXPECT_DOUBLE_EQ(block.m_goalInfos[0].m_dVariableValue, 3);
    EXPECT_EQ(block.m_goalInfos[1].m_strGoalCase, "Final");
    EXPECT_EQ(block.m_goalInfos[2].m_strGoalCase, "MAX_G");
}

} // namespace
