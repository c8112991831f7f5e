// The table limits an infeasible LP cannot meet: each limit whose removal
// alone lets the problem be met is named, with the value the problem held;
// none when no table limit alone is to blame.
#include "solvers/UnmetLimits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Sales SELLA of a purchase BUYB (BAL: BUYB - SELLA >= 0) through a unit of
// capacity CCAPB (BUYB <= its limit), with one more row OTHER (BUYB <= its
// limit) that no table gave.
lp::LpProblem Problem(double sellMin, double capacity, double other)
{
    lp::LpProblem p;
    p.numRows = 3;
    p.numCols = 2;
    p.rowNames = {"BAL", "CCAPB", "OTHER"};
    p.colNames = {"SELLA", "BUYB"};
    p.colStart = {0, 1, 4};
    p.rowIndex = {0, 0, 1, 2};
    p.value = {-1, 1, 1, 1};
    p.obj = {-100, 50};
    p.colLower = {sellMin, 0};
    p.colUpper = {50, lp::kInfinity};
    p.rowLower = {0, -lp::kInfinity, -lp::kInfinity};
    p.rowUpper = {lp::kInfinity, capacity, other};
    return p;
}

const std::vector<formats::TableLimit> kLimits = {
    {false, "SELLA", "MIN", "SELL", "A", "MIN", 15},
    {false, "SELLA", "MAX", "SELL", "A", "MAX", 50},
    {true, "CCAPB", "MAX", "CAPS", "CB", "MAX", 10},
    {false, "SELLX", "MIN", "SELL", "X", "MIN", 5}, // not a column of the problem
};

std::vector<std::string> Texts(const std::vector<formats::TableLimit>& limits)
{
    std::vector<std::string> texts;
    for (const formats::TableLimit& l : limits)
        texts.push_back(l.Text());
    return texts;
}

} // namespace

TEST(UnmetLimitsTest, NamesTheLimitsWhoseRemovalAloneLetsTheProblemBeMet)
{
    struct Case
    {
        const char* what;
        double sellMin, capacity, other;
        std::vector<std::string> named;
    } cases[] = {
        // Either the sale's minimum or the capacity alone: both named, the
        // values the problem holds (not the ones listed).
        {"minimum above capacity", 18, 12, lp::kInfinity, {"SELL A MIN 18", "CAPS CB MAX 12"}},
        // Without the capacity the other row still holds the purchase below
        // the minimum: only the minimum is to blame alone.
        {"another row below the minimum", 18, 12, 6, {"SELL A MIN 18"}},
        // Nothing from the tables is to blame: OTHER alone is unmeetable.
        {"no table limit to blame", 0, 12, -1, {}},
        {"feasible", 5, 12, lp::kInfinity, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(FindUnmetLimits(Problem(c.sellMin, c.capacity, c.other), kLimits)), c.named) << c.what;
}

// The read and write of the run folder's list keep every field.
TEST(UnmetLimitsTest, TheListOfLimitsReadsBackAsWritten)
{
    const std::string path = ::testing::TempDir() + "/minmax-limits-test.lim";
    CString error;
    ASSERT_TRUE(formats::WriteTableLimits(CString(path), kLimits, error)) << error.str();
    std::vector<formats::TableLimit> read;
    ASSERT_TRUE(formats::ReadTableLimits(CString(path), read, error)) << error.str();
    ASSERT_EQ(Texts(read), Texts(kLimits));
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(read[i].row == kLimits[i].row && read[i].name == kLimits[i].name && read[i].kind == kLimits[i].kind)
            << i;
    std::remove(path.c_str());
}
