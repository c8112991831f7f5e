/*
 * Cleans real model folders in temp space and compares what is left on disk with what had to stay.
 * Clean-up picks files by category but spares the inputs that the model file names, so the first
 * test checks the reading of that table list by itself. The next ones take the ways a clean-up can
 * end: files deleted, folder held by a run, model file unreadable, one file that resists. The last
 * covers the size listing and the option boxes. Presenter collects the messages, so that tests can
 * count them exactly.
 */
#include "management/ModelCleanup.h"

#include "management/CleanupFiles.h"
#include "management/ModelTableList.h"
#include "platform/os/FolderLock.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Creates missing parent folders, so a test can write "sub/y.lst" in one step. The content is
// filler; only name and size matter.
void WriteBytes(const fs::path& path, size_t size)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// Lists the direct entries of the folder, sub-folders and hidden names included, without going
// deeper.
std::vector<std::string> Files(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory is read in no fixed order, so names are sorted by byte: the dot first, then
    // capitals, then small letters. Expected lists have to be written in that order.
    std::sort(names.begin(), names.end());
    return names;
}

// A small model whose inputs have names clean-up would otherwise take: a
// ".csv" table in the folder and a workbook of a sibling folder.
void WriteTinyModel(const fs::path& folder)
{
    fs::create_directories(folder);
    // BUY appears twice, the second time disabled and with a Windows path to a sibling folder.
    // RECEIVE names the first file again in other letter case and carries table type 3.
    std::ofstream(folder / "QuorModel.qorx") << "<?xml version=\"1.0\"?>\n<QuorConfiguration><Tables>"
                                                "<Table><Name>BUY</Name><File>Prices.csv[x]</File>"
                                                "<Enabled>1</Enabled><TableType>8</TableType></Table>"
                                                "<Table><Name>BUY</Name><File>..\\Shared\\SolutPlan.xlsx</File>"
                                                "<Enabled>0</Enabled><TableType>8</TableType></Table>"
                                                "<Table><Name>RECEIVE</Name><File>prices.CSV</File>"
                                                "<Enabled>1</Enabled><TableType>3</TableType></Table>"
                                                "</Tables></QuorConfiguration>\n";
}

// Catches the messages shown during a test.
struct Presenter
{
    CHeadlessMessagePresenter presenter;
    // Declared after presenter, which is therefore constructed before the initializer passes its
    // address on.
    IMessagePresenter* previous;
    Presenter() : previous(SetMessagePresenter(&presenter))
    {
        presenter.SetLogSink({});
        presenter.SetHasActiveWindow(TRUE);
        EnableMessageBoxes(TRUE);
    }
    // Runs before the members are destroyed, so the process never points at a presenter that is
    // gone.
    ~Presenter() { SetMessagePresenter(previous); }
};

} // namespace

TEST(ModelTableList, ReadsSourcesOnceAndForcesTheReceiptKind)
{
    testsupport::TempFolder home("mgmt");
    WriteTinyModel(home.path() / "Tiny");
    CModelFileTableList list;
    ASSERT_TRUE(list.Load(CString((home.path() / "Tiny").string())));
    ASSERT_TRUE(list.IsRead());
    ASSERT_EQ(2u, list.Tables().size());
    EXPECT_EQ(2u, list.Tables()[0].sources.size()) << "two Table elements of one name give one entry";
    // The file says TableType 3 for RECEIVE, yet the kind read is 8.
    EXPECT_EQ(8, list.Tables()[1].kind);
    // Neither input exists on disk; the answer rests on the names in the model file, compared
    // without regard to letter case.
    EXPECT_TRUE(list.IsModelInputFile(CString((home.path() / "Tiny" / "PRICES.CSV").string())));
    // The source is disabled and written with backslashes, and still counts as an input, resolved
    // from the model folder to its sibling.
    EXPECT_TRUE(list.IsModelInputFile(CString((home.path() / "Shared" / "solutplan.xlsx").string())));
    EXPECT_FALSE(list.IsModelInputFile(CString((home.path() / "Tiny" / "Other.csv").string())));

    EXPECT_FALSE(list.Load(CString(home.str()))) << "no model file: not a model folder";
    // Opening the stream empties the model file, which then holds XML that breaks off in the
    // middle.
    std::ofstream(home.path() / "Tiny" / "QuorModel.qorx") << "<QuorConfiguration><Tables>";
    // Load only says that this is a model folder. Whether its tables could be read is for IsRead
    // to tell, and a caller that deletes files has to ask both.
    EXPECT_TRUE(list.Load(CString((home.path() / "Tiny").string())));
    EXPECT_FALSE(list.IsRead());
}

TEST(ModelCleanup, DeletesWhatRunsLeaveAndSparesInputs)
{
    testsupport::AppStateGuard guard;
    Presenter p;
    testsupport::TempFolder home("mgmt");
    const fs::path model = home.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    // What a run writes (examples/.gitignore), and a few files of the planner's.
    for (const char* name : {"ExecutionLog.lst",
                             "SummarySolution.lst",
                             "Flowsheet.flo",
                             "MPSPROB.MPS",
                             "mpsprob.tps",
                             "SOLUTION.FIL",
                             "solution.tmp",
                             "MODIFY.DAT",
                             "Vtworg.dat",
                             "config.lps",
                             "lpcommon.sol",
                             "lpcommon.sav",
                             "penalty.dat",
                             "recurse.dat",
                             "Recursion.fil",
                             "tables.fil",
                             "tables.map",
                             "QuorModel.original",
                             "Results.Mdb",
                             "QRLOG11.Mdb",
                             "QuorDbExportData.xml",
                             "QUORUnhandledExcp.log",
                             "Notes.txt",
                             "Data.csv",
                             "Primary.doc"})
        WriteBytes(model / name, 10);
    // Clean-up stays in the folder itself and passes over hidden files, so this file and the next
    // must survive although their names would be claimed.
    WriteBytes(model / "sub" / "Notes.txt", 10);
    WriteBytes(model / ".hidden.lst", 10);
    std::map<std::string, std::string> before;

    const CleanupOutcome outcome = CleanupModelDirectory(CString(model.string()), CleanupDefaultMask);
    EXPECT_TRUE(outcome.modelFolder);
    EXPECT_TRUE(outcome.failed.empty());
    // The default mask has no Access databases, which keeps both Mdb files, and no category claims
    // Primary.doc.
    const std::vector<std::string> left = {
        ".hidden.lst",    "Blending.xlsx", "Cases.xlsx",  "Primary.doc",    "QRLOG11.Mdb",
        "QuorModel.qorx", "Refinery.xlsx", "Results.Mdb", "Submodels.xlsx", "sub"};
    EXPECT_EQ(left, Files(model));
    EXPECT_TRUE(fs::exists(model / "sub" / "Notes.txt"));
    EXPECT_TRUE(p.presenter.GetMessages().empty());

    // Inputs are spared whatever their names; the Access files go with 0x100.
    WriteTinyModel(home.path() / "Tiny");
    WriteBytes(home.path() / "Tiny" / "Prices.csv", 10);
    // Has the same extension as Prices.csv but is not named in the model file. That only this one
    // goes shows that the table list, not the name, does the sparing.
    WriteBytes(home.path() / "Tiny" / "Other.csv", 10);
    WriteBytes(home.path() / "Tiny" / "Results.mdb", 10);
    CleanupModelDirectory(CString((home.path() / "Tiny").string()), CleanupAllCategories);
    EXPECT_EQ((std::vector<std::string>{"Prices.csv", "QuorModel.qorx"}), Files(home.path() / "Tiny"));
}

// Clean-up of a folder a run holds deletes nothing and names the run; once
// the run lets go the folder is cleaned up.
TEST(ModelCleanup, AFolderARunHoldsIsLeftAloneNamingTheRun)
{
    testsupport::AppStateGuard guard;
    Presenter p;
    testsupport::TempFolder home("mgmt");
    const fs::path model = home.path() / "Tiny";
    WriteTinyModel(model);
    for (const char* name : {"MPSPROB.MPS", "SOLUTION.FIL", "ExecutionLog.lst"})
        WriteBytes(model / name, 10);
    CFolderLock run;
    std::string holder, error;
    // The test holds the lock itself, so the process number in the message below is its own.
    ASSERT_EQ(run.Lock(model.string(), holder, error), CFolderLock::Result::Locked) << error;
    const CleanupOutcome held = CleanupModelDirectory(CString(model.string()), CleanupAllCategories);
    EXPECT_TRUE(held.held);
    EXPECT_EQ(held.deleted, 0);
    EXPECT_TRUE(fs::exists(model / "SOLUTION.FIL"));
    // The lock file lies in the folder being cleaned and must not be removed while the run holds
    // it.
    EXPECT_TRUE(fs::exists(model / CFolderLock::FileName()));
    ASSERT_EQ(1u, p.presenter.GetMessages().size());
    const CString text = p.presenter.GetMessages()[0].text;
    const std::string heldBy = "in use by another run (process " + std::to_string(::getpid());
    EXPECT_NE(text.str().find(heldBy), std::string::npos) << text.str();
    EXPECT_GE(text.Find("was not cleaned up"), 0) << text.str();

    run.Unlock();
    // Exactly the three files written above are counted. The lock file is gone from the listing
    // after this, but is no part of the number.
    EXPECT_EQ(CleanupModelDirectory(CString(model.string()), CleanupAllCategories).deleted, 3);
    EXPECT_EQ((std::vector<std::string>{"QuorModel.qorx"}), Files(model));
}

TEST(ModelCleanup, AFolderWhoseModelFileDoesNotParseIsSkippedAndSaysSo)
{
    testsupport::AppStateGuard guard;
    Presenter p;
    testsupport::TempFolder home("mgmt");
    const fs::path model = home.path() / "Broken";
    // With all categories on, this name would be claimed if the model file could be read. As
    // nobody can tell whether it is an input, the whole folder is left alone.
    WriteBytes(model / "Inputs.csv", 10);
    std::ofstream(model / "QuorModel.qorx") << "<QuorConfiguration><Tables><Table>";
    const CleanupOutcome outcome = CleanupModelDirectory(CString(model.string()), CleanupAllCategories);
    EXPECT_TRUE(outcome.skipped);
    EXPECT_TRUE(fs::exists(model / "Inputs.csv"));
    ASSERT_EQ(1u, p.presenter.GetMessages().size());
    EXPECT_GE(p.presenter.GetMessages()[0].text.Find("Broken"), 0);

    // A folder without a model file is left alone silently.
    p.presenter.Clear();
    WriteBytes(home.path() / "NoModel" / "x.lst", 10);
    // Here modelFolder is false and nothing is shown, whereas the broken model gave a skipped
    // outcome and one message.
    EXPECT_FALSE(CleanupModelDirectory(CString((home.path() / "NoModel").string()), CleanupAllCategories).modelFolder);
    EXPECT_TRUE(fs::exists(home.path() / "NoModel" / "x.lst"));
    EXPECT_TRUE(p.presenter.GetMessages().empty());
}

TEST(ModelCleanup, AFileThatCannotBeDeletedStaysAndIsReportedOnce)
{
    testsupport::AppStateGuard guard;
    Presenter p;
    // The immutable attribute stops even root from deleting a file, which taking away permissions
    // would not.
    ASSERT_TRUE(testsupport::HasProgram("chattr", "e2fsprogs"));
    testsupport::TempFolder home("mgmt");
    const fs::path model = home.path() / "Tiny";
    WriteTinyModel(model);
    for (const char* name : {"a.lst", "b.lst", "c.lst"})
        WriteBytes(model / name, 10);
    const std::string locked = (model / "b.lst").string();
    ASSERT_EQ(0, std::system(("chattr +i " + locked).c_str())) << "chattr needs root on an ext file system";
    // Takes the attribute off again, also when an ASSERT leaves the test early. It is declared
    // after home and so destroyed before it; otherwise b.lst would stand in the way of removing
    // the temp folder.
    struct Unlock
    {
        std::string path;
        ~Unlock() { std::system(("chattr -i " + path).c_str()); }
    } unlock{locked};

    const CleanupOutcome outcome = CleanupModelDirectory(CString(model.string()), CleanupDefaultMask);
    // The files a.lst and c.lst go although b.lst fails: one failure does not end the clean-up.
    EXPECT_EQ(2, outcome.deleted);
    ASSERT_EQ(1u, outcome.failed.size());
    EXPECT_TRUE(fs::exists(locked));
    ASSERT_EQ(1u, p.presenter.GetMessages().size());
    EXPECT_EQ(CString("Unable to cleanup model ") + model.string().c_str(), p.presenter.GetMessages()[0].text);
}

TEST(ModelCleanup, SummaryLinesAndOptions)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("mgmt");
    WriteTinyModel(home.path() / "A");
    // The sizes 1023 and 1024 lie on either side of the step from bytes to K in the summary line.
    WriteBytes(home.path() / "A" / "x.lst", 1023);
    WriteTinyModel(home.path() / "B");
    WriteBytes(home.path() / "B" / "x.lst", 1024);
    // An input of the model: it adds to B's total but not to what can be cleaned.
    WriteBytes(home.path() / "B" / "Prices.csv", 4096);
    WriteTinyModel(home.path() / "C"); // nothing to clean
    WriteBytes(home.path() / ".D" / "QuorModel.qorx", 1);

    // A sub-folder's files and hidden files are no part of the folder's sizes.
    WriteTinyModel(home.path() / "E");
    WriteBytes(home.path() / "E" / "x.lst", 1024);
    WriteBytes(home.path() / "E" / "sub" / "y.lst", 5000);
    WriteBytes(home.path() / "E" / ".h.lst", 3000);
    {
        uint64_t total = 0, cleanable = 0;
        GetCleanupSizes(CString((home.path() / "E").string()), CleanupDefaultMask, total, cleanable);
        // Only x.lst counts; the 5000 bytes in the sub-folder and the 3000 hidden ones are in
        // neither sum.
        EXPECT_EQ(1024u, cleanable);
        EXPECT_EQ(fs::file_size(home.path() / "E" / "QuorModel.qorx") + 1024u, total);
    }
    // Folder E has files to clean and would add a third line to the listing below.
    fs::remove_all(home.path() / "E");

    const std::vector<CString> lines = ListModelsToCleanUp(CString(home.str()), CleanupDefaultMask);
    ASSERT_EQ(2u, lines.size());
    uint64_t total = 0, cleanable = 0;
    GetCleanupSizes(CString((home.path() / "A").string()), CleanupDefaultMask, total, cleanable);
    EXPECT_EQ(1023u, cleanable);
    EXPECT_EQ(FormatCleanupSummaryLine("A", total, 1023), lines[0]);
    // A total is rounded down to whole K, so 1023 bytes show as 0K, while a cleanable size below
    // 1024 is given in bytes. Both numbers are padded to six places.
    EXPECT_EQ(CString("A\t     0K\t  1023 Bytes"), FormatCleanupSummaryLine("A", 1023, 1023));
    // 5220 bytes are 5 K and 100 bytes, shown as 5K; from 1024 on the cleanable size is given in K
    // as well.
    EXPECT_EQ(CString("B\t     5K\t     1K"), FormatCleanupSummaryLine("B", 5120 + 100, 1024));
    // Splits each line at its tabs again. The padding stays in the fields, as "     1K" shows.
    const std::vector<CleanupListRow> rows = CleanupListRows(lines);
    EXPECT_EQ(CString("B"), rows[1].name);
    EXPECT_EQ(CString("     1K"), rows[1].temporary);
    // With no category chosen nothing can be cleaned, and folders without cleanable files are not
    // listed.
    EXPECT_TRUE(ListModelsToCleanUp(CString(home.str()), 0).empty());

    CleanupOptionsModel options(0x1000 | CleanupBasisFiles);
    EXPECT_EQ(CleanupBasisFiles, options.Mask()) << "bits outside the twelve are dropped";
    options.Reset();
    // Of the twelve categories, basis files, flowsheet layouts, Access databases and trace files
    // are left out. The basis bit set at the start is therefore gone after Reset.
    EXPECT_EQ(DWORD(CleanupWorkFiles | CleanupReportFiles | CleanupDatabaseTables | CleanupExclamationFiles |
                    CleanupSpreadsheetReports | CleanupFlowsheetFiles | CleanupRangingTables |
                    CleanupDistillationTables),
              options.Mask());
    CleanupOptionsModel traced(CleanupTraceFiles | CleanupAccessDatabases);
    traced.Reset();
    EXPECT_TRUE(traced.Mask() & CleanupTraceFiles) << "Reset leaves the trace box as it was";
}
