// The application's state that is a model run's own, in the few services
// the run's steps need: the run's beginning, end and cancellation, the case
// timing and the case in hand as the application shows it, and the
// scheduling session of a periodic model. What the run shares with the rest
// of the program (the stop request, the run status, the case number, the
// solves, the plants) the steps read from the application session
// (appcore/AppSession.h). Each step of the run holds the services it uses.
#pragma once

#include "platform/afx/String.h"

class CQuorModelFile;

// The run's beginning and end, and its cancellation at the user's request.
class IRunInterruption
{
public:
    virtual ~IRunInterruption() = default;
    // A run begins: no stop, no status, the application busy. A stop the
    // user asked for before the run stays for the run's first step.
    virtual void BeginRun() = 0;
    // The run has ended: the application is idle again.
    virtual void EndRun() = 0;
    // The run stops at the user's request.
    virtual void Cancel() = 0;
    virtual bool Cancelled() const = 0;
};

// The run's and the case's timing, and the case in hand as the application
// shows it.
class ICaseProgress
{
public:
    virtual ~ICaseProgress() = default;
    // The run's start time as the results record it.
    virtual double RunStart() const = 0;
    virtual void MarkRunEnd() = 0;
    virtual void MarkCaseStart() = 0;
    virtual void MarkCaseEnd() = 0;
    // Whether the case status file is written.
    virtual bool CaseStatusFileWritten() const = 0;
    virtual void SetCurrentCase(int caseNumber, const CString& description) = 0;
    // A run begins: no recursion pass has run, the solver's name indexes
    // and every model's simulation-interface updates are empty.
    virtual void BeginRunSolves() = 0;
    // The solves and recursion passes of the case are counted from its
    // start; the solver's name indexes are built again for the case.
    virtual void ResetSolveCount() = 0;
    // The items out of tolerance as the convergence display shows them.
    virtual void SetConvergenceCount(int count) = 0;
    // The export's output database texts (the first and second).
    virtual CString OutputDatabaseText(int index) const = 0;
};

// A periodic model's scheduling session: the review of a schedule, the
// model's period table. Whether the passes stop at each step (Ctrl+I) and
// the reading of the periods are the session's (ISessionRunSwitches,
// ISessionModels).
class IScheduleSession
{
public:
    virtual ~IScheduleSession() = default;
    virtual bool ReviewMode() const = 0;
    virtual void SetReviewMode(bool review) = 0;
    // The model's periods written for the schedule build.
    virtual void WritePeriodTable(CQuorModelFile& model) = 0;
};
