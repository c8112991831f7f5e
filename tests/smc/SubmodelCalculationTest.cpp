#include "smc/SubmodelCalculation.h"

#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

constexpr double NO = kSmcNoValue;

struct Cell
{
    const char* column;
    double value;
    int state = SMC_STATE_TABLE;
    double table = 1e31; // same as value unless given
};

class SubmodelCalculationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
    }
    void TearDown() override { SetMessagePresenter(nullptr); }

    void Columns(std::initializer_list<std::pair<const char*, double>> columns)
    {
        for (const auto& [name, activity] : columns)
        {
            auto column = std::make_unique<CSubmodCalcCol>(name);
            column->m_dValue = activity;
            column->m_nState = activity == NO ? SMC_STATE_UNSET : SMC_STATE_ENTERED;
            m_data.m_columns.push_back(std::move(column));
            m_data.m_columnNames.AddTail(name);
        }
    }
    CSubmodCalcRow& Row(const char* name, bool use, std::initializer_list<Cell> cells)
    {
        auto row = std::make_unique<CSubmodCalcRow>(name);
        row->m_bUse = use;
        for (const Cell& cell : cells)
        {
            auto entry = std::make_unique<CSubmodCalcCol>(cell.column);
            entry->m_dValue = cell.value;
            entry->m_dTableValue = cell.table == 1e31 ? cell.value : cell.table;
            entry->m_nState = cell.state;
            row->AddEntry(std::move(entry));
        }
        m_data.m_rows.push_back(std::move(row));
        return *m_data.m_rows.back();
    }
    CSubmodelCalculation Calc() { return CSubmodelCalculation(m_data, false, EngineDenseSolve()); }
    double Activity(const char* name) { return m_data.FindColumn(name)->m_dValue; }

    testsupport::AppStateGuard m_guard;
    CHeadlessMessagePresenter m_presenter;
    CSmcFile m_data;
};

TEST_F(SubmodelCalculationTest, TheSquareBlockIsSolvedThroughTheEngineForTheUnknownActivities)
{
    // x fixed at 100; 2 y + z = 10 + x, y - z = -x / 4 (an RHS of 5 on the second).
    Columns({{"SCDUX", 100.0}, {"SCDUY", NO}, {"SCDUZ", NO}, {"RHS", NO}});
    Row("VBALA", true, {{"SCDUX", -1.0}, {"SCDUY", 2.0}, {"SCDUZ", 1.0}, {"RHS", 10.0}});
    Row("VBALB", true, {{"SCDUX", 0.25}, {"SCDUY", 1.0}, {"SCDUZ", -1.0}, {"RHS", 5.0}});
    Row("EXXXC", false, {{"SCDUY", 1.0}});
    CSubmodelCalculation calc = Calc();
    ASSERT_TRUE(calc.CheckSquare());
    EXPECT_EQ(m_data.m_nUnknownCount, 2);
    EXPECT_EQ(m_data.m_nUsedRowCount, 2);
    ASSERT_TRUE(calc.SolveActivities());
    // 2y + z = 110, y - z = -20  =>  y = 30, z = 50
    EXPECT_NEAR(Activity("SCDUY"), 30.0, 1e-12);
    EXPECT_NEAR(Activity("SCDUZ"), 50.0, 1e-12);
    EXPECT_EQ(m_data.FindColumn("SCDUY")->m_nState, SMC_STATE_CALCULATED);
    EXPECT_EQ(Activity("SCDUX"), 100.0);
    // Calculated activities are unknowns again for the next Calc.
    EXPECT_TRUE(calc.CheckSquare());
    EXPECT_EQ(m_data.m_nUnknownCount, 2);
}

TEST_F(SubmodelCalculationTest, BlocksThatCannotBeSolvedChangeNothing)
{
    Columns({{"SCDUY", NO}, {"SCDUZ", NO}, {"RHS", NO}});
    CSubmodCalcRow& first = Row("VBALA", true, {{"SCDUY", 1.0}, {"SCDUZ", 1.0}, {"RHS", 1.0}});
    CSubmodelCalculation calc = Calc();
    EXPECT_FALSE(calc.CheckSquare()) << "two unknowns, one used row";

    // A used row with only a right-hand side loses its Use flag.
    CSubmodCalcRow& rhsOnly = Row("VBALB", true, {{"RHS", 3.0}});
    EXPECT_FALSE(calc.CheckSquare());
    EXPECT_FALSE(rhsOnly.m_bUse);

    // Proportional rows: message 549, activities untouched.
    Row("VBALC", true, {{"SCDUY", 2.0}, {"SCDUZ", 2.0}, {"RHS", 1.0}});
    ASSERT_TRUE(calc.CheckSquare());
    EXPECT_FALSE(calc.SolveActivities());
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("Unable to find a solution"), -1);
    EXPECT_EQ(Activity("SCDUY"), NO);

    // A placeholder anywhere makes the block unsolvable whatever the counts.
    first.FindEntry("SCDUY")->m_dValue = -999.0;
    EXPECT_FALSE(calc.CheckSquare());
    EXPECT_EQ(m_data.m_nPlaceholderCount, 1);
    EXPECT_TRUE(first.m_bHasPlaceholder);
}

TEST_F(SubmodelCalculationTest, PropertiesFollowTheActivities)
{
    Columns({{"SCDUARL", 60.0}, {"SCDUBAH", 40.0}, {"SCDUZER", 0.0}, {"RHS", NO}});
    // A recursion row: the 999 placeholder closes the row: -(0.01*60 + 0.03*40) / 100.
    Columns({{"SCDULSR", 100.0}});
    CSubmodCalcRow& recursion =
        Row("RSULLSR", false, {{"SCDUARL", 0.01}, {"SCDUBAH", 0.03}, {"SCDULSR", 999.0, SMC_STATE_TABLE}});
    // A zero-activity placeholder column keeps its value.
    CSubmodCalcRow& idle = Row("RSPGLSR", false, {{"SCDUARL", 1.0}, {"SCDUZER", 999.0}});
    CSubmodCalcRow& balance = Row("VBALLSR", true, {{"SCDUARL", -0.5}, {"SCDUBAH", -0.25}, {"RHS", 0.0}});
    CSubmodCalcRow& average = Row("PSULA", false, {{"SCDUARL", 2.0}, {"SCDUBAH", 4.0}});
    CSubmodCalcRow& noWeight = Row("PSPGA", false, {{"SCDUZER", 3.0}});
    CSubmodCalcRow& noDenominator = Row("PRONN", false, {{"SCDUARL", 1.0}});
    CSubmodelCalculation calc = Calc();
    ASSERT_TRUE(calc.PropagateProperties());
    EXPECT_NEAR(recursion.FindEntry("SCDULSR")->m_dValue, -0.018, 1e-15);
    EXPECT_EQ(recursion.FindEntry("SCDULSR")->m_nState, SMC_STATE_CALCULATED);
    EXPECT_EQ(idle.FindEntry("SCDUZER")->m_dValue, 999.0);
    EXPECT_DOUBLE_EQ(balance.m_dBalance, -40.0);
    EXPECT_DOUBLE_EQ(average.m_dBalance, (2.0 * 60 + 4.0 * 40) / 100.0);
    EXPECT_EQ(noWeight.m_dBalance, NO);
    EXPECT_EQ(noDenominator.m_dBalance, NO);
    EXPECT_EQ(idle.m_dBalance, NO) << "a 999 in a balance row leaves no balance";
}

TEST_F(SubmodelCalculationTest, PcalcResolversSetPoolPropertiesFromTheirSources)
{
    Columns({{"SCDULSR", 100.0}, {"SCDUHDS", 50.0}, {"RHS", NO}});
    CSubmodCalcRow& source = Row("RSULLSR", false, {{"SCDULSR", 0.4, SMC_STATE_CALCULATED, 999.0}});
    CSubmodCalcRow& target = Row("ESULHDS", true, {{"SCDUHDS", -999.0, SMC_STATE_UNSET}});
    auto resolver = std::make_unique<CPCalcResolver>("SUL", "HDS", "LSR");
    resolver->m_dSlope = 0.1;
    resolver->m_dIntercept = 0.02;
    m_data.m_resolvers.push_back(std::move(resolver));
    CSubmodelCalculation calc = Calc();
    ASSERT_TRUE(calc.ApplyPCalcResolvers());
    EXPECT_DOUBLE_EQ(target.FindEntry("SCDUHDS")->m_dValue, -(0.1 * 0.4 + 0.02));

    // A source still at 999 changes nothing.
    target.FindEntry("SCDUHDS")->m_dValue = -999.0;
    source.FindEntry("SCDULSR")->m_dValue = 999.0;
    calc.ApplyPCalcResolvers();
    EXPECT_EQ(target.FindEntry("SCDUHDS")->m_dValue, -999.0);
}

TEST(SubmodelValueChange, StatesMoveByTheChangeRule)
{
    struct Case
    {
        int state;
        double old;
        double typed;
        int expected;
        double tableAfter;
    } cases[] = {
        {SMC_STATE_UNSET, -999.0, 2.0, SMC_STATE_ENTERED, NO},
        {SMC_STATE_TABLE, 2.5, 999.0, SMC_STATE_CHANGED, 2.5},
        {SMC_STATE_TABLE, 999.0, 4.0, SMC_STATE_CALCULATED, NO},
        {SMC_STATE_CHANGED, 4.0, 2.5, SMC_STATE_TABLE, 2.5},
        {SMC_STATE_ENTERED, 4.0, -999.0, SMC_STATE_UNSET, NO},
        {SMC_STATE_IMPORTED, 4.0, 5.0, SMC_STATE_ENTERED, NO},
        {SMC_STATE_IMPORTED, 4.0, -999.0, SMC_STATE_UNSET, NO},
        {SMC_STATE_CALCULATED, 4.0, 5.0, SMC_STATE_CALCULATED, NO},
    };
    for (const Case& c : cases)
    {
        CSubmodCalcCol entry("C");
        entry.m_nState = c.state;
        entry.m_dValue = c.old;
        entry.m_dTableValue = c.state == SMC_STATE_CHANGED ? 2.5 : NO;
        CSubmodelCalculation::ApplyValueChange(entry, c.typed);
        EXPECT_EQ(entry.m_nState, c.expected) << c.state << " " << c.old << " -> " << c.typed;
        EXPECT_EQ(entry.m_dTableValue, c.tableAfter) << c.state;
        EXPECT_EQ(entry.m_dValue, c.typed);
    }
}

std::unique_ptr<CRowColValue> Input(const char* row, const char* column, double value)
{
    auto input = std::make_unique<CRowColValue>(row, column);
    input->m_dValue = value;
    return input;
}

TEST_F(SubmodelCalculationTest, EvaluationAppliesInputsAndAnswersByCode)
{
    testsupport::TempFolder folder("smc");
    Columns({{"SCDUX", 5.0}, {"SCDUY", NO}, {"RHS", NO}});
    CSubmodCalcRow& row = Row("VBALA", true, {{"SCDUX", 1.0}, {"SCDUY", 1.0}, {"RHS", 10.0}});
    SmcEvaluationResults results;
    struct Case
    {
        const char* what;
        std::vector<std::tuple<const char*, const char*, double>> inputs;
        bool solve;
        int code;
    } cases[] = {
        {"an unknown row comes before its column", {{"NOROW", "NOCOL", 1.0}}, true, SMC_EVALUATE_UNKNOWN_ROW},
        {"an unknown activity column", {{"ActivityRow", "NOCOL", 1.0}}, true, SMC_EVALUATE_UNKNOWN_COLUMN},
        {"a new coefficient of an unknown column", {{"VBALA", "NOCOL", 1.0}}, true, SMC_EVALUATE_UNKNOWN_COLUMN},
        {"removing what is not there does nothing", {{"VBALA", "NOCOL", NO}}, false, SMC_EVALUATE_DONE},
        {"not square", {{"ActivityRow", "SCDUX", NO}}, true, SMC_EVALUATE_NOT_SQUARE},
        {"singular", {{"ActivityRow", "SCDUX", 5.0}, {"VBALA", "SCDUY", 0.0}}, true, SMC_EVALUATE_NO_SOLUTION},
        {"solved", {{"VBALA", "SCDUY", 2.0}}, true, SMC_EVALUATE_DONE},
    };
    for (const Case& c : cases)
    {
        std::vector<std::unique_ptr<CRowColValue>> inputs;
        for (const auto& [r, col, v] : c.inputs)
            inputs.push_back(Input(r, col, v));
        EXPECT_EQ(Calc().Evaluate(inputs, "", c.solve, results), c.code) << c.what;
    }
    // x = 5 entered, 5 + 2 y = 10.
    EXPECT_DOUBLE_EQ(Activity("SCDUY"), 2.5);
    ASSERT_EQ(results.rowInfo.size(), 1u);
    EXPECT_TRUE(results.rowInfo[0]->m_bUse);
    EXPECT_EQ(results.values[0]->m_strRow, "ActivityRow");
    EXPECT_EQ(results.values.size(), 3u + 3u);

    // Removing an existing coefficient, and an emptied activity.
    std::vector<std::unique_ptr<CRowColValue>> inputs;
    inputs.push_back(Input("VBALA", "SCDUY", NO));
    inputs.push_back(Input("ActivityRow", "SCDUX", NO));
    EXPECT_EQ(Calc().Evaluate(inputs, "", false, results), SMC_EVALUATE_DONE);
    EXPECT_EQ(row.FindEntry("SCDUY"), nullptr);
    EXPECT_EQ(m_data.FindColumn("SCDUX")->m_nState, SMC_STATE_UNSET);
    EXPECT_TRUE(results.values.empty());

    // Saving: into a folder that is not there fails with 6; else the file reads back.
    inputs.clear();
    EXPECT_EQ(Calc().Evaluate(inputs, (folder / "none/x.smc").c_str(), false, results), SMC_EVALUATE_SAVE_FAILED);
    EXPECT_EQ(Calc().Evaluate(inputs, (folder / "x.smc").c_str(), false, results), SMC_EVALUATE_DONE);
    CSmcFile back;
    CString error;
    ASSERT_TRUE(back.Load((folder / "x.smc").c_str(), error)) << error.GetString();
    EXPECT_EQ(back.FindRow("VBALA")->FindEntry("SCDUY"), nullptr);
}

TEST_F(SubmodelCalculationTest, EvaluationResolvesPoolChainsAndListsPoolPropertiesInOrder)
{
    // One used pool balance (LSR) whose sulphur a recursion row carries;
    // HDS is made from LSR and KER from HDS, listed before HDS.
    Columns({{"SCDUARL", 100.0}, {"SCDULSR", NO}, {"RHS", NO}});
    Row("RBALLSR", true, {{"SCDUARL", 1.0}, {"SCDULSR", -1.0}, {"RHS", 0.0}});
    Row("RSULLSR", false, {{"SCDUARL", -0.4}, {"SCDULSR", 999.0}});
    for (const auto& [first, second, slope] : {std::tuple{"KER", "HDS", 2.0}, std::tuple{"HDS", "LSR", 0.5}})
    {
        auto r = std::make_unique<CPCalcResolver>("SUL", first, second);
        r->m_dSlope = slope;
        m_data.m_resolvers.push_back(std::move(r));
    }
    // Only resolvers whose first pool is a balance code are worked on; KER's
    // row comes first, so its resolver waits a pass for HDS.
    Row("VBALKER", false, {{"SCDUARL", 0.0}});
    Row("VBALHDS", false, {{"SCDUARL", 0.0}});
    auto blend = std::make_unique<CRowColValue>("LSR", "SPG");
    blend->m_dValue = 0.7;
    m_data.m_blendValues.push_back(std::move(blend));

    SmcEvaluationResults results;
    std::vector<std::unique_ptr<CRowColValue>> none;
    ASSERT_EQ(Calc().Evaluate(none, "", true, results), SMC_EVALUATE_DONE);
    std::vector<std::tuple<CString, CString, double>> got;
    for (const auto& p : results.poolProperties)
        got.emplace_back(p->m_strRow, p->m_strColumn, p->m_dValue);
    const std::vector<std::tuple<CString, CString, double>> expected = {
        {"HDS", "SUL", 0.2}, {"KER", "SUL", 0.4}, {"LSR", "SPG", 0.7}, {"LSR", "SUL", 0.4}};
    EXPECT_EQ(got, expected);
}

} // namespace
