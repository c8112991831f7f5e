// The flowsheets of a real run: examples/Refinery run by the console
// program, each case's Resul00N.flo opened, and every port's rate compared
// with that case's stored results, read with the sqlite3 program.
#include "platform/os/Process.h"
#include "tests/support/TestData.h"
#include "tests/ui/flowsheet/FlowsheetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{

struct StoredRate
{
    std::string node, stream;
    double activity = 0;
    bool feed = false; // an input port of the node, else an output port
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
        std::string activity, feed;
        std::getline(fields, r.node, '|');
        std::getline(fields, r.stream, '|');
        std::getline(fields, activity, '|');
        std::getline(fields, feed, '|');
        r.activity = std::atof(activity.c_str());
        r.feed = feed == "1";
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

using FlowsheetOfARunTest = FlowsheetTest;

} // namespace

TEST_F(FlowsheetOfARunTest, EveryPortRateIsTheCasesStoredResult)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    const std::filesystem::path model = m_folder.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    CProcess run;
    CProcess::Options options;
    options.stdoutFile = CString((m_folder.path() / "run.txt").c_str());
    options.stderrFile = options.stdoutFile;
    ASSERT_TRUE(run.StartUtf8(QUOR_PROGRAM_PATH, {"run", model.string()}, options));
    ASSERT_EQ(run.Wait(600000), CProcess::Exited);
    DWORD status = 1;
    ASSERT_TRUE(run.GetExitCode(status));
    ASSERT_EQ(status, 0u);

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
