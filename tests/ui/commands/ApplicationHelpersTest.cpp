// Small application services: rate unit suffixes, the database options of
// old model files, the tracked spreadsheet instances after a run.
#include "ui/commands/ApplicationHelpers.h"
#include "appcore/ProgramVersion.h"

#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/uicore/DocTemplate.h"
#include "platform/workbook/TrackedDispatch.h"
#include "util/ModelFolderFiles.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace
{

// Spelling decides a match: the day suffix is found with the unit in capitals, the period suffix
// with the unit as the model has it, bbls. The two swapped spellings are not found.
TEST(ApplicationHelpers, RateUnitSuffixes)
{
    CQuorModelFile model;
    model.m_settings.m_VOLBASIS.SetValue(1);
    model.m_settings.m_VOL.SetValue("bbls");
    struct Case
    {
        const char* text;
        const char* stripped;
        BOOL found;
    };
    for (const Case& c :
         {Case{"Crude Rate BBLS/DAY", "Crude Rate", TRUE}, Case{"Crude Rate bbls/DAY", "Crude Rate bbls/DAY", FALSE},
          Case{"Crude Rate bbls/PERIOD ", "Crude Rate", TRUE},
          Case{"Crude Rate BBLS/PERIOD", "Crude Rate BBLS/PERIOD", FALSE}})
    {
        // StripRateUnits edits its argument in place, so each case works on a copy and c.text
        // stays whole for the failure message.
        CString text = c.text;
        EXPECT_EQ(StripRateUnits(text, model), c.found) << c.text;
        // Also checked when nothing was found: the text must then come back unchanged. A match
        // takes the space before the unit with it, and in the third case the trailing blank too.
        EXPECT_EQ(text, c.stripped) << c.text;
    }
    CString text = "Crude Rate";
    AppendRateUnits(text, TRUE, model);
    EXPECT_EQ(text, "Crude Rate bbls/PERIOD");
    // The basis picks the unit: with 0 the suffix is MTONS although VOL still holds bbls. The flag
    // picks the time part, TRUE for PERIOD and FALSE for DAY.
    model.m_settings.m_VOLBASIS.SetValue(0);
    text = "Crude Rate";
    AppendRateUnits(text, FALSE, model);
    EXPECT_EQ(text, "Crude Rate MTONS/DAY");
}

// A model older than 18.9.0 has its database settings overwritten by the program's options, while
// a newer one keeps its own. The Access version is the exception and is set for both.
TEST(ApplicationHelpers, OldModelsTakeTheProgramsDatabaseOptions)
{
    // Shows the input: CompactDatabase, CreateReportWriterQueriesOn, AlternateDatabaseCols, DatabaseSharedDir
    testsupport::AppStateGuard guard;
    CQuorWinGlobalOptions options;
    options.DatabaseOutputFormat = "Access 2007 (12.0)";
    options.DatabaseOutputFile = "Old.mdb";
    options.CreateIndexes = 0;
    // Each away from the model setting's default.
    options.CompactDatabase = 1;
    options.CreateReportWriterQueriesOn = 0;
    options.AlternateDatabaseCols = 1;
    options.DatabaseSharedDir = "/shared/results";
    // The version parts must compare as numbers. As plain text 18.10.1 would sort before 18.9.0,
    // because 1 comes before 9, and the model would wrongly count as old.
    for (auto [version, old] : std::vector<std::pair<const char*, bool>>{
             {"18.8.12", true}, {"18.9.0", false}, {"18.10.1", false}, {kProgramVersionNumbers, false}})
    {
        CQuorModelFile model;
        model.m_strVersion = version;
        // A value that differs from the expected Access, so that both overwriting and keeping it
        // can be seen.
        model.m_settings.m_DatabaseOutputFormat.SetValue("SQL Server");
        ApplyDatabaseOptionsToOldModel(model, options);
        EXPECT_EQ(model.m_settings.m_AccessVersion.GetValue(), "Access 2007 (12.0)") << version;
        // The one option text is split over two settings: Access goes here, the full text with its
        // version into m_AccessVersion.
        EXPECT_EQ(model.m_settings.m_DatabaseOutputFormat.GetValue(), old ? "Access" : "SQL Server") << version;
        EXPECT_EQ(model.m_settings.m_DatabaseOutputFile.GetValue(), old ? "Old.mdb" : "Results.Mdb") << version;
        EXPECT_EQ(model.m_settings.m_CreateIndexes.GetValue(), old ? 0 : 1) << version;
        EXPECT_EQ(model.m_settings.m_CompactDatabase.GetValue(), old ? 1 : 0) << version;
        EXPECT_EQ(model.m_settings.m_CreateReportWriterQueriesOn.GetValue(), old ? 0 : 1) << version;
        EXPECT_EQ(model.m_settings.m_AlternateDatabaseCols.GetValue(), old ? 1 : 0) << version;
        EXPECT_EQ(model.m_settings.m_DatabaseSharedDir.GetValue(), old ? "/shared/results" : "") << version;
    }
    options.DatabaseOutputFormat = "Access 2010";
    // A fresh model, so the 2007 version set in the loop cannot carry over. The option text Access
    // 2010 leaves it at the 2000/2003 version.
    CQuorModelFile model;
    model.m_strVersion = "18.1.0";
    ApplyDatabaseOptionsToOldModel(model, options);
    EXPECT_EQ(model.m_settings.m_AccessVersion.GetValue(), "Access 2000/2003 (9.0/11.0)");
}

// The program folder's "whatsNew" page opens as the Start Page, once, when
// the option ShowStartPage is on, and not at all when it is off.
TEST(ApplicationHelpers, TheStartPageOpensOnlyWithItsOption)
{
    // Shows the input: ShowStartPage
    testsupport::AppStateGuard guard;
    GetProgramOptions().Load();
    // Nothing else of this program's tests asks for the start page, so the
    // page may stand beside the test program while this test runs.
    struct Page
    {
        std::filesystem::path path{GetProgramDirectoryFilePath("whatsNew", "html").GetString()};
        // Runs on an early return from a failed ASSERT as well, so the page does not stay behind
        // for later tests.
        ~Page() { std::filesystem::remove(path); }
    } page;
    ASSERT_FALSE(std::filesystem::exists(page.path));
    // The temporary stream closes at the end of this statement, so the page is complete on disk
    // before ShowStartPage looks for it.
    std::ofstream(page.path) << "<html><body>New</body></html>\n";
    struct Html : CDocument
    {
        BOOL OnOpenDocument(const CString&) override { return TRUE; }
    };
    // The templates must be registered before ByMember can find the one whose factories are
    // replaced below.
    CDocTemplateRegistry::Get().RegisterProgramTemplates([](UINT) { return CString(); });
    CDocTemplate* explorer = CDocTemplateRegistry::Get().ByMember("m_pExplorerDocTemplate");
    ASSERT_NE(explorer, nullptr);
    explorer->SetDocumentFactory([]() { return std::make_unique<Html>(); });
    int windows = 0;
    explorer->SetWindowFactory([&windows](CDocument&) { return ++windows, TRUE; });
    // Off, on, and on again: the expected document and window counts are 0, 1 and 1, so the third
    // pass proves that an open page is reused.
    for (const int show : {0, 1, 1})
    {
        SCOPED_TRACE(show);
        GetProgramOptions().ShowStartPage = show;
        ShowStartPage();
        // ASSERT rather than EXPECT, because front() below needs a document in the list.
        ASSERT_EQ(explorer->Documents().size(), show ? 1u : 0u) << "asked again, the page is not opened twice";
        EXPECT_EQ(windows, show ? 1 : 0);
        if (show)
        {
            EXPECT_EQ(explorer->Documents().front()->GetPathName(), "Start Page");
        }
    }
    explorer->CloseAllDocuments();
    // The registry outlives the test, but the window factory refers to the local counter, so the
    // templates must not remain registered.
    CDocTemplateRegistry::Get().Clear();
}

TEST(ApplicationHelpers, EveryTrackedInstanceIsFreedOnce)
{
    // Held by pointer so that each instance keeps its address while the vector grows, and still
    // exists when its useCount is read after the quit.
    std::vector<std::unique_ptr<TrackedDispatch>> instances;
    for (int i = 0; i < 3; ++i)
    {
        instances.push_back(std::make_unique<TrackedDispatch>());
        ASSERT_TRUE(instances.back()->CreateTrackedDispatch("Excel.Application"));
    }
    QuitTrackedExcelInstances();
    // The instances are still alive here, so it is the quit that empties the list and not their
    // destructors.
    EXPECT_TRUE(GetLiveTrackedDispatches().empty());
    for (const auto& i : instances)
        EXPECT_EQ(i->useCount, 0);
}

} // namespace
