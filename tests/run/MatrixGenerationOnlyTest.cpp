// The matrix generated alone (no case, solve, results or reports): a global
// model's plants first, then the global matrix; a plant of the wrong type
// stops it before anything is generated; the generate and solve settings
// come back on every exit. The assay collection from the engine's table
// cache of examples/Crude runs it once when the cache is incomplete.
#include "appcore/ModelExecution.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "run/RunCommands.h"
#include "run/ServiceInstallation.h"
#include "integration/assay/AssayLibraryCollection.h"
#include "model/ModelOpenLists.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "tables/worksheet/WksFile.h"
#include "tests/run/ModelRunFixture.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{

// Drives the generation-only path on copied example models and judges it by what is left on disk:
// MPSPROB.MPS stands for a generated matrix, SOLUTION.FIL for a solve. Each test copies its
// models, opens one as the application's model, sets the run settings, runs, and then checks those
// settings again. The order matters, because the settings belong to the opened model. The base
// fixture supplies the temporary home, the engine library and the presenter that collects
// messages.
class MatrixGenerationOnly : public ModelRunFixture
{
protected:
    MatrixGenerationOnly() : ModelRunFixture("genonly") {}
    fs::path Folder(const char* model) const { return m_home.path() / model; }
    void Open(const char* model) { OpenFolder(Folder(model)); }
    // GenerateOn and SolveOn set to values a generation-only run does not use.
    void SetRunSettings()
    {
        // Both values are the reverse of what this run works with, generation off and solving on,
        // so a run that left its own values behind would fail ExpectRunSettingsBack.
        theApp.m_model->m_settings.m_GenerateOn.SetValue(0);
        theApp.m_model->m_settings.m_SolveOn.SetValue(1);
    }
    void ExpectRunSettingsBack()
    {
        EXPECT_EQ(theApp.m_model->m_settings.m_GenerateOn.GetValue(), 0);
        EXPECT_EQ(theApp.m_model->m_settings.m_SolveOn.GetValue(), 1);
    }
};

} // namespace

TEST_F(MatrixGenerationOnly, AGlobalModelGeneratesItsPlantsThenTheGlobalMatrixAndSolvesNothing)
{
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
        ASSERT_TRUE(testsupport::CopyExampleModel(name, Folder(name)));
    // The copies have to be in place first, and the opened model has to exist before
    // SetRunSettings writes to it.
    Open("Global");
    SetRunSettings();
    ASSERT_TRUE(RunMatrixGenerationOnly());
    ExpectRunSettingsBack();
    ASSERT_TRUE(fs::exists(Folder("Global") / "MPSPROB.MPS"));
    for (const char* plant : {"NorthPlant", "SouthPlant"})
    {
        SCOPED_TRACE(plant);
        // Asserted rather than expected, since last_write_time throws for a missing file.
        ASSERT_TRUE(fs::exists(Folder(plant) / "MPSPROB.MPS"));
        // Equal times pass, as a coarse file clock can stamp both files alike; only a global
        // matrix older than a plant's fails.
        EXPECT_LE(fs::last_write_time(Folder(plant) / "MPSPROB.MPS"),
                  fs::last_write_time(Folder("Global") / "MPSPROB.MPS"));
    }
    // SolveOn was 1 in the model, so a missing solution shows that the run did not follow that
    // setting.
    EXPECT_FALSE(fs::exists(Folder("Global") / "SOLUTION.FIL"));
}

TEST_F(MatrixGenerationOnly, APeriodicPlantInAGlobalModelStopsItBeforeAnythingIsGenerated)
{
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
        ASSERT_TRUE(testsupport::CopyExampleModel(name, Folder(name)));
    Open("Global");
    CQuorModelFile* south = theApp.m_localModels->FindFile("SouthPlant", true);
    ASSERT_NE(south, nullptr);
    // The type changes in the loaded plant only; nothing here writes it to the plant's folder.
    south->m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    SetRunSettings();
    // Emptied so that the last message read below comes from this run.
    m_presenter.Clear();
    EnableMessageBoxes(TRUE); // the warning is shown
    EXPECT_FALSE(RunMatrixGenerationOnly());
    ExpectRunSettingsBack();
    ASSERT_FALSE(m_presenter.GetMessages().empty());
    const CString text = m_presenter.GetMessages().back().text;
    EXPECT_NE(text.Find("Local model SouthPlant is not \"Standard\" single period"), -1) << text.str();
    // NorthPlant has a valid type and still must have no matrix, so the plants' types have to be
    // checked before the first generation, not at each plant's turn.
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
        EXPECT_FALSE(fs::exists(Folder(name) / "MPSPROB.MPS")) << name;
}

TEST_F(MatrixGenerationOnly, AssayCollectionCompilesAnIncompleteCacheOnceThenReadsEachUnit)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("Crude", Folder("Crude")));
    Open("Crude");
    auto kept = std::make_unique<CHeadlessRunLog>();
    // Services takes ownership of the log, so a plain pointer is kept to read its lines
    // afterwards.
    CHeadlessRunLog* log = kept.get();
    Services::Get().SetRunLog(std::move(kept));
    SetRunSettings();
    // Precondition of the test: with a complete cache there would be no compile messages to count.
    ASSERT_TRUE(assay::IsAssayTableCacheIncomplete(*theApp.m_model));
    assay::AssayLibraryList libraries;
    assay::CollectAssayLibraries(*theApp.m_model, libraries, false, true, true, "");
    ExpectRunSettingsBack();
    // The compile messages around the one generation.
    std::vector<std::string> lines;
    for (const RunLogLine& l : log->GetLines())
        if (l.text.Find("Compiling Assays") >= 0 || l.text.Find("Matrix generated") >= 0)
            lines.push_back(l.text.str());
    // The closing message also contains "Compiling Assays", so one generation gives start, matrix
    // and end, three lines; a second generation would add more. The assertion that follows guards
    // the indexing.
    EXPECT_EQ(lines.size(), 3u);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "Compiling Assays...");
    EXPECT_NE(lines[1].find("Matrix generated"), std::string::npos) << lines[1];
    EXPECT_EQ(lines.back(), "Compiling Assays Complete!");
    EXPECT_TRUE(fs::exists(Folder("Crude") / "MPSPROB.MPS"));
    EXPECT_FALSE(fs::exists(Folder("Crude") / "SOLUTION.FIL"));
    ASSERT_EQ(libraries.size(), 1u);
    const assay::AssayLibraryRecord& cdu = *libraries[0];
    EXPECT_EQ(cdu.name, "Crude CDU Assays");
    EXPECT_EQ(*cdu.tableNames, (assay::AssayNameList{"ZASSCDU"}));
    ASSERT_EQ(cdu.crudes.size(), 2u);
    EXPECT_EQ(cdu.crudes[0]->name, "LCR");
    EXPECT_EQ(cdu.crudes[1]->name, "HCR");
    // The collection itself completed the cache, which was incomplete before it.
    EXPECT_FALSE(assay::IsAssayTableCacheIncomplete(*theApp.m_model));
    // Comes last because cdu refers to a record of this list.
    assay::FreeAssayLibraryList(&libraries);
}
