// The flowsheets of real runs: examples/Refinery run by the console
// program, each case's Resul00N.flo opened, and every port's rate compared
// with that case's stored results, read with the sqlite3 program; the same
// for every period of a run of examples/Periodic, and its tanks.
#include "platform/os/Process.h"
#include "tests/support/TestData.h"
#include "tests/ui/flowsheet/FlowsheetTestSupport.h"
#include "ui/flowsheet/FlowsheetDialogModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace
{

struct StoredRate
{
    std::string node, stream;
    double activity = 0;
    bool feed = false; // an input port of the node, else an output port
    double weight = 0; // the activity by weight, where the query gives it
};

// Runs the query with the sqlite3 program; rows of "node|stream|activity|feed".
std::vector<StoredRate> Query(const std::filesystem::path& folder, const std::string& sql)
{
    const std::filesystem::path out = folder / "query.txt";
    CProcess process;
    CProcess::Options options;
    options.stdoutFile = CString(out.c_str());
    EXPECT_TRUE(process.StartUtf8("sqlite3", {(folder / "Results.Mdb").string(), sql}, options));
    process.Wait();
    std::vector<StoredRate> rows;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        StoredRate r;
        std::string activity, feed, weight;
        std::getline(fields, r.node, '|');
        std::getline(fields, r.stream, '|');
        std::getline(fields, activity, '|');
        std::getline(fields, feed, '|');
        std::getline(fields, weight, '|');
        r.activity = std::atof(activity.c_str());
        r.feed = feed == "1";
        r.weight = weight.empty() ? r.activity : std::atof(weight.c_str());
        rows.push_back(r);
    }
    return rows;
}

std::string CaseQueries(int caseId)
{
    const std::string id = std::to_string(caseId);
    // Purchases leave BUY, sales reach SELL; unit feeds reach and yields leave
    // their unit; blend components reach their blender "B" + the product.
    return "SELECT 'BUY', substr(ColumnName, 5), Activity, 0 FROM PrSolutionValues WHERE CaseID = " + id +
           " AND ColumnName LIKE 'PURC%';"
           "SELECT 'SELL', substr(ColumnName, 5), Activity, 1 FROM PrSolutionValues WHERE CaseID = " +
           id +
           " AND ColumnName LIKE 'SELL%';"
           "SELECT u.Tag, s.Tag, m.Activity, m.FeedFlag FROM PrUnitOperationMaterial m JOIN PrUnit u ON "
           "u.SolutionID = m.SolutionID AND u.CaseID = m.CaseID AND u.UnitID = m.UnitID JOIN PrStream s ON "
           "s.SolutionID = m.SolutionID AND s.CaseID = m.CaseID AND s.StreamID = m.StreamID WHERE m.CaseID = " +
           id +
           ";"
           "SELECT 'B' || b.Tag, s.Tag, r.VolActivity, 1 FROM PrBlendRecipe r JOIN PrStream s ON "
           "s.SolutionID = r.SolutionID AND s.CaseID = r.CaseID AND s.StreamID = r.StreamID JOIN PrStream b ON "
           "b.SolutionID = r.SolutionID AND b.CaseID = r.CaseID AND b.StreamID = r.BlendID WHERE r.CaseID = " +
           id + ";";
}

// The results of a periodic case: every node and stream of the file carries
// its period's code, the tag of the result's period. Unit operations and
// blend recipes are stored by volume; their fifth field is the same flow by
// weight (the period's volume-to-weight factor of the stream), which a stream
// balanced by weight shows.
std::string PeriodicCaseQueries(int caseId)
{
    const std::string id = std::to_string(caseId);
    const auto period = [](const char* alias)
    {
        const std::string a(alias);
        return " JOIN PrPeriod p ON p.SolutionID = " + a + ".SolutionID AND p.CaseID = " + a +
               ".CaseID AND p.PeriodID = " + a + ".PeriodID ";
    };
    return "SELECT 'BUY' || p.Tag, substr(v.ColumnName, 5), v.Activity, 0 FROM PrSolutionValues v" + period("v") +
           "WHERE v.CaseID = " + id + " AND v.ColumnName LIKE 'PURC%';" +
           "SELECT 'SELL' || p.Tag, substr(v.ColumnName, 5), v.Activity, 1 FROM PrSolutionValues v" + period("v") +
           "WHERE v.CaseID = " + id + " AND v.ColumnName LIKE 'SELL%';" +
           "SELECT u.Tag || p.Tag, s.Tag || p.Tag, m.Activity, m.FeedFlag, m.Activity * (SELECT w.Value FROM PrVTW w "
           "WHERE w.SolutionID = m.SolutionID AND w.CaseID = m.CaseID AND w.PeriodID = m.PeriodID AND w.StreamID = "
           "m.StreamID) FROM PrUnitOperationMaterial m JOIN PrUnit u "
           "ON u.SolutionID = m.SolutionID AND u.CaseID = m.CaseID AND u.UnitID = m.UnitID JOIN PrStream s ON "
           "s.SolutionID = m.SolutionID AND s.CaseID = m.CaseID AND s.StreamID = m.StreamID" +
           period("m") + "WHERE m.CaseID = " + id + ";" +
           "SELECT 'B' || b.Tag || p.Tag, s.Tag || p.Tag, r.VolActivity, 1, r.WgtActivity FROM PrBlendRecipe r JOIN "
           "PrStream s ON "
           "s.SolutionID = r.SolutionID AND s.CaseID = r.CaseID AND s.StreamID = r.StreamID JOIN PrStream b ON "
           "b.SolutionID = r.SolutionID AND b.CaseID = r.CaseID AND b.StreamID = r.BlendID" +
           period("r") + "WHERE r.CaseID = " + id + ";";
}

// Whether the path's stream is balanced by weight: the periodic header names
// no units, so its unit text is the model's weight unit.
bool OnWeight(const CQuorflowDoc& doc, int path)
{
    return TrimmedRight(doc.m_arrPaths[static_cast<std::size_t>(path)]->m_strUnit) == "MTONS";
}

// Runs the console program on the model; the run must end well.
void RunModel(const std::filesystem::path& model)
{
    CProcess run;
    CProcess::Options options;
    options.stdoutFile = CString((model.parent_path() / "run.txt").c_str());
    options.stderrFile = options.stdoutFile;
    ASSERT_TRUE(run.StartUtf8(QUOR_PROGRAM_PATH, {"run", model.string()}, options));
    ASSERT_EQ(run.Wait(600000), CProcess::Exited);
    DWORD status = 1;
    ASSERT_TRUE(run.GetExitCode(status));
    ASSERT_EQ(status, 0u);
}

using FlowsheetOfARunTest = FlowsheetTest;

} // namespace

TEST_F(FlowsheetOfARunTest, EveryPortRateIsTheCasesStoredResult)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    const std::filesystem::path model = m_folder.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    ASSERT_NO_FATAL_FAILURE(RunModel(model));

    for (int caseId = 1; caseId <= 6; ++caseId)
    {
        char name[32];
        std::snprintf(name, sizeof name, "Resul%03d.flo", caseId);
        SCOPED_TRACE(name);
        CQuorflowDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(CString((model / name).c_str())));
        // Every node on its own, every stream routed, so that each port is one node's.
        for (const auto& node : doc.m_arrAllNodes)
            node->LeaveGroup();
        doc.Options()->m_nStreamView = 2;
        doc.RebuildFlowsheet();
        const std::vector<StoredRate> stored = Query(model, CaseQueries(caseId));
        ASSERT_GT(stored.size(), 40u);
        int compared = 0;
        for (const StoredRate& r : stored)
        {
            const int node = doc.FindNodeById(doc.FindNodeByTag(CString(r.node)));
            const int path = doc.FindPathById(doc.FindPathByTag(CString(r.stream)));
            if (r.activity == 0 && (node < 0 || path < 0))
                continue;
            ASSERT_GE(node, 0) << r.node;
            ASSERT_GE(path, 0) << r.stream;
            const double rate = doc.m_arrNodes[node]->GetPathRate(r.feed ? 0 : 1, path);
            EXPECT_NEAR(rate, r.activity, 1e-4 + 1e-6 * std::fabs(r.activity))
                << r.node << " " << r.stream << (r.feed ? " in" : " out");
            ++compared;
        }
        EXPECT_GT(compared, 40);
    }
}

// The periodic file holds every period of the run's last case: each port's
// rate is its period's stored result, and each tank opens with the first period's opening
// inventory and closes with the last period's closing one.
TEST_F(FlowsheetOfARunTest, EveryPeriodsPortRatesAndTanksAreTheStoredResults)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    const std::filesystem::path model = m_folder.path() / "Periodic";
    ASSERT_TRUE(testsupport::CopyExampleModel("Periodic", model));
    ASSERT_NO_FATAL_FAILURE(RunModel(model));

    CQuorflowDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(CString((model / "Result.flo").c_str())));
    ASSERT_TRUE(doc.Options()->m_bPeriodic);
    for (const auto& node : doc.m_arrAllNodes)
        node->LeaveGroup();
    doc.Options()->m_nStreamView = 2;
    doc.RebuildFlowsheet();
    const std::vector<StoredRate> stored = Query(model, PeriodicCaseQueries(5));
    ASSERT_GT(stored.size(), 30u);
    std::set<std::string> periods, absent, weighed;
    int compared = 0;
    for (const StoredRate& r : stored)
    {
        const int node = doc.FindNodeById(doc.FindNodeByTag(CString(r.node)));
        const int path = doc.FindPathById(doc.FindPathByTag(CString(r.stream)));
        if (r.activity == 0 && (node < 0 || path < 0))
            continue;
        ASSERT_GE(node, 0) << r.node;
        if (path < 0)
        {
            // The periodic form carries no utilities.
            absent.insert(r.stream.substr(0, 3));
            continue;
        }
        const double rate = doc.m_arrNodes[node]->GetPathRate(r.feed ? 0 : 1, path);
        const bool onWeight = OnWeight(doc, path);
        const double stored = onWeight ? r.weight : r.activity;
        EXPECT_NEAR(rate, stored, 1e-4 + 1e-6 * std::fabs(stored))
            << r.node << " " << r.stream << (r.feed ? " in" : " out");
        if (onWeight)
            weighed.insert(r.stream.substr(0, 3));
        periods.insert(r.node.substr(r.node.size() - 1));
        ++compared;
    }
    EXPECT_GT(compared, 30);
    EXPECT_EQ(periods, (std::set<std::string>{"1", "2", "3"}));
    EXPECT_EQ(absent, std::set<std::string>{"POW"});
    // Diesel is balanced by the ton: its flows show tons.
    EXPECT_EQ(weighed, std::set<std::string>{"DSL"});

    // A tank's link carries its period's stock change per day in the
    // stream's units (a tank counts volume; a stream balanced by weight
    // shows tons).
    const std::vector<StoredRate> changes =
        Query(model, "SELECT s.Tag || (i.PeriodID + 1), 'TNK' || s.Tag, (i.Closing - i.Opening) / p.Days, 0, "
                     "(i.Closing - i.Opening) * w.Value / p.Days FROM PrInventory i JOIN PrStream s ON "
                     "s.SolutionID = i.SolutionID AND s.CaseID = i.CaseID AND s.StreamID = i.StreamID JOIN PrVTW w ON "
                     "w.SolutionID = i.SolutionID AND w.CaseID = i.CaseID AND w.PeriodID = i.PeriodID AND w.StreamID "
                     "= i.StreamID JOIN PrPeriod p ON p.SolutionID = i.SolutionID AND p.CaseID = i.CaseID AND "
                     "p.PeriodID = i.PeriodID WHERE i.CaseID = 5 AND abs(i.Closing - i.Opening) > 1e-6");
    ASSERT_FALSE(changes.empty());
    for (const StoredRate& c : changes)
    {
        const int tank = doc.FindNodeById(doc.FindNodeByTag(CString(c.stream)));
        const int path = doc.FindPathById(doc.FindPathByTag(CString(c.node)));
        ASSERT_GE(tank, 0);
        ASSERT_GE(path, 0) << c.node;
        const double stored = OnWeight(doc, path) ? c.weight : c.activity;
        EXPECT_NEAR(doc.m_arrNodes[tank]->GetPathRate(stored > 0 ? 0 : 1, path), std::fabs(stored), 1e-4) << c.node;
    }

    const std::string inventory =
        " FROM PrInventory i JOIN PrStream s ON s.SolutionID = i.SolutionID AND s.CaseID = i.CaseID AND "
        "s.StreamID = i.StreamID WHERE i.CaseID = 5 AND i.PeriodID = (SELECT ";
    const std::vector<StoredRate> tanks =
        Query(model, "SELECT s.Tag, 'opening', i.Opening, 0" + inventory +
                         "MIN(PeriodID) FROM PrInventory WHERE CaseID = 5);SELECT s.Tag, 'closing', i.Closing, 0" +
                         inventory + "MAX(PeriodID) FROM PrInventory WHERE CaseID = 5);");
    ASSERT_EQ(tanks.size(), 4u);
    for (const StoredRate& r : tanks)
    {
        const CPFTankObject* tank = nullptr;
        for (const auto& node : doc.m_arrAllNodes)
            if (const auto* t = dynamic_cast<const CPFTankObject*>(node.get()))
                if (TrimmedRight(t->m_strService) == CString(r.node))
                    tank = t;
        ASSERT_NE(tank, nullptr) << r.node;
        EXPECT_NEAR(r.stream == "opening" ? tank->m_dOpeningVolume : tank->m_dClosingVolume, r.activity, 1e-3)
            << r.node << " " << r.stream;
        int rows = 0;
        for (const CProw& row : doc.m_arrProws)
            rows += TrimmedRight(row.m_strTag) == TrimmedRight(tank->GetTag());
        EXPECT_EQ(rows, 5) << r.node;
    }
}
