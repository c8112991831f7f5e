// The launch of the parallel case solver: mpiexec with an argument vector
// (never a shell line), the solvfarm program beside this one, loopback
// transports only, and the run token and this process's id in the
// environment the processes inherit. Cluster forms are refused. (The caller
// starts mpiexec in a network of its own: its runtime listens on every
// interface it has.)
#pragma once

#include <string>
#include <utility>
#include <vector>

class CModelSettingValues;
class CQuorModelFile;

struct MpiLaunch
{
    std::string program; // mpiexec, by its path
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> environment;
    int processes = 0; // the workers, without rank 0
};

struct MpiLaunchFacts
{
    std::string mpiExecDirectory; // MPIExecDirectory; empty: PATH
    std::string solvfarm;         // the program's path
    std::string programFolder;
    std::string workFolder;
    std::string taskList;
    int cases = 0;
    int workers = 0; // the solver processes; 0: VENK_CaseStackNumberOfProcessors, at most one per case
    int periods = 0;
    int port = 0;
    int basisIn = 0;
    std::string token;
    bool waitForGo = false; // started ahead of the tasks: the workers wait for the listener's go
};

// False with the reason for a cluster form or a missing program.
bool BuildMpiLaunch(const CModelSettingValues& settings, const MpiLaunchFacts& facts, MpiLaunch& launch,
                    std::string& error);
// A random run token of 32 hexadecimal digits.
std::string NewRunToken();
// The parallel case solver's processes started for a run's cases while their
// problems are still made, each waiting for its go; the parallel solve of
// the cases takes them over when it would start the same processes, else it
// ends them and starts its own. Those not taken are ended with the scope
// (their work folders gone).
class CSolverFarmHeadStart
{
public:
    CSolverFarmHeadStart(const CQuorModelFile& model, int cases);
    ~CSolverFarmHeadStart();
    CSolverFarmHeadStart(const CSolverFarmHeadStart&) = delete;
    CSolverFarmHeadStart& operator=(const CSolverFarmHeadStart&) = delete;
};
struct CaseInfoLine;
// A case stacked while processes started ahead wait: listed for them (the
// case list growing until the stacking ends). The run's thread lists its
// own cases, and with the first writes the solver options and gives the
// processes their go; the watch of the stacking workers lists theirs as
// their problems appear (from its own thread, within the stacking). Without
// processes started ahead nothing is done.
void ListStackedCaseForSolvers(const CaseInfoLine& line);
void ListWorkerCaseForSolvers(const CaseInfoLine& line);
// A worker's case listed for the processes started ahead that the run does
// not take after all: it leaves the list, and its problem file stays until
// those processes are done (one may have read a list that names it). False
// where they never had it listed: the caller removes the file itself.
bool DropWorkerCaseForSolvers(int caseNumber);
// Whether processes started ahead take the cases as they are stacked.
bool SolversTakeStackedCases();
// The program file of `name`: in `folder` when it is there, else on PATH;
// empty when neither has it.
std::string FindProgram(const std::string& folder, const std::string& name);
