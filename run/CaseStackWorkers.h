// The LP starts of a stacked run's cases spread over worker processes: each
// worker is this program run on a copy of the model's input files in a folder
// of its own ("stackwork.<n>" in the model folder), stacking its share of the
// cases, and hands back each case's exchange files and a small file of what
// the run's finish reads (the LP start's outcome, its engine messages and its
// run log text).
#pragma once

#include "platform/afx/String.h"
#include "platform/os/Process.h"
#include "run/StandardModelRun.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace standardrun
{

// One engine message as it travels from a worker.
struct HandedBackMessage
{
    CString code, message, row, column, model;
    std::vector<CString> tables;
};

// What a worker hands back for a case it stacked.
struct StackedCaseHandBack
{
    CRunCaseOutcome outcome;
    std::vector<HandedBackMessage> messages; // those of the case's LP road
    std::string log;                         // the run log text of its LP road
    std::vector<RunPassRecord> passes;       // the recursion passes of its LP road
};

// The hand-back file of a case in a worker's folder.
CString StackedCaseFileName(int caseNumber);
bool WriteStackedCase(const CString& folder, const StackedCaseHandBack& handBack, CString& error);
bool ReadStackedCase(const CString& folder, int caseNumber, StackedCaseHandBack& handBack, CString& error);
// A case's own part of a worker's run log text: from its "CASE <n>: " line
// to the next "CASE" line; empty when the log has no such line.
std::string StackedCaseLogPart(const std::string& log, int caseNumber);

// The worker folders of a stacking that has ended, renamed aside at once and
// removed on a thread of their own, so that the solves and finishes of the
// stacked cases do not wait for a few hundred files to go. The removal is
// waited for by Wait, before a next stacking and when this ends (the run's
// end), so that nothing of it is left running when the run has returned.
class StackFolderRemoval
{
public:
    StackFolderRemoval() = default;
    ~StackFolderRemoval() { Wait(); }
    StackFolderRemoval(const StackFolderRemoval&) = delete;
    StackFolderRemoval& operator=(const StackFolderRemoval&) = delete;

    // Removes `folders` (each set aside under a name no stacking uses).
    void Start(std::vector<std::string> folders);
    void Wait();

private:
    std::thread m_thread;
};

// The worker processes of one stacking. Whatever way the stacking ends, the
// processes still running are ended and their folders removed (by `removal`
// where one is given, else before the end returns).
class CaseStackWorkers
{
public:
    // `resultsFile` is the model's results database, which a worker's copy
    // of the folder leaves out with the other run outputs.
    CaseStackWorkers(const CString& modelFolder, const CString& resultsFile, StackFolderRemoval* removal = nullptr);
    ~CaseStackWorkers();
    CaseStackWorkers(const CaseStackWorkers&) = delete;
    CaseStackWorkers& operator=(const CaseStackWorkers&) = delete;

    // The program a worker runs: this one when it is the console program,
    // whose model is the one in its folder; empty otherwise (the window's
    // model may hold settings not yet saved, which a worker would not see).
    static std::string WorkerProgram();
    // Starts a worker for each share of the cases. FALSE with the reason
    // when one could not start; those started are ended then.
    bool Start(const std::string& program, const std::vector<std::vector<int>>& shares, CString& error);
    // Waits until every worker has ended; `poll` is called between looks
    // and may throw to end the wait (a stop). A worker that writes nothing
    // (its beat included) for longer than the silence limit is ended, and
    // fails naming its silence.
    void Wait(const std::function<void()>& poll);
    void SetSilenceLimit(std::chrono::milliseconds limit) { m_silenceLimit = limit; }

    struct Worker
    {
        CString folder;
        std::vector<int> cases;
        CProcess process;
        std::string output; // what it wrote on its standard output and error
        bool succeeded = false;
        CString failure;     // how it failed, for the run log
        bool silent = false; // ended for giving no sign of life
        std::chrono::steady_clock::time_point lastSign;
    };
    // The worker of a case; null when no worker had it.
    const Worker* Of(int caseNumber) const;
    // Removes the worker folders of the model folder (a killed run's too,
    // and those set aside for a removal that did not end).
    static void RemoveFolders(const CString& modelFolder);

private:
    bool StartAll(const std::string& program, const std::vector<std::vector<int>>& shares, CString& error);
    // Ends the workers still running and removes every worker folder.
    void EndAll();
    // Reads what the worker wrote, its beats aside; TRUE when it wrote anything.
    static bool Listen(Worker& worker);

    CString m_folder;
    std::string m_resultsFile;
    StackFolderRemoval* m_removal = nullptr;
    std::chrono::milliseconds m_silenceLimit{std::chrono::seconds(60)};
    std::vector<std::unique_ptr<Worker>> m_workers;
};

// The byte a worker writes on its output as a sign of life.
inline constexpr char kStackWorkerBeat = '\0';

// While it lives, a worker's sign of life: the beat byte on the standard
// output at every `every`, from a thread of its own.
class StackWorkerBeat
{
public:
    explicit StackWorkerBeat(std::chrono::milliseconds every = std::chrono::seconds(1));
    ~StackWorkerBeat();
    StackWorkerBeat(const StackWorkerBeat&) = delete;
    StackWorkerBeat& operator=(const StackWorkerBeat&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ended = false;
    std::thread m_thread;
};

// Moves the exchange files a worker kept for a case ("MG<case>.*" and the
// case's problem file "MGCase<case>.qvt") into the model folder.
bool MoveStackedCaseFiles(const CString& workerFolder, const CString& modelFolder, int caseNumber, CString& error);

} // namespace standardrun
