// The analysis Perform commands of the window, run headless on a model
// folder as an automation call runs them (no dialog, the stored settings):
//   perform_analysis MODEL COMMAND   (33230 parametric analysis, 33236 ranging, 33239 basket reduction,
//                                     33244 goal programming)
// Exit status 0 when the command ran to its end; the run log goes to the
// standard error stream.
#include "analysis/goal/AnalysisCommands.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/SolutionAnalyses.h"
#include "run/ApplicationStartup.h"
#include "run/AppSessionAdapter.h"
#include "model/ModelSummary.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "util/MessageBoxes.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: perform_analysis MODEL COMMAND\n");
        return 2;
    }
    CStartupRequest request;
    request.consoleProgram = true;
    CStartupOutcome outcome;
    InstallAppSession(theApp);
    if (!StartApplication(request, outcome))
        return 1;
    auto log = std::make_unique<CHeadlessRunLog>();
    log->SetEcho(stderr, RUNMSG_INFO);
    Services::Get().SetRunLog(std::move(log));
    EnableMessageBoxes(FALSE);
    SetNonlinearRuns(std::make_unique<CVenkNonlinearRuns>());
    InstallSolutionAnalyses();
    CString error;
    if (!OpenApplicationModel(argv[1], error))
    {
        std::fprintf(stderr, "perform_analysis: %s\n", error.GetString());
        return 1;
    }
    theApp.m_bAutomated = true;
    const UINT command = static_cast<UINT>(std::atoi(argv[2]));
    const BOOL done = SolutionAnalyses().Perform(command);
    theApp.m_nAnalysisMode = kAnalysisNone;
    // The run has committed its tables and closed its files. The teardown
    // at exit can use objects of other files already destroyed (the settings
    // store flushing through the atomic-file bookkeeping, the case export
    // closing a connection), which corrupts the heap on some runs; the tool
    // leaves without it so that its exit status is the command's.
    std::fflush(nullptr);
    std::_Exit(done ? 0 : 1);
}
