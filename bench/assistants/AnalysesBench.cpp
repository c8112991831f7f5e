// The whole-model assistants without their windows over large inputs.
//
// GlobalSupply/N: a global model of four plants with N/4 BUY and SELL rows
// each (N = 10,000 and 40,000): the wizard made (open: the plants' tables
// read), SUPPLY built from the plants' BUY rows, sorted by plant, checked,
// and SUPPLY, GSUPPLY, DEMALLOC and DEMAND saved. Peer figure:
// bench/wizard/openpyxl_load_save.py on the saved global workbook
// (QUOR_BENCH_KEEP=1 keeps the model and prints its folder).
//
// SolutionStatus/N: a results file with N primal columns of one case: the
// Solution Status wizard made (the run's tables read), the columns sorted by
// absolute marginal value and the window's lists built, against sqlite3's
// query of the same rows sorted the same way (sqlite_s).
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "ui/assistants/GlobalSDBinding.h"
#include "ui/assistants/GlobalSDChecks.h"
#include "ui/assistants/SolutionStatusContent.h"
#include "ui/wizard/WizardOptions.h"
#include "util/MessageBoxes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The tags of the MODELS table; "Plant" and the tag make the folder name. GlobalSupply divides its
// rows by four, so a change in the number of plants has to be carried over there.
const char* const kPlants[] = {"A", "B", "C", "D"};

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns an empty string when no folder could be made. mkdtemp replaces the six X characters in
// place, which is why it gets the string's own writable buffer.
std::string TempFolder(const char* pszPrefix)
{
    std::string folder = (std::filesystem::temp_directory_path() / (std::string(pszPrefix) + "-XXXXXX")).string();
    return mkdtemp(folder.data()) ? folder : std::string();
}

// Names fill row 0 from column 0 on, so the data of every sheet starts in row 1.
void Header(CXlsxEditor& editor, int sheet, std::initializer_list<const char*> names)
{
    int c = 0;
    for (const char* name : names)
        editor.SetText(sheet, 0, c++, name);
}

// A model file listing the tables, each a sheet of the workbook.
bool WriteModel(const std::string& home, const char* pszName, const std::string& workbook,
                std::initializer_list<const char*> tables, int nModelType)
{
    // The model's folder is its name below home, the place where MakeGlobalModel creates it before
    // calling.
    const std::string folder = home + "/" + pszName;
    CQuorModelFile model;
    if (!model.Load(pszName, home.c_str(), "Xlsx", TRUE, TRUE))
        return false;
    model.m_settings.m_ModelType.SetValue(nModelType);
    // The table's name is passed twice, as the table and as the sheet, so the two must agree in
    // the workbook.
    for (const char* table : tables)
        model.m_tables.Add(new CQuorModelFileTable(table, workbook.c_str(), table, folder.c_str(), true, 8,
                                                   COleDateTime::GetCurrentTime()));
    model.SortTables();
    return model.Save(model.m_strVersion, CQuorModelFile::kDefaultHeader, FALSE) != FALSE;
}

// Four plants beside a global model; the global tables empty but present.
std::string MakeGlobalModel(int nRowsPerPlant)
{
    // Writes the plants' workbooks and model files first, then the global ones. Every failure it
    // tests for gives an empty string, which the caller takes as no model.
    const std::string home = TempFolder("quor-global-bench");
    if (home.empty())
        return home;
    for (const char* plant : kPlants)
    {
        const std::string name = std::string("Plant") + plant;
        std::filesystem::create_directories(home + "/" + name);
        const std::string book = home + "/" + name + "/Plant.xlsx";
        CXlsxEditor editor;
        // The first sheet has index 0, which the Header call and the row loop rely on; AddSheet
        // gives the index of SELL.
        editor.CreateNew("BUY");
        const int sell = editor.AddSheet("SELL");
        Header(editor, 0, {"ROWNAMES", "TEXT", "COST", "MIN", "MAX"});
        Header(editor, sell, {"ROWNAMES", "TEXT", "PRICE", "MIN", "MAX"});
        for (int r = 1; r <= nRowsPerPlant; ++r)
        {
            // Tags of three characters: the plants share them.
            CString code, text;
            // Row 4095 gives FFF, row 4096 gives 000 and row 4097 gives 001 again. With 2,500 rows
            // per plant the codes are unique within a plant; with 10,000 they repeat, and 001
            // stands in rows 1, 4097 and 8193.
            code.Format("%03X", r % 4096);
            code = code.Left(3);
            text.Format("Material %d", r);
            // BUY and SELL get the same rows. Column 3, MIN, is left blank. Row 20 has the cost or
            // price 50 + 3 = 53 and the MAX 100 + 7 = 107.
            for (int sheet : {0, sell})
            {
                editor.SetText(sheet, r, 0, code);
                editor.SetText(sheet, r, 1, text);
                editor.SetNumber(sheet, r, 2, 50 + r % 17);
                editor.SetNumber(sheet, r, 4, 100 + r % 13);
            }
        }
        if (!editor.SaveAs(book.c_str()) || !WriteModel(home, name.c_str(), book, {"BUY", "SELL"}, MODELTYPE_STANDARD))
            return std::string();
    }
    std::filesystem::create_directories(home + "/Global");
    const std::string book = home + "/Global/Global.xlsx";
    CXlsxEditor editor;
    editor.CreateNew("MODELS");
    Header(editor, 0, {"ROWNAMES", "TEXT"});
    int r = 1;
    for (const char* plant : kPlants)
    {
        // The row number moves on only in the second call, so the tag and the text land in the
        // same row: A beside PlantA.
        editor.SetText(0, r, 0, plant);
        editor.SetText(0, r++, 1, CString("Plant") + plant);
    }
    const int markets = editor.AddSheet("MARKETS");
    Header(editor, markets, {"ROWNAMES", "TEXT"});
    editor.SetText(markets, 1, 0, "M");
    editor.SetText(markets, 1, 1, "Market");
    // The model file below lists these four tables, so their sheets must exist, though they hold
    // nothing but the header row.
    for (const char* table : {"SUPPLY", "GSUPPLY", "DEMAND", "DEMALLOC"})
        Header(editor, editor.AddSheet(table), {"ROWNAMES", "TEXT", "COST", "MIN", "MAX"});
    if (!editor.SaveAs(book.c_str()) ||
        !WriteModel(home, "Global", book, {"MODELS", "MARKETS", "SUPPLY", "GSUPPLY", "DEMAND", "DEMALLOC"},
                    MODELTYPE_GLOBAL))
        return std::string();
    return home;
}

// Lets the check run to its end without a window: each message is counted, not shown, and answered
// with TRUE.
class CSilentReporter : public CGlobalCheckReporter
{
public:
    CSilentReporter() : CGlobalCheckReporter(FALSE) {}
    int nProblems = 0;

protected:
    BOOL Tell(const CString&) override { return ++nProblems, TRUE; }
};

// Each iteration takes the wizard from opening to saving on a restored workbook, with a stopwatch
// of its own for every stage.
void GlobalSupply(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    // N must be a multiple of 4, because the wizard's row count is compared with N itself: 10,000
    // gives four plants of 2,500.
    const std::string home = MakeGlobalModel(rows / 4);
    if (home.empty())
        return state.SkipWithError("the global model could not be made");
    // No message box may wait for an answer during an unattended run.
    EnableMessageBoxes(FALSE);
    CXlsxEditor::SetOfficeProgramForTesting("/nonexistent/soffice");
    const std::string book = home + "/Global/Global.xlsx";
    const std::string kept = home + "/Global.kept.xlsx";
    // The save at the end of an iteration changes the workbook, so an untouched copy is kept
    // outside the model's folder and copied back before each iteration.
    std::filesystem::copy_file(book, kept);
    CWizardOptions options;
    InitWizardOptions(options);
    options.Home.HomeDirectory = home.c_str();
    double open = 0, build = 0, sort = 0, verify = 0, save = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::copy_file(kept, book, std::filesystem::copy_options::overwrite_existing);
        // Loaded after the copy has been restored and with the timer paused, so open_s covers the
        // making of the wizard alone.
        CQuorModelFile model;
        model.Load("Global", home.c_str(), "Xlsx", TRUE, TRUE);
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        CGlobalSDWizard wizard(&model, nullptr, &options, FALSE);
        open += Since(start);
        // A wizard that read fewer rows would give times that look good and mean nothing, so the
        // total over all plants is checked first.
        if (wizard.m_bFailed || wizard.m_localBuyRows.GetSize() != rows)
        {
            state.SkipWithError("the wizard did not read the plants' BUY tables");
            // SkipWithError does not end a ranged loop by itself. The break also leads to the
            // counters and the clean-up after the loop, which a return would pass over.
            break;
        }
        start = std::chrono::steady_clock::now();
        // The stages depend on each other: this fills the supply rows that are then sorted,
        // checked and saved. Each stage restarts the clock, so their times do not overlap.
        BuildSupplyFromLocalBuy(wizard);
        build += Since(start);
        start = std::chrono::steady_clock::now();
        SortGlobalSupplyRecordsByPlant(wizard.m_supplyRows);
        sort += Since(start);
        start = std::chrono::steady_clock::now();
        CSilentReporter reporter;
        VerifyGlobalSupply(wizard, reporter);
        verify += Since(start);
        start = std::chrono::steady_clock::now();
        if (!wizard.SaveGlobalSupplyDemandTables())
        {
            state.SkipWithError("the save failed");
            break;
        }
        save += Since(start);
    }
    using benchmark::Counter;
    // kAvgIterations makes the library divide the sum by the number of iterations, so the stages
    // are added up undivided.
    state.counters["open_s"] = Counter(open, Counter::kAvgIterations);
    state.counters["build_s"] = Counter(build, Counter::kAvgIterations);
    state.counters["sort_s"] = Counter(sort, Counter::kAvgIterations);
    state.counters["verify_s"] = Counter(verify, Counter::kAvgIterations);
    state.counters["save_s"] = Counter(save, Counter::kAvgIterations);
    if (std::getenv("QUOR_BENCH_KEEP"))
        std::printf("global model: %s\n", home.c_str());
    else
        std::filesystem::remove_all(home);
    CXlsxEditor::SetOfficeProgramForTesting("");
}

// Makes one results file before the loop and reads it in every iteration, first through the wizard
// and then with sqlite3, so both times come from the same data.
void SolutionStatus(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string folder = TempFolder("quor-status-bench");
    const std::string results = folder + "/Results.Mdb";
    const std::string script = folder + "/make.sql";
    {
        FILE* sql = std::fopen(script.c_str(), "w");
        if (!sql)
            return state.SkipWithError("no script");
        // The text passes through fprintf, so every percent sign meant for SQL is doubled and only
        // the %d of the recursion takes rows. The marginal values have both signs and, ending in
        // .5, are never zero: i = 1 gives 7919 - 10005.5 = -2086.5, i = 2 gives 5832.5 and i = 3
        // gives 3746 - 10005.5 = -6259.5. By absolute value these sort as 3, 2, 1, unlike their
        // signed order.
        std::fprintf(sql,
                     "CREATE TABLE PrSolution (SolutionID INTEGER, Description TEXT);"
                     "INSERT INTO PrSolution VALUES (1, 'run');"
                     "CREATE TABLE PrSolutionStatus (StatusID INTEGER, Description TEXT);"
                     "INSERT INTO PrSolutionStatus VALUES (1, 'Optimal');"
                     "CREATE TABLE PrCase (SolutionID INTEGER, Description TEXT, CaseID INTEGER, Passes INTEGER, "
                     "SolutionStatus INTEGER, ObjectiveFunction DOUBLE);"
                     "INSERT INTO PrCase VALUES (1, 'Base', 1, 3, 1, 1234.5);"
                     "CREATE TABLE PrPeriod (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, Tag TEXT, "
                     "Description TEXT);"
                     "INSERT INTO PrPeriod VALUES (1, 1, 1, '1', 'One');"
                     "CREATE TABLE PrQuorMsg (SolutionID INTEGER, CaseID INTEGER, Pass INTEGER, MessageText TEXT);"
                     "INSERT INTO PrQuorMsg VALUES (1, 1, -1, 'done');"
                     "CREATE TABLE PrPrimalRow (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, RowName TEXT, "
                     "Activity DOUBLE, LoRHS DOUBLE, HiRHS DOUBLE, MarginalValue DOUBLE);"
                     "INSERT INTO PrPrimalRow VALUES (1, 1, 1, 'OBJFN', 0, NULL, NULL, 1);"
                     "CREATE TABLE PrPrimalColumn (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, ColumnName "
                     "TEXT, Activity DOUBLE, LoBound DOUBLE, HiBound DOUBLE, MarginalValue DOUBLE);"
                     "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %d) "
                     "INSERT INTO PrPrimalColumn SELECT 1, 1, 1, printf('C%%07d', i), i * 0.5, 0, 1000, "
                     "((i * 7919) %% 20011) - 10005.5 FROM c;",
                     rows);
        // Closing writes out what is still buffered; sqlite3 reads the script right after this.
        std::fclose(sql);
    }
    if (std::system(("sqlite3 '" + results + "' < '" + script + "'").c_str()) != 0)
        return state.SkipWithError("sqlite3 could not make the results file");
    EnableMessageBoxes(FALSE);
    CWizardOptions options;
    InitWizardOptions(options);
    CQuorModelFile model;
    // The wizard is handed the model and no results file name, so the folder that holds
    // Results.Mdb is set here.
    model.SetModelDirectory(folder.c_str());
    double open = 0, sorted = 0, lists = 0, sqlite = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        CSolutionStatusWizard wizard(&model, nullptr, &options, TRUE);
        open += Since(start);
        // Each generated column has to arrive as one record; otherwise the times would not be
        // comparable with the query's.
        if (wizard.m_bFailed || wizard.m_primalColumns.GetSize() != rows)
        {
            state.SkipWithError("the wizard did not read the columns");
            break;
        }
        start = std::chrono::steady_clock::now();
        wizard.m_primalColumns.SortByMarginal();
        wizard.m_primalRows.SortByMarginal();
        sorted += Since(start);
        start = std::chrono::steady_clock::now();
        // Comes after the sorting, so the lists are built from the sorted arrays.
        const CSolutionStatusContent content = BuildSolutionStatus(wizard, 1, CString());
        lists += Since(start);
        // Uses the result, so that the compiler cannot treat building the lists as work without
        // effect.
        benchmark::DoNotOptimize(content.columns.size());
        start = std::chrono::steady_clock::now();
        // The output is thrown away, but starting the shell and the program and opening the
        // database are part of sqlite_s.
        std::system(("sqlite3 '" + results +
                     "' \"SELECT ColumnName, MarginalValue FROM PrPrimalColumn WHERE SolutionID = 1 AND CaseID = 1 "
                     "ORDER BY abs(MarginalValue) DESC\" > /dev/null")
                        .c_str());
        sqlite += Since(start);
    }
    using benchmark::Counter;
    state.counters["open_s"] = Counter(open, Counter::kAvgIterations);
    state.counters["sort_s"] = Counter(sorted, Counter::kAvgIterations);
    state.counters["lists_s"] = Counter(lists, Counter::kAvgIterations);
    state.counters["sqlite_s"] = Counter(sqlite, Counter::kAvgIterations);
    // Compares the sums of all iterations. The lower limit keeps the divisor above zero when the
    // loop broke off before the first query.
    state.counters["ratio"] = (open + sorted + lists) / std::max(sqlite, 1e-9);
    std::filesystem::remove_all(folder);
}
} // namespace

// These are total BUY rows: 2,500 and 10,000 for each plant. The iteration count is fixed, so the
// library does not repeat the slow saves to reach its own minimum time.
BENCHMARK(GlobalSupply)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SolutionStatus)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
