/*
 * Checks which tables and rows an analysis writes, how basket entries are kept in order, and how
 * the bound maps reach a problem. In the fixture tests, Fill builds solves in memory,
 * WriteAnalysisHeader hands finished tables to the analysis's store callback, and RecordingStore
 * keeps them for the assertions. The basket and bound tests stand alone, but the latter works
 * through the maps of the global theApp, so it clears them before use.
 */
#include "analysis/base/SolutionAnalysis.h"
#include "appcore/QUOR32App.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/nlmodel/QVTMgr.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// The tables the writers hand over, by name; `refuse` names one the store refuses.
struct RecordingStore
{
    // Keyed by table name, so a table handed over twice would keep just its latest rows, while
    // `order` would list both calls.
    std::map<CString, AnalysisTableRows> tables;
    std::vector<CString> order;
    CString refuse;

    AnalysisTableStore Make()
    {
        // The callback captures this store by pointer, so the store must stay in place for as long
        // as the callback may run.
        return [this](const AnalysisTableRows& rows, CString& error)
        {
            // Noted before the refusal is decided, so a refused table still shows up as the last
            // one attempted.
            order.push_back(rows.table);
            if (rows.table == refuse)
            {
                error = "refused";
                return FALSE;
            }
            tables[rows.table] = rows;
            return TRUE;
        };
    }
    // Answers 0 for a table that was never stored as well as for one stored empty; tests that must
    // tell them apart ask tables.count.
    std::size_t Rows(const char* table) const
    {
        const auto it = tables.find(table);
        return it == tables.end() ? 0 : it->second.rows.size();
    }
};

class AnalysisFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        analysis.m_store = store.Make();
        // Distinct values, so that a swap of the solution and case columns would show in the
        // result rows.
        analysis.m_nSolutionID = 7;
        analysis.m_nCaseID = 3;
        analysis.m_strAnalysisTable = "PrRangeAnalysis";
    }
    // `solves` solves with `variables` variables and one OBJFN display each.
    void Fill(int solves, int variables)
    {
        for (int s = 0; s < solves; ++s)
        {
            CAnalysisInfo& info = analysis.AddAnalysisInfo();
            info.m_strAnalysisName = "Maximize ObjFn";
            info.m_strText = "Maximize";
            // The value encodes both indexes: solve 2, variable 3 gives 10 * 2 + 3 = 23. The names
            // and numbers repeat from solve to solve, which lets the tests see whether a variable
            // is listed once or per solve.
            for (int v = 0; v < variables; ++v)
                info.AddVariable(CString("V") + CString(std::to_string(v).c_str()), v, 10.0 * s + v);
            info.AddDisplay("OBJFN", 0, 100.0 + s);
        }
    }
    // Declared before `analysis` and so destroyed after it, since the analysis holds a callback
    // into the store.
    RecordingStore store;
    CSolutionAnalysis analysis;
};

TEST_F(AnalysisFixture, WritesOneHeaderRowAndEveryResultOfEverySolve)
{
    Fill(3, 4);
    ASSERT_TRUE(analysis.WriteAnalysisHeader());
    EXPECT_EQ(store.Rows("PrSolutionAnalysis"), 1u);
    EXPECT_EQ(store.Rows("PrRangeAnalysis"), 1u);
    EXPECT_EQ(store.Rows("PrAnalysis"), 3u);
    // The four variables are listed once, although three solves added them; their results are per
    // solve, 3 * 4 = 12.
    EXPECT_EQ(store.Rows("PrAnalysisVariable"), 4u);
    EXPECT_EQ(store.Rows("PrAnalysisVariableResult"), 12u);
    EXPECT_EQ(store.Rows("PrDisplay"), 1u);
    EXPECT_EQ(store.Rows("PrAnalysisDisplayResult"), 3u);
    // Range type 0: no RangeTypeID column and no index table.
    EXPECT_EQ(store.tables["PrRangeAnalysis"].fields.size(), 2u);
    EXPECT_EQ(store.tables.count("PrAnalysisVariableIndex"), 0u);
    const auto& result = store.tables["PrAnalysisVariableResult"].rows;
    // Row 11 is the last of the twelve, solve 2 and variable 3. Analysis numbers start at 0, so
    // the third solve is 2.
    EXPECT_EQ(result[11][2].integer, 2); // AnalysisID of the third solve
    EXPECT_EQ(result[11][3].integer, 3);
    EXPECT_DOUBLE_EQ(result[11][4].number, 23.0);
    EXPECT_EQ(result[0][0].integer, 7);
    EXPECT_EQ(result[0][1].integer, 3);
}

TEST_F(AnalysisFixture, ARangeTypeAddsItsColumnAndTheIndexTable)
{
    analysis.m_nRangeTypeID = 4;
    Fill(2, 2);
    ASSERT_TRUE(analysis.WriteAnalysisHeader());
    // Stops the test here if the column is absent, because the next line reads index 2 of the row.
    ASSERT_EQ(store.tables["PrRangeAnalysis"].fields.size(), 3u);
    EXPECT_EQ(store.tables["PrRangeAnalysis"].rows[0][2].integer, 4);
    EXPECT_EQ(store.Rows("PrAnalysisVariableIndex"), 2u);
}

TEST_F(AnalysisFixture, ExcludedEntriesAreLeftOutButAnExcludedObjfnDisplayIsKept)
{
    Fill(1, 2);
    CAnalysisInfo& info = *analysis.m_analyses[0];
    info.m_arrVariables[1]->m_bExcluded = 1;
    info.m_arrDisplays[0]->m_bExcluded = 1; // "OBJFN": stored all the same
    // The exception for the objective goes by exact case: this lower-case entry is excluded and
    // does get left out, so one display row remains.
    info.AddDisplay("objfn", 1, 5).m_bExcluded = 1;
    ASSERT_TRUE(analysis.WriteAnalysisHeader());
    EXPECT_EQ(store.Rows("PrAnalysisVariable"), 1u);
    EXPECT_EQ(store.Rows("PrAnalysisVariableResult"), 1u);
    ASSERT_EQ(store.Rows("PrDisplay"), 1u);
    EXPECT_EQ(store.tables["PrDisplay"].rows[0][3].text, "OBJFN");
}

TEST_F(AnalysisFixture, NoSolvesStillWritesTheHeaderAndTheEmptyTables)
{
    ASSERT_TRUE(analysis.WriteAnalysisHeader());
    EXPECT_EQ(store.Rows("PrSolutionAnalysis"), 1u);
    // The count shows that the table was handed over; the row count alone would also be 0 if it
    // had been skipped.
    EXPECT_EQ(store.tables.count("PrAnalysis"), 1u);
    EXPECT_EQ(store.Rows("PrAnalysis"), 0u);
}

TEST_F(AnalysisFixture, ARefusedTableEndsTheWritingAndNothingAfterItIsStored)
{
    Fill(2, 2);
    // A table from the middle of the sequence, so that there is one stored before it and one due
    // after it to check.
    store.refuse = "PrAnalysisVariableResult";
    EXPECT_FALSE(analysis.WriteAnalysisHeader());
    EXPECT_EQ(store.tables.count("PrAnalysisVariable"), 1u); // stored before
    EXPECT_EQ(store.tables.count("PrAnalysisVariableResult"), 0u);
    EXPECT_EQ(store.order.back(), "PrAnalysisVariableResult");
    EXPECT_EQ(store.tables.count("PrDisplay"), 0u);
}

TEST(BasketRecords, AddBasketInfoKeepsTheFirstEntryAndTheOrder)
{
    CFeedstockBasketInfoDataBlock block;
    block.m_nSolutionID = 2;
    EXPECT_EQ(block.AddBasketInfo("Min Feeds", "ABC", 1, 10), 0);
    EXPECT_EQ(block.AddBasketInfo("!Base", "abc", 2, 20), 0);
    EXPECT_EQ(block.AddBasketInfo("!Base", "ABC", 3, 30), 0);
    // Solve and feedstock together form the key, compared with regard to case. A repeat answers -1
    // and its 9 does not replace the 3 stored earlier.
    EXPECT_EQ(block.AddBasketInfo("!Base", "ABC", 9, 90), -1);
    ASSERT_EQ(block.m_arrInfo.size(), 3u);
    // Entries are sorted by solve and then by feedstock, not kept in the order added: "!" comes
    // before "M".
    EXPECT_EQ(block.m_arrInfo[0]->m_strSolve, "!Base");
    EXPECT_EQ(block.m_arrInfo[0]->m_strFeedstock, "ABC"); // upper case before lower case
    EXPECT_DOUBLE_EQ(block.m_arrInfo[0]->m_dValue, 3);
    EXPECT_EQ(block.m_arrInfo[1]->m_strFeedstock, "abc");
    EXPECT_EQ(block.m_arrInfo[2]->m_strSolve, "Min Feeds");
}

// The analysis maps the nonlinear solve applies before it solves.
TEST(AnalysisBoundOverrides, SetColumnBoundsThenRowLimitsAndEmptyTheMaps)
{
    IQVTMgr problem;
    const int x = problem.AddColumn("PURCABC");
    problem.Columns()[x].m_dUpper = 100;
    const int both = problem.AddColumn("BOTH");
    problem.AddRow("BOTH", 'L');
    const int cap = problem.AddRow("CAPLIM", 'L');
    problem.Rows()[cap].m_dRhs = 50;
    CQlav qlav;
    qlav.m_pProblem = &problem;
    // The maps outlive a single test, so entries left by an earlier one would otherwise be applied
    // here too.
    theApp.ClearAnalysisMaps();
    theApp.m_ColumnMaxMap["PURCABC"] = 40;
    theApp.m_ColumnMinMap["PURCABC"] = 1e30; // no value: nothing set
    theApp.m_ColumnMaxMap["BOTH"] = 7;       // a column and a row: the column only
    theApp.m_ColumnMinMap["CAPLIM"] = 10;    // a row's lower limit: a range on the L row
    // Matches neither a column nor a row; the entry is dropped with the rest when the maps are
    // emptied.
    theApp.m_ColumnMaxMap["NOSUCH"] = 1;
    EXPECT_EQ(qlav.ApplyAnalysisBoundOverrides(), 1);
    EXPECT_DOUBLE_EQ(problem.Columns()[x].m_dUpper, 40);
    EXPECT_DOUBLE_EQ(problem.Columns()[x].m_dLower, 0);
    EXPECT_DOUBLE_EQ(problem.Columns()[both].m_dUpper, 7);
    // The row keeps its right-hand side of 50 as upper limit and gains 10 as lower limit.
    EXPECT_DOUBLE_EQ(problem.Rows()[cap].GetLowerLimit(), 10);
    EXPECT_DOUBLE_EQ(problem.Rows()[cap].GetUpperLimit(), 50);
    EXPECT_TRUE(theApp.m_ColumnMaxMap.empty());
    EXPECT_TRUE(theApp.m_ColumnMinMap.empty());
    // The problem is a local of this test, so the solver lets go of it before either is destroyed.
    qlav.m_pProblem = nullptr;
}

} // namespace
