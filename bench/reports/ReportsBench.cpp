// The Primal/Dual report of one case of the engine benchmark's largest model
// (21,000 rows, 60,000 columns) as HTML and as a workbook, against sqlite3
// writing the same rows with -html and -csv; and reading the report's
// anchors against xmllint --html --noout on the same file.
#include "appcore/QUOR32App.h"
#include "bench/common/BenchTools.h"
#include "platform/db/DbConnection.h"
#include "reports/ReportAnchors.h"
#include "reports/generator/RunReportGenerator.h"
#include "run/AppSessionAdapter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// The row counts are repeated as literals in the fixture's two recursive INSERT statements, so a
// change here has to be made there too, or the items-per-second figures no longer match the data.
constexpr int kRows = 21000;
constexpr int kColumns = 60000;

// Holds the results database and the three report selections. Building it is expensive, so the
// benchmarks share the one instance that Fixture() returns.
struct CFixture
{
    std::filesystem::path folder;
    std::string db;
    std::string selection, htmlOnly, workbookOnly;
    CFixture()
    {
        // The reports read the stop request from the application session.
        InstallAppSession(theApp);
        folder = std::filesystem::temp_directory_path() / "quor-bench-reports";
        // Whatever an earlier run left behind goes first, so the tables below are created in an
        // empty folder. Nothing removes the folder at the end, so the reports of the last run can
        // still be opened.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        db = (folder / "Results.Mdb").string();
        CDbConnection c;
        c.OpenFile(db.c_str(), false, true);
        c.Execute("CREATE TABLE PrSolution (SolutionID INTEGER)");
        c.Execute("INSERT INTO PrSolution VALUES (1)");
        c.Execute("CREATE TABLE PrCase (SolutionID INTEGER, CaseID INTEGER, Description TEXT, ObjectiveFunction REAL, "
                  "SolutionStatus INTEGER)");
        // Solution 1 and case 1 are the keys that the model rows carry, and Generate() asks for
        // case 1. Status 1 finds its text in PrSolutionStatus.
        c.Execute("INSERT INTO PrCase VALUES (1, 1, 'Base', 1234.5, 1)");
        c.Execute("CREATE TABLE PrSolutionStatus (StatusID INTEGER, Description TEXT)");
        c.Execute("INSERT INTO PrSolutionStatus VALUES (1, 'Optimal')");
        // The two settings tables are created but stay empty.
        c.Execute("CREATE TABLE PrSetting (SolutionID INTEGER, CaseID INTEGER, ModelID INTEGER, SettingTypeID INTEGER, "
                  "TextValue TEXT, IntegerValue INTEGER, DoubleValue REAL, DateValue TEXT)");
        c.Execute("CREATE TABLE PrSettingType (SettingTypeID INTEGER, Keyword TEXT, DataTypeID INTEGER)");
        c.Execute("CREATE TABLE PrPrimalRow (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, NodeID INTEGER, "
                  "SequenceID INTEGER, RowName TEXT, Status TEXT, Activity REAL, Slack REAL, LoRHS REAL, HiRHS REAL, "
                  "MarginalValue REAL)");
        c.Execute("CREATE TABLE PrPrimalColumn (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, NodeID INTEGER, "
                  "SequenceID INTEGER, ColumnName TEXT, Status TEXT, Activity REAL, Cost REAL, LoBound REAL, "
                  "HiBound REAL, MarginalValue REAL)");
        // The recursive step runs while i is below 21000, so the last step takes 20999 to 21000
        // and the table gets exactly rows 1 to 21000. Row 21000 is named R0021000 and has an
        // Activity of 5250.
        c.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 21000) "
                  "INSERT INTO PrPrimalRow SELECT 1, 1, 0, 1, i, printf('R%07d', i), 'BS', i * 0.25, 1.5, 0, i, "
                  "i * 0.001 FROM n");
        // The columns are made the same way but have no upper bound: HiBound is NULL. Column 60000
        // is named C0060000, with an Activity of 30000 and a MarginalValue of -60.
        c.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                  "INSERT INTO PrPrimalColumn SELECT 1, 1, 0, 1, i, printf('C%07d', i), 'BS', i * 0.5, 2.25, 0, NULL, "
                  "-i * 0.001 FROM n");
        // Closed before any report is made, because the generator is given the path of the file
        // and not this connection.
        c.Close();
        selection = (folder / "QuorReports.xml").string();
        // This selection turns on both the HTML report and the workbook sheet. The stream is a
        // temporary, so the file is flushed and closed at the end of the statement.
        std::ofstream(selection) << "<AllPlants><ReportConfiguration PlantType=\"Local\"><HtmlReports>"
                                    "<QuorReporting.PrimalReport ReportOn=\"1\"/></HtmlReports><ExcelSpreadSheets>"
                                    "<QuorReporting.PrimalExcelSheet ReportOn=\"1\"/></ExcelSpreadSheets>"
                                    "</ReportConfiguration></AllPlants>";
        htmlOnly = (folder / "HtmlOnly.xml").string();
        std::ofstream(htmlOnly) << "<AllPlants><ReportConfiguration><HtmlReports>"
                                   "<QuorReporting.PrimalReport ReportOn=\"1\"/></HtmlReports>"
                                   "</ReportConfiguration></AllPlants>";
        workbookOnly = (folder / "WorkbookOnly.xml").string();
        std::ofstream(workbookOnly) << "<AllPlants><ReportConfiguration><ExcelSpreadSheets>"
                                       "<QuorReporting.PrimalExcelSheet ReportOn=\"1\"/></ExcelSpreadSheets>"
                                       "</ReportConfiguration></AllPlants>";
    }
};

// The static is built on the first call and kept until the program exits, so the 81,000 model rows
// are inserted once per run and not once per benchmark.
CFixture& Fixture()
{
    static CFixture fixture;
    return fixture;
}

// Runs one whole report generation with a new generator, so no generator state carries over
// between iterations. The default argument is evaluated on each call that omits it, and it builds
// the fixture if that has not happened yet.
void Generate(const std::string& selection = Fixture().selection)
{
    CRunReportGenerator generator;
    generator.SetResultsDatabasePath(Fixture().db.c_str());
    CString error;
    generator.CheckSolution(0, 10, error);
    // The case must be one that PrCase holds; the fixture writes only case 1.
    generator.AddCaseToReport(1);
    generator.SetReportSelectionFile(selection.c_str());
    generator.BeginReports();
    // A generation that fails would time nothing: stop with its reason.
    if (!generator.GenerateReports(0, error))
    {
        std::fprintf(stderr, "The reports were not written: %s\n", error.GetString());
        std::exit(1);
    }
    generator.EndReports();
}

void BM_PrimalDualHtmlAndWorkbook(benchmark::State& state)
{
    // Builds the fixture before the timed loop, so creating the database is not counted in the
    // first iteration.
    Fixture();
    for (auto _ : state)
        Generate();
    // A model row counts once although it is written in two forms: 81,000 items per iteration, as
    // in the sqlite3 benchmark.
    state.SetItemsProcessed(state.iterations() * (kRows + kColumns));
}
BENCHMARK(BM_PrimalDualHtmlAndWorkbook)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Where the time goes: each form alone.
void BM_PrimalDualHtmlOnly(benchmark::State& state)
{
    for (auto _ : state)
        Generate(Fixture().htmlOnly);
}
BENCHMARK(BM_PrimalDualHtmlOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_PrimalDualWorkbookOnly(benchmark::State& state)
{
    for (auto _ : state)
        Generate(Fixture().workbookOnly);
}
BENCHMARK(BM_PrimalDualWorkbookOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Each iteration runs sqlite3 four times, two modes by two tables, so the time includes starting
// four processes. The WHERE clause picks the same solution and case as the report.
void BM_Sqlite3HtmlAndCsv(benchmark::State& state)
{
    const std::string db = Fixture().db;
    for (auto _ : state)
        for (const char* mode : {"-html", "-csv"})
            for (const char* table : {"PrPrimalRow", "PrPrimalColumn"})
                RunTool({"sqlite3", mode, db,
                         std::string("SELECT * FROM ") + table + " WHERE SolutionID = 1 AND CaseID = 1"});
    state.SetItemsProcessed(state.iterations() * (kRows + kColumns));
}
BENCHMARK(BM_Sqlite3HtmlAndCsv)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Generates the reports on the first call only and returns the path of the HTML one, so both
// anchor benchmarks read the same file. They call it ahead of their loops, which keeps the
// generation out of their times.
std::string ReportPath()
{
    static bool made = false;
    if (!made)
    {
        Generate();
        made = true;
    }
    return (Fixture().folder / "PrimalDual000001.htm").string();
}

void BM_ReportAnchors(benchmark::State& state)
{
    const std::string path = ReportPath();
    for (auto _ : state)
    {
        // The file is opened and read again in each iteration, because xmllint also has to load it
        // on every run.
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a string.
        const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Keeps the compiler from dropping a scan whose result is not otherwise used.
        benchmark::DoNotOptimize(ScanReportAnchors(html));
    }
}
BENCHMARK(BM_ReportAnchors)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_XmllintHtml(benchmark::State& state)
{
    const std::string path = ReportPath();
    for (auto _ : state)
        RunTool({"xmllint", "--html", "--noout", path});
}
BENCHMARK(BM_XmllintHtml)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
