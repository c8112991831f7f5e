// The solution comparison of 10 stored cases of a generated 60,000-column
// model (one solution, 600,000 activities in PrPrimalColumn): read, compared
// in difference mode against the first case and listed, against the sqlite3
// program doing the same comparison as one query with CSV output.
#include "validation/SolutionComparison.h"
#include "validation/SolutionComparisonChoices.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// With ten cases this gives 60,000 * 10 = 600,000 rows in PrPrimalColumn.
constexpr int kColumns = 60000;
constexpr int kCases = 10;

std::filesystem::path Folder()
{
    // The static is initialised by the first call alone, so both benchmarks read the same database
    // and it is generated once per process.
    static const std::filesystem::path folder = []
    {
        const auto f = std::filesystem::temp_directory_path() / "quor-bench-solution-comparison";
        // A database left by an earlier run would make the CREATE TABLE statements fail, so the
        // folder is emptied first.
        std::filesystem::remove_all(f);
        std::filesystem::create_directories(f);
        // The stream is a temporary: it is closed at the end of this statement, before sqlite3
        // reads the script. An activity is j % 97, raised by one percent where j + CaseID is
        // divisible by 7. For j = 6, case 1 gets 6.06 and case 2 gets 6. Cases 1 and 8 are raised
        // in the same columns, so case 8 does not differ from the first.
        std::ofstream(f / "make.sql")
            << "CREATE TABLE PrCase (SolutionID INTEGER, Description TEXT, CaseID INTEGER);\n"
               "CREATE TABLE PrPrimalColumn (SolutionID INTEGER, CaseID INTEGER, ColumnName TEXT, Activity DOUBLE);\n"
               "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < "
            << kCases
            << ") INSERT INTO PrCase SELECT 1, 'Case ' || i, i FROM c;\n"
               "WITH RECURSIVE n(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM n WHERE j < "
            << kColumns - 1
            << ") INSERT INTO PrPrimalColumn SELECT 1, p.CaseID, printf('C%07d', j), "
               "(j % 97) * (CASE WHEN (j + p.CaseID) % 7 = 0 THEN 1.01 ELSE 1.0 END) FROM n, PrCase p;\n"
               "CREATE INDEX PrPrimalColumnKey ON PrPrimalColumn (SolutionID, CaseID, ColumnName);\n";
        const std::string make = "sqlite3 '" + (f / "Results.Mdb").string() + "' < '" + (f / "make.sql").string() + "'";
        if (std::system(make.c_str()) != 0)
            std::abort();
        return f;
    }();
    return folder;
}

// Opening the file and reading the cases are inside the loop, as the sqlite3 program also opens
// the database for each query.
void CompareTenCases(benchmark::State& state)
{
    const std::filesystem::path folder = Folder();
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    for (auto _ : state)
    {
        CSolutionResults results;
        if (!results.OpenFile((folder / "Results.Mdb").string().c_str()))
            state.SkipWithError("the results file does not open");
        std::vector<CStoredSolution> cases;
        results.ReadCases(cases);
        CSolutionComparisonChoices choices;
        // The stored cases go in before SelectAll, which has nothing to select until then.
        choices.SetStoredSolutions(cases);
        choices.SelectAll();
        choices.outputFileName = "SolComp";
        choices.nameMask = "*";
        choices.onlyDifferences = 1;
        // The same tolerance stands in the query of SqliteQuery; change both together, or the two
        // benchmarks compare different things.
        choices.toleranceText = "0.001";
        choices.createReport = 1;
        choices.createSpreadsheet = 0;
        const std::string listing = (folder / "SolComp.lst").string();
        if (!choices.Accept(results, "BENCH", listing.c_str(), (folder / "SolComp.xlsx").string().c_str(), true))
            state.SkipWithError("the comparison failed");
    }
    SetMessagePresenter(previous);
}
BENCHMARK(CompareTenCases)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One query: every other case's activities beside the first case's, where
// they differ by more than the relative tolerance, as CSV.
void SqliteQuery(benchmark::State& state)
{
    const std::filesystem::path folder = Folder();
    // b is the first case and o each other case of the same column. The test is strict: 6.06
    // against 6 differs by 0.06, more than 0.001 * 6.06, and is listed, while two zero activities
    // give 0 > 0 and are not.
    const std::string command =
        "sqlite3 -csv '" + (folder / "Results.Mdb").string() +
        "' \"SELECT o.ColumnName, b.Activity, o.CaseID, o.Activity FROM PrPrimalColumn b JOIN PrPrimalColumn o "
        "ON o.SolutionID = b.SolutionID AND o.ColumnName = b.ColumnName AND o.CaseID <> b.CaseID "
        "WHERE b.SolutionID = 1 AND b.CaseID = 1 AND ABS(o.Activity - b.Activity) > 0.001 * "
        "MAX(ABS(b.Activity), ABS(o.Activity)) ORDER BY b.rowid, o.CaseID\" > '" +
        (folder / "query.csv").string() + "'";
    for (auto _ : state)
    {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sqlite3 failed");
    }
}
// The query runs in a child process, whose work does not show in this process's CPU time, so the
// elapsed time is what counts.
BENCHMARK(SqliteQuery)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
