// A nonlinear case's matrix for the results tables: NEXF terms evaluated at
// the solution (the worked values of the rules), the rows and terms left out,
// and damaged or missing files named.
#include "formats/MpsFile.h"
#include "results/ResultsContext.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

const char* const kNexf = "NAME          CASE1\n"
                          "XLINEAR\n"
                          " E ROW1 2.0 C1 X\n"
                          " E ROW1 2.0 C2 NOVALUE\n"
                          " E ROW1 0.1 C3\n"
                          " L ROW2 1.0 C4 X\n"
                          " L ROW2 1.5 C4 Y\n"
                          " G QROWLONGNAME 1.0 C1\n"
                          " E SOFTBNDROW 1.0 C1\n"
                          " E ROW2 1.0 SOFTBNDCOL\n"
                          "RHS\n"
                          " RHS QROWLONGNAME 7\n"
                          " RHS ROW1 3\n"
                          "RANGES\n"
                          " RNG QROWLONGNAME 2\n"
                          "BOUNDS\n"
                          " FX BND QY 6\n"
                          " UP BND C1 10\n"
                          "\n"
                          " UP BND C2 20\n"
                          "INITIAL\n"
                          "   X 3.0\n"
                          "   Y 1.0\n";

// Two header lines, comments, X from the solution, Z that is no INITIAL variable.
const char* const kSolution = "header one\nheader two\n* X 100\n$ X 200\nX 4.0\nZ 5\n";

class NexfMatrix : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_presenter.SetLogSink({});
        m_previous = SetMessagePresenter(&m_presenter);
        std::ofstream(m_folder / "case.nexf", std::ios::binary) << kNexf;
        std::ofstream(m_folder / "solution.fil", std::ios::binary) << kSolution;
    }
    void TearDown() override { SetMessagePresenter(m_previous); }

    static double Coefficient(const CMpsFile& m, const char* column, const char* row)
    {
        const CMpsCol* c = m.m_Cols.BinarySearch(CMpsCol(column));
        const CMpsRowVal* v = c ? c->FindValue(row) : nullptr;
        return v ? v->m_dValue : -999;
    }

    testsupport::TempFolder m_folder{"nexf-matrix"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CResultsContext m_export;
};

} // namespace

TEST_F(NexfMatrix, TermsAreEvaluatedAtTheSolution)
{
    CMpsFile m;
    ASSERT_TRUE(
        m_export.RunFolder().ReadNexfMatrix((m_folder / "case.nexf").c_str(), m, (m_folder / "solution.fil").c_str()));
    EXPECT_EQ(Coefficient(m, "C1", "ROW1"), 8.0); // 2 x X, X = 4 from the solution (3 initially)
    EXPECT_EQ(Coefficient(m, "C2", "ROW1"), 2.0); // a factor without a value leaves it
    EXPECT_EQ(Coefficient(m, "C3", "ROW1"), static_cast<double>(0.1f));
    EXPECT_EQ(Coefficient(m, "C4", "ROW2"), 4.0 + 1.5); // the same column twice in a row: added
    // Long Q rows: neither the row nor its right-hand side; its range stays.
    EXPECT_EQ(m.m_Rows.BinarySearch(CMpsRow("QROWLONGNAME")), nullptr);
    EXPECT_EQ(m.m_Rhs.BinarySearch(CMpsRowVal("QROWLONGNAME")), nullptr);
    EXPECT_NE(m.m_Ranges.BinarySearch(CMpsRowVal("QROWLONGNAME")), nullptr);
    EXPECT_NE(m.m_Rhs.BinarySearch(CMpsRowVal("ROW1")), nullptr);
    // SOFTBND rows and columns never reach the matrix.
    EXPECT_EQ(m.m_Rows.BinarySearch(CMpsRow("SOFTBNDROW")), nullptr);
    EXPECT_EQ(m.m_Cols.BinarySearch(CMpsCol("SOFTBNDCOL")), nullptr);
    // The empty line ended BOUNDS: C2's bound is not read; Q bounds serve only as factor values.
    ASSERT_EQ(m.m_Bounds.GetSize(), 1);
    EXPECT_EQ(m.m_Bounds[0]->m_strColumn, "C1");

    // Without a solution file the initial value is used.
    CMpsFile initial;
    ASSERT_TRUE(m_export.RunFolder().ReadNexfMatrix((m_folder / "case.nexf").c_str(), initial, ""));
    EXPECT_EQ(Coefficient(initial, "C1", "ROW1"), 6.0);
    EXPECT_TRUE(m_presenter.GetMessages().empty());
}

TEST_F(NexfMatrix, SolutionValuesOnlyForKnownVariables)
{
    CRecordArray<CNLPCol> values;
    values.Add(new CNLPCol("X", 3.0, true));
    values.Add(new CNLPCol("Y", 1.0, true));
    ASSERT_TRUE(m_export.RunFolder().ReadSolutionValues((m_folder / "solution.fil").c_str(), values));
    EXPECT_EQ(values[0]->m_dInitial, 4.0);
    EXPECT_EQ(values[1]->m_dInitial, 1.0);
    EXPECT_EQ(values.BinarySearch(CNLPCol("Z")), nullptr);
    EXPECT_FALSE(m_export.RunFolder().ReadSolutionValues((m_folder / "none.fil").c_str(), values));
    values.DeleteAll();
}

TEST_F(NexfMatrix, MissingOrDamagedFilesAreNamed)
{
    CMpsFile m;
    EXPECT_FALSE(m_export.RunFolder().ReadNexfMatrix((m_folder / "none.nexf").c_str(), m, ""));
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("none.nexf"), -1);

    std::ofstream(m_folder / "bad.nexf", std::ios::binary) << "XLINEAR\n E ROW1 2.0 C1\n E ROW1 two C2\n";
    EXPECT_FALSE(m_export.RunFolder().ReadNexfMatrix((m_folder / "bad.nexf").c_str(), m, ""));
    ASSERT_EQ(m_presenter.GetMessages().size(), 2u);
    EXPECT_NE(m_presenter.GetMessages()[1].text.Find("bad.nexf(3)"), -1) << m_presenter.GetMessages()[1].text.str();
    EXPECT_EQ(m.m_Rows.GetSize(), 0);
}
