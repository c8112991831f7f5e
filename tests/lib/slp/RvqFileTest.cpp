// The RVQ result file of a solve and the AO execution report made from it:
// a converged solve and an infeasible one written and read back, the report
// with its diagnostics limited, and damaged files refused with no report.
#include "lib/slp/QLAV_Control.h"
#include "tests/lib/slp/NexfText.h"
#include "lib/slp/RvqFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Reads in binary, so line ends reach the report checks exactly as they were written. A file that
// can't be opened gives an empty string, and the searches for expected text then fail.
std::string ReadText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(RvqFile, ASolveWritesItsEndAndTheReportReadsIt)
{
    testsupport::TempFolder folder("rvq");
    IQLAV_Control control;
    ASSERT_EQ(control.LoadProblem((testsupport::TestDataDir() / "slp" / "hs71.nexf").string()), 0);
    IQVTMgr* store = nullptr;
    control.AttachToProblem(store);
    control.SetCaseName("000001");
    control.SetOption("MAXITERATIONS", "200");
    // Writing needs a finished RunStep; a loaded problem with options set is not enough.
    EXPECT_NE(control.WriteRvqFile(folder.File("none.rvq")), 0) << "no solve yet";
    ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);
    // The base has no extension: the result file is base.rvq, and the report call takes the bare
    // base, reads that file and writes base.log beside it.
    const std::string base = folder.File("HS_case1");
    ASSERT_EQ(control.WriteRvqFile(base + ".rvq"), 0);

    CRvqData d;
    std::string error;
    ASSERT_TRUE(ReadRvqFile(base + ".rvq", d, error)) << error;
    EXPECT_EQ(d.caseName, "000001");
    EXPECT_EQ(d.status, kSlpConverged);
    EXPECT_EQ(d.statusText, SlpStatusText(kSlpConverged));
    double objective = 0;
    control.GetObjectiveValue(objective);
    EXPECT_EQ(d.objective, objective); // 17 digits: the same double
    EXPECT_EQ(d.majorIterations, control.Solver()->Iterations());
    // Every report of the solve, in order (the LP at the start counts as 0).
    ASSERT_GE(static_cast<int>(d.iterations.size()), d.majorIterations);
    // Only the step between neighbours is checked, not the first number, because the list may open
    // with the starting LP as 0 or with iteration 1. A gap, a repeat or a swapped pair fails.
    for (std::size_t i = 1; i < d.iterations.size(); ++i)
    {
        EXPECT_EQ(d.iterations[i].iteration, d.iterations[i - 1].iteration + 1);
    }
    EXPECT_EQ(d.variables, static_cast<int>(store->Columns().size()));
    EXPECT_TRUE(d.violations.empty());
    EXPECT_NE(
        std::find(d.options.begin(), d.options.end(), std::make_pair(std::string("MAXITERATIONS"), std::string("200"))),
        d.options.end());

    ASSERT_EQ(CreateAOExecutionReport(base), 0);
    const std::string report = ReadText(base + ".log");
    EXPECT_NE(report.find("Case: 000001"), std::string::npos);
    EXPECT_NE(report.find("MAXITERATIONS 200"), std::string::npos);
    EXPECT_NE(report.find("Rows outside their limits at the end\n  none"), std::string::npos);
}

TEST(RvqFile, AnInfeasibleEndListsItsViolatedRowsLargestFirst)
{
    testsupport::TempFolder folder("rvq-inf");
    IQLAV_Control control;
    IQVTMgr* store = nullptr;
    // x * y = 1 and x + y >= 3 with x, y in [0, 0.5]: both rows stay violated.
    ASSERT_TRUE(LoadNexf(control, store,
                         "XLINEAR\n N  OBJ  1  X\n E  R  1  X  Y\n G  S  1  X\n G  S  1  Y\nRHS\n"
                         "  RHS1  R  1\n  RHS1  S  3\nBOUNDS\n UP BND1  X  0.5\n UP BND1  Y  0.5\n"
                         "INITIAL\n   X  0.2\n   Y  0.2\n",
                         "inf.nexf"));
    control.SetOption("FEASREDUCTION", "NO");
    // Any status but converged will do here; what matters is that such an end can still be written
    // and read back.
    EXPECT_NE(control.RunStep(kQlavStepSolve), kSlpConverged);
    const std::string base = folder.File("M_case3");
    ASSERT_EQ(control.WriteRvqFile(base + ".rvq"), 0);
    CRvqData d;
    std::string error;
    ASSERT_TRUE(ReadRvqFile(base + ".rvq", d, error)) << error;
    // Stops the test here on a wrong count, since the two elements are indexed next.
    ASSERT_EQ(d.violations.size(), 2u);
    EXPECT_EQ(d.violations[0].row, "S"); // 3 - 1 = 2 against 1 - 0.25 = 0.75
    EXPECT_NEAR(d.violations[0].violation, 2.0, 1e-6);
    EXPECT_EQ(d.violations[1].row, "R");
    // Violations are stored as positive amounts, although both rows here fall short of their
    // limits: x + y reaches 1 of 3, x * y 0.25 of 1.
    for (const auto& v : d.violations)
    {
        EXPECT_GT(v.violation, 0);
    }
    // One diagnostic of each kind asked for: the largest violation only.
    ASSERT_EQ(CreateAOExecutionReport(base, 1), 0);
    const std::string report = ReadText(base + ".log");
    EXPECT_NE(report.find("(the 1 largest of 2)"), std::string::npos) << report;
    // The line break, indent and trailing space tie the match to a row's own line; a bare S or R
    // would also be found inside other words of the report.
    EXPECT_NE(report.find("\n  S "), std::string::npos);
    EXPECT_EQ(report.find("\n  R "), std::string::npos);
}

// Each case is refused twice, by the reader with a message naming the fault and by the report call
// with a negative result and no .log.
TEST(RvqFile, DamagedFilesAreRefusedAndLeaveNoReport)
{
    testsupport::TempFolder folder("rvq-bad");
    CRvqData good;
    good.caseName = "000002";
    // One iteration is enough to show later whether a refused file leaves rows behind in the
    // output.
    good.iterations.push_back({1, 10.5, 0.9, 0, "ROWA"});
    const std::string whole = FormatRvqFile(good);
    struct Case
    {
        const char* what;
        std::string text;
        // A fragment the error must contain, so that a file refused for some other reason fails
        // the case.
        const char* why;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"another file", "NEXF\t1\nEND\n", "line 1"},
        {"cut short", whole.substr(0, whole.size() - 4), "ends before END"},
        {"a word for a number", "RVQ\t1\nOBJECTIVE\tlots\nEND\n", "line 2: OBJECTIVE"},
        {"a field missing", "RVQ\t1\nSIZE\t1\t2\nEND\n", "line 2"},
        {"text after the end", whole + "CASE\t1\n", "after END"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share one file name, and each write replaces the text of the case before.
        const std::string base = folder.File("bad");
        {
            // The unnamed stream closes at the end of this statement, so the whole text is on disk
            // before the reader opens it.
            std::ofstream(base + ".rvq", std::ios::binary) << c.text;
        }
        CRvqData d;
        std::string error;
        EXPECT_FALSE(ReadRvqFile(base + ".rvq", d, error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // The cut file and the one with text after END both hold a valid iteration before their
        // fault, so this shows that a refusal hands out no partial data.
        EXPECT_TRUE(d.iterations.empty());
        EXPECT_LT(CreateAOExecutionReport(base), 0);
        EXPECT_FALSE(std::filesystem::exists(base + ".log"));
    }
    EXPECT_LT(CreateAOExecutionReport(folder.File("missing")), 0);
    CRvqData back;
    std::string error;
    // The undamaged text must parse, or the refusals of its cut and extended copies would prove
    // nothing about the damage.
    ASSERT_TRUE(ParseRvqFile(whole, back, error)) << error;
    ASSERT_EQ(back.iterations.size(), 1u);
    EXPECT_EQ(back.iterations[0].worstRow, "ROWA");
}
