/*
 * Drives model deletion, the naming rules of new models and the purge of stored runs on real
 * folders and SQLite files, then checks the disk as well as the returned result. Deleted folders
 * are found again because DataHome redirects the trash to a test folder. Database contents are
 * written and read back by the separate sqlite3 program, so the purge code is not its own witness.
 * The environment and the message presenter belong to the whole process, so a test that replaces
 * them has to put the old ones back.
 */
#include "management/ManagementCommands.h"

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "platform/db/DbConnection.h"
#include "platform/os/FolderLock.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/PeerRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Points XDG_DATA_HOME (the trash's home) at a test folder for a while.
struct DataHome
{
    // Declared first, so the folder exists before the constructor body hands its path to setenv,
    // and is destroyed only after the destructor body has restored the variable.
    testsupport::TempFolder dir{"trash"};
    std::string previous;
    // Keeps an unset variable apart from one set to an empty text: previous is empty in both
    // cases, but only the second may be written back.
    bool had;
    DataHome()
    {
        const char* p = std::getenv("XDG_DATA_HOME");
        had = p != nullptr;
        // The text is copied because the setenv below may invalidate the pointer that getenv
        // returned.
        previous = p ? p : "";
        // The 1 replaces a value that is already there. Programs started later by the process
        // inherit the new one.
        setenv("XDG_DATA_HOME", dir.str().c_str(), 1);
    }
    ~DataHome()
    {
        if (had)
            setenv("XDG_DATA_HOME", previous.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // The freedesktop trash keeps the moved items below "files" and one ".trashinfo" for each of
    // them below "info".
    fs::path Trash() const { return dir.path() / "Trash"; }
};

// Reads the bytes unchanged; a file that cannot be opened gives an empty string, not a failure.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the statements with the database's folder as working directory. The sqlite3 list format
// puts | between columns and a newline after each row, hence expected texts such as "1|1\n". An
// error is recorded as a test failure, but the caller goes on.
std::string Sql(const std::string& db, const std::string& sql)
{
    std::string error;
    std::string out = lptest::RunPeer("sqlite3", {db, sql}, fs::path(db).parent_path().string(), error);
    EXPECT_TRUE(error.empty()) << error;
    // Output of exactly one blank becomes an empty string; other output keeps its newlines.
    return out == " " ? std::string() : out;
}

} // namespace

// The request gives the global model by full path and the local models by bare name; their folders
// stand beside the global one.
TEST(ModelDeletion, ModelsGoToTheTrashWithTheirOriginalPaths)
{
    testsupport::AppStateGuard guard;
    ASSERT_TRUE(testsupport::HasProgram("gio", "libglib2.0-bin"));
    DataHome data;
    testsupport::TempFolder home("mgmt");
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
        ASSERT_TRUE(testsupport::CopyExampleModel(name, home.path() / name));
    // Read before the deletion, to compare the trashed copy with it byte for byte at the end.
    const std::string globalFile = ReadText(home.path() / "Global" / "QuorModel.qorx");

    DeleteModelRequest request;
    request.folder = CString((home.path() / "Global").string());
    request.localModels = {"NorthPlant", "SouthPlant"};
    ASSERT_TRUE(DeleteModel(request).ok);
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::exists(home.path() / name));
        EXPECT_TRUE(fs::is_directory(data.Trash() / "files" / name));
        const std::string info = ReadText(data.Trash() / "info" / (std::string(name) + ".trashinfo"));
        // The trash writes Path= percent-encoded, so this plain search relies on a temp path
        // without characters that need escaping.
        EXPECT_NE(std::string::npos, info.find("Path=" + (home.path() / name).string())) << info;
    }
    EXPECT_EQ(globalFile, ReadText(data.Trash() / "files" / "Global" / "QuorModel.qorx"));

    // A folder that cannot go to the trash stays, with notice 884.
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink({});
    presenter.SetHasActiveWindow(TRUE);
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    EnableMessageBoxes(TRUE);
    // This folder was never created, so it cannot be moved. With the local models cleared it is
    // the only one that can raise a message, which makes the count of one below exact.
    request.folder = CString((home.path() / "Missing").string());
    request.localModels.clear();
    EXPECT_FALSE(DeleteModel(request).ok);
    // Stands before the ASSERT, which would leave the test early on failure while the process
    // still pointed at the local presenter.
    SetMessagePresenter(previous);
    ASSERT_EQ(1u, presenter.GetMessages().size());
    EXPECT_EQ(CString("Unable to remove model ") + (home.path() / "Missing").string().c_str(),
              presenter.GetMessages()[0].text);
}

// A folder a run holds: neither it nor the others asked with it go, and the
// refusal names the process that holds it; the results file of a held
// folder is not purged.
TEST(ModelDeletion, AFolderARunHoldsIsNeitherDeletedNorPurged)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    DataHome data;
    testsupport::TempFolder home("mgmt");
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
        ASSERT_TRUE(testsupport::CopyExampleModel(name, home.path() / name));
    // The test itself plays the run. The lock must be noticed even though holder and asker are the
    // same process, and getpid() is therefore the number expected in the refusal.
    CFolderLock run;
    std::string holder, error;
    ASSERT_EQ(run.Lock((home.path() / "SouthPlant").string(), holder, error), CFolderLock::Result::Locked) << error;

    DeleteModelRequest request;
    request.folder = CString((home.path() / "Global").string());
    request.localModels = {"NorthPlant", "SouthPlant"};
    // Only SouthPlant is locked, but the request is all or nothing: Global and NorthPlant have to
    // survive too.
    const ManagementResult deleted = DeleteModel(request);
    EXPECT_FALSE(deleted.ok);
    const std::string held = "in use by another run (process " + std::to_string(::getpid());
    EXPECT_NE(deleted.message.str().find(held), std::string::npos) << deleted.message.str();
    EXPECT_NE(deleted.message.str().find("SouthPlant"), std::string::npos) << deleted.message.str();
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
        EXPECT_TRUE(fs::exists(home.path() / name / "QuorModel.qorx")) << name;

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // purge. It is not a database; the refusal has to come from the folder lock.
    std::ofstream(home.path() / "SouthPlant" / "Results.Mdb") << "not touched";
    const ManagementResult purged =
        PurgeStoredRuns(CString((home.path() / "SouthPlant" / "Results.Mdb").string()), {{1, 1}});
    EXPECT_FALSE(purged.ok);
    EXPECT_NE(purged.message.str().find(held), std::string::npos) << purged.message.str();
    EXPECT_EQ(ReadText(home.path() / "SouthPlant" / "Results.Mdb"), "not touched");

    run.Unlock();
    // The same request now succeeds, so the refusal left nothing behind that blocks a second
    // attempt.
    EXPECT_TRUE(DeleteModel(request).ok);
    EXPECT_FALSE(fs::exists(home.path() / "SouthPlant"));
}

TEST(ModelDeletion, LocalModelChoiceStartsAllSelected)
{
    LocalModelChoice choice({"NorthPlant", "SouthPlant"});
    EXPECT_TRUE(choice.CanAccept());
    // The selected flags run parallel to the names given to the constructor: clearing index 0
    // leaves SouthPlant, and clearing both leaves nothing to accept.
    choice.selected[0] = false;
    EXPECT_EQ(std::vector<CString>{"SouthPlant"}, choice.Chosen());
    choice.selected[1] = false;
    EXPECT_FALSE(choice.CanAccept());
}

TEST(ModelFolderNames, NewAndSaveAsRefuseNamesThatAreNotOneFolder)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    testsupport::TempFolder home("mgmt");
    // The backslash is refused as well, although Linux allows it inside a file name.
    for (const char* name : {"", "a/b", "..", ".", "a\\b"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(NewModel(CString(home.str()), name).ok);
        EXPECT_FALSE(SaveModelAs(CString(home.str()), name, false).ok);
    }
    // The explicit length 3 keeps the null character in the name. A plain literal would end at it
    // and arrive as the valid name "a".
    EXPECT_FALSE(NewModel(CString(home.str()), CString(std::string("a\0b", 3))).ok);
    // Shows that no refused name created anything; it must run before "Taken" is made below.
    EXPECT_TRUE(fs::is_empty(home.path()));

    // Save As onto a folder that exists says so.
    CreateApplicationModel(theApp);
    fs::create_directory(home.path() / "Taken");
    const ManagementResult taken = SaveModelAs(CString(home.str()), "Taken", false);
    EXPECT_FALSE(taken.ok);
    EXPECT_NE(taken.message.Find("exists already"), -1) << taken.message.str();
}

TEST(RunPurge, ListsAndPurgesCasesInOneTransaction)
{
    testsupport::AppStateGuard guard;
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    testsupport::TempFolder dir("mgmt");
    const std::string db = dir.File("Results.Mdb");
    // One solution with three cases. PrRunNote has no CaseID, so its row can only go with the
    // whole solution. QrKeep has both key columns and a row for case 2, but lacks the Pr prefix
    // and must keep that row.
    Sql(db, "CREATE TABLE PrSolution (SolutionID INTEGER, ModelID INTEGER, DateTime REAL, Description TEXT);"
            "CREATE TABLE PrModel (SolutionID INTEGER, ModelID INTEGER, ModelName TEXT);"
            "CREATE TABLE PrCase (SolutionID INTEGER, CaseID INTEGER, Description TEXT, SolutionStatus INTEGER,"
            " ObjectiveFunction REAL);"
            "CREATE TABLE PrSolutionStatus (StatusID INTEGER, Description TEXT);"
            "CREATE TABLE PrStream (SolutionID INTEGER, CaseID INTEGER, Value REAL);"
            "CREATE TABLE PrRunNote (SolutionID INTEGER, Note TEXT);"
            "CREATE TABLE QrKeep (SolutionID INTEGER, CaseID INTEGER);"
            "INSERT INTO PrSolutionStatus VALUES (1, 'Optimal');"
            "INSERT INTO PrSolution VALUES (1, 1, 46000, 'Run');"
            "INSERT INTO PrModel VALUES (1, 1, 'Refinery');"
            "INSERT INTO PrCase VALUES (1, 1, 'Base', 1, 10.5), (1, 2, 'Two', 1, 20), (1, 3, 'Three', 1, 30);"
            "INSERT INTO PrStream VALUES (1, 1, 1), (1, 2, 2), (1, 3, 3);"
            "INSERT INTO PrRunNote VALUES (1, 'note');"
            "INSERT INTO QrKeep VALUES (1, 2);");

    std::vector<CStoredRunCase> rows;
    ASSERT_TRUE(ListStoredRuns(CString(db), rows).ok);
    std::string listed;
    for (const CStoredRunCase& r : rows)
        listed += std::to_string(r.solutionId) + "|" + std::to_string(r.caseId) + "|" + r.caseName.str() + "|" +
                  r.modelName.str() + "\n";
    // The expected list comes from a separate join in sqlite3. ORDER BY fixes the order of the
    // rows too: 1|1|Base|Refinery, then cases 2 and 3.
    EXPECT_EQ(Sql(db, "SELECT s.SolutionID, c.CaseID, c.Description, m.ModelName FROM PrCase c, PrModel m, "
                      "PrSolution s, PrSolutionStatus t WHERE s.SolutionID = m.SolutionID AND s.ModelID = m.ModelID "
                      "AND s.SolutionID = c.SolutionID AND c.SolutionStatus = t.StatusID ORDER BY 1, 2"),
              listed);

    // A database another program holds locked: named, nothing deleted.
    {
        CDbConnection holder;
        holder.OpenFile(CString(db));
        // An exclusive transaction keeps other connections from writing, also those of the same
        // process, until the ROLLBACK.
        holder.Execute("BEGIN EXCLUSIVE");
        const ManagementResult locked = PurgeStoredRuns(CString(db), {{1, 2}});
        EXPECT_FALSE(locked.ok);
        EXPECT_GE(locked.message.Find("Results.Mdb"), 0) << locked.message.GetString();
        holder.Execute("ROLLBACK");
    }
    // Asked only after the ROLLBACK, since sqlite3 would meet the same lock.
    EXPECT_EQ("3\n", Sql(db, "SELECT count(*) FROM PrStream"));

    ASSERT_TRUE(PurgeStoredRuns(CString(db), {{1, 2}, {1, 3}}).ok);
    EXPECT_EQ("1|1\n", Sql(db, "SELECT count(*), min(CaseID) FROM PrCase"));
    EXPECT_EQ("0\n", Sql(db, "SELECT count(*) FROM PrStream WHERE CaseID IN (2, 3)"));
    // Case 1 is still stored, so its stream row and the solution and model rows it depends on
    // stay; the QrKeep row stays although its case 2 was purged.
    EXPECT_EQ("1\n1\n1\n1\n", Sql(db, "SELECT count(*) FROM PrStream") + Sql(db, "SELECT count(*) FROM PrSolution") +
                                  Sql(db, "SELECT count(*) FROM PrModel") + Sql(db, "SELECT count(*) FROM QrKeep"));
    // Purging the last case also removes what belongs to the solution as a whole, the run note
    // included.
    ASSERT_TRUE(PurgeStoredRuns(CString(db), {{1, 1}}).ok);
    EXPECT_EQ("0|0|0|0\n", Sql(db, "SELECT (SELECT count(*) FROM PrCase), (SELECT count(*) FROM PrSolution), "
                                   "(SELECT count(*) FROM PrModel), (SELECT count(*) FROM PrRunNote)"));
}
