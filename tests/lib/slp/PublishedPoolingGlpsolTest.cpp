// glpsol as the oracle of the SLP's end points on the published pooling
// instances (tests/data/slp/pooling): with the qualities fixed at the end
// point the rest of each problem is an LP, written as free MPS and solved by
// glpsol at our objective; no quality of a pool in use moved by 0.01 lets
// glpsol find a better one. Peer test: it runs glpsol.
#include "platform/lp/LpProblem.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/lib/slp/IpoptOracle.h"
#include "tests/support/PeerRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace
{

// The LP as free MPS: the objective row first, rows R<i>, columns C<j>; a row
// with two finite limits is an L row with its range, a free row is left out.
bool WriteFreeMps(const lp::LpProblem& p, const std::string& path)
{
    auto infinite = [](double v) { return std::fabs(v) >= 1e20; };
    std::ostringstream rows, columns, rhs, ranges, bounds;
    std::vector<bool> kept(p.numRows);
    rows << "ROWS\n N OBJ\n";
    for (int i = 0; i < p.numRows; ++i)
    {
        const double lo = p.rowLower[i], up = p.rowUpper[i];
        kept[i] = !(infinite(lo) && infinite(up));
        if (!kept[i])
            continue;
        const char* type = lo == up ? "E" : (infinite(up) ? "G" : "L");
        rows << " " << type << " R" << i << "\n";
        const double b = infinite(up) ? lo : up;
        if (b != 0)
            rhs << " RHS R" << i << " " << b << "\n";
        if (!infinite(lo) && !infinite(up) && lo != up)
            ranges << " RNG R" << i << " " << up - lo << "\n";
    }
    columns.precision(17);
    rhs.precision(17);
    ranges.precision(17);
    bounds.precision(17);
    for (int j = 0; j < p.numCols; ++j)
    {
        columns << " C" << j << " OBJ " << p.obj[j] << "\n";
        for (int k = p.colStart[j]; k < p.colStart[j + 1]; ++k)
            if (kept[p.rowIndex[k]])
                columns << " C" << j << " R" << p.rowIndex[k] << " " << p.value[k] << "\n";
        const double lo = p.colLower[j], up = p.colUpper[j];
        if (lo == up)
            bounds << " FX BND C" << j << " " << lo << "\n";
        else
        {
            if (infinite(lo))
                bounds << (infinite(up) ? " FR BND C" : " MI BND C") << j << "\n";
            else if (lo != 0)
                bounds << " LO BND C" << j << " " << lo << "\n";
            if (!infinite(up))
                bounds << " UP BND C" << j << " " << up << "\n";
        }
    }
    std::ofstream out(path);
    out << "NAME FIXED\n"
        << rows.str() << "COLUMNS\n"
        << columns.str() << "RHS\n"
        << rhs.str() << "RANGES\n"
        << ranges.str() << "BOUNDS\n"
        << bounds.str() << "ENDATA\n";
    return static_cast<bool>(out);
}

// glpsol's optimum of the LP, or NaN when it finds none.
double GlpsolOptimum(const lp::LpProblem& p, const std::string& folder)
{
    const std::string mps = folder + "/fixed.mps", solution = folder + "/fixed.sol";
    std::remove(solution.c_str());
    EXPECT_TRUE(WriteFreeMps(p, mps));
    std::string error;
    const std::string out =
        lptest::RunPeer("glpsol", {"--freemps", "fixed.mps", "--max", "-w", "fixed.sol"}, folder, error);
    EXPECT_FALSE(out.empty()) << error;
    double objective = 0;
    std::string status;
    if (!lptest::GlpsolObjective(solution, objective, status) || status != "f")
        return std::nan("");
    return objective;
}

} // namespace

TEST(PublishedPoolingGlpsol, FixedQualityLpAtTheEndPointHasOurObjective)
{
    const testsupport::TempFolder folder{"pooling-glpsol"};
    int moves = 0; // some end points leave every pool empty: their qualities move nothing
    for (const char* name : {"bental4", "bental5", "adhya1", "adhya2", "adhya3", "adhya4", "foulds2"})
    {
        SCOPED_TRACE(name);
        IQLAV_Control control;
        IQVTMgr* store = nullptr;
        ASSERT_EQ(control.LoadProblem(
                      (testsupport::TestDataDir() / "slp" / "pooling" / (std::string(name) + ".nexf")).string()),
                  0);
        control.AttachToProblem(store);
        // The run's road from the file's start: the LP with frozen qualities, then the SLP.
        ASSERT_EQ(control.RunStep(kQlavStepLpInit), kSlpConverged);
        if (control.RunStep(kQlavStepSolve) != kSlpConverged)
            continue; // a solve that stalls is no end point (the IPOPT oracle counts them)
        std::vector<double> x;
        control.GetColumnValues(x);
        double profit = 0;
        control.GetObjectiveValue(profit);
        const double tol = 1e-6 * std::max(1.0, std::fabs(profit));
        const std::vector<bool> fixed = QualityColumns(*store);
        EXPECT_NEAR(GlpsolOptimum(FixedQualityProblem(*store, x, fixed), folder.str()), profit, tol);
        const CNlpOracle oracle(*store, true);
        for (std::size_t j = 0; j < x.size(); ++j)
        {
            if (!fixed[j] || oracle.IsUndetermined(static_cast<int>(j), x))
                continue;
            for (double delta : {-0.01, 0.01})
            {
                std::vector<double> moved = x;
                moved[j] = std::clamp(x[j] + delta, store->Columns()[j].m_dLower, store->Columns()[j].m_dUpper);
                const double peer = GlpsolOptimum(FixedQualityProblem(*store, moved, fixed), folder.str());
                ++moves;
                if (!std::isnan(peer))
                {
                    EXPECT_LE(peer, profit + tol) << "column " << j << " moved by " << delta;
                }
            }
        }
        std::cout << name << ": end point " << profit << ", glpsol's optimum with its qualities fixed\n";
    }
    EXPECT_GT(moves, 0);
}
