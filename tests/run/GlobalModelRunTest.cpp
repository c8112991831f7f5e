// The global example (two plants, a depot, two markets) run through host,
// engine library and solver as `quor run` drives it, each case against its
// MathProg twin (tests/data/global) solved by glpsol.
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "run/RunCommands.h"
#include "run/ServiceInstallation.h"
#include "run/StandardModelRun.h"
#include "formats/FixedFields.h"
#include "formats/RecursionFiles.h"
#include "formats/SolutionFile.h"
#include "formats/TransDatFile.h"
#include "model/ModelOpenLists.h"
#include "model/ModelSummary.h"
#include "model/Server.h"
#include "model/QuorModelFile.h"
#include "platform/bridge/TextProtection.h"
#include "platform/lp/MpsModel.h"
#include "platform/lp/MpsReader.h"
#include "platform/workbook/XlsxEditor.h"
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The matrix columns of the global example and the twin's value each
// stands for: purchases, throughputs, transfers, and sales by market and
// plant (or depot).
const std::map<std::string, std::string> kTwinNames = {
    {"PURCANS", "crude"},         {"PURCANSN", "crudeN"},       {"PURCANSS", "crudeS"},
    {"SCDUANSN", "cduN"},         {"SREFNAPN", "refN"},         {"SCDUANSS", "cduS"},
    {"SCRKRESS", "crkS"},         {"TRESNSP", "resNS"},         {"TDSLNDT", "dslND"},
    {"TDSLSDP", "dslSD"},         {"TGSLNDT", "gslND"},         {"SELGSLAN", "sale GSL A N"},
    {"SELGSLAS", "sale GSL A S"}, {"SELGSLBS", "sale GSL B S"}, {"SELGSLBD", "sale GSL B D"},
    {"SELDSLAN", "sale DSL A N"}, {"SELDSLAS", "sale DSL A S"}, {"SELDSLBS", "sale DSL B S"},
    {"SELDSLBD", "sale DSL B D"}, {"SELLLPGN", "lpgN"},         {"SELLRESN", "resN"},
    {"SELLNAPS", "napS"},         {"SELLLPGS", "lpgS"},
};

// One case's values from the run: the objective and each column's activity.
struct CaseValues
{
    double objective = 0;
    std::map<std::string, double> activities;
    std::map<std::string, double> estimates; // the recursion's pool estimates, "pool.quality"
};

class CaseRecorder : public IRunObserver
{
public:
    explicit CaseRecorder(fs::path folder) : m_folder(std::move(folder)) {}
    void OnCaseEnd(const CRunCaseOutcome& outcome) override
    {
        CaseValues& v = cases[outcome.caseNumber];
        v.objective = outcome.objective;
        SolutionFileData data;
        CString error;
        if (!ReadSolutionFile(CString((m_folder / "SOLUTION.FIL").string().c_str()), data, error))
            return;
        for (int i = data.RowCount(); i < static_cast<int>(data.records.size()); ++i)
        {
            CString name = data.records[static_cast<std::size_t>(i)].name;
            name.TrimRight();
            v.activities[name.GetString()] = data.records[static_cast<std::size_t>(i)].values[0];
        }
        std::istringstream state(ReadAsTheRun(m_folder / "case.fil"));
        for (std::string word, key; state >> word;)
            if (word == "estimate" && state >> key)
                state >> v.estimates[key];
    }
    std::map<int, CaseValues> cases;

private:
    fs::path m_folder;
};

// The twin's printed values ("objective X", "crude X N X S X", ...) by name.
std::map<std::string, double> TwinValues(const std::string& output)
{
    std::map<std::string, double> values;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "sale")
        {
            std::string p, m, k;
            double v = 0;
            if (words >> p >> m >> k >> v)
                values["sale " + p + " " + m + " " + k] = v;
            continue;
        }
        std::string name = first, word;
        double v = 0;
        if (!(words >> v))
            continue;
        values[name] = v;
        while (words >> word >> v)
            values[word == "N" || word == "S" ? name + word : word] = v;
    }
    return values;
}

class GlobalModelRunTest : public ModelRunFixture
{
protected:
    GlobalModelRunTest() : ModelRunFixture("global") {}
    void SetUp() override
    {
        ModelRunFixture::SetUp();
        for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
            ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home.path() / name));
    }
    // A run of the test model folder global/models/`model` against the
    // pooling oracle of the same name.
    void ExpectThePoolingOracle(const char* model);
    // The global model and its two plants replaced by those of a test model
    // folder of tests/data (its models' folders `names`).
    void UseModels(const char* folder,
                   std::initializer_list<const char*> names = {"Global", "NorthPlant", "SouthPlant"})
    {
        const fs::path from = testsupport::TestDataFile(folder);
        for (const char* name : names)
        {
            fs::remove_all(Folder(name));
            fs::copy(from / name, Folder(name), fs::copy_options::recursive);
        }
    }
    fs::path Folder(const char* model = "Global") const { return m_home.path() / model; }
    // Runs the open model by `run` with `recorder` watching the cases named
    // (every case when none are).
    static void RunRecorded(BOOL (*run)(const CRunRequest&, CRunReport&), CaseRecorder& recorder, CRunReport& report,
                            std::vector<int> cases = {})
    {
        CRunRequest request;
        request.cases = std::move(cases);
        request.observer = &recorder;
        ASSERT_TRUE(run(request, report)) << report.failure.str();
    }
    void Open() { OpenFolder(Folder()); }
    // Every case of the open model run by `run` (`count` of them, none
    // failed), `recorder` watching.
    static void RunAllCases(BOOL (*run)(const CRunRequest&, CRunReport&), CaseRecorder& recorder, std::size_t count)
    {
        CRunReport report;
        ASSERT_NO_FATAL_FAILURE(RunRecorded(run, recorder, report));
        ASSERT_EQ(report.cases.size(), count);
        ASSERT_EQ(report.FailedCases(), 0);
    }
    // What glpsol prints for the global periodic twin (global/periodic.mod).
    std::string PeriodicTwinOutput() const
    {
        std::string error;
        const std::string out = lptest::RunPeer(
            "glpsol", {"-m", testsupport::TestDataFile("global/periodic.mod").string()}, m_home.path().string(), error);
        EXPECT_TRUE(error.empty()) << error;
        return out;
    }
    std::string Twin(const std::string& data)
    {
        const fs::path dat = m_home.path() / "case.dat";
        std::ofstream(dat) << data << "\nend;\n";
        std::string error;
        const std::string out = lptest::RunPeer(
            "glpsol", {"-m", testsupport::TestDataFile("global/global.mod").string(), "-d", dat.string()},
            m_home.path().string(), error);
        EXPECT_TRUE(error.empty()) << error;
        return out;
    }

    // Each of the example's four cases against the twin with `data` and the
    // case's change: the objective and every column of kTwinNames and
    // `more` (column -> twin name).
    void ExpectEveryCaseEqualsTheTwin(const CaseRecorder& recorder, const std::string& data,
                                      const std::map<std::string, std::string>& more)
    {
        const std::map<int, std::string> changes = {
            {1, ""}, {2, "param rescost := 6;"}, {3, "param dslbmax := 30;"}, {4, "param cdusmax := 25;"}};
        std::map<std::string, std::string> names = kTwinNames;
        names.insert(more.begin(), more.end());
        for (const auto& [number, change] : changes)
        {
            SCOPED_TRACE("case " + std::to_string(number));
            const std::map<std::string, double> twin = TwinValues(Twin("data;\n" + data + "\n" + change));
            ASSERT_TRUE(twin.count("objective"));
            ASSERT_TRUE(recorder.cases.count(number));
            const CaseValues& run = recorder.cases.at(number);
            EXPECT_NEAR(run.objective, twin.at("objective"), 1e-6 * std::fabs(twin.at("objective")));
            for (const auto& [column, name] : names)
            {
                SCOPED_TRACE(column);
                ASSERT_TRUE(twin.count(name)) << name;
                const auto found = run.activities.find(column);
                const double activity = found == run.activities.end() ? 0 : found->second;
                EXPECT_NEAR(activity, twin.at(name), 1e-5 * std::max(1.0, std::fabs(twin.at(name))));
            }
        }
    }

    // A simulation server of South's: a program in South's folder that runs
    // `first` and then answers "UPBND SCRKRES 10" (South's cracker at most
    // 10, in South's own names).
    void AddSouthServer(const std::string& first)
    {
        const fs::path south = Folder("SouthPlant");
        fs::copy_file(testsupport::TestDataFile("global/SOUTHSRV.xlsx"), south / "SOUTHSRV.xlsx");
        std::ofstream(south / "southsrv.sh") << "#!/bin/sh\n"
                                             << first
                                             << "printf 'UPBND     SCRKRES   +1.000000e+01\\n' > "
                                                "SOUTHSRV_Input_Out.txt\n";
        fs::permissions(south / "southsrv.sh", fs::perms::owner_all, fs::perm_options::add);
        CQuorModelFile* plant = theApp.m_localModels->FindFile("SouthPlant", true);
        ASSERT_NE(plant, nullptr);
        auto* server = new CServer("SOUTHSRV.xlsx[Input]");
        server->m_nServerType = 1;
        server->m_strProgram = "southsrv.sh";
        plant->m_servers.Add(server);
    }
};

TEST_F(GlobalModelRunTest, EveryCaseEqualsTheTwin)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    Open();
    // The older tables too: the global model's own QR* tables, completed at
    // the run's end (the market's price and limits into its nodes' rows).
    theApp.m_model->m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    theApp.m_model->m_settings.m_CreateQRMODELS.SetValue(1);
    theApp.m_model->m_settings.m_DownReportOn.SetValue(1);
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report));
    ASSERT_EQ(report.cases.size(), 4u);
    EXPECT_EQ(report.FailedCases(), 0);
    // Each plant got its own matrix in its own folder (the nonlinear
    // conversion of the global model reads them).
    for (const char* plant : {"NorthPlant", "SouthPlant"})
        EXPECT_TRUE(fs::exists(Folder(plant) / "MPSPROB.MPS")) << plant;
    // South's residue pool takes North's pooled residue with North's pool
    // sulphur: TRANS.DAT names the quality, its sending and receiving pools.
    std::string bytes;
    CString error;
    ASSERT_TRUE(formats::ReadWholeFile(CString((Folder() / "TRANS.DAT").string().c_str()), bytes, error));
    std::vector<TransDatEntry> entries;
    ASSERT_TRUE(ParseTransDat(bytes, "TRANS.DAT", entries, error)) << error.str();
    ASSERT_EQ(entries.size(), 1u);
    const TransferCodes codes = DeriveTransferCodes(entries[0]);
    EXPECT_EQ(std::string(codes.quality), "SUL");
    EXPECT_EQ(std::string(codes.plant), "S");
    EXPECT_EQ(std::string(codes.pool1), "RES");
    EXPECT_EQ(std::string(codes.letter), "N");
    EXPECT_EQ(std::string(codes.tag), "RES");
    float factor = 0;
    std::memcpy(&factor, &entries[0].value, sizeof factor);
    EXPECT_EQ(factor, 1.0f);
    // The same file as another reader takes it apart.
    const fs::path script = m_home.path() / "trans.py";
    std::ofstream(script) << "import struct,sys\nb=open(sys.argv[1],'rb').read()\n(n,)=struct.unpack_from('<i',b,0)\n"
                             "for i in range(n):\n a,c,d,v=struct.unpack_from('<8s8s8sf',b,4+28*i)\n"
                             " print(a.decode().strip(),c.decode().strip(),d.decode().strip(),v)\n";
    std::string peerError;
    EXPECT_EQ(lptest::RunPeer("python3", {script.string(), (Folder() / "TRANS.DAT").string()}, m_home.path().string(),
                              peerError),
              "RSULRESN RSULRESS RSULRESS 1.0\n")
        << peerError;

    ExpectEveryCaseEqualsTheTwin(recorder, "", {});
    for (const auto& [number, run] : recorder.cases)
    {
        SCOPED_TRACE("case " + std::to_string(number));
        // The pools' sulphur as their feeds make it: North's of its crude
        // unit's residue (2.0), South's of its own residue (3.5) and of
        // North's pooled residue.
        const double own = run.activities.at("SPOLSRSS"), received = run.activities.at("TRESNSP");
        EXPECT_NEAR(run.estimates.at("RESN.SUL"), 2.0, 1e-6);
        EXPECT_NEAR(run.estimates.at("RESS.SUL"), (3.5 * own + 2.0 * received) / (own + received), 1e-5);
    }
    // The results database: transfers, the plants' sales at the market price
    // less the allocation cost and at their own gate (LPG and residue at
    // North, naphtha and LPG at South), and their purchases at the global
    // price plus their own.
    const auto query = [&](const std::string& sql) { return testsupport::QuerySqlite(Folder() / "Results.Mdb", sql); };
    EXPECT_EQ(query("SELECT round(Activity, 4), round(Cost, 4) FROM PrTransfer WHERE CaseID = 1 ORDER BY Activity"),
              "23.0|2.0\n27.0|0.7\n30.0|1.5\n33.0|2.0\n");
    EXPECT_EQ(query("SELECT round(Activity, 4), round(Price, 4) FROM PrSale WHERE CaseID = 1 AND Activity > 0 "
                    "AND Price > 0 ORDER BY Price"),
              "4.5|38.0\n1.5|40.0\n8.0|42.0\n5.4|70.0\n2.0|89.0\n60.0|91.6\n20.25|95.8\n23.0|96.6\n");
    EXPECT_EQ(query("SELECT round(Activity, 4), round(Cost, 4) FROM PrPurchase WHERE CaseID = 1 ORDER BY Cost"),
              "130.0|60.0\n100.0|61.0\n30.0|62.0\n");
    // The global model's economic summary of case 1 against the twin's
    // flows: the company's crude at 60, the transfers at their own and their
    // mode's cost.
    {
        const std::map<std::string, double> twin = TwinValues(Twin("data;\n"));
        const double transfers =
            1.5 * twin.at("resNS") + 2.0 * twin.at("dslND") + 0.7 * twin.at("dslSD") + 2.0 * twin.at("gslND");
        char want[160];
        std::snprintf(want, sizeof want, "2|%lld\n5|%lld\n", std::llround(-60.0 * twin.at("crude") * 1e3),
                      std::llround(-transfers * 1e3));
        EXPECT_EQ(query("SELECT E.EconomicSummaryTypeID, CAST(round(E.Activity * 1000) AS INTEGER) FROM "
                        "PrEconomicSummary AS E JOIN PrModel AS M ON M.ModelID = E.ModelID WHERE E.CaseID = 1 AND "
                        "M.Tag = '.' AND E.EconomicSummaryTypeID IN (2, 5) ORDER BY 1"),
                  want);
    }
    // Each plant's residue pool with its own converged sulphur, as the
    // recursion gave it in every case.
    const std::string poolSulphur =
        query("SELECT Q.CaseID, M.Tag, CAST(round(Q.Value * 100000) AS INTEGER) FROM PrStreamQuality AS Q "
              "JOIN PrStream AS S ON S.CaseID = Q.CaseID AND S.NodeID = Q.NodeID AND S.StreamID = Q.StreamID "
              "JOIN PrQuality AS U ON U.CaseID = Q.CaseID AND U.ModelID = Q.NodeID AND U.QualityID = Q.QualityID "
              "JOIN PrModel AS M ON M.ModelID = Q.NodeID WHERE S.Tag = 'RES' AND U.Tag = 'SUL' "
              "ORDER BY Q.CaseID, M.Tag");
    std::string expectedSulphur;
    for (const auto& [number, run] : recorder.cases)
    {
        char line[128];
        std::snprintf(line, sizeof line, "%d|N|%lld\n%d|S|%lld\n", number,
                      std::llround(run.estimates.at("RESN.SUL") * 1e5), number,
                      std::llround(run.estimates.at("RESS.SUL") * 1e5));
        expectedSulphur += line;
    }
    EXPECT_EQ(poolSulphur, expectedSulphur);

    // The global model's older tables of case 1, as the twin solved it: the
    // company's crude, each plant's share at its own cost, the markets'
    // sales and each node's at the market price less its allocation cost
    // (the host adds the market's price to the nodes' rows), the transfers
    // at their own and their mode's cost.
    EXPECT_EQ(query("SELECT PERIOD, STRMID, ACTIVITY, [MAX], COST FROM QRGSUPLY WHERE [CASE] = 1"),
              "0|ANS|130.0|170.0|60.0\n");
    EXPECT_EQ(query("SELECT MODELID, STRMID, round(ACTIVITY, 4), COST FROM QRSUPPLY WHERE [CASE] = 1 ORDER BY MODELID"),
              "N|ANS|100.0|1.0\nS|ANS|30.0|2.0\n");
    EXPECT_EQ(query("SELECT coalesce(MODELID, '*'), MARKETID, STRMID, round(ACTIVITY, 4), round(PRICE, 4), "
                    "round([MAX], 4) FROM QRDEMAND WHERE [CASE] = 1 AND ACTIVITY > 0 ORDER BY MARKETID, STRMID, "
                    "MODELID"),
              "*|A|DSL|2.0|90.0|40.0\nN|A|DSL|2.0|89.0|40.0\n*|B|DSL|60.0|92.0|60.0\nD|B|DSL|60.0|91.6|60.0\n"
              "*|B|GSL|43.25|97.0|50.0\nD|B|GSL|23.0|96.6|50.0\nS|B|GSL|20.25|95.8|50.0\n");
    EXPECT_EQ(
        query("SELECT STRMID || FROMMODELID || TOMODELID || MODEID, round(ACTIVITY, 4), round(COST, 4) FROM QRTRXFS "
              "WHERE [CASE] = 1 ORDER BY 1"),
        "DSLNDT|33.0|2.0\nDSLSDP|27.0|0.7\nGSLNDT|23.0|2.0\nRESNSP|30.0|1.5\n");
    EXPECT_EQ(query("SELECT MARKETID, [DESC] FROM QRMARKET WHERE [CASE] = 1"), "A|City market\nB|Coast market\n");
    EXPECT_EQ(query("SELECT MODEID, [DESC], COST FROM QRMODES WHERE [CASE] = 1"), "P|Pipeline|0.5\nT|Truck|1.5\n");

    // The run leaves the last case's recursion log: its passes, the last at
    // the case's objective.
    CRecursionFile log;
    ASSERT_TRUE(ReadRecursionFile(CString((Folder() / "Recursion.fil").string().c_str()), RecursionPrecision::Single,
                                  log, error))
        << error.str();
    ASSERT_FALSE(log.passes.empty());
    EXPECT_NEAR(log.passes.back().objective, recorder.cases.at(4).objective,
                1e-6 * std::fabs(recorder.cases.at(4).objective));
    // Each plant's part of the last case's solution in its own folder, under
    // the plant's own names, its objective its own columns at its own costs;
    // the plant's older tables read it.
    const CaseValues& last = recorder.cases.at(4);
    for (const auto& [plant, code] : {std::pair{"NorthPlant", "N"}, std::pair{"SouthPlant", "S"}})
    {
        SCOPED_TRACE(plant);
        SolutionFileData data;
        ASSERT_TRUE(ReadSolutionFile(CString((Folder(plant) / "SOLUTION.FIL").string().c_str()), data, error))
            << error.str();
        for (int i = data.RowCount(); i < static_cast<int>(data.records.size()); ++i)
        {
            CString name = data.records[static_cast<std::size_t>(i)].name;
            name.TrimRight();
            EXPECT_NEAR(data.records[static_cast<std::size_t>(i)].values[0],
                        last.activities.at(std::string(name.GetString()) + code), 1e-4)
                << name.str();
        }
        EXPECT_NE(
            testsupport::QuerySqlite(Folder(plant) / "Results.Mdb", "SELECT COUNT(*) FROM QRSDSUM WHERE [CASE] = 4"),
            "0\n");
    }
}

} // namespace

namespace
{

// Fuel oil blended at both plants under one sulphur limit over the two
// (GBLNMIX, GBLNSPEC, North's pooled residue among the components) and a
// limit of each plant's own set by the global model (BLNSPEC: North's
// replacing its own 1.9 by 1.4, South's where it has none): every case
// against the twin with its fuel oil, and each limit where it binds.
TEST_F(GlobalModelRunTest, SpecificationsOverPlantsEqualTheTwin)
{
    // Shows the input: GBLNMIX, GBLNSPEC
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    // The group's members (GBLNMIX) and its limits over the plants (GBLNSPEC).
    UseModels("global/models/global-blends");
    Open();
    theApp.m_model->m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report));
    ASSERT_EQ(report.cases.size(), 4u);
    EXPECT_EQ(report.FailedCases(), 0);
    ExpectEveryCaseEqualsTheTwin(
        recorder, "param fuel := 1;",
        {{"BRESFOLN", "folRN"}, {"BDSLFOLN", "folDN"}, {"BSRSFOLS", "folSS"}, {"BDSLFOLS", "folDS"}});
    // In the base case all three limits bind: the blends' sulphur is at
    // North's 1.4, South's 3.0 and 1.5 over both.
    const CaseValues& base = recorder.cases.at(1);
    const auto sulphur = [&](std::initializer_list<std::pair<const char*, double>> recipe)
    {
        double amount = 0, sum = 0;
        for (const auto& [column, value] : recipe)
        {
            amount += base.activities.at(column);
            sum += value * base.activities.at(column);
        }
        return sum / amount;
    };
    EXPECT_NEAR(sulphur({{"BRESFOLN", 2.0}, {"BDSLFOLN", 0.2}}), 1.4, 1e-6);
    EXPECT_NEAR(sulphur({{"BSRSFOLS", 3.5}, {"BDSLFOLS", 0.3}}), 3.0, 1e-6);
    EXPECT_NEAR(sulphur({{"BRESFOLN", 2.0}, {"BDSLFOLN", 0.2}, {"BSRSFOLS", 3.5}, {"BDSLFOLS", 0.3}}), 1.5, 1e-6);
    // The group's quality in the global model's older tables, decoded from
    // its row, and its members' volumes.
    const auto query = [&](const std::string& sql) { return testsupport::QuerySqlite(Folder() / "Results.Mdb", sql); };
    EXPECT_EQ(query("SELECT GRPID, QUALID, round(VALUE, 6), MINSPEC, MAXSPEC FROM QRGBSPEC WHERE [CASE] = 1"),
              "GFO|SUL|1.5|None|1.5\n");
    std::ostringstream members;
    members << "N|FOL|" << std::round((base.activities.at("BRESFOLN") + base.activities.at("BDSLFOLN")) * 1e4) / 1e4
            << "\nS|FOL|" << std::round((base.activities.at("BSRSFOLS") + base.activities.at("BDSLFOLS")) * 1e4) / 1e4
            << "\n";
    EXPECT_EQ(query("SELECT MODELID, STRMID, round(ACTIVITY, 4) FROM QRGBMIX WHERE [CASE] = 1 ORDER BY MODELID"),
              members.str());
    // GBLNMIX's group is a group over the plants in the results tables too,
    // with each plant's fuel oil as a member in every period.
    EXPECT_EQ(query("SELECT COUNT(*) FROM PrGroup g JOIN PrGroupPlantSpanning s ON s.CaseID = g.CaseID AND "
                    "s.NodeID = g.NodeID AND s.GroupID = g.GroupID WHERE g.CaseID = 1 AND g.Tag = 'GFO'"),
              "1\n");
    EXPECT_EQ(query("SELECT DISTINCT n.Tag, st.Tag FROM PrGroup g JOIN PrGroupMember m ON m.CaseID = g.CaseID AND "
                    "m.GroupNodeID = g.NodeID AND m.GroupID = g.GroupID JOIN PrModel n ON n.SolutionID = "
                    "m.SolutionID AND n.ModelID = m.MemberNodeID JOIN PrStream st ON st.CaseID = m.CaseID AND "
                    "st.NodeID = m.MemberNodeID AND st.StreamID = m.MemberID WHERE g.CaseID = 1 AND g.Tag = 'GFO' "
                    "ORDER BY 1"),
              "N|FOL\nS|FOL\n");
}

// The same limits on sulphur blended by weight (no WSPECS), North's fuel oil
// from its crude unit's residue: each row holds on the blends' weights at the
// components' gravities, equal to the twin with the gravities in its rows;
// the group's quality decoded from its row is by weight too.
TEST_F(GlobalModelRunTest, SpecificationsOverPlantsByWeightEqualTheTwin)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    UseModels("global/models/global-blends-weight");
    Open();
    theApp.m_model->m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report));
    ASSERT_EQ(report.cases.size(), 4u);
    EXPECT_EQ(report.FailedCases(), 0);
    ExpectEveryCaseEqualsTheTwin(
        recorder, "param fuel := 1;\nparam wt := 1;",
        {{"BNRSFOLN", "folRN"}, {"BDSLFOLN", "folDN"}, {"BSRSFOLS", "folSS"}, {"BDSLFOLS", "folDS"}});
    const CaseValues& base = recorder.cases.at(1);
    // (column, sulphur, gravity)
    const auto sulphur = [&](std::initializer_list<std::tuple<const char*, double, double>> recipe)
    {
        double weight = 0, sum = 0;
        for (const auto& [column, value, gravity] : recipe)
        {
            weight += gravity * base.activities.at(column);
            sum += value * gravity * base.activities.at(column);
        }
        return sum / weight;
    };
    const std::tuple<const char*, double, double> nrs{"BNRSFOLN", 2.0, 0.94}, dsln{"BDSLFOLN", 0.2, 0.85},
        srs{"BSRSFOLS", 3.5, 0.98}, dsls{"BDSLFOLS", 0.3, 0.86};
    EXPECT_NEAR(sulphur({nrs, dsln}), 1.4, 1e-6);
    EXPECT_NEAR(sulphur({nrs, dsln, srs, dsls}), 1.5, 1e-6);
    EXPECT_LE(sulphur({srs, dsls}), 3.0 + 1e-6);
    const auto query = [&](const std::string& sql) { return testsupport::QuerySqlite(Folder() / "Results.Mdb", sql); };
    EXPECT_EQ(query("SELECT GRPID, QUALID, round(VALUE, 6), MINSPEC, MAXSPEC FROM QRGBSPEC WHERE [CASE] = 1"),
              "GFO|SUL|1.5|None|1.5\n");
}

// The listings of a global case: the global model's own in its folder and
// each plant's summary and full listing in the plant's folder, from the
// plant's part of the case's solution.
TEST_F(GlobalModelRunTest, EachPlantGetsItsOwnListings)
{
    // Shows the input: UseLstReportsOn, LocalSummarySolutionReport, LocalFullSolutionReport
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseLstReportsOn.SetValue(1);
    s.m_FullSolutionReportOn.SetValue(1);
    s.m_LocalSummarySolutionReportOn.SetValue(1);
    s.m_LocalFullSolutionReportOn.SetValue(1);
    s.m_LocalSummarySolutionReport.SetValue("PlantSummary");
    s.m_LocalFullSolutionReport.SetValue("PlantFull");
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report, {1, 3}));
    ASSERT_EQ(report.FailedCases(), 0);
    const auto text = [](const fs::path& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_NE(text(Folder() / (s.m_FullSolutionReport.GetValue().str() + ".lst")).find("FULL REPORT   Model"),
              std::string::npos);
    for (const char* plant : {"NorthPlant", "SouthPlant"})
    {
        SCOPED_TRACE(plant);
        SolutionFileData data;
        CString error;
        ASSERT_TRUE(ReadSolutionFile(CString((Folder(plant) / "SOLUTION.FIL").string().c_str()), data, error));
        for (const auto& [file, title] :
             {std::pair{"PlantSummary.lst", "SUMMARY REPORT"}, std::pair{"PlantFull.lst", "FULL REPORT"}})
        {
            SCOPED_TRACE(file);
            const std::string listing = text(Folder(plant) / file);
            // One listing per case of the run, the last at the plant's
            // objective in the last case.
            for (const char* c : {"   Case 1\n", "   Case 3\n"})
                EXPECT_NE(listing.find(std::string(title) + "   Model " + plant + c), std::string::npos) << listing;
            char objective[64];
            std::snprintf(objective, sizeof objective, "%.4f", data.header.objective);
            EXPECT_NE(listing.rfind(objective), std::string::npos) << listing;
        }
        EXPECT_TRUE(std::any_of(report.listings.begin(), report.listings.end(),
                                [&](const CString& path)
                                { return fs::path(path.str()) == Folder(plant) / "PlantFull.lst"; }));
    }
}

// Each plant's folder gets the lines of the global folder's penalty.dat
// that name its columns (the plant code after the name), as they stand,
// where the results read the plant's penalties; an earlier run's file is
// replaced.
TEST_F(GlobalModelRunTest, EachPlantsPenaltyFileHoldsItsLinesOfTheGlobalOne)
{
    Open();
    std::ofstream(Folder("NorthPlant") / "penalty.dat") << "EpenrowN  ZOLDCOLN -1.00000E+00\n";
    CRunRequest request;
    request.cases = {1};
    CRunReport report;
    ASSERT_TRUE(RunGlobalModel(request, report)) << report.failure.str();
    ASSERT_EQ(report.FailedCases(), 0);
    const auto lines = [](const fs::path& path)
    {
        std::vector<std::string> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    const std::vector<std::string> global = lines(Folder() / "penalty.dat");
    for (const auto& [plant, code] : {std::pair{"NorthPlant", 'N'}, std::pair{"SouthPlant", 'S'}})
    {
        SCOPED_TRACE(plant);
        std::vector<std::string> want;
        for (const std::string& line : global)
        {
            std::istringstream words(line);
            std::string row, column;
            words >> row >> column;
            if (column.size() > 7 && column[7] == code)
                want.push_back(line);
        }
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(lines(Folder(plant) / "penalty.dat"), want);
    }
}

// A simulation server of South's (a program in South's folder) is sent
// South's values under South's own names after every pass, and its answer,
// in South's names too, bounds South's cracker from the next solve on; the
// answer is South's simulation update, in South's folder, in South's names.
TEST_F(GlobalModelRunTest, APlantsServerSpeaksInThePlantsOwnNames)
{
    Open();
    const fs::path south = Folder("SouthPlant");
    AddSouthServer("cp SOUTHSRV_Input_Inp.txt sent.txt\n");
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report, {1}));
    ASSERT_EQ(report.FailedCases(), 0);
    const CaseValues& run = recorder.cases.at(1);
    EXPECT_NEAR(run.activities.at("SCRKRESS"), 10.0, 1e-6);
    std::map<std::string, double> sent;
    std::ifstream in(south / "sent.txt");
    std::string tag;
    for (double value = 0; in >> tag >> value;)
        sent[tag] = value;
    ASSERT_EQ(sent.count("RSULRES"), 1u);
    ASSERT_EQ(sent.count("SCRKRES"), 1u);
    EXPECT_NEAR(sent["RSULRES"], run.estimates.at("RESS.SUL"), 1e-3);
    EXPECT_NEAR(sent["SCRKRES"], 10.0, 1e-4);
    std::ifstream updates(south / "SI_Updates_Out.txt");
    std::string row, column;
    double value = 0;
    ASSERT_TRUE(updates >> row >> column >> value) << "no simulation updates in South's folder";
    EXPECT_EQ(row + " " + column, "UPBND SCRKRES");
    EXPECT_EQ(value, 10.0);
    EXPECT_FALSE(fs::exists(Folder() / "SI_Updates_Out.txt")) << "the global model's own servers gave none";
}

// South's server answers only the first time it runs (case 1: its bound
// holds South's cracker at 10); the answer is removed before case 2, whose
// passes then take no bound from the server.
TEST_F(GlobalModelRunTest, APlantsServerOutputOfAnEarlierCaseIsNotRead)
{
    Open();
    const fs::path south = Folder("SouthPlant");
    AddSouthServer("[ -f answered ] && exit 0\ntouch answered\n");
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report, {1, 2}));
    ASSERT_EQ(report.FailedCases(), 0);
    ASSERT_TRUE(recorder.cases.count(1) && recorder.cases.count(2));
    EXPECT_NEAR(recorder.cases.at(1).activities.at("SCRKRESS"), 10.0, 1e-6);
    EXPECT_GT(recorder.cases.at(2).activities.at("SCRKRESS"), 10.0 + 1e-3);
    EXPECT_FALSE(fs::exists(south / "SOUTHSRV_Input_Out.txt"));
}

// North's crude bought outside the company's supply (SUPPLY IPRICE) and the
// coast's gasoline minimum met from outside (DEMAND ICOST): every case
// against the twin, and the outside purchase among the results' penalties at
// its price.
TEST_F(GlobalModelRunTest, SuppliesAndDemandsFromOutsideEqualTheTwin)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    UseModels("global/models/global-outside");
    Open();
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report));
    ASSERT_EQ(report.cases.size(), 4u);
    EXPECT_EQ(report.FailedCases(), 0);
    ExpectEveryCaseEqualsTheTwin(recorder, "param outside := 1;", {{"IPRCANSN", "crudeNx"}, {"ICSTGSLB", "gslBx"}});
    std::ostringstream want;
    want << "SUPPLY from Plant N|ANS|" << recorder.cases.at(1).activities.at("IPRCANSN") * 60.5 << ".0\n";
    EXPECT_EQ(testsupport::QuerySqlite(Folder() / "Results.Mdb",
                                       "SELECT Tag1, Tag2, round(Activity, 4) FROM PrPenalty WHERE CaseID = 1"),
              want.str());
}

// The keywords of the global tables, each changed on a fresh copy of the
// example (sheets of Global.xlsx: header row 0, then the rows as the
// example's script writes them) and case 1 run: the change the keyword
// makes to the plan, or the warning that names the column as unread.
TEST_F(GlobalModelRunTest, EachKeywordOfTheGlobalTablesChangesThePlanOrIsNamed)
{
    struct Cell
    {
        const char* sheet;
        int row, column;
        const char* text; // a header, or nullptr for the number
        double number;
    };
    struct Case
    {
        const char* what;
        std::vector<Cell> cells;
        double objective;                         // 0: not compared
        std::map<std::string, double> activities; // column -> activity
        const char *table, *column, *words;       // a warning, table nullptr for none
    };
    const std::vector<Case> cases = {
        // The demand prices under PRICE (a model database's header) as under VPRICE.
        {"DEMAND PRICE", {{"DEMAND", 0, 2, "PRICE", 0}}, 2371.349985, {}, nullptr, nullptr, nullptr},
        // The depot's allocation to the coast at most 10 (each stream: 23 of gasoline at base).
        {"DEMALLOC MAX", {{"DEMALLOC", 6, 3, nullptr, 10}}, 0, {{"SELGSLBD", 10}}, nullptr, nullptr, nullptr},
        {"DEMALLOC FIX",
         {{"DEMALLOC", 0, 4, "FIX", 0}, {"DEMALLOC", 6, 4, nullptr, 5}},
         0,
         {{"SELGSLBD", 5}, {"SELDSLBD", 5}},
         nullptr,
         nullptr,
         nullptr},
        // The shared crude at most 100, more of it at 61 (130 bought at base).
        {"GSUPPLY IPRICE",
         {{"GSUPPLY", 1, 3, nullptr, 100}, {"GSUPPLY", 0, 4, "IPRICE", 0}, {"GSUPPLY", 1, 4, nullptr, 61}},
         0,
         {{"PURCANS", 100}, {"IPRCANS", 30}},
         nullptr,
         nullptr,
         nullptr},
        {"MODES MAX",
         {{"MODES", 0, 3, "MAX", 0}, {"MODES", 1, 3, nullptr, 10}},
         0,
         {},
         "MODES",
         "MAX",
         "the column MAX is not used by this engine"},
        {"DEMAND made-up column",
         {{"DEMAND", 0, 5, "FOO", 0}, {"DEMAND", 1, 5, nullptr, 1}},
         0,
         {},
         "DEMAND",
         "FOO",
         "the column FOO is not a column of this table"},
        {"TRANSFER period column",
         {{"TRANSFER", 0, 4, "MAX2", 0}, {"TRANSFER", 1, 4, nullptr, 1}},
         0,
         {},
         "TRANSFER",
         "MAX2",
         "a model without periods does not read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(Folder());
        ASSERT_TRUE(testsupport::CopyExampleModel("Global", Folder()));
        {
            CXlsxEditor book;
            ASSERT_TRUE(book.Open(CString((Folder() / "Global.xlsx").string().c_str())));
            for (const Cell& cell : c.cells)
            {
                const int sheet = book.FindSheet(cell.sheet);
                ASSERT_GE(sheet, 0) << cell.sheet;
                ASSERT_TRUE(cell.text != nullptr ? book.SetText(sheet, cell.row, cell.column, cell.text)
                                                 : book.SetNumber(sheet, cell.row, cell.column, cell.number));
            }
            ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
        }
        ReleaseWksFileCache(TRUE);
        Open();
        CaseRecorder recorder(Folder());
        CRunReport report;
        ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report, {1}));
        ASSERT_TRUE(recorder.cases.count(1));
        const CaseValues& run = recorder.cases.at(1);
        if (c.objective != 0)
        {
            EXPECT_NEAR(run.objective, c.objective, 1e-6 * std::fabs(c.objective));
        }
        for (const auto& [column, want] : c.activities)
        {
            const auto found = run.activities.find(column);
            ASSERT_NE(found, run.activities.end()) << column;
            EXPECT_NEAR(found->second, want, 1e-5 * std::max(1.0, want)) << column;
        }
        std::ifstream in(Folder() / "ExecutionLog.lst");
        std::stringstream log;
        log << in.rdbuf();
        if (c.table != nullptr)
        {
            EXPECT_NE(log.str().find(std::string(c.words) + ": its values are not read (table " + c.table +
                                     ", column " + c.column + ")"),
                      std::string::npos)
                << log.str();
        }
        else
        {
            EXPECT_EQ(log.str().find("its values are not read"), std::string::npos) << log.str();
        }
    }
}

// Each table the global generation reads, given one column it does not
// read (a made-up header, a period's column in a model without periods,
// a group no specification names): the plan is the unchanged copy's and the
// run names the column, or the column is refused by table and column.
TEST_F(GlobalModelRunTest, EachGlobalTableNamesOrRefusesTheColumnsItDoesNotRead)
{
    struct Case
    {
        const char* models; // a folder of tests/data, nullptr for the example
        const char* book;
        const char* sheet;
        const char* header;          // the new column, after the sheet's last
        int row;                     // the row of its one value
        const char* words;           // the warning's words before ": its values are not read"; nullptr: none
        const char* refusal;         // or the error's words, the run failing
        const char* added = nullptr; // a sheet of this one row made and listed, where the model has none
        const char* whole = nullptr; // the table named as a whole instead: the warning's text
    };
    const char* const kExample = nullptr;
    const char* const kBlends = "global/models/global-blends";
    const char* const kPeriodic = "global/models/global-periodic";
    const char* const notHere = "is not a column of this table";
    const char* const unused = "is not used by this engine";
    const char* const noPeriods = "is a period's column, which a model without periods does not read";
    const char* const notThisPeriod = "is a period's column this engine does not read in this table";
    const std::vector<Case> cases = {
        {kExample, "Global.xlsx", "MODELS", "FOO", 1, notHere, nullptr},
        {kExample, "Global.xlsx", "MODELS", "MAX2", 1, noPeriods, nullptr},
        // The local case each plant runs in every global case, read by the cases.
        {kExample, "Global.xlsx", "MODELS", "CASE", 1, nullptr, nullptr},
        {kExample, "Global.xlsx", "DEPOTS", "FOO", 1, notHere, nullptr},
        {kExample, "Global.xlsx", "DEPOTS", "COST", 1, unused, nullptr},
        {kExample, "Global.xlsx", "MODES", "FOO", 1, notHere, nullptr},
        {kExample, "Global.xlsx", "MODES", "COST2", 1, noPeriods, nullptr},
        {kExample, "Global.xlsx", "GSUPPLY", "FOO", 1, notHere, nullptr},
        {kExample, "Global.xlsx", "GSUPPLY", "MAX2", 1, noPeriods, nullptr},
        {kExample, "Global.xlsx", "GSUPPLY", "IPRICE2", 1, noPeriods, nullptr},
        {kExample, "Global.xlsx", "SUPPLY", "FOO", 1, notHere, nullptr},
        {kExample, "Global.xlsx", "SUPPLY", "MIN2", 1, noPeriods, nullptr},
        {kExample, "Global.xlsx", "TRANSFER", "FOO", 1, notHere, nullptr},
        {kExample, "Global.xlsx", "TRANSFER", "COST2", 1, noPeriods, nullptr},
        // The transfer's basis, read by the results.
        {kExample, "Global.xlsx", "TRANSFER", "WGT", 1, nullptr, nullptr},
        {kExample, "Global.xlsx", "DEMAND", "MIN2", 1, noPeriods, nullptr},
        {kExample, "Global.xlsx", "DEMAND", "PRICE2", 1, noPeriods, nullptr},
        {kExample, "Global.xlsx", "DEMAND", "ICOST2", 1, noPeriods, nullptr},
        {kExample, "Global.xlsx", "DEMALLOC", "FOO", 1, notHere, nullptr},
        {kExample, "Global.xlsx", "DEMALLOC", "COST2", 1, noPeriods, nullptr},
        {kExample, "Global.xlsx", "MARKETS", "FOO", 1, nullptr, "the column names no plant of MODELS nor depot"},
        {kExample, "Global.xlsx", "PLANTGRP", "FOOS", 1, nullptr, "a stream tag followed by a plant code"},
        {kExample, "Global.xlsx", "MARKTGRP", "FOOA", 1, nullptr, "names no stream and market of DEMAND", "GSX"},
        // The tables of global periodic models, left out of a global model.
        {kExample, "Global.xlsx", "DINV", "MIN", 1, nullptr, nullptr, "DSLD",
         "the table DINV is not used by this engine: it is a table of global periodic models, which a global model "
         "does not read"},
        {kExample, "Global.xlsx", "GBLNPER", "1", 1, nullptr, nullptr, "GSX",
         "the table GBLNPER is not used by this engine: it is a table of global periodic models"},
        {kExample, "Global.xlsx", "SCALE", "FOO", 1, notHere, nullptr, "SUL"},
        {kExample, "Global.xlsx", "WSPECS", "FOO", 1, notHere, nullptr, "SUL"},
        {kBlends, "Global.xlsx", "SCALE", "FOO", 1, notHere, nullptr, "SUL"},
        {kBlends, "Global.xlsx", "SCALE", "PENALTY", 1, unused, nullptr, "SUL"},
        {kBlends, "Global.xlsx", "WSPECS", "FOO", 1, notHere, nullptr},
        {kBlends, "Global.xlsx", "GBLNMIX", "FOO", 1, "the group FOO is named by no column of GBLNSPEC", nullptr},
        {kBlends, "Global.xlsx", "GBLNMIX", "FOOX", 1, nullptr, "named by three characters"},
        {kBlends, "Global.xlsx", "GBLNSPEC", "FOO", 1, nullptr, "names no group of table GBLNMIX"},
        {kBlends, "Global.xlsx", "BLNSPEC", "FOO", 1, nullptr, "names no specification blend of the plant"},
        {kPeriodic, "Tables.xlsx", "PERIODS", "FOO", 1, notHere, nullptr},
        // The results take the start dates and the run's MIP detection the
        // periods' MIP flags; each plant's own periods say which recurse.
        {kPeriodic, "Tables.xlsx", "PERIODS", "StartDate", 1, nullptr, nullptr},
        {kPeriodic, "Tables.xlsx", "PERIODS", "MIP", 1, nullptr, nullptr},
        {kPeriodic, "Tables.xlsx", "PERIODS", "RECURSE", 1, unused, nullptr},
        {kPeriodic, "Tables.xlsx", "MODELS", "FOO", 1, notHere, nullptr},
        {kPeriodic, "Tables.xlsx", "MODES", "COST2", 1, notThisPeriod, nullptr},
        {kPeriodic, "Tables.xlsx", "DEPOTS", "FOO", 1, notHere, nullptr},
        {kPeriodic, "Tables.xlsx", "GSUPPLY", "FOO", 1, notHere, nullptr},
        {kPeriodic, "Tables.xlsx", "GSUPPLY", "MAX3", 1, notHere, nullptr},
        {kPeriodic, "Tables.xlsx", "SUPPLY", "FOO", 1, notHere, nullptr},
        {kPeriodic, "Tables.xlsx", "TRANSFER", "FOO", 1, notHere, nullptr},
        {kPeriodic, "Tables.xlsx", "DINV", "FOO", 1, notHere, nullptr},
        {kPeriodic, "Tables.xlsx", "DINV", "FIX", 1, unused, nullptr},
        {kPeriodic, "Tables.xlsx", "DEMAND", "FOO", 1, notHere, nullptr},
        {kPeriodic, "Tables.xlsx", "DEMALLOC", "FOO", 1, notHere, nullptr},
        {kPeriodic, "Tables.xlsx", "WSPECS", "FOO", 1, notHere, nullptr},
        {kPeriodic, "Tables.xlsx", "GBLNPER", "3", 1, nullptr, "names no period of table PERIODS"},
        // A plant's own tables, checked by the plant's own generation.
        {kExample, "../NorthPlant/Plant.xlsx", "CAPS", "FOO", 1, notHere, nullptr},
        {kExample, "../NorthPlant/Plant.xlsx", "SELL", "PRICE2", 1, noPeriods, nullptr},
        {kPeriodic, "../North/Tables.xlsx", "CAPS", "FOO", 1, notHere, nullptr},
        {kPeriodic, "../North/Tables.xlsx", "CAPS", "MAX3", 1, nullptr, "the column names no period of table PERIODS"},
    };
    const auto copy = [&](const char* models)
    {
        const std::initializer_list<const char*> names = {"Global", "North", "South"};
        if (models == nullptr)
        {
            fs::remove_all(Folder());
            ASSERT_TRUE(testsupport::CopyExampleModel("Global", Folder()));
            for (const char* name : {"NorthPlant", "SouthPlant"})
            {
                fs::remove_all(Folder(name));
                ASSERT_TRUE(testsupport::CopyExampleModel(name, Folder(name)));
            }
        }
        else if (std::string(models) == kPeriodic)
            UseModels(models, names);
        else
            UseModels(models);
    };
    const auto run = [&](const char* models, CRunReport& report)
    {
        Open();
        CRunRequest request;
        const bool periodic = models != nullptr && std::string(models) == kPeriodic;
        if (!periodic) // the periodic fixture has one case and no CASE table
            request.cases = {1};
        return (periodic ? RunGlobalPeriodicModel : RunGlobalModel)(request, report) != FALSE;
    };
    std::map<std::string, double> base;
    for (const char* models : {kExample, kBlends, kPeriodic})
    {
        SCOPED_TRACE(models == nullptr ? "the example" : models);
        ASSERT_NO_FATAL_FAILURE(copy(models));
        CRunReport report;
        ASSERT_TRUE(run(models, report)) << report.failure.str();
        ASSERT_EQ(report.cases.size(), 1u);
        base[models == nullptr ? "" : models] = report.cases[0].objective;
        EXPECT_EQ(ReadFile(Folder() / "ExecutionLog.lst").find("its values are not read"), std::string::npos);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.sheet) + " " + c.header);
        ASSERT_NO_FATAL_FAILURE(copy(c.models));
        {
            CXlsxEditor book;
            ASSERT_TRUE(book.Open(CString((Folder() / c.book).string().c_str())));
            int sheet = book.FindSheet(c.sheet);
            if (c.added != nullptr)
            {
                ASSERT_LT(sheet, 0);
                sheet = book.AddSheet(c.sheet);
                ASSERT_TRUE(sheet >= 0 && book.SetText(sheet, 0, 0, "ROWNAMES") && book.SetText(sheet, 0, 1, "TEXT") &&
                            book.SetText(sheet, 1, 0, c.added));
                Replace(Folder() / "QuorModel.qorx", "  </Tables>",
                        std::string("    <Table>\n      <Name>") + c.sheet + "</Name>\n      <File>" + c.book + "[" +
                            c.sheet + "]</File>\n      <Enabled>1</Enabled>\n    </Table>\n  </Tables>");
            }
            ASSERT_GE(sheet, 0);
            int column = 0;
            while (!book.GetCellXml(sheet, 0, column).empty())
                ++column;
            ASSERT_TRUE(book.SetText(sheet, 0, column, c.header) && book.SetNumber(sheet, c.row, column, 1) &&
                        book.Save())
                << book.GetErrorMessage().str();
        }
        ReleaseWksFileCache(TRUE);
        CRunReport report;
        const bool solved = run(c.models, report) && report.cases.size() == 1 && report.FailedCases() == 0;
        const std::string log = ReadFile(Folder() / "ExecutionLog.lst");
        if (c.refusal != nullptr)
        {
            EXPECT_FALSE(solved);
            EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
            EXPECT_NE(log.find(std::string("table ") + c.sheet), std::string::npos) << log;
            continue;
        }
        ASSERT_TRUE(solved) << report.failure.str() << log;
        EXPECT_NEAR(report.cases[0].objective, base.at(c.models == nullptr ? "" : c.models),
                    1e-6 * std::fabs(base.at(c.models == nullptr ? "" : c.models)));
        if (c.whole != nullptr)
        {
            EXPECT_NE(log.find(c.whole), std::string::npos) << log;
            continue;
        }
        if (c.words == nullptr)
        {
            EXPECT_EQ(log.find("its values are not read"), std::string::npos) << log;
            continue;
        }
        const std::string words = std::string(c.words).find("the group") == 0
                                      ? std::string(c.words)
                                      : std::string("the column ") + c.header + " " + c.words;
        EXPECT_NE(log.find(words + ": its values are not read (table " + c.sheet + ", column " + c.header + ")"),
                  std::string::npos)
            << log;
    }
}

// Every fault of the global tables is named by table, row and column, and
// the global generation writes no matrix.
// A plant's files are written while the next plant is generated: North's
// matrix that cannot be written (a folder holds its place) fails the
// global generation, which names the plant, and leaves no global matrix
// nor any of North's files.
TEST_F(GlobalModelRunTest, APlantsFileThatCannotBeWrittenFailsTheGlobalGeneration)
{
    Open();
    fs::remove(Folder() / "MPSPROB.MPS");
    for (const char* name : {"MPSPROB.MPS", "tables.fil", "tables.map"})
        fs::remove(Folder("NorthPlant") / name);
    fs::create_directories(Folder("NorthPlant") / "MPSPROB.MPS" / "held");
    CRunRequest request;
    CRunReport report;
    EXPECT_FALSE(RunGlobalModel(request, report));
    EXPECT_FALSE(fs::exists(Folder() / "MPSPROB.MPS"));
    EXPECT_FALSE(fs::exists(Folder("NorthPlant") / "tables.fil"));
    std::ifstream in(Folder() / "ExecutionLog.lst");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("the files of the plant NorthPlant were not written"), std::string::npos) << log.str();
}

// North's model file sealed under another installation's key cannot be
// read: the run fails naming the plant and why, and writes no global matrix
// (rather than a global matrix without North).
TEST_F(GlobalModelRunTest, APlantsModelFileThatCannotBeReadFailsTheGlobalGeneration)
{
    const fs::path file = Folder("NorthPlant") / "QuorModel.qorx";
    std::ifstream in(file, std::ios::binary);
    std::stringstream plain;
    plain << in.rdbuf();
    in.close();
    CString sealed, error;
    ASSERT_TRUE(ProtectTextWithKey(CString(plain.str().c_str()), CString(std::string(64, '7').c_str()), sealed, error))
        << error.str();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << sealed.GetString();
    fs::remove(Folder() / "MPSPROB.MPS");
    Open();
    CRunRequest request;
    CRunReport report;
    EXPECT_FALSE(RunGlobalModel(request, report));
    EXPECT_FALSE(fs::exists(Folder() / "MPSPROB.MPS"));
    EXPECT_NE(report.failure.Find("the model file of the plant NorthPlant cannot be read: "), -1)
        << report.failure.str();
}

// A plant of another type than the global model's edition joins is refused
// before anything runs, naming the plant: a periodic plant in a global
// model, a standard one in a global periodic model.
TEST_F(GlobalModelRunTest, APlantOfTheWrongTypeIsRefusedByName)
{
    struct Case
    {
        const char* models;
        std::initializer_list<const char*> names;
        const char* plant;
        int plantType;
        const char* words;
    };
    for (const Case& c : {Case{nullptr, {}, "NorthPlant", MODELTYPE_PERIODIC, "is not \"Standard\" single period"},
                          Case{"global/models/global-periodic",
                               {"Global", "North", "South"},
                               "South",
                               MODELTYPE_STANDARD,
                               "is not multi-period"}})
    {
        SCOPED_TRACE(c.plant);
        if (c.models != nullptr)
            UseModels(c.models, c.names);
        fs::remove(Folder() / "MPSPROB.MPS");
        Open();
        CQuorModelFile* plant = theApp.m_localModels->FindFile(c.plant, true);
        ASSERT_NE(plant, nullptr);
        plant->m_settings.m_ModelType.SetValue(c.plantType);
        CRunRequest request;
        CRunReport report;
        EXPECT_FALSE(StartModelExecution(request, report));
        EXPECT_NE(report.failure.Find(CString("Local model ") + c.plant + " " + c.words), -1) << report.failure.str();
        EXPECT_FALSE(fs::exists(Folder() / "MPSPROB.MPS"));
    }
}

TEST_F(GlobalModelRunTest, FaultsOfTheGlobalTablesAreNamedAndNoMatrixIsLeft)
{
    // Shows the input: LOCTAGS
    UseModels("global/models/global-errors");
    {
        // A column of its own in LOCTAGS, whose pairs are its rows and texts.
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Global.xlsx").string().c_str())));
        const int sheet = book.FindSheet("LOCTAGS");
        ASSERT_GE(sheet, 0);
        ASSERT_TRUE(book.SetText(sheet, 0, 2, "ALT") && book.SetNumber(sheet, 1, 2, 1) && book.Save());
    }
    Open();
    CRunRequest request;
    CRunReport report;
    EXPECT_FALSE(RunGlobalModel(request, report));
    EXPECT_FALSE(fs::exists(Folder() / "MPSPROB.MPS"));
    std::ifstream in(Folder() / "ExecutionLog.lst");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    struct Want
    {
        const char* table;
        const char* row;
        const char* words;
    };
    for (const Want& w : {
             Want{"MODELS", "X", "does not exist"},
             Want{"MARKETS", "CITY", "one character"},
             Want{"MARKETS", "", "names no plant"},
             Want{"SUPPLY", "ANSQ", "plant of MODELS"},
             Want{"DEMAND", "GSLZ", "not a row of MARKETS"},
             Want{"DEMALLOC", "GSLZN", "not a row of MARKETS"},
             Want{"DEMALLOC", "GSLAQ", "no plant"},
             Want{"TRANSFER", "RESNSX", "not a row of MODES"},
             Want{"TRANSFER", "RESNQP", "no plant"},
             Want{"TRANSFER", "CKESNP", "receiving plant does not balance"},
             Want{"LOCTAGS", "XYZN", "no stream of the global tables"},
             Want{"LOCTAGS", "", "the column ALT is not a column of this table"},
             Want{"GBLNMIX", "KERN", "no specification blend"},
             Want{"GBLNSPEC", "", "no group of table GBLNMIX"},
             Want{"BLNSPEC", "XSULQ", "plant of MODELS"},
         })
    {
        SCOPED_TRACE(std::string(w.table) + " " + w.row);
        const bool found =
            std::any_of(lines.begin(), lines.end(),
                        [&](const std::string& l)
                        {
                            return l.find(std::string("table ") + w.table) != std::string::npos &&
                                   (*w.row == 0 || l.find(std::string("row ") + w.row) != std::string::npos) &&
                                   l.find(w.words) != std::string::npos;
                        });
        EXPECT_TRUE(found);
    }
}

// A plant's model file is checked as the model's is: a misspelt setting, a
// setting nothing reads, an LP solver option the solver lacks and an engine
// setting the engine does not use are each named once, with the plant.
TEST_F(GlobalModelRunTest, APlantsModelFileSettingsAreNamedOnceWithThePlant)
{
    std::string settings;
    for (const auto& [name, value] :
         {std::pair{"MAXPAS", "5"}, std::pair{"MaxCuts", "3"}, std::pair{"IVARSEL", "2"}, std::pair{"GALS", "1"}})
        settings += std::string("    <Setting>\n      <Name>") + name + "</Name>\n      <Value>" + value +
                    "</Value>\n    </Setting>\n";
    Replace(Folder("NorthPlant") / "QuorModel.qorx", "  </Settings>", settings + "  </Settings>");
    Open();
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report, {1}));
    std::ifstream in(Folder() / "ExecutionLog.lst");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    for (const char* finding : {"the model file sets MAXPAS, which this program does not know",
                                "the setting MaxCuts is not used by this engine",
                                "the setting IVARSEL is not used by this engine: the LP solver has no such option",
                                "GALS is not used by this engine (table SETUP, row GALS)"})
    {
        SCOPED_TRACE(finding);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(finding) != std::string::npos; }),
                  1);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    return l.find(std::string("plant N (NorthPlant): ") + finding) != std::string::npos;
                                }),
                  1);
    }
}

// A row of the global tables naming a stream that no plant balances (a
// misspelt tag) stops the run with its table and row named, as a misspelt
// plant or market does, instead of planning with the row: an allocation
// row of ZZZ would make South a server of the city, a global supply of ZZZ
// or a demand for it columns that nothing else takes part in.
TEST_F(GlobalModelRunTest, AGlobalTableRowOfAStreamNoPlantHasIsNamed)
{
    const struct
    {
        const char* sheet;
        int row; // the sheet's first free row
        const char* key;
        std::vector<std::pair<int, double>> cells; // column, value
    } rows[] = {
        {"DEMALLOC", 2, "ZZZAS", {{2, 2}}},
        {"GSUPPLY", 2, "ZZZ", {{2, 60}, {3, 120}}},
        {"DEMAND", 3, "ZZZA", {{2, 90}, {3, 50}}},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.key);
        UseModels("global/models/global-periodic", {"Global", "North", "South"});
        {
            CXlsxEditor book;
            ASSERT_TRUE(book.Open(CString((Folder() / "Tables.xlsx").string().c_str())));
            const int sheet = book.FindSheet(r.sheet);
            ASSERT_GE(sheet, 0);
            ASSERT_TRUE(book.GetCellXml(sheet, r.row, 0).empty()) << "the row is free";
            ASSERT_TRUE(book.SetText(sheet, r.row, 0, r.key) && book.SetText(sheet, r.row, 1, "Misspelt"));
            for (const auto& [column, value] : r.cells)
                ASSERT_TRUE(book.SetNumber(sheet, r.row, column, value));
            ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
        }
        ReleaseWksFileCache(TRUE);
        Open();
        CRunRequest request;
        CRunReport report;
        EXPECT_FALSE(RunGlobalPeriodicModel(request, report));
        const std::string log = ReadFile(Folder() / "ExecutionLog.lst");
        EXPECT_NE(log.find("the stream is balanced by no plant of MODELS and supplied by no row of SUPPLY (table " +
                           std::string(r.sheet) + ", row " + r.key + ")"),
                  std::string::npos)
            << log;
    }
}

} // namespace

namespace
{

// Each plant's residue pool recursing its gravity too (tests/data/global
// global-spg): each plant's volume-to-weight factor of its pool in the
// results is the gravity the global recursion converged to there (South's
// the mix of its own residue and North's pooled one) times the VTW setting.
TEST_F(GlobalModelRunTest, EachPlantsFactorsAreItsOwnConvergedGravities)
{
    UseModels("global/models/global-spg");
    Open();
    const double vtw = theApp.m_model->m_settings.m_VTW.GetValue();
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report));
    ASSERT_EQ(report.cases.size(), 4u);
    ASSERT_EQ(report.FailedCases(), 0);
    std::string want;
    for (const auto& [number, run] : recorder.cases)
    {
        ASSERT_TRUE(run.estimates.count("RESN.SPG") && run.estimates.count("RESS.SPG"));
        EXPECT_NEAR(run.estimates.at("RESN.SPG"), 0.94, 1e-5);
        EXPECT_GT(run.estimates.at("RESS.SPG"), 0.94 + 1e-4);
        char line[128];
        std::snprintf(line, sizeof line, "%d|N|%lld\n%d|S|%lld\n", number,
                      std::llround(run.estimates.at("RESN.SPG") * vtw * 1e5), number,
                      std::llround(run.estimates.at("RESS.SPG") * vtw * 1e5));
        want += line;
    }
    EXPECT_EQ(testsupport::QuerySqlite(
                  Folder() / "Results.Mdb",
                  "SELECT V.CaseID, M.Tag, CAST(round(V.Value * 100000) AS INTEGER) FROM PrVTW AS V "
                  "JOIN PrStream AS S ON S.CaseID = V.CaseID AND S.NodeID = V.NodeID AND S.StreamID = V.StreamID "
                  "JOIN PrModel AS M ON M.ModelID = V.NodeID WHERE S.Tag = 'RES' AND M.Tag <> '.' "
                  "ORDER BY V.CaseID, M.Tag"),
              want);
}

// North's residue pool in the global periodic model (global-periodic-spg)
// takes its crude unit's residue (gravity 0.95) and, in period 2 only,
// South's piped residue (0.99): the gravity the recursion converges to in
// each period is the volume mix of that period's feeds, and North's
// volume-to-weight factor of the pool in the results is that gravity times
// VTW, period by period.
TEST_F(GlobalModelRunTest, EachPeriodicPlantsFactorsAreItsConvergedGravitiesPerPeriod)
{
    UseModels("global/models/global-periodic-spg", {"Global", "North", "South"});
    Open();
    const double vtw = theApp.m_model->m_settings.m_VTW.GetValue();
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalPeriodicModel, recorder, report));
    ASSERT_EQ(report.cases.size(), 1u);
    ASSERT_EQ(report.FailedCases(), 0);
    const CaseValues& run = recorder.cases.begin()->second;
    const auto activity = [&](const std::string& column)
    {
        const auto found = run.activities.find(column);
        return found == run.activities.end() ? 0.0 : found->second;
    };
    std::string want;
    for (const char* p : {"1", "2"})
    {
        SCOPED_TRACE(p);
        const double own = activity(std::string("SPOLNRS") + p + "N"), piped = activity(std::string("TRESSNP") + p);
        ASSERT_GT(own + piped, 0);
        const double mix = (0.95 * own + 0.99 * piped) / (own + piped);
        const std::string key = std::string("RES") + p + "N.SPG";
        ASSERT_TRUE(run.estimates.count(key));
        EXPECT_NEAR(run.estimates.at(key), mix, 1e-5);
        want += std::to_string(p[0] - '1') + "|" + std::to_string(std::llround(mix * vtw * 1e5)) + "\n";
    }
    EXPECT_GT(activity("TRESSNP2"), 1.0); // the periods' mixes differ
    EXPECT_EQ(testsupport::QuerySqlite(
                  Folder() / "Results.Mdb",
                  "SELECT V.PeriodID, CAST(round(V.Value * 100000) AS INTEGER) FROM PrVTW AS V "
                  "JOIN PrStream AS S ON S.CaseID = V.CaseID AND S.NodeID = V.NodeID AND S.StreamID = V.StreamID "
                  "JOIN PrModel AS M ON M.ModelID = V.NodeID WHERE S.Tag = 'RES' AND M.Tag = 'N' "
                  "ORDER BY V.PeriodID"),
              want);
}

// Each periodic plant of a global periodic model gets, in its own folder,
// the page listings its switches ask for: down the page with
// LocalDownReportOn, across the periods with LocalAcrossReportOn.
TEST_F(GlobalModelRunTest, EachPeriodicPlantGetsThePageListingsItsSwitchesAskFor)
{
    // Shows the input: LocalDownReportOn, LocalAcrossReportOn
    for (const auto& [down, across] : {std::pair{1, 0}, std::pair{0, 1}})
    {
        SCOPED_TRACE("down " + std::to_string(down) + ", across " + std::to_string(across));
        UseModels("global/models/global-periodic-spg", {"Global", "North", "South"});
        Open();
        CModelSettingValues& s = theApp.m_model->m_settings;
        s.m_LocalDownReportOn.SetValue(down);
        s.m_LocalAcrossReportOn.SetValue(across);
        CRunRequest request;
        CRunReport report;
        ASSERT_TRUE(RunGlobalPeriodicModel(request, report)) << report.failure.str();
        ASSERT_EQ(report.FailedCases(), 0);
        for (const char* plant : {"North", "South"})
        {
            SCOPED_TRACE(plant);
            EXPECT_EQ(fs::exists(Folder(plant) / (s.m_LocalDownReport.GetValue().str() + ".lst")), down != 0);
            EXPECT_EQ(fs::exists(Folder(plant) / (s.m_LocalAcrossReport.GetValue().str() + ".lst")), across != 0);
        }
    }
}

// A specification over a plant's blends of a quality blended by weight
// that the plant's pool recurses with its gravity (global-weight-pool: both
// gasolines of pool-weight-sulphur at most 1.4 sulphur by weight together):
// the run converges to the pooling oracle's value at the pool's qualities
// its flows give, and no nearby point of the oracle is better.
void GlobalModelRunTest::ExpectThePoolingOracle(const char* model)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    UseModels((std::string("global/models/") + model).c_str(), {"Global", "North"});
    Open();
    CaseRecorder recorder(Folder());
    ASSERT_NO_FATAL_FAILURE(RunAllCases(RunGlobalModel, recorder, 1));
    const CaseValues& run = recorder.cases.begin()->second;
    // The pool's gravity and sulphur by weight from its feeds' flows.
    struct Feed
    {
        const char* column;
        double sulphur, gravity;
    };
    double volume = 0, weight = 0, sulphur = 0;
    for (const Feed& f : {Feed{"SPOLHSAN", 3, 0.92}, Feed{"SPOLLSBN", 1, 0.82}, Feed{"SPOLMSCN", 2, 0.86}})
    {
        const auto found = run.activities.find(f.column);
        const double x = found == run.activities.end() ? 0.0 : found->second;
        volume += x;
        weight += x * f.gravity;
        sulphur += x * f.gravity * f.sulphur;
    }
    ASSERT_GT(volume, 1.0);
    // Both gasolines together at the limit: the pool's sulphur by weight,
    // which the recursion meets within its tolerance. The oracle takes it a
    // hair inside (where the fixed-quality LP can still blend the pool).
    EXPECT_NEAR(sulphur / weight, 1.4, 1e-5);
    char at[128];
    std::snprintf(at, sizeof at, "SPG=%.12g,SUL=%.12g", weight / volume, std::min(sulphur / weight, 1.4 - 1e-7));
    std::string error;
    const std::string out = lptest::RunPeer(
        "python3",
        {testsupport::TestDataFile("engine/pooling_oracle.py").string(), model, "--at", at, "--grid", "0.005", "2"},
        m_home.path().string(), error);
    ASSERT_TRUE(error.empty()) << error;
    std::istringstream in(out);
    std::string word;
    double value = 0, best = 0;
    in >> word >> value >> word >> best;
    EXPECT_NEAR(run.objective, value, 1e-6 * std::fabs(value)) << at << "\n" << out;
    EXPECT_LE(best, run.objective + 1e-6 * std::fabs(run.objective)) << out;
}

TEST_F(GlobalModelRunTest, ASpecificationOverPlantsOfAPoolsWeightBlendedQualityMeetsTheOracle)
{
    ExpectThePoolingOracle("global-weight-pool");
}

// The same where the plant's gasolines have no sulphur limits of their own
// (global-weight-pool-total): the global limit makes their weight totals,
// the pool's weight in them following its recursed gravity.
TEST_F(GlobalModelRunTest, ABlendsWeightTotalOverPlantsFollowsItsPoolsGravity)
{
    ExpectThePoolingOracle("global-weight-pool-total");
}

// global-periodic with North's crude unit described by the crude tables:
// the twin's objective, and North's results hold the crude unit (its
// submodel and assay are in North's table cache).
TEST_F(GlobalModelRunTest, AGlobalPeriodicPlantsCrudeUnitIsInItsResults)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    UseModels("global/models/global-periodic-crude", {"Global", "North", "South"});
    Open();
    CaseRecorder recorder(Folder());
    ASSERT_NO_FATAL_FAILURE(RunAllCases(RunGlobalPeriodicModel, recorder, 1));
    const std::string out = PeriodicTwinOutput();
    const std::size_t at = out.find("objective ");
    ASSERT_NE(at, std::string::npos) << out;
    const double twin = std::strtod(out.c_str() + at + 10, nullptr);
    EXPECT_NEAR(recorder.cases.begin()->second.objective, twin, 1e-6 * twin);
    const auto query = [&](const std::string& sql) { return testsupport::QuerySqlite(Folder() / "Results.Mdb", sql); };
    EXPECT_EQ(query("SELECT m.Tag, u.Tag, u.CrudeUnitFlag FROM PrUnit u JOIN PrModel m ON m.ModelID = u.ModelID "
                    "WHERE u.Tag = 'SCDU' ORDER BY m.Tag"),
              "N|SCDU|1\nS|SCDU|0\n");
    // North's crude and its three cuts, in each period.
    EXPECT_EQ(query("SELECT o.PeriodID, COUNT(*) FROM PrUnitOperationMaterial o JOIN PrUnit u ON u.UnitID = o.UnitID "
                    "AND u.ModelID = o.ModelID JOIN PrModel m ON m.ModelID = u.ModelID WHERE u.Tag = 'SCDU' AND "
                    "m.Tag = 'N' GROUP BY o.PeriodID ORDER BY o.PeriodID"),
              "0|4\n1|4\n");
}

// Two periodic plants over two periods against their twin: the objective,
// each period's purchases, throughputs, transfers and fuel oil blends (one
// sulphur limit over both plants and both periods, GBLNPER), and the stocks
// of North (PINV) and the depot (DINV) per period in the results database.
TEST_F(GlobalModelRunTest, AGlobalPeriodicModelEqualsItsTwin)
{
    // Shows the input: GBLNPER, DINV
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    // The global blends per period (GBLNPER) and the depot's stocks (DINV).
    UseModels("global/models/global-periodic", {"Global", "North", "South"});
    Open();
    // The older tables too: the depot's stocks (QRDINV).
    theApp.m_model->m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    CaseRecorder recorder(Folder());
    ASSERT_NO_FATAL_FAILURE(RunAllCases(RunGlobalPeriodicModel, recorder, 1));

    const std::string out = PeriodicTwinOutput();
    // "objective X", then per period "period P crude X cN X cS X t X close X ...".
    std::map<std::string, double> twin;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string first, p, name;
        double v = 0;
        words >> first;
        if (first == "objective" && words >> v)
            twin["objective"] = v;
        else if (first == "period" && words >> p)
            while (words >> name >> v)
                twin[name + p] = v;
    }
    const CaseValues& run = recorder.cases.begin()->second;
    ASSERT_TRUE(twin.count("objective"));
    EXPECT_NEAR(run.objective, twin.at("objective"), 1e-6 * twin.at("objective"));
    const std::map<std::string, std::string> columns = {
        {"PURCANS1", "crude1"},  {"PURCANS2", "crude2"},  {"SCDUANS1N", "cN1"},    {"SCDUANS2N", "cN2"},
        {"SCDUANS1S", "cS1"},    {"SCDUANS2S", "cS2"},    {"TDSLSNP1", "t1"},      {"TDSLSNP2", "t2"},
        {"SELDSLA1N", "dslAN1"}, {"SELDSLA2N", "dslAN2"}, {"TDSLNDP1", "tND1"},    {"TDSLNDP2", "tND2"},
        {"SELDSLA1D", "dslAD1"}, {"SELDSLA2D", "dslAD2"}, {"BRESFOL1N", "folRN1"}, {"BRESFOL2N", "folRN2"},
        {"BDSLFOL1N", "folDN1"}, {"BDSLFOL2N", "folDN2"}, {"BRESFOL1S", "folRS1"}, {"BRESFOL2S", "folRS2"},
        {"BDSLFOL1S", "folDS1"}, {"BDSLFOL2S", "folDS2"}};
    for (const auto& [column, name] : columns)
    {
        SCOPED_TRACE(column);
        const auto found = run.activities.find(column);
        EXPECT_NEAR(found == run.activities.end() ? 0 : found->second, twin.at(name), 1e-5);
    }
    // North's stock (a plant's own, PINV) and the depot's (DINV) at the end
    // of each period: the target (100, 50) plus the excess less the
    // deficit, and the same in the results database per node and period.
    std::ostringstream want;
    double north = 100, depot = 200;
    for (const char* p : {"1", "2"})
    {
        SCOPED_TRACE(p);
        const auto closing = [&](double target, const char* node)
        {
            return target + run.activities.at(std::string("IEXCDSL") + p + node) -
                   run.activities.at(std::string("IDEFDSL") + p + node);
        };
        EXPECT_NEAR(closing(100, "N"), twin.at(std::string("close") + p), 1e-5);
        EXPECT_NEAR(closing(50, "D"), twin.at(std::string("closeD") + p), 1e-5);
        const int period = p[0] - '1';
        want << period << "|N|" << north << ".0|" << twin.at(std::string("close") + p) << ".0\n";
        want << period << "|D|" << depot << ".0|" << twin.at(std::string("closeD") + p) << ".0\n";
        north = twin.at(std::string("close") + p);
        depot = twin.at(std::string("closeD") + p);
    }
    const std::string stock = testsupport::QuerySqlite(
        Folder() / "Results.Mdb",
        "SELECT i.PeriodID, coalesce(m.Tag, d.Tag) AS node, round(i.Opening, 4) + 0.0, round(i.Closing, 4) + 0.0 "
        "FROM PrInventory i LEFT JOIN PrModel m ON m.ModelID = i.NodeID LEFT JOIN PrDepot d ON d.DepotID = i.NodeID "
        "ORDER BY i.PeriodID, node DESC");
    EXPECT_EQ(stock, want.str());
    // The engine's table of the depot's stocks gives the results' figures
    // (of the run's one case, which the older tables number 0 when the model
    // has no case table), its marginal value the matrix's, for the period's
    // days together.
    const auto query = [&](const std::string& sql) { return testsupport::QuerySqlite(Folder() / "Results.Mdb", sql); };
    EXPECT_EQ(query("SELECT COUNT(*) FROM QRDINV"), "2\n");
    EXPECT_EQ(query("SELECT COUNT(*) FROM QRDINV q JOIN PrDepot d ON d.Tag = q.MODELID "
                    "JOIN PrPeriod p ON p.Tag = q.PERIOD JOIN PrInventory i ON i.CaseID = p.CaseID AND "
                    "i.NodeID = d.DepotID AND i.PeriodID = p.PeriodID JOIN PrStream s ON s.CaseID = i.CaseID AND "
                    "s.StreamID = i.StreamID AND s.Tag = q.STRMID WHERE q.[CASE] = 0 AND abs(q.OPEN - i.Opening) < "
                    "1e-6 AND abs(q.CLOSE - i.Closing) < 1e-6 AND abs(q.TARGET - i.Target) < 1e-6 AND "
                    "abs(q.MARVALUE - i.MarginalValue * p.Days) < 1e-3"),
              "2\n");
    // Every term of the objective reaches the global model's economic
    // summary: each period's lines are its own money (the plants' gate and
    // market trade, the global purchases and transfers, the depot's stock
    // penalty and holding cost), which weighed by the period's present-value
    // factor add up to the objective.
    const std::string summed = query(
        "SELECT printf('%.4f', sum(e.Activity * p.PresentValueFactor)) FROM PrEconomicSummary e JOIN PrModel m ON "
        "m.ModelID = e.ModelID JOIN PrPeriod p ON p.CaseID = e.CaseID AND p.PeriodID = e.PeriodID WHERE m.Tag = '.'");
    EXPECT_NEAR(std::strtod(summed.c_str(), nullptr), run.objective, 1e-3 + 1e-6 * std::fabs(run.objective)) << summed;
    // The depot's deficit below its target (50 in each period) pays PCOST 3 a
    // unit in its period: the penalty line of the depot.
    EXPECT_EQ(query("SELECT e.PeriodID, round(e.Activity, 3) FROM PrEconomicSummary e JOIN PrDepot d ON d.DepotID = "
                    "e.ModelID WHERE e.EconomicSummaryTypeID = 17 ORDER BY 1"),
              "0|-150.0\n1|-150.0\n");
}

} // namespace

namespace
{

// FIXBALG makes the depot's balances equalities, as FIXBAL makes a plant's;
// without it they are rows of type L.
TEST_F(GlobalModelRunTest, FixbalgMakesTheDepotsBalancesEqualities)
{
    for (const int fixbalg : {0, 1})
    {
        SCOPED_TRACE(fixbalg);
        Open();
        theApp.m_model->m_settings.m_FIXBALG.SetValue(fixbalg);
        CaseRecorder recorder(Folder());
        CRunReport report;
        ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report, {1}));
        std::ifstream in(Folder() / "MPSPROB.MPS");
        std::stringstream matrix;
        matrix << in.rdbuf();
        for (const char* row : {"VBALDSLD", "VBALGSLD"})
            EXPECT_NE(matrix.str().find(std::string(fixbalg != 0 ? " E  " : " L  ") + row + "\n"), std::string::npos)
                << row;
    }
}

// A market that MARKETS gives no node (a model database keeps a market's
// tag and text only) is served by the nodes its allocation rows name: the
// example with MARKETS' node columns taken out plans as the example.
TEST_F(GlobalModelRunTest, AMarketWithoutNodesInMarketsIsServedByTheNodesOfItsAllocationRows)
{
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Global.xlsx").string().c_str())));
        const int sheet = book.FindSheet("MARKETS");
        ASSERT_GE(sheet, 0);
        ASSERT_TRUE(book.DeleteColumns(sheet, 2, 3)) << book.GetErrorMessage().str();
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    ReleaseWksFileCache(TRUE);
    Open();
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report, {1}));
    ASSERT_TRUE(recorder.cases.count(1));
    const CaseValues& run = recorder.cases.at(1);
    EXPECT_NEAR(run.objective, 2371.349985, 1e-6 * 2371.349985);
    // The depot serves the coast (...BD), North the city (GSLAN, DSLAN).
    for (const char* column : {"SELGSLBD", "SELDSLAN"})
        EXPECT_GT(run.activities.count(column) ? run.activities.at(column) : 0, 1) << column;
}

// The period columns of the global tables in a global periodic model (two
// periods, money LEN x PVF of 10 and 18): each holds in its period's matrix
// column, the plain column (or none) in the other period's.
TEST_F(GlobalModelRunTest, EachPeriodColumnOfTheGlobalTablesHoldsInItsPeriodAlone)
{
    constexpr double kNone = 1e30;
    struct Case
    {
        const char* sheet;
        int row, column; // the new column's header at (0, column), the value at (row, column)
        const char* header;
        double value;
        const char* matrixColumn; // the column's name before and after the period code
        const char* node;
        char item; // L lower bound, U upper bound, C objective coefficient
        double period2, period1;
    };
    const std::vector<Case> cases = {
        {"GSUPPLY", 1, 4, "MAX2", 100, "PURCANS", "", 'U', 100, 120},
        {"GSUPPLY", 1, 4, "MIN2", 5, "PURCANS", "", 'L', 5, 0},
        {"GSUPPLY", 1, 4, "FIX2", 80, "PURCANS", "", 'L', 80, 0},
        {"GSUPPLY", 1, 4, "COST2", 65, "PURCANS", "", 'C', -65 * 18, -60 * 10},
        {"SUPPLY", 1, 3, "COST2", 3, "PURCANS", "N", 'C', -3 * 18, -1 * 10},
        {"SUPPLY", 2, 3, "MAX2", 40, "PURCANS", "S", 'U', 40, kNone},
        {"SUPPLY", 2, 3, "MIN2", 4, "PURCANS", "S", 'L', 4, 0},
        {"SUPPLY", 2, 3, "FIX2", 9, "PURCANS", "S", 'U', 9, kNone},
        {"TRANSFER", 1, 4, "MAX2", 10, "TDSLSNP", "", 'U', 10, 25},
        {"TRANSFER", 1, 4, "MIN:2", 3, "TDSLSNP", "", 'L', 3, 0},
        {"TRANSFER", 2, 4, "FIX2", 6, "TDSLNDP", "", 'U', 6, kNone},
        {"TRANSFER", 2, 4, "COST2", 0.7, "TDSLNDP", "", 'C', -(0.7 + 0.5) * 18, -(0.2 + 0.5) * 10},
        {"DEMAND", 1, 4, "MAX2", 30, "SELDSLA", "", 'U', 30, 50},
        {"DEMAND", 1, 4, "MIN2", 5, "SELDSLA", "", 'L', 5, 0},
        {"DEMAND", 1, 4, "FIX2", 20, "SELDSLA", "", 'L', 20, 0},
        {"DEMAND", 1, 4, "PRICE2", 95, "SELDSLA", "N", 'C', 95 * 18, 90 * 10},
        {"DEMAND", 1, 4, "VPRICE2", 95, "SELDSLA", "N", 'C', 95 * 18, 90 * 10},
        {"DEMALLOC", 1, 3, "COST2", 4, "SELDSLA", "S", 'C', (90 - 4) * 18, (90 - 2) * 10},
        {"DEMALLOC", 1, 3, "MAX2", 7, "SELDSLA", "S", 'U', 7, kNone},
        {"DEMALLOC", 1, 3, "MIN2", 1, "SELDSLA", "S", 'L', 1, 0},
        {"DEMALLOC", 1, 3, "FIX2", 2, "SELDSLA", "S", 'U', 2, kNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.sheet) + " " + c.header);
        UseModels("global/models/global-periodic", {"Global", "North", "South"});
        {
            CXlsxEditor book;
            ASSERT_TRUE(book.Open(CString((Folder() / "Tables.xlsx").string().c_str())));
            const int sheet = book.FindSheet(c.sheet);
            ASSERT_GE(sheet, 0);
            ASSERT_TRUE(book.SetText(sheet, 0, c.column, c.header));
            ASSERT_TRUE(book.SetNumber(sheet, c.row, c.column, c.value));
            ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
        }
        ReleaseWksFileCache(TRUE);
        Open();
        CRunRequest request;
        request.generateOnly = true;
        CRunReport report;
        ASSERT_TRUE(RunGlobalPeriodicModel(request, report)) << report.failure.str();
        lp::MpsModel matrix;
        std::string error;
        ASSERT_TRUE(lp::MpsReader(lp::MpsReadOptions()).Read((Folder() / "MPSPROB.MPS").string(), matrix, error))
            << error;
        for (const auto& [period, want] : {std::pair{"2", c.period2}, std::pair{"1", c.period1}})
        {
            const std::string name = std::string(c.matrixColumn) + period + c.node;
            SCOPED_TRACE(name);
            const auto at = std::find(matrix.colNames.begin(), matrix.colNames.end(), name);
            ASSERT_NE(at, matrix.colNames.end());
            const auto j = static_cast<std::size_t>(at - matrix.colNames.begin());
            double got = 0;
            if (c.item == 'L')
                got = matrix.colLower[j];
            else if (c.item == 'U')
                got = matrix.colUpper[j];
            else
                for (int k = matrix.colStart[j]; k < matrix.colStart[j + 1]; ++k)
                    if (matrix.rowIndex[static_cast<std::size_t>(k)] == matrix.objectiveRow)
                        got = matrix.value[static_cast<std::size_t>(k)];
            EXPECT_NEAR(got, want, 1e-6 * std::max(1.0, std::fabs(want)));
        }
        std::ifstream in(Folder() / "ExecutionLog.lst");
        std::stringstream log;
        log << in.rdbuf();
        EXPECT_EQ(log.str().find("its values are not read"), std::string::npos) << log.str();
    }
}

// The model file of a model kept in the SQLite model database `source`
// (relative to the model folder) under `id`, of model type `type`.
std::string DatabaseModelFile(const std::string& source, int id, int type)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration>\n  <Version>18.2.0</Version>\n"
                       "  <Tables></Tables>\n  <Settings>\n";
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"DbInfoDatabaseType", "1"},
                                      {"DbInfoDataSource", source},
                                      {"DatabaseModelID", std::to_string(id)},
                                      {"ModelType", std::to_string(type)},
                                      {"VOLBASIS", "1"}})
        text += "    <Setting>\n      <Name>" + name + "</Name>\n      <Value>" + value + "</Value>\n    </Setting>\n";
    return text + "  </Settings>\n</QuorConfiguration>\n";
}

// The global example kept in a model database (tests/data/modeldb/
// global.sql: markets by tag and text alone, their nodes in DEMALLOC, the
// plants the example's workbook models) plans as the example: the same
// objective and the same activity of every column the twin names.
TEST_F(GlobalModelRunTest, AGlobalModelKeptInTheModelDatabaseRunsAsItsWorkbook)
{
    Open();
    CaseRecorder workbook(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, workbook, report, {1}));
    ASSERT_TRUE(workbook.cases.count(1));

    const fs::path folder = Folder("GlobalDb");
    fs::create_directories(folder);
    ASSERT_TRUE(testsupport::LoadModelDatabase(folder / "model.db", "global.sql"));
    std::ofstream(folder / "QuorModel.qorx") << DatabaseModelFile("model.db", 1, MODELTYPE_GLOBAL);
    OpenFolder(folder);
    CaseRecorder database(folder);
    CRunReport databaseReport;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, database, databaseReport));
    ASSERT_EQ(database.cases.size(), 1u);
    const CaseValues& run = database.cases.begin()->second;
    const CaseValues& twin = workbook.cases.at(1);
    EXPECT_NEAR(run.objective, twin.objective, 1e-6 * std::fabs(twin.objective));
    EXPECT_NEAR(run.objective, 2371.349985, 1e-6 * 2371.349985);
    for (const auto& [column, name] : kTwinNames)
    {
        SCOPED_TRACE(column);
        const auto found = run.activities.find(column), want = twin.activities.find(column);
        EXPECT_NEAR(found == run.activities.end() ? 0 : found->second, want == twin.activities.end() ? 0 : want->second,
                    1e-5);
    }

    // The same as a global periodic model whose plants are kept in the
    // database too, with no periods: the plant's generation names the
    // missing table, as it does for a workbook model.
    const fs::path periodic = Folder("GlobalDbPeriodic");
    fs::create_directories(periodic);
    fs::copy_file(folder / "model.db", periodic / "model.db");
    for (const auto& [id, plant] : {std::pair{2, "NorthDb"}, std::pair{3, "SouthDb"}})
    {
        testsupport::QuerySqlite(periodic / "model.db", "UPDATE EE_MODELINDEX SET MODELNAME = '" + std::string(plant) +
                                                            "' WHERE MODELID = " + std::to_string(id));
        fs::create_directories(Folder(plant));
        std::ofstream(Folder(plant) / "QuorModel.qorx")
            << DatabaseModelFile("../GlobalDbPeriodic/model.db", id, MODELTYPE_PERIODIC);
    }
    std::ofstream(periodic / "QuorModel.qorx") << DatabaseModelFile("model.db", 1, MODELTYPE_GLOBAL_PERIODIC);
    OpenFolder(periodic);
    CRunRequest request;
    CRunReport failed;
    EXPECT_FALSE(RunGlobalPeriodicModel(request, failed));
    std::ifstream in(periodic / "ExecutionLog.lst");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("a periodic model needs its periods: table PERIODS is missing or empty"),
              std::string::npos)
        << log.str();
}

// The whole global example kept in the model database, its plants too
// (tests/data/modeldb/global-plants.sql, a decoy model beside them): each
// plant's submodel list is read from the database as the main model's is,
// and the run plans as the workbook example (the nonlinear road's run:
// tests/nonlinear/solve/global_db_both_roads.py).
TEST_F(GlobalModelRunTest, AGlobalModelWithItsPlantsInTheModelDatabaseRunsAsItsWorkbook)
{
    Open();
    CaseRecorder workbook(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, workbook, report, {1}));
    ASSERT_TRUE(workbook.cases.count(1));
    const double twin = workbook.cases.at(1).objective;

    const fs::path folder = Folder("GlobalDb");
    fs::create_directories(folder);
    ASSERT_TRUE(testsupport::LoadModelDatabase(folder / "model.db", "global.sql"));
    const std::string plants = "sqlite3 '" + (folder / "model.db").string() + "' < '" +
                               testsupport::TestDataFile("modeldb/global-plants.sql").string() + "'";
    ASSERT_EQ(std::system(plants.c_str()), 0) << plants;
    // The plants' folders hold model files naming the database, no workbook.
    for (const auto& [id, plant] : {std::pair{2, "NorthPlant"}, std::pair{3, "SouthPlant"}})
    {
        fs::remove_all(Folder(plant));
        fs::create_directories(Folder(plant));
        std::ofstream(Folder(plant) / "QuorModel.qorx")
            << DatabaseModelFile("../GlobalDb/model.db", id, MODELTYPE_STANDARD);
    }
    std::ofstream(folder / "QuorModel.qorx") << DatabaseModelFile("model.db", 1, MODELTYPE_GLOBAL);
    OpenFolder(folder);
    CaseRecorder database(folder);
    CRunReport databaseReport;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, database, databaseReport));
    ASSERT_EQ(database.cases.size(), 1u);
    EXPECT_NEAR(database.cases.begin()->second.objective, twin, 1e-6 * std::fabs(twin));
    const std::string log = ReadFile(folder / "ExecutionLog.lst");
    EXPECT_EQ(log.find("missing from the model"), std::string::npos) << log;
}

// A record of the global model's database that cannot be read (an id that
// finds no partner, a text in a number column, a record given twice) stops
// the run with that one error, where it planned without the record before:
// the demands its refused table serves are not named again, and the reader
// names the record once, with its table, row and column, in its own words
// (the engine does not name the same cell after it).
TEST_F(GlobalModelRunTest, AGlobalDatabaseRecordThatCannotBeReadStopsTheRunWithOneError)
{
    const fs::path pristine = m_home.path() / "pristine.db";
    ASSERT_TRUE(testsupport::LoadModelDatabase(pristine, "global.sql"));
    const std::string first = " WHERE rowid = (SELECT MIN(rowid) FROM EE_DEMANDALLOCATION)";
    const struct
    {
        std::string sql;
        const char* named;  // the reader's words
        const char* engine; // the engine's for the same cell, not said again
    } cases[] = {
        {"UPDATE EE_DEMANDALLOCATION SET LOCALMODELID = 99" + first,
         "names LOCALMODELID 99, which no row of EE_MODELS nor EE_DEPOTS (a plant or a depot with its node in "
         "EE_NODES) holds: the record is not read (table EE_DEMANDALLOCATION, row GSL, column LOCALMODELID)",
         "a record of the model database names an id that no row of its partner table holds"},
        {"UPDATE EE_GLOBALSUPPLYCONSTRAINTS SET MATERIALID = 99",
         "names MATERIALID 99, which no row of EE_MATERIALS holds: the record is not read (table "
         "EE_GLOBALSUPPLYCONSTRAINTS, row ?, column MATERIALID)",
         "a record of the model database names an id that no row of its partner table holds"},
        {"UPDATE EE_DEMANDALLOCATION SET COSTVALUE = 'abc'" + first,
         "Table DEMALLOC of model GlobalDb: the record holds the text \"abc\" where a number belongs (table "
         "DEMALLOC, row GSL:A:N, column COST)",
         "text where a number belongs (table DEMALLOC"},
        {"INSERT INTO EE_DEMANDALLOCATION SELECT * FROM EE_DEMANDALLOCATION" + first,
         "Table DEMALLOC of model GlobalDb: a second record gives the row this column (table DEMALLOC, row GSL:A:N, "
         "column COST)",
         "a duplicate row (table DEMALLOC"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        const fs::path folder = Folder("GlobalDb");
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(pristine, folder / "model.db");
        testsupport::QuerySqlite(folder / "model.db", c.sql);
        std::ofstream(folder / "QuorModel.qorx") << DatabaseModelFile("model.db", 1, MODELTYPE_GLOBAL);
        OpenFolder(folder);
        CRunRequest request;
        CRunReport report;
        EXPECT_FALSE(RunGlobalModel(request, report));
        EXPECT_TRUE(report.cases.empty());
        const std::string log = ReadFile(folder / "ExecutionLog.lst");
        const std::size_t at = log.find(c.named);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(c.named, at + 1), std::string::npos) << "said twice\n" << log;
        EXPECT_EQ(log.find(c.engine), std::string::npos) << log;
        EXPECT_EQ(log.find("no plant or depot serving the market"), std::string::npos) << log;
    }
}

// A demand row with both PRICE and VPRICE takes PRICE (the column a model
// database delivers and a case changes) and names VPRICE as not read: the
// city's gasoline at PRICE 500 beside its VPRICE plans as at VPRICE 500.
TEST_F(GlobalModelRunTest, ADemandRowWithPriceAndVpriceTakesPriceAndNamesVprice)
{
    std::map<std::string, double> objectives;
    std::map<std::string, std::string> logs;
    for (const bool both : {false, true})
    {
        const std::string what = both ? "PRICE beside VPRICE" : "VPRICE";
        SCOPED_TRACE(what);
        fs::remove_all(Folder());
        ASSERT_TRUE(testsupport::CopyExampleModel("Global", Folder()));
        {
            CXlsxEditor book;
            ASSERT_TRUE(book.Open(CString((Folder() / "Global.xlsx").string().c_str())));
            const int sheet = book.FindSheet("DEMAND");
            ASSERT_GE(sheet, 0);
            // GSLA is the sheet's second row; VPRICE its third column.
            ASSERT_TRUE(both ? book.SetText(sheet, 0, 5, "PRICE") && book.SetNumber(sheet, 1, 5, 500)
                             : book.SetNumber(sheet, 1, 2, 500));
            ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
        }
        ReleaseWksFileCache(TRUE);
        Open();
        CaseRecorder recorder(Folder());
        CRunReport report;
        ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report, {1}));
        ASSERT_TRUE(recorder.cases.count(1));
        objectives[what] = recorder.cases.at(1).objective;
        std::ifstream in(Folder() / "ExecutionLog.lst");
        std::stringstream log;
        log << in.rdbuf();
        logs[what] = log.str();
    }
    EXPECT_NEAR(objectives["PRICE beside VPRICE"], objectives["VPRICE"], 1e-6 * std::fabs(objectives["VPRICE"]));
    EXPECT_GT(objectives["VPRICE"], 2371.349985 + 1);
    const std::string named = "the row has both PRICE and VPRICE: the demand's price is PRICE's, the value of VPRICE "
                              "is not read (table DEMAND, row GSLA, column VPRICE)";
    EXPECT_NE(logs["PRICE beside VPRICE"].find(named), std::string::npos) << logs["PRICE beside VPRICE"];
    EXPECT_EQ(logs["VPRICE"].find("the row has both PRICE and VPRICE"), std::string::npos);
}

// A case that sets a demand's PRICE on a row priced by VPRICE takes
// effect: it plans as the same case under VPRICE.
TEST_F(GlobalModelRunTest, ACaseSettingADemandsPriceTakesEffect)
{
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Global.xlsx").string().c_str())));
        const int sheet = book.FindSheet("CASE");
        ASSERT_GE(sheet, 0);
        int row = 15; // past the example's cases (A1:B15)
        for (const auto& [number, column] : {std::pair{"CASE 5", "PRICE"}, std::pair{"CASE 6", "VPRICE"}})
        {
            ASSERT_TRUE(book.SetText(sheet, row, 0, number) && book.SetText(sheet, row, 1, column) &&
                        book.SetText(sheet, row + 1, 0, "TABLE") && book.SetText(sheet, row + 1, 1, "DEMAND") &&
                        book.SetText(sheet, row + 2, 0, "ROWNAMES") && book.SetText(sheet, row + 2, 1, column) &&
                        book.SetText(sheet, row + 3, 0, "GSLA") && book.SetNumber(sheet, row + 3, 1, 500));
            row += 4;
        }
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    ReleaseWksFileCache(TRUE);
    Open();
    CaseRecorder recorder(Folder());
    CRunReport report;
    ASSERT_NO_FATAL_FAILURE(RunRecorded(RunGlobalModel, recorder, report, {5, 6}));
    ASSERT_TRUE(recorder.cases.count(5) && recorder.cases.count(6));
    EXPECT_NEAR(recorder.cases.at(5).objective, recorder.cases.at(6).objective,
                1e-6 * std::fabs(recorder.cases.at(6).objective));
    EXPECT_NEAR(recorder.cases.at(5).objective, 19796.849940, 1e-6 * 19796.849940);
}

// The objective of a case's first recursion pass; `atLoad` runs at the
// second LOAD of the run (the first case's, after its generation and before
// its case entry).
class FirstPassObjective : public IRunObserver
{
public:
    explicit FirstPassObjective(std::function<void()> atLoad) : m_atLoad(std::move(atLoad)) {}
    void OnSolve(const char* keyword, int) override
    {
        if (std::strcmp(keyword, "LOAD") == 0 && ++m_loads == 2 && m_atLoad)
            m_atLoad();
    }
    void OnPass(int caseNumber, int pass, double objective, int, double) override
    {
        if (pass == 1)
            objectives[caseNumber] = objective;
    }
    std::map<int, double> objectives;

private:
    std::function<void()> m_atLoad;
    int m_loads = 0;
};

// A kept global generation is reused only while each plant it joined would
// be joined as it is: North's crude unit limited in North's workbook after
// the case's generation (between its LOAD and its case entry) is in the
// case's first pass, as in a run whose workbook held the limit from the
// start.
TEST_F(GlobalModelRunTest, APlantWrittenAfterTheCasesGenerationIsInItsFirstPass)
{
    const auto limitNorthsCrudeUnit = [this]
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder("NorthPlant") / "Plant.xlsx").string().c_str())));
        const int caps = book.FindSheet("CAPS");
        ASSERT_GE(caps, 0);
        ASSERT_TRUE(book.SetNumber(caps, 1, 3, 50) && book.Save()) << book.GetErrorMessage().str(); // CCDU MAX
    };
    const auto firstPass = [this](const std::function<void()>& before, const std::function<void()>& atLoad)
    {
        fs::remove_all(Folder("NorthPlant"));
        EXPECT_TRUE(testsupport::CopyExampleModel("NorthPlant", Folder("NorthPlant")));
        if (before)
            before();
        ReleaseWksFileCache(TRUE);
        Open();
        FirstPassObjective observer(atLoad);
        CRunRequest request;
        request.cases = {1};
        request.observer = &observer;
        CRunReport report;
        EXPECT_TRUE(RunGlobalModel(request, report)) << report.failure.str();
        return observer.objectives.count(1) != 0 ? observer.objectives.at(1) : 0.0;
    };
    const double asItIs = firstPass({}, {});
    const double limitedFromTheStart = firstPass(limitNorthsCrudeUnit, {});
    const double limitedAfterTheGeneration = firstPass({}, limitNorthsCrudeUnit);
    ASSERT_GT(std::fabs(limitedFromTheStart - asItIs), 1e-6 * std::fabs(asItIs)) << "the limit binds";
    EXPECT_NEAR(limitedAfterTheGeneration, limitedFromTheStart, 1e-6 * std::fabs(limitedFromTheStart));
}

// The plants' table requests of a run, counted on their way to the host.
int g_plantRequests = 0;
QuorReadModelTableFn g_hostRequest = nullptr;

int CountedPlantRequest(const char* tableName, const char* modelName256, int maxRows, int maxColumns, int valueCapacity,
                        int rowKeyWidth, int columnKeyWidth, int textWidth, int* rows, int* columns, int* textColumns,
                        char* rowKeys, char* columnKeys, char* texts, float* values, char* errorKey8,
                        char* errorColumn8, int inputImage)
{
    if (std::strncmp(modelName256, "Global ", 7) != 0)
        ++g_plantRequests;
    return g_hostRequest(tableName, modelName256, maxRows, maxColumns, valueCapacity, rowKeyWidth, columnKeyWidth,
                         textWidth, rows, columns, textColumns, rowKeys, columnKeys, texts, values, errorKey8,
                         errorColumn8, inputImage);
}

// The plants' requests between each case's first recursion pass and its
// last, by case.
class PassRequests : public IRunObserver
{
public:
    void OnPass(int caseNumber, int pass, double, int, double) override
    {
        if (pass == 1)
            m_atFirst = g_plantRequests;
        byCase[caseNumber] = g_plantRequests - m_atFirst;
        passes[caseNumber] = pass;
    }
    std::map<int, int> byCase, passes;

private:
    int m_atFirst = 0;
};

// A case's entry checks each plant's generation made without estimates
// against the host's answers; the case's passes, each generating the
// plants from its own estimates, then take the plant's answers from that
// generation (or reuse the plant's generation of the same estimates whose
// tables are those answers) and ask the host for no plant table, in the
// later cases as in the first.
TEST_F(GlobalModelRunTest, TheCasesPassesAskTheHostForNoPlantTable)
{
    QuorHostCallbackTable& callbacks = GetHostArea().callbacks;
    g_hostRequest = callbacks.ReadModelTable;
    callbacks.ReadModelTable = &CountedPlantRequest;
    struct Restore
    {
        QuorHostCallbackTable& callbacks;
        ~Restore() { callbacks.ReadModelTable = g_hostRequest; }
    } restore{callbacks};
    Open();
    PassRequests observer;
    CRunRequest request;
    request.observer = &observer;
    CRunReport report;
    g_plantRequests = 0;
    ASSERT_TRUE(RunGlobalModel(request, report)) << report.failure.str();
    EXPECT_GT(g_plantRequests, 0) << "the plants' tables are read";
    ASSERT_GE(observer.byCase.size(), 3u);
    for (const auto& [caseNumber, requests] : observer.byCase)
    {
        EXPECT_GE(observer.passes.at(caseNumber), 3) << "case " << caseNumber;
        EXPECT_EQ(requests, 0) << "case " << caseNumber;
    }
}

} // namespace
