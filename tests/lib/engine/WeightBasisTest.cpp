// A refinery that keeps its books by weight (SETUP VOLBASIS 0): crude bought
// by weight and by volume, yields given on weight and on volume, a sale by
// volume and one marked WGT, a specification and a formula blend, a pump of
// a stream kept by weight. Through host, engine and the solve entry it
// reaches the optimum its separately written MathProg twin reached with
// glpsol (tests/data/engine/weight.mod, recorded in weight-expected.txt),
// for the base and for a changed price and a changed volume yield given as
// cases; the table cache tells each
// stream's basis and factor as the results collector reads them, and the
// collector finds every stream's balance row by that basis.
#include "EngineRunFixture.h"
#include "WeightExpected.h"

#include "formats/FixedFields.h"
#include "formats/MpsFileIo.h"
#include "formats/RecursionFiles.h"
#include "formats/SolutionFile.h"
#include "formats/TableCacheFile.h"
#include "platform/lp/MpsModel.h"
#include "platform/lp/MpsReader.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

using enginetest::EngineRunFixture;
using enginetest::Near;
using namespace weighttest;

namespace
{

class WeightBasisModel : public EngineRunFixture
{
protected:
    void CheckActivities(const WeightCase& want) { ExpectActivities(want.activities); }

    // Solves and recurses until no further pass is asked for (at most 60).
    bool Converge()
    {
        enginetest::SolveResult s = Solve();
        for (int pass = 1; pass <= 60; ++pass)
        {
            if (s.result != 1 || Recurse("    ").result != 0)
            {
                ADD_FAILURE() << "pass " << pass << " result " << s.result << "\n" << MessageText();
                return false;
            }
            if (!Exists("recurse.dat"))
                return true;
            s = Solve(false);
        }
        return false;
    }

    // A coefficient of MPSPROB.MPS, 1e30 when the column or row is missing
    // or the column has no entry there.
    double Entry(const char* column, const char* row) const
    {
        lp::MpsModel mps;
        std::string error;
        if (!lp::MpsReader().Read(File("MPSPROB.MPS"), mps, error))
            return 1e30;
        const auto c = std::find(mps.colNames.begin(), mps.colNames.end(), column);
        const auto r = std::find(mps.rowNames.begin(), mps.rowNames.end(), row);
        if (c == mps.colNames.end() || r == mps.rowNames.end())
            return 1e30;
        const int j = static_cast<int>(c - mps.colNames.begin()), i = static_cast<int>(r - mps.rowNames.begin());
        for (int k = mps.colStart[static_cast<std::size_t>(j)]; k < mps.colStart[static_cast<std::size_t>(j) + 1]; ++k)
            if (mps.rowIndex[static_cast<std::size_t>(k)] == i)
                return mps.value[static_cast<std::size_t>(k)];
        return 1e30;
    }
};

} // namespace

TEST_F(WeightBasisModel, BaseAndCasesReachTheTwinsRecordedOptimum)
{
    const std::vector<WeightCase> expected =
        ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/weight-expected.txt");
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_TRUE(OpenModel("standard-weight"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    // LPG has no specific gravity: its volume yield is converted by VTW alone.
    bool warned = false;
    for (const Message& m : EngineMessages())
        warned = warned || (m.table == "SRFM" && m.row == "VBALLPG");
    EXPECT_TRUE(warned) << MessageText();
    const enginetest::SolveResult base = Solve();
    ASSERT_EQ(base.result, 1);
    EXPECT_TRUE(Near(base.objective, expected[0].objective)) << base.objective;
    CheckActivities(expected[0]);

    for (std::size_t i = 1; i < expected.size(); ++i)
    {
        ASSERT_TRUE(SolveBaseAgain());
        ExpectTwinCase(static_cast<int>(i), expected[i], false);
    }
    // The same yield change as the host passes a submodel's cell on: a ROWS
    // entry of the volume row, which the stream's weight row takes converted.
    ASSERT_TRUE(SolveBaseAgain());
    SetCurrentCase(static_cast<int>(expected.size()), {{"ROWS", "VBALRFT", "SRFMHN", -0.80}});
    ASSERT_EQ(NextCase().result, 0) << MessageText();
    const enginetest::SolveResult rows = Solve(false);
    ASSERT_EQ(rows.result, 1);
    EXPECT_TRUE(Near(rows.objective, expected[2].objective)) << rows.objective;
    ClearCurrentCase();
}

TEST_F(WeightBasisModel, TheCacheTrailerTellsEachStreamsBasisAndFactorAndTheCollectorFindsItsBalance)
{
    ASSERT_TRUE(OpenModel("standard-weight"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0);

    std::string map;
    CString error;
    ASSERT_TRUE(formats::ReadWholeFile(CString(File("tables.map").c_str()), map, error));
    CTableMapSummary summary;
    ASSERT_NE(formats::ReadClassicTrailer(map, 500, summary, error), formats::TrailerResult::Damaged) << error.str();
    TableCacheFacts facts;
    ReadTableCacheFacts(summary, facts);
    EXPECT_EQ(facts.volumeWeightBasis, 0);
    // Bought or sold by volume: balanced by volume; every other stream by
    // weight. The factor is SPG x VTW, VTW alone without an SPG.
    const std::map<std::string, std::pair<int, double>> want = {
        {"ANS", {0, 0.1587}},        {"BRT", {1, 0.1587}},       {"GSL", {0, 0.1587}},
        {"DSL", {1, 0.85 * 0.1587}}, {"FOL", {0, 0.1587}},       {"LPG", {0, 0.1587}},
        {"LN", {0, 0.66 * 0.1587}},  {"HN", {0, 0.74 * 0.1587}}, {"RES", {0, 0.95 * 0.1587}},
        {"RFT", {0, 0.78 * 0.1587}},
    };
    ASSERT_EQ(facts.streams.size(), want.size());
    CMpsFile matrix;
    ASSERT_TRUE(ReadMpsFile(CString(File("MPSPROB.MPS").c_str()), matrix, error)) << error.str();
    for (const TableCacheStream& s : facts.streams)
    {
        SCOPED_TRACE(s.tag.str());
        const auto it = want.find(s.tag.str());
        ASSERT_NE(it, want.end());
        EXPECT_EQ(s.volumeFlag, it->second.first);
        EXPECT_NEAR(s.vtw, it->second.second, 1e-6);
        // The one balance row the collector looks for by the flag, and not the other.
        const std::string vbal = "VBAL" + s.tag.str(), wbal = "WBAL" + s.tag.str();
        EXPECT_NE(matrix.m_Rows.Find(CMpsRow((s.volumeFlag > 0 ? vbal : wbal).c_str())), nullptr);
        EXPECT_EQ(matrix.m_Rows.Find(CMpsRow((s.volumeFlag > 0 ? wbal : vbal).c_str())), nullptr);
    }

    // The flowsheet: streams in the unit of their basis, links through the
    // weight rows too (light naphtha from the crude unit into gasoline).
    const std::string flo = Read("Result.flo");
    EXPECT_NE(flo.find("\nLN  light naphtha        MTONS    W\n"), std::string::npos) << flo;
    EXPECT_NE(flo.find("\nDSL Diesel, by volume    BBLS     V\n"), std::string::npos) << flo;
    EXPECT_NE(flo.find("\nSCDU  BGSL    LN  "), std::string::npos) << flo;

    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    std::string exportError;
    ASSERT_TRUE(ExportResults(exportError)) << exportError;
    EXPECT_EQ(QueryResults("SELECT s.Tag, b.VWBasisID FROM PrMaterialBalance b JOIN PrStream s "
                           "ON s.StreamID = b.StreamID ORDER BY s.Tag"),
              "ANS|0\nBRT|1\nDSL|1\nFOL|0\nGSL|0\nHN|0\nLN|0\nLPG|0\nRES|0\nRFT|0\n");
}

// With VolumeConversionSectionOn (and the books kept by weight, VOLBASIS 0)
// the marginal values of the weight balances are stored per unit of volume,
// as a volume balance's are: times the stream's factor, marked converted;
// the volume balances stay as they are.
TEST_F(WeightBasisModel, VolumeConversionStoresTheWeightBalancesMarginalValuesPerVolume)
{
    // Shows the input: VolumeConversionSectionOn
    ASSERT_TRUE(OpenModel("standard-weight"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0);
    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    // Tag, converted, marginal value of each stream's balance, by conversion off and on.
    std::map<std::string, std::pair<int, double>> balances[2];
    for (const int conversion : {0, 1})
    {
        std::string error;
        ASSERT_TRUE(ExportResults(error,
                                  [&](CModelSettingValues& s)
                                  {
                                      s.m_VOLBASIS.SetValue(0);
                                      s.m_VolumeConversionSectionOn.SetValue(conversion);
                                  }))
            << error;
        std::istringstream rows(QueryResults(
            "SELECT s.Tag, b.VWBasisConverted, b.MarginalValue FROM PrMaterialBalance b JOIN PrStream s ON "
            "s.SolutionID = b.SolutionID AND s.StreamID = b.StreamID WHERE b.SolutionID = (SELECT MAX(SolutionID) "
            "FROM PrMaterialBalance) ORDER BY s.Tag"));
        for (std::string line; std::getline(rows, line);)
        {
            std::istringstream fields(line);
            std::string tag, converted, marginal;
            std::getline(fields, tag, '|');
            std::getline(fields, converted, '|');
            std::getline(fields, marginal, '|');
            balances[conversion][tag] = {std::stoi(converted), std::stod(marginal)};
        }
        ASSERT_EQ(balances[conversion].size(), 10u);
    }
    // Heavy naphtha is balanced by weight (factor 0.74 x 0.1587), diesel by volume.
    EXPECT_EQ(balances[0]["HN"].first, 0);
    EXPECT_EQ(balances[1]["HN"].first, 1);
    EXPECT_NE(balances[0]["HN"].second, 0);
    EXPECT_NEAR(balances[1]["HN"].second, balances[0]["HN"].second * 0.74 * 0.1587,
                1e-4 * std::fabs(balances[0]["HN"].second));
    EXPECT_EQ(balances[1]["DSL"].first, 0);
    EXPECT_EQ(balances[1]["DSL"].second, balances[0]["DSL"].second);
}

// What weight balances do not allow is named by table, row and column, and
// no matrix is written: a supply of a pool kept by weight given on volume
// (it converts by its feed's factor), a pool kept by weight recursing a
// quality blended by volume (as the quality x the specific volume) that a
// member does not have, a submodel's pool kept by weight recursing its
// gravity (a volume average; UPOOL's RSPG recurses the specific volume).
TEST_F(WeightBasisModel, WhatWeightBalancesDoNotAllowIsNamed)
{
    ASSERT_TRUE(OpenModel("standard-weight-errors"));
    EXPECT_NE(Generate().result, 0);
    EXPECT_FALSE(Exists("MPSPROB.MPS"));
    const std::vector<Message> messages = EngineMessages();
    struct Want
    {
        const char *table, *row, *column, *words;
    };
    const Want wants[] = {
        {"SPNA", "VBALPNA", "LN", "converting the pool"},
        {"UPOOL", "RES", "PRN", "brings no RON x its specific volume"},
        {"SPNA", "RSPGPNA", "LN", "ask for the pool's gravity in UPOOL (row RSPG)"},
    };
    for (const Want& w : wants)
    {
        bool found = false;
        for (const Message& m : messages)
            found = found || (m.table == w.table && m.row == w.row && m.column == w.column &&
                              m.text.find(w.words) != std::string::npos);
        EXPECT_TRUE(found) << w.table << " " << w.row << " " << w.column << "\n" << MessageText();
    }
}

// Pools kept by weight (reformate and residue through UPOOL, the naphthas
// through a submodel with its RWBL weight balance; sulphur recursed): the
// columns draw on the members' and the pools' weight balances, the matrix
// solves to the refinery's optimum (nothing takes the pools) and the pass
// runs on them.
TEST_F(WeightBasisModel, PoolsKeptByWeightDrawOnTheWeightBalances)
{
    const std::vector<WeightCase> expected =
        ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/weight-expected.txt");
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(OpenModel("standard-weight-pool"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    lp::MpsModel mps;
    std::string error;
    ASSERT_TRUE(lp::MpsReader().Read(File("MPSPROB.MPS"), mps, error)) << error;
    EXPECT_EQ(Entry("SPRSRES", "WBALRES"), 1.0);
    EXPECT_EQ(Entry("SPRSRES", "WBALPRS"), -1.0);
    EXPECT_EQ(Entry("SPRSRES", "RBALPRS"), -1.0);
    EXPECT_EQ(Entry("SPRSRES", "RSULPRS"), -3.5);
    EXPECT_EQ(Entry("SPRSPRS", "RSULPRS"), 2.0);
    EXPECT_EQ(Entry("SPNAHN", "RWBLPNA"), -1.0);
    EXPECT_EQ(Entry("SPNAPNA", "RWBLPNA"), 1.0);
    const auto rwbl = std::find(mps.rowNames.begin(), mps.rowNames.end(), "RWBLPNA");
    ASSERT_NE(rwbl, mps.rowNames.end());
    EXPECT_EQ(mps.rowTypes[static_cast<std::size_t>(rwbl - mps.rowNames.begin())], 'E');
    const enginetest::SolveResult base = Solve();
    ASSERT_EQ(base.result, 1);
    EXPECT_TRUE(Near(base.objective, expected[0].objective)) << base.objective;
    EXPECT_EQ(Recurse("    ").result, 0) << MessageText();
}

// A pool kept by volume (light naphtha and reformate, octane recursed) sold
// by weight and blended under a sulphur maximum by weight: its factor, VTW x
// its specific gravity, follows its feeds, so its SPG is recursed (row RSPG
// with the feeds' SPG) and the converted entries take the estimate. At
// convergence the recipe holds with the pool's true gravity: the tons sold
// and the volume blended use up what the feeds bring, the gasoline's weight
// sulphur and its octane are within their limits, and PVTW.DAT gives the
// pool's factor at those flows.
TEST_F(WeightBasisModel, APoolConvertedToWeightRecursesItsSpecificGravity)
{
    ASSERT_TRUE(OpenModel("standard-pool-weight"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    EXPECT_NEAR(Entry("SPGSLN", "RSPGPGS"), -0.66, 1e-6);
    EXPECT_NEAR(Entry("SPGSRFT", "RSPGPGS"), -0.78, 1e-6);
    EXPECT_NEAR(Entry("SPGSPGS", "RSPGPGS"), 0.72, 1e-6); // the pool's BLNALL SPG starts the estimate
    EXPECT_NEAR(Entry("SELLPGS", "VBALPGS"), 1 / (0.1587 * 0.72), 1e-6);
    EXPECT_NEAR(Entry("BPGSGSL", "EWBLGSL"), 0.1587 * 0.72, 1e-6);
    EXPECT_NE(Entry("RSPGPGS", "VBALPGS"), 1e30); // the error column reaches the converted draws
    EXPECT_NE(Entry("RSPGPGS", "EWBLGSL"), 1e30);

    ASSERT_TRUE(Converge());
    std::map<std::string, double> x = SolutionActivities();
    const double ln = x["SPGSLN"], rft = x["SPGSRFT"], pool = ln + rft;
    ASSERT_GT(pool, 1.0);
    const double spg = (0.66 * ln + 0.78 * rft) / pool, ron = (70 * ln + 98 * rft) / pool;
    const double tons = x["SELLPGS"], blended = x["BPGSGSL"], reformate = x["BRFTGSL"];
    EXPECT_GT(tons, 1.0);
    EXPECT_GT(blended, 1.0);
    EXPECT_NEAR(blended + tons / (0.1587 * spg), pool, 1e-6 * pool);
    const double sulphur = (0.01 * spg * blended + 0.001 * 0.78 * reformate) / (spg * blended + 0.78 * reformate);
    EXPECT_LE(sulphur, 0.008 + 1e-9);
    EXPECT_GE((ron * blended + 98 * reformate) / (blended + reformate), 90 - 1e-6);

    // The pass's PVTW.DAT gives the pool's factor at the flows of the solve.
    CPvtwFile pvtw;
    CString pvtwError;
    ASSERT_TRUE(ReadPvtwFile(CString(File("PVTW.DAT").c_str()), RecursionPrecision::Single, pvtw, pvtwError))
        << pvtwError.str();
    bool found = false;
    for (std::size_t k = 0; k < pvtw.streams.size(); ++k)
        if (CString(pvtw.streams[k]).Trim() == "PGS")
        {
            found = true;
            EXPECT_NEAR(pvtw.Value(k, 0), 0.1587 * spg, 1e-6);
        }
    EXPECT_TRUE(found);
}

// A crude unit's quality row (IRONLNA: light naphtha's octane from each
// crude) makes the naphtha a pool of the crude vectors: RBALLNA holds their
// yields, RRONLNA each crude's octane x its yield, and gasoline's octane
// specification takes the recursed estimate. At convergence the gasoline
// made holds its octane at the naphtha's true octane, the mix of the crudes
// run. Rows that cannot stand are named by table, row and column.
TEST_F(WeightBasisModel, ACrudeUnitsQualityRowMakesItsStreamAPoolOfTheCrudes)
{
    ASSERT_TRUE(OpenModel("standard-cut-quality"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    EXPECT_NEAR(Entry("SCDUANS", "RBALLNA"), -0.3, 1e-6);
    EXPECT_NEAR(Entry("SCDUBRT", "RBALLNA"), -0.25, 1e-6);
    EXPECT_NEAR(Entry("SLNALNA", "RBALLNA"), 1, 1e-6);
    EXPECT_NEAR(Entry("SCDUANS", "RRONLNA"), -21, 1e-5);
    EXPECT_NEAR(Entry("SCDUBRT", "RRONLNA"), -15.5, 1e-5);
    EXPECT_NE(Entry("RRONLNA", "NRONGSL"), 1e30); // the error column reaches the octane limit row
    ASSERT_TRUE(Converge());
    std::map<std::string, double> x = SolutionActivities();
    const double ans = x["SCDUANS"], brt = x["SCDUBRT"], naphtha = x["BLNAGSL"], reformate = x["BRFTGSL"];
    ASSERT_GT(ans, 1.0);
    ASSERT_GT(brt, 1.0);
    ASSERT_GT(naphtha, 1.0);
    const double ron = (70 * 0.3 * ans + 62 * 0.25 * brt) / (0.3 * ans + 0.25 * brt);
    EXPECT_NEAR(x["SLNALNA"], 0.3 * ans + 0.25 * brt, 1e-6 * x["SLNALNA"]);
    EXPECT_NEAR((ron * naphtha + 98 * reformate) / (naphtha + reformate), 90, 1e-6);

    ASSERT_TRUE(OpenModel("standard-cut-quality-errors"));
    EXPECT_NE(Generate().result, 0);
    EXPECT_FALSE(Exists("MPSPROB.MPS"));
    EXPECT_TRUE(HasMessage("SCDU", "IRONLN", "", "7 characters")) << MessageText();
    EXPECT_TRUE(HasMessage("SCDU", "IRONLNA", "BRT", "no value in its quality row")) << MessageText();
    EXPECT_TRUE(HasMessage("SCDU", "IRONXYZ", "", "no vector makes it")) << MessageText();
}
