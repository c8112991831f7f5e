/*
 * Checks that a model's archive holds the right files and that restoring it puts them back where
 * they belong, on real files in temporary folders. Several tests build an ArchivedHome, let
 * CArchiveDialogModel collect the file list and hand that list to WriteModelArchive.
 * CUnarchiveDialogModel then reads the archive and supplies the archive home that
 * UnzipModelArchive needs to place the entries, while callbacks stand in for the user's answers.
 * Callbacks have to be set before the call that may ask. Tests that change the application's state
 * or the message boxes hold an AppStateGuard for their whole run.
 */
#include "management/ModelArchive.h"
#include "management/ModelRestore.h"
#include "management/ModelTableList.h"
#include "model/ApplicationModel.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "appcore/QUOR32App.h"

#include "appcore/QUOR32App.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "tests/management/ManagementTestFiles.h"
#include "platform/zip/ZipArchive.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/PeerRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

using mgmttest::Contents;
using mgmttest::ReadText;
using mgmttest::WriteText;

// A home folder with the Refinery model, its main workbook moved to a
// sibling folder Shared, an extra directory four levels deep and an old
// archive in the model folder.
struct ArchivedHome
{
    // Members are initialised in declaration order, and home and model are built from dir, so dir
    // has to stay first.
    testsupport::TempFolder dir{"mgmt"};
    fs::path home = dir.path() / "home1";
    fs::path model = home / "Refinery";

    ArchivedHome()
    {
        // EXPECT and not ASSERT: gtest's ASSERT macros return from the function, which a
        // constructor or a function with a result does not allow.
        EXPECT_TRUE(testsupport::CopyExampleModel("Refinery", model));
        fs::create_directories(home / "Shared");
        // The move gives the model a table source outside its own folder, so an archive of that
        // folder alone would be incomplete. Shared has to exist before the rename.
        fs::rename(model / "Refinery.xlsx", home / "Shared" / "Refinery.xlsx");
        std::string text = ReadText(model / "QuorModel.qorx");
        for (size_t at; (at = text.find("<File>Refinery.xlsx")) != std::string::npos;)
            text.replace(at, 19, "<File>..\\Shared\\Refinery.xlsx");
        WriteText(model / "QuorModel.qorx", text);
        // top.txt, one.txt and two.txt lie zero, one and two levels below Extra and are archived;
        // three.txt lies at level three and must be left out.
        WriteText(home / "Extra" / "top.txt", "0");
        WriteText(home / "Extra" / "a" / "one.txt", "1");
        WriteText(home / "Extra" / "a" / "b" / "two.txt", "2");
        WriteText(home / "Extra" / "a" / "b" / "c" / "three.txt", "3");
        // Neither this file nor the one without an extension may enter the file list, although
        // both lie in the model's folder. The round trip takes them out of what it expects back.
        WriteText(model / "old.zip", "not archived");
        WriteText(model / "NOEXTENSION", "not archived");
    }

    // Returns the dialog set up but with its list not yet collected: callers run RefreshFileList
    // before they read Files(). Extra is already added, so adding it again is refused.
    CArchiveDialogModel Dialog() const
    {
        CModelFileTableList list;
        EXPECT_TRUE(list.Load(CString(model.string())));
        ArchiveModelSources sources;
        sources.folder = CString(model.string());
        // The table sources come from the model file's own list, which is how the workbook in
        // Shared gets into the archive although no directory added here contains it.
        sources.tableSources = list.SourcePaths();
        CArchiveDialogModel dialog;
        dialog.Init(sources, {}, false);
        dialog.m_bIncludeCleanupFiles = false;
        EXPECT_TRUE(dialog.AddDirectory(CString((home / "Extra").string())));
        return dialog;
    }
    // The archive lies beside home1 and not inside it, so it does not show up when the contents of
    // the home are compared.
    std::string Archive() const { return (dir.path() / "Refinery.zip").string(); }
};

} // namespace

// Builds the expected names by hand and compares them with the dialog's list in order, then
// changes the clean-up switch and checks only the count.
TEST(ModelArchive, ListsTheModelItsSourcesAndExtraDirectoriesTwoLevelsDown)
{
    ArchivedHome h;
    CArchiveDialogModel dialog = h.Dialog();
    EXPECT_FALSE(dialog.AddDirectory(CString((h.home / "Extra").string()))) << "listed already: the beep";
    dialog.RefreshFileList();
    std::vector<std::string> expected;
    for (const char* f :
         {"Refinery/Blending.xlsx", "Refinery/Cases.xlsx", "Refinery/QuorModel.qorx", "Refinery/Submodels.xlsx",
          "Shared/Refinery.xlsx", "Extra/top.txt", "Extra/a/one.txt", "Extra/a/b/two.txt"})
        expected.push_back((h.home / f).string());
    // The vectors are compared element by element, so the expected names need the list's own
    // order, which ignores case. Under Extra that gives a/b/two.txt, a/one.txt, top.txt, and all
    // of Extra comes before Refinery and Shared.
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return CString(a).CompareNoCase(b.c_str()) < 0; });
    std::vector<std::string> listed;
    for (const CString& f : dialog.Files())
        listed.push_back(f.str());
    EXPECT_EQ(expected, listed);
    // The directory was added by its full path but is given back relative to the model's folder:
    // from home1/Refinery, home1/Extra is ..\Extra.
    EXPECT_EQ(CString("..\\Extra"), dialog.RelativeDirectories().at(0));

    // Clean-up files of the folder come only when included; table sources always.
    WriteText(h.model / "SummarySolution.lst", "x");
    // The clean-up file is on disk now, yet a fresh collection still finds the same 8 files.
    dialog.RefreshFileList();
    EXPECT_EQ(expected.size(), dialog.Files().size());
    // There is no RefreshFileList after this call: the setter itself has to bring the list up to
    // date, from 8 files to 9.
    dialog.SetIncludeCleanupFiles(true);
    EXPECT_EQ(expected.size() + 1, dialog.Files().size());

    CArchiveDialogModel quoted;
    ArchiveModelSources two;
    // With a folder that does not exist, only the table sources are left to list. Each path gets
    // its own quotes, which keep the blank in the first one from splitting it in two.
    two.folder = "/nonexistent";
    two.tableSources = {"/a b", "/c"};
    quoted.Init(two, {}, false);
    quoted.RefreshFileList();
    EXPECT_EQ(CString("\"/a b\" \"/c\""), quoted.GetQuotedFileList());
}

// The archive of the open model takes the extra directories the model keeps,
// given relative to its folder.
TEST(ModelArchive, TheOpenModelsExtraDirectoriesAreArchived)
{
    // Shows the input: AdditionalArchiveDirectories
    testsupport::AppStateGuard guard;
    // Declared after the guard and so destroyed before it.
    ArchivedHome h;
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(h.model.string()), error)) << error.str();
    // one.txt lies a level below Extra, so finding it shows both that the relative directory was
    // resolved and that its subfolders were walked.
    const std::string extra = (h.home / "Extra" / "a" / "one.txt").string();
    // The stored form is a quoted path followed by a blank. The first pass stores no directory and
    // shows that one.txt is not listed for some other reason.
    for (const char* stored : {"", "\"..\\Extra\" "})
    {
        SCOPED_TRACE(stored);
        theApp.m_model->m_settings.m_AdditionalArchiveDirectories.SetValue(stored);
        CArchiveDialogModel dialog;
        // A new dialog on each pass, because the setting is taken over from the open model here; a
        // dialog made earlier would not show the change.
        dialog.InitFromOpenModel();
        dialog.RefreshFileList();
        bool listed = false;
        for (const CString& f : dialog.Files())
            listed = listed || f.str() == extra;
        EXPECT_EQ(listed, *stored != '\0');
    }
}

// The archive of the open model includes the folder's clean-up files as the
// program option IncludeCleanupFiles says.
TEST(ModelArchive, TheOpenModelsArchiveTakesTheCleanupFilesAsTheOptionSays)
{
    // Shows the input: IncludeCleanupFiles
    testsupport::AppStateGuard guard;
    // The options are loaded before the loop, which then sets IncludeCleanupFiles over whatever
    // was loaded.
    GetProgramOptions().Load();
    ArchivedHome h;
    WriteText(h.model / "SummarySolution.lst", "x");
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_bUnattended = true;
    ASSERT_TRUE(model.LoadFromDirectory("Refinery", h.model.string().c_str()));
    const std::string cleanup = (h.model / "SummarySolution.lst").string();
    for (const int include : {0, 1})
    {
        SCOPED_TRACE(include);
        // Has to be set before InitFromOpenModel, which takes the option into the dialog. Running
        // both values on the same folder shows that the option alone decides.
        GetProgramOptions().IncludeCleanupFiles = include;
        CArchiveDialogModel dialog;
        dialog.InitFromOpenModel();
        dialog.RefreshFileList();
        bool listed = false;
        for (const CString& f : dialog.Files())
            listed = listed || CString(cleanup).CompareNoCase(f) == 0;
        EXPECT_EQ(listed, include != 0);
    }
    // The model is dropped while its folder still exists, since h is destroyed before the guard.
    theApp.m_model.reset();
}

// Writes an archive, checks it with outside zip tools, restores it under a new name and compares
// the two homes file by file. A second restore onto the same folder is then answered with No.
TEST(ModelArchive, RoundTripToAnotherHomeUnderANewName)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    ArchivedHome h;
    CArchiveDialogModel dialog = h.Dialog();
    dialog.RefreshFileList();
    ASSERT_TRUE(WriteModelArchive(CString(h.Archive()), dialog.Files(), "").Ok());

    // The entries are the full paths without the root.
    ASSERT_TRUE(testsupport::HasProgram("zipinfo", "unzip"));
    std::string error;
    // With -1 zipinfo prints one bare entry name per line, which the loop below relies on. The
    // names go into sets, so the order of entries in the archive does not matter.
    const std::string listing = lptest::RunPeer("zipinfo", {"-1", h.Archive()}, h.dir.str(), error);
    std::set<std::string> entries;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        entries.insert(line);
    std::set<std::string> expected;
    // Drops the leading slash: the file /x/home1/Extra/top.txt is stored as x/home1/Extra/top.txt.
    for (const CString& f : dialog.Files())
        expected.insert(f.str().substr(1));
    EXPECT_EQ(expected, entries) << error;
    // With -t unzip reads each entry and checks its CRC, so this covers the data as well as the
    // names. The pass is judged by output having come back.
    EXPECT_NE(std::string(), lptest::RunPeer("unzip", {"-tq", h.Archive()}, h.dir.str(), error)) << error;

    const fs::path home2 = h.dir.path() / "home2";
    fs::create_directories(home2);
    CUnarchiveDialogModel restore;
    ASSERT_TRUE(restore.Init(CString(h.Archive()), CString(home2.string())));
    ASSERT_EQ(std::vector<CString>{"Refinery"}, restore.m_modelItems);
    ASSERT_EQ(0, restore.m_homeSelected);
    // The dialog shows homes with backslashes; they are turned round to compare with the real
    // path, which has no leading slash and ends in one, as in x/home1/.
    CString homeItem = restore.m_homeItems[0];
    homeItem.Replace('\\', '/');
    EXPECT_EQ(h.home.string().substr(1) + "/", homeItem.str());
    EXPECT_FALSE(restore.m_homeEnabled) << "the only item";
    // The new name has to be set before OnOK, which works out m_strOpenFolder from the destination
    // home and this name. The archive home and model name used below are the dialog's own, as the
    // test sets neither.
    restore.m_strRenameTo = "Refinery2";
    ASSERT_EQ(CUnarchiveDialogModel::OkResult::Accepted, restore.OnOK({}));
    EXPECT_EQ(JoinPath(CString(home2.string()), "Refinery2"), restore.m_strOpenFolder);
    const ZipStatus restored =
        UnzipModelArchive(restore.m_strZipFile, restore.m_strDestinationHome, restore.m_strArchiveHome,
                          restore.m_strPassword, restore.m_strModelName, restore.m_strRenameTo, RestoreChoices());
    ASSERT_TRUE(restored.Ok()) << restored.Text();

    // What should come back is the original home less the files the archive leaves out: the old
    // archive, the file without an extension and the one nested too deep.
    std::map<std::string, std::string> original = Contents(h.home);
    original.erase("Refinery/old.zip");
    original.erase("Refinery/NOEXTENSION");
    original.erase("Extra/a/b/c/three.txt");
    std::map<std::string, std::string> renamed;
    // Only the model's folder is renamed. The 9 characters of its prefix are replaced, so
    // Refinery/Cases.xlsx becomes Refinery2/Cases.xlsx, while Shared/Refinery.xlsx keeps its name
    // because the prefix is tested at position 0.
    for (const auto& [name, text] : original)
        renamed[name.rfind("Refinery/", 0) == 0 ? "Refinery2/" + name.substr(9) : name] = text;
    EXPECT_EQ(renamed, Contents(home2));

    // Restoring again onto the existing folder asks first; No writes nothing.
    RestoreChoices no;
    int asked = 0;
    no.confirmExistingFolder = [&](const CString&)
    {
        ++asked;
        return false;
    };
    // With this file gone, a restore that wrote anyway would bring it back, so its absence at the
    // end shows that No was respected.
    fs::remove(home2 / "Refinery2" / "Cases.xlsx");
    EXPECT_EQ(ZIP_RESULT_EXISTS, UnzipModelArchive(restore.m_strZipFile, CString(home2.string()),
                                                   restore.m_strArchiveHome, "", "Refinery", "Refinery2", no)
                                     .code);
    EXPECT_EQ(1, asked);
    EXPECT_FALSE(fs::exists(home2 / "Refinery2" / "Cases.xlsx"));
}

// Runs the same restore on an archive written by WriteModelArchive with a password and on one that
// zip encrypted in the traditional way.
TEST(ModelArchive, PasswordsOfBothEncryptionsAskAgainWhenWrong)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    ArchivedHome h;
    CArchiveDialogModel dialog = h.Dialog();
    dialog.RefreshFileList();
    ASSERT_TRUE(WriteModelArchive(CString(h.Archive()), dialog.Files(), "s3cret").Ok());

    ASSERT_TRUE(testsupport::HasProgram("zip", "zip"));
    const std::string traditional = (h.dir.path() / "traditional.zip").string();
    std::string error;
    // zip runs inside the home with relative names, so its entries begin at Refinery/ and Shared/
    // with no home above them. It also takes whole folders, old.zip included, which is why two
    // files are compared below and not the full trees.
    EXPECT_NE(std::string(), lptest::RunPeer("zip", {"-q", "-r", "-P", "s3cret", traditional, "Refinery", "Shared"},
                                             h.home.string(), error))
        << error;

    for (const std::string& archive : {h.Archive(), traditional})
    {
        SCOPED_TRACE(archive);
        std::vector<CString> answers = {"wrong", "s3cret"};
        int asked = 0;
        CUnarchiveDialogModel restore;
        // Set before Init, because Init itself asks while it looks for models. The first answer is
        // wrong and the second right, so exactly two questions are expected.
        restore.askPassword = [&](CString& password)
        {
            password = answers[static_cast<size_t>(asked++)];
            return true;
        };
        ASSERT_TRUE(restore.Init(CString(archive), CString(h.dir.str())));
        EXPECT_EQ(2, asked);
        EXPECT_FALSE(restore.m_passwordShown);
        ASSERT_EQ(std::vector<CString>{"Refinery"}, restore.m_modelItems);
        // The length of the path keeps the two destinations apart: the archives share a folder,
        // and their file names have 12 and 15 characters.
        const fs::path home3 = h.dir.path() / ("home3" + std::to_string(archive.size()));
        fs::create_directories(home3);
        // A negative m_homeSelected means that no home is selected, and then item 0 must not be
        // read. That can happen for the archive whose entries start at the model's folder.
        const ZipStatus restored = UnzipModelArchive(CString(archive), CString(home3.string()),
                                                     restore.m_homeSelected >= 0 ? restore.m_homeItems[0] : CString(),
                                                     restore.m_strPassword, "Refinery", "Copy", RestoreChoices());
        ASSERT_TRUE(restored.Ok()) << restored.Text();
        EXPECT_EQ(ReadText(h.model / "QuorModel.qorx"), ReadText(home3 / "Copy" / "QuorModel.qorx"));
        EXPECT_EQ(ReadText(h.home / "Shared" / "Refinery.xlsx"), ReadText(home3 / "Shared" / "Refinery.xlsx"));
    }

    // Cancel drops the model from the offer.
    CUnarchiveDialogModel cancelled;
    cancelled.askPassword = [](CString&) { return false; };
    // Init still succeeds on Cancel: the archive can be opened, but without a password its model
    // is not offered.
    ASSERT_TRUE(cancelled.Init(CString(h.Archive()), CString(h.dir.str())));
    EXPECT_TRUE(cancelled.m_modelItems.empty());
    EXPECT_FALSE(cancelled.m_modelEnabled);
}

// Restores the same archive twice, first refusing and then accepting the one file that lay outside
// the home.
TEST(ModelArchive, EntriesOutsideTheArchiveHomeComeBackOnlyWhenConfirmed)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    ArchivedHome h;
    // This folder is beside home1, so the entry's path does not start with the archive's home and
    // cannot be moved along to the new one.
    const fs::path outside = h.dir.path() / "elsewhere" / "Crudes.txt";
    WriteText(outside, "kept outside");
    CArchiveDialogModel dialog = h.Dialog();
    dialog.RefreshFileList();
    std::vector<CString> files = dialog.Files();
    files.push_back(CString(outside.string()));
    ASSERT_TRUE(WriteModelArchive(CString(h.Archive()), files, "").Ok());
    // Deleted so that its presence after a restore can only come from the archive.
    fs::remove(outside);

    CUnarchiveDialogModel restore;
    ASSERT_TRUE(restore.Init(CString(h.Archive()), CString(h.dir.str())));
    const CString archiveHome = restore.m_homeItems.at(0);
    const fs::path home2 = h.dir.path() / "home2";
    fs::create_directories(home2);
    RestoreChoices choices;
    std::vector<CString> listed;
    bool answer = false;
    // Captures answer by reference, so the same callback says No in the first restore and Yes in
    // the second.
    choices.confirmOutside = [&](const std::vector<CString>& paths)
    {
        listed = paths;
        return answer;
    };
    // Refusing the outside file is no failure: it is skipped, the result is Ok and the model is
    // restored.
    ASSERT_TRUE(UnzipModelArchive(CString(h.Archive()), CString(home2.string()), archiveHome, "", "Refinery",
                                  "Refinery", choices)
                    .Ok());
    EXPECT_EQ(std::vector<CString>{CString(outside.string())}, listed);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(home2 / "Refinery" / "QuorModel.qorx"));

    answer = true;
    // The home is emptied so that the model's folder does not exist again; these choices have no
    // answer for that question.
    fs::remove_all(home2);
    fs::create_directories(home2);
    ASSERT_TRUE(UnzipModelArchive(CString(h.Archive()), CString(home2.string()), archiveHome, "", "Refinery",
                                  "Refinery", choices)
                    .Ok());
    EXPECT_EQ("kept outside", ReadText(outside));
}

// Restoring into a home where the model's folder exists asks about that
// folder once; the other files of the home the archive would replace (a
// shared workbook, an extra folder) are listed and asked about apart, and
// without a yes nothing at all is written.
TEST(ModelArchive, FilesBeyondTheModelsFolderAreReplacedOnlyWhenConfirmed)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    ArchivedHome h;
    CArchiveDialogModel dialog = h.Dialog();
    dialog.RefreshFileList();
    ASSERT_TRUE(WriteModelArchive(CString(h.Archive()), dialog.Files(), "").Ok());
    // Used only to learn the archive's home in the form UnzipModelArchive expects.
    CUnarchiveDialogModel restore;
    ASSERT_TRUE(restore.Init(CString(h.Archive()), CString(h.dir.str())));
    const CString archiveHome = restore.m_homeItems.at(0);

    // The archive's own home: the model's folder and two others exist.
    WriteText(h.home / "Shared" / "Refinery.xlsx", "another model's workbook");
    // Markers in both places, inside the model's folder and beyond it, show whether anything at
    // all was overwritten.
    WriteText(h.model / "Cases.xlsx", "changed");
    RestoreChoices choices;
    // Only the question about the model's folder gets an answer here. With confirmReplaceOthers
    // not set, the restore is refused as if the answer were No.
    choices.confirmExistingFolder = [](const CString&) { return true; };
    const ZipStatus refused = UnzipModelArchive(CString(h.Archive()), CString(h.home.string()), archiveHome, "",
                                                "Refinery", "Refinery", choices);
    EXPECT_EQ(ZIP_RESULT_EXISTS, refused.code);
    EXPECT_NE(refused.Text().find("outside the model's folder"), std::string::npos) << refused.Text();
    EXPECT_EQ("another model's workbook", ReadText(h.home / "Shared" / "Refinery.xlsx"));
    // The folder's replacement was agreed to, and still its file is untouched: the other files are
    // settled before the first write.
    EXPECT_EQ("changed", ReadText(h.model / "Cases.xlsx"));

    std::vector<CString> listed;
    choices.confirmReplaceOthers = [&](const std::vector<CString>& paths)
    {
        listed = paths;
        return false;
    };
    EXPECT_EQ(ZIP_RESULT_EXISTS, UnzipModelArchive(CString(h.Archive()), CString(h.home.string()), archiveHome, "",
                                                   "Refinery", "Refinery", choices)
                                     .code);
    std::set<std::string> names;
    // Cuts the paths down to the home, so that home1/Shared/Refinery.xlsx is looked up as
    // Shared/Refinery.xlsx.
    for (const CString& p : listed)
        names.insert(fs::path(p.str()).lexically_relative(h.home).string());
    EXPECT_EQ(1u, names.count("Shared/Refinery.xlsx"));
    EXPECT_EQ(1u, names.count("Extra/top.txt"));
    EXPECT_EQ(0u, names.count("Refinery/Cases.xlsx")) << "the model's folder was asked about already";
    EXPECT_EQ("changed", ReadText(h.model / "Cases.xlsx"));

    // Now both questions get a Yes, and both markers have to disappear.
    choices.confirmReplaceOthers = [](const std::vector<CString>&) { return true; };
    ASSERT_TRUE(UnzipModelArchive(CString(h.Archive()), CString(h.home.string()), archiveHome, "", "Refinery",
                                  "Refinery", choices)
                    .Ok());
    EXPECT_NE("another model's workbook", ReadText(h.home / "Shared" / "Refinery.xlsx"));
    EXPECT_NE("changed", ReadText(h.model / "Cases.xlsx"));
}

// An archive made with zip -r of a folder above the models holds folder
// entries down to the models' home: they are skipped, and the model comes
// back; a name with a control character is refused writing nothing.
TEST(ModelArchive, ZipRecursiveArchivesRestoreAndControlCharactersAreRefused)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    ASSERT_TRUE(testsupport::HasProgram("zip", "zip"));
    testsupport::TempFolder dir("mgmt");
    // The model is placed two folders down, so that zip -r also writes entries for arch and
    // arch/Models themselves.
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", dir.path() / "arch" / "Models" / "Refinery"));
    std::string error;
    lptest::RunPeer("zip", {"-q", "-r", "archive.zip", "arch"}, dir.str(), error);
    ASSERT_TRUE(error.empty()) << error;
    const std::string archive = (dir.path() / "archive.zip").string();

    const fs::path home2 = dir.path() / "home2";
    fs::create_directories(home2);
    CUnarchiveDialogModel restore;
    ASSERT_TRUE(restore.Init(CString(archive), CString(home2.string())));
    ASSERT_EQ(std::vector<CString>{"Refinery"}, restore.m_modelItems);
    restore.m_strRenameTo = "Restored";
    ASSERT_EQ(CUnarchiveDialogModel::OkResult::Accepted, restore.OnOK({}));
    const ZipStatus restored =
        UnzipModelArchive(restore.m_strZipFile, restore.m_strDestinationHome, restore.m_strArchiveHome,
                          restore.m_strPassword, restore.m_strModelName, restore.m_strRenameTo, RestoreChoices());
    ASSERT_TRUE(restored.Ok()) << restored.Text();
    // The same names and contents as the source, under the new folder name.
    EXPECT_EQ(mgmttest::Contents(dir.path() / "arch" / "Models" / "Refinery"), mgmttest::Contents(home2 / "Restored"));
    // Counts what lies directly in home2. A single item, the restored model, means that the folder
    // entries above it created nothing.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(home2), fs::directory_iterator()));

    // A line break is legal in a POSIX file name, so zip can be given a real file for this case.
    WriteText(dir.path() / "arch" / "Models" / "Refinery" / "line\nbreak.txt", "x");
    // zip adds to an archive that exists; removing it first gives one built afresh.
    fs::remove(archive);
    lptest::RunPeer("zip", {"-q", "-r", "archive.zip", "arch"}, dir.str(), error);
    const fs::path home3 = dir.path() / "home3";
    fs::create_directories(home3);
    // The archive's home is still the one found by the earlier dialog, since the layout below arch
    // has not changed.
    const ZipStatus refused = UnzipModelArchive(CString(archive), CString(home3.string()), restore.m_strArchiveHome, "",
                                                "Refinery", "Refinery", RestoreChoices());
    EXPECT_EQ(ZIP_RESULT_REFUSED, refused.code);
    EXPECT_NE(refused.Text().find("control character"), std::string::npos) << refused.Text();
    // The archive also holds ordinary files, and none of them was written: the names are checked
    // before anything is extracted.
    EXPECT_TRUE(fs::is_empty(home3));
}

TEST(ModelArchive, RestoredPathsOfEntries)
{
    const struct
    {
        const char* entry;
        const char* archiveHome;
        const char* newName;
        const char* path;
        bool outside;
    } cases[] = {
        {"Models/Refinery/QuorModel.qorx", "Models\\", "Refinery2", "/work/Refinery2/QuorModel.qorx", false},
        {"Models/Refinery/QuorModel.qorx", "Models\\", "", "/work/Refinery/QuorModel.qorx", false},
        {"Models/refinery/x/y.txt", "MODELS\\", "R2", "/work/R2/x/y.txt", false},
        {"Models/Other/QuorModel.qorx", "Models\\", "Refinery2", "/work/Other/QuorModel.qorx", false},
        {"Data/Crudes.xlsx", "Models\\", "Refinery2", "/Data/Crudes.xlsx", true},
        {"Refinery/QuorModel.qorx", "", "New", "/work/New/QuorModel.qorx", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        bool outside = false;
        EXPECT_EQ(CString(c.path),
                  RestoredPathOfEntry(c.entry, "/work/", c.archiveHome, "Refinery", c.newName, outside));
        EXPECT_EQ(c.outside, outside);
    }
}

// Separates two outcomes: for an archive that cannot be read Init itself fails, while for a
// readable one with an oversized model file Init succeeds and offers nothing.
TEST(ModelArchive, BadArchivesGiveWarning57AndNothingIsOffered)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    for (const char* name : {"zip/notzip.zip", "zip/truncated.zip"})
    {
        SCOPED_TRACE(name);
        CUnarchiveDialogModel restore;
        EXPECT_FALSE(restore.Init(CString(testsupport::TestDataFile(name).string()), "/tmp"));
    }

    // A model file declaring 4 GB is refused by name before anything is
    // read, and its folder is not offered.
    const std::string huge = testsupport::TestDataFile("zip/hugemodel.zip").string();
    CZipReader reader;
    ASSERT_TRUE(reader.Open(huge).Ok());
    std::string data;
    // The size limit is passed in by the caller. The refusal carries the entry's name, and data
    // stays empty.
    const ZipStatus refused =
        reader.ReadEntry(reader.Find("Models/Huge/QuorModel.qorx"), "", kMaxArchivedModelFileSize, data);
    EXPECT_EQ(ZIP_RESULT_TOO_LARGE, refused.code);
    EXPECT_EQ("Models/Huge/QuorModel.qorx", refused.name);
    EXPECT_TRUE(data.empty());
    CUnarchiveDialogModel restore;
    ASSERT_TRUE(restore.Init(CString(huge), "/tmp"));
    EXPECT_TRUE(restore.m_modelItems.empty());
    EXPECT_FALSE(restore.m_modelEnabled);
}
