// The calibration against test runs: TESTRUN rows made by the numpy script
// from known separation indices and cut points are recovered; with noise the
// reconciliation error at our point is the script's L1 error and no step of
// 1e-3 in a parameter lowers it; the ten PrScd tables hold the fit; bad
// tables say why and leave the stored calibration as it was; the tables read
// back with sqlite3 from the results database equal the rows written; the
// engine's request for the model's values answers our model's evaluation.
#include "tests/results/ResultsModel.h"
#include "tests/nonlinear/scd/ScdCalibrationFixture.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/HostCallbackTable.h"
#include "formats/FixedFields.h"
#include "formats/TableCacheFile.h"
#include "model/ApplicationModel.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorModelFile.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRecords.h"
#include "nonlinear/scd/run/ScdService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

using namespace scdcal;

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
        for (const auto& entry : tr.rows)
        {
            // Named plainly, not bound: the lambda below captures them.
            const auto& row = entry.first;
            const auto& values = entry.second;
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
    // Shows the input: TESTRUN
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

namespace
{

// The shortcut model's terms read back as placeholders: only the problem's
// rows, columns and linear terms are looked at.
class PlaceholderTerms : public NonLinearityFactoryBase
{
    class Term : public NonLinearity
    {
    public:
        void Evaluate(const std::vector<double>&) override {}
        double GetValue() const override { return 0; }
    };

public:
    std::unique_ptr<NonLinearity> CreateByName(const std::string&, const std::vector<std::string>&) override
    {
        return std::make_unique<Term>();
    }
};

// The estimator problem a calibration saved, with the objective weight of
// each measurement's deviation column (DP_<n>_<variable>) by variable.
struct Estimator
{
    PlaceholderTerms terms;
    IQVTMgr problem;
    std::map<std::string, double> weights;

    explicit Estimator(const std::string& file)
    {
        problem.SetNonLinearityFactory(&terms);
        problem.RestoreProblem(file);
        const int objective = problem.FindRow("RECONOBJ");
        for (const CQVTTerm& t : problem.Terms())
        {
            const std::string& name = problem.Columns()[static_cast<std::size_t>(t.m_nColumn)].m_strName;
            if (t.IsLinear() && t.m_nRow == objective && name.rfind("DP_", 0) == 0)
                weights[name.substr(name.find('_', 3) + 1)] = t.m_dCoef;
        }
    }
    const CQVTColumn* Column(const std::string& name) const
    {
        const int j = problem.FindColumn(name);
        return j < 0 ? nullptr : &problem.Columns()[static_cast<std::size_t>(j)];
    }
};

} // namespace

// The calibration's settings shape the estimator problem (SCDRecon.qvt):
// VENK_EqualSITOPandSIBTM ties each cut's two separation indices by a row
// and the fit gives both one value; VENK_TestRun_FixInput 2 holds the cut
// yields at the test runs' values, 1 weighs the first crude's charge (held
// otherwise, as the table gives the charges no weight); with
// VENK_TestRun_RelativeWeight a yield's weight is divided by its value.
TEST(ScdCalibration, TheSettingsShapeTheEstimatorProblem)
{
    // Shows the input: VENK_EqualSITOPandSIBTM, VENK_TestRun_RelativeWeight, VENK_TestRun_FixInput
    testsupport::TempFolder temp("scdsettings");
    const std::string folder = temp.str();
    CCrudeDistMdl truth;
    BuildTruth(truth);
    const auto measured = RunScript(folder, truth);
    ASSERT_FALSE(measured.empty());
    std::vector<double> out[4];
    auto calibrate = [&](const std::function<void(CModelSettingValues&)>& set)
    {
        Fixture f(measured);
        set(f.settings);
        std::string message;
        for (auto& o : out)
            o.assign(StreamTags().size(), -1);
        EXPECT_TRUE(CalibrateScdModel(f.Input(folder, nullptr), message, kPropertyTags, StreamTags(), out)) << message;
        return std::make_unique<Estimator>(folder + "/SCDRecon.qvt");
    };
    const auto plain = calibrate([](CModelSettingValues&) {});
    EXPECT_LT(plain->problem.FindRow("SCD_SAT1KE1_SIEQ"), 0);
    ASSERT_EQ(plain->weights.count("SAT1KE1"), 1u);
    EXPECT_EQ(plain->weights.count("SAT1AAA"), 0u);
    EXPECT_GT(std::fabs(out[0][2] - out[1][2]), 1); // the truth's 15 and 11

    const auto equal = calibrate([](CModelSettingValues& s) { s.m_VENK_EqualSITOPandSIBTM.SetValue(1); });
    for (std::size_t i = 1; i < 5; ++i)
    {
        const std::string stream = "S" + StreamTags()[i];
        EXPECT_GE(equal->problem.FindRow("SCD_" + stream + "_SIEQ"), 0) << stream;
        EXPECT_NEAR(out[0][i], out[1][i], 1e-6 * std::fabs(out[0][i])) << stream;
    }

    const auto yieldsHeld = calibrate([](CModelSettingValues& s) { s.m_VENK_TestRun_FixInput.SetValue(2); });
    EXPECT_EQ(yieldsHeld->weights.count("SAT1KE1"), 0u);
    const CQVTColumn* yield = yieldsHeld->Column("SAT1KE1");
    ASSERT_NE(yield, nullptr);
    EXPECT_EQ(yield->m_dLower, yield->m_dUpper);
    EXPECT_NEAR(yield->m_dLower, measured.at("SAT1KE1"), 1e-4);

    const auto chargeWeighed = calibrate([](CModelSettingValues& s) { s.m_VENK_TestRun_FixInput.SetValue(1); });
    EXPECT_EQ(chargeWeighed->weights["SAT1AAA"], 1000);
    EXPECT_EQ(chargeWeighed->weights.count("SAT1BBB"), 0u);
    EXPECT_EQ(chargeWeighed->weights.count("SAT1KE1"), 1u);

    const auto relative = calibrate([](CModelSettingValues& s) { s.m_VENK_TestRun_RelativeWeight.SetValue(1); });
    ASSERT_EQ(relative->weights.count("SAT1KE1"), 1u);
    EXPECT_NEAR(relative->weights["SAT1KE1"] * measured.at("SAT1KE1"), plain->weights["SAT1KE1"],
                1e-5 * plain->weights["SAT1KE1"]);
    EXPECT_EQ(relative->weights["QSULKE1"], plain->weights["QSULKE1"]); // a quality's weight stays
}

TEST(ScdCalibration, TheTablesReadBackFromTheResultsDatabase)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder temp("scdstore");
    const std::string folder = temp.str();
    CCrudeDistMdl truth;
    BuildTruth(truth);
    const auto measured = RunScript(folder, truth);
    ASSERT_FALSE(measured.empty());
    Fixture f(measured);
    // The results database lies in the model's folder, named after the model.
    const std::string modelFolder = folder + "/SCDTEST";
    resultstest::InstallResultsModel("SCDTEST", modelFolder);
    CTableRows kept;
    CTeeTableWriter tee(kept, GetResultTableWriter());
    std::string message;
    std::vector<double> out[4];
    for (auto& o : out)
        o.assign(StreamTags().size(), -1);
    ASSERT_TRUE(CalibrateScdModel(f.Input(modelFolder, &tee), message, kPropertyTags, StreamTags(), out)) << message;
    GetResultTableWriter().CloseDatabases();
    CloseOutputDatabases(theApp);

    const std::string file = modelFolder + "/Results.Mdb";
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(kept.names.size(), 10u);
    for (const std::string& table : kept.names)
    {
        SCOPED_TRACE(table);
        const auto columns = KeptColumns(kept, table);
        const std::string stored = resultstest::RunCommand("sqlite3 -separator '|' '" + file + "' '" +
                                                           SelectColumns(table, columns) + "' 2>&1");
        EXPECT_EQ(DifferentLines(StoredLines(stored), KeptLines(kept, table, columns)), "");
    }
}

// The engine's shortcut distillation request (its host slot) answers, for the
// tables of the model's table cache, the values of our model's own evaluation,
// which are the numpy script's for the configuration's estimates.
TEST(ScdCalibration, TheEnginesShortcutRequestAnswersTheModelsValues)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder temp("scdslot");
    const std::string folder = temp.str();
    CCrudeDistMdl truth;
    BuildTruth(truth);
    const auto measured = RunScript(folder, truth);
    ASSERT_FALSE(measured.empty());
    Fixture f(measured);
    // The pooling specifications that ask for the sulphur of each cut's pool,
    // a pool for each cut.
    Rows spol{{"MAX"}, {}}, pools{{}, {}};
    for (const char* cut : kCuts)
        pools.columns.push_back(cut);
    for (std::size_t k = 0; k < std::size(kCuts); ++k)
    {
        spol.rows.push_back({std::string("XSUL") + kCuts[k], {X}});
        std::vector<double> member(std::size(kCuts), X);
        member[k] = 1;
        pools.rows.push_back({std::string("AT1") + kCuts[k], member});
    }
    f.tables["Spol"] = spol;
    f.tables["NCUTPOOL"] = pools;
    const std::string modelFolder = folder + "/SCDTEST";
    std::filesystem::create_directories(modelFolder);
    GetProgramOptions().HomeDirectory = CString(folder.c_str());
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "SCDTEST";
    model.SetModelDirectory(CString(modelFolder.c_str()));

    // The tables as a generation leaves them for the engine's requests.
    std::vector<CTableFilTable> tables(f.tables.size());
    std::vector<const CTableFilTable*> cached;
    std::size_t t = 0;
    for (const auto& [name, rows] : f.tables)
    {
        Fill(tables[t], name.c_str(), rows);
        cached.push_back(&tables[t++]);
    }
    CString error;
    ASSERT_TRUE(formats::WriteCaseTableCache(CString(modelFolder.c_str()), 0, cached, nullptr, nullptr, error))
        << error.str();
    InstallScdCrudeModel();

    const std::vector<std::string> properties = {"QSULLN1", "QSULHN1", "QSULKE1", "QSULDS1", "QSULRS1"};
    const auto fields = [](const std::vector<std::string>& tags)
    {
        std::string out;
        for (std::string tag : tags)
        {
            tag.resize(8, ' ');
            out += tag;
        }
        return out;
    };
    std::string message;
    std::vector<double> streams, values;
    ASSERT_TRUE(EvaluateScdModel(f.Input(modelFolder, nullptr), message, properties, StreamTags(), streams, values))
        << message;
    std::string name = "SCDTEST";
    name.resize(256, ' ');
    const std::string streamFields = fields(StreamTags()), propertyFields = fields(properties);
    const std::vector<float> inputs(StreamTags().size(), 0.0f);
    std::vector<float> outputs(properties.size(), -1.0f);
    const int result = GetHostArea().callbacks.HostRunShortcutDistillation(
        name.data(), static_cast<int>(StreamTags().size()), streamFields.data(), inputs.data(),
        static_cast<int>(properties.size()), propertyFields.data(), outputs.data());
    Services::Get().SetCrudeModel(nullptr);
    ASSERT_EQ(result, 0);

    ASSERT_EQ(values.size(), properties.size());
    for (std::size_t i = 0; i < properties.size(); ++i)
    {
        SCOPED_TRACE(properties[i]);
        EXPECT_EQ(outputs[i], formats::ToNearestFloat(values[i]));
        ASSERT_EQ(measured.count(properties[i]), 1u);
        EXPECT_NEAR(outputs[i], measured.at(properties[i]), 1e-6 * std::fabs(measured.at(properties[i])));
    }
}
