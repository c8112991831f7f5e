// The nonlinear runs a standard run hands its model to instead of the LP
// recursion: the SLP solver's run with the table load (when the model uses
// both the SLP solver and the equation-oriented generator) and the nonlinear
// solve session (when it uses the SLP solver and solves). Until those
// subsystems are built the headless implementation says they are not
// available and the run ends there: a nonlinear model is never solved as an
// LP in their place.
#pragma once

#include "formats/NonlinearStatus.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <memory>
#include <vector>

class CQuorModelFile;

// What a scheduling run lends the nonlinear solve of a case whose solves
// alternate with schedule passes: the steps that belong to the run.
struct NonlinearSchedulePasses
{
    // Stores the case as solved so far, so that the pass builds its schedule
    // from the stored solution; false when the case could not be stored.
    std::function<bool(double objective, NonlinearStatus status)> finishCase;
    // The continuation question before a pass: the last pass's intraperiod
    // infeasibility (-1 before the first) and the pass index; answers 0 go
    // on, 1 go on and review the pass's schedule, 2 end the passes.
    std::function<int(int infeasible, int pass)> askContinue;
    // The review of a pass's schedule, then the question after it; false
    // ends the passes.
    std::function<bool()> review;
    // After each pass: the output tables are emptied for the next store.
    std::function<void()> afterPass;
    // The schedule log of a case whose passes were followed by a solve.
    std::function<void()> writeScheduleLog;
    // Shows the case's final schedule (the file's path) where there is a
    // window.
    std::function<void(const CString& path)> showSchedule;
};

// What the run knows of the case a nonlinear solve takes up.
struct NonlinearCaseSolve
{
    int caseNumber = 0;
    bool firstCase = false;   // the first case of the run
    bool regenerated = false; // the case's matrix was generated again
    // A scheduling model's case: its solves alternate with schedule passes
    // (null: one solve).
    const NonlinearSchedulePasses* schedule = nullptr;
};

// The current case's nonlinear problem as the schedule build walks it: its
// rows and columns first to last (an index is a position in these lists) and
// its nonzeros in the order the problem holds them.
struct NonlinearProblemMatrix
{
    struct Nonzero
    {
        int index; // the row of a column's nonzero, the column of a row's
        double value;
    };
    struct Element
    {
        int row;
        int column;
        double value;
    };
    std::vector<CString> rows;
    std::vector<CString> columns;
    std::vector<Element> elements;

    std::vector<Nonzero> ColumnNonzeros(int column) const;
    std::vector<Nonzero> RowNonzeros(int row) const;
};

class INonlinearRuns
{
public:
    virtual ~INonlinearRuns() = default;

    virtual BOOL IsAvailable() = 0;
    // The SLP run with the table load; FALSE ends the standard run.
    virtual BOOL RunWithTableLoad(CQuorModelFile& model) = 0;
    // The nonlinear solve session of the model type around the run's case
    // loop (`runCases`, whose cases SolveCase solves); FALSE ends the run.
    virtual BOOL RunSession(CQuorModelFile& model, int modelType, const std::function<BOOL()>& runCases) = 0;
    // Solves the current case's nonlinear problem from its LP solution:
    // `objective` and how the solve ended.
    // FALSE when the case could not be solved at all or its files could not
    // be kept (said on the run log): the run then ends.
    virtual BOOL SolveCase(CQuorModelFile& model, const NonlinearCaseSolve& request, double& objective,
                           NonlinearStatus& status) = 0;
    // The rows, columns and nonzeros of the nonlinear problem of the case
    // solved last; FALSE when the run holds none.
    virtual BOOL GetCaseProblem(NonlinearProblemMatrix& problem)
    {
        (void)problem;
        return FALSE;
    }
    // The objectives of the starts of the multistart of the case solved
    // last, the problem's own start first (1e30 where a start found no
    // solution); empty when its solve ran no multistart.
    virtual std::vector<double> MultiStartObjectives() const { return {}; }
};

class CUnavailableNonlinearRuns : public INonlinearRuns
{
public:
    BOOL IsAvailable() override { return FALSE; }
    BOOL RunWithTableLoad(CQuorModelFile& model) override;
    BOOL RunSession(CQuorModelFile& model, int modelType, const std::function<BOOL()>& runCases) override;
    BOOL SolveCase(CQuorModelFile& model, const NonlinearCaseSolve& request, double& objective,
                   NonlinearStatus& status) override;
};

// The installed implementation (the headless one until another is installed).
INonlinearRuns& NonlinearRuns();

// Before the run with the table load the model's non-default settings go to
// the run log; the settings subsystem installs the writer (none: nothing).
using NonDefaultSettingsLogWriter = void (*)(CQuorModelFile& model);
void SetNonDefaultSettingsLogWriter(NonDefaultSettingsLogWriter writer);
void WriteNonDefaultSettingsBeforeRun(CQuorModelFile& model);
// Installs an implementation; nullptr puts the headless one back.
void SetNonlinearRuns(std::unique_ptr<INonlinearRuns> impl);
