// The collector's quality, blend and limit steps on a hand-made result tree
// (a model with its streams, qualities, blends and definitions, one case
// period, the primal solution written record by record), the model's table
// cache written by the formats/ writers and its side files (Recursion.fil,
// proclim.dat) in the model folder; the objects made are checked against
// values worked out by hand.
#include "formats/ProcLimFile.h"
#include "formats/RecursionFiles.h"
#include "formats/TableCacheFile.h"
#include "formats/TableMapSummary.h"
#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "results/collector/QrRecords.h"
#include "results/collector/QualityCollector.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr float X = 1e30f;
constexpr double INF = 1e30;

struct TableSpec
{
    const char* name;
    std::vector<const char*> rows;
    std::vector<const char*> columns;
    std::vector<float> values;
};

// One model "" (the main model) of one case period "." with the streams
// NAP 1, REF 2, GAS 3 (a specification blend), POL 4 and the qualities
// RON 1 (by volume) and SUL 2 (by weight).
class CollectorQualitySteps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_home.path() / "STD");
        m_model.m_strModelName = "STD";
        m_model.SetModelDirectory(CString(m_home.File("STD").c_str()));
        m_model.m_settings.m_ModelTables.SetValue(40);
        m_export.m_strBaseDirectory = CString(m_home.str().c_str());
        m_export.m_pMainModel = &m_model;

        m_solution.m_cases.push_back(std::make_unique<CDbCase>(1, &m_export));
        auto period = std::make_unique<CDbPeriod>(&m_export);
        period->m_strName = ".";
        period->m_dDays = 30;
        m_period = period.get();
        m_solution.m_cases.front()->m_periods.push_back(std::move(period));
        m_solution.m_primalNodes.push_back(std::make_unique<CDbPrimalNode>(CString(), &m_export));
        m_primal = m_solution.m_primalNodes.front()->AddPeriod(".", 0);

        m_db.m_strTag = "";
        const char* streams[] = {"NAP", "REF", "GAS", "POL"};
        const double factors[] = {0.7, 0.75, 0.74, 0.8};
        for (int i = 0; i < 4; ++i)
        {
            auto s = std::make_unique<CDbStream>(static_cast<long>(i + 1), &m_export);
            s->m_strTag = streams[i];
            s->m_nVolumeFlag = 1;
            m_db.m_streams.Add(std::move(s));
            auto v = std::make_unique<CDbVTW>(static_cast<long>(i + 1), m_db.m_nId, &m_export);
            v->m_dValue = factors[i];
            m_period->m_vtws.Add(std::move(v));
        }
        m_db.m_streams.Sort();
        const char* qualities[] = {"RON", "SUL"};
        for (int i = 0; i < 2; ++i)
        {
            auto q = std::make_unique<CDbQuality>(static_cast<long>(i + 1), &m_export);
            q->m_strTag = q->m_strReportTag = qualities[i];
            m_db.m_qualities.Add(std::move(q));
        }
        m_db.m_qualities.Sort();
        auto b = std::make_unique<CDbBlend>(3L, &m_export);
        b->m_strTag = "GAS";
        b->m_nBlendTypeID = 2;
        m_db.m_blends.Add(std::move(b));
    }

    void AddTable(const TableSpec& spec)
    {
        auto t = std::make_unique<CTableFilTable>();
        t->Reset(spec.name);
        for (const char* r : spec.rows)
        {
            t->m_arrRowNames.Add(r);
            t->m_arrRowTexts.Add("");
        }
        for (const char* c : spec.columns)
            t->m_arrColumnNames.Add(c);
        for (float v : spec.values)
            t->m_arrValues.Add(v);
        m_tables.push_back(std::move(t));
    }
    void WriteTableCache()
    {
        CTableMapSummary summary;
        CString error;
        TableCacheFacts facts;
        facts.streams = {{"NAP", 0.7, 1, 4}, {"REF", 0.75, 1, 4}, {"GAS", 0.74, 1, 6}, {"POL", 0.8, 1, 0}};
        ASSERT_TRUE(BuildTableMapSummary(facts, summary, error)) << error.GetString();
        std::vector<const CTableFilTable*> list;
        for (const auto& t : m_tables)
            list.push_back(t.get());
        ASSERT_TRUE(formats::WriteClassicTableCache(CString(m_home.File("STD/tables.map").c_str()),
                                                    CString(m_home.File("STD/tables.fil").c_str()), list, 40, 0,
                                                    summary, error))
            << error.GetString();
    }
    // An LP row (activity, slack, lower and upper limit, marginal value) or
    // column (activity, cost, bounds, marginal value) of the period; basic.
    void AddPrimal(const char* name, bool column, double a, double b, double lo, double hi, double marginal)
    {
        auto p = std::make_unique<CDbPrimal>();
        p->m_strBaseName = p->m_strMatrixName = p->m_strReportedName = name;
        p->m_strStatus = "BS";
        const double v[5] = {a, b, lo, hi, marginal};
        for (int i = 0; i < 5; ++i)
            p->m_values[i] = v[i];
        auto& list = column ? m_primal->m_columns : m_primal->m_rows;
        list.push_back(std::move(p));
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& x, const auto& y) { return x->m_strBaseName < y->m_strBaseName; });
    }
    CQualityCollector Collector() { return CQualityCollector(m_solution, m_db, m_model, m_export); }

    testsupport::TempFolder m_home{"qualitysteps"};
    CQuorModelFile m_model;
    CQuorDbExport m_export;
    CDbSolution m_solution{nullptr};
    CDbPeriod* m_period = nullptr;
    CDbPrimalPeriod* m_primal = nullptr;
    CDbModel m_db{0L};
    std::vector<std::unique_ptr<CTableFilTable>> m_tables;
};

}  // namespace

// GAS blends 60 of NAP and 40 of REF (weights 42 and 30 by the factors 0.7
// and 0.75) under a minimum RON 85 and a maximum SUL 0.0135 that is violated
// by 0.018 (weight units). The rows as the matrix generator writes them
// (scale 1): NRONGAS = 85 x 100 - (80 x 60 + 98 x 40) = -220 <= 0, slack
// 220; XSULGAS = 0.0135 x 72 - (0.02 x 42 + 0.005 x 30) + xSULGAS >= 0 with
// the violation column at 0.018, slack 0. The pool POL's SUL is recursed
// (0.015) with initial values in PGUESS (0.012) and PGPER (0.013).
TEST_F(CollectorQualitySteps, BlendQualityFromTheSpecificationRowEqualsTheRecipeAverage)
{
    m_model.m_settings.m_ApplyPenalties.SetValue(1);
    AddTable({"BLNMIX", {"NAP", "REF"}, {"GAS"}, {1, 1}});
    AddTable({"BLNSPEC", {"NRON", "XSUL"}, {"GAS"}, {85, 0.0135f}});
    AddTable({"BLNXXX", {"NAP", "REF"}, {"RON", "SUL"}, {80, 0.02f, 98, 0.005f}});
    AddTable({"PGUESS", {"POL"}, {"SUL"}, {0.012f}});
    AddTable({"PGPER", {"POL"}, {"SUL"}, {0.013f}});
    AddTable({"BLNTARG", {"NAP", "XXX"}, {"GAS", "GASOLINE"}, {0.6f, 1, 2, 3}});
    WriteTableCache();
    CRecursionFile image;
    image.bounds = {1, 1, 1, 1, 1};
    image.firstNames = {"RSULPOL"};
    image.secondNames = {""};
    image.columns = {' '};
    image.values = {0.015};
    CString error;
    ASSERT_TRUE(WriteRecursionFile(CString(m_home.File("STD/Recursion.fil").c_str()), image,
                                   RecursionPrecision::Single, error))
        << error.GetString();
    AddPrimal("NRONGAS", false, -220, 220, -INF, 0, -0.5);
    AddPrimal("XSULGAS", false, 0, 0, 0, INF, 200);
    AddPrimal("BNAPGAS", true, 60, 0, 0, INF, 1.5);
    AddPrimal("BREFGAS", true, 40, 0, 0, INF, 2.5);
    AddPrimal("xSULGAS", true, 0.018, 0, 0, INF, 0);

    CQualityCollector c = Collector();
    BuildRecipes(c);
    BuildBlendTargets(c);
    ReadRecursionFile(c);
    BuildStreamQualities(c);
    BuildBlendQualities(c);

    // The recipe: volumes from the B columns, weights by the factors.
    ASSERT_EQ(m_period->m_blendQuantities.GetSize(), 1);
    const CDbBlendQuantity* quantity = m_period->m_blendQuantities.GetAt(0);
    EXPECT_EQ(quantity->m_nId, 3);
    EXPECT_DOUBLE_EQ(quantity->m_dVolActivity, 100);
    EXPECT_NEAR(quantity->m_dWgtActivity, 72, 1e-9);
    ASSERT_EQ(quantity->m_recipes.GetSize(), 2);
    EXPECT_DOUBLE_EQ(quantity->m_recipes.GetAt(0)->m_dVolMarginalValue, 1.5);

    // Only the three-character column's target of a known stream.
    const CDbBlend* gas = m_db.FindBlend("GAS");
    ASSERT_EQ(gas->m_targets.GetSize(), 1);
    EXPECT_EQ(gas->m_targets.GetAt(0)->m_nId, 1);
    EXPECT_FLOAT_EQ(gas->m_targets.GetAt(0)->m_fValue, 0.6f);

    // Stream qualities: fixed (origin 1) and the recursed pool (origin 2,
    // initial value from PGPER before PGUESS).
    const CDbStreamQuality* napRon = FindStreamQuality(*m_period, 1, 0, 1);
    ASSERT_NE(napRon, nullptr);
    EXPECT_EQ(napRon->m_nOriginID, kOriginFixed);
    EXPECT_DOUBLE_EQ(napRon->m_dValue, 80);
    const CDbStreamQuality* polSul = FindStreamQuality(*m_period, 4, 0, 2);
    ASSERT_NE(polSul, nullptr);
    EXPECT_EQ(polSul->m_nOriginID, kOriginRecursed);
    EXPECT_NEAR(polSul->m_dValue, 0.015, 1e-7);
    EXPECT_NEAR(polSul->m_dInitialValue, 0.013, 1e-7);

    // Two routes, one answer: the N or X row's slack over the blend quantity
    // plus the blend's limit equals the recipe average.
    auto average = [&](long quality, bool volume) {
        double sum = 0, total = 0;
        for (const CDbBlendRecipe* r : quantity->m_recipes)
        {
            const double a = volume ? r->m_dVolActivity : r->m_dWgtActivity;
            sum += a * FindStreamQuality(*m_period, r->m_nId, 0, quality)->m_dValue;
            total += a;
        }
        return sum / total;
    };
    const CDbBlendQuality* ron = FindBlendQuality(*m_period, 3, 0, 1);
    ASSERT_NE(ron, nullptr);
    EXPECT_NEAR(ron->m_dValue, 87.2, 1e-9);
    EXPECT_NEAR(ron->m_dValue, average(1, true), 1e-5);
    EXPECT_DOUBLE_EQ(ron->m_dMinValue, 85);
    EXPECT_EQ(ron->m_dMaxValue, kUnset);
    EXPECT_DOUBLE_EQ(ron->m_dMarginalValue, -0.5);
    EXPECT_EQ(ron->m_nOriginID, kOriginSpecRow);
    const CDbBlendQuality* sul = FindBlendQuality(*m_period, 3, 0, 2);
    ASSERT_NE(sul, nullptr);
    EXPECT_NEAR(sul->m_dValue, 0.01375, 1e-8);
    EXPECT_NEAR(sul->m_dValue, average(2, false), 1e-8);
    EXPECT_DOUBLE_EQ(sul->m_dMarginalValue, 200);

    // The violated maximum: |scale x row marginal| x violation = 200 x 0.018.
    ASSERT_EQ(m_period->m_penalties.GetSize(), 1);
    const CDbPenalty* penalty = m_period->m_penalties.GetAt(0);
    EXPECT_EQ(penalty->m_nId, kPenaltyBlendSpec);
    EXPECT_NEAR(penalty->m_dActivity, 3.6, 1e-9);
    EXPECT_EQ(penalty->m_strTag1, "GAS");
    EXPECT_EQ(penalty->m_strTag2, "SUL");
    EXPECT_NEAR(m_period->m_dPenaltyTotal, 3.6, 1e-9);

    // Report order: the BLNSPEC rows first (NRON 1, XSUL 2).
    ResetBlendReportOrder(c);
    EXPECT_EQ(ron->m_nReportOrder, 1);
    EXPECT_EQ(sul->m_nReportOrder, 2);
}

// POL's SUL is calculated (PCALC: 2 x NAP's SUL, PCALCB 0.001): its value
// comes from Recursion.fil, its initial value from NAP's recursed initial
// value (PGUESS 0.012): 2 x 0.012 + 0.001.
TEST_F(CollectorQualitySteps, CalculatedPoolQualityTakesItsInitialValueFromItsSource)
{
    AddTable({"PGUESS", {"NAP"}, {"SUL"}, {0.012f}});
    WriteTableCache();
    m_db.m_pcalcPools = {{"POL", {{"SUL", {{"NAP", 2, 0.001}}}}}};
    CRecursionFile image;
    image.bounds = {1, 2, 2, 2, 2};
    image.firstNames = {"RSULNAP", "RSULPOL"};
    image.secondNames = {"", ""};
    image.columns = {' '};
    image.values = {0.02, 0.015};
    CString error;
    ASSERT_TRUE(WriteRecursionFile(CString(m_home.File("STD/Recursion.fil").c_str()), image,
                                   RecursionPrecision::Single, error))
        << error.GetString();

    CQualityCollector c = Collector();
    ReadRecursionFile(c);
    BuildStreamQualities(c);
    const CDbStreamQuality* polSul = FindStreamQuality(*m_period, 4, 0, 2);
    ASSERT_NE(polSul, nullptr);
    EXPECT_EQ(polSul->m_nOriginID, kOriginPcalced);
    EXPECT_NEAR(polSul->m_dValue, 0.015, 1e-7);
    EXPECT_NEAR(polSul->m_dInitialValue, 0.025, 1e-7);
}

// The crude unit's capacity CCAPCDU runs at its maximum 80 with dual 6; the
// process limit LIM on CDU has its maximum 75 from proclim.dat, its limit
// column at 80 and its upper row at 5 with dual 2.
TEST_F(CollectorQualitySteps, CapacityAndProcessLimitsWithProclimDat)
{
    WriteTableCache();
    auto cap = std::make_unique<CDbDefinition>(1L, &m_export);
    cap->m_strTag = cap->m_strReportTag = "CDU";
    m_db.m_capacities.Add(std::move(cap));
    auto lim = std::make_unique<CDbDefinition>(1L, &m_export);
    lim->m_strTag = lim->m_strReportTag = "CDU";
    lim->m_bSpecialUnit = 1;
    m_db.m_processCapacities.Add(std::move(lim));
    std::vector<CProcLimEntry> entries = {{"GLIM", "xxxxCDU", 75}, {"LLIM", "xxxxXYZ", 3}};
    CString error;
    ASSERT_TRUE(WriteProcLimFile(CString(m_home.File("STD/proclim.dat").c_str()), entries, error));
    AddPrimal("CCAPCDU", false, 80, 0, -INF, 80, 6);
    AddPrimal("GLIMCDU", false, 5, 0, -INF, 0, 2);
    AddPrimal("ZLIMCDU", true, 80, 0, 0, INF, 0);

    CQualityCollector c = Collector();
    SetProcLimMinMax(c);
    BuildCapacityLimits(c);

    // The capacity: use 80 of at most 80; the row's dual reported negated.
    ASSERT_EQ(m_period->m_capacityLimits.GetSize(), 1);
    const CDbCapacityLimit* limit = m_period->m_capacityLimits.GetAt(0);
    EXPECT_DOUBLE_EQ(limit->m_dActivity, 80);
    EXPECT_DOUBLE_EQ(limit->m_dMaxValue, 80);
    EXPECT_DOUBLE_EQ(limit->m_dMarginalValue, -6);
    // The process limit: activity = maximum - upper row activity / limit activity.
    ASSERT_EQ(m_period->m_processCapacityLimits.GetSize(), 1);
    const CDbCapacityLimit* process = m_period->m_processCapacityLimits.GetAt(0);
    EXPECT_DOUBLE_EQ(process->m_dMaxValue, 75);
    EXPECT_EQ(process->m_dMinValue, kUnset);
    EXPECT_DOUBLE_EQ(process->m_dActivity, 75 - 5.0 / 80);
    EXPECT_DOUBLE_EQ(process->m_dMarginalValue, 2);
}

// The control file of the blend-correlation library: counts on three header
// lines (blank lines still count), the equation rows, then the name lists
// (right-aligned in fields of 4 characters).
TEST(DorfControlFile, ReadsHeaderMatrixAndNamesAndRefusesAMalformedLine)
{
    auto field = [](int v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%10d ", v);
        return std::string(buf);
    };
    CDorfControl control;
    CString error;
    // A blank second line counts: the counts of line 3 are the third header
    // line's (header[20] on), so there are no equation rows.
    std::string text = field(0) + field(0) + field(10) + "\n\n" + field(2) + field(1) + field(2) + field(1) + "\n";
    EXPECT_EQ(ParseDorfControl(text, "DORFControl.dat", control, error), 1) << error.GetString();
    EXPECT_EQ(control.m_header[2], 10);
    EXPECT_EQ(control.m_header[20], 2);
    EXPECT_TRUE(control.m_matrix.empty());

    // header[2] 10 (equation limit), header[10] 2 third-list fields, header[11]
    // 1 first-list name, header[12] 2 quality names, header[13] 1 equation row
    // (equation 3, quality-name range end 2).
    text = field(0) + field(0) + field(10) + "\n" + field(2) + field(1) + field(2) + field(1) + "\n\n";
    text += field(3) + field(0) + field(2) + field(0) + field(0) + field(0) + "\n";
    text += " ABC\n RON MON\nEQ1      XXX      \n";
    ASSERT_EQ(ParseDorfControl(text, "DORFControl.dat", control, error), 1) << error.GetString();
    ASSERT_EQ(control.m_matrix.size(), 1u);
    EXPECT_EQ(control.m_matrix[0][0], 3);
    EXPECT_EQ(control.m_matrix[0][2], 2);
    EXPECT_EQ(control.m_firstNames, std::vector<CString>({"ABC"}));
    EXPECT_EQ(control.m_qualityNames, std::vector<CString>({"RON", "MON"}));
    EXPECT_EQ(control.m_thirdNames, std::vector<CString>({"EQ1"}));
    CDbQuality mon(2L);
    mon.m_strTag = "MON";
    CDbQuality sul(3L);
    sul.m_strTag = "SUL";
    EXPECT_TRUE(IsCorrelationQuality(mon, control, true));
    EXPECT_FALSE(IsCorrelationQuality(sul, control, true));
    control.m_header[2] = 3;  // equation 3 is no longer below the limit
    EXPECT_FALSE(IsCorrelationQuality(mon, control, true));
    EXPECT_TRUE(IsCorrelationQuality(mon, control, false));

    const std::string bad = field(0) + "\n" + field(1) + field(1) + field(1) + field(1) + "\n\n" + "   abc     \n";
    EXPECT_EQ(ParseDorfControl(bad, "DORFControl.dat", control, error), 2);
    EXPECT_NE(error.Find("DORFControl.dat"), -1);
    EXPECT_NE(error.Find("line 4"), -1);
    EXPECT_TRUE(control.m_matrix.empty());
}

// Records of the older result tables: ordered by period, then product, case-sensitively.
TEST(QrRecords, OrderByPeriodThenProductIgnoringTheBlendStock)
{
    const CQrRecipe a("PER1", "A", "X"), a2("PER1", "A", "Y"), b("PER1", "B", "X"), lower("per1", "A", "X");
    EXPECT_TRUE(a.IsEqual(a2));
    EXPECT_EQ(CQrRecipe::Compare(a, a2), 0);
    EXPECT_EQ(CQrRecipe::Compare(a, b), -1);
    EXPECT_EQ(CQrRecipe::Compare(b, a), 1);
    EXPECT_TRUE(a.IsLess(lower));  // "PER1" sorts before "per1"
    EXPECT_EQ(a.m_dVolRecipe, 1e30);
    CQrSDSum s;
    EXPECT_TRUE(s.m_strPeriod.IsEmpty());
    EXPECT_EQ(s.m_dSum1, 1e30);
}

// The group GRP holds the blend GAS (72 weight units from its recipe). Its
// maximum SUL 0.0135 (BLNSPEX) has the row XSULGRP with slack 0.2 and the
// violation column at 0.01: SUL blends by weight, so the group's value is
// (0.2 + 0.01) / 72 + 0.0135; without a penalty weight or a marginal value
// the violation costs BlendingPenalty 100000 a unit.
TEST_F(CollectorQualitySteps, GroupQualityFromTheGroupSpecificationRow)
{
    m_model.m_settings.m_ApplyPenalties.SetValue(1);
    AddTable({"BLNMIX", {"NAP", "REF"}, {"GAS"}, {1, 1}});
    AddTable({"BLNSPEX", {"XSUL"}, {"GRP"}, {0.0135f}});
    WriteTableCache();
    AddPrimal("BNAPGAS", true, 60, 0, 0, INF, 0);
    AddPrimal("BREFGAS", true, 40, 0, 0, INF, 0);
    AddPrimal("XSULGRP", false, 0, 0.2, 0, INF, 0);
    AddPrimal("xSULGRP", true, 0.01, 0, 0, INF, 0);
    auto group = std::make_unique<CDbGroup>(1L, &m_export);
    group->m_strTag = "GRP";
    m_db.m_groups.Add(std::move(group));
    auto members = std::make_unique<CDbGroupPeriod>(1L, m_db.m_nId, &m_export);
    auto member = std::make_unique<CDbGroupMember>(3L, m_db.m_nId, &m_export);
    member->m_nMemberPeriodID = m_period->m_nId;
    members->m_members.Add(std::move(member));
    m_period->m_groupMembers.Add(std::move(members));
    m_db.FindQuality("SUL")->m_nVWBasisID = 0;

    CQualityCollector c = Collector();
    BuildRecipes(c);
    BuildGroupQualities(c);

    ASSERT_EQ(m_period->m_groupQualities.GetSize(), 1);
    const CDbGroupQuality* q = m_period->m_groupQualities.GetAt(0);
    EXPECT_EQ(q->m_nQualityID, 2);
    EXPECT_NEAR(q->m_dMaxValue, 0.0135, 1e-7);
    EXPECT_NEAR(q->m_dValue, 0.21 / 72 + 0.0135, 1e-7);
    ASSERT_EQ(m_period->m_penalties.GetSize(), 1);
    EXPECT_EQ(m_period->m_penalties.GetAt(0)->m_nId, 4);
    EXPECT_NEAR(m_period->m_penalties.GetAt(0)->m_dActivity, 1000, 1e-6);
    EXPECT_EQ(std::string(m_period->m_penalties.GetAt(0)->m_strTag1.GetString()), "GRP");
}

// BLNSPEC's TYPE and AREA rows make GAS an RFG blend; BLNCAP's row BC1 is a
// blender capacity of GAS (its COST column is no blend) and the row NAP, a
// stream, a pump capacity; PBONUS's NAPGAS row gives GAS's RON a bonus
// interaction with NAP (blend id GAS + 10000).
TEST_F(CollectorQualitySteps, RfgBlendsBlenderCapacitiesAndBonusInteractions)
{
    AddTable({"BLNSPEC", {"TYPE", "AREA", "NRON"}, {"GAS"}, {2, 3.7f, 85}});
    AddTable({"BLNCAP", {"BC1", "NAP"}, {"GAS", "COST"}, {1, 4, X, X}});
    AddTable({"PBONUS", {"NAPGAS"}, {"RON"}, {0.5f}});
    WriteTableCache();

    CQualityCollector c = Collector();
    BuildBlendDefinitions(c);

    ASSERT_EQ(m_db.m_rfgBlends.GetSize(), 1);
    EXPECT_EQ(m_db.m_rfgBlends.GetAt(0)->m_nId, 3);
    EXPECT_EQ(m_db.m_rfgBlends.GetAt(0)->m_nRFGBlendTypeID, 2);
    EXPECT_EQ(m_db.m_rfgBlends.GetAt(0)->m_nRFGAreaID, 3);
    ASSERT_EQ(m_db.m_blenderCapacities.GetSize(), 1);
    ASSERT_EQ(m_db.m_blenderCapacities.GetAt(0)->m_members.GetSize(), 1);
    EXPECT_EQ(m_db.m_blenderCapacities.GetAt(0)->m_members.GetAt(0)->m_nId, 3);
    ASSERT_EQ(m_db.m_pumpCapacityStreams.GetSize(), 1);
    EXPECT_EQ(m_db.m_pumpCapacityStreams.GetAt(0)->m_nId, 1);
    ASSERT_EQ(m_period->m_blendQualities.GetSize(), 1);
    const CDbBlendQuality* q = m_period->m_blendQualities.GetAt(0);
    EXPECT_EQ(q->m_nId, 10003);
    EXPECT_EQ(q->m_nQualityID, 1);
    ASSERT_EQ(q->m_bonusInteractions.GetSize(), 1);
    EXPECT_EQ(q->m_bonusInteractions.GetAt(0)->m_nId, 1);
    EXPECT_DOUBLE_EQ(q->m_bonusInteractions.GetAt(0)->m_dActivity, 0.5);
}
