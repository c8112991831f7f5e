// The refinery making two gasolines (tests/data/engine/models/
// standard-blending): a product group of both gasolines with a sales limit
// and an octane specification (GROUPS, a SELL row and a BLNSPEC column of the
// group), vapour pressure blended by its index (INDEX), a butane bonus in
// premium (PBONUS), a reformate target with penalties (BLNTARG) and diesel
// and fuel oil sold in a ratio (RATIO). Through host, engine and solver it
// reaches the optimum of its separately written MathProg twin
// (blending.mod), for the base and for a change of each table.
#include "EngineRunFixture.h"
#include "WeightExpected.h"

#include "appcore/QUOR32App.h"
#include "formats/SolutionFile.h"
#include "host/HostCallbackTable.h"
#include "host/HostModelServices.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/SiOutputValue.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>

using enginetest::EngineRunFixture;
using enginetest::Near;
using weighttest::ReadWeightCases;
using weighttest::WeightCase;

namespace
{

class BlendTablesModel : public EngineRunFixture
{
protected:
    bool ReadCacheTable(const char* name, CTableFilTable& table) const
    {
        std::string error;
        const bool read = enginetest::ReadCachedTable(Folder().string(), name, table, error);
        EXPECT_TRUE(read) << error;
        return read;
    }

    // Solves and recurses until no further pass is asked for; the last
    // solve, and whether it came within 60 passes.
    bool Converge(enginetest::SolveResult& s)
    {
        s = Solve();
        for (int pass = 1; pass <= 60; ++pass)
        {
            EXPECT_EQ(s.result, 1) << "pass " << pass;
            EXPECT_EQ(Recurse("    ").result, 0) << MessageText();
            if (!Exists("recurse.dat"))
                return pass > 1;
            s = Solve(false);
        }
        return false;
    }

    // What the twin (blending.mod, solved by glpsol) prints with the extra
    // data given: its objective and activities by column name.
    std::map<std::string, double> Twin(const std::string& data) const
    {
        const std::filesystem::path file = Folder() / "twin.dat";
        std::ofstream(file) << "data;\n" << data << "end;\n";
        const std::string command = "glpsol -m " + testsupport::TestDataFile("engine/blending.mod").string() + " -d " +
                                    testsupport::TestDataFile("engine/blending.dat").string() + " -d " + file.string();
        std::map<std::string, double> twin;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return twin;
        char line[512];
        while (std::fgets(line, sizeof line, pipe) != nullptr)
        {
            std::istringstream in(line);
            std::string name;
            double value = 0;
            if (in >> name >> value && (name == "objective" || std::isupper(static_cast<unsigned char>(name[0]))))
                twin[name] = value;
        }
        EXPECT_EQ(::pclose(pipe), 0);
        return twin;
    }

    // The converged run equals the twin given its fixed gains.
    void ExpectTwin(const enginetest::SolveResult& s, const std::string& data)
    {
        std::map<std::string, double> twin = Twin(data);
        ASSERT_EQ(twin.count("objective"), 1u) << "glpsol found no optimum";
        EXPECT_TRUE(Near(s.objective, twin["objective"])) << s.objective << " twin " << twin["objective"];
        twin.erase("objective");
        ExpectActivities(twin);
    }

    static std::string Real(double v)
    {
        std::ostringstream out;
        out << std::setprecision(17) << v;
        return out.str();
    }
};

} // namespace

// The base and a case of each table; and regular made on two blenders
// (BLNCAP), its make shared out between them, each blender's capacity
// holding its own share, with crude and butane bought together limited (a
// BUY row of a group).
TEST_F(BlendTablesModel, BaseAndACaseOfEachTableReachTheTwinsOptimum)
{
    const struct
    {
        const char *model, *expected;
        std::size_t cases;
    } models[] = {{"standard-blending", "blending-expected.txt", 7},
                  {"standard-blending-blenders", "blenders-expected.txt", 3}};
    for (const auto& m : models)
    {
        SCOPED_TRACE(m.model);
        const std::vector<WeightCase> expected =
            ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/" + m.expected);
        ASSERT_EQ(expected.size(), m.cases);
        ASSERT_TRUE(OpenModel(m.model));
        ASSERT_EQ(Generate().result, 0) << MessageText();
        const enginetest::SolveResult base = Solve();
        ASSERT_EQ(base.result, 1);
        EXPECT_TRUE(Near(base.objective, expected[0].objective)) << base.objective;
        ExpectActivities(expected[0].activities);
        for (std::size_t i = 1; i < expected.size(); ++i)
        {
            ASSERT_TRUE(SolveBaseAgain());
            ExpectTwinCase(static_cast<int>(i), expected[i], false);
        }
    }
}

// A case that needs a row or column the base matrix lacks (a target of
// another component, a third column in the ratio) is skipped, naming the
// table cell.
TEST_F(BlendTablesModel, ACaseNeedingNewStructureIsSkippedNamingItsCell)
{
    ASSERT_TRUE(OpenModel("standard-blending"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const EngineRunFixture::CaseCell cells[] = {{"BLNTARG", "LN", "PGS", 0.3}, {"RATIO", "PURCANS", "DF", 5}};
    for (const EngineRunFixture::CaseCell& cell : cells)
    {
        SCOPED_TRACE(cell.table);
        ClearEngineMessages();
        SetCurrentCase(2, {cell});
        EXPECT_EQ(NextCase().result, 1) << MessageText();
        EXPECT_TRUE(HasMessage(cell.table, cell.row, cell.column, "the case ")) << MessageText();
        ClearCurrentCase();
    }
}

// The table cache holds what the collector reads back: the group's
// specifications (BLNSPEX) and the components' vapour pressure indexes the
// blend rows used (BLNXXX); the results database then holds the group's
// quality, its sale, the target and the bonus.
TEST_F(BlendTablesModel, TheCacheAndTheResultsHoldTheGroupTheIndexesTheTargetAndTheBonus)
{
    ASSERT_TRUE(OpenModel("standard-blending"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0);

    CTableFilTable spex;
    ASSERT_TRUE(ReadCacheTable("BLNSPEX", spex));
    ASSERT_EQ(spex.GetColumnCount(), 1);
    EXPECT_EQ(spex.m_arrColumnNames[0], "MOG");
    const int nron = spex.FindRow("NRON");
    ASSERT_GE(nron, 0);
    EXPECT_EQ(spex.CellAt(nron, 0), 91.0f);

    CTableFilTable blnxxx;
    ASSERT_TRUE(ReadCacheTable("BLNXXX", blnxxx));
    const int rvi = blnxxx.FindColumn("RVI");
    ASSERT_GE(rvi, 0);
    // LN's 12 lies between the points 10 and 20, RFT's 5 between 2 and 6,
    // NC4's 52 between 20 and 60.
    const std::pair<const char*, double> indexes[] = {{"LN", 17.78 + (42.29 - 17.78) * 0.2},
                                                      {"RFT", 2.38 + (9.39 - 2.38) * 0.75},
                                                      {"NC4", 42.29 + (167.8 - 42.29) * 0.8}};
    for (const auto& [stream, value] : indexes)
    {
        const int row = blnxxx.FindRow(stream);
        ASSERT_GE(row, 0) << stream;
        EXPECT_NEAR(blnxxx.CellAt(row, rvi), value, 1e-4) << stream;
    }

    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    std::string exportError;
    ASSERT_TRUE(ExportResults(exportError)) << exportError;
    // The twin's mogas octane limit binds: the group's octane is its limit.
    EXPECT_EQ(QueryResults("SELECT g.Tag, printf('%.4f', q.Value), q.MinValue FROM PrGroupQuality q "
                           "JOIN PrGroup g ON g.GroupID = q.GroupID JOIN PrQuality k ON k.QualityID = q.QualityID "
                           "WHERE k.Tag = 'RON'"),
              "MOG|91.0000|91.0\n");
    EXPECT_EQ(QueryResults("SELECT g.Tag, s.MaxValue FROM PrGroupSale s JOIN PrGroup g ON g.GroupID = s.GroupID"),
              "MOG|25.0\n");
    EXPECT_EQ(QueryResults("SELECT b.Tag, s.Tag, printf('%.2f', t.Value) FROM PrBlendTarget t "
                           "JOIN PrStream b ON b.StreamID = t.BlendID JOIN PrStream s ON s.StreamID = t.StreamID"),
              "GSL|RFT|0.40\n");
    EXPECT_EQ(QueryResults("SELECT s.Tag, printf('%.1f', i.Activity) FROM PrBonusInteraction i "
                           "JOIN PrStream s ON s.StreamID = i.StreamID"),
              "NC4|3.0\n");
}

// The full listing gives the components' blending values: the bonus of
// butane in premium (PBONUS) and, in the interaction model, each blend's
// gain at the recipe (INTERACT), unless BlValSectionOn is off.
TEST_F(BlendTablesModel, TheFullListingGivesTheBlendingValuesUnlessTheirSectionIsOff)
{
    // Shows the input: BlValSectionOn
    std::int32_t& flag = GetHostArea().parameters.sectionFlags[kSectionBlValSectionOn];
    ASSERT_TRUE(OpenModel("standard-blending"));
    ASSERT_EQ(flag, 1);
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0);
    ASSERT_EQ(Report("FULL.LST", "FULL").result, 0) << MessageText();
    const std::string full = Read("FULL.LST");
    const std::size_t at = full.find("\nBLENDING VALUES\n");
    ASSERT_NE(at, std::string::npos) << full;
    EXPECT_NE(full.find("  PGS    NC4       ", at), std::string::npos) << full.substr(at);
    EXPECT_NE(full.find("bonus             3.0000\n", at), std::string::npos) << full.substr(at);
    flag = 0;
    ASSERT_EQ(Report("OFF.LST", "FULL").result, 0);
    EXPECT_EQ(Read("OFF.LST").find("BLENDING VALUES"), std::string::npos);
    flag = 1;
}

TEST_F(BlendTablesModel, FaultsOfTheBlendingTablesAreNamedAndNoFileIsWritten)
{
    ASSERT_TRUE(OpenModel("standard-blending-errors"));
    EXPECT_EQ(Generate().result, 2);
    for (const char* file : {"MPSPROB.MPS", "tables.map", "Vtworg.dat"})
        EXPECT_FALSE(Exists(file)) << file;
    struct Want
    {
        const char *table, *row, *column, *words;
    };
    const Want wants[] = {
        {"RATIO", "NOSUCH", "DF", "names no matrix column"},
        {"GROUPS", "MOG", "XYZ", "no stream, blend or utility"},
        {"INDEX", "RVP", "3", "must increase"},
        {"BLNTARG", "RES", "GSL", "not in the blend's BLNMIX"},
        {"PBONUS", "NC4PG", "", "three characters each"},
        {"CURVE", "X001", "3", "must increase"},
        {"INTERACT", "RONLN", "", "three characters each"},
        {"ADDITIVE", "L1", "SUS", "susceptibility column"},
    };
    for (const Want& w : wants)
        EXPECT_TRUE(HasMessage(w.table, w.row, w.column, w.words)) << w.table << " " << w.row << "\n" << MessageText();
}

// Light naphtha and reformate together lift a gasoline's octane by
// 12 x f(LN) x f(RFT) (INTERACT), which the recursion carries: the converged
// run equals the twin whose octane gain of each gasoline is fixed at the
// value computed here from the engine's recipe, and the results database
// reports each gain as the gasoline's interaction of reformate.
TEST_F(BlendTablesModel, AnInteractionConvergesToTheTwinWithItsGainAtTheRecipe)
{
    // Shows the input: INTERACT
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    ASSERT_TRUE(OpenModel("standard-blending-interact"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    enginetest::SolveResult s;
    ASSERT_TRUE(Converge(s));
    std::map<std::string, double> x = SolutionActivities();
    std::map<std::string, double> gain;
    for (const std::string b : {"GSL", "PGS"})
    {
        const double total = x["BLN" + b] + x["BRFT" + b] + x["BNC4" + b];
        ASSERT_GT(total, 0) << b;
        gain[b] = 12 * (x["BLN" + b] / total) * (x["BRFT" + b] / total);
    }
    EXPECT_GT(gain["GSL"], 0.1);
    ExpectTwin(s, "param inc := GSL " + Real(gain["GSL"]) + " PGS " + Real(gain["PGS"]) + ";\n");

    std::string exportError;
    ASSERT_TRUE(ExportResults(exportError)) << exportError;
    char want[128];
    std::snprintf(want, sizeof want, "GSL|RFT|RON|%.4f\nPGS|RFT|RON|%.4f\n", gain["GSL"], gain["PGS"]);
    EXPECT_EQ(QueryResults("SELECT b.Tag, s.Tag, q.Tag, printf('%.4f', i.Activity) FROM PrBonusInteraction i "
                           "JOIN PrStream b ON b.StreamID = i.BlendID JOIN PrStream s ON s.StreamID = i.StreamID "
                           "JOIN PrQuality q ON q.QualityID = i.QualityID WHERE i.InteractionTypeID = 2 "
                           "ORDER BY b.Tag"),
              want);
    // The full listing's blending values give each blend's gain at the recipe.
    ASSERT_EQ(Report("FULL.LST", "FULL").result, 0) << MessageText();
    const std::string full = Read("FULL.LST");
    for (const char* b : {"GSL", "PGS"})
    {
        char line[128];
        std::snprintf(line, sizeof line, "\n  %s    RFT       RON     interaction %12.4f\n", b, gain[b]);
        EXPECT_NE(full.find(line), std::string::npos) << line << full.substr(full.find("BLENDING VALUES"));
    }
}

// An octane additive (ADDITIVE) that premium alone may take (ADDLEVS): a
// treated unit gains 2 x the blend's susceptibility, the volume average of
// its components' 1.2 (LN), 0.4 (RFT) and 0.8 (NC4). The converged run
// equals the twin with the susceptibility fixed at the engine's recipe, the
// additive is used, and the results database reports the susceptibility.
TEST_F(BlendTablesModel, AnAdditiveConvergesToTheTwinWithTheSusceptibilityAtTheRecipe)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    ASSERT_TRUE(OpenModel("standard-blending-additive"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    enginetest::SolveResult s;
    ASSERT_TRUE(Converge(s));
    std::map<std::string, double> x = SolutionActivities();
    EXPECT_EQ(x.count("AL1GSL"), 0u);
    EXPECT_GT(x["AL1PGS"], 0.1);
    const double total = x["BLNPGS"] + x["BRFTPGS"] + x["BNC4PGS"];
    ASSERT_GT(total, 0);
    const double susc = (1.2 * x["BLNPGS"] + 0.4 * x["BRFTPGS"] + 0.8 * x["BNC4PGS"]) / total;
    ExpectTwin(s, "param allow := GSL 0;\nparam susc := PGS " + Real(susc) +
                      ";\nparam add_gain := 2;\nparam add_qty := 0.5;\nparam add_cost := 1.5;\n");

    std::string exportError;
    ASSERT_TRUE(ExportResults(exportError)) << exportError;
    char want[64];
    // Its start value, the mean of the components' (the table cache's
    // INITSUSC), beside the value it converged to.
    std::snprintf(want, sizeof want, "PGS|RON|TEL|%.4f|0.8000\n", susc);
    EXPECT_EQ(QueryResults("SELECT b.Tag, q.Tag, u.Tag, printf('%.4f', s.Value), printf('%.4f', s.InitialValue) "
                           "FROM PrSusceptibility s "
                           "JOIN PrStream b ON b.StreamID = s.BlendID JOIN PrQuality q ON q.QualityID = s.QualityID "
                           "JOIN PrUtility u ON u.UtilityID = s.UtilityID"),
              want);
}

// Gains on a quality blended by weight: regular's sulphur rises by
// 0.06 x f(LN) x f(RFT) with weight fractions (INTERACT, carried on the copy
// IWBL of regular's weight), and a treated ton of regular, taking 0.1 of an
// additive, loses 0.01 x its susceptibility, the weight average of its
// components' 1.0 (LN), 0.5 (RFT) and 0.2 (NC4) (ADDITIVE, treating the
// weight BWBL). The converged run equals the twin with both fixed at the
// engine's recipe.
TEST_F(BlendTablesModel, GainsOnAWeightBlendedQualityConvergeToTheTwinAtTheRecipesWeights)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    ASSERT_TRUE(OpenModel("standard-blending-weight-gains"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    enginetest::SolveResult s;
    ASSERT_TRUE(Converge(s));
    std::map<std::string, double> x = SolutionActivities();
    EXPECT_EQ(x.count("IVBLGSL"), 0u);
    EXPECT_EQ(x.count("IWBLGSL"), 1u);
    const double vtw = 0.1587, ln = 0.66 * vtw * x["BLNGSL"], rft = 0.78 * vtw * x["BRFTGSL"],
                 nc4 = 0.58 * vtw * x["BNC4GSL"], weight = ln + rft + nc4;
    ASSERT_GT(weight, 0);
    EXPECT_NEAR(x["IWBLGSL"], weight, 1e-6 * weight);
    const double gain = 0.06 * (ln / weight) * (rft / weight);
    const double susc = (1.0 * ln + 0.5 * rft + 0.2 * nc4) / weight;
    EXPECT_GT(x["AS1GSL"], 0.1);
    ExpectTwin(s, "param sul_inc := " + Real(gain) + ";\nparam ssusc := " + Real(susc) +
                      ";\nparam sadd_gain := -0.01;\nparam sadd_qty := 0.1;\nparam sadd_cost := 0.2;\n");
}

namespace
{
int g_siUpdateWrites = 0;
int CountingSiUpdates()
{
    ++g_siUpdateWrites;
    return HostWriteSiUpdates();
}
} // namespace

// The case's last pass has the host write the simulation-interface updates
// the case's solves collected (slot 99): once for the case, its entries in
// SI_Updates_Out.txt of the model folder; no pass before the last asks.
TEST_F(BlendTablesModel, TheLastPassOfACaseHasTheHostWriteTheSimulationUpdates)
{
    ASSERT_TRUE(OpenModel("standard-blending"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    QuorEngineHostArea& area = GetHostArea();
    const QuorHostWriteSiUpdatesFn saved = area.callbacks.HostWriteSiUpdates;
    area.callbacks.HostWriteSiUpdates = &CountingSiUpdates;
    g_siUpdateWrites = 0;
    // What a solve took from a server's answer.
    auto* update = new CSiOutputValue("OBJFN", "PURCMSC");
    update->m_dValue = -10;
    theApp.m_model->m_siOutputValues.Add(update);
    enginetest::SolveResult s = Solve();
    int passes = 0;
    for (; passes < 60; ++passes)
    {
        ASSERT_EQ(s.result, 1);
        ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
        if (!Exists("recurse.dat"))
            break;
        EXPECT_EQ(g_siUpdateWrites, 0) << "a pass before the last";
        s = Solve(false);
    }
    area.callbacks.HostWriteSiUpdates = saved;
    EXPECT_EQ(g_siUpdateWrites, 1);
    ASSERT_TRUE(Exists("SI_Updates_Out.txt"));
    EXPECT_NE(Read("SI_Updates_Out.txt").find("OBJFN     PURCMSC"), std::string::npos) << Read("SI_Updates_Out.txt");
}
