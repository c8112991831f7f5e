// The shortcut distillation problem builder and the MICROCUT slate reader on
// small tables: what reaches the crude model, and the messages of the
// tables it cannot use.
#include "model/settings/ModelSettingValues.h"
#include "nonlinear/scd/ScdBuilder.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/scd/CrudeDistMdl.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{

struct Rows
{
    std::vector<std::string> columns;
    std::vector<std::pair<std::string, std::vector<double>>> rows; // 1e30 missing
};

void Fill(CTableFilTable& t, const char* name, const Rows& r)
{
    t.Reset(name);
    for (const auto& c : r.columns)
        t.m_arrColumnNames.Add(CString(c.c_str()));
    for (const auto& [row, values] : r.rows)
    {
        t.m_arrRowNames.Add(CString(row.c_str()));
        t.m_arrRowTexts.Add(CString(""));
        for (std::size_t c = 0; c < r.columns.size(); ++c)
            t.m_arrValues.Add(c < values.size() ? static_cast<float>(values[c]) : CTableFilTable::kMissing);
    }
}

constexpr double X = 1e30;

// A model of two crudes on a slate of five micro-cuts.
struct Fixture
{
    std::map<std::string, Rows> tables;
    CTableFilTable atm, vac, crd, pool;
    CModelSettingValues settings;
    IQVTMgr problem;
    CCrudeTBP tbp;
    std::vector<std::string> qualityVariables;

    Fixture()
    {
        tables["MICROCUT"] = {{"AAA", "BBB"},
                              {{"IFVTM01", {100, X}},
                               {"IFVTM02", {X, 150}},
                               {"IFVTM03", {210, 210}},
                               {"IFVTM04", {300, 300}},
                               {"IFVTM05", {400, 400}},
                               {"ISULM01", {0.1, 0.2}},
                               {"ISULM03", {0.3, 0.4}},
                               {"ISULM02", {0.5, 0.6}}, // before the position reached: dropped
                               {"ISULM05", {0.9, 1.0}},
                               {"IDENM01", {0.6, 0.7}},
                               {"IDENM05", {0.9, 0.95}},
                               {"VBALM01", {0.1, 0.2}},
                               {"VBALM02", {0.2, 0.2}},
                               {"VBALM03", {0.3, 0.2}},
                               {"VBALM04", {0.2, 0.2}},
                               {"VBALM05", {0.2, 0.2}},
                               {"WBALM01", {0.1, 0.1}},
                               {"WBALM09", {0.5, 0.5}}}}; // not on the slate: dropped
        Fill(atm, "ATMDISTL", {{"AT1"}, {{"ATMTWR", {1.9}}, {"ESTAAA", {60}}, {"ESTBBB", {40}}, {"ESTZZZ", {5}}}});
        Fill(vac, "VACDISTL", {{"VC1"}, {{"VACTWR", {2}}, {"ESTRS1", {30}}}});
        Fill(crd, "NCRDCUTS",
             {{"SITOP", "SIBTM", "ECPINT", "ECPMIN", "ECPEST", "ECPMAX", "SULMAX", "T95MAX", "TBPMIN"},
              {{"AT1M01", {}},
               {"AT1LN1", {X, X, X, X, 100, X}},
               {"AT1HN1", {15, 12, 300, 360, 350, 420, 0.5, 290, 7}},
               {"AT1RS1", {10, 9, 300, X, 400, 380}},
               {"VC1LV1", {X, X, X, X, 450}},
               {"VC1VR1", {8, 6, 400, 500, 550, 600, 2.0}},
               {"XX1AB1", {1, 1, 1, 1, 1, 1}}}}); // no such column: skipped
        Fill(pool, "NCUTPOOL", {{"PL1"}, {{"AT1HN1", {1}}, {"VC1VR1", {1}}}});
        tables["Spol"] = {{"X"}, {{"RBALPL1", {1}}, {"QSULPL1", {1}}, {"QDENPL1", {1}}}};
        problem.AddColumn("QECPHN1");
        problem.Columns().back().m_dValue = 1; // not yet initialised
    }

    CScdBuildContext Context()
    {
        CScdBuildContext ctx;
        ctx.readTable = [this](const char* name, CTableFilTable& out, bool)
        {
            auto it = tables.find(name);
            if (it == tables.end())
                return false;
            Fill(out, name, it->second);
            return true;
        };
        ctx.settings = &settings;
        ctx.atmdistl = &atm;
        ctx.vacdistl = &vac;
        ctx.ncrdcuts = &crd;
        ctx.ncutpool = &pool;
        ctx.problem = &problem;
        ctx.crudeTbp = &tbp;
        for (int i = 1; i <= 99; ++i)
        {
            char name[4];
            std::snprintf(name, sizeof name, "T%02d", i);
            ctx.pointNames.push_back(name);
        }
        ctx.qualityVariables = &qualityVariables;
        return ctx;
    }
};

} // namespace

TEST(ScdBuilder, TablesReachTheModel)
{
    Fixture f;
    CScdBuildContext ctx = f.Context();
    f.tbp.m_bCaptureMicroCuts = true;
    CCrudeDistMdl model;
    std::string error;
    std::vector<std::string> microCuts, crudes, qualities;
    std::vector<double> fvts;
    CQualityLimitArray limits;
    ASSERT_TRUE(ReadMicroCutsAndLoadModel(ctx, model, error, microCuts, crudes, qualities, fvts, {"QSULHN1", "QSULVR1"},
                                          limits))
        << error;
    EXPECT_TRUE(ctx.modelInUse);
    EXPECT_EQ(microCuts, (std::vector<std::string>{"M01", "M02", "M03", "M04", "M05"}));
    EXPECT_EQ(crudes, (std::vector<std::string>{"AAA", "BBB"}));
    EXPECT_EQ(qualities, (std::vector<std::string>{"SUL", "ECP"}));
    // Mid temperatures; options by the settings' defaults (weight basis).
    ASSERT_EQ(model.MicroCuts().size(), 5u);
    EXPECT_EQ(model.MicroCuts()[1].m_dMid, 125);
    EXPECT_EQ(model.MicroCuts()[2].m_dMid, 180);
    EXPECT_EQ(model.GetOption("FLOWBASIS"), "WEIGHT");
    EXPECT_EQ(model.GetOption("SPVOLPROPID"), "SPV");
    EXPECT_EQ(model.GetOption("BNDPRODFLOWS"), "NO");
    EXPECT_EQ(model.FindProperty("SUL")->m_nRule, PROP_BLENDRULE_WT); // no WSPECS: SUL and BTU
    EXPECT_EQ(model.FindProperty("ECP")->m_nRule, PROP_BLENDRULE_VOL);
    // Assays: a value behind the position, and one off the slate, are
    // dropped and said.
    EXPECT_EQ(*model.FindAssay("AAA", "SUL"), (std::vector<double>{0.1f, 0, 0.3f, 0, 0})); // the rest of the group is 0
    EXPECT_EQ(*model.FindAssay("BBB", "WBAL"), (std::vector<double>{0.1f, 0, 0, 0, 0}));
    EXPECT_EQ(model.FindAssay("AAA", "DEN"), nullptr); // not asked for
    ASSERT_EQ(ctx.warnings.size(), 6u);                // M02 and M05 of SUL, M09 of WBAL, for each crude
    EXPECT_NE(ctx.warnings[0].find("MICROCUT row ISULM02, column AAA"), std::string::npos) << ctx.warnings[0];
    // Captured: the VBAL group, not the WBAL group that ends the column.
    ASSERT_EQ(f.tbp.m_CrudeMicroCuts.size(), 2u);
    EXPECT_EQ(f.tbp.FindCrude("BBB")->m_Values, (std::vector<double>{0.2f, 0.2f, 0.2f, 0.2f, 0.2f}));
    EXPECT_EQ(f.tbp.m_Fvts, fvts);

    // Columns: type 1 from 1.9, 102 from 2; a two-crude charge without
    // bounds outside a calibration; ZZZ is no crude.
    ASSERT_EQ(model.Columns().size(), 2u);
    EXPECT_EQ(model.Columns()[0].m_nType, 1);
    EXPECT_EQ(model.Columns()[1].m_nType, 102);
    EXPECT_EQ(model.Columns()[0].m_Bottom.m_strName, "CHARGESAT1");
    ASSERT_EQ(model.Mixes().size(), 1u);
    EXPECT_EQ(model.Mixes()[0].m_Sources.size(), 2u);
    EXPECT_GE(model.Mixes()[0].m_dLower, 1e29);
    // Cuts: the pure cut (a cut seen: the first product cut has an ECP
    // variable), ECPEST 350
    // raised to ECPMIN 360 (also the variable's start), 400 lowered to 380.
    const CScdColumn& atm = model.Columns()[0];
    ASSERT_EQ(atm.m_Cuts.size(), 4u);
    EXPECT_TRUE(atm.m_Cuts[0].m_bPure);
    EXPECT_EQ(atm.m_Cuts[1].m_strEcpVariable, "QECPLN1");
    EXPECT_EQ(model.Columns()[1].m_Cuts[0].m_strEcpVariable, ""); // the vacuum column's first
    EXPECT_EQ(atm.m_Cuts[2].m_strEcpVariable, "QECPHN1");
    EXPECT_EQ(atm.m_Cuts[2].m_dEcpEstimate, 360);
    EXPECT_EQ(f.problem.Columns()[0].m_dValue, 360);
    EXPECT_EQ(atm.m_Cuts[3].m_dEcpEstimate, 380);
    // The vacuum column: one feed (the cut tag RS1 of AT1) through a split.
    ASSERT_EQ(model.Splits().size(), 1u);
    EXPECT_EQ(model.Splits()[0].m_strName, "SplitSVC1");
    EXPECT_EQ(model.Splits()[0].m_Feed.m_strName, "SAT1RS1");
    EXPECT_EQ(model.Splits()[0].m_strProduct, "SVC1RS1");
    EXPECT_EQ(model.Columns()[1].m_Bottom.m_strName, "SVC1RS1");
    // Limits: SUL of HN1 and VR1 through Spol (once), T95 of HN1 afterwards;
    // TBPMIN makes no TBP point.
    std::map<std::string, const CScdProductProperty*> props;
    for (const auto& p : model.ProductProperties())
        props[p.m_strVariable] = &p;
    ASSERT_EQ(props.size(), 4u);
    EXPECT_EQ(props.at("QSULHN1")->m_dUpper, 0.5f);
    EXPECT_EQ(props.at("QSULVR1")->m_dUpper, 2.0f);
    EXPECT_EQ(props.at("QT95HN1")->m_dUpper, 290);
    EXPECT_EQ(props.at("QTBPHN1")->m_dLower, 7);
    ASSERT_EQ(limits.size(), 2u); // the records sent afterwards stay
    EXPECT_EQ(limits[1]->m_strName, "QTBPHN1");
    EXPECT_EQ(limits[1]->m_nPercent, -1);
    EXPECT_EQ(limits[0]->m_nPercent, 95);
    EXPECT_EQ(f.qualityVariables, (std::vector<std::string>{"QSULHN1", "QT95HN1", "QTBPHN1", "QSULVR1"}));
    EXPECT_EQ(model.CheckModel(), 0) << model.GetErrorText();
}

TEST(ScdBuilder, UnusableTablesSayWhy)
{
    struct Case
    {
        const char* what;
        std::function<void(Fixture&)> change;
        std::vector<std::string> tags;
        bool result;
        const char* text;
    };
    const Case cases[] = {
        {"no MICROCUT", [](Fixture& f) { f.tables.erase("MICROCUT"); }, {"QSULHN1"}, false, " No MICROCUT Table"},
        {"empty MICROCUT",
         [](Fixture& f) { f.tables["MICROCUT"].rows.clear(); },
         {"QSULHN1"},
         false,
         " No MICROCUT Table"},
        {"missing qualities",
         [](Fixture&) {},
         {"QBTUHN1", "QSULHN1", "QRVPHN1", "QBTUVR1"},
         false,
         " Missing Qualities BTU RVP in MICROCUT Table"},
        {"no NCRDCUTS", [](Fixture& f) { f.crd.Reset("NCRDCUTS"); }, {"QSULHN1"}, false, " No NCRDCUTS Table"},
        {"ECP only", [](Fixture&) {}, {"QECPHN1"}, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.change(f);
        CScdBuildContext ctx = f.Context();
        CCrudeDistMdl model;
        std::string error;
        std::vector<std::string> microCuts, crudes, qualities;
        std::vector<double> fvts;
        CQualityLimitArray limits;
        EXPECT_EQ(ReadMicroCutsAndLoadModel(ctx, model, error, microCuts, crudes, qualities, fvts, c.tags, limits),
                  c.result);
        EXPECT_EQ(error, c.text);
        if (!c.result && std::string(c.text) != " No NCRDCUTS Table")
        {
            EXPECT_TRUE(model.MicroCuts().empty()); // nothing reached the model
        }
    }
    // No qualities: no model, and the model object untouched.
    Fixture f;
    CScdBuildContext ctx = f.Context();
    CCrudeDistMdl model;
    std::string error;
    CQualityLimitArray limits;
    EXPECT_TRUE(LoadShortcutDistillationModel(ctx, model, error, {}, {}, {}, {}, limits));
    EXPECT_EQ(error, " No MicroCut Properties");
    EXPECT_FALSE(ctx.modelInUse);
    EXPECT_EQ(model.GetOption("FLOWBASIS"), "VOLUME");
}

TEST(ScdBuilder, SettingsAndQualityTablesShapeTheDefinitions)
{
    // Shows the input: WSPECS, VENK_TestRun_EcpStepBound, VENK_MinCutYieldFraction, VENK_TransitionSITOPtoSIBTM
    // Shows the input: VENK_DefaultInitialValue
    Fixture f;
    f.settings.m_VOLBASIS.SetValue(1);
    f.settings.m_VENK_MinCutYieldFraction.SetValue(0.05);
    f.settings.m_VENK_TransitionSITOPtoSIBTM.SetValue(12.5);
    f.settings.m_VENK_TestRun_EcpStepBound.SetValue(4.5);
    // A start at VENK_DefaultInitialValue is no start of its own: the
    // table's estimate replaces it; any other start stays the estimate.
    f.settings.m_VENK_DefaultInitialValue.SetValue(2);
    f.problem.AddColumn("SAT1BBB");
    f.problem.Columns().back().m_dValue = 2;
    f.problem.AddColumn("QECPRS1");
    f.problem.Columns().back().m_dValue = 1;
    f.tables["WSPECS"] = {{"X"}, {{"DEN", {1}}}};
    f.tables["RECRANGE"] = {{"SUL", "DEN"}, {{"MIN", {-10, 4}}}};
    f.tables["XSCALE"] = {{"SCALE"}, {{"SUL", {1}}, {"DEN", {0.01}}}};
    CScdBuildContext ctx = f.Context();
    CCrudeDistMdl model;
    std::string error;
    std::vector<std::string> microCuts, crudes = {"BBB"}, qualities;
    std::vector<double> fvts;
    CQualityLimitArray limits;
    ASSERT_TRUE(ReadMicroCutsAndLoadModel(ctx, model, error, microCuts, crudes, qualities, fvts, {"QSULHN1", "QDENVR1"},
                                          limits))
        << error;
    EXPECT_EQ(model.GetOption("FLOWBASIS"), "VOLUME");
    EXPECT_EQ(model.GetOption("SPVOLPROPID"), "SPV"); // the model's own default: not sent
    EXPECT_EQ(model.GetOption("BNDPRODFLOWPARAM"), "0.05");
    EXPECT_EQ(model.GetOption("BNDPRODFLOWS"), "YES");
    EXPECT_EQ(model.GetOption("DIBIFUNCRANGE"), "12.5");
    EXPECT_EQ(model.Crudes(), (std::vector<std::string>{"BBB"}));
    const CScdProperty* sul = model.FindProperty("SUL");
    const CScdProperty* den = model.FindProperty("DEN");
    EXPECT_EQ(sul->m_nRule, PROP_BLENDRULE_VOL); // WSPECS names DEN only
    EXPECT_EQ(den->m_nRule, PROP_BLENDRULE_WT);
    EXPECT_EQ(sul->m_dLower, -15);
    EXPECT_FLOAT_EQ(sul->m_dUpper, 1.5e30); // one row: no upper value, widened
    EXPECT_GE(sul->m_dScale, 1e29);         // a scale of 1 is none
    EXPECT_EQ(den->m_dLower, 2);
    EXPECT_FLOAT_EQ(den->m_dScale, 0.01);
    EXPECT_EQ(f.problem.Columns()[static_cast<std::size_t>(f.problem.FindColumn("SAT1BBB"))].m_dValue, 40);
    EXPECT_EQ(model.FindCut("SAT1RS1")->m_dEcpEstimate, 1);
    // Every product cut carries the step bound with its ECP bounds.
    int cuts = 0;
    for (const CScdColumn& column : model.Columns())
        for (const CScdCut& cut : column.m_Cuts)
            if (!cut.m_bPure)
            {
                EXPECT_EQ(cut.m_dStepBound, 4.5) << cut.m_strStream;
                ++cuts;
            }
    EXPECT_GT(cuts, 0);
}
