// The example models under the two commands: Generate Global Model Tables on
// examples/Global (whose plants are examples/NorthPlant and SouthPlant), read
// back by the program's table reader and by openpyxl, a global run after it
// solving as one before, and Multiple Model Execution over Refinery, Legacy
// and Global with a folder that is gone.
#include "ui/commands/AppCommands.h"
#include "ui/commands/GlobalModelTablesCommand.h"
#include "ui/commands/MultipleModelExecution.h"

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "run/ModelExecutionList.h"
#include "run/RunCommands.h"
#include "run/ServiceInstallation.h"
#include "model/ModelOpenLists.h"
#include "model/ModelSummary.h"
#include "model/OpenModelSupport.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "resources/CommandIds.h"
#include "tables/QuorIoTable.h"
#include "tests/ui/commands/WorkbookCells.h"
#include "tests/support/AppStateGuard.h"
#include "platform/os/Process.h"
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
#include <vector>

namespace fs = std::filesystem;

namespace
{

class GlobalExamplesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallServiceImplementations();
        // The program options at their defaults, as a program start reads them.
        theApp.LoadSettings();
        m_presenter.SetLogSink(nullptr);
        m_previous = SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(FALSE);
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
            ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home.path() / name));
    }
    void TearDown() override
    {
        for (EngineEdition e : {EngineEdition::Standard, EngineEdition::Global})
            GetEngineLibraries().ReleaseEdition(e);
        ReleaseWksFileCache(TRUE);
        SetMessagePresenter(m_previous);
        EnableMessageBoxes(TRUE);
        theApp.m_bAutomated = false;
        theApp.m_bUnattended = false;
        theApp.m_multipleModelFolders.RemoveAll();
        theApp.m_bMultipleRunCases = FALSE;
        theApp.SetIdle(TRUE);
        Services::Get().ResetToHeadless();
    }

    CString Folder(const std::string& name) const { return CString((m_home.path() / name).string().c_str()); }

    // The rows a local model's table gives a global table: each row name
    // that is not disabled, followed by the plant's tag.
    static std::vector<std::string> PlantRows(const CQuorModelFile& plant, const char* table, const CString& tag)
    {
        std::vector<std::string> rows;
        CString path, part;
        if (!plant.GetFirstTableSource(table, path, part))
            return rows;
        const std::unique_ptr<CQuorIoTable> t = ReadTableFromSource(table, path, part);
        if (t->GetReadStatus() != 0)
            return rows;
        const int disable = t->FindColumn("DISABLE");
        for (int r = 0; r < t->GetRowCount(); ++r)
        {
            CString name;
            t->GetRowName(name, r);
            if (!name.IsEmpty() && (disable < 0 || t->IsNull(r, disable)))
                rows.push_back((name + tag).str());
        }
        return rows;
    }

    // The row names of a generated table, read back as an input table.
    std::vector<std::string> GeneratedRows(const fs::path& file, const char* table)
    {
        std::vector<std::string> rows;
        const std::unique_ptr<CQuorIoTable> t = ReadTableFromSource(table, CString(file.string().c_str()), "");
        EXPECT_EQ(t->GetReadStatus(), 0) << file;
        for (int r = 0; r < t->GetRowCount(); ++r)
        {
            CString name;
            t->GetRowName(name, r);
            rows.push_back(name.str());
        }
        ReleaseWksFileCache(TRUE);
        return rows;
    }

    // What the openpyxl script prints of the workbook.
    std::string ReadWithOpenpyxl(const char* python, const std::string& script, const fs::path& workbook) const
    {
        const fs::path out = m_home.path() / "openpyxl.txt";
        CProcess::Options options;
        options.stdoutFile = CString(out.string().c_str());
        options.stdinFromNull = TRUE;
        DWORD code = 0;
        CString why;
        EXPECT_TRUE(CProcess::Run(python, {CString(script.c_str()), CString(workbook.string().c_str())}, options, 60000,
                                  code, &why))
            << why.str();
        EXPECT_EQ(code, 0u) << workbook;
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"globalex"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

// The eight workbooks of the example, as .xls and as .xlsx: each local row
// under its key, in plant order; the CASE table as it was; the .xlsx
// workbooks read alike by openpyxl.
TEST_F(GlobalExamplesTest, GlobalTablesOfTheExampleRepeatThePlantsRows)
{
    for (const std::string extension : {"Xls", "Xlsx"})
    {
        SCOPED_TRACE(extension);
        {
            // The model's workbook extension is a setting of its model file.
            const fs::path file = m_home.path() / "Global" / "QuorModel.qorx";
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            std::string xml = text.str();
            const size_t at = xml.find("</Settings>");
            ASSERT_NE(at, std::string::npos);
            xml.insert(at, "<Setting><Name>ModelExt</Name><Value>" + extension + "</Value></Setting>");
            std::ofstream(file) << xml;
        }
        CString error;
        ASSERT_TRUE(OpenApplicationModel(Folder("Global"), error)) << error.str();
        const CQuorModelFileTable* caseTable = theApp.m_model->FindTable("CASE");
        const int caseSources = caseTable ? caseTable->GetSourceCount() : 0;
        m_presenter.Clear();
        ASSERT_TRUE(GenerateGlobalModelTablesCommand())
            << (m_presenter.GetMessages().empty() ? "" : m_presenter.GetMessages()[0].text.str());
        caseTable = theApp.m_model->FindTable("CASE");
        EXPECT_EQ(caseTable ? caseTable->GetSourceCount() : 0, caseSources);

        // With a CASE column in MODELS the names carry case 0.
        const fs::path folder = m_home.path() / "Global";
        const std::string suffix = fs::exists(folder / ("AUTO_CASE_GLOBAL_000." + extension)) ? "_000" : "";
        auto path = [&](const char* name) { return folder / (std::string(name) + suffix + "." + extension); };

        std::vector<std::string> supply, caps, demand, proclim, bases;
        const CLocalModelLists& lists = GetLocalModelLists(theApp);
        ASSERT_EQ(lists.m_localModelList.GetSize(), 2);
        for (int i = 0; i < lists.m_localModelList.GetSize(); ++i)
        {
            const CLocalModel* local = lists.m_localModelList.GetAt(i);
            const CQuorModelFile* plant = lists.FindFile(local->TextString, true);
            ASSERT_NE(plant, nullptr) << local->TextString.str();
            for (const std::string& r : PlantRows(*plant, "BUY", local->CodeString))
            {
                supply.push_back(r);
                if (std::find(bases.begin(), bases.end(), r.substr(0, 3)) == bases.end())
                    bases.push_back(r.substr(0, 3));
            }
            for (const std::string& r : PlantRows(*plant, "CAPS", local->CodeString))
                caps.push_back(r);
            for (const std::string& r : PlantRows(*plant, "SELL", local->CodeString))
                demand.push_back(r);
            for (const std::string& r : PlantRows(*plant, "PROCLIM", local->CodeString))
                proclim.push_back(r);
        }
        ASSERT_FALSE(caps.empty());
        EXPECT_EQ(GeneratedRows(path("AUTO_GLOBAL_SUPPLY"), "SUPPLY"), supply);
        EXPECT_EQ(GeneratedRows(path("AUTO_GLOBAL_GSUPPLY"), "GSUPPLY"), bases);
        EXPECT_EQ(GeneratedRows(path("AUTO_GLOBAL_CAPS"), "CAPS"), caps);
        EXPECT_EQ(GeneratedRows(path("AUTO_GLOBAL_PROCLIM"), "PROCLIM"), proclim);
        // The example's plants have no groups: every sale is a demand row.
        EXPECT_EQ(GeneratedRows(path("AUTO_GLOBAL_DEMAND"), "DEMAND"), demand);
        for (const char* name : {"AUTO_GLOBAL_PLANTGRP", "AUTO_GLOBAL_GROUPS", "AUTO_GLOBAL_DEMALLOC"})
            EXPECT_TRUE(fs::exists(path(name))) << name;

        if (extension == "Xlsx")
        {
            // openpyxl reads every workbook as the program's own reader does.
            const char* python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
            const std::string script = testsupport::TestDataFile("globaltables/read_workbook.py").string();
            for (const char* name :
                 {"AUTO_GLOBAL_PLANTGRP", "AUTO_GLOBAL_SUPPLY", "AUTO_GLOBAL_GSUPPLY", "AUTO_GLOBAL_CAPS",
                  "AUTO_GLOBAL_DEMAND", "AUTO_GLOBAL_PROCLIM", "AUTO_GLOBAL_GROUPS", "AUTO_GLOBAL_DEMALLOC"})
            {
                EXPECT_EQ(ReadWithOpenpyxl(python, script, path(name)), WorkbookText(path(name))) << name;
            }
        }
    }
}

// Multiple Model Execution over the sorted list: Global, Legacy, the missing
// folder and Refinery; each model that exists opens and runs with its cases.
TEST_F(GlobalExamplesTest, MultipleModelExecutionRunsRefineryLegacyAndGlobalSkippingAMissingFolder)
{
    for (const char* name : {"Refinery", "Legacy"})
        ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home.path() / name));
    CModelExecutionList list;
    for (const char* name : {"Refinery", "Legacy", "Gone", "Global"})
        ASSERT_TRUE(list.Add(Folder(name)));
    list.m_bRunCases = true;
    list.Store(theApp);
    theApp.m_bAutomated = true; // the stored list runs without the dialog

    const CommandEntry* entry = AppCommands().FindCommandEntry(ID_MULTIPLE_MODEL_EXECUTION);
    ASSERT_NE(entry, nullptr);
    entry->handler(ID_MULTIPLE_MODEL_EXECUTION);

    const std::vector<CMultipleModelOutcome>& outcomes = LastMultipleModelRun();
    ASSERT_EQ(outcomes.size(), 4u);
    std::vector<std::string> order;
    for (const CMultipleModelOutcome& o : outcomes)
        order.push_back(fs::path(o.folder.str()).filename().string());
    EXPECT_EQ(order, (std::vector<std::string>{"Global", "Gone", "Legacy", "Refinery"}));
    EXPECT_EQ(outcomes[1].kind, CMultipleModelOutcome::Missing);
    for (size_t i : {0u, 2u, 3u})
        EXPECT_EQ(outcomes[i].kind, CMultipleModelOutcome::Ran) << order[i];
    for (size_t i : {0u, 2u, 3u})
    {
        SCOPED_TRACE(order[i]);
        EXPECT_TRUE(outcomes[i].report.completed) << outcomes[i].report.failure.str();
        EXPECT_EQ(outcomes[i].report.FailedCases(), 0);
    }
    EXPECT_GT(outcomes[3].report.cases.size(), 1u) << "Run Cases on: the refinery's cases ran";
    EXPECT_EQ(AppCommands().LastReport(), "Multiple Model Execution: 3 of 4 model(s) run; not run to the end: " +
                                              outcomes[1].folder + " (skipped: the folder does not exist.)");
}

// A run of the global model after its tables were generated solves every case
// as a run before: the command leaves the model's tables and cases as they were.
TEST_F(GlobalExamplesTest, AGlobalRunAfterTheTablesSolvesAsBefore)
{
    auto run = [this]()
    {
        CString error;
        EXPECT_TRUE(OpenApplicationModel(Folder("Global"), error)) << error.str();
        theApp.m_bUnattended = true;
        CRunReport report;
        EXPECT_TRUE(StartModelExecution(CRunRequest(), report)) << report.failure.str();
        std::vector<double> objectives;
        for (const CRunCaseOutcome& c : report.cases)
        {
            EXPECT_EQ(c.statusCode, RUNSTATUS_OPTIMAL) << c.caseNumber;
            objectives.push_back(c.objective);
        }
        return objectives;
    };
    const std::vector<double> before = run();
    ASSERT_GT(before.size(), 1u);
    ASSERT_TRUE(GenerateGlobalModelTablesCommand());
    const std::vector<double> after = run();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i], before[i], 1e-9 * std::max(1.0, std::abs(before[i]))) << "case " << i + 1;
}

} // namespace
