// The TRANCOL report on a small LP with a unique, non-degenerate optimum:
// every entry against B^-1 a that python3-numpy computes from the MPS file
// and the basis file alone; the report's rows, headings and listing for
// chosen masks; QRTRNCOL as the host table writer receives it.
#include "appcore/ResultTableWriter.h"
#include "platform/lp/LpSolver.h"
#include "platform/lp/MpsReader.h"
#include "solvers/TrancolReport.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace
{

struct SolvedLp
{
    lp::MpsModel model;
    lp::LpSolver solver;
    CTrancolProblem problem;
};

void Solve(SolvedLp& s)
{
    std::string error;
    ASSERT_TRUE(lp::MpsReader().Read(testsupport::TestDataFile("solvers/small.mps").string(), s.model, error)) << error;
    const lp::LpProblem p = s.model.ToProblem();
    ASSERT_TRUE(s.solver.Load(p)) << s.solver.LastError();
    ASSERT_EQ(s.solver.SolveLp(), lp::LpStatus::Optimal);
    CTrancolProblem& t = s.problem;
    for (const std::string& c : s.model.colNames)
        t.colNames.push_back(c.c_str());
    for (size_t i = 0; i < s.model.rowNames.size(); ++i)
        if (s.model.rowTypes[i] != 'N')
            t.rowNames.push_back(s.model.rowNames[i].c_str());
    t.cost = p.obj;
    t.reducedCost = s.solver.ReducedCosts();
    for (double d : s.solver.RowDuals())
        t.slackDj.push_back(-d);
    ASSERT_TRUE(s.solver.GetBasis(t.colStatus, t.rowStatus));
    t.solver = &s.solver;
}

CTrancolReport Report(const CTrancolProblem& p, const char* columnMasks, const char* rowMasks)
{
    CTrancolListingHeader header;
    header.date = "Fri Dec 18 12:00:00 2026";
    header.version = "1.0";
    header.modelDirectory = "/models/SMALL";
    CTrancolReport r;
    EXPECT_TRUE(ComputeTrancolReport(p, columnMasks, rowMasks, header, r));
    return r;
}

double Value(const CTrancolReport& r, const char* row, const char* heading)
{
    for (const CTrancolRow& x : r.rows)
        if (x.name == row)
            for (size_t h = 0; h < r.headings.size() && h < x.values.size(); ++h)
                if (r.headings[h] == heading)
                    return x.values[h];
    return NAN;
}

} // namespace

TEST(TrancolReport, EntriesEqualTheInverseBasisTimesTheColumn)
{
    ASSERT_TRUE(testsupport::HasProgram("/usr/bin/python3", "python3-numpy"));
    SolvedLp s;
    ASSERT_NO_FATAL_FAILURE(Solve(s));
    testsupport::TempFolder folder("trancol");
    const std::string basis = (folder.path() / "small.bas").string();
    ASSERT_TRUE(s.solver.WriteBasisFile(basis));
    const CTrancolReport r = Report(s.problem, "*", "*");

    const std::string command = "/usr/bin/python3 " + testsupport::TestDataFile("solvers/trancol_oracle.py").string() +
                                " " + testsupport::TestDataFile("solvers/small.mps").string() + " " + basis;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr)
        text += buf;
    ASSERT_EQ(::pclose(pipe), 0) << text;

    // X4 and the slacks of CAPA, CAPB and BALX enter; X1, X2, X3 and the
    // slack of DEMD are basic: 16 entries, each reported once.
    std::istringstream lines(text);
    std::string basic, entering;
    double expected = 0;
    int count = 0;
    while (lines >> basic >> entering >> expected)
    {
        SCOPED_TRACE(basic + " / " + entering);
        EXPECT_NEAR(Value(r, basic.c_str(), entering.c_str()), expected, 1e-9);
        ++count;
    }
    EXPECT_EQ(count, 16);
    EXPECT_EQ(r.headings.size(), 5u);
    EXPECT_EQ(r.rows.size(), 5u);
}

TEST(TrancolReport, RowsHeadingsAndListingFollowTheMasks)
{
    SolvedLp s;
    ASSERT_NO_FATAL_FAILURE(Solve(s));
    // X4 once although two masks choose it; the slacks of both capacities.
    const CTrancolReport r = Report(s.problem, "X4 CAP* X*", "X* DEMD");
    ASSERT_EQ(r.headings, (std::vector<CString>{"COST", "X4", "CAPA", "CAPB"}));
    ASSERT_EQ(r.rows.size(), 5u);
    EXPECT_EQ(r.rows[0].name, "DJ");
    // Reduced costs of the minimisation: X4 costs 3 more than it saves; a
    // unit of CAPA's or CAPB's slack gives up 2 and 1 of the optimum.
    const std::vector<double> dj{1e30, 3.0, 2.0, 1.0};
    ASSERT_EQ(r.rows[0].values.size(), dj.size());
    for (size_t h = 0; h < dj.size(); ++h)
        EXPECT_NEAR(r.rows[0].values[h], dj[h], 1e-9) << h;
    std::map<std::string, double> costs;
    for (const CTrancolRow& row : r.rows)
    {
        ASSERT_EQ(row.values.size(), 4u) << row.name.str();
        costs[row.name.str()] = row.values[0];
    }
    EXPECT_EQ(costs, (std::map<std::string, double>{{"DJ", 1e30}, {"X1", -3}, {"X2", -5}, {"X3", -4}, {"DEMD", 1e30}}));

    // A page per batch, each mask's batches apart: the header, the heading
    // line, the reduced costs (no cost cell) and one line per listed basic
    // variable.
    const std::string& text = r.listing;
    EXPECT_EQ(text.rfind("\f", 0), 0u);
    EXPECT_NE(text.find("Page  2\n"), std::string::npos);
    EXPECT_NE(text.find("Solution TRANCOL Report\nModel Name: /models/SMALL\n\n"), std::string::npos);
    EXPECT_NE(text.find("\n                 COST         X4\nDJ                        3.0000\n"), std::string::npos);
    EXPECT_NE(text.find("\n                 COST       CAPA       CAPB\nDJ                        2.0000     1.0000\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nDEMD                  "), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * (5 + 1 + 4));

    // No non-basic variable matches: no page, no row.
    const CTrancolReport none = Report(s.problem, "ZZ*", "*");
    EXPECT_TRUE(none.rows.empty());
    EXPECT_TRUE(none.headings.empty());
    EXPECT_TRUE(none.listing.empty());
}

namespace
{

// Keeps every stored QRTRNCOL record as field = text.
class RecordingWriter : public CUnavailableResultTableWriter
{
public:
    std::vector<std::map<std::string, std::string>>& records;
    explicit RecordingWriter(std::vector<std::map<std::string, std::string>>& r) : records(r) {}
    ResultTableHandle OpenTable(const CString& table, const CString&, int, int*) override
    {
        return table == "QRTRNCOL" ? 7 : 0;
    }
    BOOL DefineField(ResultTableHandle, const CString&, ResultFieldKind, int, BOOL) override { return TRUE; }
    BOOL EndDefineFields(ResultTableHandle, BOOL) override { return TRUE; }
    BOOL AddNewRecord(ResultTableHandle) override
    {
        m_current.clear();
        return TRUE;
    }
    BOOL SetText(ResultTableHandle, const CString& f, const CString& t) override
    {
        m_current[f.str()] = t.str();
        return TRUE;
    }
    BOOL SetShortInteger(ResultTableHandle, const CString& f, int v) override
    {
        m_current[f.str()] = std::to_string(v);
        return TRUE;
    }
    BOOL SetDouble(ResultTableHandle, const CString& f, double v) override
    {
        std::ostringstream o;
        o << v;
        m_current[f.str()] = o.str();
        return TRUE;
    }
    BOOL UpdateRecord(ResultTableHandle) override
    {
        records.push_back(m_current);
        return TRUE;
    }

private:
    std::map<std::string, std::string> m_current;
};

} // namespace

TEST(TrancolReport, OlderTableHoldsOneRecordPerHeadingAndRow)
{
    testsupport::AppStateGuard guard;
    CTrancolReport r;
    r.headings = {"COST", "X4", "CAPA"};
    r.rows = {{"DJ", {1e30, 3.0, 2.0}}, {"X1", {-3.0, 0.5, 1e30}}, {"DEMD", {1e30, -1.0}}};
    std::vector<std::map<std::string, std::string>> records;
    SetResultTableWriter(std::make_unique<RecordingWriter>(records));
    ASSERT_TRUE(WriteQrTrancolTable(r, "R007", 2, "SMALL"));
    SetResultTableWriter(nullptr);

    using Record = std::map<std::string, std::string>;
    const Record keys{{"RUNID", "R007"}, {"CASE", "2"}};
    auto with = [&](Record extra)
    {
        extra.insert(keys.begin(), keys.end());
        return extra;
    };
    // Heading by heading; a cost or value of 1e30 and a missing value stay empty.
    EXPECT_EQ(records, (std::vector<Record>{
                           with({{"BAS_VAR", "DJ"}, {"NONBAS_VAR", "X4"}, {"COEFF", "3"}}),
                           with({{"BAS_VAR", "X1"}, {"OBJ_COEFF", "-3"}, {"NONBAS_VAR", "X4"}, {"COEFF", "0.5"}}),
                           with({{"BAS_VAR", "DEMD"}, {"NONBAS_VAR", "X4"}, {"COEFF", "-1"}}),
                           with({{"BAS_VAR", "DJ"}, {"NONBAS_VAR", "CAPA"}, {"COEFF", "2"}}),
                           with({{"BAS_VAR", "X1"}, {"OBJ_COEFF", "-3"}, {"NONBAS_VAR", "CAPA"}}),
                           with({{"BAS_VAR", "DEMD"}, {"NONBAS_VAR", "CAPA"}}),
                       }));
}
