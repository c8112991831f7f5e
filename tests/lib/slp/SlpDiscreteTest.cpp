// The SLP on problems with integer, semi-continuous columns and special
// ordered sets: the steps search them by branch and bound, the last
// iterations hold the choices fixed, and the end point is the best discrete
// one, where rounding the continuous optimum is not.
#include "lib/slp/QLAV_Control.h"
#include "tests/lib/slp/NexfText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

struct Discrete
{
    const char* name;
    std::string nexf;
    std::vector<std::pair<const char*, double>> best; // the best discrete point
    double profit;
};

// max 5.2 x - x^2 - cost z with x <= 5 z, z binary.
std::string Switch(double cost)
{
    return "XLINEAR\n N  OBJ  5.2  X\n N  OBJ  -1  X  X\n N  OBJ  " + std::to_string(-cost) +
           "  Z\n L  ON  1  X\n L  ON  -5  Z\nBOUNDS\n BV BND Z\n";
}

} // namespace

TEST(SlpDiscrete, TheStepsSearchTheDiscreteChoicesAndEndAtTheBestOne)
{
    // The best points by enumeration of the discrete choices, each with the
    // continuous rest at its optimum.
    const Discrete cases[] = {
        // On: 6.76 - 4; off: 0.
        {"a switch worth its cost", Switch(4), {{"Z", 1}, {"X", 2.6}}, 2.76},
        // On: 6.76 - 7 < 0, while the relaxed solve pays 7 x / 5 for a part of it.
        {"a switch not worth its cost", Switch(7), {{"Z", 0}, {"X", 0}}, 0},
        // Units of 1.5 each at 1 apiece: 1 unit gives 4.55, 2 give 4.76, 3 give 3.76;
        // the relaxed solve buys 1.51.
        {"a count of units",
         "XLINEAR\n N  OBJ  5.2  X\n N  OBJ  -1  X  X\n N  OBJ  -1  N\n L  CAP  1  X\n L  CAP  -1.5  N\n"
         "BOUNDS\n UI BND N 5\n",
         {{"N", 2}, {"X", 2.6}},
         4.76},
        // X is 0 or within [3.2, 4]: the relaxed solve buys 2.9; on at 3.2 gives 13.12, off 6.76.
        {"a semi-continuous purchase",
         "XLINEAR\n N  OBJ  3  X\n N  OBJ  5.2  Y\n N  OBJ  -1  Y  Y\n L  CAP  1  X\n L  CAP  1  Y\n"
         "RHS\n    RHS1  CAP  4\nBOUNDS\n SC BND X 3.2\n UP BND X 4\n",
         {{"X", 3.2}, {"Y", 0.8}},
         13.12},
        // At most one of X and Y: X alone (6.76) is worth more than Y alone (2.4025).
        {"a set of the first kind",
         "XLINEAR\n N  OBJ  5.2  X\n N  OBJ  -1  X  X\n N  OBJ  3.1  Y\n N  OBJ  -1  Y  Y\n"
         "BOUNDS\n UP BND X 5\n UP BND Y 5\nSETS\n S1 ONE X\n S1 ONE Y\n",
         {{"X", 2.6}, {"Y", 0}},
         6.76},
    };
    for (const Discrete& c : cases)
    {
        SCOPED_TRACE(c.name);
        IQLAV_Control control;
        IQVTMgr* store = nullptr;
        ASSERT_TRUE(LoadNexf(control, store, c.nexf + "ENDATA\n", "mip.nexf"));
        ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);
        std::vector<double> x;
        control.GetColumnValues(x);
        for (const auto& [name, value] : c.best)
        {
            EXPECT_NEAR(x[store->FindColumn(name)], value, 1e-6) << name;
        }
        double f = 0;
        control.GetObjectiveValue(f);
        EXPECT_NEAR(f, c.profit, 1e-6);
    }
}

// The start is moved into each column's domain: a plain column into its
// bounds, a semi-continuous one to the nearer of 0 and [minimum, maximum], so
// that a unit the LP road left off starts off.
TEST(SlpDiscrete, TheStartGoesToTheNearestPointOfEachColumnsDomain)
{
    struct Start
    {
        double x, y;     // INITIAL values
        double atX, atY; // after the reset
    };
    // X is 0 or within [3.2, 4]; Y within [1, 5].
    const Start starts[] = {{0, 0, 0, 1}, {1, 3, 0, 3}, {2, 6, 3.2, 5}, {3.5, 1, 3.5, 1}, {9, -2, 4, 1}, {-1, 2, 0, 2}};
    for (const Start& s : starts)
    {
        SCOPED_TRACE(testing::Message() << "start " << s.x << ", " << s.y);
        IQLAV_Control control;
        IQVTMgr* store = nullptr;
        ASSERT_TRUE(LoadNexf(control, store,
                             "XLINEAR\n N  OBJ  1  X\n N  OBJ  1  Y\nBOUNDS\n SC BND X 3.2\n UP BND X 4\n"
                             " LO BND Y 1\n UP BND Y 5\nINITIAL\n   X  " +
                                 std::to_string(s.x) + "\n   Y  " + std::to_string(s.y) + "\nENDATA\n",
                             "start.nexf"));
        ASSERT_EQ(control.InitialValueBoundReset(), 0);
        EXPECT_DOUBLE_EQ(store->Columns()[store->FindColumn("X")].m_dValue, s.atX);
        EXPECT_DOUBLE_EQ(store->Columns()[store->FindColumn("Y")].m_dValue, s.atY);
    }
}

// An integer column inside a nonlinear term, fractional when the branch and
// bound begins, under step bounds narrower than the distance to the nearest
// integers: the region still holds them, so the search finds the best count.
TEST(SlpDiscrete, TheBranchAndBoundRegionHoldsTheIntegersAroundAFractionalPoint)
{
    // max 5.2 x - x^2 - 0.3 n^2 with x <= 1.5 n: relaxed n = 1.53; one unit
    // gives 5.25, two give 5.56, three give 4.06.
    IQLAV_Control control;
    IQVTMgr* store = nullptr;
    ASSERT_TRUE(LoadNexf(control, store,
                         "XLINEAR\n N  OBJ  5.2  X\n N  OBJ  -1  X  X\n N  OBJ  -0.3  N  N\n"
                         " L  CAP  1  X\n L  CAP  -1.5  N\nBOUNDS\n UI BND N 5\n UP BND X 5\n"
                         "INITIAL\n   X  2.25\n   N  1.5\nENDATA\n",
                         "count.nexf"));
    control.SetOption("STEPMODE", "ON");
    control.SetOption("STEPSIZE", "0.05");
    ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);
    std::vector<double> x;
    control.GetColumnValues(x);
    EXPECT_NEAR(x[store->FindColumn("N")], 2, 1e-6);
    EXPECT_NEAR(x[store->FindColumn("X")], 2.6, 1e-6);
}
