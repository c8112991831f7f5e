// NEXF generation of generated pooling models of growing size: P pools, each
// with two crudes into the pool (sulphur and viscosity index recursed), a
// straight component and two blends limiting both qualities; the matrix is
// written as the engine writes it (MPS, error columns, guesses in the
// coefficients) and the tables come from memory. Each size is four times
// the one before, so the times show how generation grows with the model
// (linear searches over rows or columns would make it quadratic).
#include "formats/MpsFileIo.h"
#include "model/QuorModelFile.h"
#include "nonlinear/generation/NLPExport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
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

} // namespace

BENCHMARK(BM_NexfGeneration)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
