// NEXF generation of pooling models of growing size, two ways.
//
// BM_NexfAgainstEngine: the model is written as the system's tables (a
// workbook of P copies of examples/Pooling's pool: two crudes into a pool
// with its sulphur and viscosity index recursed, a straight component; every
// pool and component may go into the two blends, which limit both
// qualities), the engine library generates its matrix and
// table cache (QUORMG1, every table read from the workbook), then the NEXF
// file is generated from them (GenerateNexfModel, as quor nlp calls it).
// Counters: engine_s and nexf_s, the CPU seconds of each, the fastest of the
// iterations, and their ratio. Goal: NEXF generation at most as long as the engine's, and
// four times the pools at most 4.5 times the time.
//
// BM_NexfGeneration: the generation alone on a matrix written as the engine
// writes it (MPS, error columns, guesses in the coefficients), the tables
// from memory, up to 1,600 pools.
//
// Each size is four times the one before, so the times show how generation
// grows with the model (linear searches over rows or columns would make it
// quadratic). Run by hand: BUILD/bench/nonlinear/bench_nonlinear_generation.
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "bench/common/GeneratedModel.h"
#include "bench/engine/GenerationHost.h"
#include "host/KeptTableCells.h"
#include "host/TableReadCache.h"
#include "model/ProgramSettings.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"
#include "formats/MpsFileIo.h"
#include "model/QuorModelFile.h"
#include "nonlinear/generation/NLPExport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <string>
#include <vector>

namespace
{

std::string Code(char first, int i)
{
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return std::string(1, first) + digits[(i / 36) % 36] + digits[i % 36];
}

struct Model
{
    std::filesystem::path folder;
    std::vector<std::string> pools;
};

Model WritePoolingModel(int pools)
{
    Model model;
    model.folder = std::filesystem::temp_directory_path() / ("quor-bench-nexf-" + std::to_string(pools));
    std::filesystem::create_directories(model.folder);
    CMpsFile m;
    std::map<std::string, CMpsCol*> cols;
    auto row = [&](const std::string& name, char type)
    { m.m_Rows.Add(new CMpsRow(name.c_str(), type, m.m_Rows.GetSize())); };
    auto coef = [&](const std::string& column, const std::string& r, double v)
    {
        CMpsCol*& c = cols[column];
        if (c == nullptr)
        {
            c = new CMpsCol(column.c_str(), m.m_Cols.GetSize());
            m.m_Cols.Add(c);
        }
        c->m_Values.Add(new CMpsRowVal(r.c_str(), v, c->m_Values.GetSize()));
    };
    row("OBJFN", 'N');
    for (int i = 0; i < pools; ++i)
    {
        const std::string p = Code('P', i), h = Code('H', i), l = Code('L', i), s = Code('M', i);
        const std::string g = Code('G', i), k = Code('K', i);
        model.pools.push_back(p);
        for (const std::string& v : {h, l, s, p})
            row("VBAL" + v, 'L');
        row("RBAL" + p, 'E');
        row("RSUL" + p, 'E');
        row("RVIS" + p, 'E');
        for (const std::string& b : {g, k})
        {
            row("EVBL" + b, 'E');
            row("XSUL" + b, 'G');
            row("NVIS" + b, 'L');
        }
        coef("PURC" + h, "OBJFN", -6);
        coef("PURC" + h, "VBAL" + h, -1);
        coef("PURC" + l, "OBJFN", -16);
        coef("PURC" + l, "VBAL" + l, -1);
        coef("PURC" + s, "OBJFN", -10);
        coef("PURC" + s, "VBAL" + s, -1);
        for (const auto& [feed, sul, vis] : {std::tuple{h, 3.0, 40.0}, std::tuple{l, 1.0, 60.0}})
        {
            const std::string c = "S" + p + feed;
            coef(c, "VBAL" + feed, 1);
            coef(c, "VBAL" + p, -1);
            coef(c, "RBAL" + p, -1);
            coef(c, "RSUL" + p, -sul);
            coef(c, "RVIS" + p, -vis);
        }
        coef("S" + p + p, "RBAL" + p, 1);
        coef("S" + p + p, "RSUL" + p, 2.5);
        coef("S" + p + p, "RVIS" + p, 45);
        for (const auto& [b, sulSpec, visSpec, price] : {std::tuple{g, 2.5, 42.0, 9.0}, std::tuple{k, 1.5, 50.0, 15.0}})
        {
            coef("B" + p + b, "VBAL" + p, 1);
            coef("B" + p + b, "EVBL" + b, 1);
            coef("B" + p + b, "XSUL" + b, -2.5);
            coef("B" + p + b, "NVIS" + b, 45);
            coef("B" + s + b, "VBAL" + s, 1);
            coef("B" + s + b, "EVBL" + b, 1);
            coef("B" + s + b, "XSUL" + b, -2);
            coef("B" + s + b, "NVIS" + b, 50);
            coef("BVBL" + b, "EVBL" + b, -1);
            coef("BVBL" + b, "XSUL" + b, sulSpec);
            coef("BVBL" + b, "NVIS" + b, -visSpec);
            coef("BVBL" + b, "OBJFN", price);
            coef("RSUL" + p, "XSUL" + b, -0.5);
            coef("RVIS" + p, "NVIS" + b, 0.5);
        }
        coef("RSUL" + p, "RSUL" + p, 1);
        coef("RVIS" + p, "RVIS" + p, 1);
        m.m_Bounds.Add(new CMpsBound(("RSUL" + p).c_str(), 0, MPSBOUND_FR, m.m_Bounds.GetSize()));
        m.m_Bounds.Add(new CMpsBound(("RVIS" + p).c_str(), 0, MPSBOUND_FR, m.m_Bounds.GetSize()));
    }
    CString error;
    WriteNexfAsMps((model.folder / "mpsprob.mps").c_str(), m, error);
    return model;
}

// A table whose row i holds values[i], or values[0] when there are fewer.
void Fill(CTableFilTable& t, const char* name, const std::vector<std::string>& rows,
          const std::vector<std::string>& columns, const std::vector<std::vector<float>>& values)
{
    t.Reset(name);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        t.m_arrRowNames.Add(rows[i].c_str());
        t.m_arrRowTexts.Add(rows[i].c_str());
        for (float v : values[i < values.size() ? i : 0])
            t.m_arrValues.Add(v);
    }
    for (const std::string& c : columns)
        t.m_arrColumnNames.Add(c.c_str());
}

void BM_NexfGeneration(benchmark::State& state)
{
    const Model model = WritePoolingModel(static_cast<int>(state.range(0)));
    CQuorModelFile file;
    file.SetModelDirectory(model.folder.string().c_str());
    file.m_strModelName = "BENCH";
    for (auto _ : state)
    {
        CNLPExport converter(&file);
        converter.SetTableReader(
            [&](const CString& name, CTableFilTable& table, BOOL)
            {
                if (name == "PGUESS")
                    Fill(table, "PGUESS", model.pools, {"SUL", "VIS"}, {{2.5f, 45.0f}});
                else if (name == "RECRANGE")
                    Fill(table, "RECRANGE", {"MIN", "MAX"}, {"SUL", "VIS"}, {{1.0f, 40.0f}, {3.0f, 60.0f}});
                else
                    return FALSE;
                return TRUE;
            });
        converter.SetTagSource([](std::vector<std::string>&, std::vector<std::string>&) { return TRUE; });
        converter.m_strMpsFile = (model.folder / "mpsprob.mps").c_str();
        converter.m_strNexfFile = (model.folder / "nexf.mps").c_str();
        converter.m_strLogFile = (model.folder / "nexf-log.txt").c_str();
        converter.m_volumeBasis = TRUE;
        CNLPFile nlp;
        if (!converter.Generate(nlp, [] { return false; }))
            state.SkipWithError("generation failed");
    }
    state.counters["pools"] = static_cast<double>(state.range(0));
}

// The pooling model of `pools` copies of examples/Pooling as a model folder
// home/POOL<pools>: QuorModel.qorx and Tables.xlsx.
benchmodels::GeneratedModelFolder WritePoolingTables(const std::filesystem::path& home, int pools)
{
    benchmodels::GeneratedModelFolder m;
    m.home = home;
    m.name = "POOL" + std::to_string(pools);
    const std::filesystem::path folder = m.Folder();
    std::filesystem::create_directories(folder);
    CXlsxEditor x;
    auto text = [&](int sheet, int r, int c, const std::string& t) { x.SetText(sheet, r, c, CString(t.c_str())); };
    auto header = [&](int sheet, std::initializer_list<const char*> columns)
    {
        int c = 0;
        for (const char* h : columns)
            text(sheet, 0, c++, h);
    };
    x.CreateNew("BUY");
    const int buy = 0;
    header(buy, {"ROWNAMES", "TEXT", "COST"});
    const int sell = x.AddSheet("SELL");
    header(sell, {"ROWNAMES", "TEXT", "PRICE", "MAX"});
    const int submods = x.AddSheet("SUBMODS");
    header(submods, {"ROWNAMES", "TEXT"});
    const int blends = x.AddSheet("BLENDS");
    header(blends, {"ROWNAMES", "TEXT", "SPEC"});
    const int blnmix = x.AddSheet("BLNMIX");
    header(blnmix, {"ROWNAMES", "TEXT"});
    const int blnspec = x.AddSheet("BLNSPEC");
    header(blnspec, {"ROWNAMES", "TEXT"});
    text(blnspec, 1, 0, "XSUL");
    text(blnspec, 2, 0, "NVIS");
    const int blnprop = x.AddSheet("BLNPROP");
    header(blnprop, {"ROWNAMES", "TEXT", "SUL", "VIS"});
    const int wspecs = x.AddSheet("WSPECS");
    header(wspecs, {"ROWNAMES", "TEXT"});
    text(wspecs, 1, 0, "BTU");
    const int pguess = x.AddSheet("PGUESS");
    header(pguess, {"ROWNAMES", "TEXT", "SUL", "VIS"});
    const int pdist = x.AddSheet("PDIST");
    header(pdist, {"ROWNAMES", "TEXT"});
    const int recrange = x.AddSheet("RECRANGE");
    header(recrange, {"ROWNAMES", "TEXT", "SUL", "VIS"});
    text(recrange, 1, 0, "MIN");
    x.SetNumber(recrange, 1, 2, 1);
    x.SetNumber(recrange, 1, 3, 40);
    text(recrange, 2, 0, "MAX");
    x.SetNumber(recrange, 2, 2, 3);
    x.SetNumber(recrange, 2, 3, 60);
    std::string tables;
    auto table = [&](const std::string& name, int kind)
    {
        tables += "    <Table>\n      <Name>" + name + "</Name>\n      <File>Tables.xlsx[" + name +
                  "]</File>\n      <Enabled>1</Enabled>\n      <TableType>" + std::to_string(kind) +
                  "</TableType>\n    </Table>\n";
    };
    for (int i = 0; i < pools; ++i)
    {
        const std::string p = Code('P', i), h = Code('H', i), l = Code('L', i), c = Code('M', i);
        int r = 3 * i + 1;
        for (const auto& [stream, cost, sul, vis] :
             {std::tuple{h, 6.0, 3.0, 40.0}, std::tuple{l, 16.0, 1.0, 60.0}, std::tuple{c, 10.0, 2.0, 50.0}})
        {
            text(buy, r, 0, stream);
            x.SetNumber(buy, r, 2, cost);
            text(blnprop, r, 0, stream);
            x.SetNumber(blnprop, r, 2, sul);
            x.SetNumber(blnprop, r, 3, vis);
            ++r;
        }
        text(submods, i + 1, 0, "S" + p);
        const int sub = x.AddSheet(CString(("S" + p).c_str()));
        header(sub, {"ROWNAMES", "TEXT"});
        text(sub, 0, 2, h);
        text(sub, 0, 3, l);
        text(sub, 0, 4, p);
        const std::string rows[] = {"VBAL" + h, "VBAL" + l, "VBAL" + p, "RBAL" + p, "RSUL" + p, "RVIS" + p};
        const double cells[6][3] = {{1, 0, 0},   {0, 1, 0},         {-1, -1, 0},
                                    {-1, -1, 1}, {-999, -999, 999}, {-999, -999, 999}};
        for (int rr = 0; rr < 6; ++rr)
        {
            text(sub, rr + 1, 0, rows[rr]);
            for (int cc = 0; cc < 3; ++cc)
                if (cells[rr][cc] != 0)
                    x.SetNumber(sub, rr + 1, cc + 2, cells[rr][cc]);
        }
        table("S" + p, 7);
        text(pguess, i + 1, 0, p);
        x.SetNumber(pguess, i + 1, 2, 2.5);
        x.SetNumber(pguess, i + 1, 3, 45);
        // Every pool and component may go into both blends.
        text(blnmix, 2 * i + 1, 0, p);
        text(blnmix, 2 * i + 2, 0, c);
        x.SetNumber(blnmix, 2 * i + 1, 2, 1);
        x.SetNumber(blnmix, 2 * i + 1, 3, 1);
        x.SetNumber(blnmix, 2 * i + 2, 2, 1);
        x.SetNumber(blnmix, 2 * i + 2, 3, 1);
        text(pdist, 0, i + 2, p);
        x.SetNumber(pdist, 1, i + 2, 0.5);
        x.SetNumber(pdist, 2, i + 2, 0.5);
    }
    // The two blends, shared by all pools, so that every table grows with
    // the pools alone: their sales limits grow with them.
    int b = 0;
    for (const auto& [blend, price, most, sul, vis] :
         {std::tuple{"GS1", 9.0, 100.0, 2.5, 42.0}, std::tuple{"GS2", 15.0, 200.0, 1.5, 50.0}})
    {
        text(sell, b + 1, 0, blend);
        x.SetNumber(sell, b + 1, 2, price);
        x.SetNumber(sell, b + 1, 3, most * pools);
        text(blends, b + 1, 0, blend);
        x.SetNumber(blends, b + 1, 2, 1);
        text(blnmix, 0, b + 2, blend);
        text(blnspec, 0, b + 2, blend);
        x.SetNumber(blnspec, 1, b + 2, sul);
        x.SetNumber(blnspec, 2, b + 2, vis);
        text(pdist, b + 1, 0, blend);
        ++b;
    }
    x.SaveAs(CString((folder / "Tables.xlsx").string().c_str()));
    // The submodel tables are listed already.
    for (const auto& [name, kind] : {std::pair{"BUY", 8}, std::pair{"SELL", 8}, std::pair{"SUBMODS", 9}})
        table(name, kind);
    for (const char* name : {"BLENDS", "BLNMIX", "BLNSPEC", "BLNPROP", "WSPECS"})
        table(name, 3);
    for (const char* name : {"PGUESS", "PDIST", "RECRANGE"})
        table(name, 6);
    std::ofstream(folder / "QuorModel.qorx")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration>\n  <Version>18.2.0</Version>\n"
           "  <Tables>\n"
        << tables
        << "  </Tables>\n  <Settings>\n    <Setting>\n      <Name>VOLBASIS</Name>\n      <Value>1</Value>\n"
           "    </Setting>\n  </Settings>\n</QuorConfiguration>\n";
    std::ofstream(folder / "CONFIG.LPS") << "PROBLEM       =MPSPROB.MPS\nSOLUTION      =SOLUTION.FIL\n"
                                            "MIN-MAX       =MAX\nILAST = 0\n";
    return m;
}

// The process's CPU seconds: both generations run in this process, and CPU
// time keeps the comparison steady on a loaded machine.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_NexfAgainstEngine(benchmark::State& state)
{
    const int pools = static_cast<int>(state.range(0));
    Services::Get().ResetToHeadless();
    InstallWorksheetTableReaders();
    EnableMessageBoxes(FALSE);
    theApp.m_bUnattended = true;
    const benchmodels::GeneratedModelFolder m =
        WritePoolingTables(std::filesystem::temp_directory_path() / "quor-bench-nexf-engine", pools);
    std::string error;
    if (!benchmodels::OpenForGeneration(m, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    double engine = 1e30, nexf = 1e30;
    for (auto _ : state)
    {
        // Every generation reads the workbook from disk, as a run's first does.
        state.PauseTiming();
        ReleaseWksFileCache(TRUE);
        CTableReadCache::Get().Clear();
        CKeptTableCells::Get().SetEnabled(false); // nor from the tables an earlier process kept
        state.ResumeTiming();
        double t = CpuSeconds();
        if (benchmodels::GenerateMatrix(m) != 0)
        {
            state.SkipWithError("the engine's generation failed");
            return;
        }
        engine = std::min(engine, CpuSeconds() - t);
        t = CpuSeconds();
        if (!theApp.GenerateNexfModel(theApp.m_model.get(), "mpsprob.mps", "nexf", ".mps"))
        {
            state.SkipWithError("the NEXF generation failed");
            return;
        }
        nexf = std::min(nexf, CpuSeconds() - t);
    }
    state.counters["pools"] = pools;
    state.counters["engine_s"] = engine;
    state.counters["nexf_s"] = nexf;
    state.counters["ratio"] = nexf / engine;
}

} // namespace

BENCHMARK(BM_NexfAgainstEngine)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NexfGeneration)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
