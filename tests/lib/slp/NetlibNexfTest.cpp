// Linear problems through the whole road of a nonlinear model: the Netlib
// problems read by the solver's MPS reader are put into a problem store,
// written as NEXF, read back and solved by RunStep, which solves one LP. The
// objectives reach the published optima (tests/data/netlib/optima.csv, or
// the corrected values of NetlibExpectations.h) at points that meet the rows.
// Seven small problems in the ordinary suite; built with QUOR_NETLIB_EVERY
// (the slow suite), every other problem of the set; one whose names NEXF
// cannot carry is refused by the writer.
#include "platform/lp/MpsReader.h"
#include "lib/nlmodel/NEXFManager.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/support/NetlibData.h"
#include "tests/support/NetlibExpectations.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{

double Inside(double v)
{
    return std::clamp(v, -kQvtInfinity, kQvtInfinity);
}

void FillStore(const lp::MpsModel& mps, IQVTMgr& store)
{
    CQVTModelData& data = store.GetModelData();
    // The objective first, so that it is the store's first N row.
    std::vector<int> row(mps.NumRows(), -1);
    row[mps.objectiveRow] = store.AddRow(mps.rowNames[mps.objectiveRow], 'N');
    for (int i = 0; i < mps.NumRows(); ++i)
        if (i != mps.objectiveRow && mps.rowTypes[i] != 'N')
        {
            row[i] = store.AddRow(mps.rowNames[i], mps.rowTypes[i]);
            CQVTRow& r = store.Rows()[row[i]];
            r.m_dRhs = mps.rhs[i];
            r.m_bHasRange = mps.hasRange[i] != 0;
            r.m_dRange = mps.range[i];
        }
    store.Rows()[row[mps.objectiveRow]].m_dRhs = mps.ObjectiveConstant();
    for (int j = 0; j < mps.NumCols(); ++j)
    {
        CQVTColumn& c = data.GetOrAddColumn(mps.colNames[j]);
        c.m_dLower = Inside(mps.colLower[j]);
        c.m_dUpper = Inside(mps.colUpper[j]);
        for (int k = mps.colStart[j]; k < mps.colStart[j + 1]; ++k)
            if (row[mps.rowIndex[k]] >= 0)
                store.Terms().push_back(CQVTTerm{row[mps.rowIndex[k]], c.m_nIndex, -1, -1, mps.value[k]});
    }
}

const char* const kSmall[] = {"afiro", "sc50a", "sc50b", "adlittle", "blend", "share2b", "stocfor1"};

// Problems whose names hold blanks ("DEDO3 1R" in forplan): NEXF lines are
// split on blanks, so the writer refuses them, naming such a name.
const char* const kRefused[] = {"forplan"};

bool Listed(const std::string& name, const char* const* first, const char* const* last)
{
    return std::find_if(first, last, [&](const char* n) { return name == n; }) != last;
}

// The problem written as NEXF from a store, loaded by the control object,
// written once more and read back to the same store, and solved as one LP.
void SolveThroughTheNexfFile(const lptest::NetlibProblem& problem)
{
    SCOPED_TRACE(problem.name);
    std::string error;
    const std::string path = lptest::NetlibFile(problem.name, error);
    ASSERT_FALSE(path.empty()) << error;
    lp::MpsModel mps;
    ASSERT_TRUE(lp::MpsReader().Read(path, mps, error)) << error;

    IQVTMgr built;
    FillStore(mps, built);
    testsupport::TempFolder folder("slp-netlib");
    CNEXFManager writer;
    writer.SetOutputFile(folder / "nexf.mps");
    writer.AttachProblem(&built);
    if (Listed(problem.name, std::begin(kRefused), std::end(kRefused)))
    {
        EXPECT_FALSE(writer.Write(error));
        const std::size_t open = error.find('"'), close = error.find('"', open + 1);
        ASSERT_NE(close, std::string::npos) << error;
        EXPECT_NE(error.substr(open, close - open).find(' '), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(folder / "nexf.mps"));
        return;
    }
    ASSERT_TRUE(writer.Write(error)) << error;

    IQLAV_Control control;
    control.InitializeServer("", folder.str(), 0);
    if (control.LoadProblem(folder / "nexf.mps") != 0)
    {
        control.GetErrorMessage(1, error);
        FAIL() << error;
    }
    IQVTMgr* store = nullptr;
    control.AttachToProblem(store);
    // Out once more: the same store (17 digits keep every coefficient).
    writer.SetOutputFile(folder / "again.mps");
    writer.AttachProblem(store);
    ASSERT_TRUE(writer.Write(error)) << error;
    IQVTMgr again;
    ASSERT_TRUE(again.LoadNexf(folder / "again.mps", error)) << error;
    EXPECT_EQ(again.SerializeProblem(), store->SerializeProblem());
    control.SetOption("OPTDIRECTION", "MINIMIZE");
    const int status = control.RunStep(kQlavStepSolve);
    ASSERT_EQ(status, kSlpConverged) << SlpStatusText(status);
    double f = 0;
    control.GetObjectiveValue(f);
    // The published optima leave out the objective's constant term; where
    // these files do not reach the published value, the whole objective two
    // other solvers agree on.
    const lptest::NetlibDeviation* deviation = lptest::FindDeviation(problem.name);
    const double optimum = deviation ? deviation->agreedOptimum : problem.optimum + mps.ObjectiveConstant();
    EXPECT_NEAR(f, optimum, lptest::ObjectiveTolerance(deviation) * std::max(1.0, std::fabs(optimum)));
    // Converged means the end point meets every row.
    const std::vector<double> activity = control.Solver()->RowActivities();
    for (std::size_t i = 0; i < store->Rows().size(); ++i)
    {
        const CQVTRow& row = store->Rows()[i];
        if (row.m_cType == 'N')
            continue;
        const double lo = row.GetLowerLimit(), up = row.GetUpperLimit();
        const double limit = activity[i] < lo ? lo : up;
        EXPECT_LE(std::max({0.0, lo - activity[i], activity[i] - up}), 1e-6 * std::max(1.0, std::fabs(limit)))
            << row.m_strName;
    }
    EXPECT_EQ(control.Solver()->Iterations(), 1);
}

} // namespace

TEST(NetlibAsNexf, ReachesThePublishedOptimaThroughTheNexfFile)
{
    const auto problems = lptest::NetlibProblems();
    ASSERT_FALSE(problems.empty()) << "tests/data/netlib is missing";
#ifdef QUOR_NETLIB_EVERY
    for (const lptest::NetlibProblem& p : problems)
        if (!Listed(p.name, std::begin(kSmall), std::end(kSmall)))
            SolveThroughTheNexfFile(p);
#else
    for (const char* name : kSmall)
    {
        const auto it = std::find_if(problems.begin(), problems.end(), [&](const auto& p) { return p.name == name; });
        ASSERT_NE(it, problems.end()) << name;
        SolveThroughTheNexfFile(*it);
    }
#endif
}
