// The solution collector's test fixture: a model folder with the model's
// table cache written by the formats/ writers, a solution file (copied from
// tests/data or written record by record), the collector installed, and the
// results database read back with python3's sqlite3.
#pragma once

#include "formats/SolutionFile.h"
#include "formats/TableCacheFile.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "results/collector/SolutionCollector.h"
#include "results/manager/DbManager.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace collectortest
{

namespace fs = std::filesystem;
using namespace formats;

inline std::string RunCommand(const std::string& command)
{
    return testsupport::CommandOutput(command);
}

// A cached table: row names with texts, column names, values row by row (1e30: absent).
struct TableSpec
{
    const char* name;
    std::vector<const char*> rows;
    std::vector<const char*> texts;
    std::vector<const char*> columns;
    // Holds rows times columns entries: with columns WGT and IPRICE, the second row's values are
    // at indexes 2 and 3. AddTable copies them as given, without a check of the count or any
    // padding.
    std::vector<float> values;
};

constexpr float X = 1e30f;
// Not equal to X widened to double, since 1e30f is the nearest float, so the two can't stand in
// for each other in an exact comparison.
constexpr double INF = 1e30;

// An LP column or row of the solution file: activity, cost (slack for a row),
// lower and upper bound, marginal value.
struct LpRecord
{
    const char* name;
    double activity;
    double cost;
    double lo;
    double hi;
    double marginal;
};

// A test sets its settings, queues tables with AddTable, saves them with WriteTableCache, adds a
// solution through WriteSolution or CopyDataFile, calls ExportCase and then reads the database
// with Query or ExpectRows.
class CollectorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here ends SetUp, and googletest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
        m_presenter.SetLogSink([this](const CString& text) { m_warnings.push_back(std::string(text)); });
        m_previous = SetMessagePresenter(&m_presenter);
        fs::create_directories(m_home.path() / "STD");
        m_model.m_strModelName = "STD";
        m_model.SetModelDirectory(CString(m_home.File("STD").c_str()));
        // The same 40 is passed to WriteClassicTableCache in WriteTableCache; keep the two equal.
        m_model.m_settings.m_ModelTables.SetValue(40);
        m_export.m_strBaseDirectory = CString(m_home.str().c_str());
        m_export.m_pMainModel = &m_model;
        collector::InstallSolutionCollector();
    }
    void TearDown() override
    {
        m_export.CloseDatabases();
        // The collector and the builder are set through static or free functions, not on m_export,
        // so they are emptied here to keep them out of the next test.
        CDbManager::SetSolutionCollector({});
        collector::SetReportWriterObjectsBuilder({});
        SetMessagePresenter(m_previous);
    }

    // Only queues the table in memory; nothing reaches the disk until WriteTableCache.
    void AddTable(const TableSpec& spec)
    {
        auto t = std::make_unique<CTableFilTable>();
        t->Reset(spec.name);
        for (const char* r : spec.rows)
            t->m_arrRowNames.Add(r);
        for (const char* x : spec.texts)
            t->m_arrRowTexts.Add(x);
        for (const char* c : spec.columns)
            t->m_arrColumnNames.Add(c);
        for (float v : spec.values)
            t->m_arrValues.Add(v);
        m_tables.push_back(std::move(t));
    }
    // Writes tables.map and tables.fil with the header's streams (tag,
    // volume-to-weight factor, volume flag, standard group flags).
    void WriteTableCache(const TableCacheFacts& facts)
    {
        CTableMapSummary summary;
        CString error;
        // A failed ASSERT returns from this helper alone; the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(BuildTableMapSummary(facts, summary, error)) << error.GetString();
        // Borrowed pointers: m_tables keeps ownership and must not change until the writer
        // returns.
        std::vector<const CTableFilTable*> list;
        for (const auto& t : m_tables)
            list.push_back(t.get());
        ASSERT_TRUE(WriteClassicTableCache(CString(m_home.File("STD/tables.map").c_str()),
                                           CString(m_home.File("STD/tables.fil").c_str()), list, 40, 0, summary, error))
            << error.GetString();
    }
    void CopyDataFile(const std::string& relative, const char* as)
    {
        fs::copy_file(testsupport::TestDataFile(relative), m_home.path() / "STD" / as,
                      fs::copy_options::overwrite_existing);
    }
    void WriteFile(const char* name, const std::string& text)
    {
        // Binary mode keeps line ends as given, and the temporary stream is closed at the end of
        // the statement, so the file is complete on return.
        std::ofstream(m_home.path() / "STD" / name, std::ios::binary) << text;
    }
    // SOLUTION.FIL (solutionfil.fil, wide, for a nonlinear model) of the
    // objective row, the rows and the columns given.
    void WriteSolution(const std::vector<LpRecord>& rows, const std::vector<LpRecord>& columns)
    {
        const bool wide =
            m_model.m_settings.m_UseQlavOn.GetValue() != 0 || m_model.m_settings.m_UseVenkMGOn.GetValue() != 0;
        CSolutionFileWriter w(wide ? SolutionLayout::Wide : SolutionLayout::Narrow);
        SolutionHeader h;
        // The extra record is OBJFN: 2 rows and 3 columns give 3 row records and 6 in total.
        h.rowRecords = static_cast<int>(rows.size()) + 1;
        h.totalRecords = h.rowRecords + static_cast<int>(columns.size());
        h.SetProblemStatus(SolutionProblemStatus::Optimal);
        w.WriteSolutionHeader(h);
        // One index runs through all the records: with 2 rows and 3 columns, OBJFN is 0, the rows
        // are 1 and 2, the columns 3 to 5.
        int i = 0;
        w.WriteSoln(i++, "OBJFN", SOLSTAT_FREE, 0, 0, -1e20, 1e20, 1, 0);
        for (const LpRecord& r : rows)
            w.WriteSoln(i++, r.name, SOLSTAT_BASIC, r.activity, r.cost, r.lo, r.hi, r.marginal, 0);
        // A column's cost is written twice, as the slack's counterpart and again as the last
        // argument, where a row has 0.
        for (const LpRecord& c : columns)
            w.WriteSoln(i++, c.name, SOLSTAT_BASIC, c.activity, c.cost, c.lo, c.hi, c.marginal, c.cost);
        CString error;
        // The name depends on m_UseQlavOn alone, while the layout also turns wide for
        // m_UseVenkMGOn; with only the latter set, a wide file is saved as SOLUTION.FIL.
        const char* name = m_model.m_settings.m_UseQlavOn.GetValue() != 0 ? "STD/solutionfil.fil" : "STD/SOLUTION.FIL";
        ASSERT_TRUE(w.Save(CString(m_home.File(name).c_str()), error)) << error.GetString();
    }

    bool ExportCase()
    {
        m_export.BeginRun(46000.5);
        m_export.m_dObjective = 0;
        m_export.m_strRunStatusWord = "CONVERGED SOLUTION";
        m_export.m_strCaseText = "Case 1";
        m_export.m_nCase = 1;
        const bool ok = m_export.ExportCase(true, false, 1, CString(), 1, false, false) != FALSE;
        // Closed even when the export fails, and before Queries opens the file from another
        // process.
        m_export.CloseDatabases();
        return ok;
    }

    // The rows of each query as python prints its tuples, all read by one
    // python3 run (its start is what costs).
    std::vector<std::string> Queries(const std::vector<std::string>& sqls)
    {
        const std::string script = m_home.File("q.py");
        std::ofstream out(script);
        // A failing query prints its exception text as its result, and the marker still follows,
        // so later results stay matched to their queries.
        out << "import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\n"
               "for q in sys.argv[2:]:\n"
               "    try:\n"
               "        for r in c.execute(q): print(r)\n"
               "    except Exception as e: print(e)\n"
               "    print('--end--')\n";
        // Flushes the script to disk before python3 reads it.
        out.close();
        std::string command = "python3 " + script + " " + m_home.File("STD/Results.Mdb");
        // Each query sits in double quotes on the command line, so SQL text must use single quotes
        // and hold no double quote or other character the shell expands there.
        for (const std::string& q : sqls)
            command += " \"" + q + "\"";
        const std::string text = RunCommand(command + " 2>&1");
        std::vector<std::string> results;
        size_t start = 0;
        // The 8 is the marker's length with its newline. "(1,)\n--end--\n--end--\n" splits into
        // "(1,)\n" and an empty string for a query without rows.
        for (size_t end; (end = text.find("--end--\n", start)) != std::string::npos; start = end + 8)
            results.push_back(text.substr(start, end - start));
        // Keeps one entry per query even if the script stopped early, so front() and indexing by
        // query stay in range.
        results.resize(sqls.size());
        return results;
    }
    std::string Query(const std::string& sql) { return Queries({sql}).front(); }
    // Each query's rows against the expected text.
    void ExpectRows(const std::vector<std::pair<std::string, std::string>>& expected)
    {
        std::vector<std::string> sqls;
        for (const auto& e : expected)
            sqls.push_back(e.first);
        // The comparison is exact, so expected text needs a newline after every row, such as "(1,
        // 'A')\n".
        const std::vector<std::string> got = Queries(sqls);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(got[i], expected[i].second) << expected[i].first;
    }
    bool LogHas(const std::string& text) const
    {
        for (const CString& line : m_export.m_exportLog)
            if (std::string(line.GetString()).find(text) != std::string::npos)
                return true;
        return false;
    }

    // Declared first and so destroyed last, after the members that work with paths inside it.
    testsupport::TempFolder m_home{"collector"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    std::vector<std::string> m_warnings;
    // Must stay above m_export, which keeps a pointer to it and is therefore destroyed before it.
    CQuorModelFile m_model;
    CQuorDbExport m_export;
    // Never emptied during a test, so a second WriteTableCache writes the earlier tables again
    // along with the new ones.
    std::vector<std::unique_ptr<CTableFilTable>> m_tables;
};

} // namespace collectortest
