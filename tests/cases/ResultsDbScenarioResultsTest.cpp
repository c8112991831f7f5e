// Scenario conditions over stored results read from the results database:
// the result tables turned into case results, and a condition that cannot
// get its results reported instead of counted as met or not met.
#include "appcore/ResultsDatabase.h"
#include "appcore/Services.h"
#include "cases/ResultsDbScenarioResults.h"
#include "cases/ScenarioExecutionLogic.h"

#include <gtest/gtest.h>

namespace
{
// A results database holding fixed PrCase, PrPrimalColumn and PrPrimalRow rows.
class CFixedResultsDatabase : public CUnavailableResultsDatabase
{
public:
    // The three tables are public, fixed answers. m_bFailRows makes only PrPrimalRow unreadable,
    // and m_nReads lets a test see whether results were fetched again.
    CResultsTable m_case, m_columns, m_rows;
    bool m_bFailRows = false;
    int m_nReads = 0;

    CFixedResultsDatabase()
    {
        // The cells of a row match the columns by position. Case 3, the parent, has status 5,
        // which the conditions see as Infeasible. Case 4 has status 1 and objective 10. Case 1 has
        // no row, so a Base reference finds nothing.
        m_case.m_columns = {{"CaseID"}, {"SolutionStatus"}, {"ObjectiveFunction"}};
        m_case.m_rows = {{3LL, 5LL, 2000.0}, {4LL, 1LL, 10.0}};
        m_columns.m_columns = {{"CaseID"},  {"PeriodID"}, {"ColumnName"},   {"Activity"},
                               {"LoBound"}, {"HiBound"},  {"MarginalValue"}};
        // PURCANS has a different activity in each period and in the parent (12.5, 20 and 99), so
        // a value taken from the wrong period or case shows up.
        m_columns.m_rows = {{4LL, 1LL, CString("PURCANS"), 12.5, 0.0, 100.0, -3.0},
                            {4LL, 2LL, CString("PURCANS"), 20.0, 0.0, 100.0, -1.0},
                            {3LL, 1LL, CString("PURCANS"), 99.0, 0.0, 100.0, 0.0}};
        m_rows.m_columns = {{"CaseID"}, {"PeriodID"}, {"RowName"},      {"Activity"},
                            {"LoRHS"},  {"HiRHS"},    {"MarginalValue"}};
        // HiRHS is held as text on purpose of the data shape: the condition HiRHS:2 == 100 holds
        // only if the text is turned into a number.
        m_rows.m_rows = {{4LL, 2LL, CString("CCAPCRD"), 90.0, 0.0, CString("100"), 6.0}};
    }
    BOOL IsAvailable() override { return TRUE; }
    BOOL ReadTable(const CString&, const CResultsQuery& query, CResultsTable& out) override
    {
        // Failed reads are counted too. The table is picked by query.table alone, and an unknown
        // name gives FALSE like an unreadable one.
        ++m_nReads;
        if (query.table == "PrCase")
            out = m_case;
        else if (query.table == "PrPrimalColumn")
            out = m_columns;
        else if (query.table == "PrPrimalRow" && !m_bFailRows)
            out = m_rows;
        else
            return FALSE;
        return TRUE;
    }
};

// Case 4 under parent 3, base 1.
BOOL Evaluate(const char* condition, const IScenarioResults& results, bool& bMet, CString& error)
{
    CScenarioExecutionLogic logic(condition, 4);
    logic.SetCaseNumber(4);
    logic.SetParentCase(3);
    logic.SetBaseCase(1);
    return EvaluateScenarioCondition(logic, results, bMet, error);
}
} // namespace

TEST(ResultsDbScenarioResults, HeadlessResultsDatabaseFailsTheConditionWithItsReason)
{
    Services::Get();
    // Starts as true, so the check for false below proves that the failing call cleared it.
    bool bMet = true;
    CString error;
    EXPECT_FALSE(Evaluate("Parent:OBJFN > 1000", GetScenarioResults(), bMet, error));
    EXPECT_FALSE(bMet);
    // The message has to name both cases: 4, whose condition is evaluated, and 3, the parent whose
    // results it needs.
    EXPECT_NE(error.Find("case 4"), -1) << error.GetString();
    EXPECT_NE(error.Find("not available"), -1) << error.GetString();
    EXPECT_NE(error.Find("stored results of case 3"), -1) << error.GetString();

    // A condition that reads no results needs no database.
    EXPECT_TRUE(Evaluate("1", GetScenarioResults(), bMet, error)) << error.GetString();
    EXPECT_TRUE(bMet);
}

TEST(ResultsDbScenarioResults, ResultTablesGiveTheCaseResults)
{
    CFixedResultsDatabase db;
    CResultsDbScenarioResults results(&db, "results.db");
    // PURC:ANS stands for the column PURCANS and CCAP:CRD for the row CCAPCRD. Without a period
    // number the value of period 1 is used, so Activity is 12.5 and Activity:2 is 20. DJ and PI
    // both come from MarginalValue, the first for a column and the second for a row.
    struct Row
    {
        const char* condition;
        bool met;
    } rows[] = {
        {"OBJFN == 10 && Parent:Infeasible && !Infeasible", true},
        {"PURC:ANS:Activity == 12.5 && PURC:ANS:Activity:2 == 20", true},
        {"PURC:ANS:DJ:2 == (-1) && PURC:ANS:HiBound == 100", true},
        {"CCAP:CRD:PI:2 == 6 && CCAP:CRD:HiRHS:2 == 100", true},
        {"Parent:PURC:ANS:Activity < 50", false},
    };
    for (const Row& r : rows)
    {
        // Starts as the opposite of the expected answer, so a call that leaves it untouched fails
        // the check.
        bool bMet = !r.met;
        CString error;
        EXPECT_TRUE(Evaluate(r.condition, results, bMet, error)) << r.condition << ": " << error.GetString();
        EXPECT_EQ(bMet, r.met) << r.condition;
    }
    // Results read once are kept.
    const int reads = db.m_nReads;
    // Case 4 was loaded by the conditions above, so finding it again must not raise the read
    // count.
    EXPECT_NE(results.FindCaseResult(4), nullptr);
    EXPECT_EQ(db.m_nReads, reads);
}

TEST(ResultsDbScenarioResults, MissingResultsAreReportedNotPassed)
{
    CFixedResultsDatabase db;
    CResultsDbScenarioResults results(&db);
    // Three ways to lack results: case 1 has no row in PrCase, the row table cannot be read, and
    // the column PURCXYZ does not exist. The second fails although OBJFN itself needs only the
    // objective, because a case with a table missing is not used in part.
    struct Row
    {
        const char* condition;
        bool failRows;
        const char* message;
    } rows[] = {
        {"Base:OBJFN > 0", false, "holds no stored results of case 1"},
        {"OBJFN > 0", true, "(table PrPrimalRow)"},
        {"PURC:XYZ:Activity > 0", false, "no value for PURC:XYZ:Activity"},
    };
    for (const Row& r : rows)
    {
        db.m_bFailRows = r.failRows;
        // Results are kept once read, so without the reset case 4 could be answered from an
        // earlier row's reads and the new m_bFailRows would have no effect.
        results.Reset();
        bool bMet = true;
        CString error;
        EXPECT_FALSE(Evaluate(r.condition, results, bMet, error)) << r.condition;
        EXPECT_FALSE(bMet) << r.condition;
        EXPECT_NE(error.Find(r.message), -1) << r.condition << ": " << error.GetString();
    }

    // A case the tree does not give (no parent) is refused too.
    CScenarioExecutionLogic logic("Parent:OBJFN > 0", 4);
    // Neither SetParentCase nor SetBaseCase is called, so the Parent reference has no case number
    // to look up.
    logic.SetCaseNumber(4);
    bool bMet = true;
    CString error;
    EXPECT_FALSE(EvaluateScenarioCondition(logic, results, bMet, error));
    EXPECT_NE(error.Find("Parent:OBJFN"), -1) << error.GetString();
}

TEST(ResultsDbScenarioResults, InstalledSourceReplacesTheDatabase)
{
    CInMemoryScenarioResults memory;
    CScenarioCaseResult r;
    r.m_nCase = 3;
    r.m_dObjective = 2000;
    // Only case 3 is stored. That is enough for case 4's condition, because it refers to nothing
    // but its parent.
    memory.Store(r);
    SetScenarioResults(&memory);
    bool bMet = false;
    CString error;
    EXPECT_TRUE(Evaluate("Parent:OBJFN > 1000", GetScenarioResults(), bMet, error)) << error.GetString();
    EXPECT_TRUE(bMet);
    // A null source brings back the database one, which the address comparison confirms. It also
    // takes the local object out of use before the test ends.
    SetScenarioResults(nullptr);
    EXPECT_EQ(&GetScenarioResults(), &GetResultsDbScenarioResults());
}
