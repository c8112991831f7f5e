// The run with the table load of examples/PoolingAO in one process, as the
// window runs it again and again: the tables the first run loaded serve the
// next one unless that load had the faults that stop the solve, and a stop
// while the cases are being stacked ends the run before any case is solved.
#include "appcore/MatrixGenerator.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "nonlinear/matrixgen/MatrixGeneratorApp.h"
#include "platform/workbook/XlsxEditor.h"
#include "platform/workbook/XlsxSheetWriter.h"
#include "run/ServiceInstallation.h"
#include "run/StandardModelRun.h"
#include "tables/worksheet/WksFile.h"
#include "tests/run/ModelRunFixture.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace
{

class TableLoadRun : public ModelRunFixture
{
protected:
    TableLoadRun() : ModelRunFixture("table-load-run") {}
    void SetUp() override
    {
        ModelRunFixture::SetUp();
        InstallMatrixGenerator();
        ASSERT_TRUE(testsupport::CopyExampleModel("PoolingAO", Folder()));
    }
    void TearDown() override
    {
        MatrixGeneratorOperations().ReleaseMatrixGenerator();
        theApp.m_bMatrixGeneratorModelLoaded = false;
        theApp.m_bTableLoadErrors = false;
        ModelRunFixture::TearDown();
    }

    fs::path Folder() const { return m_home.path() / "PoolingAO"; }
    std::string Read(const char* name) const { return ReadFile(Folder() / name); }
    void Open() { OpenFolder(Folder()); }
    // BUY's cost of MSC (cell C4 of the first sheet of Pooling.xlsx).
    void SetMscCost(const CWorkbookValue& value)
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Pooling.xlsx").string().c_str())));
        ASSERT_TRUE(book.SetValue(0, 3, 2, value));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
};

} // namespace

TEST_F(TableLoadRun, TheTablesOfTheFirstRunServeTheNextUnlessTheirFaultsStoppedTheSolve)
{
    Open();
    CRunReport first;
    EXPECT_TRUE(Run(first, {1})) << first.failure.str();
    EXPECT_NE(Read("TableLoadLog.lst").find("No invalid data."), std::string::npos);
    // Loaded without faults: the next run takes the tables it holds, and
    // loads none (no load writes its log).
    fs::remove(Folder() / "TableLoadLog.lst");
    CRunReport second;
    EXPECT_TRUE(Run(second, {1})) << second.failure.str();
    EXPECT_FALSE(fs::exists(Folder() / "TableLoadLog.lst"));
    ASSERT_EQ(second.cases.size(), 1u);
    EXPECT_EQ(second.cases[0].statusCode, RUNSTATUS_OPTIMAL);

    // A load whose faults stop the solve is done again by the next run: the
    // cell put right, that run solves.
    MatrixGeneratorOperations().ReleaseMatrixGenerator();
    theApp.m_bMatrixGeneratorModelLoaded = false;
    SetMscCost(CWorkbookValue::MakeText("ten"));
    Open();
    theApp.m_model->m_settings.m_AO_DisableSolveIfTableLoadHasErrors.SetValue(1);
    CRunReport refused;
    EXPECT_FALSE(Run(refused, {1}));
    EXPECT_TRUE(refused.cases.empty());
    EXPECT_NE(Read("TableLoadLog.lst").find("row MSC, column COST (C4)"), std::string::npos);
    SetMscCost(CWorkbookValue::MakeNumber(10));
    CRunReport mended;
    EXPECT_TRUE(Run(mended, {1})) << mended.failure.str();
    EXPECT_NE(Read("TableLoadLog.lst").find("No invalid data."), std::string::npos);
    ASSERT_EQ(mended.cases.size(), 1u);
    EXPECT_EQ(mended.cases[0].statusCode, RUNSTATUS_OPTIMAL);
}

// A stop asked for while the second of three cases is stacked: the run ends
// as stopped with no case solved or stored, and the case list of the run
// before is gone: nothing of it reads as this run's.
TEST_F(TableLoadRun, AStopWhileTheCasesAreStackedEndsTheRunWithoutACase)
{
    struct StopAtSecondStacking : IRunObserver
    {
        int stacked = 0;
        void OnStep(const char* step) override
        {
            if (std::string(step) == "stack" && ++stacked == 2)
                theApp.RequestStop();
        }
    } stop;
    Open();
    CRunReport before;
    EXPECT_TRUE(Run(before, {1})) << before.failure.str();
    ASSERT_TRUE(fs::exists(Folder() / "MPI_CASE_INFO.DAT"));
    CRunReport report;
    EXPECT_FALSE(Run(report, {1, 2, 3}, &stop));
    EXPECT_EQ(stop.stacked, 2);
    EXPECT_TRUE(report.userExit);
    EXPECT_EQ(report.runStatus.str(), "USER EXIT");
    EXPECT_TRUE(report.cases.empty());
    const std::string log = Read("ExecutionLog.lst");
    EXPECT_EQ(log.find("nonlinear solve"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(Folder() / "MPI_CASE_INFO.DAT"));
}

// A row that a case's table names twice (case 2's price of GS2 given again):
// with AO_MarkDuplicateRowsColsAsTableLoadErrors the table-load log and the
// run log name it as invalid data of case 2; without it the case takes the
// row once and nothing names it.
TEST_F(TableLoadRun, ARowACaseNamesTwiceIsInvalidDataWhenAskedFor)
{
    // Shows the input: AO_MarkDuplicateRowsColsAsTableLoadErrors
    CXlsxSheetWriter sheet("CASE");
    const std::vector<std::pair<const char*, std::variant<const char*, double>>> rows = {
        {"CASE 2", "Premium product at 16"}, {"TABLE", "SELL"}, {"ROWNAMES", "PRICE"}, {"GS2", 16.0}, {"GS2", 16.0}};
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        ASSERT_TRUE(sheet.AddText(static_cast<int>(r), 0, rows[r].first));
        if (const double* number = std::get_if<double>(&rows[r].second))
            ASSERT_TRUE(sheet.AddNumber(static_cast<int>(r), 1, *number));
        else
            ASSERT_TRUE(sheet.AddText(static_cast<int>(r), 1, std::get<const char*>(rows[r].second)));
    }
    CString error;
    ASSERT_TRUE(sheet.Save(CString((Folder() / "Cases.xlsx").string().c_str()), error)) << error.str();
    const std::string named = "table CASE (case 2, table SELL), row GS2, column PRICE: a duplicate row or column";
    for (const int mark : {0, 1})
    {
        SCOPED_TRACE(mark);
        MatrixGeneratorOperations().ReleaseMatrixGenerator();
        theApp.m_bMatrixGeneratorModelLoaded = false;
        Open();
        theApp.m_model->m_settings.m_AO_MarkDuplicateRowsColsAsTableLoadErrors.SetValue(mark);
        CRunReport report;
        EXPECT_TRUE(Run(report, {2})) << report.failure.str();
        ASSERT_EQ(report.cases.size(), 1u);
        EXPECT_EQ(report.cases[0].statusCode, RUNSTATUS_OPTIMAL);
        EXPECT_EQ(Read("TableLoadLog.lst").find(named) != std::string::npos, mark == 1) << Read("TableLoadLog.lst");
        EXPECT_EQ(Read("ExecutionLog.lst").find(named) != std::string::npos, mark == 1);
    }
}
