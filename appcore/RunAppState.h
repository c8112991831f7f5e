// The application's state that a model run reads and sets, in the few
// services the run's steps need: the stop request and how the run ended, the
// case in hand as the application shows it, the scheduling session of a
// periodic model, and the plants of the open model. Each step of
// the run holds the services it uses.
#pragma once

#include "platform/afx/String.h"

class CLocalModelLists;
class CQuorModelFile;

// The user's stop request, the run's status and the application's idle state.
class IRunInterruption
{
public:
    virtual ~IRunInterruption() = default;
    // A run begins: no stop, no status, the application busy. A stop the
    // user asked for before the run stays for the run's first step.
    virtual void BeginRun() = 0;
    // The run has ended: the application is idle again.
    virtual void EndRun() = 0;
    virtual bool StopRequested() const = 0;
    // The run stops at the user's request.
    virtual void Cancel() = 0;
    virtual bool Cancelled() const = 0;
    // The engine's last word on the run ("USER EXIT" after a stop).
    virtual CString RunStatus() const = 0;
    virtual void SetRunStatus(const CString& status) = 0;
};

// The case in hand, its solves and passes, as the application shows them.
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
    virtual int CurrentCaseNumber() const = 0;
    virtual void SetCurrentCase(int caseNumber, const CString& description) = 0;
    // The run solves the model's cases (FALSE: the generated matrix once).
    virtual void SetRunsCases(bool runCases) = 0;
    // A run begins: no recursion pass has run, the solver's name indexes
    // and every model's simulation-interface updates are empty.
    virtual void BeginRunSolves() = 0;
    // The solves and recursion passes of the case are counted from its
    // start; the solver's name indexes are built again for the case.
    virtual void ResetSolveCount() = 0;
    virtual int SolveCount() const = 0;
    virtual int ItemsOutOfTolerance() const = 0;
    // The items out of tolerance as the convergence display shows them.
    virtual void SetConvergenceCount(int count) = 0;
    virtual bool MipModel() const = 0;
    // The case is run again with penalties.
    virtual bool PenaltyRerun() const = 0;
    // The iteration listing's base name of the run.
    virtual void SetListingBaseName(const CString& name) = 0;
    // The export's output database texts (the first and second).
    virtual CString OutputDatabaseText(int index) const = 0;
    virtual bool ResultsDatabaseOn() const = 0;
};

// A periodic model's scheduling session: interactive passes, the review of a
// schedule, the integer solves the schedule asks for.
class IScheduleSession
{
public:
    virtual ~IScheduleSession() = default;
    virtual bool Interactive() const = 0;
    virtual void SetInteractive(bool interactive) = 0;
    virtual bool ReviewMode() const = 0;
    virtual void SetReviewMode(bool review) = 0;
    // The schedule asked for an integer solve.
    virtual bool MipActivated() const = 0;
    virtual void SetMipActivated(bool activated) = 0;
    // Consecutive integer solves that left the integers as they were.
    virtual int UnchangedMipPasses() const = 0;
    virtual void ResetUnchangedMipPasses() = 0;
    // The model's periods written for the schedule build.
    virtual void WritePeriodTable(CQuorModelFile& model) = 0;
    // The periods read again (with what the case changes in them).
    virtual void ReadPeriods() = 0;
};

// The plants of the open global model.
class IRunModels
{
public:
    virtual ~IRunModels() = default;
    // Null when no plant is loaded.
    virtual const CLocalModelLists* LocalModels() const = 0;
};
