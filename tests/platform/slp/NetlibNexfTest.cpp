// Linear problems through the whole road of a nonlinear model: the Netlib
// problems read by the solver's MPS reader are put into a problem store,
// written as NEXF, read back and solved by RunStep, which solves one LP. The
// objectives reach the published optima (tests/data/netlib/optima.csv).
#include "platform/lp/MpsReader.h"
#include "platform/nlmodel/NEXFManager.h"
#include "platform/slp/QLAV_Control.h"
#include "tests/platform/lp/NetlibData.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

} // namespace

TEST(NetlibAsNexf, ReachesThePublishedOptimaThroughTheNexfFile)
{
    const auto problems = lptest::NetlibProblems();
    ASSERT_FALSE(problems.empty()) << "tests/data/netlib is missing";
    for (const char* name : {"afiro", "sc50a", "sc50b", "adlittle", "blend", "share2b", "stocfor1"})
    {
        SCOPED_TRACE(name);
        const auto it = std::find_if(problems.begin(), problems.end(), [&](const auto& p) { return p.name == name; });
        ASSERT_NE(it, problems.end());
        std::string error;
        const std::string path = lptest::NetlibFile(name, error);
        ASSERT_FALSE(path.empty()) << error;
        lp::MpsModel mps;
        ASSERT_TRUE(lp::MpsReader().Read(path, mps, error)) << error;

        IQVTMgr built;
        FillStore(mps, built);
        testsupport::TempFolder folder("slp-netlib");
        CNEXFManager writer;
        writer.SetOutputFile(folder / "nexf.mps");
        writer.AttachProblem(&built);
        ASSERT_TRUE(writer.Write(error)) << error;

        IQLAV_Control control;
        control.InitializeServer("", folder.str(), 0);
        ASSERT_EQ(control.LoadProblem(folder / "nexf.mps"), 0);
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
        ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);
        double f = 0;
        control.GetObjectiveValue(f);
        EXPECT_NEAR(f, it->optimum, 1e-6 * std::max(1.0, std::fabs(it->optimum)));
        EXPECT_EQ(control.Solver()->Iterations(), 1);
    }
}
