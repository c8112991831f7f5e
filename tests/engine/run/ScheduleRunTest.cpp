// A periodic model that schedules (SX), run without the scheduling library:
// the case is planned (the integer solve with the scheduling MIP's branching
// order), its results are stored, and the run ends at the first schedule
// build, saying that schedules cannot be built here, rather than inventing
// one. The same model without the scheduling flag runs to its end.
#include "app/core/SchedulePasses.h"
#include "model/PeriodicScheduling.h"
#include "tests/engine/run/RefineryRunFixture.h"
#include "tests/results/SqliteQuery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

class ScheduleRunTest : public RefineryRunFixture
{
protected:
    std::filesystem::path PeriodicFolder() const { return m_home.path() / "Periodic"; }
    void OpenPeriodic()
    {
        ASSERT_TRUE(testsupport::CopyExampleModel("Periodic", PeriodicFolder()));
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(PeriodicFolder().string().c_str()), error)) << error.str();
    }
    void TearDown() override
    {
        SetPeriodicSchedulingFlag(FALSE);
        GetEngineLibraries().ReleaseEdition(EngineEdition::Periodic);
        RefineryRunFixture::TearDown();
    }
};

TEST_F(ScheduleRunTest, WithoutTheSchedulingLibraryTheRunEndsAtTheFirstScheduleWithTheCaseStored)
{
    OpenPeriodic();
    SetPeriodicSchedulingFlag(TRUE);
    CRunReport report;
    EXPECT_FALSE(RunPeriodicModel(CRunRequest(), report));
    EXPECT_NE(report.failure.Find("schedule of case"), -1) << report.failure.str();
    std::ifstream in(report.runLogPath.GetString());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Schedule building is not available"), std::string::npos) << log;
    // The planning solve's results were stored before the schedule was asked for.
    EXPECT_EQ(resultstest::Sqlite((PeriodicFolder() / "Results.Mdb").string(), "SELECT COUNT(*) > 0 FROM PrPurchase"),
              "1\n");

    // Without the scheduling flag the same model runs to its end.
    SetPeriodicSchedulingFlag(FALSE);
    report = CRunReport();
    EXPECT_TRUE(RunPeriodicModel(CRunRequest(), report)) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 1u);
    EXPECT_EQ(report.cases[0].statusCode, RUNSTATUS_OPTIMAL);
}

} // namespace
