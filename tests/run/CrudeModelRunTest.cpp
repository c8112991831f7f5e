// The two crude units of tests/data/crude run as `quor run` runs them: the
// results database (read with python3's sqlite3) holds each crude unit's
// charges and cut flows as the MathProg twin has them at the converged pool
// qualities, the report unit REPORT01 the sum of both units, and the
// flowsheet file Result.flo shows the crude units.
#include "appcore/ExtendedTagLookup.h"
#include "appcore/NonlinearRuns.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "run/ServiceInstallation.h"
#include "run/StandardModelRun.h"
#include "run/StandardRunSteps.h"
#include "formats/FixedFields.h"
#include "formats/TableCacheFile.h"
#include "formats/TableFilTable.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "nonlinear/generation/NLPExport.h"
#include "nonlinear/scd/run/ScdService.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "tables/worksheet/WksFile.h"
#include "tests/run/ModelRunFixture.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/PeerRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// The statement's yields (after CD1's swing of 30 % of kerosene into
// diesel) and its diesel qualities, per unit and feed.
struct Feed
{
    double nap, ker, dsl, vgo, res, sul, spg; // cut yields; diesel sulphur and gravity amounts
};
Feed FeedOf(const std::string& unit, const std::string& feed)
{
    struct Crude
    {
        double nap, ker, dsl, vgo, res, kerSul, kerSpg, dslSul, dslSpg;
    };
    const std::map<std::string, Crude> crudes = {{"ALT", {0.25, 0.20, 0.25, 0.20, 0.10, 0.05, 0.79, 0.20, 0.84}},
                                                 {"BHV", {0.10, 0.12, 0.23, 0.25, 0.30, 0.30, 0.81, 1.50, 0.88}},
                                                 {"CMD", {0.18, 0.17, 0.25, 0.22, 0.18, 0.12, 0.80, 0.60, 0.86}}};
    const double swing = unit == "CD1" ? 0.3 : 0.0;
    const std::vector<std::pair<std::string, double>> parts =
        feed == "MIX" ? std::vector<std::pair<std::string, double>>{{"ALT", 0.5}, {"CMD", 0.5}}
                      : std::vector<std::pair<std::string, double>>{{feed, 1.0}};
    Feed f{};
    for (const auto& [name, share] : parts)
    {
        const Crude& c = crudes.at(name);
        f.nap += share * c.nap;
        f.ker += share * (1 - swing) * c.ker;
        f.dsl += share * (c.dsl + swing * c.ker);
        f.vgo += share * c.vgo;
        f.res += share * c.res;
        f.sul += share * (c.dsl * c.dslSul + swing * c.ker * c.kerSul);
        f.spg += share * (c.dsl * c.dslSpg + swing * c.ker * c.kerSpg);
    }
    return f;
}

const char* const kRuns[][2] = {{"CD1", "ALT"}, {"CD1", "BHV"}, {"CD2", "BHV"}, {"CD2", "MIX"}};

class CrudeModelRun : public ModelRunFixture
{
protected:
    CrudeModelRun() : ModelRunFixture("cruderun") {}
    void SetUp() override
    {
        ModelRunFixture::SetUp();
        fs::copy(testsupport::TestDataFile("crude/crude-two"), Folder(), fs::copy_options::recursive);
    }
    fs::path Folder() const { return m_home.path() / "crude-two"; }
    std::string Peer(const std::string& program, const std::vector<std::string>& arguments)
    {
        std::string error;
        const std::string out = lptest::RunPeer(program, arguments, m_home.path().string(), error);
        EXPECT_TRUE(error.empty()) << error;
        return out;
    }
    // "unit|stream|feed flag|activity" lines of the results' unit materials.
    std::map<std::string, double> UnitMaterials() { return UnitMaterials(Folder()); }
    std::map<std::string, double> UnitMaterials(const fs::path& model)
    {
        const fs::path script = m_home.path() / "materials.py";
        std::ofstream(script) << "import sqlite3, sys\n"
                                 "db = sqlite3.connect(sys.argv[1])\n"
                                 "for u, s, f, a in db.execute('SELECT u.Tag, s.ReportTag, m.FeedFlag, m.Activity FROM "
                                 "PrUnitOperationMaterial m JOIN PrUnit u ON u.CaseID = m.CaseID AND u.UnitID = "
                                 "m.UnitID JOIN PrStream s ON s.CaseID = m.CaseID AND s.StreamID = m.StreamID'):\n"
                                 "    print('%s|%s|%d %.12g' % (u, s, f, a))\n";
        std::istringstream in(Peer("python3", {script.string(), (model / "Results.Mdb").string()}));
        std::map<std::string, double> out;
        std::string key;
        double v = 0;
        while (in >> key >> v)
            out[key] = v;
        return out;
    }

    // The database model's run (`kept`) against the workbook's.
    // coded: the run replaced the model's tags by codes of its own.
    void ExpectTheSameRun(const CRunReport& workbook, const CRunReport& kept, const fs::path& database, bool extended,
                          bool coded);
};

} // namespace

TEST_F(CrudeModelRun, UnitAndReportUnitRecordsAreTheTwinsCutFlows)
{
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(Folder().string().c_str()), error)) << error.str();
    CRunRequest request;
    CRunReport report;
    ASSERT_TRUE(RunStandardModel(request, report)) << report.failure.str();
    const std::map<std::string, double> records = UnitMaterials();
    ASSERT_FALSE(records.empty());
    auto record = [&](const std::string& key)
    {
        const auto it = records.find(key);
        return it == records.end() ? 0.0 : it->second;
    };

    // The twin at the pool qualities the run's charges give.
    std::map<std::string, double> charge;
    double dsl = 0, sul = 0, spg = 0;
    for (const auto& run : kRuns)
    {
        const std::string unit = run[0], feed = run[1];
        const double x = record("S" + unit + "|" + feed + "|1");
        const Feed f = FeedOf(unit, feed);
        dsl += f.dsl * x;
        sul += f.sul * x;
        spg += f.spg * x;
    }
    ASSERT_GT(dsl, 0);
    std::ifstream source(testsupport::TestDataFile("crude/crude.mod"));
    std::stringstream read;
    read << source.rdbuf();
    std::string twin = read.str();
    std::ostringstream fixed;
    fixed.precision(12);
    fixed << "param pool_sul := " << sul / dsl << ";\nparam pool_spg := " << spg / dsl << ";\nend;";
    twin.replace(twin.rfind("end;"), 4, fixed.str());
    std::ofstream(m_home.path() / "twin.mod") << twin;
    std::istringstream out(Peer("glpsol", {"-m", (m_home.path() / "twin.mod").string()}));
    double objective = NAN;
    for (std::string word; out >> word;)
        if (word == "objective")
            out >> objective;
        else if (word == "charge")
        {
            std::string unit, feed;
            out >> unit >> feed >> charge[unit + feed];
        }
    ASSERT_FALSE(std::isnan(objective));
    ASSERT_EQ(report.cases.size(), 1u);
    EXPECT_NEAR(report.cases[0].objective, objective, 1e-6 * std::fabs(objective));

    // Each unit's feeds and cuts, and the report unit over both.
    std::map<std::string, double> total;
    for (const auto& run : kRuns)
    {
        const std::string unit = run[0], feed = run[1];
        const double x = charge.at(unit + feed);
        const Feed f = FeedOf(unit, feed);
        SCOPED_TRACE(unit + " " + feed);
        EXPECT_NEAR(record("S" + unit + "|" + feed + "|1"), x, 1e-5 * std::max(1.0, x));
        total[feed + "|1"] += x;
        for (const auto& [cut, yield] : std::map<std::string, double>{
                 {"NAP", f.nap}, {"KER", f.ker}, {"DSL", f.dsl}, {"VGO", f.vgo}, {"RES", f.res}})
        {
            total["S" + unit + "|" + cut] += yield * x;
            total[cut + "|0"] += yield * x;
        }
    }
    for (const auto& [key, value] : total)
    {
        SCOPED_TRACE(key);
        const bool unitCut = key[0] == 'S';
        const std::string name = unitCut ? key + "|0" : "REPORT01|" + key;
        EXPECT_NEAR(record(name), value, 1e-5 * std::max(1.0, value));
    }

    // The flowsheet file names the crude units as units.
    std::ifstream flo(Folder() / "Result.flo");
    std::stringstream text;
    text << flo.rdbuf();
    const std::string f = text.str();
    const std::size_t submods = f.find("SUBMODS"), streams = f.find("STREAMS");
    ASSERT_NE(submods, std::string::npos);
    for (const char* unit : {"SCD1   0 Crude unit 1", "SCD2   0 Crude unit 2"})
    {
        const std::size_t at = f.find(unit, submods);
        EXPECT_TRUE(at != std::string::npos && at < streams) << unit;
    }
}

// crude-towers: crude-two with report units of the crude units' parts
// (CRDDISTL REPORT02 flags 1: the atmospheric towers, REPORT03 flags 2: the
// vacuum towers). Each unit's vacuum part is a column per crude that takes
// the crude's vacuum feed: the same optimum as crude-two, the same records of
// the units and of REPORT01 (flag 3), and each part's report unit holds its
// own tower's cuts at the statement's yields of the run's charges.
TEST_F(CrudeModelRun, EachTowerOfTheCrudeUnitsIsAReportUnitOfItsOwn)
{
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(Folder().string().c_str()), error)) << error.str();
    CRunReport whole;
    ASSERT_TRUE(RunStandardModel(CRunRequest(), whole)) << whole.failure.str();
    const std::map<std::string, double> before = UnitMaterials();

    const fs::path towers = m_home.path() / "crude-towers";
    fs::copy(testsupport::TestDataFile("crude/crude-towers"), towers, fs::copy_options::recursive);
    ASSERT_TRUE(OpenApplicationModel(CString(towers.string().c_str()), error)) << error.str();
    CRunReport parts;
    ASSERT_TRUE(RunStandardModel(CRunRequest(), parts)) << parts.failure.str();
    ASSERT_EQ(parts.cases.size(), 1u);
    ASSERT_EQ(whole.cases.size(), 1u);
    EXPECT_NEAR(parts.cases[0].objective, whole.cases[0].objective, 1e-6 * std::fabs(whole.cases[0].objective));
    const std::map<std::string, double> records = UnitMaterials(towers);
    auto record = [&](const std::string& key)
    {
        const auto it = records.find(key);
        return it == records.end() ? 0.0 : it->second;
    };
    for (const auto& [key, value] : before)
    {
        SCOPED_TRACE(key);
        EXPECT_NEAR(record(key), value, 1e-5 * std::max(1.0, std::fabs(value)));
    }
    std::map<std::string, double> want;
    for (const auto& run : kRuns)
    {
        const std::string unit = run[0], feed = run[1];
        const double x = record("S" + unit + "|" + feed + "|1");
        const Feed f = FeedOf(unit, feed);
        want["REPORT02|" + feed + "|1"] += x;
        for (const auto& [cut, yield] : std::map<std::string, double>{{"NAP", f.nap}, {"KER", f.ker}, {"DSL", f.dsl}})
        {
            want["REPORT02|" + cut + "|0"] += yield * x;
            want["REPORT03|" + cut + "|0"] += 0;
        }
        for (const auto& [cut, yield] : std::map<std::string, double>{{"VGO", f.vgo}, {"RES", f.res}})
        {
            want["REPORT03|" + cut + "|0"] += yield * x;
            want["REPORT02|" + cut + "|0"] += 0;
        }
        want["REPORT03|" + feed + "|1"] += 0;
    }
    ASSERT_GT(want["REPORT03|VGO|0"], 1);
    for (const auto& [key, value] : want)
    {
        SCOPED_TRACE(key);
        EXPECT_NEAR(record(key), value, 1e-5 * std::max(1.0, value));
    }
}

// The same model kept in an SQLite model database (tests/data/modeldb/
// crude.sql, each crude unit with its own assay, served with the database's
// row names), kept in the form of a model with extended tags
// (crude-extended.sql), and kept with extended tags that the run codes
// (crude-aliased.sql: the crude units CD:1 and CD:2 become CA1 and CA2, every
// material a code of its own), runs as its workbook: the same objective, the same
// charges and cut flows of both crude units and the report unit, the same
// activity of every column they share (the database form buys the operating
// cost as the utility OPC; with extended tags the names keep their colons).
TEST_F(CrudeModelRun, TheModelKeptInAModelDatabaseRunsAsItsWorkbook)
{
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(Folder().string().c_str()), error)) << error.str();
    CRunRequest request;
    CRunReport workbook;
    ASSERT_TRUE(RunStandardModel(request, workbook)) << workbook.failure.str();

    for (const auto& [folder, rows] :
         {std::pair{"crude-db", "crude.sql"}, std::pair{"crude-db-extended", "crude-extended.sql"},
          std::pair{"crude-db-aliased", "crude-aliased.sql"}})
    {
        SCOPED_TRACE(folder);
        const fs::path database = m_home.path() / folder;
        fs::copy(testsupport::TestDataFile(std::string("crude/") + folder), database, fs::copy_options::recursive);
        ASSERT_TRUE(testsupport::LoadModelDatabase(database / "model.db", rows));
        ASSERT_TRUE(OpenApplicationModel(CString(database.string().c_str()), error)) << error.str();
        CRunReport kept;
        ASSERT_TRUE(RunStandardModel(request, kept)) << kept.failure.str();
        ExpectTheSameRun(workbook, kept, database, std::string(folder) != "crude-db",
                         std::string(folder) == "crude-db-aliased");
    }
}

// The same workbook written for a model with extended tags that the run
// codes (tests/data/crude/crude-coded: crude units CD:1 and CD:2, composed
// names by their fields) runs as crude-two: the same objective, records,
// activities and assays under the run's codes.
TEST_F(CrudeModelRun, TheWorkbookWithCodedExtendedTagsRunsAsItsPlainForm)
{
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(Folder().string().c_str()), error)) << error.str();
    CRunRequest request;
    CRunReport plain;
    ASSERT_TRUE(RunStandardModel(request, plain)) << plain.failure.str();
    const fs::path folder = m_home.path() / "crude-coded";
    fs::copy(testsupport::TestDataFile("crude/crude-coded"), folder, fs::copy_options::recursive);
    ASSERT_TRUE(OpenApplicationModel(CString(folder.string().c_str()), error)) << error.str();
    CRunReport coded;
    ASSERT_TRUE(RunStandardModel(request, coded)) << coded.failure.str();
    ExpectTheSameRun(plain, coded, folder, true, true);
}

void CrudeModelRun::ExpectTheSameRun(const CRunReport& workbook, const CRunReport& kept, const fs::path& database,
                                     bool extended, bool coded)
{
    ASSERT_EQ(workbook.cases.size(), 1u);
    ASSERT_EQ(kept.cases.size(), 1u);
    EXPECT_NEAR(kept.cases[0].objective, workbook.cases[0].objective, 1e-9 * std::fabs(workbook.cases[0].objective));
    std::map<std::string, double> fromWorkbook = UnitMaterials(Folder()), fromDatabase;
    // With extended tags a crude unit is reported by the tag the database
    // keeps for it, CD1 for the workbook's SCD1.
    for (const auto& [key, value] : UnitMaterials(database))
        fromDatabase[extended && key.rfind("REPORT", 0) != 0 ? "S" + key : key] = value;
    EXPECT_GT(fromWorkbook.size(), 20u);
    ASSERT_EQ(fromDatabase.size(), fromWorkbook.size());
    for (const auto& [key, value] : fromWorkbook)
    {
        SCOPED_TRACE(key);
        ASSERT_TRUE(fromDatabase.count(key));
        EXPECT_NEAR(fromDatabase.at(key), value, 1e-9 * std::max(1.0, std::fabs(value)));
    }
    const std::string columns = "SELECT replace(ColumnName, ':', ''), printf('%.9f', Activity) FROM PrPrimalColumn "
                                "WHERE ColumnName NOT LIKE '%OPC%' ORDER BY 1";
    const std::string want = testsupport::QuerySqlite(Folder() / "Results.Mdb", columns);
    EXPECT_GT(std::count(want.begin(), want.end(), '\n'), 10);
    EXPECT_EQ(testsupport::QuerySqlite(database / "Results.Mdb", columns), want);

    // The nonlinear export reads each unit's assay (ZASS + unit) from both
    // caches alike: the twin's yields and qualities, per unit and crude.
    const auto crudeTables = [](const fs::path& folder)
    {
        CNLPExport nexf(theApp.m_model.get());
        nexf.SetTableReader(
            [folder](const CString& name, CTableFilTable& table, BOOL)
            {
                std::string map;
                CString error;
                formats::TableMapEntries entries;
                if (!formats::ReadWholeFile(CString((folder / "tables.map").string().c_str()), map, error) ||
                    !formats::ParseClassicTableMap(map, 500, entries, error))
                    return FALSE;
                const CTableMap* entry = formats::FindTableMapEntry(entries, name);
                return entry != nullptr &&
                               formats::ReadClassicTableBlock(CString((folder / "tables.fil").string().c_str()), *entry,
                                                              8, table, error)
                           ? TRUE
                           : FALSE;
            });
        EXPECT_TRUE(nexf.ReadCrdDistlTables());
        return nexf.m_CrdDistl;
    };
    const auto workbookAssays = crudeTables(Folder()), databaseAssays = crudeTables(database);
    // The cache of a coded run holds the codes: the workbook's names (CD1,
    // ALT, BALKER) as that run coded them (CA1, DAZ, BAL and kerosene's code).
    const auto code = [coded](const std::string& name)
    {
        BOOL found = FALSE;
        const CString shortTag = Services::Get().tags().FindShortTag(TagKind::Stream, CString(name.c_str()), found);
        return coded && found ? std::string(shortTag.str()) : name;
    };
    if (coded)
    {
        EXPECT_EQ(code("CD1"), "CA1"); // the unit's two-letter code and its tower code
    }
    const auto codeItem = [&](const std::string& item)
    { return item.size() == 6 ? code(item.substr(0, 3)) + code(item.substr(3)) : code(item); };
    ASSERT_EQ(databaseAssays.size(), 2u);
    ASSERT_EQ(databaseAssays.size(), workbookAssays.size());
    for (const auto& [unit, crudes] : workbookAssays)
        for (const auto& [crude, items] : crudes)
            for (const auto& [item, value] : items)
            {
                SCOPED_TRACE(unit + " " + crude + " " + item);
                ASSERT_TRUE(databaseAssays.count(code(unit)));
                const auto& assay = databaseAssays.at(code(unit));
                ASSERT_TRUE(assay.count(code(crude)) && assay.at(code(crude)).count(codeItem(item)));
                EXPECT_NEAR(assay.at(code(crude)).at(codeItem(item)), value, 1e-7);
            }
    const Feed alt = FeedOf("CD1", "ALT"), mix = FeedOf("CD2", "MIX");
    EXPECT_NEAR(databaseAssays.at(code("CD1")).at(code("ALT")).at(codeItem("BALKER")), alt.ker, 1e-7);
    EXPECT_NEAR(databaseAssays.at(code("CD1")).at(code("ALT")).at(code("DSL")), alt.spg / alt.dsl, 1e-6);
    EXPECT_NEAR(databaseAssays.at(code("CD2")).at(code("MIX")).at(codeItem("BALDSL")), mix.dsl, 1e-7);
}

namespace
{

// The nonlinear solve and the crude model in shortcut form, as `quor run`
// installs them.
class ShortcutModelRun : public ModelRunFixture
{
protected:
    ShortcutModelRun() : ModelRunFixture("shortcutrun") {}
    void SetUp() override
    {
        ModelRunFixture::SetUp();
        SetNonlinearRuns(std::make_unique<CVenkNonlinearRuns>());
        InstallScdCrudeModel();
    }
    void TearDown() override
    {
        SetNonlinearRuns(nullptr);
        ModelRunFixture::TearDown();
    }
};

} // namespace

// The kerosene's 95 % point at most 380 (tests/data/crude/shortcut-t95), a
// distillation specification of the crude model in shortcut form: held, the
// run ends at 1316.83; with VENK_MakeSoftBound it is a soft bound whose slack
// SBU_QT95KER pays VENK_SoftBoundPenaltyValue a degree, broken at 0.001 for
// the plan without the limit (1349.71), kept at 10; with
// VENK_AdjustInitialECPs the start's cut points are moved to meet it first.
TEST_F(ShortcutModelRun, DistillationSpecificationsMadeSoftOrMetFromTheStart)
{
    // Shows the input: VENK_AdjustInitialECPs, VENK_MakeSoftBound, VENK_SoftBoundPenaltyValue
    struct Case
    {
        const char* name;
        int soft;
        double penalty;
        int adjust;
        double objective;
        bool slack, moved;
    };
    for (const Case& c :
         {Case{"held", 0, 10, 0, 1316.83, false, false}, Case{"soft-cheap", 1, 0.001, 0, 1349.71, true, false},
          Case{"soft", 1, 10, 0, 1316.83, true, false}, Case{"adjusted", 0, 10, 1, 1316.83, false, true}})
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_home.path() / c.name;
        fs::copy(testsupport::TestDataFile("crude/shortcut-t95"), folder, fs::copy_options::recursive);
        OpenFolder(folder);
        CModelSettingValues& s = theApp.m_model->m_settings;
        s.m_VENK_MakeSoftBound.SetValue(c.soft);
        s.m_VENK_SoftBoundPenaltyValue.SetValue(c.penalty);
        s.m_VENK_AdjustInitialECPs.SetValue(c.adjust);
        CRunReport report;
        ASSERT_TRUE(Run(report)) << report.failure.str();
        ASSERT_EQ(report.cases.size(), 1u);
        EXPECT_NEAR(report.cases[0].objective, c.objective, 0.01);
        EXPECT_EQ(ReadFile(folder / "VENK_Solution.dat").find("SBU_QT95KER") != std::string::npos, c.slack);
        EXPECT_EQ(ReadFile(folder / "IterationLog.lst").find("Initial cut point QECPDSL moved from 260 to") !=
                      std::string::npos,
                  c.moved);
    }
}

namespace
{

// The model reaches its plan (1349.72) through its options file alone
// (LINEARINITSOLVE 0). A damaged file fails the case, naming the file and
// its line, and stores nothing as optimal; without the file the solve ends
// at a poor local optimum far below the case's LP pass, and the run log
// says so.
TEST_F(ShortcutModelRun, ADamagedOptionsFileFailsTheCaseAndAPoorOptimumIsNamed)
{
    const struct
    {
        const char* name;
        std::string options; // empty: no options file
        const char* logged;
    } cases[] = {
        {"junk", "LINEARINITSOLVE 0\nlorem ipsum dolor sit amet\n",
         "QLAV_Options_STD.dat(2): \"lorem\" is not an option of the solver"},
        {"binary", std::string("\x89\x01\x00\x1b junk\n", 9), "QLAV_Options_STD.dat(1): the line holds bytes"},
        {"absent", "", "far below the"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_home.path() / c.name;
        fs::copy(testsupport::TestDataFile("crude/shortcut"), folder, fs::copy_options::recursive);
        fs::remove(folder / "QLAV_Options_STD.dat");
        if (!c.options.empty())
            std::ofstream(folder / "QLAV_Options_STD.dat", std::ios::binary) << c.options;
        OpenFolder(folder);
        CRunReport report;
        Run(report);
        const std::string log = ReadFile(folder / "ExecutionLog.lst");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        ASSERT_EQ(report.cases.size(), 1u);
        if (c.options.empty())
            EXPECT_LT(report.cases[0].objective, 600.0);
        else
            EXPECT_NE(report.cases[0].statusCode, RUNSTATUS_OPTIMAL);
    }
}

// The objective a nonlinear optimum must stay above not to be named.
TEST(NonlinearOptimum, FarBelowIsMoreThanHalfTheLpPassesObjectiveBelowIt)
{
    EXPECT_TRUE(standardrun::NonlinearOptimumFarBelow(0.0, 1099.18));
    EXPECT_FALSE(standardrun::NonlinearOptimumFarBelow(1000.0, 1099.18));
    EXPECT_FALSE(standardrun::NonlinearOptimumFarBelow(1349.72, 1099.18));
    EXPECT_TRUE(standardrun::NonlinearOptimumFarBelow(-160.0, -100.0));
    EXPECT_FALSE(standardrun::NonlinearOptimumFarBelow(-120.0, -100.0));
    EXPECT_FALSE(standardrun::NonlinearOptimumFarBelow(-0.2, 0.0));
}

} // namespace
