// Our crude distillation model on a crude unit of two columns: an
// atmospheric column fed by a mix of C crudes (a pure-component cut and five
// product cuts) and a vacuum column fed by a split of its residue (three
// cuts), over a slate of M micro-cuts. Each round times the build of the
// model and its generation into the problem store (the part the driver
// adds to a case), then the first LP of that problem (the LP at the start
// point, with prices on the cuts and the crude rates held). Counters: the
// medians of both and their ratio, which the goal keeps at or below 0.2.
//
// The second benchmark sets the same against a whole case's first LP: with
// QUOR_SCD_CASE naming the run folder of a case whose crude unit is in
// shortcut form (bench/scd/make_scd_case.py, then quor run), each round reads
// that case's crude model back from the run's first configuration and
// generates it into a problem store, and solves the case's first LP from the
// matrix the engine wrote (MPSPROB.MPS) with the engine's LP driver.
//
//   build/bench/scd/bench_scd [--benchmark_filter=...]
#include "platform/lp/PlexLP.h"
#include "lib/scd/CrudeDistMdl.h"
#include "lib/slp/QLAV_Control.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

std::string Crude(int k)
{
    char name[16];
    std::snprintf(name, sizeof name, "C%02d", k);
    return name;
}

void BuildUnit(CCrudeDistMdl& m, int crudes, int microCuts)
{
    m.SetOption("FLOWBASIS", "VOLUME");
    m.AddPropertyTypeDefinition("VBAL", PROP_BLENDRULE_VOL, 0);
    m.AddPropertyTypeDefinition("WBAL", PROP_BLENDRULE_WT, 0);
    m.AddPropertyTypeDefinition("SUL", PROP_BLENDRULE_WT, 1);
    m.AddPropertyTypeDefinition("DEN", PROP_BLENDRULE_VOL, 1);
    m.SetMicroCutSlate("BaseMicroCutSlate", 0);
    const double step = 800.0 / microCuts;
    for (int i = 0; i < microCuts; ++i)
    {
        const double fvt = step * (i + 1);
        char name[16];
        std::snprintf(name, sizeof name, "M%03d", i + 1);
        m.AddMicroCutDefToSlate("BaseMicroCutSlate", name, i == 0 ? fvt : fvt - step / 2, fvt, 0);
    }
    m.AddColumnDefinition("SAT1", "SAT1", 1);
    m.AddCrudeMixDefinition("CHARGESAT1", 0);
    m.AddColumnBottomFeedSource("SAT1", "CHARGESAT1", kScdMixFeed);
    for (int k = 0; k < crudes; ++k)
    {
        const std::string crude = Crude(k);
        m.AddCrudeDefinition(crude, 0);
        std::vector<double> vbal(static_cast<std::size_t>(microCuts)), wbal(vbal.size()), sul(vbal.size()),
            den(vbal.size());
        double sv = 0, sw = 0;
        const double centre = 0.25 + 0.5 * k / std::max(1, crudes - 1);
        for (std::size_t i = 0; i < vbal.size(); ++i)
        {
            const double t = (static_cast<double>(i) + 0.5) / microCuts;
            vbal[i] = std::exp(-std::pow((t - centre) / 0.25, 2)) + 0.02;
            den[i] = 0.65 + 0.35 * t + 0.002 * k;
            wbal[i] = vbal[i] * den[i];
            sul[i] = 0.01 + (0.5 + 0.1 * k) * t * t;
            sv += vbal[i];
            sw += wbal[i];
        }
        for (std::size_t i = 0; i < vbal.size(); ++i)
        {
            vbal[i] /= sv;
            wbal[i] /= sw;
        }
        m.AddCrudeAssayProperty(crude, "VBAL", vbal);
        m.AddCrudeAssayProperty(crude, "WBAL", wbal);
        m.AddCrudeAssayProperty(crude, "SUL", sul);
        m.AddCrudeAssayProperty(crude, "DEN", den);
        m.AddCrudeFeedDefinition("SAT1" + crude, crude);
        m.SetCrudeFeedEstimate("SAT1" + crude, 10.0 + k);
        m.AddCrudeMixSource("CHARGESAT1", "SAT1" + crude, kScdCrudeFeed);
    }
    m.AddColumnPureCompCut("SAT1", "M001", "SAT1M01");
    m.SetPureComponent("M001", 1);
    struct Cut
    {
        const char* column;
        const char* stream;
        const char* ecp;
        double estimate, top, bottom, scale;
    };
    const Cut cuts[] = {
        {"SAT1", "SAT1LN1", "", 1e30, 0, 0, 0},           {"SAT1", "SAT1HN1", "QECPHN1", 180, 18, 14, 300},
        {"SAT1", "SAT1KE1", "QECPKE1", 250, 16, 12, 300}, {"SAT1", "SAT1DS1", "QECPDS1", 350, 12, 10, 320},
        {"SAT1", "SAT1RS1", "QECPRS1", 430, 10, 9, 340},  {"SVC1", "SVC1LV1", "", 1e30, 0, 0, 0},
        {"SVC1", "SVC1HV1", "QECPHV1", 560, 9, 7, 400},   {"SVC1", "SVC1VR1", "QECPVR1", 650, 8, 6, 400},
    };
    for (const Cut& c : cuts)
    {
        if (std::string(c.stream) == "SVC1LV1")
        {
            m.AddStreamSplit("SplitSVC1", 1, "SAT1RS1", kScdCutStream, 0);
            m.SetStreamSplitFractionEstimates("SplitSVC1", 1, 0.7, 0.0, 1.0, 1);
            m.SetStreamSplitProdName("SplitSVC1", 1, "SVC1RS1", "SVC1RS1");
            m.AddColumnDefinition("SVC1", "SVC1", 101);
            m.AddColumnBottomFeedSource("SVC1", "SVC1RS1", kScdSplitProduct);
        }
        m.AddColumnProductCut(c.column, c.stream, c.ecp);
        if (c.estimate < 1e29)
        {
            m.SetPropertyCutSeparationFactors(c.stream, c.estimate, c.scale, c.top, c.bottom);
            m.SetPropertyCutECPBounds(c.stream, c.estimate - 60, c.estimate + 60, 10);
        }
    }
    m.AddProductCutProperty("SAT1DS1", "SUL", "QSULDS1", 1e30, 1e30);
    m.AddProductCutProperty("SAT1KE1", "SUL", "QSULKE1", 1e30, 1e30);
    m.AddProductCutProperty("SVC1HV1", "DEN", "QDENHV1", 1e30, 1e30);
    m.AddProductCutProperty("SVC1VR1", "SUL", "QSULVR1", 1e30, 1e30);
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ScdUnitAgainstFirstLp(benchmark::State& state)
{
    const int crudes = static_cast<int>(state.range(0));
    const int microCuts = static_cast<int>(state.range(1));
    const std::pair<const char*, double> prices[] = {
        {"SAT1M01", 0.5}, {"SAT1LN1", 1.0},  {"SAT1HN1", 2.0}, {"SAT1KE1", 1.8}, {"SAT1DS1", 1.3},
        {"SAT1RS1", 0.6}, {"SVC1RS1", -0.6}, {"SVC1LV1", 1.4}, {"SVC1HV1", 1.3}, {"SVC1VR1", 0.4}};
    std::vector<double> builds, lps;
    for (auto _ : state)
    {
        IQLAV_Control control;
        control.CreateProblem();
        IQVTMgr* store = nullptr;
        control.AttachToProblem(store);
        const int objective = store->AddRow("OBJFN", 'N');
        const auto start = std::chrono::steady_clock::now();
        CCrudeDistMdl model;
        BuildUnit(model, crudes, microCuts);
        if (model.ProcessConfiguration() != 0 || model.GenerateMatrix(*store) != 0)
        {
            state.SkipWithError(model.GetErrorText().c_str());
            return;
        }
        const auto built = std::chrono::steady_clock::now();
        state.PauseTiming();
        for (const auto& [stream, price] : prices)
            store->GetModelData().SetCoefficient(objective, store->FindColumn(stream), price);
        for (int k = 0; k < crudes; ++k)
        {
            CQVTColumn& c = store->Columns()[static_cast<std::size_t>(store->FindColumn("SAT1" + Crude(k)))];
            c.m_dLower = c.m_dUpper = c.m_dValue;
        }
        state.ResumeTiming();
        const auto lpStart = std::chrono::steady_clock::now();
        control.RunStep(kQlavStepLpInit);
        const auto lpEnd = std::chrono::steady_clock::now();
        builds.push_back(std::chrono::duration<double>(built - start).count());
        lps.push_back(std::chrono::duration<double>(lpEnd - lpStart).count());
    }
    const double build = Median(builds), lp = Median(lps);
    state.counters["build_ms"] = 1e3 * build;
    state.counters["first_lp_ms"] = 1e3 * lp;
    state.counters["ratio"] = lp > 0 ? build / lp : 0;
}

// The run's first configuration of the crude model.
std::string InitialConfiguration(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("SCDConfigPlanInitial", 0) == 0 && entry.path().extension() == ".scd")
            return entry.path().string();
    }
    return {};
}

void BM_ScdUnitAgainstCaseLp(benchmark::State& state)
{
    const char* folder = std::getenv("QUOR_SCD_CASE");
    if (folder == nullptr || *folder == '\0')
    {
        state.SkipWithError("QUOR_SCD_CASE names no run folder (bench/README.md)");
        return;
    }
    const std::string configuration = InitialConfiguration(folder);
    const std::string matrix = (std::filesystem::path(folder) / "MPSPROB.MPS").string();
    if (configuration.empty() || !std::filesystem::exists(matrix))
    {
        state.SkipWithError("the run folder has no SCDConfigPlanInitial file or no MPSPROB.MPS");
        return;
    }
    std::vector<double> builds, lps;
    double rows = 0;
    for (auto _ : state)
    {
        IQLAV_Control control;
        control.CreateProblem();
        IQVTMgr* store = nullptr;
        control.AttachToProblem(store);
        store->AddRow("OBJFN", 'N');
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        std::unique_ptr<CCrudeDistMdl> model = CCrudeDistMdl::CreateSCDControlInstance(configuration, error);
        if (!model || model->GenerateMatrix(*store) != 0)
        {
            state.SkipWithError(model ? model->GetErrorText().c_str() : error.c_str());
            return;
        }
        const auto built = std::chrono::steady_clock::now();
        state.PauseTiming();
        CPlexLP caseLp;
        if (!caseLp.ReadMpsFile(matrix.c_str(), false))
        {
            state.SkipWithError(caseLp.LastError().GetString());
            return;
        }
        caseLp.setupRowXref();
        for (int i = 0; i < caseLp.m_nRows; ++i)
            if (caseLp.m_rngval[static_cast<std::size_t>(i)] != 0)
                caseLp.m_sense[static_cast<std::size_t>(i)] = 'R';
        rows = caseLp.m_nRows;
        state.ResumeTiming();
        const auto lpStart = std::chrono::steady_clock::now();
        if (!caseLp.LoadProblem(false) || caseLp.Optimize(lp::LpMethod::Primal) != 0)
        {
            state.SkipWithError("the case's first LP did not solve");
            return;
        }
        const auto lpEnd = std::chrono::steady_clock::now();
        builds.push_back(std::chrono::duration<double>(built - start).count());
        lps.push_back(std::chrono::duration<double>(lpEnd - lpStart).count());
    }
    const double build = Median(builds), lp = Median(lps);
    state.counters["build_ms"] = 1e3 * build;
    state.counters["case_lp_ms"] = 1e3 * lp;
    state.counters["case_lp_rows"] = rows;
    state.counters["ratio"] = lp > 0 ? build / lp : 0;
}

// The configuration file's reader over n records of one kind (with the few
// records each needs to stand on): every record is checked against those
// read before by name, and a record that names another (a cut its column, a
// parameter its cut, a source its mix) finds it, neither of which may cost a
// pass over the records read so far. Counter: the time per record (items per
// second: the records of the kind), which the goal keeps level as n grows.
struct ReaderKind
{
    const char* name;
    int perItem; // records of the kind for each of the n
    std::string (*text)(int n);
    bool (*read)(const CCrudeDistMdl& model, int n);
};

std::string Str(int i)
{
    return std::to_string(i);
}

const ReaderKind kReaderKinds[] = {
    {"MICROCUT+CRUDE", 2,
     [](int n)
     {
         std::string t = "SLATE\tS\n";
         for (int i = 0; i < n; ++i)
             t += "MICROCUT\tM" + Str(i) + "\t" + Str(i) + "\t" + Str(i + 1) + "\n";
         for (int i = 0; i < n; ++i)
             t += "CRUDE\tC" + Str(i) + "\n";
         return t;
     },
     [](const CCrudeDistMdl& m, int n)
     { return static_cast<int>(m.MicroCuts().size()) == n && static_cast<int>(m.Crudes().size()) == n; }},
    {"PROPERTY", 1,
     [](int n)
     {
         std::string t;
         for (int i = 0; i < n; ++i)
             t += "PROPERTY\tP" + Str(i) + "\t" + Str(1 + i % 2) + "\t0\t1\t1e+30\n";
         return t;
     },
     [](const CCrudeDistMdl& m, int n) { return static_cast<int>(m.Properties().size()) == n; }},
    {"CUT (one column)", 1,
     [](int n)
     {
         std::string t = "COLUMN\tA\t1\n";
         for (int i = 0; i < n; ++i)
             t += "CUT\tA\tS" + Str(i) + "\tE" + Str(i) + "\t" + Str(i) + "\t0\t1e+30\t1e+30\n";
         return t;
     },
     [](const CCrudeDistMdl& m, int n)
     { return m.Columns().size() == 1 && static_cast<int>(m.Columns()[0].m_Cuts.size()) == n; }},
    {"PARAM (one a cut)", 1,
     [](int n)
     {
         std::string t = "COLUMN\tA\t1\n";
         for (int i = 0; i < n; ++i)
             t += "CUT\tA\tS" + Str(i) + "\tE" + Str(i) + "\t" + Str(i) + "\t0\t1e+30\t1e+30\n";
         for (int i = 0; i < n; ++i)
             t += "PARAM\tS" + Str(i) + "\tSITOP\t" + Str(i + 1) + "\t0\t1e+30\t0\n";
         return t;
     },
     [](const CCrudeDistMdl& m, int n)
     {
         return m.Columns().size() == 1 && static_cast<int>(m.Columns()[0].m_Cuts.size()) == n &&
                m.Columns()[0].m_Cuts.back().m_SiTop.m_dValue == n;
     }},
    {"MIX+MIXSOURCE", 2,
     [](int n)
     {
         std::string t = "CRUDE\tC\nFEED\tF\tC\t1e+30\n";
         for (int i = 0; i < n; ++i)
             t += "MIX\tX" + Str(i) + "\t0\t100\n";
         for (int i = 0; i < n; ++i)
             t += "MIXSOURCE\tX" + Str(i) + "\tF\t2\n";
         return t;
     },
     [](const CCrudeDistMdl& m, int n)
     { return static_cast<int>(m.Mixes().size()) == n && m.Mixes().back().m_Sources.size() == 1; }},
    {"PURECUT", 1,
     [](int n)
     {
         std::string t = "SLATE\tS\n";
         for (int i = 0; i < n; ++i)
             t += "MICROCUT\tM" + Str(i) + "\t" + Str(i) + "\t" + Str(i + 1) + "\n";
         t += "COLUMN\tA\t1\n";
         for (int i = 0; i < n; ++i)
             t += "PURECUT\tA\tM" + Str(i) + "\tS" + Str(i) + "\n";
         return t;
     },
     [](const CCrudeDistMdl& m, int n)
     { return m.Columns().size() == 1 && static_cast<int>(m.Columns()[0].m_Cuts.size()) == n; }},
    {"SPLIT", 1,
     [](int n)
     {
         std::string t = "CRUDE\tC\nFEED\tF\tC\t1e+30\n";
         for (int i = 0; i < n; ++i)
             t += "SPLIT\tT" + Str(i) + "\tF\t2\t0.5\t0\t1\tP" + Str(i) + "\n";
         return t;
     },
     [](const CCrudeDistMdl& m, int n) { return static_cast<int>(m.Splits().size()) == n; }},
    {"COLUMN+BOTTOM (split products)", 2,
     [](int n)
     {
         std::string t = "CRUDE\tC\nFEED\tF\tC\t1e+30\n";
         for (int i = 0; i < n; ++i)
             t += "SPLIT\tT" + Str(i) + "\tF\t2\t0.5\t0\t1\tP" + Str(i) + "\n";
         for (int i = 0; i < n; ++i)
             t += "COLUMN\tA" + Str(i) + "\t1\n";
         for (int i = 0; i < n; ++i)
             t += "BOTTOM\tA" + Str(i) + "\tP" + Str(i) + "\t3\n";
         return t;
     },
     [](const CCrudeDistMdl& m, int n) {
         return static_cast<int>(m.Columns().size()) == n && m.Columns().back().m_Bottom.m_strName == "P" + Str(n - 1);
     }},
    {"PRODPROP", 1,
     [](int n)
     {
         std::string t = "COLUMN\tA\t1\nCUT\tA\tS\tE\t1\t0\t1e+30\t1e+30\n";
         for (int i = 0; i < n; ++i)
             t += "PRODPROP\tS\tSUL\tV" + Str(i) + "\t0\t1\n";
         return t;
     },
     [](const CCrudeDistMdl& m, int n) { return static_cast<int>(m.ProductProperties().size()) == n; }},
};

void BM_ScdReaderRecords(benchmark::State& state)
{
    const ReaderKind& kind = kReaderKinds[state.range(0)];
    const int n = static_cast<int>(state.range(1));
    const std::string text = "SCDCONFIG\t2007.1\n" + kind.text(n) + "END\n";
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("bench-scd-reader-" + std::to_string(::getpid()) + ".scd");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb"); // layout-allow: plain-writer a benchmark's own input file
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    state.SetLabel(kind.name);
    for (auto _ : state)
    {
        std::string error;
        const std::unique_ptr<CCrudeDistMdl> model = CCrudeDistMdl::CreateSCDControlInstance(path.string(), error);
        if (model == nullptr || !kind.read(*model, n))
        {
            state.SkipWithError(("the file was not read whole: " + error).c_str());
            break;
        }
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(kind.perItem * static_cast<int64_t>(n) * static_cast<int64_t>(state.iterations()));
}

void ReaderKindsAndSizes(benchmark::internal::Benchmark* b)
{
    for (int k = 0; k < static_cast<int>(std::size(kReaderKinds)); ++k)
        for (const int n : {5000, 10000, 20000})
            b->Args({k, n});
}

} // namespace

// The reader at 5,000, 10,000 and 20,000 records of each kind (the first
// argument: the kind's place in kReaderKinds, named by the row's label).
BENCHMARK(BM_ScdReaderRecords)->Apply(ReaderKindsAndSizes)->Unit(benchmark::kMillisecond);

// The goal's unit: 20 crudes, 200 micro-cuts; five rounds, the medians taken.
BENCHMARK(BM_ScdUnitAgainstFirstLp)->Args({20, 200})->Args({3, 40})->Iterations(5)->Unit(benchmark::kMillisecond);
// A case of that size made by bench/scd/make_scd_case.py; nine rounds.
BENCHMARK(BM_ScdUnitAgainstCaseLp)->Iterations(9)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
