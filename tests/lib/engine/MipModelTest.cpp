// The standard refinery as a mixed-integer model (tests/data/engine/models/
// standard-mip): crude bought in whole units through a PRIORITY cell, a
// reformer that is idle or runs between a minimum and its capacity (MIP LBD,
// UBD), a diesel licence (a binary ROWS column with a branching priority)
// and diesel or fuel oil sold, never both (a special ordered set). Through
// host, engine and the solver's integer steps it reaches the optimum its
// separately written MathProg twin (mip.mod) reached with glpsol, for the
// base and for each case recorded in mip-expected.txt.
#include "EngineRunFixture.h"
#include "WeightExpected.h"

#include "platform/lp/MpsModel.h"
#include "platform/lp/MpsReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <tuple>
#include <map>

using enginetest::EngineRunFixture;
using enginetest::Near;
using weighttest::ReadWeightCases;
using weighttest::WeightCase;

namespace
{

class MipModel : public EngineRunFixture
{
protected:
    void CheckActivities(const WeightCase& want) { ExpectActivities(want.activities); }

    struct ColumnKind
    {
        const char* column;
        char type;
        double lower, upper;
    };
    // Each column's kind and bounds as the solver's MPS reader finds them.
    static void ExpectColumns(const lp::MpsModel& model, std::initializer_list<ColumnKind> wants)
    {
        for (const ColumnKind& w : wants)
        {
            SCOPED_TRACE(w.column);
            const auto it = std::find(model.colNames.begin(), model.colNames.end(), w.column);
            ASSERT_NE(it, model.colNames.end());
            const std::size_t j = static_cast<std::size_t>(it - model.colNames.begin());
            EXPECT_EQ(model.colType[j], w.type);
            EXPECT_EQ(model.colLower[j], w.lower);
            EXPECT_EQ(model.colUpper[j], w.upper);
        }
    }
};

} // namespace

// The matrix file carries the integer structure in the form both MPS readers
// take: the solver's reader finds each column's kind, bounds and the set.
TEST_F(MipModel, TheMatrixFileHoldsIntegerBinarySemiContinuousColumnsAndTheSet)
{
    ASSERT_TRUE(OpenModel("standard-mip"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    lp::MpsModel model;
    lp::MpsReadOptions options;
    options.markerIntegersBinary = true; // an integer column without an upper bound would turn binary
    std::string error;
    ASSERT_TRUE(lp::MpsReader(options).Read(File("MPSPROB.MPS"), model, error)) << error;
    ExpectColumns(model, {
                             {"PURCANS", lp::kInteger, 0, 100},
                             {"LICDSL", lp::kBinary, 0, 1},
                             {"SRFMHN", lp::kSemiContinuous, 8, 15},
                             {"SCDUANS", lp::kContinuous, 0, lp::kInfinity},
                         });
    ASSERT_EQ(model.sos.size(), 1u);
    EXPECT_EQ(model.sos[0].type, 1);
    ASSERT_EQ(model.sos[0].members.size(), 2u);
    EXPECT_EQ(model.colNames[static_cast<std::size_t>(model.sos[0].members[0])], "SELLDSL");
    EXPECT_EQ(model.colNames[static_cast<std::size_t>(model.sos[0].members[1])], "SELLFOL");
    // Branching priorities: the PRIORITY cell, then the MIP table's ORDER with its direction.
    EXPECT_EQ(Read("MIPORD.DAT"), "NAME          MIPORD\n"
                                  "    PURCANS   5\n"
                                  " UP LICDSL    10\n"
                                  "    SRFMHN    3\n"
                                  "ENDATA\n");
}

TEST_F(MipModel, BaseAndCasesReachTheTwinsIntegerOptimum)
{
    const std::vector<WeightCase> expected =
        ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/mip-expected.txt");
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_TRUE(OpenModel("standard-mip"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const enginetest::SolveResult base = SolveMip();
    ASSERT_EQ(base.result, 1);
    EXPECT_TRUE(Near(base.objective, expected[0].objective)) << base.objective;
    CheckActivities(expected[0]);
    for (std::size_t i = 1; i < expected.size(); ++i)
    {
        ASSERT_TRUE(LoadMipBaseAgain());
        ExpectTwinCase(static_cast<int>(i), expected[i], true);
    }
    // A changed priority is no matrix change: the case's order file says it.
    ASSERT_TRUE(LoadMipBaseAgain());
    SetCurrentCase(9, {{"BUY", "ANS", "PRIORITY", 9}, {"MIP", "LICDSL", "UPDN", -1}});
    ASSERT_EQ(NextCase().result, 0) << MessageText();
    EXPECT_EQ(Read("MIPORD.DAT"), "NAME          MIPORD\n"
                                  "    PURCANS   9\n"
                                  " DN LICDSL    10\n"
                                  "    SRFMHN    3\n"
                                  "ENDATA\n");
    EXPECT_EQ(Read("MODIFY.DAT"), "* No changes from the base problem\n");
    const enginetest::SolveResult priority = SolveMip(false);
    ASSERT_EQ(priority.result, 1);
    EXPECT_TRUE(Near(priority.objective, expected[0].objective)) << priority.objective;
    ClearCurrentCase();
}

// A case that makes a column integer or changes a set needs a new matrix: it
// is skipped, naming the MIP row and column.
TEST_F(MipModel, ACaseNeedingNewIntegerStructureIsSkipped)
{
    ASSERT_TRUE(OpenModel("standard-mip"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const EngineRunFixture::CaseCell kind{"MIP", "SCDUANS", "UI", 80};
    const EngineRunFixture::CaseCell set{"MIP", "SELLFOL", "SOSSET", 2};
    for (const auto& [cell, row, column] : {std::tuple{kind, "SCDUANS", ""}, std::tuple{set, "SELLDSL", "SOSSET"}})
    {
        SCOPED_TRACE(cell.column);
        ClearEngineMessages();
        SetCurrentCase(2, {cell});
        EXPECT_EQ(NextCase().result, 1) << MessageText();
        EXPECT_TRUE(HasMessage("MIP", row, column, "the case ")) << MessageText();
        ClearCurrentCase();
    }
}

TEST_F(MipModel, FaultsOfTheMipTableAreNamedAndNoFileIsWritten)
{
    ASSERT_TRUE(OpenModel("standard-mip-errors"));
    EXPECT_EQ(Generate().result, 2);
    for (const char* file : {"MPSPROB.MPS", "MIPORD.DAT", "tables.map", "Vtworg.dat"})
        EXPECT_FALSE(Exists(file)) << file;
    struct Want
    {
        const char *table, *row, *column, *words;
    };
    const Want wants[] = {
        {"MIP", "NOSUCH", "ORDER", "names no matrix column"},
        {"MIP", "PURCANS", "BV", "bound outside 0..1"},
        {"MIP", "SCDUANS", "SOSTYPE", "needs its type"},
        {"MIP", "SELLGSL", "UBD", "finite upper bound"},
        {"BLNMIP", "ZZZ", "", "names no blend"},
        {"BLNMIP", "FOL", "MAX", "finite MAX"},
        {"BLNMIP", "GSL", "RES", "not in the blend's BLNMIX"},
    };
    for (const Want& w : wants)
        EXPECT_TRUE(HasMessage(w.table, w.row, w.column, w.words)) << w.row << "\n" << MessageText();
}

// Gasoline blended in one batch or not at all, reformate in it at a least
// volume or not at all (BLNMIP: semi-continuous blend and component
// columns), the licence row with its explicit slack (ROWS SLACK) and power
// bought with a WGT cell: the matrix holds each, and the base and a case of
// each BLNMIP column reach the twin's optimum.
TEST_F(MipModel, BlendsInBatchesReachTheTwinsOptimum)
{
    // Shows the input: BLNMIP
    const std::vector<WeightCase> expected =
        ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/mip-blend-expected.txt");
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_TRUE(OpenModel("standard-mip-blend"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    lp::MpsModel model;
    std::string error;
    ASSERT_TRUE(lp::MpsReader().Read(File("MPSPROB.MPS"), model, error)) << error;
    ExpectColumns(model, {
                             {"BVBLGSL", lp::kSemiContinuous, 10, 16},
                             {"BRFTGSL", lp::kSemiContinuous, 12, 16},
                             {"LDSLLIC", lp::kContinuous, 0, lp::kInfinity},
                         });
    const auto row = std::find(model.rowNames.begin(), model.rowNames.end(), "LDSLLIC");
    ASSERT_NE(row, model.rowNames.end());
    EXPECT_EQ(model.rowTypes[static_cast<std::size_t>(row - model.rowNames.begin())], 'E');

    const enginetest::SolveResult base = SolveMip();
    ASSERT_EQ(base.result, 1);
    EXPECT_TRUE(Near(base.objective, expected[0].objective)) << base.objective;
    // The slack column holds what the licence leaves: 60 x licence - diesel.
    std::map<std::string, double> activities = expected[0].activities;
    activities["LDSLLIC"] = 60 * activities["LICDSL"] - activities["SELLDSL"];
    ExpectActivities(activities);
    for (std::size_t i = 1; i < expected.size(); ++i)
    {
        ASSERT_TRUE(LoadMipBaseAgain());
        ExpectTwinCase(static_cast<int>(i), expected[i], true);
    }
}

// A case's semi-continuous bounds (MIP LBD, UBD) reach the solve: with the
// crude held to 40 the reformer runs at 8; a case minimum of 10 leaves it
// idle (0 or 10 to 15) and the plan loses its margin, a minimum of 7 does
// not bind. A MIP column of no meaning (SC) in a case is named.
TEST_F(MipModel, ACasesSemiContinuousBoundsReachTheSolve)
{
    ASSERT_TRUE(OpenModel("standard-mip"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(SolveMip().result, 1);
    struct Variant
    {
        const char* what;
        std::vector<EngineRunFixture::CaseCell> cells;
        double objective;
        const char* named; // the MIP column a warning names, nullptr for none
    };
    const EngineRunFixture::CaseCell crude{"BUY", "ANS", "MAX", 40};
    const Variant variants[] = {
        {"crude at most 40", {crude}, 87.800078, nullptr},
        {"reformer 0 or at least 10", {crude, {"MIP", "SRFMHN", "LBD", 10}}, 0, nullptr},
        {"reformer 0 or at least 7", {crude, {"MIP", "SRFMHN", "LBD", 7}}, 87.800078, nullptr},
        {"SC is no MIP column", {crude, {"MIP", "SRFMHN", "SC", 10}}, 87.800078, "SC"},
    };
    for (const Variant& v : variants)
    {
        SCOPED_TRACE(v.what);
        ASSERT_TRUE(LoadMipBaseAgain());
        ClearEngineMessages();
        SetCurrentCase(2, v.cells);
        ASSERT_EQ(NextCase().result, 0) << MessageText();
        if (v.named != nullptr)
        {
            EXPECT_TRUE(HasMessage("MIP", "", v.named, "not a column of this table")) << MessageText();
        }
        const enginetest::SolveResult s = SolveMip(false);
        ASSERT_EQ(s.result, 1);
        EXPECT_NEAR(s.objective, v.objective, 1e-5);
        ClearCurrentCase();
    }
}
