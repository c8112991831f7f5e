// The solution files both solver paths write after a solve: every record's
// status, limits, activity, slack and dual over a small LP with a free row
// between constrained rows, L, G, E and ranged rows tight and slack, columns
// at each bound; unbounded and infeasible variants; a periodic model's OBJFN00
// coefficients; the null solution of LOAD and the row-record cross reference.
#include "SolutionFileFixtures.h"
#include "SolverTestSupport.h"

#include "appcore/QUOR32App.h"
#include "formats/SolutionFile.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "solvers/SolutionRecords.h"
#include "solvers/SolveLp.h"
#include "solvers/SolverSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace solvertest;

namespace
{

// Runs small LPs through SolveLp and compares the solution file left behind, record by record,
// with tables of expected values. Solve carries out one complete run in a model folder, a LOAD
// step followed by an LP step, and returns the parsed SOLUTION.FIL; ExpectRecords and ExpectValue
// then check it. Records stand in file order, the objective first, then the other rows, then the
// columns, so the tests address them by position. The model type and the solver switch belong to
// the application and not to a folder, which is why whoever changes one sets it back. Other tests
// read the raw bytes, the row cross reference or call the status rules directly.
constexpr double kInf = 1e30; // an infinite limit as the file holds it
constexpr SolverPath kPaths[] = {SolverPath::First, SolverPath::Second};

CModelSettingValues& Settings()
{
    return CreateApplicationModel(theApp).m_settings;
}

// One expected record. The six values keep the file's order, activity first and limits third and
// fourth; the failure texts count them from 1, so "value 6" is values[5].
struct Expected
{
    const char* name;
    int status;
    double values[6];
};

// Infinite limits are recognised by the solution file's own predicates, so a test can write kInf
// without knowing the exact number stored. Finite values get a tolerance that is absolute up to 1
// and relative above it: an expected 0 allows 1e-5, an expected 18 allows 1.8e-4.
void ExpectValue(double actual, double expected, const char* what)
{
    if (expected >= kInf)
        EXPECT_TRUE(IsSolutionPlusInfinity(actual)) << what << " = " << actual;
    else if (expected <= -kInf)
        EXPECT_TRUE(IsSolutionMinusInfinity(actual)) << what << " = " << actual;
    else
        EXPECT_NEAR(actual, expected, 1e-5 * std::max(1.0, std::fabs(expected))) << what;
}

void ExpectRecords(const SolutionFileData& data, const std::vector<Expected>& expected)
{
    // The count must match before the loop, which indexes both lists with the same k. A fatal
    // failure leaves only this helper; the calling test goes on.
    ASSERT_EQ(data.records.size(), expected.size());
    static const char* const kValueNames[6] = {"value 1", "value 2", "value 3", "value 4", "value 5", "value 6"};
    for (size_t k = 0; k < expected.size(); ++k)
    {
        const SolutionRecord& r = data.records[k];
        const Expected& e = expected[k];
        SCOPED_TRACE(std::string("record ") + std::to_string(k) + " " + e.name);
        // A record carries its own position, counted from 0 through rows and columns without a
        // restart at the first column.
        EXPECT_EQ(r.index, static_cast<int>(k));
        EXPECT_EQ(r.name, e.name);
        EXPECT_EQ(r.status, e.status);
        for (int v = 0; v < 6; ++v)
            ExpectValue(r.values[v], e.values[v], kValueNames[v]);
    }
}

// The LP step's solution file, and the objective the step handed back when asked.
SolutionFileData Solve(SolverPath path, const char* mps, int modelType, int expectedResult, ModelFolder& folder,
                       double* objective = nullptr)
{
    // The checks in this function are EXPECT and not ASSERT because gtest's fatal assertions need
    // a function returning void. After a failed step the function therefore still reads the file
    // and restores the model type.
    std::string error;
    SolutionFileData data;
    EXPECT_TRUE(folder.WriteMatrix(mps, error)) << error;
    folder.WriteConfig();
    PrepareRun(path);
    // Set before LOAD, so that the load and the LP step both run under the same model type.
    Settings().m_ModelType.SetValue(modelType);
    // LOAD reports SOLVELP_OPTIMAL even for the unbounded and infeasible models; expectedResult
    // concerns the LP step alone.
    EXPECT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
    double solved = 0;
    EXPECT_EQ(SolveLp(folder.Dir(), "nul", "", false, solved), expectedResult);
    if (objective != nullptr)
        *objective = solved;
    CString message;
    // The file is read whatever the step's result was, since unbounded and infeasible runs also
    // have to leave a readable one.
    EXPECT_TRUE(ReadSolutionFile(CString(folder.File("SOLUTION.FIL")), data, message)) << message.str();
    // Without this the next test in the same process would inherit the type, for instance 3 from
    // the periodic test.
    Settings().m_ModelType.SetValue(MODELTYPE_STANDARD);
    return data;
}

TEST(SolutionFileWriter, EveryRecordOfAnOptimalLpOnBothPaths)
{
    // Rows: activity, slack (rhs - activity, rhs the upper limit of a ranged
    // row), lower and upper limit, minus d objective / d rhs, 0. Columns:
    // activity, cost, bounds, reduced cost, 0.
    const double obj = kWriterLpObjective;
    for (SolverPath path : kPaths)
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("writer");
        double solved = 0;
        const SolutionFileData data = Solve(path, kWriterLp, 0, SOLVELP_OPTIMAL, folder, &solved);
        // The row count includes the objective and the free row: OBJFN and the nine rows below it
        // make 10, and 11 columns bring the total to 21.
        EXPECT_EQ(data.header.rowRecords, 10);
        EXPECT_EQ(data.header.totalRecords, 21);
        EXPECT_EQ(data.header.statusCode, "OP");
        EXPECT_EQ(data.header.statusText, "Unique OPTIMAL Basic Solution");
        EXPECT_NEAR(data.header.objective, obj, 1e-5);
        // The objective handed back by the step is held to 1e-9, much tighter than the 1e-5
        // allowed for the numbers that went through the file.
        EXPECT_NEAR(solved, obj, 1e-9);
        // The first path's objective record carries 1 and 1, the second path's
        // the objective row's dual and 0.
        const double objDual = path == SolverPath::First ? 1 : 0;
        // Two entries traced: one more unit of LTIGHT's right-hand side lets B grow by 1 at cost
        // 2, so its fifth value is -2. A then has reduced cost 3 - 2 = 1, which fits a column held
        // at its upper bound. RBINDL's slack of 4 is measured from the top of its range, 6 - 2,
        // although the row is tight at the bottom.
        ExpectRecords(data, {
                                {"OBJFN", SOLSTAT_FREE, {obj, -obj, -kInf, kInf, objDual, objDual}},
                                {"LTIGHT", SOLSTAT_UPPER, {4, 0, -kInf, 4, -2, 0}},
                                {"FREE1", SOLSTAT_FREE, {7, -7, -kInf, kInf, 0, 0}},
                                {"LSLACK", SOLSTAT_BASIC, {3, 7, -kInf, 10, 0, 0}},
                                {"GTIGHT", SOLSTAT_LOWER, {2, 0, 2, kInf, 1, 0}},
                                {"GSLACK", SOLSTAT_BASIC, {1, -0.5, 0.5, kInf, 0, 0}},
                                {"EQ", SOLSTAT_FIXED, {3, 0, 3, 3, -1, 0}},
                                {"RBINDU", SOLSTAT_UPPER, {4, 0, 1, 4, -1, 0}},
                                {"RBINDL", SOLSTAT_LOWER, {2, 4, 2, 6, 1, 0}},
                                {"RSLACK", SOLSTAT_BASIC, {2, 3, 1, 5, 0, 0}},
                                {"A", SOLSTAT_UPPER, {3, 3, 0, 3, 1, 0}},
                                {"B", SOLSTAT_BASIC, {1, 2, 0, kInf, 0, 0}},
                                {"C", SOLSTAT_BASIC, {2, -1, 0, kInf, 0, 0}},
                                {"D", SOLSTAT_LOWER, {0, -2, 0, 5, -1, 0}},
                                {"E1", SOLSTAT_BASIC, {3, 1, 0, kInf, 0, 0}},
                                {"E2", SOLSTAT_LOWER, {0, 0, 0, kInf, -1, 0}},
                                {"G1", SOLSTAT_BASIC, {4, 1, 0, kInf, 0, 0}},
                                {"G2", SOLSTAT_BASIC, {2, -1, 0, kInf, 0, 0}},
                                {"G3", SOLSTAT_UPPER, {2, 1, 0, 2, 1, 0}},
                                {"G4", SOLSTAT_LOWER, {0, -1, 0, kInf, -1, 0}},
                                {"F", SOLSTAT_FIXED, {2, 1, 2, 2, 1, 0}},
                            });
    }
}

TEST(SolutionFileWriter, PeriodicModelsCarryTheObjfn00CoefficientOfEveryColumn)
{
    const double obj = kPeriodicLpObjective;
    for (SolverPath path : kPaths)
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("writer-periodic");
        const SolutionFileData data = Solve(path, kPeriodicLp, 1, SOLVELP_OPTIMAL, folder);
        const double objDual = path == SolverPath::First ? 1 : 0;
        // Value 6 of a column is its entry in the OBJFN001 or OBJFN002 row: 2 for X1, 3 for X2 and
        // -1 for P1 and P2. CAP's fifth value is -2 because X1 would take another unit of
        // capacity; X2, worth 3 per unit, keeps a reduced cost of 3 - 2 = 1 at its upper bound.
        ExpectRecords(data, {
                                {"OBJFN", SOLSTAT_FREE, {obj, -obj, -kInf, kInf, objDual, objDual}},
                                {"OBJFN001", SOLSTAT_FIXED, {0, 0, 0, 0, 1, 0}},
                                {"OBJFN002", SOLSTAT_FIXED, {0, 0, 0, 0, 1, 0}},
                                {"CAP", SOLSTAT_UPPER, {4, 0, -kInf, 4, -2, 0}},
                                {"X1", SOLSTAT_BASIC, {1, 0, 0, kInf, 0, 2}},
                                {"X2", SOLSTAT_UPPER, {3, 0, 0, 3, 1, 3}},
                                {"P1", SOLSTAT_BASIC, {2, 1, 0, kInf, 0, -1}},
                                {"P2", SOLSTAT_BASIC, {9, 1, 0, kInf, 0, -1}},
                            });
        // Model type 3 is periodic too; other types leave value 6 at 0.
        for (int type : {3, 0, 2})
        {
            SCOPED_TRACE(type);
            // Each type gets a folder of its own, so no saved problem or solution file of another
            // type can be picked up.
            ModelFolder again("writer-periodic-type");
            const SolutionFileData other = Solve(path, kPeriodicLp, type, SOLVELP_OPTIMAL, again);
            // Four rows (OBJFN, OBJFN001, OBJFN002, CAP) and four columns. The fixed positions
            // below depend on this: record 4 is X1 and record 7 is P2.
            ASSERT_EQ(other.records.size(), 8u);
            EXPECT_EQ(other.records[4].values[5], type == MODELTYPE_GLOBAL_PERIODIC ? 2 : 0);
            EXPECT_EQ(other.records[7].values[5], type == MODELTYPE_GLOBAL_PERIODIC ? -1 : 0);
        }
    }
}

TEST(SolutionFileWriter, UnboundedMarksTheDirectionAndInfeasibleMarksViolations)
{
    for (SolverPath path : kPaths)
    {
        SCOPED_TRACE(PathName(path));
        {
            ModelFolder folder("writer-unbounded");
            const SolutionFileData data = Solve(path, kWriterUnboundedLp, 0, SOLVELP_UNBOUNDED, folder);
            EXPECT_EQ(data.header.statusCode, "UN");
            // The status text is compared with its trailing blank, because the field is 29
            // characters wide and the reader hands it back unstripped.
            EXPECT_EQ(data.header.statusText, "UNBOUNDED Objective Function ");
            ASSERT_EQ(data.records.size(), 5u);
            // The solver names column X as the direction; nothing else is marked.
            for (const SolutionRecord& r : data.records)
                EXPECT_EQ(r.status == SOLSTAT_UNBOUNDED, r.name == "X") << r.name << " " << r.status;
        }
        {
            ModelFolder folder("writer-infeasible");
            const SolutionFileData data = Solve(path, kWriterInfeasibleLp, 0, SOLVELP_INFEASIBLE, folder);
            EXPECT_EQ(data.header.statusCode, "NO");
            EXPECT_EQ(data.header.statusText, "INFEASIBLE Problem           ");
            ASSERT_EQ(data.records.size(), 5u);
            // Status 6 exactly where the activity lies outside the limits; NEED
            // (at least 10 from two columns of at most 3) is always one of them.
            int infeasible = 0;
            // Starts at 1 to pass over the objective record, which has no finite limits to
            // violate.
            for (size_t k = 1; k < data.records.size(); ++k)
            {
                const SolutionRecord& r = data.records[k];
                // Values 0, 2 and 3 are the activity and the lower and upper limit. The margin of
                // 1e-4 keeps rounding in the stored numbers from counting as a violation.
                const bool outside = r.values[0] > r.values[3] + 1e-4 || r.values[0] < r.values[2] - 1e-4;
                EXPECT_EQ(r.status == SOLSTAT_INFEASIBLE, outside) << r.name << " " << r.values[0];
                EXPECT_NE(r.status, SOLSTAT_UNBOUNDED) << r.name;
                infeasible += r.status == SOLSTAT_INFEASIBLE;
            }
            // No point meets every limit: X and Y at 3 give only 6 of the 10 that NEED asks for,
            // so whichever point the solver stops at, some record has to be marked.
            EXPECT_GE(infeasible, 1);
        }
    }
}

TEST(SolutionFileWriter, NullSolutionOfLoadOnTheSecondPath)
{
    ModelFolder folder("writer-null");
    std::string error;
    ASSERT_TRUE(folder.WriteMatrix(kWriterLp, error)) << error;
    folder.WriteConfig();
    PrepareRun(SolverPath::Second);
    ASSERT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
    const std::string bytes = folder.Read("SOLUTION.FIL");
    // A header of 104 bytes and 41 bytes per record, here 104 + 41 * 21 = 965. A record is a
    // 4-byte index, 9 characters of name, a 4-byte status and six values, for which 24 bytes
    // remain, 4 each.
    ASSERT_EQ(bytes.size(), 104u + 41u * (10 + 11));
    std::int32_t v;
    // Copied out with memcpy because records of 41 bytes leave most integers at unaligned offsets;
    // the status read further down lies at byte 527.
    std::memcpy(&v, bytes.data(), 4);
    EXPECT_EQ(v, 10);
    std::memcpy(&v, bytes.data() + 4, 4);
    EXPECT_EQ(v, 21);
    EXPECT_EQ(bytes.substr(20, 2), std::string(2, '\0')); // not started: no code
    EXPECT_EQ(bytes.substr(22, 16), " Problem Status:");
    EXPECT_EQ(bytes.substr(43, 29), "NON-OPTIMAL Solution         ");
    EXPECT_EQ(bytes.substr(104 + 4, 9), "OBJFN    ");
    // The ten row records take 410 bytes, so the first column record begins at byte 514. Its index
    // goes on from the rows.
    std::memcpy(&v, bytes.data() + 104 + 41 * 10, 4);
    EXPECT_EQ(v, 10); // first column record
    EXPECT_EQ(bytes.substr(104 + 41 * 10 + 4, 9), "A        ");
    std::memcpy(&v, bytes.data() + 104 + 41 * 10 + 13, 4);
    EXPECT_EQ(v, SOLSTAT_FREE);
}

TEST(SolutionFileWriter, FirstPathKeepsTheRecordIndexOfEveryRow)
{
    // Constrained rows by row number, free rows by their place in the free-row
    // list; only while the run does not use the SLP solver, and only the first
    // path fills it.
    for (SolverPath path : kPaths)
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("writer-xref");
        // The cross reference outlives a run. Without the release, the second path would be judged
        // on the entries the first path left.
        RowRecordIndex().Release();
        Solve(path, kWriterLp, 0, SOLVELP_OPTIMAL, folder);
        const CRowRecordIndex& x = RowRecordIndex();
        if (path == SolverPath::Second)
        {
            // An empty list passes as well as one filled with -1: either way no row has a record
            // index.
            for (int i : x.m_constrained)
                EXPECT_EQ(i, -1);
            continue;
        }
        // The lists may be longer than the eight constrained rows and one free row of this LP, so
        // only the leading entries are compared.
        ASSERT_GE(x.m_constrained.size(), 8u);
        ASSERT_GE(x.m_free.size(), 1u);
        const std::vector<int> constrained(x.m_constrained.begin(), x.m_constrained.begin() + 8);
        // LTIGHT is record 1 and LSLACK record 3. The gap is FREE1 at record 2, which the free
        // list holds as its first entry; the objective, record 0, appears in neither place.
        EXPECT_EQ(constrained, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(x.m_free[0], 2);
    }
    ModelFolder folder("writer-xref-slp");
    RowRecordIndex().Release();
    std::string error;
    ASSERT_TRUE(folder.WriteMatrix(kWriterLp, error)) << error;
    folder.WriteConfig();
    PrepareRun(SolverPath::First);
    // Switched on before LOAD so that both steps see it. The steps are checked with EXPECT, so the
    // line that switches it off is reached even when one of them fails.
    Settings().m_UseQlavOn.SetValue(1);
    EXPECT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
    EXPECT_EQ(SolveLp(folder.Dir(), "nul", "", false), SOLVELP_OPTIMAL);
    Settings().m_UseQlavOn.SetValue(0);
    EXPECT_TRUE(RowRecordIndex().m_constrained.empty());
}

TEST(SolutionFileWriter, RecordRulesTheSmallLpDoesNotReach)
{
    // Cases no solve of the fixtures produces: a column outside its bounds, a
    // ranged row at its upper limit without a dual, any other sense.
    const SolutionTolerances tol{1e-6, 1e-6};
    // A violated bound wins over everything else, so -1 in [0, 4] is infeasible despite its
    // reduced cost. Inside the bounds the sign of the reduced cost picks the side, not the
    // distance: 2 in [0, 4] with reduced cost 1 counts as upper. Amounts below the tolerance, such
    // as 1e-7, count as zero.
    struct Column
    {
        double value, lower, upper, reducedCost;
        int status;
    } columns[] = {
        {5, 0, 4, 0, SOLSTAT_INFEASIBLE}, {-1, 0, 4, 1, SOLSTAT_INFEASIBLE}, {4 + 1e-7, 0, 4, 0, SOLSTAT_BASIC},
        {1, 1, 1, 2, SOLSTAT_FIXED},      {1e-7, 0, 4, -1, SOLSTAT_LOWER},   {2, 0, 4, 1, SOLSTAT_UPPER},
        {2, 0, 4, 1e-7, SOLSTAT_BASIC},
    };
    for (const Column& c : columns)
        EXPECT_EQ(ColumnRecordStatus(c.value, c.lower, c.upper, c.reducedCost, tol), c.status)
            << c.value << " in [" << c.lower << ", " << c.upper << "] rc " << c.reducedCost;
    // For a ranged row the slack is looked at as well as the dual: slack 0 is upper with a dual of
    // 1 but lower with none, and slack 2 is lower with a dual of -1. An E row is fixed whatever
    // its dual, and an unknown sense falls back to basic.
    struct Row
    {
        char sense;
        double slack, dual;
        int status;
    } rows[] = {
        {'R', 0, 1, SOLSTAT_UPPER}, {'R', 0, 0, SOLSTAT_LOWER},    {'R', 2, -1, SOLSTAT_LOWER},
        {'R', 2, 0, SOLSTAT_BASIC}, {'L', 0, 1e-7, SOLSTAT_BASIC}, {'G', 0, -1, SOLSTAT_LOWER},
        {'E', 0, 0, SOLSTAT_FIXED}, {'X', 0, 5, SOLSTAT_BASIC},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RowRecordStatus(r.sense, r.slack, r.dual, 1e-6), r.status)
            << r.sense << " " << r.slack << " " << r.dual;
    // 4.01 exceeds the limit by far more than the tolerance of 1e-6, while 4 + 1e-7 stays within
    // it.
    EXPECT_TRUE(IsOutsideLimits(4.01, 0, 4, 1e-6));
    EXPECT_FALSE(IsOutsideLimits(4 + 1e-7, 0, 4, 1e-6));
}

} // namespace
