// The collector's global steps on a multi-plant fixture: plants A and B and
// a depot D, a market N, a route of GAS from A to B. The solution tree is
// built by hand (one primal node per plant, as the solution reader files a
// multi-plant solution), each model's table cache by the formats/ writers;
// the objects made are checked in memory.
#include "formats/TableCacheFile.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/collector/CollectedSolution.h"
#include "results/collector/SolutionCollector.h"
#include "results/collector/TransferObjects.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/OwningContainers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <memory>
#include <vector>

using namespace formats;
namespace fs = std::filesystem;

namespace
{

constexpr float X = 1e30f;

struct TableSpec
{
    const char* name;
    std::vector<const char*> rows;
    std::vector<const char*> columns;
    std::vector<float> values;
    std::vector<const char*> texts = {};
};

class CollectorGlobal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_presenter.SetLogSink({});
        m_previous = SetMessagePresenter(&m_presenter);
        m_export.m_strBaseDirectory = CString(m_home.str().c_str());
        m_main.m_strModelName = "GLOBAL";
        m_main.m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
        m_export.m_pMainModel = &m_main;
        for (CQuorModelFile* local : {&m_a, &m_b})
            m_locals.Add(local);
        m_a.m_strModelName = "A";
        m_b.m_strModelName = "B";
        m_export.m_pLocalModels = &m_locals;
        for (CQuorModelFile* m : {&m_main, &m_a, &m_b})
            m->m_settings.m_ModelTables.SetValue(40);

        // The plants know GAS at a factor of 0.8: A sells it locally at 45
        // (report group 2), B buys it at 40; the global model knows GAS.
        WriteCache("A", {{"SELL", {"GAS"}, {"PRICE", "GROUP"}, {45, 2.2f}}}, {{"GAS", 0.8, 1, 2}});
        WriteCache("B", {{"BUY", {"GAS"}, {"COST"}, {40}}}, {{"GAS", 0.8, 1, 2}});
        WriteGlobalCache({});

        // The case: the dummy node, market and mode and the single period.
        m_solution = std::make_unique<CDbSolution>(&m_export);
        auto dbCase = std::make_unique<CDbCase>(1, &m_export);
        auto dummy = std::make_unique<CDbNode>(&m_export);
        dummy->m_strName = dummy->m_strTag = ".";
        dummy->m_bDummy = 1;
        dbCase->m_nodes.push_back(std::move(dummy));
        auto market = std::make_unique<CDbMarket>(&m_export);
        market->m_strName = market->m_strTag = ".";
        market->m_bDummy = 1;
        dbCase->m_markets.push_back(std::move(market));
        auto state = std::make_unique<CDbSolutionState>(&m_export);
        state->m_nStatus = 1;
        dbCase->m_states.push_back(std::move(state));
        auto period = std::make_unique<CDbPeriod>(&m_export);
        period->m_strName = period->m_strTag = ".";
        period->m_dDays = 1;
        dbCase->m_periods.push_back(std::move(period));
        m_solution->m_cases.push_back(std::move(dbCase));
        // Primal nodes by plant: the global model's own ("") holds the
        // transfer; each plant its sale to market N.
        AddPrimal("", {{"TGASAB", 3, -2, 0, 10, 0.5}});
        AddPrimal("A", {{"SELGASN", 6, 42, 0, 20, 1}});
        AddPrimal("B", {{"SELGASN", 4, 44, 0, 20, 0}});
        AddPrimal("D", {});
    }
    void TearDown() override { SetMessagePresenter(m_previous); }

    // The global model's markets, depot, demand, its allocation and the
    // route of GAS, with further tables of a test.
    void WriteGlobalCache(std::vector<TableSpec> extra)
    {
        std::vector<TableSpec> tables = {{"MARKETS", {"N"}, {}, {}},
                                         {"DEPOTS", {"D"}, {}, {}},
                                         {"DEMAND", {"GASN"}, {"VPRICE"}, {50}},
                                         {"DEMALLOC", {"GASNA", "GASNB"}, {"COST"}, {8, 6}},
                                         {"TRANSFER", {"GASAB", "GAS.B"}, {"VOL"}, {X, X}}};
        tables.insert(tables.end(), extra.begin(), extra.end());
        WriteCache("GLOBAL", tables, {{"GAS", 0.8, 1, 2}});
    }
    void WriteCache(const char* model, const std::vector<TableSpec>& specs, std::vector<TableCacheStream> streams,
                    std::vector<TableCacheProcessUnit> units = {})
    {
        fs::create_directories(m_home.path() / model);
        std::vector<std::unique_ptr<CTableFilTable>> tables;
        std::vector<const CTableFilTable*> list;
        for (const TableSpec& s : specs)
        {
            auto t = std::make_unique<CTableFilTable>();
            t->Reset(s.name);
            for (const char* r : s.rows)
                t->m_arrRowNames.Add(r);
            for (const char* c : s.columns)
                t->m_arrColumnNames.Add(c);
            for (float v : s.values)
                t->m_arrValues.Add(v);
            for (const char* text : s.texts)
                t->m_arrRowTexts.Add(text);
            list.push_back(t.get());
            tables.push_back(std::move(t));
        }
        TableCacheFacts facts;
        facts.streams = std::move(streams);
        facts.processUnits = std::move(units);
        facts.volumeWeightBasis = 1;
        CTableMapSummary summary;
        CString error;
        ASSERT_TRUE(BuildTableMapSummary(facts, summary, error)) << error.GetString();
        const fs::path dir = m_home.path() / model;
        ASSERT_TRUE(WriteClassicTableCache(CString((dir / "tables.map").c_str()), CString((dir / "tables.fil").c_str()),
                                           list, 40, 0, summary, error))
            << error.GetString();
        // The per-case form too, which a run under the equation-oriented generator leaves.
        ASSERT_TRUE(WriteCaseTableCache(CString(dir.c_str()), 1, list, &summary, nullptr, error)) << error.GetString();
    }

    struct Column
    {
        const char* name;
        double activity, cost, lo, hi, marginal;
    };
    void AddPrimal(const char* name, const std::vector<Column>& columns)
    {
        auto node = std::make_unique<CDbPrimalNode>(name, &m_export);
        CDbPrimalPeriod* p = node->AddPeriod(".", 0);
        for (const Column& c : columns)
        {
            auto col = std::make_unique<CDbPrimal>();
            col->m_strBaseName = col->m_strReportedName = c.name;
            const double v[5] = {c.activity, c.cost, c.lo, c.hi, c.marginal};
            std::copy(v, v + 5, col->m_values);
            if (c.cost != 0)
                p->m_activeColumns.push_back(col.get());
            p->m_columns.push_back(std::move(col));
        }
        m_solution->m_primalNodes.push_back(std::move(node));
    }
    collector::CCollectedSolution& Results()
    {
        return static_cast<collector::CCollectedSolution&>(*m_solution->m_pCollected);
    }
    collector::CCollectedPeriod& Period() { return Results().Period(*m_solution->m_cases.front()->m_periods.front()); }
    long NodeId(const char* name) { return m_solution->m_cases.front()->FindNode(name)->m_nId; }

    testsupport::TempFolder m_home{"collector-global"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CQuorModelFile m_main, m_a, m_b;
    CDestructableTypedPtrArray<CPtrArray, CQuorModelFile*> m_locals{FALSE};
    CResultsContext m_export;
    std::unique_ptr<CDbSolution> m_solution;
};

} // namespace

TEST_F(CollectorGlobal, PlantSalesPricedNetOfDemandAllocationTransfersAndTheirEconomics)
{
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    // Nodes: the dummy, plants A and B in collection order, the global model, the depot.
    const long a = NodeId("A"), b = NodeId("B"), global = NodeId(""), depot = NodeId("D");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(global, 3);
    EXPECT_EQ(depot, 4);

    // Each plant's sale: (VPRICE 50 - its DEMALLOC cost) / the plant's factor 0.8.
    const auto& sales = Period().m_pPeriod->m_sales;
    ASSERT_EQ(sales.GetSize(), 2);
    for (const CDbSale* s : sales)
    {
        SCOPED_TRACE(s->m_nOwnerId);
        EXPECT_NEAR(s->m_dPrice, s->m_nOwnerId == a ? 52.5 : 55.0, 1e-5);
        EXPECT_EQ(s->m_dVPRICE, 50.0);
        EXPECT_EQ(s->m_nMarketID, 1);
        EXPECT_EQ(s->m_dActivity, s->m_nOwnerId == a ? 6.0 : 4.0);
        EXPECT_EQ(s->m_nReportGroup, s->m_nOwnerId == a ? 2 : 9999);
    }

    // The route GASAB: from A's GAS to B's GAS, its cost the negated column
    // cost; the row holding "." is skipped.
    const auto& transfers = Period().m_pPeriod->m_transfers;
    ASSERT_EQ(transfers.GetSize(), 1);
    const CDbTransfer& t = *transfers[0];
    EXPECT_EQ(t.m_nNodeFrom, a);
    EXPECT_EQ(t.m_nNodeTo, b);
    EXPECT_EQ(t.m_nFromStreamID, 1);
    EXPECT_EQ(t.m_nToStreamID, 1);
    EXPECT_EQ(t.m_nModeID, 0);
    EXPECT_EQ(t.m_dActivity, 3.0);
    EXPECT_EQ(t.m_dCost, 2.0);
    EXPECT_EQ(t.m_dMarginalValue, 0.5);
    EXPECT_EQ(t.m_nVWBasisID, 0);

    // Transfer economics with SOURCE 50: B pays half the cost of what it
    // receives, A half of what it ships; A's sales and the local price of
    // what it ships in type 8, B's local cost of what it receives in type 7.
    collector::CCollectedPeriod& p = Period();
    EXPECT_DOUBLE_EQ(p.FindEcoSum(b, 15)->m_dActivity, -3.0);
    EXPECT_DOUBLE_EQ(p.FindEcoSum(a, 16)->m_dActivity, -3.0);
    EXPECT_NEAR(p.FindEcoSum(a, 8)->m_dActivity, 6 * 52.5 + 3 * 45, 1e-4);
    EXPECT_DOUBLE_EQ(p.FindEcoSum(b, 7)->m_dActivity, -3 * 40.0);
    // The depot has its penalty line (none) and the global model's own lines exist.
    ASSERT_NE(p.FindEcoSum(depot, 17), nullptr);
    EXPECT_EQ(p.FindEcoSum(depot, 17)->m_dActivity, 0.0);
    ASSERT_NE(p.FindEcoSum(global, 5), nullptr);
}

// A plant's sale at its own gate takes its VPRICE from its SELL table; with
// AutomateMixedWeightVolOn a global model's plants take it from GSELL, a
// price per volume.
class CollectorGlobalGateSale : public CollectorGlobal, public ::testing::WithParamInterface<int>
{
};

TEST_P(CollectorGlobalGateSale, AutomateMixedWeightVolOnTakesTheGateSalesPriceFromGsell)
{
    // Shows the input: AutomateMixedWeightVolOn
    WriteCache("A",
               {{"SELL", {"GAS"}, {"PRICE", "GROUP", "VPRICE"}, {45, 2.2f, 30}}, {"GSELL", {"GAS"}, {"VPRICE"}, {70}}},
               {{"GAS", 0.8, 1, 2}});
    for (const auto& node : m_solution->m_primalNodes)
        if (node->m_strName == "A")
        {
            auto col = std::make_unique<CDbPrimal>();
            col->m_strBaseName = col->m_strReportedName = "SELLGAS";
            const double v[5] = {2, 45, 0, 20, 0};
            std::copy(v, v + 5, col->m_values);
            CDbPrimalPeriod* period = node->FindPeriod(".");
            period->m_activeColumns.push_back(col.get());
            period->m_columns.push_back(std::move(col));
        }
    m_main.m_settings.m_AutomateMixedWeightVolOn.SetValue(GetParam());
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    const CDbSale* gate = nullptr;
    for (const CDbSale* s : Period().m_pPeriod->m_sales)
        if (s->m_nMarketID == 0)
            gate = s;
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->m_dActivity, 2.0);
    EXPECT_EQ(gate->m_dVPRICE, GetParam() != 0 ? 70.0 : 30.0);
}

INSTANTIATE_TEST_SUITE_P(OffAndOn, CollectorGlobalGateSale, ::testing::Values(0, 1));

// Purchases of a multi-plant run: the global supply GAS (GSUPPLY, bought
// by the global model at 30 a unit of volume) and the plants' supplies of it
// (SUPPLY): A's row on weight (WGT) pays its own cost 2 plus the global
// cost turned to weight by A's factor 0.8 (30 / 0.8); B's row on volume pays
// 5 + 30, and its IPRICE 3 on the 2 units of IPRCGAS is a penalty of 6 with
// a sale of B's GAS to market B for both B and the global model.
TEST_F(CollectorGlobal, GlobalAndPlantSuppliesWithTheirCostsAndInternalPrices)
{
    m_main.m_settings.m_VOLBASIS.SetValue(1);
    WriteGlobalCache(
        {{"GSUPPLY", {"GAS"}, {"VOL"}, {1}}, {"SUPPLY", {"GASA", "GASB"}, {"WGT", "IPRICE"}, {1, X, X, 3}}});
    auto addColumn = [&](const char* node, const Column& c)
    {
        for (auto& n : m_solution->m_primalNodes)
            if (n->m_strName == node)
            {
                CDbPrimalPeriod* p = n->FindPeriod(".");
                auto col = std::make_unique<CDbPrimal>();
                col->m_strBaseName = col->m_strReportedName = c.name;
                const double v[5] = {c.activity, c.cost, c.lo, c.hi, c.marginal};
                std::copy(v, v + 5, col->m_values);
                p->m_columns.push_back(std::move(col));
                std::stable_sort(p->m_columns.begin(), p->m_columns.end(),
                                 [](const auto& x, const auto& y) { return x->m_strBaseName < y->m_strBaseName; });
            }
    };
    addColumn("", {"PURCGAS", 10, -30, 0, 100, 0});
    addColumn("A", {"PURCGAS", 4, -2, 0, 50, 0.25});
    addColumn("B", {"PURCGAS", 6, -5, 1, 50, 0});
    addColumn("B", {"IPRCGAS", 2, 7, 0, 5, 0.5});
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    const long a = NodeId("A"), b = NodeId("B"), global = NodeId("");

    const auto& purchases = Period().m_pPeriod->m_purchases;
    struct Expected
    {
        long node;
        double activity, cost, min, max, marginal;
        int basis, order;
    };
    const std::vector<Expected> expected = {
        {global, 10, 30, 0, 100, 0, 1, 0},
        {a, 4, 2 + 30 / 0.8, 0, 50, 0.25, 0, 0},
        {b, 6, 5 + 30, 1, 50, 0, 1, 1},
    };
    ASSERT_EQ(purchases.GetSize(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        const CDbTransaction& p = *purchases[static_cast<int>(i)];
        const Expected& e = expected[i];
        EXPECT_EQ(p.m_nOwnerId, e.node);
        EXPECT_EQ(p.m_dActivity, e.activity);
        // The factor 0.8 is the header's single-precision value.
        EXPECT_NEAR(p.m_dCost, e.cost, 1e-5);
        EXPECT_EQ(p.m_dMinValue, e.min);
        EXPECT_EQ(p.m_dMaxValue, e.max);
        EXPECT_EQ(p.m_dMarginalValue, e.marginal);
        EXPECT_EQ(p.m_nVWBasisID, e.basis);
        EXPECT_EQ(p.m_nReportOrder, e.order);
        EXPECT_EQ(p.m_nId, 1);
    }

    const auto& penalties = Period().m_pPeriod->m_penalties;
    ASSERT_EQ(penalties.GetSize(), 1);
    EXPECT_EQ(penalties[0]->m_nId, 1);
    EXPECT_EQ(penalties[0]->m_nOwnerId, b);
    EXPECT_DOUBLE_EQ(penalties[0]->m_dActivity, 6);
    EXPECT_EQ(std::string(penalties[0]->m_strTag1.GetString()), "SUPPLY from Plant B");
    EXPECT_EQ(std::string(penalties[0]->m_strTag2.GetString()), "GAS");

    // The internal sales at the IPRC column's price, to market B.
    std::vector<std::tuple<long, long, double, double>> internal;
    for (const CDbSale* sale : Period().m_pPeriod->m_sales)
        if (sale->m_nMarketID == b && sale->m_dPrice == 7)
            internal.emplace_back(sale->m_nOwnerId, sale->m_nId, sale->m_dActivity, sale->m_dMarginalValue);
    const std::vector<std::tuple<long, long, double, double>> internalExpected = {{b, 1, 2, 0.5}, {global, 1, 2, 0.5}};
    EXPECT_EQ(internal, internalExpected);
}

// A plant without results in the solution fails the case, saying why.
TEST_F(CollectorGlobal, APlantWithoutResultsFailsTheCase)
{
    auto& nodes = m_solution->m_primalNodes;
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [](const auto& n) { return n->m_strName == "B"; }),
                nodes.end());
    EXPECT_FALSE(collector::CollectSolution(*m_solution, m_main));
    EXPECT_EQ(std::string(m_export.GetLastError().GetString()), "The solution holds no results of the model B.");
}

// Each plant reads the penalties of its own folder's penalty.dat (the lines
// the global run writes there for it, under the global names); the global
// folder's file, which lists A's column at another cost, is not A's. A's
// penalty column carries 2.5 in the penalty row, paid at Epencol's 3 a unit.
TEST_F(CollectorGlobal, APlantReadsItsOwnPenaltiesFromItsFolder)
{
    const auto write = [&](const fs::path& path, const char* text) { std::ofstream(path) << text; };
    fs::create_directories(m_home.path() / "GLOBAL");
    write(m_home.path() / "GLOBAL" / "penalty.dat", "EpenrowA  ZPENABCA -9.00000E+00\n");
    write(m_home.path() / "A" / "penalty.dat",
          "    OBJFN   SELGASNA  4.20000E+01\nEpenrowA  ZPENABCA -2.50000E+00\nEpenrowB  ZPENABCB -1.00000E+00\n");
    for (CQuorModelFile* m : {&m_a, &m_b})
        m->SetModelDirectory(CString((m_home.path() / m->m_strModelName.str()).c_str()));
    auto& nodes = m_solution->m_primalNodes;
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [](const auto& n) { return n->m_strName == "A" || n->m_strName == "B"; }),
                nodes.end());
    AddPrimal("A", {{"SELGASN", 6, 42, 0, 20, 1}, {"ZPENABC", 4, 0, 0, X, 0}, {"Epencol", 10, -3, 0, X, 0}});
    AddPrimal("B", {{"SELGASN", 4, 44, 0, 20, 0}, {"ZPENABC", 5, 0, 0, X, 0}, {"Epencol", 5, -3, 0, X, 0}});

    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    const long a = NodeId("A"), b = NodeId("B");
    std::vector<std::tuple<long, int, std::string, double>> penalties;
    for (const CDbPenalty* pen : Period().m_pPeriod->m_penalties)
        penalties.emplace_back(pen->m_nOwnerId, static_cast<int>(pen->m_nId), pen->m_strTag1.str(), pen->m_dActivity);
    EXPECT_EQ(penalties, (std::vector<std::tuple<long, int, std::string, double>>{{a, 6, "ZPENABCA", 30.0}}));
    EXPECT_DOUBLE_EQ(Period().FindEcoSum(a, 17)->m_dActivity, -30.0);
    EXPECT_DOUBLE_EQ(Period().FindEcoSum(b, 17)->m_dActivity, 0.0);
}

// The global streams' look-ups: GAS stands for each plant's GAS; BUT, by
// the LOCTAGS row LPGA, for A's LPG only (B's LPG is not A's, and the row's
// local tag keeps A's LPG from standing for the global LPG as well). The
// plants' streams take their global stream's report order; the dummy stream
// stands for nothing.
TEST_F(CollectorGlobal, GlobalStreamsStandForThePlantsStreamsByTagOrByTheirLocTagsRow)
{
    WriteCache("A", {}, {{"GAS", 0.8, 1, 2}, {"LPG", 0.6, 1, 2}});
    WriteCache("B", {}, {{"GAS", 0.8, 1, 2}, {"LPG", 0.6, 1, 2}});
    WriteCache("GLOBAL", {{"LOCTAGS", {"LPGA"}, {}, {}, {"BUT butane of plant A"}}},
               {{"GAS", 0.8, 1, 2}, {"LPG", 0.6, 1, 2}, {"BUT", 0.6, 1, 2}});
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    const long a = NodeId("A"), b = NodeId("B"), global = NodeId("");
    const collector::CCollectedModel* g = Results().FindModel(global);
    const collector::CCollectedModel* plantA = Results().FindModel(a);
    const collector::CCollectedModel* plantB = Results().FindModel(b);
    ASSERT_TRUE(g && plantA && plantB);

    using L = std::vector<std::pair<long, const CDbStream*>>;
    auto lookups = [&](const char* tag)
    {
        L got;
        for (const CDbStreamLookup* l : g->m_streams.FindTag(tag)->m_globalLookups)
            got.emplace_back(l->m_nModelId, l->m_pStream);
        return got;
    };
    const CDbStream* gas = g->m_streams.FindTag("GAS");
    EXPECT_EQ(lookups("GAS"),
              (L{{a, plantA->m_streams.FindTag("GAS")}, {b, plantB->m_streams.FindTag("GAS")}, {global, gas}}));
    EXPECT_EQ(lookups("LPG"), (L{{b, plantB->m_streams.FindTag("LPG")}, {global, g->m_streams.FindTag("LPG")}}));
    EXPECT_EQ(lookups("BUT"), (L{{a, plantA->m_streams.FindTag("LPG")}, {global, g->m_streams.FindTag("BUT")}}));
    EXPECT_TRUE(lookups("...").empty());

    EXPECT_EQ(plantA->m_streams.FindTag("GAS")->m_nGlobalReportOrder, gas->m_nReportOrder);
    EXPECT_EQ(plantA->m_streams.FindTag("LPG")->m_nGlobalReportOrder, g->m_streams.FindTag("BUT")->m_nReportOrder);
    EXPECT_EQ(plantB->m_streams.FindTag("LPG")->m_nGlobalReportOrder, g->m_streams.FindTag("LPG")->m_nReportOrder);
}

// Market group MGS takes GAS at market N (GASZ names no market; MXX has no
// other entry, so it makes no group); plant group PGS takes A's GAS and, at
// the depot D, the global model's GAS.
TEST_F(CollectorGlobal, MarketAndPlantGroups)
{
    // Shows the input: MARKTGRP
    WriteCache("GLOBAL",
               {{"MARKETS", {"N"}, {}, {}},
                {"DEPOTS", {"D"}, {}, {}},
                {"DEMAND", {"GASN"}, {"VPRICE"}, {50}},
                {"DEMALLOC", {"GASNA", "GASNB"}, {"COST"}, {8, 6}},
                {"MARKTGRP", {"MGS", "MXX"}, {"GASN", "GASZ"}, {1, X, X, 1}},
                {"PLANTGRP", {"PGS"}, {"GASA", "GASD"}, {1, 1}}},
               {{"GAS", 0.8, 1, 2}});
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    const long a = NodeId("A"), b = NodeId("B"), global = NodeId(""), depot = NodeId("D");
    const collector::CCollectedModel* model = Results().FindModel(global);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_groups.FindTag("MXX"), nullptr);
    const CDbGroup* market = model->m_groups.FindTag("MGS");
    const CDbGroup* plant = model->m_groups.FindTag("PGS");
    ASSERT_NE(market, nullptr);
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(std::make_tuple(market->m_bDemandMarket, market->m_bDemandPlant), std::make_tuple(BYTE(1), BYTE(0)));
    EXPECT_EQ(std::make_tuple(plant->m_bDemandMarket, plant->m_bDemandPlant), std::make_tuple(BYTE(0), BYTE(1)));
    EXPECT_TRUE(Results().m_bMarketGroups && Results().m_bPlantGroups);

    auto members = [&](const CDbGroup& g)
    {
        std::vector<std::tuple<long, long, long>> got;
        for (const CDbGroupMember* e : Period().GroupPeriod(g.m_nId, global).m_members)
            got.emplace_back(e->m_nId, e->m_nOwnerId, e->m_nMarketID);
        return got;
    };
    // The plants' GAS through the global stream's lookups, then the global GAS once per depot.
    using M = std::vector<std::tuple<long, long, long>>;
    EXPECT_EQ(members(*market), (M{{1, a, 1}, {1, b, 1}, {1, depot, 1}}));
    EXPECT_EQ(members(*plant), (M{{1, a, 0}, {1, depot, 0}}));
}

// B's mixer SMIX reports a sulphur total over the GAS it takes (PSULT01,
// coefficient 0.5, 3 run): 1500 as collected. A ships that GAS with no
// sulphur of its own (its SUL is on CRD only), so the row is computed again
// with B's sulphur of GAS, 0.02: 1000 x 0.02 x 3.
TEST_F(CollectorGlobal, TransferredStreamRecomputesTheReceivingPlantsReportRows)
{
    WriteCache("A", {{"SELL", {"GAS"}, {"PRICE", "GROUP"}, {45, 2.2f}}, {"BLNXXX", {"CRD"}, {"SUL"}, {0.01f}}},
               {{"GAS", 0.8, 1, 2}, {"CRD", 0.85, 1, 1}});
    WriteCache("B",
               {{"BUY", {"GAS"}, {"COST"}, {40}},
                {"BLNXXX", {"GAS"}, {"SUL"}, {0.02f}},
                {"SUBMODS", {"SMIX"}, {"REPORT"}, {X}},
                {"SMIX", {"VBALGAS", "PSULT01"}, {"GAS"}, {1, 0.5f}}},
               {{"GAS", 0.8, 1, 2}}, {{"SMIX", 0}});
    for (const auto& node : m_solution->m_primalNodes)
        if (node->m_strName == "B")
        {
            CDbPrimalPeriod& p = *node->m_periods.front();
            auto col = std::make_unique<CDbPrimal>();
            col->m_strBaseName = col->m_strReportedName = "SMIXGAS";
            col->m_values[0] = 3;
            p.m_columns.push_back(std::move(col));
            p.ResetIndex();
        }
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    CDbPeriod& period = *m_solution->m_cases.front()->m_periods.front();
    const long b = NodeId("B");
    const CDbPRow* row = nullptr;
    for (const CDbPRow* r : period.m_pRows)
        if (r && r->m_nOwnerId == b && r->m_strTag == "PSULT01")
            row = r;
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->m_dActivity, 60.0, 1e-4);
    // The cross reference that led there: B's GAS feeds B's row 1 of SMIX.
    const CStreamToPRowCrossReference* ref = period.m_crossReferences.Find(CStreamToPRowCrossReference(1, b));
    ASSERT_NE(ref, nullptr);
    ASSERT_EQ(ref->m_rows.size(), 1u);
    EXPECT_EQ(ref->m_rows.front().m_nPRowID, 1);
    EXPECT_EQ(ref->m_rows.front().m_strUnitName, "SMIX");
    EXPECT_EQ(ref->m_rows.front().m_nRowIndex, 1);
}

// GBLNSPEC gives group G1 of the global model a sulphur minimum 0.5 that
// ZGBLNSPE raises to 0.7, and a row of another kind naming ABC: both
// qualities are new to the global model. G1 has no quantity, so its value
// is the minimum; the spec row at its lower limit marks it at its limit.
TEST_F(CollectorGlobal, GlobalGroupQualitiesFromTheGlobalSpecifications)
{
    WriteGlobalCache({{"GROUPS", {"G1"}, {"GROUP"}, {X}},
                      {"GBLNSPEC", {"NSUL", "ZABC"}, {"G1"}, {0.5f, 1}},
                      {"ZGBLNSPE", {"NSUL"}, {"G1"}, {0.7f}}});
    for (const auto& node : m_solution->m_primalNodes)
        if (node->m_strName.IsEmpty())
        {
            CDbPrimalPeriod& p = *node->m_periods.front();
            auto row = std::make_unique<CDbPrimal>();
            row->m_strBaseName = row->m_strReportedName = "NSULG1";
            row->m_strStatus = "LL";
            row->m_values[4] = 2;
            p.m_rows.push_back(std::move(row));
            p.ResetIndex();
        }
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    const long global = NodeId("");
    const collector::CCollectedModel* model = Results().FindModel(global);
    ASSERT_NE(model, nullptr);
    const CDbQuality* sul = model->m_qualities.FindTag("SUL");
    ASSERT_NE(sul, nullptr);
    ASSERT_NE(model->m_qualities.FindTag("ABC"), nullptr);
    EXPECT_EQ(sul->m_nId, 1);
    EXPECT_EQ(sul->m_nVWBasisID, 0); // SUL blends by weight
    CDbPeriod& period = *m_solution->m_cases.front()->m_periods.front();
    ASSERT_EQ(period.m_groupQualities.GetSize(), 1);
    const CDbGroupQuality& gq = *period.m_groupQualities[0];
    EXPECT_EQ(gq.m_nOwnerId, global);
    EXPECT_EQ(gq.m_nQualityID, 1);
    EXPECT_NEAR(gq.m_dMinValue, 0.7, 1e-6);
    EXPECT_NEAR(gq.m_dValue, 0.7, 1e-6);
    EXPECT_EQ(gq.m_dMarginalValue, 2.0);
    EXPECT_EQ(gq.m_bAtLimit, 1);
}

// Plant group PGS holds plant A's GAS, a formula blend of CRD that A makes
// 5 of (4.25 by weight at CRD's factor 0.85). The global group's sulphur is
// taken over that quantity: slack 2.125 / 4.25 + the minimum 0.5 = 1.0, not
// the minimum an empty group gives.
TEST_F(CollectorGlobal, GlobalGroupQualityTakesTheQuantityOfThePlantsBlends)
{
    WriteCache(
        "A",
        {{"SELL", {"GAS"}, {"PRICE"}, {45}}, {"BLENDS", {"GAS"}, {"FORM"}, {1}}, {"BLNMIX", {"CRD"}, {"GAS"}, {1}}},
        {{"GAS", 0.8, 1, 2}, {"CRD", 0.85, 0, 1}});
    WriteGlobalCache({{"PLANTGRP", {"PGS"}, {"GASA"}, {1}}, {"GBLNSPEC", {"NSUL"}, {"PGS"}, {0.5f}}});
    for (const auto& node : m_solution->m_primalNodes)
    {
        CDbPrimalPeriod& p = *node->m_periods.front();
        auto item = std::make_unique<CDbPrimal>();
        if (node->m_strName == "A")
        {
            item->m_strBaseName = item->m_strReportedName = "FBLNGAS";
            item->m_values[0] = 5;
            p.m_columns.push_back(std::move(item));
        }
        else if (node->m_strName.IsEmpty())
        {
            item->m_strBaseName = item->m_strReportedName = "NSULPGS";
            item->m_strStatus = "BS";
            item->m_values[1] = 2.125;
            p.m_rows.push_back(std::move(item));
        }
        p.ResetIndex();
    }
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    CDbPeriod& period = *m_solution->m_cases.front()->m_periods.front();
    ASSERT_EQ(period.m_groupQualities.GetSize(), 1);
    const CDbGroupQuality& gq = *period.m_groupQualities[0];
    EXPECT_EQ(gq.m_nOwnerId, NodeId(""));
    EXPECT_NEAR(gq.m_dMinValue, 0.5, 1e-6);
    EXPECT_NEAR(gq.m_dValue, 1.0, 1e-6);
}

namespace
{

// A periodic model with periods A (10 days) and B (20 days) after the
// all-periods entry ".": the same solution values in both periods.
class CollectorPeriodic : public CollectorGlobal
{
protected:
    void SetUp() override
    {
        m_presenter.SetLogSink({});
        m_previous = SetMessagePresenter(&m_presenter);
        m_export.m_strBaseDirectory = CString(m_home.str().c_str());
        m_main.m_strModelName = "PER";
        m_main.m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
        m_main.m_settings.m_ModelTables.SetValue(40);
        m_export.m_pMainModel = &m_main;
        WriteCache("PER", {{"BUY", {"CRD"}, {"COST"}, {30}}, {"SELL", {"GAS"}, {"PRICE"}, {60}}},
                   {{"CRD", 0.85, 1, 1}, {"GAS", 0.75, 1, 2}});
        m_solution = std::make_unique<CDbSolution>(&m_export);
        auto dbCase = std::make_unique<CDbCase>(1, &m_export);
        auto dummy = std::make_unique<CDbNode>(&m_export);
        dummy->m_strName = dummy->m_strTag = ".";
        dummy->m_bDummy = 1;
        dbCase->m_nodes.push_back(std::move(dummy));
        auto state = std::make_unique<CDbSolutionState>(&m_export);
        state->m_nStatus = 1;
        dbCase->m_states.push_back(std::move(state));
        for (auto [name, id, days] : {std::tuple{".", -999L, 30.0}, {"A", 0L, 10.0}, {"B", 1L, 20.0}})
        {
            auto period = std::make_unique<CDbPeriod>(&m_export);
            period->m_strName = period->m_strTag = name;
            period->m_nId = id;
            period->m_dDays = days;
            dbCase->m_periods.push_back(std::move(period));
        }
        m_solution->m_cases.push_back(std::move(dbCase));
        auto node = std::make_unique<CDbPrimalNode>("", &m_export);
        for (const char* name : {".", "A", "B"})
        {
            CDbPrimalPeriod* p = node->AddPeriod(name, 0);
            for (auto [col, act, cost, marginal] :
                 {std::tuple{"PURCCRD", 10.0, -30.0, 60.0}, {"SELLGAS", 8.0, 60.0, 0.0}})
            {
                auto c = std::make_unique<CDbPrimal>();
                c->m_strBaseName = c->m_strReportedName = col;
                const double v[5] = {act, cost, 0, 1e30, marginal};
                std::copy(v, v + 5, c->m_values);
                p->m_activeColumns.push_back(c.get());
                p->m_columns.push_back(std::move(c));
            }
        }
        m_solution->m_primalNodes.push_back(std::move(node));
    }
    collector::CCollectedPeriod& PeriodNamed(const char* name)
    {
        return Results().Period(*m_solution->m_cases.front()->FindPeriod(name));
    }
    // PINV's CRD and in every period IDEFCRD 10, IEXCCRD 30 and VBALCRD's
    // dual 40; with `generator` the equation-oriented generator's closing
    // column INVTCRD at 140.
    void Inventory(bool generator)
    {
        m_main.m_settings.m_VOLBASIS.SetValue(1);
        WriteCache("PER",
                   {{"BUY", {"CRD"}, {"COST"}, {30}},
                    {"SELL", {"GAS"}, {"PRICE"}, {60}},
                    {"BLNXXX", {"CRD"}, {"SUL"}, {0.02f}},
                    {"PINV", {"CRD"}, {"OPEN", "TARG", "PCOST", "HCOST"}, {100, 120, 5, 2}}},
                   {{"CRD", 0.85, 1, 1}, {"GAS", 0.75, 1, 2}});
        for (const auto& p : m_solution->m_primalNodes.front()->m_periods)
        {
            auto add =
                [&](std::vector<std::unique_ptr<CDbPrimal>>& list, const char* name, double activity, double marginal)
            {
                auto c = std::make_unique<CDbPrimal>();
                c->m_strBaseName = c->m_strReportedName = name;
                c->m_values[0] = activity;
                c->m_values[4] = marginal;
                list.push_back(std::move(c));
                std::sort(list.begin(), list.end(),
                          [](const auto& a, const auto& b) { return a->m_strBaseName < b->m_strBaseName; });
            };
            add(p->m_columns, "IDEFCRD", 10, 0);
            add(p->m_columns, "IEXCCRD", 30, 0);
            if (generator)
                add(p->m_columns, "INVTCRD", 140, 0);
            add(p->m_rows, "VBALCRD", 0, 40);
            p->ResetIndex();
        }
    }
};

} // namespace

TEST_F(CollectorPeriodic, MarginalValuesPerDayFactorsInEveryPeriodAndTheAllPeriodsEntrySkipped)
{
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    for (auto [name, days] : {std::pair{"A", 10.0}, {"B", 20.0}})
    {
        SCOPED_TRACE(name);
        collector::CCollectedPeriod& p = PeriodNamed(name);
        const auto& purchases = p.m_pPeriod->m_purchases;
        ASSERT_EQ(purchases.GetSize(), 1);
        EXPECT_DOUBLE_EQ(purchases[0]->m_dMarginalValue, 60.0 / days);
        EXPECT_EQ(purchases[0]->m_dCost, 30.0);
        // The model's factors in every real period.
        ASSERT_NE(p.FindVtw(2, 1), nullptr);
        EXPECT_NEAR(p.FindVtw(2, 1)->m_dValue, 0.75, 1e-7);
        // The standard model's economic summary divides nothing.
        EXPECT_DOUBLE_EQ(p.FindEcoSum(1, 7)->m_dActivity, -300.0);
        EXPECT_DOUBLE_EQ(p.FindEcoSum(1, 8)->m_dActivity, 480.0);
    }
    EXPECT_TRUE(PeriodNamed(".").m_pPeriod->m_purchases.IsEmpty());
}

// PINV: CRD opens at 100 with target 120, penalty cost 5 and holding cost 2;
// in each period IEXCCRD 30 and IDEFCRD 10 close it at 140, VBALCRD's dual
// 40 is divided by the period's days, the penalty (5 a unit of deficit) is
// not. The opening sulphur comes from BLNXXX.
TEST_F(CollectorPeriodic, InventoriesCarryTheClosingIntoTheNextPeriod)
{
    Inventory(false);
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    struct Expected
    {
        const char* period;
        double opening, marginal, penalty, onTarget, onStock;
    };
    for (const Expected& e : {Expected{"A", 100, 4, 50, 220, -240}, Expected{"B", 140, 2, 50, 240, -280}})
    {
        SCOPED_TRACE(e.period);
        collector::CCollectedPeriod& p = PeriodNamed(e.period);
        const CDbInventory* inv = p.FindInventory(1, 1);
        ASSERT_NE(inv, nullptr);
        EXPECT_DOUBLE_EQ(inv->m_dOpening, e.opening);
        EXPECT_DOUBLE_EQ(inv->m_dClosing, 140);
        EXPECT_DOUBLE_EQ(inv->m_dTarget, 120);
        EXPECT_DOUBLE_EQ(inv->m_dMarginalValue, e.marginal);
        EXPECT_EQ(inv->m_nVWBasisID, 1);
        // Only the first period's inventory carries the opening qualities.
        EXPECT_EQ(inv->m_openQualities.GetSize(), std::string(e.period) == "A" ? 1 : 0);
        const auto& penalties = p.m_pPeriod->m_penalties;
        ASSERT_EQ(penalties.GetSize(), 1);
        EXPECT_EQ(penalties[0]->m_nId, 11);
        EXPECT_DOUBLE_EQ(penalties[0]->m_dActivity, e.penalty);
        EXPECT_DOUBLE_EQ(p.FindEcoSum(1, 13)->m_dActivity, e.onTarget);
        EXPECT_DOUBLE_EQ(p.FindEcoSum(1, 12)->m_dActivity, e.onStock);
    }
    const CDbInventory* first = PeriodNamed("A").FindInventory(1, 1);
    ASSERT_EQ(first->m_openQualities.GetSize(), 1);
    EXPECT_NEAR(first->m_openQualities[0]->m_dValue, 0.02, 1e-7);
}

// Under the equation-oriented generator B's GAS takes A's qualities: a
// quality fixed at both ends only with OverrideStaticQualsOn, a specific
// gravity also as B's volume-to-weight factor of GAS (B's VTW 2 x 0.7).
struct TransferQualityCase
{
    int venk, override;
    double sul, spg;
    long origin;
};

class TransferQualities : public CollectorGlobal, public ::testing::WithParamInterface<TransferQualityCase>
{
};

TEST_P(TransferQualities, TransferredStreamTakesTheSendingPlantsQualities)
{
    // Shows the input: OverrideStaticQualsOn
    const TransferQualityCase& k = GetParam();
    WriteCache("A",
               {{"SELL", {"GAS"}, {"PRICE", "GROUP"}, {45, 2.2f}}, {"BLNXXX", {"GAS"}, {"SUL", "SPG"}, {0.01f, 0.7f}}},
               {{"GAS", 0.8, 1, 2}});
    WriteCache("B", {{"BUY", {"GAS"}, {"COST"}, {40}}, {"BLNXXX", {"GAS"}, {"SUL", "SPG"}, {0.02f, 0.9f}}},
               {{"GAS", 0.8, 1, 2}});
    m_b.m_settings.m_VTW.SetValue(2.0);
    m_main.m_settings.m_UseVenkMGOn.SetValue(k.venk);
    m_main.m_settings.m_OverrideStaticQualsOn.SetValue(k.override);
    // Under the equation-oriented generator the run has read the table maps
    // of its case.
    m_export.m_nCase = 1;
    for (CQuorModelFile* m : {&m_main, &m_a, &m_b})
        ASSERT_TRUE(m_export.RunFolder().ReadTableMap(m, TRUE, TRUE));
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    CDbPeriod& period = *m_solution->m_cases.front()->m_periods.front();
    const long b = NodeId("B");
    const collector::CCollectedModel* plant = Results().FindModel(b);
    ASSERT_NE(plant, nullptr);
    const CDbStream* gas = plant->m_streams.FindTag("GAS");
    ASSERT_NE(gas, nullptr);
    const auto quality = [&](const char* tag) -> const CDbStreamQuality*
    {
        const ::CDbQuality* q = plant->m_core.FindQuality(tag);
        if (!q)
            return nullptr;
        for (const CDbStreamQuality* sq : period.m_streamQualities)
            if (sq && sq->m_nId == gas->m_nId && sq->m_nOwnerId == b && sq->m_nQualityID == q->m_nId)
                return sq;
        return nullptr;
    };
    const CDbStreamQuality* sul = quality("SUL");
    const CDbStreamQuality* spg = quality("SPG");
    ASSERT_TRUE(sul && spg);
    EXPECT_NEAR(sul->m_dValue, k.sul, 1e-6);
    EXPECT_NEAR(spg->m_dValue, k.spg, 1e-6);
    EXPECT_EQ(sul->m_nOriginID, k.origin);
    if (k.origin == 9)
    {
        EXPECT_EQ(sul->m_strSourcePlant, "A");
        const CDbVTW* vtw = period.m_vtws.Find(CDbVTW(gas->m_nId, b));
        ASSERT_NE(vtw, nullptr);
        EXPECT_NEAR(vtw->m_dValue, 1.4, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(CollectorGlobal, TransferQualities,
                         ::testing::Values(TransferQualityCase{0, 1, 0.02, 0.9, 1},
                                           TransferQualityCase{1, 0, 0.02, 0.9, 1},
                                           TransferQualityCase{1, 1, 0.01, 0.7, 9}));

// Under the equation-oriented generator the holding costs start from an
// empty tank in the first period: half the target and half the closing
// INVTCRD; with VENK_HoldingCostOnClosingInv the whole closing inventory
// pays the holding cost and the target none.
struct HoldingCostCase
{
    int onClosing;
    double onTarget[2], onStock[2]; // periods A and B
};

class GeneratorHoldingCosts : public CollectorPeriodic, public ::testing::WithParamInterface<HoldingCostCase>
{
};

TEST_P(GeneratorHoldingCosts, OnTheClosingInventoryWhenAskedFor)
{
    // Shows the input: VENK_HoldingCostOnClosingInv
    const HoldingCostCase& k = GetParam();
    m_main.m_settings.m_UseVenkMGOn.SetValue(1);
    m_main.m_settings.m_VENK_HoldingCostOnClosingInv.SetValue(k.onClosing);
    Inventory(true);
    // Under the equation-oriented generator the run has read the table map.
    m_export.m_nCase = 1;
    ASSERT_TRUE(m_export.RunFolder().ReadTableMap(&m_main, TRUE, TRUE));
    ASSERT_TRUE(collector::CollectSolution(*m_solution, m_main)) << m_export.GetLastError().GetString();
    for (int i = 0; i < 2; ++i)
    {
        const char* name = i == 0 ? "A" : "B";
        SCOPED_TRACE(name);
        collector::CCollectedPeriod& p = PeriodNamed(name);
        ASSERT_NE(p.FindInventory(1, 1), nullptr);
        EXPECT_DOUBLE_EQ(p.FindInventory(1, 1)->m_dClosing, 140);
        EXPECT_DOUBLE_EQ(p.FindEcoSum(1, 13)->m_dActivity, k.onTarget[i]);
        EXPECT_DOUBLE_EQ(p.FindEcoSum(1, 12)->m_dActivity, k.onStock[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(CollectorPeriodic, GeneratorHoldingCosts,
                         ::testing::Values(HoldingCostCase{0, {120, 240}, {-140, -280}},
                                           HoldingCostCase{1, {0, 0}, {-280, -280}}));
