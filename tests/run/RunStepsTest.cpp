// The run folder's file handling and the base case's files a run keeps for
// the cases after the first: what each case starts from, and the solution
// the run leaves behind.
#include "appcore/QUOR32App.h"
#include "run/RunAppAdapter.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "run/CaseStackWorkers.h"
#include "run/StandardRunSteps.h"
#include "formats/RunFiles.h"
#include "model/QuorModelFile.h"
#include "formats/EngineMatrixFile.h"
#include "formats/MpsFileIo.h"
#include "platform/lp/MpsReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace standardrun;

namespace
{

class RunStepsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("quor-runsteps-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<missing>");
    }
    CString Folder() const { return CString(m_dir.string().c_str()); }

    fs::path m_dir;
};

TEST_F(RunStepsFolder, FindsCopiesComparesAndMovesFilesWhateverTheirCase)
{
    const RunFolder folder(Folder());
    Write("Solution.Fil", "solved");
    EXPECT_TRUE(folder.Exists("SOLUTION.FIL"));
    EXPECT_EQ(std::string(folder.Path("solution.fil").GetString()), (m_dir / "Solution.Fil").string());

    CString error;
    ASSERT_TRUE(folder.Copy("SOLUTION.FIL", "copy.fil", error)) << error.GetString();
    EXPECT_TRUE(folder.SameBytes("solution.fil", "COPY.FIL"));
    Write("other.fil", "solveD");
    EXPECT_FALSE(folder.SameBytes("copy.fil", "other.fil")); // same size, other bytes
    EXPECT_FALSE(folder.SameBytes("copy.fil", "absent.fil"));

    // A move replaces the target; a missing source moves nothing.
    EXPECT_TRUE(folder.Move("OTHER.FIL", "copy.fil"));
    EXPECT_EQ(Read("copy.fil"), "solveD");
    EXPECT_FALSE(folder.Move("absent.fil", "copy.fil"));
    EXPECT_EQ(Read("copy.fil"), "solveD");

    folder.Remove("COPY.FIL");
    EXPECT_FALSE(folder.Exists("copy.fil"));
}

// Several files removed at once: every spelling of each, and a copy the
// run holds in memory; the names the folder's kept listing does not hold
// cost that one look at it between them.
TEST_F(RunStepsFolder, SeveralFilesAreRemovedWithOneLookAtTheListing)
{
    const RunFolder folder(Folder());
    Write("Case.fil", "a");
    Write("CASE.FIL", "b");
    Write("keep.fil", "kept");
    heldfiles::CHeldWorkFiles held(m_dir.string(), {"held.fil"});
    ASSERT_TRUE(heldfiles::Write((m_dir / "held.fil").string(), "in memory"));
    EXPECT_FALSE(folder.Exists("absent.fil")); // the folder's listing is kept from here
    const std::size_t reads = FolderNoticeReadsForLookUps();
    folder.Remove(std::vector<CString>{"absent.fil", "GONE.DAT", "none.txt"});
    EXPECT_EQ(FolderNoticeReadsForLookUps(), reads + 1);
    folder.Remove(std::vector<CString>{"absent.fil", "case.fil", "held.fil"});
    EXPECT_FALSE(folder.Exists("case.fil"));
    EXPECT_FALSE(folder.Exists("held.fil"));
    EXPECT_EQ(Read("Case.fil"), "<missing>");
    EXPECT_EQ(Read("CASE.FIL"), "<missing>");
    EXPECT_EQ(Read("keep.fil"), "kept");
}

// Files the run holds in memory: found, copied, compared, moved and removed
// as files in the folder are, with nothing written to the folder until the
// holding ends; a file of a held name that is only in the folder still reads.
TEST_F(RunStepsFolder, HeldFilesAreHandledInMemoryAndReachTheFolderAtTheEnd)
{
    const RunFolder folder(Folder());
    Write("lpcommon.sav", "earlier run");
    Write("solution.fil", "solved");
    {
        heldfiles::CHeldWorkFiles held(m_dir.string(), {"lpcommon.sol", "lpcommon.sav", "held.fil"});
        CString error;
        EXPECT_FALSE(folder.Exists("lpcommon.sol"));
        ASSERT_TRUE(heldfiles::Write(PathToUtf8(folder.Path("lpcommon.sol")), "base lp"));
        EXPECT_TRUE(folder.Exists("LPCOMMON.SOL"));
        EXPECT_FALSE(folder.SameBytes("lpcommon.sol", "lpcommon.sav")); // memory against the folder's stale copy
        ASSERT_TRUE(folder.Copy("lpcommon.sol", "lpcommon.sav", error)) << error.GetString();
        EXPECT_TRUE(folder.SameBytes("lpcommon.sav", "lpcommon.sol"));
        EXPECT_EQ(Read("lpcommon.sol"), "<missing>");
        EXPECT_EQ(Read("lpcommon.sav"), "earlier run");

        // From the folder into memory, and from memory to a name not held.
        ASSERT_TRUE(folder.Copy("solution.fil", "held.fil", error)) << error.GetString();
        EXPECT_TRUE(folder.SameBytes("held.fil", "solution.fil"));
        EXPECT_EQ(Read("held.fil"), "<missing>");
        ASSERT_TRUE(folder.Copy("lpcommon.sol", "copy.fil", error)) << error.GetString();
        EXPECT_EQ(Read("copy.fil"), "base lp");

        // A move in memory takes the folder's stale copy of its source away.
        Write("held.fil", "stale");
        EXPECT_TRUE(folder.Move("held.fil", "lpcommon.sol"));
        EXPECT_FALSE(folder.Exists("held.fil"));
        EXPECT_TRUE(folder.SameBytes("lpcommon.sol", "solution.fil"));
        // A move from the folder onto a held name replaces what memory held.
        Write("moved.fil", "from the folder");
        EXPECT_TRUE(folder.Move("moved.fil", "lpcommon.sav"));
        EXPECT_EQ(Read("lpcommon.sav"), "from the folder");
        EXPECT_FALSE(heldfiles::InMemory(PathToUtf8(folder.Path("lpcommon.sav"))));

        folder.Remove("lpcommon.sav");
        EXPECT_FALSE(folder.Exists("lpcommon.sav"));
        EXPECT_EQ(heldfiles::PendingNames(), std::vector<std::string>{"lpcommon.sol"});
    }
    EXPECT_EQ(Read("lpcommon.sol"), "solved");
    EXPECT_EQ(Read("lpcommon.sav"), "<missing>");
    EXPECT_EQ(Read("held.fil"), "<missing>");
}

// A held file compared with one in the folder, its size first and then its
// blocks: files of several read blocks and empty ones, a difference in the
// last byte, a folder file shorter or longer than the held one.
TEST_F(RunStepsFolder, AHeldFileIsComparedWithTheWholeOfAFolderFile)
{
    const RunFolder folder(Folder());
    std::string large(200000, 'x');
    for (std::size_t i = 0; i < large.size(); i += 97)
        large[i] = static_cast<char>('a' + i % 26);
    heldfiles::CHeldWorkFiles held(m_dir.string(), {"held.fil"});
    for (const std::string& bytes : {large, std::string()})
    {
        Write("folder.fil", bytes);
        ASSERT_TRUE(heldfiles::Write(PathToUtf8(folder.Path("held.fil")), bytes));
        EXPECT_TRUE(folder.SameBytes("folder.fil", "held.fil")) << bytes.size() << " bytes";
        EXPECT_TRUE(folder.SameBytes("held.fil", "folder.fil")) << bytes.size() << " bytes";
    }
    std::string last = large;
    last.back() = '!';
    Write("folder.fil", last);
    ASSERT_TRUE(heldfiles::Write(PathToUtf8(folder.Path("held.fil")), large));
    EXPECT_FALSE(folder.SameBytes("folder.fil", "held.fil"));
    Write("folder.fil", large.substr(0, 1 << 16));
    EXPECT_FALSE(folder.SameBytes("held.fil", "folder.fil")) << "a folder file one block long";
    Write("folder.fil", large + "y");
    EXPECT_FALSE(folder.SameBytes("held.fil", "folder.fil")) << "a folder file one byte longer";
}

class RunStepsBaseCase : public RunStepsFolder
{
protected:
    void SetUp() override
    {
        RunStepsFolder::SetUp();
        m_saved = std::make_unique<SavedRunSettings>(m_model.m_settings);
        m_run = std::make_unique<RunCommon>(
            RunCommon{m_request, m_report, m_model, *m_saved, RunFolder(Folder()), "test", m_services});
        m_control = std::make_unique<RunControl>(*m_run);
        m_files = std::make_unique<BaseCaseFiles>(*m_run, *m_control);
    }
    void WriteBaseCase()
    {
        Write("lpcommon.sol", "base lp");
        Write(runfiles::kSolution, "base solution");
        Write(runfiles::kTableFile, "base tables");
        Write(runfiles::kTableMap, "base map");
        Write(runfiles::kMatrix, "base matrix");
        Write(runfiles::kBaseModify, "base modify");
    }

    CRunRequest m_request;
    CRunReport m_report;
    CQuorModelFile m_model;
    CRunAppAdapter m_app{theApp};
    RunAppServices m_services{m_app, m_app, m_app, AppSession()};
    std::unique_ptr<SavedRunSettings> m_saved;
    std::unique_ptr<RunCommon> m_run;
    std::unique_ptr<RunControl> m_control;
    std::unique_ptr<BaseCaseFiles> m_files;
};

TEST_F(RunStepsBaseCase, EachCaseStartsFromTheBaseCaseAndTheRunLeavesTheLastSolution)
{
    WriteBaseCase();
    m_files->Save(); // the model index is optional: none here
    // The first case solved: its files replace the base case's.
    for (const char* name : {"lpcommon.sol", runfiles::kTableFile, runfiles::kTableMap, runfiles::kMatrix})
        Write(name, "case 1");
    Write(runfiles::kSolution, "case 1 solution");
    m_files->SetCaseSolved(true);

    // Before the next case: its solution kept aside, the base case's files
    // back, but the table cache only once something needs it.
    m_files->Restore();
    EXPECT_EQ(Read("solution.last"), "case 1 solution");
    EXPECT_EQ(Read(runfiles::kSolution), "base solution");
    EXPECT_EQ(Read(runfiles::kMatrix), "base matrix");
    EXPECT_EQ(Read("lpcommon.sol"), "base lp");
    EXPECT_EQ(Read(runfiles::kTableFile), "case 1");
    m_files->SetModifyPending();
    m_files->RestorePending();
    EXPECT_EQ(Read(runfiles::kTableFile), "base tables");
    EXPECT_EQ(Read(runfiles::kTableMap), "base map");
    EXPECT_EQ(Read(runfiles::kModify), "base modify");

    // No case followed: the last solved case's solution is what the run leaves.
    m_files->LeaveLastCaseSolution();
    EXPECT_EQ(Read(runfiles::kSolution), "case 1 solution");
    EXPECT_EQ(Read("solution.last"), "<missing>");
}

TEST_F(RunStepsBaseCase, FilesTheCaseEntryWroteAreNotPutBack)
{
    WriteBaseCase();
    m_files->Save();
    Write(runfiles::kTableFile, "case 2 tables");
    m_files->Restore();
    m_files->SetModifyPending();
    Write(runfiles::kModify, "case 2 modify");
    m_files->DropPending(); // the case entry wrote them for its case
    m_files->RestorePending();
    EXPECT_EQ(Read(runfiles::kTableFile), "case 2 tables");
    EXPECT_EQ(Read(runfiles::kModify), "case 2 modify");
}

TEST_F(RunStepsBaseCase, AMissingBaseCaseFileEndsTheRun)
{
    WriteBaseCase();
    std::filesystem::remove(m_dir / runfiles::kMatrix);
    EXPECT_THROW(m_files->Save(), RunAborted);
    EXPECT_NE(std::string(m_report.failure.GetString()).find("Execution aborted"), std::string::npos);
}

} // namespace

// What a worker process hands back for a stacked case comes back whole,
// whatever its texts hold; a file cut short or of another case is refused.
TEST_F(RunStepsFolder, AStackedCaseHandedBackReadsBackWholeAndACutFileIsRefused)
{
    StackedCaseHandBack sent;
    sent.outcome.caseNumber = 7;
    sent.outcome.title = "Tab\there, a \\ and\r\nanother line";
    sent.outcome.statusCode = RUNSTATUS_OPTIMAL;
    sent.outcome.objective = 7524.6165358312;
    sent.outcome.passes = 6;
    sent.outcome.itemsOutOfTolerance = 2;
    sent.outcome.seconds = 0.125;
    sent.outcome.infeasibleRows = "rows A and B";
    sent.messages.push_back({"W12", "Quality\tout\nof range", "RSUL", "POOL1", "Pool", {"BLNSPEC", "SELL"}});
    sent.messages.push_back({"E1", "", "", "", "", {}});
    sent.log = "CASE 7: Tab\there\n        \nRecursion pass 1: objective 5908.88\n";
    const CString folder = Folder();
    CString error;
    ASSERT_TRUE(WriteStackedCase(folder, sent, error)) << error.str();
    StackedCaseHandBack got;
    ASSERT_TRUE(ReadStackedCase(folder, 7, got, error)) << error.str();
    EXPECT_EQ(got.outcome.title, sent.outcome.title);
    EXPECT_EQ(got.outcome.objective, sent.outcome.objective);
    EXPECT_EQ(got.outcome.seconds, sent.outcome.seconds);
    EXPECT_EQ(got.outcome.passes, 6);
    EXPECT_EQ(got.outcome.itemsOutOfTolerance, 2);
    EXPECT_EQ(got.outcome.statusCode, RUNSTATUS_OPTIMAL);
    EXPECT_EQ(got.outcome.infeasibleRows, sent.outcome.infeasibleRows);
    ASSERT_EQ(got.messages.size(), 2u);
    EXPECT_EQ(got.messages[0].message, sent.messages[0].message);
    EXPECT_EQ(got.messages[0].model, "Pool");
    EXPECT_EQ(got.messages[0].tables, sent.messages[0].tables);
    EXPECT_TRUE(got.messages[1].tables.empty());
    EXPECT_EQ(got.log, sent.log);

    EXPECT_FALSE(ReadStackedCase(folder, 8, got, error)) << "no file of case 8";
    const std::string name = StackedCaseFileName(7).str();
    const std::string whole = Read(name);
    Write(name, whole.substr(0, whole.find("log\t")));
    EXPECT_FALSE(ReadStackedCase(folder, 7, got, error)) << "cut before its end";
    EXPECT_NE(error.Find("not whole"), -1) << error.str();
}

namespace
{

// A stand-in for the worker program: a script run as `script stack-worker
// --cases LIST FOLDER`.
std::string WorkerScript(const fs::path& at, const std::string& body)
{
    std::ofstream(at, std::ios::binary) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(at, fs::perms::owner_all);
    return at.string();
}

} // namespace

// A worker that stops answering (held by SIGSTOP) is ended once it has been
// silent for the limit, and fails naming that; one that keeps beating for
// longer than the limit is waited for and succeeds.
TEST_F(RunStepsFolder, AStackWorkerSilentPastTheLimitIsEndedAndOneThatBeatsIsWaitedFor)
{
    const fs::path model = m_dir / "Model";
    fs::create_directories(model);
    std::ofstream(model / "BUY.tab") << "input";
    const std::string held = WorkerScript(m_dir / "held.sh", "kill -STOP $$");
    const std::string beating = WorkerScript(m_dir / "beating.sh", "for n in 1 2 3 4 5 6; do printf '\\000'; "
                                                                   "sleep 0.2; done; echo stacked");
    for (const auto& [program, silent] : {std::pair{held, true}, std::pair{beating, false}})
    {
        CaseStackWorkers workers(CString(model.string().c_str()), "Results.Mdb");
        workers.SetSilenceLimit(std::chrono::milliseconds(600));
        CString error;
        ASSERT_TRUE(workers.Start(program, {{2}}, error)) << error.str();
        const auto start = std::chrono::steady_clock::now();
        workers.Wait(
            [&]
            {
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
                    throw std::runtime_error("the wait did not end");
            });
        const CaseStackWorkers::Worker* worker = workers.Of(2);
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(worker->succeeded, !silent) << program << ": " << worker->failure.str();
        EXPECT_EQ(worker->failure.Find("no sign of life") != -1, silent) << worker->failure.str();
        if (!silent)
        {
            EXPECT_EQ(worker->output, "stacked\n") << "the beats are not part of the worker's words";
        }
    }
}

namespace
{
// A matrix of `columns` columns whose first column's cost is `cost`.
formats::EngineMatrix SmallMatrix(double cost, int columns = 2)
{
    formats::EngineMatrix m;
    m.stamp1 = "Model";
    m.stamp2 = "2027-01-02 10:00:00";
    m.rows = {{"OBJFN", 'N'}, {"R1", 'L', 10.0}};
    for (int c = 0; c < columns; ++c)
    {
        formats::EngineMatrixColumn column;
        column.name = "X" + std::to_string(c);
        column.entries = {{0, c == 0 ? cost : 1.0}, {1, 2.0}};
        m.columns.push_back(std::move(column));
    }
    return m;
}

// The first column's cost as the LP layer's reader and as the nonlinear
// generators' reader read the matrix at `path`; both must agree.
double CostReadBack(const fs::path& path)
{
    lp::MpsReadOptions options;
    options.requireMarkerByte = true;
    lp::MpsModel model;
    std::string error;
    EXPECT_TRUE(lp::MpsReader::HasMarkerByte(path.string()));
    EXPECT_TRUE(lp::MpsReader(options).Read(path.string(), model, error)) << error;
    CMpsFile file;
    CString fileError;
    EXPECT_TRUE(ReadMpsFile(PathFromUtf8(path.string()), file, fileError)) << fileError.str();
    if (model.NumCols() == 0 || file.m_Cols.GetSize() == 0)
        return -1;
    const CMpsRowVal* value = file.m_Cols.Find(CMpsCol("X0"))->FindValue("OBJFN");
    EXPECT_NE(value, nullptr);
    EXPECT_EQ(model.value[0], value ? value->m_dValue : -1);
    return model.value[0];
}
} // namespace

// The run's matrix is held in memory while it is small enough: each
// generation's matrix replaces the last there, the LP layer's reader and the
// nonlinear generators' reader read it from there, and the folder gets the
// last one alone, byte for byte, at the holding's end. A matrix above the
// held files' limit goes to the folder as it is written, and the readers
// read that one, not an older copy in memory.
TEST_F(RunStepsFolder, TheMatrixIsHeldReadFromMemoryAndTheLastReachesTheFolder)
{
    const fs::path matrix = m_dir / runfiles::kMatrix;
    Write(runfiles::kMatrix, "left by an earlier run");
    const CString path = PathFromUtf8(matrix.string());
    CString error;
    {
        heldfiles::CHeldWorkFiles held(m_dir.string(), {runfiles::kMatrix});
        for (const double cost : {3.0, 5.0})
        {
            ASSERT_TRUE(formats::WriteEngineMatrix(path, SmallMatrix(cost), error)) << error.str();
            EXPECT_EQ(Read(runfiles::kMatrix), "left by an earlier run");
            EXPECT_EQ(CostReadBack(matrix), cost);
        }
    }
    EXPECT_EQ(Read(runfiles::kMatrix), formats::FormatEngineMatrix(SmallMatrix(5.0)));

    heldfiles::CHeldWorkFiles held(m_dir.string(), {runfiles::kMatrix});
    ASSERT_TRUE(formats::WriteEngineMatrix(path, SmallMatrix(7.0), error)) << error.str();
    const formats::EngineMatrix large = SmallMatrix(9.0, 40000);
    ASSERT_GT(formats::FormatEngineMatrix(large).size(), heldfiles::kHeldFileLimit);
    ASSERT_TRUE(formats::WriteEngineMatrix(path, large, error)) << error.str();
    EXPECT_FALSE(heldfiles::InMemory(matrix.string()));
    EXPECT_EQ(Read(runfiles::kMatrix), formats::FormatEngineMatrix(large));
    EXPECT_EQ(CostReadBack(matrix), 9.0);
}

// A worker's copy of the model folder holds the run's inputs, never what
// runs write there (the results database whatever its name, the run lock,
// the solution, recursion and MIN/MAX files, listings).
TEST_F(RunStepsFolder, AStackWorkersCopyOfTheFolderHoldsOnlyTheInputs)
{
    const fs::path model = m_dir / "Model";
    fs::create_directories(model);
    for (const char* name : {"BUY.tab", "QuorModel.qorx", "Results.Mdb", "Plant.db", "Plant.db-journal", "QuorRun.lock",
                             "SOLUTION.FIL", "Recursion.fil", "MINMAX.DAT", "ExecutionLog.lst"})
        std::ofstream(model / name) << name;
    // A file the run holds in memory reaches the folder before the copy.
    heldfiles::CHeldWorkFiles held(model.string(), {"lpcommon.sol"});
    ASSERT_TRUE(heldfiles::Write((model / "lpcommon.sol").string(), "held"));
    CaseStackWorkers workers(CString(model.string().c_str()), "Plant.db");
    CString error;
    ASSERT_TRUE(workers.Start(WorkerScript(m_dir / "worker.sh", "sleep 30"), {{2}}, error)) << error.str();
    std::set<std::string> copied;
    const fs::path copy = PathToUtf8(workers.Of(2)->folder);
    for (const auto& entry : fs::directory_iterator(copy))
        copied.insert(entry.path().filename().string());
    EXPECT_EQ(copied, (std::set<std::string>{"BUY.tab", "QuorModel.qorx", "lpcommon.sol"}));
    std::ifstream in(copy / "lpcommon.sol");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "held");
}

// The workers' folders go with the stacking: set aside as it ends and removed
// by the run's removal, which the run waits for at its end; one that a killed
// run set aside goes when the next stacking starts.
TEST_F(RunStepsFolder, TheStackWorkersFoldersGoWithTheStackingsRemoval)
{
    const fs::path model = m_dir / "Model";
    fs::create_directories(model / "stackwork.7.removed" / "Pool");
    std::ofstream(model / "stackwork.7.removed" / "Pool" / "SOLUTION.FIL") << "left by a killed run";
    std::ofstream(model / "BUY.tab") << "input";
    StackFolderRemoval removal;
    fs::path copy;
    {
        CaseStackWorkers workers(CString(model.string().c_str()), "Results.Mdb", &removal);
        EXPECT_FALSE(fs::exists(model / "stackwork.7.removed"));
        CString error;
        ASSERT_TRUE(workers.Start(WorkerScript(m_dir / "worker.sh", "echo stacked"), {{2}}, error)) << error.str();
        workers.Wait([] {});
        ASSERT_NE(workers.Of(2), nullptr);
        copy = PathToUtf8(workers.Of(2)->folder);
        ASSERT_TRUE(fs::exists(copy / "BUY.tab"));
    }
    removal.Wait();
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(model))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"BUY.tab"}));
}
