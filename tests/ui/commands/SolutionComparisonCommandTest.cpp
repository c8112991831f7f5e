// Solution Comparison: the dialog seeded from the seven model settings, and
// after OK the choices stored in the model and in every local model; Cancel
// changes nothing.
#include "ui/commands/SolutionComparisonCommand.h"

#include "validation/SolutionComparisonChoices.h"
#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "platform/os/Path.h"
#include "run/FileOpening.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

TEST(SolutionComparisonCommand, SeedsAndStoresTheSettings)
{
    // Shows the input: SolCompNameMask, SolCompRelativeTolerance
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    // The recorder is a local object, so the earlier presenter is kept and hooked in again at the
    // end.
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "M";
    // A second model in the local list, with untouched settings, shows that OK stores the choices
    // there as well.
    auto* local = new CQuorModelFile;
    GetLocalModelLists(theApp).m_localModelFiles.Add(local);
    model.m_settings.m_SolCompRelativeTolerance.SetValue(0.25);
    model.m_settings.m_SolCompNameMask.SetValue("PUR*");

    CSolutionComparisonChoices seen;
    // The replacement dialog copies the choices it was seeded with and returns false, which stands
    // for Cancel; the command then returns FALSE.
    SetSolutionComparisonDialog(
        [&](CSolutionComparisonChoices& choices, const std::function<BOOL()>&)
        {
            seen = choices;
            return false;
        });
    EXPECT_FALSE(SolutionComparisonCommand());
    // The tolerance is passed to the dialog as text, so 0.25 arrives as "0.25". The values from
    // here to createSpreadsheet that were not set above are the settings' defaults.
    EXPECT_EQ(seen.toleranceText, "0.25");
    EXPECT_EQ(seen.nameMask, "PUR*");
    EXPECT_EQ(seen.outputFileName, "SolutionComparison");
    EXPECT_EQ(seen.onlyDifferences, 1);
    EXPECT_EQ(seen.createReport, 1);
    EXPECT_EQ(seen.createSpreadsheet, 0);
    EXPECT_TRUE(seen.stored.empty()) << "no results database: an empty list";

    // Returning true stands for OK. The accept function is not called, so this part tests the
    // storing of the choices and no comparison is made.
    SetSolutionComparisonDialog(
        [](CSolutionComparisonChoices& choices, const std::function<BOOL()>&)
        {
            choices.outputFileName = "Mine";
            choices.nameMask = "SC*";
            choices.toleranceText = "0.5";
            choices.createSpreadsheet = 1;
            return true;
        });
    EXPECT_TRUE(SolutionComparisonCommand());
    for (CQuorModelFile* m : {&model, local})
    {
        EXPECT_EQ(m->m_settings.m_SolutionComparisonReport.GetValue(), "Mine");
        EXPECT_EQ(m->m_settings.m_SolCompNameMask.GetValue(), "SC*");
        // The text "0.5" from the dialog is turned back into a number before it is stored.
        EXPECT_DOUBLE_EQ(m->m_settings.m_SolCompRelativeTolerance.GetValue(), 0.5);
        EXPECT_EQ(m->m_settings.m_SolCompCreateSpreadsheetOn.GetValue(), 1);
    }
    SetSolutionComparisonDialog(nullptr);
    // The local model was created with new and handed to the list, so it is deleted through the
    // list, before the application model goes.
    GetLocalModelLists(theApp).m_localModelFiles.DeleteAll();
    theApp.m_model.reset();
    SetMessagePresenter(previous);
}

// Records the documents the command opens.
class RecordingWindows : public IFileOpeningWindows
{
public:
    BOOL OpenTextDocument(const CString& path) override
    {
        opened.push_back(path);
        return TRUE;
    }
    // Reports and plain text files land in the same list, so the test need not know which of the
    // two ways the command opens its listing.
    BOOL OpenReportDocument(const CString& path) override { return OpenTextDocument(path); }
    BOOL OpenFlowsheets(const CString&) override { return FALSE; }
    BOOL OpenScheduleDocument(const CString&) override { return FALSE; }
    BOOL OpenSubmodelCalculator(const CString&) override { return FALSE; }
    BOOL OpenWithAssociatedProgram(const CString&) override { return FALSE; }
    std::vector<CString> opened;
};

// The dialog taken as the stored settings seed it (every solution ticked,
// OK): OnlyShowDifferencesOn leaves the column both cases buy alike out of
// the listing, SolCompCreateReportOn decides whether the listing is written
// and OpenSolutionComparisonReportOn whether it is opened once written.
TEST(SolutionComparisonCommand, TheStoredSwitchesDecideTheListingAndItsOpening)
{
    // Shows the input: OnlyShowDifferencesOn, SolCompCreateReportOn, OpenSolutionComparisonReportOn
    // Shows the input: SolCompCreateSpreadsheetOn
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    testsupport::TempFolder home("solution-comparison-command");
    // The folder must exist before the database file can be created in it.
    std::filesystem::create_directories(home.path() / "M");
    const CString homeText(home.path().string().c_str());
    GetProgramOptions().HomeDirectory = homeText;
    GetProgramOptions().Model = "M";
    theApp.SetCurrentModelFolder(homeText, "M");
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "M";
    {
        // The inner block ends the life of this connection before the command opens the same file.
        CDbConnection db;
        // The file name comes from the model's own setting, so the test writes the database where
        // the command will look for it.
        db.OpenFile(JoinPath(JoinPath(homeText, "M"), model.m_settings.m_DatabaseOutputFile.GetValue()), false, true);
        db.Execute("CREATE TABLE PrCase (SolutionID TEXT, Description TEXT, CaseID INTEGER)");
        db.Execute("CREATE TABLE PrPrimalColumn (SolutionID TEXT, CaseID INTEGER, ColumnName TEXT, Activity REAL)");
        db.Execute("INSERT INTO PrCase VALUES ('1', 'Base', 1), ('1', 'Dearer crude', 2)");
        // PURCSAME has activity 10 in both cases, while PURCMORE goes from 5 to 8. The second must
        // be in any listing; the first depends on the switch for differences.
        db.Execute("INSERT INTO PrPrimalColumn VALUES ('1', 1, 'PURCSAME', 10), ('1', 2, 'PURCSAME', 10), "
                   "('1', 1, 'PURCMORE', 5), ('1', 2, 'PURCMORE', 8)");
    }
    // Here the accept function is called, as the OK button would, and its result decides between
    // OK and Cancel. Selecting all solutions first gives the comparison something to work on.
    SetSolutionComparisonDialog(
        [](CSolutionComparisonChoices& choices, const std::function<BOOL()>& accept)
        {
            choices.SelectAll();
            return accept() != FALSE;
        });
    RecordingWindows windows;
    SetFileOpeningWindows(&windows);
    const std::filesystem::path listing = home.path() / "M" / "SolutionComparison.lst";
    // Either extension counts as a written workbook, so the check does not depend on the format in
    // use.
    const std::filesystem::path workbooks[] = {home.path() / "M" / "SolutionComparison.xls",
                                               home.path() / "M" / "SolutionComparison.xlsx"};
    // The first two rows differ in the differences switch, and with it off PURCSAME appears. The
    // third writes the listing without opening it. The fourth asks for opening but not for
    // writing, so nothing is opened. The fifth writes the workbook alone.
    const struct
    {
        int only, create, open, sheet;
        bool written, same, opened;
    } cases[] = {{1, 1, 1, 0, true, false, true},
                 {0, 1, 1, 0, true, true, true},
                 {1, 1, 0, 0, true, false, false},
                 {1, 0, 1, 0, false, false, false},
                 {1, 0, 0, 1, false, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.only << c.create << c.open << c.sheet);
        // Files from the previous pass are removed and the record of opened documents is cleared,
        // or an old listing would pass for a new one.
        std::filesystem::remove(listing);
        for (const auto& workbook : workbooks)
            std::filesystem::remove(workbook);
        windows.opened.clear();
        CModelSettingValues& s = model.m_settings;
        // The switches are set in the model before the command runs, because the dialog is seeded
        // from them and this replacement changes just the selection.
        s.m_OnlyShowDifferencesOn.SetValue(c.only);
        s.m_SolCompCreateReportOn.SetValue(c.create);
        s.m_OpenSolutionComparisonReportOn.SetValue(c.open);
        s.m_SolCompCreateSpreadsheetOn.SetValue(c.sheet);
        EXPECT_TRUE(SolutionComparisonCommand());
        EXPECT_EQ(std::filesystem::exists(workbooks[0]) || std::filesystem::exists(workbooks[1]), c.sheet != 0);
        // This check ends the test on failure, since the next step reads the file.
        ASSERT_EQ(std::filesystem::exists(listing), c.written);
        if (c.written)
        {
            std::ifstream in(listing);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_NE(text.str().find("PURCMORE"), std::string::npos) << text.str();
            EXPECT_EQ(text.str().find("PURCSAME") != std::string::npos, c.same) << text.str();
        }
        EXPECT_EQ(windows.opened.size(), c.opened ? 1u : 0u);
    }
    // The registered pointer refers to the local windows object, so it is withdrawn before that
    // object is destroyed.
    SetFileOpeningWindows(nullptr);
    SetSolutionComparisonDialog(nullptr);
    theApp.m_model.reset();
    SetMessagePresenter(previous);
}

} // namespace
