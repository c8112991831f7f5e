// The collection of one case of a generated periodic model (12 periods; N
// purchased and N sold streams, their BUY and SELL rows with VPRICE, BOUNDS
// rows, the PURC and SELL columns of every period; N / 5 process units, each
// feeding a purchased stream into a sold one under a capacity, and N / 50
// blends of ten purchased streams each, with their unit, capacity and blend
// columns) at N and 4N streams.
// Goal: the larger model takes at most 4.5 times the smaller one's time (the
// period and name look-ups stay logarithmic).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/TableCacheFile.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/collector/CollectedSolution.h"
#include "results/collector/SolutionCollector.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

using namespace formats;

namespace
{
constexpr int kPeriods = 12;

std::filesystem::path Folder(int n)
{
    return std::filesystem::temp_directory_path() / ("quor-bench-collector-" + std::to_string(n));
}

CString Tag(int i, char kind)
{
    // Three-character tags: a kind letter and two characters of the number.
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    CString s;
    s.Format("%c%c%c", kind, digits[i / 62 % 62], digits[i % 62]);
    return s;
}

// The blends: N / 50, each of kComponents purchased streams (the blend table
// grows with blends x components, so the blends grow slower than the streams).
constexpr int kComponents = 10;
int Blends(int n)
{
    return n / 50;
}

// The table map's capacity: the fixed tables and one table per unit.
int TableCapacity(int n)
{
    return 16 + n / 5;
}

void WriteCache(int n)
{
    std::filesystem::remove_all(Folder(n));
    std::filesystem::create_directories(Folder(n) / "GEN");
    CTableFilTable buy, sell, bounds;
    buy.Reset("BUY");
    buy.m_arrColumnNames.Add("COST");
    sell.Reset("SELL");
    sell.m_arrColumnNames.Add("VPRICE");
    bounds.Reset("BOUNDS");
    bounds.m_arrColumnNames.Add("MAX");
    TableCacheFacts facts;
    for (int i = 0; i < n; ++i)
    {
        buy.m_arrRowNames.Add(Tag(i, 'B'));
        buy.m_arrValues.Add(30);
        sell.m_arrRowNames.Add(Tag(i, 'S'));
        sell.m_arrValues.Add(60);
        bounds.m_arrRowNames.Add("PURC" + Tag(i, 'B'));
        bounds.m_arrValues.Add(100);
        facts.streams.push_back({Tag(i, 'B'), 0.8, 1, 1});
        facts.streams.push_back({Tag(i, 'S'), 0.7, 1, 2});
    }
    // Units U<i> (table S<i>: VBAL rows of B<i> and S<i>, CCAP row of C<i>)
    // and blends: the sold stream S<i + units> blends B<2i> and B<2i + 1>.
    const int units = n / 5;
    CTableFilTable submods, caps, blends, mix;
    submods.Reset("SUBMODS");
    caps.Reset("CAPS");
    caps.m_arrColumnNames.Add("MAX");
    blends.Reset("BLENDS");
    blends.m_arrColumnNames.Add("SPEC");
    mix.Reset("BLNMIX");
    std::vector<std::unique_ptr<CTableFilTable>> unitTables;
    for (int i = 0; i < units; ++i)
    {
        const CString unit = "S" + Tag(i, 'U');
        submods.m_arrRowNames.Add(unit);
        caps.m_arrRowNames.Add("C" + Tag(i, 'C').Right(3));
        caps.m_arrValues.Add(1000);
        facts.processUnits.push_back({unit, 0});
        auto t = std::make_unique<CTableFilTable>();
        t->Reset(unit);
        for (const CString& row : {"VBAL" + Tag(i, 'B'), "VBAL" + Tag(i, 'S'), "CCAP" + Tag(i, 'C')})
            t->m_arrRowNames.Add(row);
        t->m_arrColumnNames.Add("RUN");
        for (float v : {1.0f, -0.9f, 1.0f})
            t->m_arrValues.Add(v);
        unitTables.push_back(std::move(t));
    }
    for (int b = 0; b < Blends(n); ++b)
    {
        blends.m_arrRowNames.Add(Tag(b + units, 'S'));
        blends.m_arrValues.Add(1);
        mix.m_arrColumnNames.Add(Tag(b + units, 'S'));
    }
    for (int i = 0; i < Blends(n) * kComponents; ++i)
    {
        mix.m_arrRowNames.Add(Tag(i, 'B'));
        for (int b = 0; b < Blends(n); ++b)
            mix.m_arrValues.Add(i / kComponents == b ? 1.0f : 1e30f);
    }
    facts.volumeWeightBasis = 1;
    CTableMapSummary summary;
    CString error;
    BuildTableMapSummary(facts, summary, error);
    const auto dir = Folder(n) / "GEN";
    std::vector<const CTableFilTable*> tables = {&buy, &sell, &bounds, &submods, &caps, &blends, &mix};
    for (const auto& t : unitTables)
        tables.push_back(t.get());
    if (!WriteClassicTableCache(CString((dir / "tables.map").c_str()), CString((dir / "tables.fil").c_str()), tables,
                                TableCapacity(n), 1, summary, error))
        std::fprintf(stderr, "%s\n", error.GetString());
}

std::unique_ptr<CDbSolution> MakeSolution(CResultsContext& e, int n)
{
    auto solution = std::make_unique<CDbSolution>(&e);
    auto dbCase = std::make_unique<CDbCase>(1, &e);
    auto dummy = std::make_unique<CDbNode>(&e);
    dummy->m_strName = dummy->m_strTag = ".";
    dummy->m_bDummy = 1;
    dbCase->m_nodes.push_back(std::move(dummy));
    auto state = std::make_unique<CDbSolutionState>(&e);
    state->m_nStatus = 1;
    dbCase->m_states.push_back(std::move(state));
    auto node = std::make_unique<CDbPrimalNode>("", &e);
    for (int p = -1; p < kPeriods; ++p)
    {
        auto period = std::make_unique<CDbPeriod>(&e);
        period->m_strName = period->m_strTag =
            p < 0 ? CString(".") : CString(std::string(1, static_cast<char>('A' + p)));
        period->m_nId = p < 0 ? -999 : p;
        period->m_dDays = 30;
        CDbPrimalPeriod* pp = node->AddPeriod(period->m_strName, period->m_nId);
        dbCase->m_periods.push_back(std::move(period));
        if (p < 0)
            continue;
        std::vector<std::unique_ptr<CDbPrimal>> columns;
        std::vector<std::pair<CString, double>> names;
        for (int i = 0; i < n; ++i)
        {
            names.emplace_back("PURC" + Tag(i, 'B'), -30.0);
            names.emplace_back("SELL" + Tag(i, 'S'), 60.0);
        }
        for (int i = 0; i < n / 5; ++i)
            names.emplace_back("S" + Tag(i, 'U') + "RUN", 0.0);
        for (int i = 0; i < Blends(n) * kComponents; ++i)
            names.emplace_back("B" + Tag(i, 'B') + Tag(i / kComponents + n / 5, 'S'), 0.0);
        for (const auto& [name, cost] : names)
        {
            auto c = std::make_unique<CDbPrimal>();
            c->m_strBaseName = c->m_strReportedName = name;
            const double v[5] = {10, cost, 0, 100, 1};
            std::copy(v, v + 5, c->m_values);
            if (cost != 0)
                pp->m_activeColumns.push_back(c.get());
            columns.push_back(std::move(c));
        }
        std::sort(columns.begin(), columns.end(),
                  [](const auto& a, const auto& b) { return a->m_strBaseName < b->m_strBaseName; });
        pp->m_columns = std::move(columns);
    }
    solution->m_cases.push_back(std::move(dbCase));
    solution->m_primalNodes.push_back(std::move(node));
    return solution;
}

void BM_CollectGeneratedModel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    WriteCache(n);
    CQuorModelFile model;
    model.m_strModelName = "GEN";
    model.SetModelDirectory(CString((Folder(n) / "GEN").string().c_str()));
    model.m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    model.m_settings.m_ModelTables.SetValue(TableCapacity(n));
    CResultsContext e;
    e.m_pMainModel = &model;
    e.m_strBaseDirectory = CString(Folder(n).string().c_str());
    for (auto _ : state)
    {
        state.PauseTiming();
        auto solution = MakeSolution(e, n);
        e.RunFolder().ClearTableMap(&model);
        state.ResumeTiming();
        if (!collector::CollectSolution(*solution, model))
        {
            state.SkipWithError(e.GetLastError().GetString());
            break;
        }
    }
    state.counters["streams"] = 2 * n;
    SetMessagePresenter(previous);
    std::filesystem::remove_all(Folder(n));
}

} // namespace

BENCHMARK(BM_CollectGeneratedModel)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
