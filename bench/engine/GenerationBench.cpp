// Matrix generation of the engine library (libquorengine.so) against the
// solve of the matrix it writes and against glpsol's translation of an
// equivalent MathProg model (glpsol --check: generation only), on standard
// models of growing size written at run time into a temporary folder: U
// process units, each a submodel table of 40 vectors over the shared crude
// and 20 products of its own with a capacity row, the products sold. U = 10,
// 100 and 1000 gives about 210, 2,100 and 21,000 rows and 600, 6,000 and
// 60,000 columns.
//
// Each size reports, as counters: gen_s (QUORMG1 through the program's
// loader: every table read through the host from the workbook on disk, the
// matrix, the table cache and the model index written), solve_s (the solve
// entry's LOAD and LP step on that matrix), glpsol_s (glpsol --check on the
// twin), each the fastest of the iterations, and nonzeros.
// Goals: generation at least 5x faster than glpsol's translation and below
// the solve time, its cost growing linearly with the coefficients.
//
// Run by hand: BUILD/bench/engine/bench_engine_generation; the workbook of
// the largest size takes a minute or two to write before its first run.
// QUOR_BENCH_GENERATION_HOME names a folder that keeps the models between
// runs (each written there once), so that a run under callgrind need not
// write the workbooks. The instruction counts of bench/README.md come from
//   QUOR_BENCH_GENERATION_HOME=/tmp/gen valgrind --tool=callgrind
//     --toggle-collect=QUORMG1 --toggle-collect='SolveLp*'
//     bench_engine_generation --benchmark_filter=/1000
// (one command line), QUORMG1 and SolveLp read from callgrind_annotate
// --inclusive=yes.

#include <benchmark/benchmark.h>

#include "app/core/QUOR32App.h"
#include "app/core/Services.h"
#include "engine/EngineLibraries.h"
#include "engine/EngineMessages.h"
#include "engine/HostCallbackTable.h"
#include "engine/HostRunControl.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Process.h"
#include "platform/workbook/XlsxEditor.h"
#include "solvers/SolveLp.h"
#include "tables/worksheet/WksFile.h"
#include "tables/WksTbl.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kVectors = 40;
constexpr int kProducts = 20;

// A three-character code from a number in base 36; the crude is ZZZ, the
// last code, which no unit or product of the sizes here reaches.
std::string Code(int n)
{
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s(3, '0');
    for (int i = 2; i >= 0; --i)
    {
        s[static_cast<std::size_t>(i)] = kDigits[n % 36];
        n /= 36;
    }
    return s;
}

std::string Product(int unit, int p)
{
    return Code(unit * kProducts + p);
}

double Cost(int unit, int v)
{
    return 1.0 + (unit * 7 + v * 3) % 11 * 0.25;
}
double Price(int unit, int p)
{
    return 14.0 + (unit * 5 + p * 13) % 17 * 0.5;
}
double Capacity(int unit)
{
    return 50.0 + unit % 13 * 10.0;
}

struct ModelFiles
{
    fs::path home;
    std::string name;
};

// Writes the model folder of U units: QuorModel.qorx, Tables.xlsx and the
// MathProg twin.
ModelFiles WriteModel(int units)
{
    ModelFiles m;
    const char* keep = std::getenv("QUOR_BENCH_GENERATION_HOME");
    m.home = keep != nullptr && *keep != '\0' ? fs::path(keep)
                                              : fs::temp_directory_path() /
                                                    ("quor-bench-generation-" + std::to_string(::getpid()));
    m.name = "GEN" + std::to_string(units);
    const fs::path folder = m.home / m.name;
    if (keep != nullptr && *keep != '\0' && fs::exists(folder / "twin.dat"))
        return m;
    fs::create_directories(folder);
    CXlsxEditor x;
    x.CreateNew("BUY");
    auto text = [&](int s, int r, int c, const std::string& t) { x.SetText(s, r, c, CString(t.c_str())); };
    text(0, 0, 0, "ROWNAMES");
    text(0, 0, 1, "COST");
    text(0, 1, 0, "ZZZ");
    x.SetNumber(0, 1, 1, 10);
    const int sell = x.AddSheet("SELL");
    text(sell, 0, 0, "ROWNAMES");
    text(sell, 0, 1, "PRICE");
    const int caps = x.AddSheet("CAPS");
    text(caps, 0, 0, "ROWNAMES");
    text(caps, 0, 1, "MAX");
    const int submods = x.AddSheet("SUBMODS");
    text(submods, 0, 0, "ROWNAMES");
    text(submods, 0, 1, "TEXT");
    std::string qorx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration>\n  <Version>18.2.0</Version>\n"
                       "  <Tables>\n";
    auto table = [&](const std::string& name, int kind) {
        qorx += "    <Table>\n      <Name>" + name + "</Name>\n      <File>Tables.xlsx[" + name +
                "]</File>\n      <Enabled>1</Enabled>\n      <TableType>" + std::to_string(kind) +
                "</TableType>\n    </Table>\n";
    };
    table("BUY", 8);
    table("SELL", 8);
    table("CAPS", 9);
    table("SUBMODS", 9);
    // The twin indexes each unit's products by (unit, k), so that its
    // translation is linear in the coefficients, as the tables are.
    std::string mod = "set U; set V; set K; param yield{U, V, K} default 0; param cost{U, V};\n"
                      "param price{U, K}; param cap{U};\n"
                      "var buy >= 0; var x{U, V} >= 0; var sell{U, K} >= 0;\n"
                      "maximize margin: sum{u in U, k in K} price[u, k] * sell[u, k] - 10 * buy"
                      " - sum{u in U, v in V} cost[u, v] * x[u, v];\n"
                      "s.t. crude: sum{u in U, v in V} x[u, v] <= buy;\n"
                      "s.t. product{u in U, k in K}: sell[u, k] <= sum{v in V} yield[u, v, k] * x[u, v];\n"
                      "s.t. capacity{u in U}: sum{v in V} x[u, v] <= cap[u];\nend;\n";
    std::string dat = "data;\nset V :=";
    for (int v = 0; v < kVectors; ++v)
        dat += " V" + std::to_string(v);
    dat += ";\nset U :=";
    for (int u = 0; u < units; ++u)
        dat += " S" + Code(u);
    dat += ";\nset K :=";
    for (int k = 0; k < kProducts; ++k)
        dat += " K" + std::to_string(k);
    std::string prices = "param price :=", caps_ = "param cap :=", costs = "param cost :=", yields = "param yield :=";
    for (int u = 0; u < units; ++u)
    {
        const std::string unit = "S" + Code(u);
        text(submods, u + 1, 0, unit);
        text(submods, u + 1, 1, "unit " + std::to_string(u));
        text(caps, u + 1, 0, "C" + Code(u));
        x.SetNumber(caps, u + 1, 1, Capacity(u));
        caps_ += " " + unit + " " + std::to_string(Capacity(u));
        for (int p = 0; p < kProducts; ++p)
        {
            const int row = u * kProducts + p + 1;
            text(sell, row, 0, Product(u, p));
            x.SetNumber(sell, row, 1, Price(u, p));
            prices += " " + unit + " K" + std::to_string(p) + " " + std::to_string(Price(u, p));
        }
        const int s = x.AddSheet(CString(unit.c_str()));
        text(s, 0, 0, "ROWNAMES");
        text(s, 1, 0, "VBALZZZ");
        for (int p = 0; p < kProducts; ++p)
            text(s, 2 + p, 0, "VBAL" + Product(u, p));
        text(s, 2 + kProducts, 0, "CCAP" + Code(u));
        text(s, 3 + kProducts, 0, "OBJFN");
        for (int v = 0; v < kVectors; ++v)
        {
            const std::string vec = "V" + std::to_string(v);
            text(s, 0, v + 1, vec);
            x.SetNumber(s, 1, v + 1, 1);
            x.SetNumber(s, 2 + v % kProducts, v + 1, -0.6);
            x.SetNumber(s, 2 + (v + 7) % kProducts, v + 1, -0.3);
            x.SetNumber(s, 2 + kProducts, v + 1, 1);
            x.SetNumber(s, 3 + kProducts, v + 1, -Cost(u, v));
            costs += " " + unit + " " + vec + " " + std::to_string(Cost(u, v));
            yields += " " + unit + " " + vec + " K" + std::to_string(v % kProducts) + " 0.6";
            yields += " " + unit + " " + vec + " K" + std::to_string((v + 7) % kProducts) + " 0.3";
        }
        table(unit, 7);
    }
    x.SaveAs(CString((folder / "Tables.xlsx").string().c_str()));
    qorx += "  </Tables>\n  <Settings>\n    <Setting>\n      <Name>VOLBASIS</Name>\n      <Value>1</Value>\n"
            "    </Setting>\n  </Settings>\n</QuorConfiguration>\n";
    std::ofstream(folder / "QuorModel.qorx") << qorx;
    std::ofstream(folder / "twin.mod") << mod;
    std::ofstream(folder / "twin.dat") << dat << ";\n" << prices << ";\n" << caps_ << ";\n" << costs << ";\n"
                                       << yields << ";\nend;\n";
    std::ofstream(folder / "CONFIG.LPS") << "PROBLEM       =MPSPROB.MPS\nSOLUTION      =SOLUTION.FIL\n"
                                            "MIN-MAX       =MAX\nILAST = 0\n";
    return m;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_Generation(benchmark::State& state)
{
    const int units = static_cast<int>(state.range(0));
    Services::Get().ResetToHeadless();
    InstallWorksheetTableReaders();
    EnableMessageBoxes(FALSE);
    theApp.m_bUnattended = true;
    const ModelFiles m = WriteModel(units);
    GetProgramOptions().HomeDirectory = CString(m.home.string().c_str());
    GetProgramOptions().Model = CString(m.name.c_str());
    if (!theApp.LoadModel())
    {
        state.SkipWithError("the model cannot be opened");
        return;
    }
    theApp.m_model->m_settings.m_UseCplex.SetValue(1);
    theApp.m_model->m_settings.m_LPMatrixRows.SetValue(1000000);
    theApp.m_model->m_settings.m_LPMatrixColumns.SetValue(1000000);
    QuorEngineParameterBlock& p = GetHostArea().parameters;
    std::memset(p.homeDirectory, 0, sizeof p.homeDirectory);
    std::strncpy(p.homeDirectory, m.home.c_str(), sizeof p.homeDirectory - 1);
    p.modelType = 0;
    p.modelTables = std::max(500, units + 10);
    if (std::getenv("QUOR_ENGINE_LIBRARY") == nullptr)
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    if (!GetEngineLibraries().LoadEdition(EngineEdition::Standard))
    {
        state.SkipWithError("the engine library cannot be loaded");
        return;
    }
    theApp.SetIdle(FALSE);  // a run is active: the pump does not answer stop
    const EngineEntries& e = GetEngineLibraries().Entries(EngineEdition::Standard);
    std::string model(kModelNameWidth, ' ');
    model.replace(0, m.name.size(), m.name);
    const std::string folder = (m.home / m.name).string();
    double gen = 1e30, solve = 1e30, glpsol = 1e30;
    for (auto _ : state)
    {
        // Every generation reads the workbook from disk, as a run's first does.
        state.PauseTiming();
        ReleaseWksFileCache(TRUE);
        state.ResumeTiming();
        auto t = std::chrono::steady_clock::now();
        const EngineCallResult r = CallEngineEntry([&] {
            return e.generate(kProblemSizeWord, kProblemSizeWidth, model.data(), kModelNameWidth,
                              &GetHostArea().callbacks, &GetHostArea().parameters);
        });
        gen = std::min(gen, Seconds(t));
        if (r.result != 0)
        {
            const CEngineMessageList& messages = GetEngineMessages();
            static std::string why;
            why = "generation failed: " + std::to_string(r.result);
            if (messages.GetSize() > 0)
                why += " " + messages.GetAt(0).m_strMessage.str() + " " + messages.GetAt(0).m_strRow.str();
            state.SkipWithError(why.c_str());
            break;
        }
        state.PauseTiming();
        fs::remove(fs::path(folder) / "lpcommon.sol");
        t = std::chrono::steady_clock::now();
        SolveLp(folder.c_str(), "nul", "LOAD", false);
        SolveLp(folder.c_str(), "nul", "", false);
        solve = std::min(solve, Seconds(t));
        t = std::chrono::steady_clock::now();
        CProcess glp;
        ProcessOptions options;
        options.stdoutFile = CString((fs::path(folder) / "glpsol.log").string().c_str());
        options.stdinFromNull = TRUE;
        if (glp.StartUtf8("glpsol", {"--check", "-m", folder + "/twin.mod", "-d", folder + "/twin.dat"}, options))
            glp.Wait(INFINITE);
        glpsol = std::min(glpsol, Seconds(t));
        state.ResumeTiming();
    }
    state.counters["gen_s"] = gen;
    state.counters["solve_s"] = solve;
    state.counters["glpsol_s"] = glpsol;
    state.counters["rows"] = units * (kProducts + 1) + 2;
    state.counters["columns"] = units * (kVectors + kProducts) + 1;
    theApp.SetIdle(TRUE);
    GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
    ReleaseWksFileCache(TRUE);
    const char* keep = std::getenv("QUOR_BENCH_GENERATION_HOME");
    std::error_code ec;
    if (keep == nullptr || *keep == '\0')
        fs::remove_all(m.home, ec);
}

BENCHMARK(BM_Generation)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
