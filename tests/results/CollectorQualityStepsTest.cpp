// The collector's quality, blend and limit steps on a hand-made result tree
// (a model with its streams, qualities, blends and definitions, one case
// period, the primal solution written record by record), the model's table
// cache written by the formats/ writers and its side files (Recursion.fil,
// proclim.dat) in the model folder; the objects made are checked against
// values worked out by hand.
#include "appcore/BlendCorrelations.h"
#include "appcore/Services.h"
#include "formats/ProcLimFile.h"
#include "formats/RecursionFiles.h"
#include "formats/TableCacheFile.h"
#include "formats/TableMapSummary.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "results/ResultsContext.h"
#include "results/collector/QrRecords.h"
#include "results/collector/QualityCollector.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{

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
        p->m_strBaseName = p->m_strReportedName = name;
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
    // GAS made of 60 NAP and 40 REF, its recipe and qualities collected:
    // the blend quality of `quality`, null when none was made.
    const CDbBlendQuality* CollectGasQuality(long quality)
    {
        AddPrimal("BNAPGAS", true, 60, 0, 0, INF, 0);
        AddPrimal("BREFGAS", true, 40, 0, 0, INF, 0);
        CQualityCollector c = Collector();
        BuildRecipes(c);
        BuildBlendQualities(c);
        return FindBlendQuality(*m_period, 3, 0, quality);
    }

    testsupport::TempFolder m_home{"qualitysteps"};
    CQuorModelFile m_model;
    CResultsContext m_export;
    CDbSolution m_solution{nullptr};
    CDbPeriod* m_period = nullptr;
    CDbPrimalPeriod* m_primal = nullptr;
    CDbModel m_db{0L};
    std::vector<std::unique_ptr<CTableFilTable>> m_tables;
};

} // namespace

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
    ASSERT_TRUE(
        WriteRecursionFile(CString(m_home.File("STD/Recursion.fil").c_str()), image, RecursionPrecision::Single, error))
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
    auto average = [&](long quality, bool volume)
    {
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
    EXPECT_EQ(ron->m_dMaxValue, kDbUnset);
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

// The specification rows of one blend quality, case by case: GAS blends 60
// of NAP and 40 of REF (100 by volume) under a minimum RON 85 (and in some
// cases a maximum 95). The row NRONGAS as the matrix generator writes it is
// scale x (85 x 100 - (80 x 60 + 98 x 40)) = scale x -220, slack scale x 220.
struct BlendSpecCase
{
    const char* name;
    float scale = 1;
    float penaltyWeight = 0;
    const char* minStatus = "BS";
    double minSlack = 220;
    double minMarginal = -0.5;
    double specColumn = INF; // activity of the column NRONGAS (INF: none)
    double violation = INF;  // activity of nRONGAS (INF: none)
    bool withMax = false;    // XRON 95, row XRONGAS slack 3, marginal 7
    double value = 0, minValue = 85, maxValue = INF, marginal = 0;
    double penalty = 0;
};

void PrintTo(const BlendSpecCase& k, std::ostream* os)
{
    *os << k.name;
}

class BlendSpecRules : public CollectorQualitySteps, public ::testing::WithParamInterface<BlendSpecCase>
{
};

TEST_P(BlendSpecRules, ValueLimitsMarginalAndPenalty)
{
    const BlendSpecCase& k = GetParam();
    CDbQuality* ron = m_db.FindQuality("RON");
    ron->m_fScale = k.scale;
    ron->m_fPenaltyWeight = k.penaltyWeight;
    AddTable({"BLNMIX", {"NAP", "REF"}, {"GAS"}, {1, 1}});
    if (k.withMax)
        AddTable({"BLNSPEC", {"NRON", "XRON"}, {"GAS"}, {85, 95}});
    else
        AddTable({"BLNSPEC", {"NRON"}, {"GAS"}, {85}});
    AddTable({"BLNXXX", {"NAP", "REF"}, {"RON"}, {80, 98}});
    WriteTableCache();
    AddPrimal("NRONGAS", false, -k.minSlack, k.minSlack, -INF, 0, k.minMarginal);
    for (auto& row : m_primal->m_rows)
        if (row->m_strBaseName == "NRONGAS")
            row->m_strStatus = k.minStatus;
    if (k.withMax)
        AddPrimal("XRONGAS", false, 3, 3, 0, INF, 7);
    AddPrimal("BNAPGAS", true, 60, 0, 0, INF, 0);
    AddPrimal("BREFGAS", true, 40, 0, 0, INF, 0);
    if (k.specColumn != INF)
        AddPrimal("NRONGAS", true, k.specColumn, 0, 0, INF, 0);
    if (k.violation != INF)
        AddPrimal("nRONGAS", true, k.violation, 0, 0, INF, 0);

    CQualityCollector c = Collector();
    BuildRecipes(c);
    BuildBlendQualities(c);
    const CDbBlendQuality* q = FindBlendQuality(*m_period, 3, 0, 1);
    ASSERT_NE(q, nullptr);
    EXPECT_NEAR(q->m_dValue, k.value, 1e-9);
    EXPECT_NEAR(q->m_dBlendValue, k.value, 1e-9);
    EXPECT_DOUBLE_EQ(q->m_dMinValue, k.minValue);
    EXPECT_EQ(q->m_dMaxValue, k.maxValue);
    EXPECT_DOUBLE_EQ(q->m_dMarginalValue, k.marginal);
    EXPECT_NEAR(m_period->m_dPenaltyTotal, k.penalty, 1e-9);
    EXPECT_EQ(m_period->m_penalties.GetSize(), k.penalty != 0 ? 1 : 0);
}

// Designated in the order of the fields.
const BlendSpecCase kBlendSpecCases[] = {
    // The slack carries the scale; the value takes it out, the marginal value keeps it.
    {.name = "scale", .scale = 2, .minSlack = 440, .value = 440.0 / 100 / 2 + 85, .marginal = -0.5 * 2},
    // An EQ row's deviation is the activity of the column of its name; 0 without that column.
    {.name = "equality row", .minStatus = "EQ", .minSlack = 999, .specColumn = 220, .value = 87.2, .marginal = -0.5},
    {.name = "equality row without its column", .minStatus = "EQ", .minSlack = 999, .value = 85, .marginal = -0.5},
    // Penalty weight 2, violation 5 below the minimum: the violation enters
    // the value negated; the penalty is weight x violation.
    {.name = "minimum violated",
     .penaltyWeight = 2,
     .violation = 5,
     .value = (220.0 - 5) / 100 + 85,
     .marginal = -0.5,
     .penalty = 10},
    // The value and marginal value stay those of the minimum at its limit;
    // the maximum row only sets its limit.
    {.name = "minimum at its limit, then the maximum",
     .minStatus = "UL",
     .minSlack = 0,
     .withMax = true,
     .value = 85,
     .maxValue = 95,
     .marginal = -0.5},
};

INSTANTIATE_TEST_SUITE_P(CollectorQualitySteps, BlendSpecRules, ::testing::ValuesIn(kBlendSpecCases),
                         [](const ::testing::TestParamInfo<BlendSpecCase>& info)
                         {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// The qualities that follow from a blend's specified quality: the INDEX
// curve OCT = RON + 90 (OCT's points on the row before RON's). The minimum
// RON 85 at its limit gives OCT's value and minimum; the maximum row after
// it gives OCT's maximum through the derivation run again.
TEST_F(CollectorQualitySteps, SpecificationRowsDeriveTheRelatedBlendQualities)
{
    auto oct = std::make_unique<CDbQuality>(3L, &m_export);
    oct->m_strTag = oct->m_strReportTag = "OCT";
    m_db.m_qualities.Add(std::move(oct));
    m_db.m_qualities.Sort();
    CTableFilTable index;
    index.Reset("INDEX");
    for (const char* r : {"OCT", "RON"})
    {
        index.m_arrRowNames.Add(r);
        index.m_arrRowTexts.Add("");
    }
    for (const char* col : {"1", "2", "3"})
        index.m_arrColumnNames.Add(col);
    for (float v : {170.0f, 180.0f, 190.0f, 80.0f, 90.0f, 100.0f})
        index.m_arrValues.Add(v);
    m_db.SetIndexCurves(index);

    AddTable({"BLNMIX", {"NAP", "REF"}, {"GAS"}, {1, 1}});
    AddTable({"BLNSPEC", {"NRON", "XRON"}, {"GAS"}, {85, 95}});
    AddTable({"BLNXXX", {"NAP", "REF"}, {"RON"}, {80, 98}});
    WriteTableCache();
    AddPrimal("NRONGAS", false, 0, 0, -INF, 0, -0.5);
    m_primal->m_rows.front()->m_strStatus = "UL";
    AddPrimal("XRONGAS", false, 3, 3, 0, INF, 7);

    const CDbBlendQuality* q = CollectGasQuality(3);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_nOriginID, 4);
    EXPECT_NEAR(q->m_dValue, 175, 1e-6);
    EXPECT_NEAR(q->m_dMinValue, 175, 1e-6);
    EXPECT_NEAR(q->m_dMaxValue, 185, 1e-6);
    // The marginal value per unit of OCT: RON's over the curve's slope 1.
    EXPECT_NEAR(q->m_dMarginalValue, -0.5, 1e-6);
}

// A minimum RON 85 on GAS (60 of NAP at RON 80, 40 of REF at 98) where a
// property formula RIX of RON alone makes the engine generate the row on
// RIX: RIX = RON^2 at least 85^2, or under the decreasing RIX = 10000/RON at
// most 10000/85 (a row of type G, at its limit at LL). The results show the
// planner's RON: its value turned back through the formula, its minimum 85,
// the marginal value per unit of RON.
struct ConvertedLimitCase
{
    const char* name;
    const char* expression;
    double (*f)(double);
    const char* status;
    bool atLimit;
};

void PrintTo(const ConvertedLimitCase& k, std::ostream* os)
{
    *os << k.name;
}

class ConvertedLimits : public CollectorQualitySteps, public ::testing::WithParamInterface<ConvertedLimitCase>
{
};

TEST_P(ConvertedLimits, ALimitConvertedThroughAPropertyFormulaIsReportedOnItsInput)
{
    const ConvertedLimitCase& form = GetParam();
    auto formula = std::make_unique<CPropertyCalculation>();
    formula->m_strPropertyName = "RIX";
    formula->SetExpression(form.expression);
    int pos = 0;
    ASSERT_TRUE(formula->ParseFormula(pos));
    formula->m_startingValues.Add(50);
    formula->m_endingValues.Add(120);
    CPropertyCalculation* f = formula.release();
    m_model.m_formulas.Add(f);
    AddTable({"BLNMIX", {"NAP", "REF"}, {"GAS"}, {1, 1}});
    AddTable({"BLNSPEC", {"NRON"}, {"GAS"}, {85}});
    AddTable({"BLNXXX", {"NAP", "REF"}, {"RON"}, {80, 98}});
    WriteTableCache();
    // The row as generated: the limit's total less the components' in RIX;
    // the slack is rhs - activity.
    const double activity = 100 * form.f(85) - (60 * form.f(80) + 40 * form.f(98));
    AddPrimal("NRONGAS", false, activity, -activity, -INF, INF, -0.5);
    m_primal->m_rows.front()->m_strStatus = form.status;
    const CDbBlendQuality* q = CollectGasQuality(1);
    ASSERT_NE(q, nullptr);
    const double rix = (60 * form.f(80) + 40 * form.f(98)) / 100;
    EXPECT_NEAR(form.f(q->m_dValue), rix, 1e-6 * rix);
    EXPECT_DOUBLE_EQ(q->m_dMinValue, 85);
    EXPECT_NEAR(q->m_dMarginalValue, -0.5 * f->GetSlope(85), 1e-9);
    EXPECT_EQ(q->m_bAtLimit != 0, form.atLimit);
}

const ConvertedLimitCase kConvertedLimitCases[] = {
    {"increasing", "RON^2", [](double r) { return r * r; }, "BS", false},
    {"decreasing", "10000/RON", [](double r) { return 10000 / r; }, "LL", true},
};

INSTANTIATE_TEST_SUITE_P(CollectorQualitySteps, ConvertedLimits, ::testing::ValuesIn(kConvertedLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A case of two periods A and B (after the all-periods entry ".").
// POL's SUL is recursed in both; its initial value comes from the period's
// row (POLA, POLB) of PGPER when PGPER has columns, else of PGUESS, then
// from PGUESS's row of the stream alone. BLNXXX's rows: NAP adds RON 80 in
// both periods, NAPA overwrites it in A only; POL adds nothing where the
// recursion gave SUL, POLA overwrites A's recursed value.
struct PeriodLetterCase
{
    const char* name;
    bool pgper;
    double initialA, initialB;
};

void PrintTo(const PeriodLetterCase& k, std::ostream* os)
{
    *os << k.name;
}

class PeriodLetters : public CollectorQualitySteps, public ::testing::WithParamInterface<PeriodLetterCase>
{
};

TEST_P(PeriodLetters, InitialValuesAndFixedQualitiesByPeriod)
{
    const PeriodLetterCase& k = GetParam();
    CDbCase& dbCase = *m_solution.m_cases.front();
    m_period->m_nId = -999;
    for (const char* name : {"A", "B"})
    {
        auto period = std::make_unique<CDbPeriod>(&m_export);
        period->m_strName = name;
        period->m_dDays = 10;
        dbCase.m_periods.push_back(std::move(period));
    }
    AddTable({"PGUESS", {"POL", "POLB"}, {"SUL"}, {0.012f, 0.019f}});
    if (k.pgper)
        AddTable({"PGPER", {"POLA", "POLB"}, {"SUL"}, {0.013f, X}});
    AddTable({"BLNXXX", {"NAP", "NAPA", "POL", "POLA"}, {"RON", "SUL"}, {80, X, 81, X, X, 0.6f, X, 0.5f}});
    WriteTableCache();
    CRecursionFile image;
    image.bounds = {1, 1, 1, 1, 1};
    image.firstNames = {"RSULPOL"};
    image.secondNames = {""};
    image.columns = {'A', 'B'};
    image.values = {0.015, 0.016};
    CString error;
    ASSERT_TRUE(
        WriteRecursionFile(CString(m_home.File("STD/Recursion.fil").c_str()), image, RecursionPrecision::Single, error))
        << error.GetString();

    CQualityCollector c = Collector();
    ReadRecursionFile(c);
    BuildStreamQualities(c);
    CDbPeriod& a = *dbCase.m_periods[1];
    CDbPeriod& b = *dbCase.m_periods[2];
    const CDbStreamQuality* polA = FindStreamQuality(a, 4, 0, 2);
    const CDbStreamQuality* polB = FindStreamQuality(b, 4, 0, 2);
    ASSERT_NE(polA, nullptr);
    ASSERT_NE(polB, nullptr);
    EXPECT_NEAR(polA->m_dInitialValue, k.initialA, 1e-7);
    EXPECT_NEAR(polB->m_dInitialValue, k.initialB, 1e-7);
    EXPECT_NEAR(polA->m_dValue, 0.5, 1e-7);
    EXPECT_NEAR(polB->m_dValue, 0.016, 1e-7);
    EXPECT_EQ(polB->m_nOriginID, kOriginRecursed);
    const CDbStreamQuality* napA = FindStreamQuality(a, 1, 0, 1);
    const CDbStreamQuality* napB = FindStreamQuality(b, 1, 0, 1);
    ASSERT_NE(napA, nullptr);
    ASSERT_NE(napB, nullptr);
    EXPECT_EQ(napA->m_dValue, 81);
    EXPECT_EQ(napB->m_dValue, 80);
    EXPECT_EQ(napB->m_nOriginID, kOriginFixed);
    // The all-periods entry gets nothing.
    EXPECT_EQ(m_period->m_streamQualities.GetSize(), 0);
}

INSTANTIATE_TEST_SUITE_P(CollectorQualitySteps, PeriodLetters,
                         ::testing::Values(PeriodLetterCase{"PgperThenPguessOfTheStream", true, 0.013, 0.012},
                                           PeriodLetterCase{"PguessOfThePeriodThenOfTheStream", false, 0.012, 0.019}),
                         [](const ::testing::TestParamInfo<PeriodLetterCase>& info) { return info.param.name; });

// The middle sections of Recursion.fil: two general recursion entries of
// the same pair of variables (TABSLP's value goes to the first only; its
// row whose last cell is absent is ignored), a distribution from POL to GAS
// (kept with OutputMpsDatabaseTables), and the susceptibilities of SUL in
// GAS (SUL belongs to the utility POW; INITSUSC gives its initial value)
// and of RON (no utility: nothing).
TEST_F(CollectorQualitySteps, GeneralRecursionSusceptibilitiesAndUpdatedDistributions)
{
    m_model.m_settings.m_OutputMpsDatabaseTables.SetValue(1);
    auto pow = std::make_unique<CDbDefinition>(7L, &m_export);
    pow->m_strTag = pow->m_strReportTag = "POW";
    m_db.m_utilities.Add(std::move(pow));
    m_db.m_utilities.Sort();
    m_db.FindQuality("SUL")->m_strUtilityTag = "POW";
    auto tabslp = std::make_unique<CTableFilTable>();
    tabslp->Reset("TABSLP");
    for (const char* r : {"1", "2"})
        tabslp->m_arrRowNames.Add(r);
    tabslp->m_arrRowTexts.Add("RSULPOL SCDUANS");
    tabslp->m_arrRowTexts.Add("RSULPOL SCDUBRT");
    for (const char* col : {"A", "B"})
        tabslp->m_arrColumnNames.Add(col);
    for (float v : {1.0f, 0.5f, 2.0f, X})
        tabslp->m_arrValues.Add(v);
    m_tables.push_back(std::move(tabslp));
    AddTable({"INITSUSC", {"SUL", "RON"}, {"GAS"}, {0.7f, 0.9f}});
    WriteTableCache();
    CRecursionFile image;
    image.bounds = {0, 0, 3, 4, 4};
    image.firstNames = {"RSULPOL", "RSULPOL", "RSULPOL", "DPOLGAS", "XSULGAS", "XRONGAS"};
    image.secondNames = {"SCDUANS", "SCDUANS", "SCDUBRT", "", "", ""};
    image.columns = {' '};
    image.values = {0.1, 0.2, 0.3, 0.6, 0.04, 0.05};
    CString error;
    ASSERT_TRUE(
        WriteRecursionFile(CString(m_home.File("STD/Recursion.fil").c_str()), image, RecursionPrecision::Single, error))
        << error.GetString();

    CQualityCollector c = Collector();
    ReadRecursionFile(c);
    BuildStreamQualities(c);

    ASSERT_EQ(m_period->m_generalRecursions.GetSize(), 3);
    struct Entry
    {
        long sequence;
        const char* independent;
        double value, initial;
    };
    const Entry entries[] = {{0, "SCDUANS", 0.1, 0.5}, {1, "SCDUANS", 0.2, INF}, {2, "SCDUBRT", 0.3, INF}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const CDbGeneralRecursion* g = m_period->m_generalRecursions.GetAt(i);
        EXPECT_EQ(g->m_nId, entries[i].sequence);
        EXPECT_EQ(std::string(g->m_strDependentVar.GetString()), "RSULPOL");
        EXPECT_EQ(std::string(g->m_strIndependentVar.GetString()), entries[i].independent);
        EXPECT_NEAR(g->m_dCoefficientValue, entries[i].value, 1e-7);
        EXPECT_NEAR(g->m_dInitialValue, entries[i].initial, 1e-7);
    }

    ASSERT_EQ(m_period->m_susceptibilities.GetSize(), 1);
    const CDbSusceptibility* su = m_period->m_susceptibilities.GetAt(0);
    EXPECT_EQ(su->m_nId, 3);
    EXPECT_EQ(su->m_nQualityID, 2);
    EXPECT_EQ(su->m_nUtilityID, 7);
    EXPECT_NEAR(su->m_dValue, 0.04, 1e-7);
    EXPECT_NEAR(su->m_dInitialValue, 0.7, 1e-7);

    ASSERT_EQ(m_period->m_updatedPDists.GetSize(), 1);
    const CDbTransfer* d = m_period->m_updatedPDists.GetAt(0);
    EXPECT_EQ(d->m_nFromStreamID, 4);
    EXPECT_EQ(d->m_nToStreamID, 3);
    EXPECT_NEAR(d->m_dActivity, 0.6, 1e-7);
    // The susceptibility's updated-quality row, numbered from 0.
    ASSERT_EQ(m_period->m_updatedQualities.GetSize(), 1);
    EXPECT_EQ(m_period->m_updatedQualities.GetAt(0)->m_nQualityID, 0);
    EXPECT_EQ(std::string(m_period->m_updatedQualities.GetAt(0)->m_strColumnName.GetString()), "QSULGAS");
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
    ASSERT_TRUE(
        WriteRecursionFile(CString(m_home.File("STD/Recursion.fil").c_str()), image, RecursionPrecision::Single, error))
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
    EXPECT_EQ(process->m_dMinValue, kDbUnset);
    EXPECT_DOUBLE_EQ(process->m_dActivity, 75 - 5.0 / 80);
    EXPECT_DOUBLE_EQ(process->m_dMarginalValue, 2);
}

// The crude unit's capacity carries penalty columns (weight 4): 3 units
// above its limit (uCAPCDU) and 1 below (dCAPCDU), with the penalty
// escalated by the factor of Epencol (cost -2). The capacity's use is the
// row's activity with the penalty columns taken out: 80 + 1 - 3. The pump
// capacity of GAS keeps its row's marginal value as it is, where a plain
// capacity's is negated.
TEST_F(CollectorQualitySteps, CapacityPenaltiesCorrectTheUseAndPumpMarginalsKeepTheirSign)
{
    WriteTableCache();
    auto cap = std::make_unique<CDbDefinition>(1L, &m_export);
    cap->m_strTag = cap->m_strReportTag = "CDU";
    cap->m_fPenaltyWeight = 4;
    m_db.m_capacities.Add(std::move(cap));
    m_db.m_pumpCapacityStreams.Add(m_db.FindStream("GAS"));
    AddPrimal("CCAPCDU", false, 80, 0, -INF, 78, 6);
    AddPrimal("BCAPGAS", false, 50, 0, -INF, 50, 2.5);
    AddPrimal("uCAPCDU", true, 3, 0, 0, INF, 0);
    AddPrimal("dCAPCDU", true, 1, 0, 0, INF, 0);
    AddPrimal("Epencol", true, 1, -2, 0, INF, 0);

    CQualityCollector c = Collector();
    SetProcLimMinMax(c);
    BuildCapacityLimits(c);

    ASSERT_EQ(m_period->m_capacityLimits.GetSize(), 1);
    const CDbCapacityLimit* limit = m_period->m_capacityLimits.GetAt(0);
    EXPECT_DOUBLE_EQ(limit->m_dActivity, 78);
    EXPECT_DOUBLE_EQ(limit->m_dMaxValue, 78);
    EXPECT_DOUBLE_EQ(limit->m_dMarginalValue, -6);
    ASSERT_EQ(m_period->m_penalties.GetSize(), 1);
    EXPECT_EQ(m_period->m_penalties.GetAt(0)->m_nId, kPenaltyCapacity);
    EXPECT_DOUBLE_EQ(m_period->m_penalties.GetAt(0)->m_dActivity, (1 + 3) * 4 * 2);
    EXPECT_DOUBLE_EQ(m_period->m_dPenaltyTotal, 32);

    ASSERT_EQ(m_period->m_pumpCapacityLimits.GetSize(), 1);
    const CDbCapacityLimit* pump = m_period->m_pumpCapacityLimits.GetAt(0);
    EXPECT_EQ(pump->m_nId, 3);
    EXPECT_DOUBLE_EQ(pump->m_dActivity, 50);
    EXPECT_DOUBLE_EQ(pump->m_dMaxValue, 50);
    EXPECT_DOUBLE_EQ(pump->m_dMarginalValue, 2.5);
}

// The control file of the blend-correlation library: counts on three header
// lines (blank lines still count), the equation rows, then the name lists
// (right-aligned in fields of 4 characters).
TEST(DorfControlFile, ReadsHeaderMatrixAndNamesAndRefusesAMalformedLine)
{
    auto field = [](int v)
    {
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
    control.m_header[2] = 3; // equation 3 is no longer below the limit
    EXPECT_FALSE(IsCorrelationQuality(mon, control, true));
    EXPECT_TRUE(IsCorrelationQuality(mon, control, false));

    const std::string bad = field(0) + "\n" + field(1) + field(1) + field(1) + field(1) + "\n\n" + "   abc     \n";
    EXPECT_EQ(ParseDorfControl(bad, "DORFControl.dat", control, error), 2);
    EXPECT_NE(error.Find("DORFControl.dat"), -1);
    EXPECT_NE(error.Find("line 4"), -1);
    EXPECT_TRUE(control.m_matrix.empty());
}

namespace
{

// A correlation library that is there (the values come from our numbered set).
class AvailableCorrelations : public CNoBlendCorrelations
{
public:
    BOOL IsAvailable() override { return TRUE; }
};

} // namespace

// GAS's VBI (a P row) by correlation 2 of DORFControl.dat, the Refutas index
// 14.534 ln(ln(VIS + 0.8)) + 10.975, at the blend's VIS by recipe (by weight:
// 42 of NAP at 2, 30 of REF at 8, 4.5), although its row comes first; the components'
// own VBI (99) would give 99 by recipe. Without the library, and for a
// nonlinear solve, the recipe stands.
TEST_F(CollectorQualitySteps, CorrelationQualityIsTheCorrelationAtTheBlendsOtherQualities)
{
    const char* names[] = {"VIS", "VBI"};
    for (int i = 0; i < 2; ++i)
    {
        auto q = std::make_unique<CDbQuality>(static_cast<long>(i + 3), &m_export);
        q->m_strTag = q->m_strReportTag = names[i];
        m_db.m_qualities.Add(std::move(q));
    }
    m_db.m_qualities.Sort();
    AddTable({"BLNMIX", {"NAP", "REF"}, {"GAS"}, {1, 1}});
    AddTable({"BLNSPEC", {"PVBI", "PVIS"}, {"GAS"}, {1, 1}});
    AddTable({"BLNXXX", {"NAP", "REF"}, {"VIS", "VBI"}, {2, 99, 8, 99}});
    WriteTableCache();
    auto field = [](int v)
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%10d ", v);
        return std::string(buf);
    };
    std::ofstream(m_home.File("STD/DORFControl.dat"))
        << field(0) + field(0) + field(10) + "\n" + field(1) + field(1) + field(1) + field(1) + "\n\n" + field(2) +
               field(0) + field(1) + field(0) + field(0) + field(1) + "\n AAA\n VBI\nEVBIGAS  \n";
    AddPrimal("BNAPGAS", true, 60, 0, 0, INF, 0);
    AddPrimal("BREFGAS", true, 40, 0, 0, INF, 0);
    const double correlated = 14.534 * std::log(std::log(4.5 + 0.8)) + 10.975;
    struct Case
    {
        bool library, nonlinear;
        double vbi;
    } cases[] = {{true, false, correlated}, {false, false, 99}, {true, true, 99}};
    for (const Case& k : cases)
    {
        if (k.library)
            Services::Get().SetBlendCorrelations(std::make_unique<AvailableCorrelations>());
        else
            Services::Get().SetBlendCorrelations(nullptr);
        m_model.m_settings.m_UseQlavOn.SetValue(k.nonlinear ? 1 : 0);
        m_period->m_blendQualities.Clear();
        m_period->m_blendQuantities.Clear();
        m_period->m_streamQualities.Clear();
        CQualityCollector c = Collector();
        BuildRecipes(c);
        BuildStreamQualities(c);
        BuildBlendQualities(c);
        const CDbBlendQuality* vis = FindBlendQuality(*m_period, 3, 0, 3);
        const CDbBlendQuality* vbi = FindBlendQuality(*m_period, 3, 0, 4);
        ASSERT_NE(vis, nullptr);
        ASSERT_NE(vbi, nullptr);
        EXPECT_NEAR(vis->m_dValue, 4.5, 1e-6);
        EXPECT_NEAR(vbi->m_dValue, k.vbi, 1e-5) << k.library << k.nonlinear;
    }
    Services::Get().SetBlendCorrelations(nullptr);
}

// Records of the older result tables: ordered by period, then product, case-sensitively.
TEST(QrRecords, OrderByPeriodThenProductIgnoringTheBlendStock)
{
    const CQrRecipe a("PER1", "A", "X"), a2("PER1", "A", "Y"), b("PER1", "B", "X"), lower("per1", "A", "X");
    EXPECT_TRUE(a.IsEqual(a2));
    EXPECT_EQ(CQrRecipe::Compare(a, a2), 0);
    EXPECT_EQ(CQrRecipe::Compare(a, b), -1);
    EXPECT_EQ(CQrRecipe::Compare(b, a), 1);
    EXPECT_TRUE(a.IsLess(lower)); // "PER1" sorts before "per1"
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
