// The schedule build's side of the scheduling batch library, against a
// library of the test's own: what it receives (the parameter record field by
// field, the document's tables and plan members), the schedule it leaves
// loaded into the document, the per-case copy of it, and its answer ending
// the passes. Without a library the built-in build runs and the run log says
// so once.
#include "tests/schedule/document/SchedTableFixture.h"

#include "appcore/RunLog.h"
#include "appcore/SchedulingBatchLibrary.h"
#include "appcore/Services.h"

#include <filesystem>

using schedtest::SchedTableFixture;

namespace
{
// Leaves a committed schedule document as QUOR-SX.shd in the model folder.
class CFixtureBatchLibrary : public ISchedulingBatchLibrary
{
public:
    int BuildSXBatches(const SchedulingBatchInput& input, const SchedulingBatchParameters& parameters) override
    {
        inputs.push_back(input);
        calls.push_back(parameters);
        std::filesystem::copy_file(schedtest::ShdFixture("full.shd"),
                                   std::filesystem::path(parameters.strModelDir.GetString()) / "QUOR-SX.shd",
                                   std::filesystem::copy_options::overwrite_existing);
        return answer;
    }

    int answer = 0;
    std::vector<SchedulingBatchInput> inputs;
    std::vector<SchedulingBatchParameters> calls;
};

class SchedBatchLibrary : public SchedTableFixture
{
protected:
    void SetUp() override
    {
        SchedTableFixture::SetUp();
        m_library = std::make_shared<CFixtureBatchLibrary>();
        SetSchedulingBatchLibrary(m_library);
        ResetSchedulingBatchLibraryNote();
        // A recursion pass reads the problem's matrix and needs no results.
        std::filesystem::copy_file(testsupport::TestDataFile("scheduling/mps/blends.mps"),
                                   m_folder.path() / "mpsprob.mps");
        AddTable("PINV", {{"ROWNAMES", "TEXT", "MIN", "MAX"}, {"DSL", "Diesel", "5", "90"}});
        AddTable("SEQUENCE",
                 {{"TimeSlice", "Start", "MinRate", "MaxRate", "ModeMinBatch"}, {"SCR1CA1", "0", "0", "10", "1"}});
        Model().m_settings.m_SaveShdFilesDuringSXRecursionOn.SetValue(1);
    }
    void TearDown() override
    {
        SetSchedulingBatchLibrary(nullptr);
        ResetSchedulingBatchLibraryNote();
        SchedTableFixture::TearDown();
    }

    bool Exists(const char* name) const { return std::filesystem::exists(m_folder.path() / name); }

    std::shared_ptr<CFixtureBatchLibrary> m_library;
};
} // namespace

TEST_F(SchedBatchLibrary, ReceivesTheParametersAndTheDocumentAndItsScheduleIsLoaded)
{
    // Shows the input: ShdFile
    Model().m_settings.m_SXRelax.SetValue(1);
    Model().m_settings.m_ShdFile.SetValue("Pass");
    CSchedDoc& doc = Doc({10, 5});
    ASSERT_TRUE(doc.BuildSchedule(FALSE, 0, TRUE)) << ::testing::PrintToString(TakeMessages());
    ASSERT_EQ(m_library->calls.size(), 1u);
    const SchedulingBatchParameters& p = m_library->calls[0];
    const std::vector<std::pair<std::string, std::pair<double, double>>> fields = {
        {"nReserved0", {p.nReserved0, 0}},
        {"nPeriods", {p.nPeriods, 2}},
        {"nLastScheduledPeriod", {p.nLastScheduledPeriod, 1}},
        {"nFirstRestPeriod", {p.nFirstRestPeriod, 2}},
        {"nCaseIndex", {p.nCaseIndex, 0}},
        {"bRecursionPass", {p.bRecursionPass, 1}},
        {"dInfeasibilityTolerance", {p.dInfeasibilityTolerance, 0.01}},
        {"dRelativeTankTolerance", {p.dRelativeTankTolerance, 0.01}},
        {"nRelax", {p.nRelax, 1}},
        {"dFlowReductionFactor", {p.dFlowReductionFactor, 1}},
        {"dEqualTime", {p.dEqualTime, 0.0001}},
        {"dEqualLevel", {p.dEqualLevel, 0.0001}},
        {"dEqualSlope", {p.dEqualSlope, 0.00001}},
        {"dEqualTotalInfeasibility", {p.dEqualTotalInfeasibility, 1}},
        {"dTruncateToZero", {p.dTruncateToZero, 0.000001}},
        {"dReportActivePenalties", {p.dReportActivePenalties, 0.001}},
        {"dtScheduleStart", {p.dtScheduleStart.m_dt, schedtest::FixtureStart().m_dt}},
    };
    for (const auto& [name, values] : fields)
        EXPECT_DOUBLE_EQ(values.first, values.second) << name;
    EXPECT_EQ(p.strShdFile, "Pass.shd");
    EXPECT_EQ(p.strModelName, "SXMODEL");
    EXPECT_EQ(std::filesystem::path(p.strModelDir.GetString()), m_folder.path());

    // The library reads the document's own tables and plan members.
    const SchedulingBatchInput& in = m_library->inputs[0];
    EXPECT_EQ(in.tables, &doc.m_sxTables);
    EXPECT_EQ(in.materials, &doc.m_mapMaterials);
    EXPECT_EQ(in.solutionColumns, &doc.m_mapPrimals);
    EXPECT_EQ(in.dayFlags, &doc.m_aDayFlags);
    EXPECT_EQ(in.messages, &doc.m_listBuildMessages);
    // The SEQUENCE cells it received, and the model's periods.
    EXPECT_EQ(doc.m_sxTables.m_SEQUENCE.m_arrTextValues.GetSize() +
                  doc.m_sxTables.m_SEQUENCE.m_arrNumericValues.GetSize(),
              5);
    EXPECT_EQ(doc.m_sxTables.m_PERIODS.m_arrNumericValues.GetSize(), 2);

    // The library's schedule is what the document holds now, and the first
    // case's copy carries the case number.
    EXPECT_EQ(doc.m_nPeriods, 3);
    EXPECT_TRUE(Exists("QUOR-SX.shd"));
    EXPECT_TRUE(Exists("Pass-001.shd"));
    EXPECT_FALSE(doc.m_bStopRecursion);

    // The library runs its search unless ExecuteSearchOn (1 so far) is off.
    EXPECT_TRUE(p.bExecuteSearch);
    Model().m_settings.m_ExecuteSearchOn.SetValue(0);
    ASSERT_TRUE(Doc({10, 5}).BuildSchedule(FALSE, 0, TRUE));
    ASSERT_EQ(m_library->calls.size(), 2u);
    EXPECT_FALSE(m_library->calls[1].bExecuteSearch);
}

// The model's settings of the library's search reach it as they stand;
// SXFlowReductionFactor is given to each tank the built-in build makes too.
TEST_F(SchedBatchLibrary, TheModelsSearchSettingsReachTheLibraryAsTheyStand)
{
    // Shows the input: SXFlowReductionFactor
    const struct
    {
        const char* setting;
        const char* value;
        double SchedulingBatchParameters::*field;
        double expected;
    } fields[] = {
        {"SXInfeasibilityTolerance", "0.05", &SchedulingBatchParameters::dInfeasibilityTolerance, 0.05},
        {"SXFlowReductionFactor", "0.75", &SchedulingBatchParameters::dFlowReductionFactor, 0.75},
        {"SXEqualTime", "0.002", &SchedulingBatchParameters::dEqualTime, 0.002},
        {"SXEqualLevel", "0.003", &SchedulingBatchParameters::dEqualLevel, 0.003},
        {"SXEqualSlope", "0.004", &SchedulingBatchParameters::dEqualSlope, 0.004},
        {"SXEqualTotalInfeasibility", "2.5", &SchedulingBatchParameters::dEqualTotalInfeasibility, 2.5},
        {"SXTruncateToZero", "0.0001", &SchedulingBatchParameters::dTruncateToZero, 0.0001},
        {"SXReportActivePenalties", "0.02", &SchedulingBatchParameters::dReportActivePenalties, 0.02},
    };
    for (const auto& f : fields)
    {
        CSettingItem* item = Model().m_settings.m_list.FindByName(f.setting);
        ASSERT_NE(item, nullptr) << f.setting;
        item->SetValueText(f.value);
    }
    ASSERT_TRUE(Doc({10, 5}).BuildSchedule(FALSE, 0, TRUE));
    ASSERT_EQ(m_library->calls.size(), 1u);
    for (const auto& f : fields)
        EXPECT_DOUBLE_EQ(m_library->calls[0].*f.field, f.expected) << f.setting;

    SetSchedulingBatchLibrary(nullptr);
    CSchedDoc& builtIn = Doc({10, 5});
    ASSERT_TRUE(builtIn.BuildSchedule(FALSE, -1, TRUE));
    ASSERT_FALSE(builtIn.m_mapMaterials.empty());
    for (const auto& [key, m] : builtIn.m_mapMaterials)
        EXPECT_EQ(m->m_dSXFlowReductionFactor, 0.75) << key.GetString();
}

TEST_F(SchedBatchLibrary, NoCopyWithoutACaseAndANonZeroAnswerEndsThePasses)
{
    m_library->answer = 3;
    CSchedDoc& doc = Doc({10, 5});
    ASSERT_TRUE(doc.BuildSchedule(FALSE, -1, TRUE));
    EXPECT_EQ(m_library->calls.at(0).nCaseIndex, -1);
    EXPECT_FALSE(Exists("SX-Pass-000.shd"));
    EXPECT_FALSE(Exists("SX-Pass-001.shd"));
    EXPECT_TRUE(doc.m_bStopRecursion);
    // With the setting off no case gets a copy either.
    Model().m_settings.m_SaveShdFilesDuringSXRecursionOn.SetValue(0);
    ASSERT_TRUE(Doc({10, 5}).BuildSchedule(FALSE, 0, TRUE));
    EXPECT_FALSE(Exists("SX-Pass-001.shd"));
}

TEST_F(SchedBatchLibrary, WithoutALibraryTheBuiltInBuildRunsAndTheLogSaysSoOnce)
{
    SetSchedulingBatchLibrary(nullptr);
    auto log = std::make_unique<CHeadlessRunLog>();
    CHeadlessRunLog* lines = log.get();
    Services::Get().SetRunLog(std::move(log));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Doc({10, 5}).BuildSchedule(FALSE, -1, TRUE));
    int said = 0;
    for (const RunLogLine& line : lines->GetLines())
        said += line.text.Find("The scheduling batch library is not available on this platform") >= 0 ? 1 : 0;
    EXPECT_EQ(said, 1);
    EXPECT_FALSE(Exists("QUOR-SX.shd"));
}
