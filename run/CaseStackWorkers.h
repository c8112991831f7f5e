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

#include <functional>
#include <memory>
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

// The worker processes of one stacking. Whatever way the stacking ends, the
// processes still running are ended and their folders removed.
class CaseStackWorkers
{
public:
    explicit CaseStackWorkers(const CString& modelFolder);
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
    // and may throw to end the wait (a stop).
    void Wait(const std::function<void()>& poll);

    struct Worker
    {
        CString folder;
        std::vector<int> cases;
        CProcess process;
        std::string output; // what it wrote on its standard output and error
        bool succeeded = false;
        CString failure; // how it failed, for the run log
    };
    // The worker of a case; null when no worker had it.
    const Worker* Of(int caseNumber) const;
    // Removes the worker folders of the model folder (a killed run's too).
    static void RemoveFolders(const CString& modelFolder);

private:
    bool StartAll(const std::string& program, const std::vector<std::vector<int>>& shares, CString& error);
    // Ends the workers still running and removes every worker folder.
    void EndAll();

    CString m_folder;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

// Moves the exchange files a worker kept for a case ("MG<case>.*" and the
// case's problem file "MGCase<case>.qvt") into the model folder.
bool MoveStackedCaseFiles(const CString& workerFolder, const CString& modelFolder, int caseNumber, CString& error);

} // namespace standardrun
