// The example refinery (examples/Refinery) through host, engine and the solve
// entry, case by case as a run takes them (each case's changes from the
// model's CASE table made current, QUORCAS1, the LP step), against the
// optimum its separately written MathProg twin reached with glpsol
// (tests/data/refinery/expected.txt): objective, purchases, sales, unit
// throughputs, recipes, capacity use and each blend quality as the results
// collector decodes it from its specification row.
#include "EngineRunFixture.h"

#include "appcore/QUOR32App.h"
#include "formats/MpsFileIo.h"
#include "formats/SolutionFile.h"
#include "model/QuorModelFile.h"
#include "tests/host/RefineryExpected.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using enginetest::EngineRunFixture;
using namespace refinerytest;

namespace
{

bool Near(double a, double b, double tolerance = 1e-6)
{
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b));
}

class RefineryThroughEngine : public EngineRunFixture
{
protected:
    struct Result
    {
        std::map<std::string, double> rows, columns;
        double objective = 0;
    };
    Result ReadResult() const
    {
        Result r;
        SolutionFileData data;
        CString error;
        EXPECT_TRUE(ReadSolutionFile(CString(File("SOLUTION.FIL").c_str()), data, error)) << error.str();
        for (std::size_t i = 0; i < data.records.size(); ++i)
            (static_cast<int>(i) < data.RowCount() ? r.rows : r.columns)[data.records[i].name.str()] =
                data.records[i].values[0];
        r.objective = data.header.objective;
        return r;
    }

    // The quality the collector decodes from the N or X row `row` of blend
    // b: the row's slack over the blend's quantity and the quality's scale,
    // plus the limit; the total column (BVBL or BWBL) carries scale x limit.
    double Decoded(const CMpsFile& matrix, const Result& r, const std::string& row, double spec) const
    {
        const std::string blend = row.substr(4);
        for (const char* total : {"BVBL", "BWBL"})
        {
            const CMpsCol* col = matrix.m_Cols.Find(CMpsCol((total + blend).c_str()));
            const CMpsRowVal* v = col != nullptr ? col->FindValue(row.c_str()) : nullptr;
            if (v == nullptr)
                continue;
            const double scale = v->m_dValue / spec;
            return -r.rows.at(row) / r.columns.at(total + blend) / scale + spec;
        }
        ADD_FAILURE() << "no total column of " << row;
        return 0;
    }

    void Check(const ExpectedCase& want)
    {
        const Result got = ReadResult();
        EXPECT_TRUE(Near(got.objective, want.objective)) << got.objective << " vs " << want.objective;
        for (const auto& [name, value] : want.columns)
        {
            const auto it = got.columns.find(name);
            ASSERT_NE(it, got.columns.end()) << name;
            EXPECT_TRUE(Near(it->second, value.second, 1e-5)) << name << " " << it->second << " vs " << value.second;
        }
        for (const auto& [row, use] : want.capacityUse)
            EXPECT_TRUE(Near(got.rows.at(row), use, 1e-5)) << row << " " << got.rows.at(row) << " vs " << use;
        CMpsFile matrix;
        CString error;
        ASSERT_TRUE(ReadMpsFile(CString(File("MPSPROB.MPS").c_str()), matrix, error)) << error.str();
        for (const auto& [row, q] : want.qualities)
        {
            const double decoded = Decoded(matrix, got, row, q.spec);
            EXPECT_TRUE(Near(decoded, q.quality, 1e-5)) << row << " " << decoded << " vs " << q.quality;
        }
    }
};

} // namespace

TEST_F(RefineryThroughEngine, EveryCaseReachesTheTwinsOptimum)
{
    std::vector<ExpectedCase> expected;
    std::string error;
    ASSERT_TRUE(ReadExpectedCases(RefineryDataDir() + "/expected.txt", expected, error)) << error;
    ASSERT_EQ(expected.size(), 6u);
    ASSERT_TRUE(OpenExampleModel("Refinery"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    for (const ExpectedCase& want : expected)
    {
        SCOPED_TRACE("case " + std::to_string(want.number) + " " + want.title);
        // Each case starts from the solved base problem, as the run restores it.
        ASSERT_TRUE(SolveBaseAgain());
        EXPECT_EQ(MakeModelCaseCurrent(want.number), want.number == 1 ? 0 : 1) << "each case changes one number";
        ASSERT_EQ(NextCase().result, 0) << MessageText();
        ASSERT_EQ(Solve(false).result, 1);
        Check(want);
        ClearCurrentCase();
    }
}
