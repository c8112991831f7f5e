// Distributive recursion through host, engine and the solve entry, checked
// against an independent oracle: the pooling models of
// tests/data/engine/make_pooling_models.py are run pass by pass until the
// engine asks for no further pass; every converged run is feasible (the blend
// qualities recomputed from the flows meet their limits), its objective is
// the LP value the oracle (pooling_oracle.py, python3 + glpsol) finds with
// the pool qualities fixed at the converged ones, and no oracle point of a
// grid around them is better. Recursion.fil and PVTW.DAT are read back by
// the collector's readers.
#include "platform/workbook/XlsxEditor.h"
#include "EngineRunFixture.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "formats/ModifyFile.h"
#include "formats/PenaltyFile.h"
#include "formats/MpsFileIo.h"
#include "formats/RecursionFiles.h"
#include "formats/SolutionFile.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <set>

using enginetest::EngineRunFixture;

namespace
{

constexpr double kAtol = 0.001;

// Where a component's sulphur comes from: a fixed value, a pool, or a
// stream calculated from a pool (factor x the pool's + offset).
struct Source
{
    const char* column;
    double value;
    const char* pool; // nullptr: the fixed value
    double factor = 1;
    double offset = 0;

    double Quality(const std::map<std::string, double>& q) const
    {
        return pool != nullptr ? factor * q.at(pool) + offset : value;
    }
};

struct PoolDef
{
    const char* pool;
    std::vector<Source> feeds;
};

struct LimitDef
{
    const char* what;
    std::vector<Source> parts;
    double limit; // at most this quality (or, with total, this amount)
    bool total = false;
};

struct PoolingModel
{
    const char* name;
    std::vector<PoolDef> pools; // upstream first
    std::vector<LimitDef> limits;
};

std::vector<PoolingModel> Models(double hsaSulphur = 3.0, double gs1Limit = 2.5)
{
    return {
        {"pool-classic",
         {{"POL", {{"SPOLHSA", hsaSulphur, nullptr}, {"SPOLLSB", 1, nullptr}}}},
         {{"GS1", {{"BPOLGS1", 0, "POL"}, {"BMSCGS1", 2, nullptr}}, gs1Limit},
          {"GS2", {{"BPOLGS2", 0, "POL"}, {"BMSCGS2", 2, nullptr}}, 1.5}}},
        {"pool-chained",
         {{"PL1", {{"SPL1HSA", hsaSulphur, nullptr}, {"SPL1LSB", 1, nullptr}}},
          {"PL2", {{"SPL2PL1", 0, "PL1"}, {"SPL2MSC", 2, nullptr}}}},
         {{"GS1", {{"BPL1GS1", 0, "PL1"}, {"BPL2GS1", 0, "PL2"}}, gs1Limit},
          {"GS2", {{"BPL2GS2", 0, "PL2"}, {"BLSBGS2", 1, nullptr}}, 1.5}}},
        {"pool-submodel",
         {{"POL", {{"SPOLHSA", hsaSulphur, nullptr}, {"SPOLLSB", 1, nullptr}, {"PURCPOL", 1.8, nullptr}}}},
         {{"GS1", {{"BPOLGS1", 0, "POL"}}, gs1Limit}, {"DES", {{"SDESPOL", 0, "POL"}}, 180, true}}},
        {"pool-pcalc",
         {{"POL", {{"SPOLHSA", hsaSulphur, nullptr}, {"SPOLLSB", 1, nullptr}}}},
         {{"GS1", {{"BPOLGS1", 0, "POL"}, {"BMSCGS1", 2, nullptr}}, gs1Limit},
          {"GS2", {{"BDSLGS2", 0, "POL", 0.2, 0.1}, {"BMSCGS2", 2, nullptr}}, 1.5}}},
        // The classic problem with its pool listed in UPOOL: the pool's
        // columns are those of a pool submodel of the same code.
        {"pool-upool",
         {{"POL", {{"SPOLHSA", hsaSulphur, nullptr}, {"SPOLLSB", 1, nullptr}}}},
         {{"GS1", {{"BPOLGS1", 0, "POL"}, {"BMSCGS1", 2, nullptr}}, gs1Limit},
          {"GS2", {{"BPOLGS2", 0, "POL"}, {"BMSCGS2", 2, nullptr}}, 1.5}}},
        // The classic problem with its pool listed in VPOOL, pooling at 1 a
        // unit through the penalty row.
        {"pool-vpool",
         {{"POL", {{"SPOLHSA", hsaSulphur, nullptr}, {"SPOLLSB", 1, nullptr}}}},
         {{"GS1", {{"BPOLGS1", 0, "POL"}, {"BMSCGS1", 2, nullptr}}, gs1Limit},
          {"GS2", {{"BPOLGS2", 0, "POL"}, {"BMSCGS2", 2, nullptr}}, 1.5}}},
        // pool-submodel with a capacity of 50 broken at 2 a unit.
        {"pool-caps",
         {{"POL", {{"SPOLHSA", hsaSulphur, nullptr}, {"SPOLLSB", 1, nullptr}, {"PURCPOL", 1.8, nullptr}}}},
         {{"GS1", {{"BPOLGS1", 0, "POL"}}, gs1Limit}, {"DES", {{"SDESPOL", 0, "POL"}}, 180, true}}},
        // pool-submodel with the desulphuriser's sulphur a process limit
        // and GS1 at most 3 %.
        {"pool-proclim",
         {{"POL", {{"SPOLHSA", hsaSulphur, nullptr}, {"SPOLLSB", 1, nullptr}, {"PURCPOL", 1.8, nullptr}}}},
         {{"GS1", {{"BPOLGS1", 0, "POL"}}, 3.0}, {"DES", {{"SDESPOL", 0, "POL"}}, 180, true}}},
        // The classic problem with a bonus of -0.5 on the pool's sulphur in
        // GS2: GS2's limit holds the pool's sulphur less 0.5.
        {"pool-bonus",
         {{"POL", {{"SPOLHSA", hsaSulphur, nullptr}, {"SPOLLSB", 1, nullptr}}}},
         {{"GS1", {{"BPOLGS1", 0, "POL"}, {"BMSCGS1", 2, nullptr}}, gs1Limit},
          {"GS2", {{"BPOLGS2", 0, "POL", 1, -0.5}, {"BMSCGS2", 2, nullptr}}, 1.5}}},
    };
}

class Activities
{
public:
    explicit Activities(const std::string& path)
    {
        CString error;
        m_ok = ReadSolutionFile(CString(path.c_str()), m_data, error);
        for (std::size_t i = static_cast<std::size_t>(m_data.RowCount()); m_ok && i < m_data.records.size(); ++i)
            m_columns[m_data.records[i].name.str()] = m_data.records[i].values[0];
    }
    bool Ok() const { return m_ok; }
    double operator[](const std::string& column) const
    {
        const auto it = m_columns.find(column);
        return it == m_columns.end() ? 0.0 : it->second;
    }
    double Objective() const { return m_data.header.objective; }

private:
    bool m_ok = false;
    SolutionFileData m_data;
    std::map<std::string, double> m_columns;
};

struct OracleAnswer
{
    bool ok = false;
    double value = NAN; // NAN: infeasible
    double best = NAN;
    std::string bestAt;
};

OracleAnswer AskOracle(const std::string& model, const std::string& at, double step, int n,
                       const std::string& caseName = "")
{
    std::string command =
        "python3 " + testsupport::TestDataFile("engine/pooling_oracle.py").string() + " " + model + " --at " + at;
    if (n > 0)
        command += " --grid " + std::to_string(step) + " " + std::to_string(n);
    if (!caseName.empty())
        command += " --case " + caseName;
    OracleAnswer a;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return a;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        std::istringstream in(line);
        std::string word, value;
        in >> word >> value;
        if (word == "value")
            a.value = value == "infeasible" ? NAN : std::stod(value);
        else if (word == "best" && value != "infeasible")
        {
            a.best = std::stod(value);
            in >> word >> a.bestAt;
        }
    }
    a.ok = ::pclose(pipe) == 0;
    return a;
}

// The objective a run converged to is the oracle's at the qualities `at`,
// and no point of the grid of 2n + 1 points a quality around them (0.005
// apart) is better.
[[maybe_unused]] void ExpectOraclesValue(const std::string& model, const std::string& at, double objective, int passes,
                                         int n)
{
    const OracleAnswer oracle = AskOracle(model, at, 0.005, n);
    ASSERT_TRUE(oracle.ok) << "the oracle failed (python3 and glpsol are needed)";
    ASSERT_FALSE(std::isnan(oracle.value)) << at;
    const double tolerance = 1e-6 * std::max(1.0, std::fabs(oracle.value));
    EXPECT_NEAR(objective, oracle.value, tolerance) << "at " << at << " after " << passes << " passes";
    EXPECT_FALSE(oracle.best > oracle.value + tolerance)
        << "the oracle finds " << oracle.best << " at " << oracle.bestAt;
}

// The entries of a matrix file: NAN where the column has none in the row.
class MatrixEntries
{
public:
    explicit MatrixEntries(const std::string& path) { m_ok = ReadMpsFile(path.c_str(), m_matrix, m_error); }
    bool Ok() const { return m_ok; }
    std::string Error() const { return m_error.GetString(); }
    double operator()(const char* column, const char* row) const
    {
        const CMpsCol* c = m_matrix.m_Cols.Find(CMpsCol(column));
        const auto* v = c != nullptr ? c->FindValue(row) : nullptr;
        return v != nullptr ? v->m_dValue : NAN;
    }

private:
    bool m_ok = false;
    CMpsFile m_matrix;
    CString m_error;
};

class PoolingRecursion : public EngineRunFixture
{
protected:
    struct Run
    {
        int passes = 0;
        bool converged = false; // the engine asked for no further pass
        double objective = 0;
    };

    // Generates, solves and recurses until no further pass is asked for (or
    // `maxCalls` passes were made).
    Run RunRecursion(int maxCalls = 30)
    {
        EXPECT_EQ(Generate().result, 0) << MessageText();
        return RunPasses(Solve(), maxCalls);
    }

    // Recurses after the solve given until no further pass is asked for.
    Run RunPasses(enginetest::SolveResult s, int maxCalls = 30)
    {
        Run run;
        for (int pass = 1; pass <= maxCalls; ++pass)
        {
            EXPECT_EQ(s.result, 1) << "pass " << pass;
            run.objective = s.objective;
            run.passes = pass;
            const EngineCallResult r = Recurse("    ");
            EXPECT_EQ(r.result, 0) << MessageText();
            if (!Exists("recurse.dat"))
            {
                run.converged = true;
                break;
            }
            s = Solve(false);
        }
        return run;
    }

    // The pool qualities the flows of the last solve give, computed here from
    // the stream qualities and the activities.
    std::map<std::string, double> PoolQualities(const PoolingModel& m, const Activities& x) const
    {
        std::map<std::string, double> q;
        for (const PoolDef& p : m.pools)
        {
            double volume = 0, sulphur = 0;
            for (const Source& f : p.feeds)
            {
                const double v = x[f.column];
                volume += v;
                sulphur += v * f.Quality(q);
            }
            q[p.pool] = volume > 1e-9 ? sulphur / volume : NAN;
        }
        return q;
    }

    // Every limit holds, recomputed from the flows.
    void ExpectFeasible(const PoolingModel& m, const Activities& x, const std::map<std::string, double>& q) const
    {
        for (const LimitDef& l : m.limits)
        {
            double volume = 0, amount = 0;
            for (const Source& s : l.parts)
            {
                const double v = x[s.column];
                volume += v;
                const double quality = s.Quality(q);
                if (v > 1e-9)
                    amount += v * quality;
            }
            if (l.total)
            {
                EXPECT_LE(amount, l.limit + kAtol * std::max(1.0, volume)) << m.name << " " << l.what;
            }
            else if (volume > 1e-9)
            {
                EXPECT_LE(amount / volume, l.limit + kAtol) << m.name << " " << l.what;
            }
        }
    }

    // The converged qualities: those the flows give (a pool without flow
    // keeps its estimate).
    std::map<std::string, double> Converged(const PoolingModel& m, const Activities& x) const
    {
        std::map<std::string, double> q = Estimates();
        for (const auto& [pool, value] : PoolQualities(m, x))
            if (!std::isnan(value))
                q[pool] = value;
        return q;
    }

    // The estimates (or distributions) in force, from case.fil, by pool (or
    // pool.destination).
    std::map<std::string, double> Estimates(const char* kind = "estimate") const
    {
        std::map<std::string, double> out;
        std::istringstream in(Read("case.fil"));
        std::string word, key;
        double v = 0;
        while (in >> word)
        {
            if (word == kind && in >> key >> v)
                out[std::string(kind) == "estimate" ? key.substr(0, key.find('.')) : key] = v;
            else
                in.ignore(1 << 20, '\n');
        }
        return out;
    }

    CRecursionFile PassLog() const
    {
        CRecursionFile log;
        CString error;
        EXPECT_TRUE(ReadRecursionFile(File("Recursion.fil").c_str(), RecursionPrecision::Single, log, error))
            << error.GetString();
        return log;
    }

    bool HasMessage(const std::string& text, const std::string& table, const std::string& row,
                    const std::string& column) const
    {
        for (const Message& m : EngineMessages())
            if (m.text.find(text) != std::string::npos && m.table == table && m.row == row && m.column == column)
                return true;
        return false;
    }

    CModelSettingValues& Settings() { return theApp.m_model->m_settings; }
    // The classic pool's start distributions as the generated matrix holds
    // them: its error column carries -share in each blend's sulphur row.
    void ExpectStartShares(double share) const
    {
        CMpsFile matrix;
        CString error;
        ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
        const CMpsCol* errorColumn = matrix.m_Cols.Find(CMpsCol("RSULPOL"));
        ASSERT_NE(errorColumn, nullptr);
        for (const char* row : {"XSULGS1", "XSULGS2"})
        {
            const CMpsRowVal* cell = errorColumn->FindValue(row);
            ASSERT_NE(cell, nullptr) << row;
            EXPECT_NEAR(cell->m_dValue, -share, 1e-6) << row;
        }
    }
    // The recursion settings this suite changes, back at their defaults.
    void Defaults()
    {
        CModelSettingValues& s = Settings();
        s.m_NXPASSES.SetValue(0);
        s.m_MAXPASS1.SetValue(10);
        s.m_MAXPASS.SetValue(10);
        s.m_MAXPASS2.SetValue(10);
        s.m_RECURSE.SetValue(1);
        s.m_MODE.SetValue(1);
        s.m_DAMP.SetValue(1.0);
        s.m_MAXSTEPM.SetValue(0);
    }

    static std::string At(const std::map<std::string, double>& q)
    {
        std::string at;
        char b[64];
        for (const auto& [pool, value] : q)
        {
            std::snprintf(b, sizeof b, "%s%s=%.10g", at.empty() ? "" : ",", pool.c_str(), value);
            at += b;
        }
        return at;
    }

    // The whole check of one model: converged, feasible, equal to the
    // oracle's LP value at the converged qualities, no better grid point.
    void CheckAgainstOracle(const PoolingModel& m, double step, int n, const std::string& caseName = "")
    {
        SCOPED_TRACE(m.name);
        const Run run = RunRecursion();
        const Activities x(File("SOLUTION.FIL"));
        ASSERT_TRUE(x.Ok());
        const std::map<std::string, double> flows = PoolQualities(m, x);
        const std::map<std::string, double> estimates = Estimates();
        ASSERT_EQ(estimates.size(), m.pools.size()) << Read("case.fil");
        bool allFlow = true;
        for (const auto& [pool, g] : estimates)
        {
            if (std::isnan(flows.at(pool)))
                allFlow = false;
            else
                EXPECT_NEAR(flows.at(pool), g, std::max(kAtol, kAtol * std::fabs(g))) << pool;
        }
        const std::map<std::string, double> converged = Converged(m, x);
        ExpectFeasible(m, x, converged);
        const OracleAnswer oracle = AskOracle(m.name, At(converged), step, n, caseName);
        ASSERT_TRUE(oracle.ok) << "the oracle failed (python3 and glpsol are needed)";
        ASSERT_FALSE(std::isnan(oracle.value));
        EXPECT_NEAR(run.objective, oracle.value, 1e-6 * std::max(1.0, std::fabs(oracle.value)))
            << "at " << At(converged) << " after " << run.passes << " passes";
        const bool better = oracle.best > oracle.value + 1e-6 * std::max(1.0, std::fabs(oracle.value));
        if (allFlow)
            EXPECT_FALSE(better) << "the oracle finds " << oracle.best << " at " << oracle.bestAt;
        else if (better)
            std::printf("[ note ] %s: a pool without flow keeps its estimate; the oracle finds %g at %s\n", m.name,
                        oracle.best, oracle.bestAt.c_str());
    }
};

} // namespace

class PoolingOracle : public PoolingRecursion, public ::testing::WithParamInterface<int>
{
};

#ifdef QUOR_POOLING_FINE_GRID
// The slow build of this file holds only the fine grid: 21 points a pool,
// 0.01 apart.
TEST_P(PoolingOracle, ConvergesToTheOraclesValueOnAFineGrid)
{
    const PoolingModel m = Models()[static_cast<std::size_t>(GetParam())];
    ASSERT_TRUE(OpenModel(m.name));
    CheckAgainstOracle(m, 0.01, 10);
}

INSTANTIATE_TEST_SUITE_P(Models, PoolingOracle, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8));
#else
TEST_P(PoolingOracle, ConvergesToTheOraclesValueOnACoarseGrid)
{
    const PoolingModel m = Models()[static_cast<std::size_t>(GetParam())];
    ASSERT_TRUE(OpenModel(m.name));
    CheckAgainstOracle(m, 0.05, 2);
}

INSTANTIATE_TEST_SUITE_P(Models, PoolingOracle, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8));

TEST_F(PoolingRecursion, RecursionFileAndPvtwReadBackWithTheFlowsQualities)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    const Run run = RunRecursion();
    ASSERT_GE(run.passes, 1);
    const Activities x(File("SOLUTION.FIL"));
    const PoolingModel m = Models()[0];
    const std::map<std::string, double> q = PoolQualities(m, x);
    CRecursionFile log;
    CString error;
    ASSERT_TRUE(ReadRecursionFile(File("Recursion.fil").c_str(), RecursionPrecision::Single, log, error))
        << error.GetString();
    ASSERT_EQ(log.passes.size(), static_cast<std::size_t>(run.passes));
    EXPECT_EQ(log.passes.back().status, 'O');
    EXPECT_NEAR(log.passes.back().objective, run.objective, 1e-3);
    EXPECT_EQ(log.passes.back().propertiesOut, 0);
    EXPECT_EQ(log.bounds[0], 1);
    const int item = log.Find("RSULPOL", "POL");
    ASSERT_EQ(item, 0);
    EXPECT_NEAR(log.Value(0, 0), q.at("POL"), 1e-5);
    // The distributions are the shares of the pool's flow.
    const double pool = x["SPOLHSA"] + x["SPOLLSB"];
    const int d1 = log.Find("DPOLGS1", "GS1"), d2 = log.Find("DPOLGS2", "GS2");
    ASSERT_GE(d1, 0);
    ASSERT_GE(d2, 0);
    EXPECT_NEAR(log.Value(0, static_cast<std::size_t>(d1)), x["BPOLGS1"] / pool, 1e-5);
    EXPECT_NEAR(log.Value(0, static_cast<std::size_t>(d2)), x["BPOLGS2"] / pool, 1e-5);

    CPvtwFile pvtw;
    ASSERT_TRUE(ReadPvtwFile(File("PVTW.DAT").c_str(), RecursionPrecision::Single, pvtw, error)) << error.GetString();
    EXPECT_EQ(pvtw.periods, std::vector<char>{' '});
}

// The full listing gives each pool's recursed qualities as the next solve
// estimates them (its stream property section), unless PRMapSectionOn is off.
TEST_F(PoolingRecursion, TheFullListingGivesThePoolsQualitiesUnlessTheirSectionIsOff)
{
    // Shows the input: PRMapSectionOn
    ASSERT_TRUE(OpenModel("pool-classic"));
    ASSERT_TRUE(RunRecursion().converged);
    std::int32_t& flag = GetHostArea().parameters.sectionFlags[kSectionPRMapSectionOn];
    ASSERT_EQ(flag, 1);
    ASSERT_EQ(Report("FULL.LST", "FULL").result, 0) << MessageText();
    const std::string full = Read("FULL.LST");
    const std::size_t at = full.find("\nSTREAM PROPERTIES\n");
    ASSERT_NE(at, std::string::npos) << full;
    CRecursionFile log;
    CString error;
    ASSERT_TRUE(ReadRecursionFile(File("Recursion.fil").c_str(), RecursionPrecision::Single, log, error))
        << error.GetString();
    const double sulphur = log.Value(0, static_cast<std::size_t>(log.Find("RSULPOL", "POL")));
    const std::size_t line = full.find("\n  POL    SUL    ", at);
    ASSERT_NE(line, std::string::npos) << full.substr(at);
    EXPECT_NEAR(std::stod(full.substr(line + 18, 12)), sulphur, 1e-4) << full.substr(line, 32);
    flag = 0;
    ASSERT_EQ(Report("OFF.LST", "FULL").result, 0);
    EXPECT_EQ(Read("OFF.LST").find("STREAM PROPERTIES"), std::string::npos);
    flag = 1;
}

TEST_F(PoolingRecursion, ACalculatedStreamCarriesItsPoolsEstimateAndError)
{
    // DSL's sulphur is 0.2 x POL's + 0.1: at the start estimate 2.5 its
    // column in GS2 carries -0.6 in the sulphur row, which POL's error
    // column reaches too.
    ASSERT_TRUE(OpenModel("pool-pcalc"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    CMpsFile matrix;
    CString error;
    ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
    const CMpsCol* calc = matrix.m_Cols.Find(CMpsCol("BDSLGS2"));
    ASSERT_NE(calc, nullptr);
    ASSERT_NE(calc->FindValue("XSULGS2"), nullptr);
    EXPECT_NEAR(calc->FindValue("XSULGS2")->m_dValue, -0.6, 1e-6); // the table holds 0.2 in single precision
    const CMpsCol* errorColumn = matrix.m_Cols.Find(CMpsCol("RSULPOL"));
    ASSERT_NE(errorColumn, nullptr);
    EXPECT_NE(errorColumn->FindValue("XSULGS1"), nullptr);
    EXPECT_NE(errorColumn->FindValue("XSULGS2"), nullptr);

    // After the run the distribution of POL to GS2 counts DSL's draw 0.2
    // times, and Recursion.fil holds DSL's calculated sulphur.
    const Run run = RunRecursion();
    ASSERT_GE(run.passes, 1);
    const Activities x(File("SOLUTION.FIL"));
    const PoolingModel m = Models()[3];
    const std::map<std::string, double> q = PoolQualities(m, x);
    const CRecursionFile log = PassLog();
    EXPECT_EQ(log.bounds[0], 1);
    EXPECT_EQ(log.bounds[1], 2);
    const int item = log.Find("QSULDSL", "DSL");
    ASSERT_EQ(item, 1);
    EXPECT_NEAR(log.Value(0, 1), 0.2 * q.at("POL") + 0.1, 1e-5);
    const double pool = x["SPOLHSA"] + x["SPOLLSB"];
    ASSERT_GT(pool, 1e-6);
    const int d1 = log.Find("DPOLGS1", "GS1"), d2 = log.Find("DPOLGS2", "GS2");
    ASSERT_GE(d1, 0);
    ASSERT_GE(d2, 0);
    EXPECT_NEAR(log.Value(0, static_cast<std::size_t>(d1)), x["BPOLGS1"] / pool, 1e-5);
    EXPECT_NEAR(log.Value(0, static_cast<std::size_t>(d2)), 0.2 * x["BDSLGS2"] / pool, 1e-5);
    EXPECT_GT(x["BDSLGS2"], 1e-6);
}

TEST_F(PoolingRecursion, ACaseRestartsFromItsOwnEstimatesAndMatchesTheOracle)
{
    struct CaseDef
    {
        const char* name;
        CaseCell cell;
        double hsaSulphur, gs1Limit;
    };
    const CaseDef cases[] = {
        {"feed-sulphur", {"BLNPROP", "HSA", "SUL", 3.2}, 3.2, 2.5},
        {"spec", {"BLNSPEC", "XSUL", "GS1", 2.2}, 3.0, 2.2},
    };
    for (const int model : {0, 2})
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            SCOPED_TRACE(cases[i].name);
            ClearEngineMessages();
            const PoolingModel base = Models()[static_cast<std::size_t>(model)];
            ASSERT_TRUE(OpenModel(base.name));
            RunRecursion();
            ASSERT_EQ(Solve(true).result, 1);
            SetCurrentCase(static_cast<int>(i) + 1, {cases[i].cell});
            ASSERT_EQ(NextCase().result, 0) << MessageText();
            // The case starts again from its own estimates, not the base's last ones.
            EXPECT_EQ(Estimates().size(), 0u) << Read("case.fil");
            const PoolingModel m = Models(cases[i].hsaSulphur, cases[i].gs1Limit)[static_cast<std::size_t>(model)];
            const Run run = RunPasses(Solve(false));
            const Activities x(File("SOLUTION.FIL"));
            const std::map<std::string, double> q = Converged(m, x);
            ExpectFeasible(m, x, q);
            const OracleAnswer oracle = AskOracle(m.name, At(q), 0, 0, cases[i].name);
            ASSERT_TRUE(oracle.ok);
            EXPECT_NEAR(run.objective, oracle.value, 1e-6 * std::max(1.0, std::fabs(oracle.value)))
                << m.name << " at " << At(q);
            ClearCurrentCase();
            std::filesystem::remove_all(Folder());
        }
}

TEST_F(PoolingRecursion, PassLogAndThePassLimitReportConvergenceHonestly)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    const Run free = RunRecursion();
    ASSERT_GE(free.passes, 2);
    const CRecursionFile log = PassLog();
    ASSERT_EQ(log.passes.size(), static_cast<std::size_t>(free.passes));
    EXPECT_GT(log.passes.front().propertiesOut + log.passes.front().distributionsOut, 0);
    EXPECT_EQ(log.passes.back().propertiesOut + log.passes.back().distributionsOut, 0);
    for (const CRecursionPass& p : log.passes)
        EXPECT_EQ(p.status, 'O');
    EXPECT_EQ(MessageText().find("did not converge"), std::string::npos) << MessageText();

    // Stopped by MAXPASS: one pass, flagged as not converged, no further pass.
    ClearEngineMessages();
    Settings().m_MAXPASS.SetValue(1);
    const Run limited = RunRecursion();
    EXPECT_EQ(limited.passes, 1);
    EXPECT_FALSE(Exists("recurse.dat"));
    EXPECT_NE(MessageText().find("did not converge: the pass limit MAXPASS (1) is reached"), std::string::npos)
        << MessageText();
    EXPECT_EQ(PassLog().passes.size(), 1u);
    EXPECT_EQ(theApp.m_strRunStatus.Find("Not converged"), 0);
    // NTOL answers the items out of tolerance of that last pass.
    const CRecursionPass& last = PassLog().passes.back();
    float ntol = -1;
    const std::string name = "NTOL" + std::string(12, ' ');
    ASSERT_EQ(GetEngineLibraries().Entries(EngineEdition::Standard).serverValue(name.data(), 16, &ntol), 0);
    EXPECT_EQ(ntol, static_cast<float>(last.propertiesOut + last.distributionsOut));
    EXPECT_GT(ntol, 0);
}

TEST_F(PoolingRecursion, PassLimitsAndExtraPassesFollowTheirSettings)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    const int free = RunRecursion().passes;
    struct Variant
    {
        const char* what;
        std::function<void(CModelSettingValues&)> set;
        const char* passCode;
        int passes;
        bool converged;
    };
    const Variant variants[] = {
        {"NXPASSES 2: two passes after convergence", [](CModelSettingValues& s) { s.m_NXPASSES.SetValue(2); }, "    ",
         free + 2, true},
        {"MAXPASS1 applies to the M1 passes", [](CModelSettingValues& s) { s.m_MAXPASS1.SetValue(1); }, "M1  ", 1,
         false},
        {"MAXPASS1 leaves the LP passes alone", [](CModelSettingValues& s) { s.m_MAXPASS1.SetValue(1); }, "    ", free,
         true},
        {"RECURSE 0: one pass", [](CModelSettingValues& s) { s.m_RECURSE.SetValue(0); }, "    ", 1, false},
        {"MAXPASS2 applies to the scheduling passes", [](CModelSettingValues& s) { s.m_MAXPASS2.SetValue(1); }, "M3  ",
         1, false},
        {"MAXPASS2 leaves the M1 passes alone", [](CModelSettingValues& s) { s.m_MAXPASS2.SetValue(1); }, "M1  ", free,
         true},
    };
    for (const Variant& v : variants)
    {
        SCOPED_TRACE(v.what);
        std::filesystem::remove_all(Folder());
        ASSERT_TRUE(OpenModel("pool-classic"));
        Defaults();
        v.set(Settings());
        ClearEngineMessages();
        ASSERT_EQ(Generate().result, 0);
        enginetest::SolveResult s = Solve();
        int passes = 0;
        for (; passes < 30;)
        {
            ASSERT_EQ(s.result, 1);
            ++passes;
            ASSERT_EQ(Recurse(v.passCode).result, 0) << MessageText();
            if (!Exists("recurse.dat"))
                break;
            s = Solve(false);
        }
        EXPECT_EQ(passes, v.passes);
        EXPECT_EQ(MessageText().find("did not converge") == std::string::npos, v.converged) << MessageText();
    }
    // MODE 2 judges the objective: it stops once the objective repeats.
    std::filesystem::remove_all(Folder());
    ASSERT_TRUE(OpenModel("pool-classic"));
    Defaults();
    ClearEngineMessages();
    Settings().m_MODE.SetValue(2);
    const Run byObjective = RunRecursion();
    const CRecursionFile log = PassLog();
    ASSERT_GE(log.passes.size(), 2u);
    EXPECT_NEAR(log.passes[log.passes.size() - 1].objective, log.passes[log.passes.size() - 2].objective, 1e-3);
    EXPECT_EQ(MessageText().find("did not converge"), std::string::npos) << MessageText();
    EXPECT_GE(byObjective.passes, 2);
}

TEST_F(PoolingRecursion, DampingHoldAndStartDistributionsShapeTheFirstPass)
{
    struct Variant
    {
        const char* what;
        double alpha;
        int holdUpdate;
    };
    const Variant variants[] = {{"undamped", 1.0, 0}, {"ALPHA 0.5 from the first pass", 0.5, 0}, {"HOLDUPD", 1.0, 1}};
    for (const Variant& v : variants)
    {
        SCOPED_TRACE(v.what);
        ASSERT_TRUE(OpenModel("pool-classic"));
        Settings().m_ALPHA.SetValue(v.alpha);
        Settings().m_NALPHA.SetValue(0.0);
        Settings().m_HOLDUPD.SetValue(v.holdUpdate);
        ASSERT_EQ(Generate().result, 0) << MessageText();
        // The start distributions are PDIST's: the error column carries
        // -0.5 in each blend's sulphur row.
        ExpectStartShares(0.5);
        ASSERT_EQ(Solve().result, 1);
        ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
        ASSERT_TRUE(Exists("recurse.dat"));
        const CRecursionFile log = PassLog();
        const double qstar = log.Value(0, static_cast<std::size_t>(log.Find("RSULPOL")));
        const double expected = v.holdUpdate ? 2.5 : 2.5 + v.alpha * (qstar - 2.5);
        EXPECT_NEAR(Estimates().at("POL"), expected, 1e-6) << "q* " << qstar;
        // From the second pass on the distributions are the flows' shares, whatever PDIST says.
        const std::map<std::string, double> d = Estimates("distribution");
        EXPECT_NEAR(d.at("POL.GS1"), log.Value(0, static_cast<std::size_t>(log.Find("DPOLGS1"))), 1e-6);
        EXPECT_NEAR(d.at("POL.GS1") + d.at("POL.GS2"), 1.0, 1e-6);
        EXPECT_NE(Read("MODIFY.DAT").find("RSULPOL"), std::string::npos);
        std::filesystem::remove_all(Folder());
    }
}

// A distribution PDIST does not give starts at RECURSE's PDSMALL when it is
// set, else the pool starts split evenly between its destinations.
TEST_F(PoolingRecursion, PdsmallStartsTheDistributionsPdistDoesNotGive)
{
    // Shows the input: PDIST
    for (const double pdsmall : {1e30, 0.3})
    {
        SCOPED_TRACE(pdsmall);
        ASSERT_TRUE(OpenModel("pool-classic"));
        std::string qorx = Read("QuorModel.qorx");
        const std::size_t at = qorx.find("    <Table>\n      <Name>PDIST</Name>");
        ASSERT_NE(at, std::string::npos);
        qorx.erase(at, qorx.find("</Table>\n", at) + 9 - at);
        std::ofstream(File("QuorModel.qorx"), std::ios::binary | std::ios::trunc) << qorx;
        ASSERT_TRUE(LoadCopiedModel());
        Settings().m_PDSMALL.SetValue(pdsmall);
        ASSERT_EQ(Generate().result, 0) << MessageText();
        ExpectStartShares(pdsmall < 1e30 ? pdsmall : 0.5);
        std::filesystem::remove_all(Folder());
    }
    Settings().m_PDSMALL.SetValue(1e30);
}

TEST_F(PoolingRecursion, ForceupdDecidesWhetherItemsWithinToleranceAreUpdated)
{
    // With DTOL 1 every distribution is within tolerance after the first
    // solve: it keeps PDIST's 0.5 unless that pass is one of the FORCEUPD
    // passes, which take the flows' shares. (ATOL and RTOL below 0 keep the
    // sulphur out of tolerance, so that another pass follows.)
    for (const int force : {0, 1})
    {
        SCOPED_TRACE(force ? "FORCEUPD 1" : "FORCEUPD 0");
        ASSERT_TRUE(OpenModel("pool-classic"));
        Defaults();
        Settings().m_ATOL.SetValue(-1.0);
        Settings().m_RTOL.SetValue(-1.0);
        Settings().m_DTOL.SetValue(1.0);
        Settings().m_FORCEUPD.SetValue(force);
        ASSERT_EQ(Generate().result, 0) << MessageText();
        ASSERT_EQ(Solve().result, 1);
        ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
        ASSERT_TRUE(Exists("recurse.dat"));
        const CRecursionFile log = PassLog();
        EXPECT_EQ(log.passes.back().distributionsOut, 0);
        const double share = log.Value(0, static_cast<std::size_t>(log.Find("DPOLGS1")));
        ASSERT_GT(std::fabs(share - 0.5), 1e-3) << "the flows must move the share for this check";
        const std::map<std::string, double> d = Estimates("distribution");
        EXPECT_NEAR(d.at("POL.GS1"), force ? share : 0.5, 1e-9);
        // The sulphur estimate is out of tolerance: it moves either way.
        EXPECT_NEAR(Estimates().at("POL"), log.Value(0, static_cast<std::size_t>(log.Find("RSULPOL"))), 1e-9);
        std::filesystem::remove_all(Folder());
    }
    Settings().m_ATOL.SetValue(0.001);
    Settings().m_RTOL.SetValue(0.001);
    Settings().m_DTOL.SetValue(1e-5);
    Settings().m_FORCEUPD.SetValue(0);
}

TEST_F(PoolingRecursion, SpecificationPenaltiesEscalateFromNpenescUpToMaxesc)
{
    // Shows the input: NPENESC, PENESC, MAXESC
    ASSERT_TRUE(OpenModel("pool-penalty"));
    Defaults();
    Settings().m_DTOL.SetValue(-1.0); // never within tolerance: the passes go on
    // The run hands the settings PENESC, MAXESC and NPENESC over in the block.
    QuorEngineParameterBlock& block = GetHostArea().parameters;
    block.penesc = 2;
    block.maxesc = 3;
    block.npenesc = 2;
    ASSERT_EQ(Generate().result, 0) << MessageText();
    // The sulphur maxima may be broken at SCALE's 0.5 a unit.
    CMpsFile matrix;
    CString error;
    ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
    for (const char* blend : {"GS1", "GS2"})
    {
        const CMpsCol* violation = matrix.m_Cols.Find(CMpsCol((std::string("xSUL") + blend).c_str()));
        ASSERT_NE(violation, nullptr) << blend;
        ASSERT_NE(violation->FindValue("OBJFN"), nullptr);
        EXPECT_DOUBLE_EQ(violation->FindValue("OBJFN")->m_dValue, -0.5);
        ASSERT_NE(violation->FindValue((std::string("XSUL") + blend).c_str()), nullptr);
        EXPECT_DOUBLE_EQ(violation->FindValue((std::string("XSUL") + blend).c_str())->m_dValue, 1.0);
    }
    // The solve after pass k pays 0.5 x min(2^(k-1), 3).
    enginetest::SolveResult s = Solve();
    for (const double factor : {1.0, 2.0, 3.0})
    {
        SCOPED_TRACE(factor);
        ASSERT_EQ(s.result, 1);
        ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
        ASSERT_TRUE(Exists("recurse.dat"));
        std::vector<ModifyRecord> records;
        ASSERT_TRUE(ParseModifyText(Read("MODIFY.DAT"), "MODIFY.DAT", records, error)) << error.GetString();
        int found = 0;
        for (const ModifyRecord& r : records)
            if (r.rowName == "OBJFN" && (r.columnName == "xSULGS1" || r.columnName == "xSULGS2"))
            {
                ++found;
                EXPECT_NEAR(r.value, -0.5 * factor, 1e-9);
            }
        EXPECT_EQ(found, factor == 1.0 ? 0 : 2) << Read("MODIFY.DAT");
        s = Solve(false);
    }
    block.penesc = block.maxesc = 0;
    block.npenesc = 0;
}

TEST_F(PoolingRecursion, PenaltiesOfPoolingAndCapacitiesGoThroughThePenaltyRow)
{
    // Each penalty column carries minus its cost in Epenrow; Epencol takes
    // the total and the objective pays it. penalty.dat of the last solve
    // lists them, and Epencol's activity is the penalty the run paid.
    struct Expected
    {
        const char* column;
        const char* row; // where the column carries +-1 besides Epenrow
        double inRow, cost;
    };
    const struct
    {
        const char* model;
        std::vector<Expected> columns;
    } models[] = {
        {"pool-vpool", {{"SPOLHSA", "RBALPOL", -1, 1}, {"SPOLLSB", "RBALPOL", -1, 1}}},
        {"pool-caps", {{"uCAPDES", "CCAPDES", 1, 2}, {"dCAPDES", "CCAPDES", -1, 2}}},
    };
    for (const auto& m : models)
    {
        SCOPED_TRACE(m.model);
        ASSERT_TRUE(OpenModel(m.model));
        Defaults();
        ASSERT_EQ(Generate().result, 0) << MessageText();
        CMpsFile matrix;
        CString error;
        ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
        const CMpsCol* total = matrix.m_Cols.Find(CMpsCol("Epencol"));
        ASSERT_NE(total, nullptr);
        ASSERT_NE(total->FindValue("Epenrow"), nullptr);
        EXPECT_DOUBLE_EQ(total->FindValue("Epenrow")->m_dValue, 1.0);
        ASSERT_NE(total->FindValue("OBJFN"), nullptr);
        EXPECT_DOUBLE_EQ(total->FindValue("OBJFN")->m_dValue, -1.0);
        for (const Expected& e : m.columns)
        {
            const CMpsCol* col = matrix.m_Cols.Find(CMpsCol(e.column));
            ASSERT_NE(col, nullptr) << e.column;
            ASSERT_NE(col->FindValue("Epenrow"), nullptr) << e.column;
            EXPECT_DOUBLE_EQ(col->FindValue("Epenrow")->m_dValue, -e.cost) << e.column;
            ASSERT_NE(col->FindValue(e.row), nullptr) << e.column;
            EXPECT_DOUBLE_EQ(col->FindValue(e.row)->m_dValue, e.inRow) << e.column;
        }
        RunPasses(Solve());
        const Activities x(File("SOLUTION.FIL"));
        double paid = 0;
        for (const Expected& e : m.columns)
            paid += e.cost * x[e.column];
        EXPECT_GT(paid, 1e-6) << "the run must pay a penalty for this check";
        EXPECT_NEAR(x["Epencol"], paid, 1e-6 * std::max(1.0, paid));
        std::vector<PenaltyEntry> listed;
        ASSERT_TRUE(ReadPenaltyFile(File("penalty.dat").c_str(), listed, error)) << error.GetString();
        for (const Expected& e : m.columns)
        {
            const auto it =
                std::find_if(listed.begin(), listed.end(),
                             [&](const PenaltyEntry& p) { return p.rowName == "Epenrow" && p.columnName == e.column; });
            ASSERT_NE(it, listed.end()) << e.column << "\n" << Read("penalty.dat");
            EXPECT_NEAR(it->value, -e.cost, 1e-6);
        }
        if (std::string(m.model) == "pool-caps")
        {
            // The listing shows the unit's own use, above its maximum.
            ASSERT_EQ(Report("RUN.LST", "SUMMARY").result, 0) << MessageText();
            std::istringstream in(Read("RUN.LST"));
            std::string line, unit;
            double use = 0;
            bool listed = false;
            while (std::getline(in, line))
                if (std::istringstream(line) >> unit >> use && unit == "DES")
                {
                    listed = true;
                    EXPECT_NEAR(use, x["SDESPOL"], 1e-3) << line;
                    EXPECT_GT(use, 50 + 1e-3) << line;
                }
            EXPECT_TRUE(listed) << Read("RUN.LST");
        }
        std::filesystem::remove_all(Folder());
    }

    // Penalty escalation raises Epencol's cost, and with it every penalty of
    // the row: 1, then 2 from the solve after the second pass on.
    ASSERT_TRUE(OpenModel("pool-caps"));
    Defaults();
    Settings().m_DTOL.SetValue(-1.0); // never within tolerance: the passes go on
    QuorEngineParameterBlock& block = GetHostArea().parameters;
    block.penesc = 2;
    block.maxesc = 2;
    block.npenesc = 2;
    ASSERT_EQ(Generate().result, 0) << MessageText();
    enginetest::SolveResult s = Solve();
    for (const double factor : {1.0, 2.0})
    {
        ASSERT_EQ(s.result, 1);
        ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
        std::vector<ModifyRecord> records;
        CString error;
        ASSERT_TRUE(ParseModifyText(Read("MODIFY.DAT"), "MODIFY.DAT", records, error)) << error.GetString();
        const auto it =
            std::find_if(records.begin(), records.end(),
                         [](const ModifyRecord& r) { return r.rowName == "OBJFN" && r.columnName == "Epencol"; });
        EXPECT_EQ(it != records.end(), factor != 1.0) << Read("MODIFY.DAT");
        if (it != records.end())
        {
            EXPECT_NEAR(it->value, -factor, 1e-9);
        }
        s = Solve(false);
    }
    block.penesc = block.maxesc = 0;
    block.npenesc = 0;
    Settings().m_DTOL.SetValue(1e-5);
}

TEST_F(PoolingRecursion, TheResultsExportReportsThePenaltiesThePenaltyRowCarries)
{
    // The collector reads penalty.dat of the last solve: pooling through a
    // virtual pool (type 5, the pool) at its cost a unit; a capacity broken
    // at its CAPS penalty (type 2, the unit) from the uCAP and dCAP columns,
    // with the unit's own use as the limit's activity.
    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    struct Expected
    {
        const char* model;
        const char* sql;
        std::function<std::string(const Activities&)> rows;
    };
    auto fixed = [](double v)
    {
        char b[64];
        std::snprintf(b, sizeof b, "%.3f", v);
        return std::string(b);
    };
    const Expected expected[] = {
        {"pool-vpool",
         "SELECT PenaltyTypeID, Tag1, printf('%.3f', sum(Activity)) FROM PrPenalty GROUP BY PenaltyTypeID, Tag1",
         [&](const Activities& x) { return "5|POL|" + fixed(x["SPOLHSA"] + x["SPOLLSB"]) + "\n"; }},
        {"pool-caps",
         "SELECT PenaltyTypeID, Tag1, printf('%.3f', sum(Activity)) FROM PrPenalty GROUP BY PenaltyTypeID, Tag1",
         [&](const Activities& x) { return "2|DES|" + fixed(2 * (x["uCAPDES"] + x["dCAPDES"])) + "\n"; }},
        {"pool-caps", "SELECT printf('%.3f', Activity) FROM PrCapacityLimit",
         [&](const Activities& x) { return fixed(x["SDESPOL"]) + "\n"; }},
    };
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.model);
        ASSERT_TRUE(OpenModel(e.model));
        Defaults();
        RunRecursion();
        const Activities x(File("SOLUTION.FIL"));
        std::string error;
        ASSERT_TRUE(ExportResults(error)) << error;
        EXPECT_EQ(QueryResults(e.sql), e.rows(x)) << e.sql;
        std::filesystem::remove_all(Folder());
    }
}

TEST_F(PoolingRecursion, AVirtualPoolStartsFromItsMembersWeightedValuesAndKeepsOutExcludedConsumers)
{
    // VPOOL weighs HSA (3 %) 1 and LSB (1 %) 3: the pool starts at 1.5 %.
    ASSERT_TRUE(OpenModel("pool-vpool-excluded"));
    Defaults();
    ASSERT_EQ(Generate().result, 0) << MessageText();
    CMpsFile matrix;
    CString error;
    ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
    const CMpsCol* draw = matrix.m_Cols.Find(CMpsCol("SPOLPOL"));
    ASSERT_NE(draw, nullptr);
    ASSERT_NE(draw->FindValue("RSULPOL"), nullptr);
    EXPECT_NEAR(draw->FindValue("RSULPOL")->m_dValue, 1.5, 1e-6);
    // GS2 is excluded: its component column takes none of the pool. The
    // pool is not sold, so its SELL row changes nothing.
    EXPECT_TRUE(HasMessage("excluded from the virtual pool: column BPOLGS2 is fixed at 0", "VPOOL", "BGS2", "POL"))
        << MessageText();
    RunPasses(Solve());
    const Activities x(File("SOLUTION.FIL"));
    EXPECT_NEAR(x["BPOLGS2"], 0.0, 1e-9);
}

// The virtual pool's feed columns pay XDR_VirtualPoolingPenalty (handed on
// as RECURSE's VPENALTY; the model file's VPENALTY sets it at open) a unit
// through the penalty row.
TEST_F(PoolingRecursion, AVirtualPoolsFeedsPayTheVirtualPoolingPenalty)
{
    // Shows the input: XDR_VirtualPoolingPenalty
    for (const double penalty : {10.0, 25.0})
    {
        SCOPED_TRACE(penalty);
        ASSERT_TRUE(OpenModel("pool-vpool-excluded"));
        Defaults();
        Settings().m_xdr.m_XDR_VirtualPoolingPenalty.SetValue(penalty);
        ASSERT_EQ(Generate().result, 0) << MessageText();
        CMpsFile matrix;
        CString error;
        ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
        std::set<double> costs;
        for (int j = 0; j < matrix.m_Cols.GetSize(); ++j)
            if (const CMpsRowVal* v = matrix.m_Cols[j]->FindValue("Epenrow"))
                costs.insert(v->m_dValue);
        EXPECT_EQ(costs.count(-penalty), 1u) << "no feed column pays the penalty";
        EXPECT_EQ(costs.count(penalty == 10.0 ? -25.0 : -10.0), 0u);
        std::filesystem::remove_all(Folder());
    }
    Settings().m_xdr.m_XDR_VirtualPoolingPenalty.SetValue(10.0);
}

TEST_F(PoolingRecursion, RecursionRowsMayBeBrokenAtRpenalty)
{
    // RPENALTY 1000: every recursion row gets U (+1) and V (-1) at that cost
    // in the penalty row; at that price the run leaves them at 0 and still
    // ends at the oracle's value, and the validation finds nothing unmatched.
    ASSERT_TRUE(OpenModel("pool-classic"));
    Defaults();
    Settings().m_xdr.m_XDR_PropertyRecursionPenalty.SetValue(1000.0);
    ASSERT_EQ(Generate().result, 0) << MessageText();
    CMpsFile matrix;
    CString error;
    ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
    for (const auto& [name, sign] : {std::pair{"USULPOL", 1.0}, std::pair{"VSULPOL", -1.0}})
    {
        const CMpsCol* col = matrix.m_Cols.Find(CMpsCol(name));
        ASSERT_NE(col, nullptr) << name;
        ASSERT_NE(col->FindValue("RSULPOL"), nullptr) << name;
        EXPECT_DOUBLE_EQ(col->FindValue("RSULPOL")->m_dValue, sign) << name;
        ASSERT_NE(col->FindValue("Epenrow"), nullptr) << name;
        EXPECT_DOUBLE_EQ(col->FindValue("Epenrow")->m_dValue, -1000.0) << name;
    }
    const Run run = RunPasses(Solve());
    const Activities x(File("SOLUTION.FIL"));
    EXPECT_NEAR(x["USULPOL"] + x["VSULPOL"], 0.0, 1e-9);
    const PoolingModel m = Models()[0];
    const std::map<std::string, double> q = Converged(m, x);
    ExpectFeasible(m, x, q);
    const OracleAnswer oracle = AskOracle(m.name, At(q), 0, 0);
    ASSERT_TRUE(oracle.ok);
    EXPECT_NEAR(run.objective, oracle.value, 1e-6 * std::max(1.0, std::fabs(oracle.value))) << At(q);
    Settings().m_xdr.m_XDR_PropertyRecursionPenalty.SetValue(0.0);
}

TEST_F(PoolingRecursion, ABrokenSpecificationIsListedWithTheBlendsTrueQuality)
{
    // At 0.5 a unit GS2 is worth more above its sulphur maximum: the listing
    // shows the quality the flows give, not the limit.
    ASSERT_TRUE(OpenModel("pool-penalty"));
    Defaults();
    RunRecursion();
    const Activities x(File("SOLUTION.FIL"));
    ASSERT_GT(x["xSULGS2"], 1e-6) << "the blend limit must be broken for this check";
    const double pol = PoolQualities(Models()[0], x).at("POL");
    const double volume = x["BPOLGS2"] + x["BMSCGS2"];
    const double quality = (pol * x["BPOLGS2"] + 2 * x["BMSCGS2"]) / volume;
    ASSERT_GT(quality, 1.5 + 1e-3);
    ASSERT_EQ(Report("RUN.LST", "SUMMARY").result, 0) << MessageText();
    std::istringstream in(Read("RUN.LST"));
    std::string line;
    bool listed = false;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string blend, q, kind;
        double limit = 0, value = 0;
        if (fields >> blend >> q >> kind >> limit >> value && blend == "GS2" && q == "SUL")
        {
            listed = true;
            EXPECT_NEAR(value, quality, 1e-4) << line;
        }
    }
    EXPECT_TRUE(listed) << Read("RUN.LST");
}

TEST_F(PoolingRecursion, AServerSeesThePassValuesAndItsAnswersChangeTheNextSolve)
{
    // A user-program server (no program: its output file is written here)
    // asks for the pool's sulphur, a feed's activity and an unknown tag.
    ASSERT_TRUE(OpenModel("pool-server"));
    Defaults();
    Settings().m_DTOL.SetValue(-1.0); // never within tolerance: the passes go on
    auto* server = new CServer("POOLSRV.xlsx[Input]");
    server->m_nServerType = 1;
    theApp.m_model->m_servers.Add(server);
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ClearEngineMessages();
    ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
    ASSERT_TRUE(Exists("recurse.dat"));
    const Activities x(File("SOLUTION.FIL"));
    const CRecursionFile log = PassLog();
    std::map<std::string, double> sent;
    {
        std::istringstream in(Read("POOLSRV_Input_Inp.txt"));
        std::string tag;
        double value = 0;
        while (in >> tag >> value)
            sent[tag] = value;
    }
    ASSERT_EQ(sent.count("RSULPOL"), 1u) << Read("POOLSRV_Input_Inp.txt");
    EXPECT_NEAR(sent["RSULPOL"], log.Value(0, static_cast<std::size_t>(log.Find("RSULPOL"))), 1e-5);
    EXPECT_NEAR(sent["SPOLHSA"], x["SPOLHSA"], 1e-4 * std::max(1.0, x["SPOLHSA"]));
    EXPECT_EQ(sent.count("NOSUCH"), 0u);

    // The server's answer bounds the sales of GS1 from the next solve on;
    // its message reaches the run output.
    std::ofstream(File("POOLSRV_Input_Out.txt"), std::ios::binary)
        << "MESSAGE   the furnace runs at 3.5 % over its design\nUPBND     SELLGS1   +5.000000e+01\n";
    ASSERT_EQ(Solve(false).result, 1);
    ClearEngineMessages();
    ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
    std::string runLog;
    for (const RunLogLine& line : dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog()).GetLines())
        runLog += line.text.str() + "\n";
    EXPECT_NE(runLog.find("the furnace runs at 3.5 % over its design"), std::string::npos) << runLog;
    std::vector<ModifyRecord> records;
    CString error;
    ASSERT_TRUE(ParseModifyText(Read("MODIFY.DAT"), "MODIFY.DAT", records, error)) << error.GetString();
    const auto bound =
        std::find_if(records.begin(), records.end(),
                     [](const ModifyRecord& r) { return r.columnName == "SELLGS1" && r.row == MODIFY_UPPER; });
    ASSERT_NE(bound, records.end()) << Read("MODIFY.DAT");
    EXPECT_DOUBLE_EQ(bound->value, 50.0);
    ASSERT_TRUE(Exists("recurse.dat"));
    ASSERT_EQ(Solve(false).result, 1);
    EXPECT_LE(Activities(File("SOLUTION.FIL"))["SELLGS1"], 50.0 + 1e-6);

    // An answer for a place the matrix lacks fails the pass, naming it, and
    // leaves MODIFY.DAT as it was.
    const std::string before = Read("MODIFY.DAT");
    std::ofstream(File("POOLSRV_Input_Out.txt"), std::ios::binary) << "XSULGS1   SPOLHSA   +1.000000e+00\n";
    ClearEngineMessages();
    EXPECT_NE(Recurse("    ").result, 0);
    EXPECT_NE(MessageText().find("row XSULGS1, column SPOLHSA"), std::string::npos) << MessageText();
    EXPECT_EQ(Read("MODIFY.DAT"), before);
    Settings().m_DTOL.SetValue(1e-5);
}

TEST_F(PoolingRecursion, FaultsAreNamedAndNoMatrixIsWritten)
{
    ASSERT_TRUE(OpenModel("pool-errors"));
    EXPECT_EQ(Generate().result, 2);
    EXPECT_FALSE(Exists("MPSPROB.MPS"));
    struct Expected
    {
        const char* text;
        const char* table;
        const char* row;
        const char* column;
    };
    const Expected expected[] = {
        {"names no quality of stream XYZ", "SPOL", "RSULPOL", "XYZ"},
        {"the pool has no feeds", "SEMP", "RBALEMP", ""},
        {"cannot stand in a balance", "SEMP", "VBALEMP", "EMP"},
        {"the start estimate names no pool", "PGUESS", "ZZZ", "SUL"},
        {"circular chain of pools without start estimates", "PGUESS", "CRA", "SUL"},
        {"circular chain of pools without start estimates", "PGUESS", "CRB", "SUL"},
        {"the pool has no member streams", "UPOOL", "", "UPL"},
        {"a member stream (three characters) or R and a quality", "UPOOL", "HSAX", "UP2"},
        {"the row is skipped", "PCALC", "DSLPO", "SUL"},
        {"the pool has no member streams", "VPOOL", "", "VP1"},
        {"a virtual pool's row is a member stream", "VPOOL", "HSAXY", "VP2"},
        {"the pool is already made by a submodel or another pool table", "VPOOL", "", "POL"},
    };
    for (const Expected& e : expected)
        EXPECT_TRUE(HasMessage(e.text, e.table, e.row, e.column))
            << e.text << " [" << e.table << "|" << e.row << "|" << e.column << "]\n"
            << MessageText();
}

// Forms the engine does not generate are refused by name, and no matrix is
// written: each added to the classic model by a current case (whose tables
// the host merges into what the engine reads).
TEST_F(PoolingRecursion, FormsNotGeneratedAreNamedByTableRowAndColumn)
{
    struct Form
    {
        CaseCell cell;
        const char* text;
    };
    const Form forms[] = {
        // An emission specification of a blend.
        {{"BLNSPEC", "XVOC", "GS1", 1},
         "the emission models are not available on this platform: the emission specification row was not generated"},
    };
    ASSERT_TRUE(OpenModel("pool-classic"));
    for (const Form& f : forms)
    {
        SCOPED_TRACE(f.text);
        SetCurrentCase(2, {f.cell});
        ClearEngineMessages();
        EXPECT_EQ(Generate().result, 2);
        EXPECT_FALSE(Exists("MPSPROB.MPS"));
        EXPECT_TRUE(HasMessage(f.text, f.cell.table, f.cell.row, f.cell.column)) << MessageText();
        ClearCurrentCase();
    }
    // The model itself generates.
    EXPECT_EQ(Generate().result, 0) << MessageText();
}

// The model's property formula RVI = RVP^1.25 gives each component its RVI
// from its RVP: the blend's limit on RVI and the pool recursing RVI take
// those values. The twin is tests/data/engine/formula.mod.
TEST_F(PoolingRecursion, APropertyFormulaGivesTheComponentsTheProperty)
{
    struct Form
    {
        const char* expression;
        double twin; // glpsol -m formula.mod with that exponent
    };
    for (const Form& form : {Form{"RVP^1.25", 1349.003043}, Form{"RVP^1.3", 1207.790986}})
        for (const char* name : {"formula-blend", "formula-pool"})
        {
            SCOPED_TRACE(std::string(name) + " " + form.expression);
            ASSERT_TRUE(OpenModel(name));
            ASSERT_EQ(theApp.m_model->m_formulas.GetSize(), 1);
            theApp.m_model->m_formulas[0]->SetExpression(form.expression);
            const Run run = RunRecursion();
            EXPECT_NEAR(run.objective, form.twin, 1e-6 * form.twin) << MessageText();
            // The derived values are the components' cached values.
            CTableFilTable blnxxx;
            std::string error;
            ASSERT_TRUE(enginetest::ReadCachedTable(Folder().string(), "BLNXXX", blnxxx, error)) << error;
            float v = 0;
            EXPECT_FALSE(blnxxx.GetCellValue("LTA", "RVI", v));
            EXPECT_NEAR(v, std::pow(8.0, std::string(form.expression) == "RVP^1.3" ? 1.3 : 1.25), 1e-4);
            std::filesystem::remove_all(Folder());
        }
    // A suppressed formula gives nothing: the components have no RVI.
    ASSERT_TRUE(OpenModel("formula-blend"));
    theApp.m_model->m_formulas[0]->m_bSuppressed = true;
    ClearEngineMessages();
    EXPECT_EQ(Generate().result, 2);
    EXPECT_TRUE(HasMessage("a component has no value of the specified quality", "BLNPROP", "LTA", "RVI"))
        << MessageText();
}

// A limit written on the formula's input (RVP at most 10) is generated on
// the formula's property: RVI = RVP^1.25 at most 10^1.25, and under the
// decreasing RVI = 100/RVP at least 10; with the formula suppressed RVP
// blends linearly as written. The twin is tests/data/engine/formula-limit.mod.
TEST_F(PoolingRecursion, ALimitOnAFormulasInputIsConvertedThroughTheFormula)
{
    struct Form
    {
        const char* model;
        bool suppressed;
        double twin;
    };
    for (const Form& form : {Form{"formula-limit", false, 1349.00263}, Form{"formula-limit-pool", false, 1349.00263},
                             Form{"formula-limit-inverse", false, 1760}, Form{"formula-limit", true, 1400}})
    {
        SCOPED_TRACE(std::string(form.model) + (form.suppressed ? " suppressed" : ""));
        ASSERT_TRUE(OpenModel(form.model));
        theApp.m_model->m_formulas[0]->m_bSuppressed = form.suppressed;
        const Run run = RunRecursion();
        EXPECT_NEAR(run.objective, form.twin, 1e-6 * form.twin) << MessageText();
        std::filesystem::remove_all(Folder());
    }
    // A limit the formula cannot carry is named, and no matrix is written.
    struct Bad
    {
        const char* expression;
        double limit;
        const char* message;
    };
    for (const Bad& bad : {Bad{"(RVP-10)^2", 10, "the property formula of RVI is not monotone over its range of RVP"},
                           Bad{"RVP^1.25", 25, "the limit lies outside the range of the property formula of RVI"},
                           Bad{"ln(RVP-5)", 10, "the property formula of RVI cannot be evaluated over its range"},
                           // Values or slopes past what a matrix can hold are named as such.
                           Bad{"exp(1e6)*RVP", 10, "the property formula of RVI gives no finite value"},
                           Bad{"exp(RVP*50)", 10, "the property formula of RVI overflows over its range of RVP"},
                           Bad{"1/(RVP-10.05)", 10, "the property formula of RVI has a pole or overflows"}})
    {
        SCOPED_TRACE(bad.expression);
        ASSERT_TRUE(OpenModel("formula-limit"));
        theApp.m_model->m_formulas[0]->SetExpression(bad.expression);
        SetCurrentCase(2, {{"BLNSPEC", "XRVP", "GSL", bad.limit}});
        ClearEngineMessages();
        EXPECT_EQ(Generate().result, 2);
        EXPECT_TRUE(HasMessage(bad.message, "BLNSPEC", "XRVP", "GSL")) << MessageText();
        EXPECT_FALSE(Exists("MPSPROB.MPS"));
        ClearCurrentCase();
        std::filesystem::remove_all(Folder());
    }
    // A stream's value the formula gives past what a matrix takes is named in
    // the planner's table of the stream's values.
    ASSERT_TRUE(OpenModel("formula-limit"));
    theApp.m_model->m_formulas[0]->SetExpression("exp(RVP*50)");
    ClearEngineMessages();
    EXPECT_EQ(Generate().result, 2);
    EXPECT_NE(MessageText().find("the property formula of RVI gives the stream a value that is not finite or beyond "
                                 "1e+15 [BLNPROP|"),
              std::string::npos)
        << MessageText();
    EXPECT_FALSE(Exists("MPSPROB.MPS"));
    std::filesystem::remove_all(Folder());
    // A range given reversed is said and read the right way round; a formula
    // over a property no stream has is said to give no stream a value.
    ASSERT_TRUE(OpenModel("formula-limit"));
    theApp.m_model->m_formulas[0]->m_startingValues.SetAt(0, 20);
    theApp.m_model->m_formulas[0]->m_endingValues.SetAt(0, 1);
    ClearEngineMessages();
    EXPECT_NEAR(RunRecursion().objective, 1349.00263, 1e-6 * 1349.00263) << MessageText();
    EXPECT_NE(MessageText().find("the range of RVP of the property formula of RVI is given from 20 down to 1: it is "
                                 "taken as 1 to 20"),
              std::string::npos)
        << MessageText();
    std::filesystem::remove_all(Folder());
    ASSERT_TRUE(OpenModel("formula-limit"));
    theApp.m_model->m_formulas[0]->SetExpression("QQQ^1.25");
    ClearEngineMessages();
    Generate();
    EXPECT_NE(MessageText().find("no stream has a value of QQQ, which the property formula of RVI uses"),
              std::string::npos)
        << MessageText();
    std::filesystem::remove_all(Folder());
    // A pool that recurses the formula's input while the limit on it is
    // converted is refused, naming the property it is to recurse.
    {
        ASSERT_TRUE(OpenModel("formula-limit-pool"));
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(File("Tables.xlsx").c_str())) << book.GetErrorMessage().str();
        const int spol = book.FindSheet("SPOL"), pguess = book.FindSheet("PGUESS");
        ASSERT_GE(spol, 0);
        ASSERT_GE(pguess, 0);
        ASSERT_TRUE(book.SetText(spol, 5, 0, "RRVPPOL"));
        ASSERT_TRUE(book.SetText(pguess, 0, 2, "RVP"));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
        ASSERT_TRUE(LoadCopiedModel());
        ClearEngineMessages();
        EXPECT_EQ(Generate().result, 2);
        EXPECT_TRUE(HasMessage("the pool POL recurses RVP, whose limit is converted through the property formula of "
                               "RVI: the pool is to recurse RVI",
                               "BLNSPEC", "XRVP", "GSL"))
            << MessageText();
        EXPECT_FALSE(Exists("MPSPROB.MPS"));
        std::filesystem::remove_all(Folder());
    }
    // A formula of no property is said to be a constant.
    ASSERT_TRUE(OpenModel("formula-limit"));
    theApp.m_model->m_formulas[0]->SetExpression("5");
    ClearEngineMessages();
    EXPECT_EQ(Generate().result, 2);
    EXPECT_NE(MessageText().find("the property formula of RVI is constant: it uses no property"), std::string::npos)
        << MessageText();
    EXPECT_EQ(MessageText().find("does not parse"), std::string::npos) << MessageText();
}

// A submodel's vector that draws a pool kept by weight by the barrel and
// also takes the pool's recursed sulphur (a 999 cell) would need that
// sulphur by the barrel: the draw is named, not generated, and the case's
// failed generation leaves the base case's files as they were.
TEST_F(PoolingRecursion, AVolumeDrawOfAWeightPoolThatTakesItsQualityIsNamed)
{
    ASSERT_TRUE(OpenModel("pool-weight-kept-submodel"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const std::string matrix = Read("MPSPROB.MPS"), modify = Read("modify00.dat");
    ASSERT_FALSE(matrix.empty());
    ASSERT_FALSE(modify.empty());
    SetCurrentCase(2, {{"SDES", "LSULDES", "POL", 999}});
    ClearEngineMessages();
    EXPECT_EQ(Generate().result, 2);
    EXPECT_EQ(Read("MPSPROB.MPS"), matrix);
    EXPECT_EQ(Read("modify00.dat"), modify);
    EXPECT_TRUE(HasMessage("a pool kept by weight is converted to volume only where", "SDES", "VBALPOL", "POL"))
        << MessageText();
    ClearCurrentCase();
}

TEST_F(PoolingRecursion, AMissingOrCutSolutionFailsThePassAndLeavesModifyDatAlone)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0);
    ASSERT_TRUE(Exists("recurse.dat"));
    const std::string modify = Read("MODIFY.DAT");
    const std::string solution = Read("SOLUTION.FIL");
    {
        std::ofstream cut(File("SOLUTION.FIL"), std::ios::binary | std::ios::trunc);
        cut << solution.substr(0, solution.size() / 2);
    }
    ClearEngineMessages();
    EXPECT_EQ(Recurse("    ").result, 4);
    EXPECT_NE(MessageText().find("SOLUTION.FIL"), std::string::npos) << MessageText();
    EXPECT_FALSE(Exists("recurse.dat"));
    EXPECT_EQ(Read("MODIFY.DAT"), modify);
    std::filesystem::remove(File("SOLUTION.FIL"));
    EXPECT_EQ(Recurse("    ").result, 4);
    EXPECT_EQ(Read("MODIFY.DAT"), modify);
}

TEST_F(PoolingRecursion, StepBoundingWaitsForMaxstepdAndCyclingIsDamped)
{
    // Shows the input: DAMP
    // MAXSTEPD 2: the first pass bounds nothing.
    ASSERT_TRUE(OpenModel("pool-classic"));
    Defaults();
    Settings().m_MAXSTEP.SetValue(1.0);
    Settings().m_MAXSTEPD.SetValue(2);
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
    ASSERT_TRUE(Exists("recurse.dat"));
    EXPECT_EQ(Read("MODIFY.DAT").find("LO        RSULPOL"), std::string::npos) << Read("MODIFY.DAT");
    EXPECT_EQ(Read("case.fil").find("bound "), std::string::npos) << Read("case.fil");
    std::filesystem::remove_all(Folder());

    // MAXSTEPM 1: a pass before the MIP phase (M1) leaves the step bounds
    // alone; the other passes bound the error columns as before.
    struct StepVariant
    {
        int maxStepM;
        const char* passCode;
        bool bounded;
    };
    for (const StepVariant& v : {StepVariant{0, "M1  ", true}, StepVariant{1, "M1  ", false},
                                 StepVariant{1, "    ", true}, StepVariant{1, "M2  ", true}})
    {
        SCOPED_TRACE(std::string("MAXSTEPM ") + std::to_string(v.maxStepM) + " pass '" + v.passCode + "'");
        ASSERT_TRUE(OpenModel("pool-classic"));
        Defaults();
        Settings().m_MAXSTEP.SetValue(1.0);
        Settings().m_MAXSTEPD.SetValue(1);
        Settings().m_MAXSTEPM.SetValue(v.maxStepM);
        ASSERT_EQ(Generate().result, 0) << MessageText();
        ASSERT_EQ(Solve().result, 1);
        ASSERT_EQ(Recurse(v.passCode).result, 0) << MessageText();
        ASSERT_TRUE(Exists("recurse.dat"));
        EXPECT_EQ(Read("MODIFY.DAT").find("LO        RSULPOL") != std::string::npos, v.bounded) << Read("MODIFY.DAT");
        std::filesystem::remove_all(Folder());
    }
    Settings().m_MAXSTEP.SetValue(0.0);
    Defaults();

    // An overshooting update (ALPHA 1.9) swings the estimate around the
    // answer; CHKCYCL halves the update of the swinging quality, which then
    // settles within the pass limit, while without it the run stops at
    // MAXPASS. DAMP 0.5 takes half of every step from the first pass on:
    // the run settles too, with no cycling found. SETUP's FSMALL above the
    // pool's flow keeps its qualities at their estimates: nothing swings.
    struct CycleVariant
    {
        const char* what;
        int check;
        double damp;
        bool converged;
        double fsmall = 0.001;
    };
    for (const CycleVariant& v :
         {CycleVariant{"CHKCYCL off", 0, 1.0, false}, CycleVariant{"CHKCYCL on", 1, 1.0, true},
          CycleVariant{"DAMP 0.5", 0, 0.5, true}, CycleVariant{"FSMALL above the pool's flow", 0, 1.0, true, 1e9}})
    {
        SCOPED_TRACE(v.what);
        ASSERT_TRUE(OpenModel("pool-classic"));
        Defaults();
        Settings().m_ALPHA.SetValue(1.9);
        Settings().m_NALPHA.SetValue(0.0);
        Settings().m_CHKCYCL.SetValue(v.check);
        Settings().m_DAMP.SetValue(v.damp);
        Settings().m_FSMALL.SetValue(v.fsmall);
        ClearEngineMessages();
        RunRecursion();
        const bool converged = MessageText().find("did not converge") == std::string::npos;
        EXPECT_EQ(converged, v.converged) << MessageText();
        EXPECT_EQ(Read("case.fil").find("damping POL.SUL 0.5") != std::string::npos, v.check == 1) << Read("case.fil");
        if (v.fsmall > 1)
        {
            EXPECT_EQ(PassLog().passes.front().propertiesOut, 0);
        }
        std::filesystem::remove_all(Folder());
    }
    Settings().m_DAMP.SetValue(1.0);
    Settings().m_FSMALL.SetValue(0.001);
}

TEST_F(PoolingRecursion, StepBoundsHoldTheErrorColumnsAndTheRunStillMatchesTheOracle)
{
    for (const int model : {0, 1})
    {
        const PoolingModel m = Models()[static_cast<std::size_t>(model)];
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(OpenModel(m.name));
        Defaults();
        Settings().m_MAXSTEP.SetValue(1.0);
        ASSERT_EQ(Generate().result, 0) << MessageText();
        ASSERT_EQ(Solve().result, 1);
        ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
        ASSERT_TRUE(Exists("recurse.dat"));
        // The next solve bounds the error columns on both sides.
        const std::string modify = Read("MODIFY.DAT");
        const std::string column = m.pools.front().pool;
        EXPECT_NE(modify.find("LO        RSUL" + column), std::string::npos) << modify;
        EXPECT_NE(modify.find("UP        RSUL" + column), std::string::npos) << modify;
        EXPECT_NE(Read("case.fil").find("bound RSUL" + column), std::string::npos) << Read("case.fil");
        const Run run = RunPasses(Solve(false));
        const Activities x(File("SOLUTION.FIL"));
        const std::map<std::string, double> q = Converged(m, x);
        ExpectFeasible(m, x, q);
        const OracleAnswer oracle = AskOracle(m.name, At(q), 0, 0);
        ASSERT_TRUE(oracle.ok);
        EXPECT_NEAR(run.objective, oracle.value, 1e-6 * std::max(1.0, std::fabs(oracle.value))) << At(q);
        std::filesystem::remove_all(Folder());
    }
}
class WeightSulphurPool : public PoolingRecursion
{
protected:
    void CheckWeightSulphurPool(const char* model)
    {
        ASSERT_TRUE(OpenModel(model));
        ASSERT_EQ(Generate().result, 0) << MessageText();
        CMpsFile matrix;
        CString error;
        ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
        auto entry = [&](const char* column, const char* row)
        {
            const CMpsCol* c = matrix.m_Cols.Find(CMpsCol(column));
            const auto* v = c != nullptr ? c->FindValue(row) : nullptr;
            return v != nullptr ? v->m_dValue : NAN;
        };
        EXPECT_NEAR(entry("SPOLHSA", "RSPGPOL"), -0.92, 1e-6);
        EXPECT_NEAR(entry("SPOLHSA", "RsulPOL"), -3 * 0.92, 1e-5);
        EXPECT_NEAR(entry("SPOLMSC", "RsulPOL"), -2 * 0.86, 1e-5);
        EXPECT_FALSE(std::isnan(entry("RsulPOL", "XSULGS1"))); // the error column reaches the limits
        EXPECT_FALSE(std::isnan(entry("RSPGPOL", "EWBLGS1")));

        const Run run = RunRecursion();
        const Activities x(File("SOLUTION.FIL"));
        ASSERT_TRUE(x.Ok());
        const double hsa = x["SPOLHSA"], lsb = x["SPOLLSB"], msc = x["SPOLMSC"], pool = hsa + lsb + msc;
        ASSERT_GT(pool, 1.0);
        const double spg = (0.92 * hsa + 0.82 * lsb + 0.86 * msc) / pool;
        const double sulphur = (3 * 0.92 * hsa + 1 * 0.82 * lsb + 2 * 0.86 * msc) / (spg * pool);
        std::istringstream in(Read("case.fil"));
        std::map<std::string, double> keyed;
        for (std::string word, key; in >> word;)
        {
            double v = 0;
            if (word == "estimate" && in >> key >> v)
                keyed[key] = v;
            else
                in.ignore(1 << 20, '\n');
        }
        ASSERT_EQ(keyed.count("POL.SPG"), 1u) << Read("case.fil");
        ASSERT_EQ(keyed.count("POL.sul"), 1u) << Read("case.fil");
        // The estimates in force are within the recursion's tolerance of the flows'.
        EXPECT_NEAR(keyed["POL.SPG"], spg, kAtol);
        EXPECT_NEAR(keyed["POL.sul"], sulphur * spg, kAtol);
        struct Limit
        {
            const char* pooled;
            const char* direct;
            double most;
        };
        for (const Limit& l : {Limit{"BPOLGS1", "BMSCGS1", 2.5}, Limit{"BPOLGS2", "BMSCGS2", 1.5}})
        {
            const double p = x[l.pooled], d = x[l.direct];
            if (p + d > 1e-6)
            {
                EXPECT_LE((sulphur * spg * p + 2 * 0.86 * d) / (spg * p + 0.86 * d), l.most + kAtol) << l.pooled;
            }
        }
        char at[128];
        std::snprintf(at, sizeof at, "SPG=%.10g,SUL=%.10g", spg, sulphur);
        const OracleAnswer oracle = AskOracle(model, at, 0.005, 2);
        ASSERT_TRUE(oracle.ok) << "the oracle failed (python3 and glpsol are needed)";
        ASSERT_FALSE(std::isnan(oracle.value));
        EXPECT_NEAR(run.objective, oracle.value, 1e-6 * std::max(1.0, std::fabs(oracle.value)))
            << "at " << at << " after " << run.passes << " passes";
        EXPECT_FALSE(oracle.best > oracle.value + 1e-6 * std::max(1.0, std::fabs(oracle.value)))
            << "the oracle finds " << oracle.best << " at " << oracle.bestAt;
    }
};

// Sulphur blended by weight (no WSPECS) through a pool kept by volume: the
// pool recurses its gravity and its sulphur x gravity, both volume averages
// (rows RSPGPOL and RsulPOL, each feed carrying its own values), and the
// blends' weight rows take the pool's sulphur x gravity x VTW a barrel and
// its gravity x VTW in their weight totals. The run converges to the flows'
// weight average, every blend holds its limit by weight, the objective is
// the twin's at the converged gravity and sulphur, and no point of a grid
// around them is better. The pool is listed in UPOOL, and in VPOOL (pooling at
// 1 a unit), which recurses every quality its members have.
TEST_F(WeightSulphurPool, AVolumePoolRecursesAWeightBlendedQualityWithItsGravity)
{
    for (const char* model : {"pool-weight-sulphur", "pool-vpool-weight-sulphur"})
    {
        SCOPED_TRACE(model);
        CheckWeightSulphurPool(model);
    }
}

// A PGUESS of the quality itself starts the product the pool recurses: the
// guess x the gravity's start estimate (VPOOL's members weighing 1, 3 and 1).
TEST_F(WeightSulphurPool, AGuessOfTheQualityStartsItsProductWithTheGravity)
{
    ASSERT_TRUE(OpenModel("pool-vpool-weight-sulphur"));
    SetCurrentCase(2, {{"PGUESS", "POL", "SUL", 1.4}});
    ASSERT_EQ(Generate().result, 0) << MessageText();
    CMpsFile matrix;
    CString error;
    ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
    const CMpsCol* draw = matrix.m_Cols.Find(CMpsCol("SPOLPOL"));
    ASSERT_NE(draw, nullptr);
    ASSERT_NE(draw->FindValue("RSPGPOL"), nullptr);
    ASSERT_NE(draw->FindValue("RsulPOL"), nullptr);
    const double spg = (0.92 + 3 * 0.82 + 0.86) / 5;
    EXPECT_NEAR(draw->FindValue("RSPGPOL")->m_dValue, spg, 1e-6);
    EXPECT_NEAR(draw->FindValue("RsulPOL")->m_dValue, 1.4 * spg, 1e-6);
    ClearCurrentCase();
}
// A pool kept by weight (VOLBASIS 0) drawn by volume into blends: the pool
// recurses its specific volume by weight (row RSPvPOL, each feed carrying
// 1 / its gravity a ton); each blend's draw is a weight column W + pool +
// blend in the pool's balance, the blend's weight total and its sulphur row,
// tied to the blend's volume column by row V + pool + blend at the estimate /
// VTW a ton. A pump carries at most 150 barrels of the pool. The run
// converges to the flows' specific volume and sulphur, the pump and the
// limits hold, the objective is the twin's at the converged point and no
// point of a grid around it is better. In pool-weight-kept-mixed LSB is
// bought and balanced by volume: its feed brings VTW x its gravity tons a
// barrel, and the problem is the same; in pool-weight-kept-gravity UPOOL
// asks for the pool's gravity (RSPG 0.87): the pool recurses its specific
// volume from 1 / 0.87 and its factor is VTW / it. In pool-weight-kept-octane the pool
// also recurses an octane blended by volume as the octane x its specific
// volume (row RronPOL, a weight average), which GS2's minimum takes on its
// weight column / VTW; pool-vpool-weight-kept-octane is that pool in VPOOL,
// which finds both qualities from its members' values. In
// pool-weight-kept-sale the pool is also sold by volume: the tons sold are a
// column of their own (WPOLSEL) tied to the barrels by row VPOLSEL; in
// pool-weight-kept-submodel a submodel's vector takes the same barrels
// instead (WPOLDES, VPOLDES).
TEST_F(PoolingRecursion, APoolKeptByWeightIsDrawnByVolumeAtItsSpecificVolume)
{
    // Shows the input: UPOOL
    const double vtw = 0.1587;
    struct Model
    {
        const char* name;
        double lsbTons; // tons a unit of the LSB feed column brings
        bool octane;
        // The column that also takes the pool by volume (a sale, a
        // submodel's vector) and its tie's code.
        const char* outside = nullptr;
        const char* tie = nullptr;
        double startGravity = 0; // UPOOL's RSPG: the pool shows 1 / its specific volume as its gravity
    };
    for (const Model& model :
         {Model{"pool-weight-kept", 1.0, false}, Model{"pool-weight-kept-mixed", vtw * 0.82, false},
          Model{"pool-weight-kept-gravity", 1.0, false, nullptr, nullptr, 0.87},
          Model{"pool-weight-kept-octane", 1.0, true}, Model{"pool-vpool-weight-kept-octane", 1.0, true},
          Model{"pool-weight-kept-sale", 1.0, false, "SELLPOL", "SEL"},
          Model{"pool-weight-kept-submodel", 1.0, false, "SDESPOL", "DES"}})
    {
        SCOPED_TRACE(model.name);
        ASSERT_TRUE(OpenModel(model.name));
        ASSERT_EQ(Generate().result, 0) << MessageText();
        const MatrixEntries entry(File("MPSPROB.MPS"));
        ASSERT_TRUE(entry.Ok()) << entry.Error();
        EXPECT_NEAR(entry("SPOLHSA", "RSPvPOL"), -1 / 0.92, 1e-6);
        EXPECT_NEAR(entry("SPOLLSB", "RSPvPOL"), -model.lsbTons / 0.82, 1e-6);
        EXPECT_NEAR(entry("SPOLLSB", "WBALPOL"), -model.lsbTons, 1e-6);
        EXPECT_NEAR(entry("SPOLLSB", "RSULPOL"), -model.lsbTons, 1e-6);
        EXPECT_NEAR(entry("WPOLGS1", "WBALPOL"), 1, 1e-9);
        EXPECT_NEAR(entry("WPOLGS1", "EWBLGS1"), 1, 1e-9);
        EXPECT_NEAR(entry("BPOLGS1", "VPOLGS1"), -1, 1e-9);
        // The start: the pool's own gravity when it has one, else the
        // members' mean.
        EXPECT_NEAR(
            entry("WPOLGS1", "VPOLGS1"),
            (model.outside != nullptr || model.startGravity > 0 ? 1 / 0.87 : (1 / 0.92 + 1 / 0.82 + 1 / 0.86) / 3) /
                vtw,
            1e-4);
        EXPECT_TRUE(std::isnan(entry("SPOLHSA", "RSPGPOL")));  // the gravity is not a row of a pool kept by weight
        EXPECT_TRUE(std::isnan(entry("BPOLGS1", "WBALPOL")));  // the volume column draws through its weight column
        EXPECT_FALSE(std::isnan(entry("RSPvPOL", "VPOLGS1"))); // the error columns reach the tie and the limits
        EXPECT_FALSE(std::isnan(entry("RSULPOL", "XSULGS2")));
        if (model.outside != nullptr)
        {
            // The barrels taken draw through a weight column of their own.
            const std::string weight = std::string("WPOL") + model.tie, tie = std::string("VPOL") + model.tie;
            EXPECT_TRUE(std::isnan(entry(model.outside, "WBALPOL")));
            EXPECT_NEAR(entry(model.outside, tie.c_str()), -1, 1e-9);
            EXPECT_NEAR(entry(weight.c_str(), "WBALPOL"), 1, 1e-9);
            EXPECT_NEAR(entry(weight.c_str(), tie.c_str()), entry("WPOLGS1", "VPOLGS1"), 1e-9);
            EXPECT_FALSE(std::isnan(entry("RSPvPOL", tie.c_str())));
        }

        const Run run = RunRecursion();
        const Activities x(File("SOLUTION.FIL"));
        ASSERT_TRUE(x.Ok());
        const double hsa = x["SPOLHSA"], lsb = model.lsbTons * x["SPOLLSB"], msc = x["SPOLMSC"];
        const double pool = hsa + lsb + msc;
        ASSERT_GT(pool, 1.0);
        const double sv = (hsa / 0.92 + lsb / 0.82 + msc / 0.86) / pool;
        const double sulphur = (3 * hsa + lsb + 2 * msc) / pool;
        // What each blend draws: its barrels weigh VTW / the pool's true
        // specific volume, and the tons drawn use up what the feeds bring.
        const double b1 = x["BPOLGS1"], b2 = x["BPOLGS2"], m1 = x["BMSCGS1"];
        const double sold = model.outside != nullptr ? x[model.outside] : 0.0;
        if (model.outside != nullptr)
        {
            EXPECT_GT(sold, 1.0);
        }
        EXPECT_NEAR(vtw * (b1 + b2 + sold) / sv, pool, 1e-5 * pool);
        EXPECT_LE(b1 + b2, 150 + 1e-6);
        if (model.startGravity > 0)
        {
            // The gravity asked for is the pool's factor: VTW x 1 / its
            // specific volume.
            CPvtwFile pvtw;
            CString error;
            ASSERT_TRUE(ReadPvtwFile(File("PVTW.DAT").c_str(), RecursionPrecision::Single, pvtw, error))
                << error.GetString();
            const auto it = std::find(pvtw.streams.begin(), pvtw.streams.end(), "POL");
            ASSERT_NE(it, pvtw.streams.end());
            EXPECT_NEAR(pvtw.values[static_cast<std::size_t>(it - pvtw.streams.begin())], vtw / sv, 1e-5);
        }
        struct Limit
        {
            double barrels, direct, most;
        };
        for (const Limit& l : {Limit{b1, m1, 2.5}, Limit{b2, 0, 1.5}})
        {
            const double tons = vtw * l.barrels / sv, straight = vtw * 0.86 * l.direct;
            if (tons + straight > 1e-6)
            {
                EXPECT_LE((sulphur * tons + 2 * straight) / (tons + straight), l.most + kAtol);
            }
        }
        char at[128];
        std::snprintf(at, sizeof at, "SPv=%.10g,SUL=%.10g", sv, sulphur);
        if (model.octane)
        {
            EXPECT_NEAR(entry("SPOLHSA", "RronPOL"), -80 / 0.92, 1e-4);
            EXPECT_FALSE(std::isnan(entry("RronPOL", "NRONGS2")));
            const double ron = (80 * hsa / 0.92 + 95 * lsb / 0.82 + 88 * msc / 0.86) / (sv * pool);
            if (b2 > 1e-6)
            {
                EXPECT_GE(ron, 92 - kAtol);
            }
            std::snprintf(at, sizeof at, "SPv=%.10g,SUL=%.10g,RON=%.10g", sv, sulphur, ron);
        }
        ExpectOraclesValue(model.name, at, run.objective, run.passes, model.octane ? 1 : 2);
    }
}

// A pool kept by volume feeding a pool kept by weight: VPL (LSB and LSC,
// bought by volume) brings VTW x its SPG estimate tons a barrel into POL's
// balance rows (entries converted by VPL's factor, its error column RSPGVPL
// reaching them), VTW x its estimate of sulphur x gravity into POL's sulphur
// row (RsulVPL reaching it), and VTW into POL's specific volume. POL is
// listed in UPOOL, and in VPOOL (which picks sulphur as the quality every
// member has: VPL's recursed product with the gravity; pooling at 1 a unit
// of each feed). The run converges to both pools' true qualities, POL's
// barrels drawn weigh what its feeds bring, and the objective is the
// oracle's at the converged point with no better point on a grid around it.
TEST_F(PoolingRecursion, APoolKeptByVolumeFeedsAPoolKeptByWeight)
{
    const double vtw = 0.1587;
    for (const std::string model : {"pool-weight-kept-volume-pool", "pool-vpool-weight-kept-volume-pool"})
    {
        SCOPED_TRACE(model);
        const bool virtualPool = model.find("vpool") != std::string::npos;
        ASSERT_TRUE(OpenModel(model));
        ASSERT_EQ(Generate().result, 0) << MessageText();
        const MatrixEntries entry(File("MPSPROB.MPS"));
        ASSERT_TRUE(entry.Ok()) << entry.Error();
        EXPECT_NEAR(entry("SPOLVPL", "VBALVPL"), 1, 1e-6);
        EXPECT_NEAR(entry("SPOLVPL", "WBALPOL"), -vtw * 0.8, 1e-6);
        EXPECT_NEAR(entry("SPOLVPL", "RBALPOL"), -vtw * 0.8, 1e-6);
        EXPECT_NEAR(entry("SPOLVPL", "RSULPOL"), -vtw * 0.8 * 0.8, 1e-6);
        EXPECT_NEAR(entry("SPOLVPL", "RSPvPOL"), -vtw, 1e-6);
        EXPECT_FALSE(std::isnan(entry("RSPGVPL", "WBALPOL")));
        EXPECT_FALSE(std::isnan(entry("RSPGVPL", "RBALPOL")));
        EXPECT_FALSE(std::isnan(entry("RsulVPL", "RSULPOL")));
        for (const char* feed : {"SPOLHSA", "SPOLMSC", "SPOLVPL"})
        {
            const double penalty = entry(feed, "Epenrow");
            EXPECT_TRUE(virtualPool ? std::fabs(penalty + 1) < 1e-9 : std::isnan(penalty)) << feed << " " << penalty;
        }

        const Run run = RunRecursion(60);
        EXPECT_TRUE(run.converged);
        const Activities x(File("SOLUTION.FIL"));
        ASSERT_TRUE(x.Ok());
        const double lsb = x["SVPLLSB"], lsc = x["SVPLLSC"], barrels = x["SPOLVPL"];
        ASSERT_GT(lsb, 1.0); // both members flow: the pool's qualities are a mix
        ASSERT_GT(lsc, 1.0);
        EXPECT_NEAR(lsb + lsc, barrels, 1e-6 * barrels);
        const double spg = (0.82 * lsb + 0.78 * lsc) / (lsb + lsc);
        const double vsul = (1 * 0.82 * lsb + 0.5 * 0.78 * lsc) / (0.82 * lsb + 0.78 * lsc);
        const double hsa = x["SPOLHSA"], msc = x["SPOLMSC"], tons = hsa + msc + vtw * spg * barrels;
        const double sv = (hsa / 0.92 + msc / 0.86 + vtw * barrels) / tons;
        const double sulphur = (3 * hsa + 2 * msc + vtw * spg * vsul * barrels) / tons;
        EXPECT_NEAR(vtw * (x["BPOLGS1"] + x["BPOLGS2"]) / sv, tons, 1e-5 * tons);
        char at[160];
        std::snprintf(at, sizeof at, "SPv=%.10g,SUL=%.10g,SPG=%.10g,VSUL=%.10g", sv, sulphur, spg, vsul);
        ExpectOraclesValue(model, at, run.objective, run.passes, 1);
    }
}

// A pool kept by weight feeding a pool kept by volume: WPL (HSA and HSB,
// bought by weight) recurses its specific volume (row RSPvWPL) and brings
// its estimate / VTW barrels a ton into POL's balance rows (its error column
// reaching them), its sulphur / VTW into POL's row of sulphur x gravity
// (RSULWPL reaching it) and 1 / VTW into POL's gravity. POL is listed in
// UPOOL, and in VPOOL (pooling at 1 a unit of each feed) with no start
// estimate: the mean of its feeds' values a barrel starts it, WPL's entries
// a ton converted by its specific volume. The run converges to both pools'
// true qualities, and the objective is the oracle's at the converged point
// with no better point on a grid around it.
TEST_F(PoolingRecursion, APoolKeptByWeightFeedsAPoolKeptByVolume)
{
    const double vtw = 0.1587;
    for (const std::string model : {"pool-weight-sulphur-weight-pool", "pool-vpool-weight-sulphur-weight-pool"})
    {
        SCOPED_TRACE(model);
        const bool virtualPool = model.find("vpool") != std::string::npos;
        ASSERT_TRUE(OpenModel(model));
        ASSERT_EQ(Generate().result, 0) << MessageText();
        const MatrixEntries entry(File("MPSPROB.MPS"));
        ASSERT_TRUE(entry.Ok()) << entry.Error();
        const double sv = (1 / 0.92 + 1 / 0.95) / 2; // the members' mean starts WPL's specific volume
        EXPECT_NEAR(entry("SPOLWPL", "WBALWPL"), 1, 1e-6);
        EXPECT_NEAR(entry("SPOLWPL", "VBALPOL"), -sv / vtw, 1e-5);
        EXPECT_NEAR(entry("SPOLWPL", "RBALPOL"), -sv / vtw, 1e-5);
        EXPECT_NEAR(entry("SPOLWPL", "RSPGPOL"), -1 / vtw, 1e-5);
        EXPECT_NEAR(entry("SPOLWPL", "RsulPOL"), -2.8 / vtw, 1e-5);
        EXPECT_NEAR(entry("SWPLHSA", "RSPvWPL"), -1 / 0.92, 1e-6);
        EXPECT_FALSE(std::isnan(entry("RSPvWPL", "VBALPOL")));
        EXPECT_FALSE(std::isnan(entry("RSPvWPL", "RBALPOL")));
        EXPECT_FALSE(std::isnan(entry("RSULWPL", "RsulPOL")));
        if (virtualPool)
        {
            // POL's gravity starts at the mean a barrel: 1 / WPL's specific
            // volume for its tons, LSB's and MSC's own.
            EXPECT_NEAR(entry("SPOLPOL", "RSPGPOL"), (1 / sv + 0.82 + 0.86) / 3, 1e-5);
            for (const char* feed : {"SPOLWPL", "SPOLLSB", "SPOLMSC"})
                EXPECT_NEAR(entry(feed, "Epenrow"), -1, 1e-9) << feed;
        }

        const Run run = RunRecursion(60);
        EXPECT_TRUE(run.converged);
        const Activities x(File("SOLUTION.FIL"));
        ASSERT_TRUE(x.Ok());
        const double hsa = x["SWPLHSA"], hsb = x["SWPLHSB"], tons = x["SPOLWPL"];
        ASSERT_GT(hsa, 1.0); // both members flow: the pool's qualities are a mix
        ASSERT_GT(hsb, 1.0);
        EXPECT_NEAR(hsa + hsb, tons, 1e-6 * tons);
        const double wsv = (hsa / 0.92 + hsb / 0.95) / tons, wsul = (3 * hsa + 2.5 * hsb) / tons;
        const double lsb = x["SPOLLSB"], msc = x["SPOLMSC"], barrels = lsb + msc + wsv / vtw * tons;
        const double spg = (0.82 * lsb + 0.86 * msc + tons / vtw) / barrels;
        const double sulphur = (0.82 * lsb + 2 * 0.86 * msc + wsul * tons / vtw) / (spg * barrels);
        EXPECT_NEAR(x["BPOLGS1"] + x["BPOLGS2"], barrels, 1e-5 * barrels);
        char at[160];
        std::snprintf(at, sizeof at, "SPG=%.10g,SUL=%.10g,SPv=%.10g,WSUL=%.10g", spg, sulphur, wsv, wsul);
        ExpectOraclesValue(model, at, run.objective, run.passes, 1);
    }
}
#endif
