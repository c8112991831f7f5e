// The calibration against test runs: TESTRUN rows made by the numpy script
// from known separation indices and cut points are recovered; with noise the
// reconciliation error at our point is the script's L1 error and no step of
// 1e-3 in a parameter lowers it; the ten PrScd tables hold the fit; bad
// tables say why and leave the stored calibration as it was.
#include "app/core/ResultTableWriter.h"
#include "model/settings/ModelSettingValues.h"
#include "nonlinear/scd/run/ScdCalibration.h"
#include "platform/scd/CrudeDistMdl.h"
#include "platform/scd/ScdNetwork.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

namespace
{

constexpr double X = 1e30;

struct Rows
{
    std::vector<std::string> columns;
    std::vector<std::pair<std::string, std::vector<double>>> rows;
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

// The truth: an atmospheric column of three crudes, four cut points.
struct Truth
{
    const char* stream;
    double ecp, top, bottom;
};
const Truth kTruth[] = {
    {"SAT1HN1", 182, 17, 13}, {"SAT1KE1", 255, 15, 11}, {"SAT1DS1", 352, 12, 10}, {"SAT1RS1", 428, 10, 8}};
const char* const kCrudes[] = {"AAA", "BBB", "CCC"};
const double kMix[] = {0.3, 0.3, 0.4};
const char* const kCuts[] = {"LN1", "HN1", "KE1", "DS1", "RS1"};
constexpr int kSlate = 40;

struct Assay
{
    std::vector<double> vbal, wbal, sul;
};

Assay CrudeAssay(int k)
{
    Assay a;
    double sv = 0, sw = 0;
    for (int i = 0; i < kSlate; ++i)
    {
        const double t = (i + 0.5) / kSlate;
        a.vbal.push_back(std::exp(-std::pow((t - 0.3 - 0.15 * k) / 0.25, 2)) + 0.02);
        a.wbal.push_back(a.vbal.back() * (0.65 + 0.35 * t + 0.02 * k));
        a.sul.push_back(0.01 + (0.5 + k) * t * t);
        sv += a.vbal.back();
        sw += a.wbal.back();
    }
    for (int i = 0; i < kSlate; ++i)
    {
        a.vbal[i] /= sv;
        a.wbal[i] /= sw;
    }
    return a;
}

double Fvt(int i)
{
    return 20.0 * (i + 1);
}

// The truth as a configured model, with the measured properties as
// product-cut properties: SUL and the 10, 50 and 90 % points of every cut.
void BuildTruth(CCrudeDistMdl& m)
{
    m.SetOption("FLOWBASIS", "WEIGHT");
    m.AddPropertyTypeDefinition("VBAL", PROP_BLENDRULE_VOL, 0);
    m.AddPropertyTypeDefinition("WBAL", PROP_BLENDRULE_WT, 0);
    m.AddPropertyTypeDefinition("SUL", PROP_BLENDRULE_WT, 1);
    m.SetMicroCutSlate("BaseMicroCutSlate", 0);
    for (int i = 0; i < kSlate; ++i)
    {
        char name[8];
        std::snprintf(name, sizeof name, "M%02d", i + 1);
        m.AddMicroCutDefToSlate("BaseMicroCutSlate", name, i == 0 ? Fvt(0) : (Fvt(i) + Fvt(i - 1)) / 2, Fvt(i), 0);
    }
    m.AddColumnDefinition("SAT1", "SAT1", 1);
    m.AddCrudeMixDefinition("CHARGESAT1", 0);
    for (int k = 0; k < 3; ++k)
    {
        const Assay a = CrudeAssay(k);
        m.AddCrudeDefinition(kCrudes[k], 0);
        m.AddCrudeAssayProperty(kCrudes[k], "VBAL", a.vbal);
        m.AddCrudeAssayProperty(kCrudes[k], "WBAL", a.wbal);
        m.AddCrudeAssayProperty(kCrudes[k], "SUL", a.sul);
        m.AddCrudeFeedDefinition(std::string("SAT1") + kCrudes[k], kCrudes[k]);
        // As the calibration takes a test charge: MIX x 100 in single precision.
        m.SetCrudeFeedEstimate(std::string("SAT1") + kCrudes[k], static_cast<float>(kMix[k]) * 100.0f);
        m.AddCrudeMixSource("CHARGESAT1", std::string("SAT1") + kCrudes[k], kScdCrudeFeed);
    }
    m.AddColumnBottomFeedSource("SAT1", "CHARGESAT1", kScdMixFeed);
    m.AddColumnProductCut("SAT1", "SAT1LN1", "");
    for (const Truth& t : kTruth)
    {
        m.AddColumnProductCut("SAT1", t.stream, std::string("QECP") + (t.stream + 4));
        m.SetPropertyCutSeparationFactors(t.stream, t.ecp, 300, t.top, t.bottom);
    }
    for (const char* cut : kCuts)
    {
        const std::string stream = std::string("SAT1") + cut;
        for (const char* q : {"SUL", "T10", "T50", "T90"})
            m.AddProductCutProperty(stream, q, std::string("Q") + q + cut, X, X);
    }
}

struct ScriptRun
{
    std::map<std::string, double> values;
};

std::map<std::string, double> RunScript(const std::string& folder, const CCrudeDistMdl& model)
{
    std::string config = folder + "/truth.scd";
    const_cast<CCrudeDistMdl&>(model).WriteConfiguration(config, kScdConfigVersion);
    CScdNetwork network(model, "", false);
    {
        std::ofstream args(folder + "/args.txt");
        for (const CScdNetwork::Arg& a : network.Args())
        {
            char line[200];
            std::snprintf(line, sizeof line, "%s %.17g\n", a.name.c_str(), a.start);
            args << line;
        }
    }
    const std::string command = std::string(QUOR_NUMPY_PYTHON) + " " + QUOR_SCD_ORACLE + " " + config + " " + folder +
                                "/args.txt " + folder + "/out.txt";
    std::map<std::string, double> values;
    if (std::system(command.c_str()) != 0)
        return values;
    std::ifstream in(folder + "/out.txt");
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        std::string name;
        double v = 0;
        if (fields >> name >> v && name != "CENTRAL")
            values[name] = v;
    }
    return values;
}

// The model's tables; TESTRUN from the script's values (with noise when
// asked), the parameters starting off the truth within their bounds.
struct Fixture
{
    std::map<std::string, Rows> tables;
    CModelSettingValues settings;

    explicit Fixture(const std::map<std::string, double>& measured, double noise = 0)
    {
        Rows microcut;
        microcut.columns = {kCrudes[0], kCrudes[1], kCrudes[2]};
        Assay a[3] = {CrudeAssay(0), CrudeAssay(1), CrudeAssay(2)};
        auto add = [&](const std::string& prefix, int i, std::function<double(int)> value)
        {
            char name[32];
            std::snprintf(name, sizeof name, "%sM%02d", prefix.c_str(), i + 1);
            microcut.rows.push_back({name, {value(0), value(1), value(2)}});
        };
        for (int i = 0; i < kSlate; ++i)
            add("IFVT", i, [&](int) { return Fvt(i); });
        for (int i = 0; i < kSlate; ++i)
            add("ISUL", i, [&](int k) { return a[k].sul[static_cast<std::size_t>(i)]; });
        for (int i = 0; i < kSlate; ++i)
            add("VBAL", i, [&](int k) { return a[k].vbal[static_cast<std::size_t>(i)]; });
        for (int i = 0; i < kSlate; ++i)
            add("WBAL", i, [&](int k) { return a[k].wbal[static_cast<std::size_t>(i)]; });
        tables["MICROCUT"] = microcut;
        tables["ATMDISTL"] = {{"AT1"}, {{"ATMTWR", {1}}, {"ESTAAA", {30}}, {"ESTBBB", {30}}, {"ESTCCC", {40}}}};
        Rows crd{{"SITOP", "SIBTM", "ECPINT", "ECPMIN", "ECPEST", "ECPMAX"}, {}};
        crd.rows.push_back({"AT1LN1", {X, X, X, X, 100, X}});
        for (const Truth& t : kTruth)
            crd.rows.push_back({t.stream + 1, {t.top, t.bottom, 300, t.ecp - 40, t.ecp, t.ecp + 40}});
        tables["NCRDCUTS"] = crd;
        std::mt19937 random(7);
        std::normal_distribution<double> jitter(0, 1);
        Rows tr{{"MIX", "YIELD", "SUL", "T10", "T50", "T90", "SITOP", "SIBTM", "ECPEST", "TOPMIN", "TOPMAX", "BTMMIN",
                 "BTMMAX", "INTMIN", "INTMAX", "ECPMIN", "ECPMAX"},
                {}};
        for (int k = 0; k < 3; ++k)
            tr.rows.push_back({std::string("AT1") + kCrudes[k], {kMix[k]}});
        for (const char* cut : kCuts)
        {
            const std::string stream = std::string("SAT1") + cut;
            auto m = [&](const std::string& name, double scale)
            { return measured.at(name) * (1 + noise * scale * jitter(random)); };
            std::vector<double> row = {X,
                                       m(stream, 1) / 100,
                                       m(std::string("QSUL") + cut, 1),
                                       m(std::string("QT10") + cut, 0.2),
                                       m(std::string("QT50") + cut, 0.2),
                                       m(std::string("QT90") + cut, 0.2)};
            const Truth* truth = nullptr;
            for (const Truth& t : kTruth)
                if (stream == t.stream)
                    truth = &t;
            if (truth != nullptr)
            {
                // Starts 20 % and 15 degrees off; bounds around the truth.
                row.insert(row.end(),
                           {truth->top * 1.2, truth->bottom * 0.8, truth->ecp + 15, truth->top * 0.5, truth->top * 2,
                            truth->bottom * 0.5, truth->bottom * 2, 300, 300, truth->ecp - 40, truth->ecp + 40});
            }
            tr.rows.push_back({std::string("AT1") + cut, row});
        }
        tables["TESTRUN"] = tr;
    }

    CScdServiceInput Input(const std::string& folder, IResultTableWriter* writer)
    {
        CScdServiceInput in;
        in.readTable = [this](const char* name, CTableFilTable& out, bool)
        {
            auto it = tables.find(name);
            if (it == tables.end())
                return false;
            Fill(out, name, it->second);
            return true;
        };
        in.settings = &settings;
        in.modelFolder = folder;
        in.modelName = "SCDTEST";
        in.writer = writer;
        in.solutionId = 7;
        return in;
    }
};

std::vector<std::string> StreamTags()
{
    std::vector<std::string> tags;
    for (const char* cut : kCuts)
        tags.push_back(std::string("AT1") + cut);
    tags.push_back("AT1XX1"); // no cut of the model
    return tags;
}

const std::vector<std::string> kPropertyTags = {"QSULHN1", "QSULKE1"};

// Keeps the rows of every table.
class CTableRows : public IResultTableWriter
{
public:
    std::map<std::string, std::vector<std::map<std::string, std::string>>> rows;
    std::vector<std::string> names;
    std::map<std::string, std::string> current;
    std::string refuse;

    ResultTableHandle OpenTable(const CString& table, const CString&, int, int*) override
    {
        if (table.str() == refuse)
            return 0;
        names.push_back(table.str());
        return static_cast<ResultTableHandle>(names.size());
    }
    BOOL DefineField(ResultTableHandle, const CString&, ResultFieldKind, int, BOOL) override { return TRUE; }
    BOOL EndDefineFields(ResultTableHandle, BOOL) override { return TRUE; }
    BOOL AddNewRecord(ResultTableHandle) override
    {
        current.clear();
        return TRUE;
    }
    BOOL EditRecord(ResultTableHandle) override { return TRUE; }
    BOOL SetText(ResultTableHandle, const CString& f, const CString& v) override { return Set(f, v.str()); }
    BOOL SetInteger(ResultTableHandle, const CString& f, long v) override { return Set(f, std::to_string(v)); }
    BOOL SetShortInteger(ResultTableHandle, const CString& f, int v) override { return Set(f, std::to_string(v)); }
    BOOL SetDouble(ResultTableHandle, const CString& f, double v) override
    {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        return Set(f, text);
    }
    BOOL SetDateTime(ResultTableHandle, const CString&, double) override { return TRUE; }
    BOOL UpdateRecord(ResultTableHandle h) override
    {
        rows[names[static_cast<std::size_t>(h - 1)]].push_back(current);
        return TRUE;
    }
    int GetHandleField(ResultTableHandle) override { return 0; }
    void SetHandleField(ResultTableHandle, int) override {}

private:
    BOOL Set(const CString& f, const std::string& v)
    {
        current[f.str()] = v;
        return TRUE;
    }
};

double ReconciliationErrorOfTheLog(const std::string& folder)
{
    std::ifstream in(folder + "/VENK_Crude_Estimator.lst");
    double value = -1;
    for (std::string line; std::getline(in, line);)
        if (line.find(" Reconciliation error ") == 0)
            value = std::stod(line.substr(22));
    return value;
}

} // namespace

TEST(ScdCalibration, RecoversTheSeparationIndicesAndCutPointsOfTheTestRuns)
{
    testsupport::TempFolder temp("scdcalibration");
    const std::string folder = temp.str();
    CCrudeDistMdl truth;
    BuildTruth(truth);
    const auto measured = RunScript(folder, truth);
    ASSERT_FALSE(measured.empty());
    Fixture f(measured);
    CTableRows rows;
    std::string message;
    std::vector<double> out[4];
    for (auto& o : out)
        o.assign(StreamTags().size(), -1);
    ASSERT_TRUE(CalibrateScdModel(f.Input(folder, &rows), message, kPropertyTags, StreamTags(), out)) << message;
    for (std::size_t i = 0; i < 5; ++i)
    {
        const std::string stream = "S" + StreamTags()[i];
        for (const Truth& t : kTruth)
            if (stream == t.stream)
            {
                SCOPED_TRACE(stream);
                EXPECT_NEAR(out[0][i], t.top, 1e-4 * t.top);
                EXPECT_NEAR(out[1][i], t.bottom, 1e-4 * t.bottom);
                EXPECT_NEAR(out[3][i], t.ecp, 1e-4 * t.ecp);
                EXPECT_NEAR(out[2][i], 300, 1e-9); // held by its bounds
            }
    }
    // A stream that is no cut: 1e30 in all four.
    for (const auto& o : out)
    {
        EXPECT_GE(o.back(), 1e29);
    }
    EXPECT_NEAR(ReconciliationErrorOfTheLog(folder), 0, 1e-4);

    // The tables: the three temperature types, one header, the unit with its
    // charge curves and crudes, every known cut with its four controls.
    EXPECT_EQ(rows.names.size(), 10u);
    EXPECT_EQ(rows.rows["PrScdTempType"].size(), 3u);
    ASSERT_EQ(rows.rows["PrScd"].size(), 1u);
    EXPECT_EQ(rows.rows["PrScd"][0]["Description"], "SCD TESTRUN");
    EXPECT_EQ(rows.rows["PrScd"][0]["SolutionID"], "7");
    ASSERT_EQ(rows.rows["PrScdUnit"].size(), 1u);
    EXPECT_EQ(rows.rows["PrScdUnit"][0]["Tag"], "SAT1");
    EXPECT_EQ(rows.rows["PrScdUnitTbp"].size(), static_cast<std::size_t>(kSlate));
    EXPECT_EQ(std::stod(rows.rows["PrScdUnitTbp"].back()["Estimated"]), 1.0);
    EXPECT_EQ(rows.rows["PrScdCharge"].size(), 3u);
    EXPECT_EQ(rows.rows["PrScdCut"].size(), 5u);
    EXPECT_EQ(rows.rows["PrScdCutControl"].size(), 20u);
    EXPECT_EQ(rows.rows["PrScdCutTbp"].size(), 5u * (kSlate - 1));
    for (const auto& r : rows.rows["PrScdCutControl"])
        if (r.at("CutID") == "2" && r.at("QualityID") == "3")
        {
            EXPECT_NEAR(std::stod(r.at("Activity")), 255, 255e-4);
        }
    // The calibrated configuration file reads back with the fit.
    std::string error;
    auto back = CCrudeDistMdl::CreateSCDControlInstance(folder + "/SCDConfigCalibrationFinal.scd", error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_NEAR(back->FindCut("SAT1KE1")->m_SiTop.m_dValue, 15, 15e-4);
}

TEST(ScdCalibration, WithNoiseTheFitIsALocalMinimumOfTheL1Error)
{
    testsupport::TempFolder temp("scdnoise");
    const std::string folder = temp.str();
    CCrudeDistMdl truth;
    BuildTruth(truth);
    const auto measured = RunScript(folder, truth);
    ASSERT_FALSE(measured.empty());
    Fixture f(measured, 0.01);
    std::string message;
    std::vector<double> out[4];
    for (auto& o : out)
        o.assign(StreamTags().size(), -1);
    ASSERT_TRUE(CalibrateScdModel(f.Input(folder, nullptr), message, kPropertyTags, StreamTags(), out)) << message;
    const double ours = ReconciliationErrorOfTheLog(folder);
    ASSERT_GT(ours, 0);

    // The script's L1 error of the test runs at a set of parameters.
    const Rows& tr = f.tables["TESTRUN"];
    auto l1 = [&](const std::vector<double>(&p)[4])
    {
        CCrudeDistMdl model;
        BuildTruth(model);
        for (std::size_t i = 0; i < 5; ++i)
            if (CScdCut* cut = model.FindCut("S" + StreamTags()[i]); cut != nullptr && !cut->m_strEcpVariable.empty())
                model.SetPropertyCutSeparationFactors(cut->m_strStream, p[3][i], 300, p[0][i], p[1][i]);
        const auto v = RunScript(folder, model);
        double sum = 0;
        for (const auto& [row, values] : tr.rows)
        {
            if (values.empty() || values[0] < 1e29)
                continue; // a charge row: held
            const std::string cut = row.substr(3);
            // The table holds single-precision values.
            auto cell = [&](std::size_t k) { return static_cast<double>(static_cast<float>(values[k])); };
            sum += std::fabs(v.at("SAT1" + cut) - cell(1) * 100);
            const char* q[] = {"QSUL", "QT10", "QT50", "QT90"};
            for (int k = 0; k < 4; ++k)
                sum += std::fabs(v.at(q[k] + cut) - cell(static_cast<std::size_t>(2 + k)));
        }
        return sum;
    };
    // Our point to full precision: the calibrated configuration (the
    // engine's outputs are single precision).
    std::string error;
    auto fit = CCrudeDistMdl::CreateSCDControlInstance(folder + "/SCDConfigCalibrationFinal.scd", error);
    ASSERT_NE(fit, nullptr) << error;
    std::vector<double> p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = out[k];
    for (std::size_t i = 0; i < 5; ++i)
        if (const CScdCut* cut = fit->FindCut("S" + StreamTags()[i]))
        {
            p[0][i] = cut->m_SiTop.m_dValue;
            p[1][i] = cut->m_SiBtm.m_dValue;
            p[3][i] = cut->m_Ecp.m_dValue;
        }
    const double script = l1(p);
    EXPECT_NEAR(ours, script, 1e-6 * std::max(1.0, script));
    for (int k : {0, 1, 3})
        for (std::size_t i = 1; i < 5; ++i)
            for (double step : {-1e-3, 1e-3})
            {
                std::vector<double> q[4];
                for (int j = 0; j < 4; ++j)
                    q[j] = p[j];
                q[k][i] += step;
                EXPECT_GE(l1(q), script - 1e-9 * std::max(1.0, script)) << "parameter " << k << " of cut " << i;
            }
}

TEST(ScdCalibration, UnusableTestRunsSayWhyAndKeepTheStoredCalibration)
{
    testsupport::TempFolder temp("scdbad");
    const std::string folder = temp.str();
    CCrudeDistMdl truth;
    BuildTruth(truth);
    const auto measured = RunScript(folder, truth);
    ASSERT_FALSE(measured.empty());
    {
        std::ofstream(folder + "/SCDConfigCalibrationFinal.scd") << "the stored calibration\n";
    }
    struct Case
    {
        const char* what;
        std::function<void(Fixture&)> change;
        const char* text;
    };
    const Case cases[] = {
        {"no TESTRUN", [](Fixture& f) { f.tables.erase("TESTRUN"); }, " No TESTRUN Table"},
        {"empty TESTRUN", [](Fixture& f) { f.tables["TESTRUN"].rows.clear(); }, " No TESTRUN Table"},
        {"no MIX", [](Fixture& f) { f.tables["TESTRUN"].columns[0] = "MIXX"; },
         " Column MIX is missing in TESTRUN Table"},
        {"no YIELD", [](Fixture& f) { f.tables["TESTRUN"].columns[1] = "YIELDS"; },
         " Column YIELD is missing in TESTRUN Table"},
        {"no unit", [](Fixture& f) { f.tables.erase("ATMDISTL"); }, " Missing AtmDistl and VacDistl"},
        {"no MICROCUT", [](Fixture& f) { f.tables.erase("MICROCUT"); }, " No MICROCUT Table"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fixture f(measured);
        c.change(f);
        CTableRows rows;
        std::string message;
        std::vector<double> out[4];
        EXPECT_FALSE(CalibrateScdModel(f.Input(folder, &rows), message, kPropertyTags, StreamTags(), out));
        EXPECT_EQ(message, c.text);
        EXPECT_TRUE(rows.names.empty());
        std::ifstream in(folder + "/SCDConfigCalibrationFinal.scd");
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "the stored calibration");
    }
}
