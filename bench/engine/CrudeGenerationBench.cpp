// Matrix generation of crude models from the crude tables against the same
// LP written as plain submodels, and against glpsol's translation of the
// MathProg twin (glpsol --check): 30 crudes, 4 crude units sharing one
// vacuum tower, 20 cuts (the last six from the vacuum tower); standard, and
// periodic over 12 periods. Both forms are written at run time into a
// temporary folder: CRUDE (CRDDISTL, CRDCUTS, ASSAYS) and PLAIN (SUBMODS
// with a submodel SCDn per unit whose columns are the crudes, its rows what
// the crude generation makes of the assays).
//
// Rounds (QUOR_BENCH_ROUNDS, default 11) interleave the three figures: a
// generation of the crude form, one of the plain form (QUORMG1 or PQRSMG1
// through the program's loader, every table read from the workbook on disk)
// and glpsol --check on the twin (a whole process). Counters: the medians
// crude_s, plain_s and glpsol_s, and the medians of the rounds' ratios,
// ratio (crude / plain, with ratio_min and ratio_max) and glpsol_x (glpsol
// / crude, with glpsol_x_min and glpsol_x_max).
// Goals: the crude form at most 1.2x the plain one, and at least 5x faster
// than glpsol's translation.
//
// Run by hand: BUILD/bench/engine/bench_engine_crude_generation.
// QUOR_BENCH_CRUDE_HOME names a folder that keeps both models with their
// matrices (one subfolder per number of periods), to compare them, or to
// time each generation as a whole process (bench_engine_generate_once
// HOME/PERIODS --model CRUDE PERIODS).

#include <benchmark/benchmark.h>

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "bench/common/GeneratedModel.h"
#include "bench/engine/GenerationHost.h"
#include "host/EngineLibraries.h"
#include "host/KeptTableCells.h"
#include "host/TableReadCache.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/os/MemoryTuning.h"
#include "platform/os/Process.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/worksheet/WksFile.h"
#include "tables/WksTbl.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kCrudes = 30, kUnits = 4, kCuts = 20, kVacuumCuts = 6;

std::string Two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}
std::string Crude(int c)
{
    return "C" + Two(c);
}
std::string Cut(int k)
{
    return "K" + Two(k);
}
std::string Unit(int u)
{
    return "CD" + std::to_string(u);
}
// Crude c's yield of cut k: shares that sum to 1.
double Yield(int c, int k)
{
    double sum = 0;
    for (int j = 0; j < kCuts; ++j)
        sum += 1 + (c + j) % 5;
    return (1 + (c + k) % 5) / sum;
}
double VacuumFeed(int c)
{
    double v = 0;
    for (int k = kCuts - kVacuumCuts; k < kCuts; ++k)
        v += Yield(c, k);
    return v;
}

// Writes home/name: the workbook, the model file and (once) the twin.
void WriteModel(const fs::path& folder, bool crudeTables, int periods)
{
    fs::create_directories(folder);
    CXlsxEditor x;
    x.CreateNew("BUY");
    auto text = [&](int s, int r, int c, const std::string& t) { x.SetText(s, r, c, CString(t.c_str())); };
    std::string qorx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration>\n  <Version>18.2.0</Version>\n"
                       "  <Tables>\n";
    auto table = [&](const std::string& name, int kind)
    {
        qorx += "    <Table>\n      <Name>" + name + "</Name>\n      <File>Tables.xlsx[" + name +
                "]</File>\n      <Enabled>1</Enabled>\n      <TableType>" + std::to_string(kind) +
                "</TableType>\n    </Table>\n";
    };
    text(0, 0, 0, "ROWNAMES");
    text(0, 0, 1, "COST");
    text(0, 0, 2, "MAX");
    for (int c = 0; c < kCrudes; ++c)
    {
        text(0, c + 1, 0, Crude(c));
        x.SetNumber(0, c + 1, 1, 50 + 0.3 * c);
        x.SetNumber(0, c + 1, 2, 100);
    }
    table("BUY", 8);
    const int sell = x.AddSheet("SELL");
    text(sell, 0, 0, "ROWNAMES");
    text(sell, 0, 1, "PRICE");
    for (int k = 0; k < kCuts; ++k)
    {
        text(sell, k + 1, 0, Cut(k));
        x.SetNumber(sell, k + 1, 1, 55 + k);
    }
    table("SELL", 8);
    const int caps = x.AddSheet("CAPS");
    text(caps, 0, 0, "ROWNAMES");
    text(caps, 0, 1, "MAX");
    for (int u = 0; u < kUnits; ++u)
    {
        text(caps, u + 1, 0, "C" + Unit(u));
        x.SetNumber(caps, u + 1, 1, 500);
    }
    text(caps, kUnits + 1, 0, "CVT1");
    x.SetNumber(caps, kUnits + 1, 1, 400);
    table("CAPS", 9);
    const int submods = x.AddSheet("SUBMODS");
    text(submods, 0, 0, "ROWNAMES");
    text(submods, 0, 1, "TEXT");
    for (int u = 0; u < kUnits; ++u)
    {
        text(submods, u + 1, 0, "S" + Unit(u));
        text(submods, u + 1, 1, "Crude unit " + std::to_string(u));
    }
    table("SUBMODS", 9);
    if (crudeTables)
    {
        const int distl = x.AddSheet("CRDDISTL");
        text(distl, 0, 0, "ROWNAMES");
        text(distl, 1, 0, "ATMTWR");
        text(distl, 2, 0, "VACTWR");
        for (int u = 0; u < kUnits; ++u)
        {
            text(distl, 0, u + 1, Unit(u));
            x.SetNumber(distl, 1, u + 1, u + 1);
            x.SetNumber(distl, 2, u + 1, 1);
        }
        table("CRDDISTL", 4);
        const int cuts = x.AddSheet("CRDCUTS");
        text(cuts, 0, 0, "ROWNAMES");
        text(cuts, 0, 1, "TYPE");
        for (int k = 0; k < kCuts; ++k)
        {
            text(cuts, k + 1, 0, Cut(k));
            x.SetNumber(cuts, k + 1, 1, k < kCuts - kVacuumCuts ? 1 : k + 1 < kCuts ? 2 : 3);
        }
        table("CRDCUTS", 4);
        const int assays = x.AddSheet("ASSAYS");
        text(assays, 0, 0, "ROWNAMES");
        for (int k = 0; k < kCuts; ++k)
            text(assays, k + 1, 0, "VBAL" + Cut(k));
        text(assays, kCuts + 1, 0, "OBJFN");
        for (int c = 0; c < kCrudes; ++c)
        {
            text(assays, 0, c + 1, Crude(c));
            for (int k = 0; k < kCuts; ++k)
                x.SetNumber(assays, k + 1, c + 1, Yield(c, k));
            x.SetNumber(assays, kCuts + 1, c + 1, -0.5);
        }
        table("ASSAYS", 2);
    }
    else
        for (int u = 0; u < kUnits; ++u)
        {
            const std::string name = "S" + Unit(u);
            const int s = x.AddSheet(CString(name.c_str()));
            text(s, 0, 0, "ROWNAMES");
            int row = 1;
            for (int c = 0; c < kCrudes; ++c)
                text(s, row++, 0, "VBAL" + Crude(c));
            for (int k = 0; k < kCuts; ++k)
                text(s, row++, 0, "VBAL" + Cut(k));
            text(s, row++, 0, "CCAP" + Unit(u));
            text(s, row++, 0, "CCAPVT1");
            text(s, row++, 0, "OBJFN");
            for (int c = 0; c < kCrudes; ++c)
            {
                text(s, 0, c + 1, Crude(c));
                x.SetNumber(s, c + 1, c + 1, 1);
                for (int k = 0; k < kCuts; ++k)
                    x.SetNumber(s, kCrudes + k + 1, c + 1, -Yield(c, k));
                x.SetNumber(s, kCrudes + kCuts + 1, c + 1, 1);
                x.SetNumber(s, kCrudes + kCuts + 2, c + 1, VacuumFeed(c));
                x.SetNumber(s, kCrudes + kCuts + 3, c + 1, -0.5);
            }
            table(name, 7);
        }
    std::string settings = "    <Setting>\n      <Name>VOLBASIS</Name>\n      <Value>1</Value>\n    </Setting>\n";
    if (periods > 0)
    {
        const int p = x.AddSheet("PERIODS");
        text(p, 0, 0, "ROWNAMES");
        text(p, 0, 1, "LEN");
        for (int t = 0; t < periods; ++t)
        {
            text(p, t + 1, 0, std::string(1, "ABCDEFGHIJKLMNOPQRST"[t]));
            x.SetNumber(p, t + 1, 1, 30);
        }
        table("PERIODS", 10);
        settings += "    <Setting>\n      <Name>ModelType</Name>\n      <Value>1</Value>\n    </Setting>\n";
    }
    x.SaveAs(CString((folder / "Tables.xlsx").string().c_str()));
    qorx += "  </Tables>\n  <Settings>\n" + settings + "  </Settings>\n</QuorConfiguration>\n";
    std::ofstream(folder / "QuorModel.qorx") << qorx;

    // The twin: the same problem in every period.
    std::ofstream mod(folder / "twin.mod");
    mod << "set C; set U; set K; set T; param yield{C, K}; param vac{C}; param cost{C}; param price{K};\n"
           "var buy{T, C} >= 0, <= 100; var x{T, U, C} >= 0; var sell{T, K} >= 0;\n"
           "maximize margin: sum{t in T} (sum{k in K} price[k] * sell[t, k] - sum{c in C} cost[c] * buy[t, c]"
           " - sum{u in U, c in C} 0.5 * x[t, u, c]);\n"
           "s.t. crude{t in T, c in C}: sum{u in U} x[t, u, c] <= buy[t, c];\n"
           "s.t. cut{t in T, k in K}: sell[t, k] <= sum{u in U, c in C} yield[c, k] * x[t, u, c];\n"
           "s.t. capacity{t in T, u in U}: sum{c in C} x[t, u, c] <= 500;\n"
           "s.t. vacuum{t in T}: sum{u in U, c in C} vac[c] * x[t, u, c] <= 400;\nend;\n";
    std::ofstream dat(folder / "twin.dat");
    dat << "data;\nset C :=";
    for (int c = 0; c < kCrudes; ++c)
        dat << " " << Crude(c);
    dat << ";\nset U :=";
    for (int u = 0; u < kUnits; ++u)
        dat << " " << Unit(u);
    dat << ";\nset K :=";
    for (int k = 0; k < kCuts; ++k)
        dat << " " << Cut(k);
    dat << ";\nset T :=";
    for (int t = 0; t < std::max(periods, 1); ++t)
        dat << " " << t + 1;
    dat << ";\nparam yield :=";
    for (int c = 0; c < kCrudes; ++c)
        for (int k = 0; k < kCuts; ++k)
            dat << " " << Crude(c) << " " << Cut(k) << " " << Yield(c, k);
    dat << ";\nparam vac :=";
    for (int c = 0; c < kCrudes; ++c)
        dat << " " << Crude(c) << " " << VacuumFeed(c);
    dat << ";\nparam cost :=";
    for (int c = 0; c < kCrudes; ++c)
        dat << " " << Crude(c) << " " << 50 + 0.3 * c;
    dat << ";\nparam price :=";
    for (int k = 0; k < kCuts; ++k)
        dat << " " << Cut(k) << " " << 55 + k;
    dat << ";\nend;\n";
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// glpsol --check on the twin, a whole process; a negative value when it
// cannot be started.
double GlpsolCheckSeconds(const fs::path& folder)
{
    const auto t = std::chrono::steady_clock::now();
    CProcess glp;
    ProcessOptions options;
    options.stdoutFile = CString((folder / "glpsol.log").string().c_str());
    options.stdinFromNull = TRUE;
    if (!glp.StartUtf8(
            "glpsol", {"--check", "-m", (folder / "twin.mod").string(), "-d", (folder / "twin.dat").string()}, options))
        return -1;
    glp.Wait(INFINITE);
    return Seconds(t);
}

// One generation of the model, opened anew; a negative value when it fails.
double Generation(benchmark::State& state, const benchmodels::GeneratedModelFolder& m)
{
    std::string error;
    if (!benchmodels::OpenForGeneration(m, error))
    {
        state.SkipWithError(error.c_str());
        return -1;
    }
    ReleaseWksFileCache(TRUE);
    CTableReadCache::Get().Clear();
    CKeptTableCells::Get().SetEnabled(false);
    const auto t = std::chrono::steady_clock::now();
    if (benchmodels::GenerateMatrix(m) != 0)
    {
        state.SkipWithError(("the generation of " + m.name + " failed").c_str());
        return -1;
    }
    const double seconds = Seconds(t);
    theApp.SetIdle(TRUE);
    return seconds;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_CrudeGeneration(benchmark::State& state)
{
    const int periods = static_cast<int>(state.range(0));
    TuneMemoryAllocator();
    FixLocalTimeZone();
    Services::Get().ResetToHeadless();
    InstallWorksheetTableReaders();
    EnableMessageBoxes(FALSE);
    theApp.m_bUnattended = true;
    const char* keep = std::getenv("QUOR_BENCH_CRUDE_HOME");
    const bool kept = keep != nullptr && *keep != '\0';
    const fs::path home = kept ? fs::path(keep) / std::to_string(periods)
                               : fs::temp_directory_path() / ("quor-bench-crude-" + std::to_string(::getpid()));
    benchmodels::GeneratedModelFolder crude, plain;
    crude.home = plain.home = home;
    crude.name = "CRUDE";
    plain.name = "PLAIN";
    crude.periods = plain.periods = periods;
    WriteModel(crude.Folder(), true, periods);
    WriteModel(plain.Folder(), false, periods);
    const char* roundsText = std::getenv("QUOR_BENCH_ROUNDS");
    const int rounds = std::max(1, roundsText != nullptr ? std::atoi(roundsText) : 11);
    std::vector<double> crudeSeconds, plainSeconds, glpsolSeconds, ratios, glpsolTimes;
    for (auto _ : state)
    {
        // A first round of each, not counted: the engine library's load and
        // the first touch of the workbooks.
        Generation(state, crude);
        Generation(state, plain);
        for (int r = 0; r < rounds && !state.error_occurred(); ++r)
        {
            const double c = Generation(state, crude), p = Generation(state, plain);
            const double g = GlpsolCheckSeconds(crude.Folder());
            if (state.error_occurred())
                break;
            if (g < 0)
            {
                state.SkipWithError("glpsol could not be started");
                break;
            }
            crudeSeconds.push_back(c);
            plainSeconds.push_back(p);
            glpsolSeconds.push_back(g);
            ratios.push_back(c / p);
            glpsolTimes.push_back(g / c);
        }
    }
    if (!state.error_occurred())
    {
        state.counters["crude_s"] = Median(crudeSeconds);
        state.counters["plain_s"] = Median(plainSeconds);
        state.counters["glpsol_s"] = Median(glpsolSeconds);
        state.counters["ratio"] = Median(ratios);
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
        state.counters["glpsol_x"] = Median(glpsolTimes);
        state.counters["glpsol_x_min"] = *std::min_element(glpsolTimes.begin(), glpsolTimes.end());
        state.counters["glpsol_x_max"] = *std::max_element(glpsolTimes.begin(), glpsolTimes.end());
    }
    GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
    GetEngineLibraries().ReleaseEdition(EngineEdition::Periodic);
    ReleaseWksFileCache(TRUE);
    std::error_code ec;
    if (!kept)
        fs::remove_all(home, ec);
}

} // namespace

BENCHMARK(BM_CrudeGeneration)->Arg(0)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
