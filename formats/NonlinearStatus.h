// How a nonlinear solve of a case ended: one vocabulary from the SLP
// solver's end (lib/slp maps its step codes onto it) through the solve
// driver and the nonlinear run to the case record, which turns it into the
// run's case status. Shared here because the solver library, the driver
// and the application core all speak it and sit on this folder.
#pragma once

enum class NonlinearStatus
{
    None = 0,            // ended before its solve (nothing was solved)
    Converged = 1,       // a solution, at convergence
    Infeasible = 2,      // no point meets the rows
    Unbounded = 3,       // the objective has no bound
    IterationLimit = 4,  // the iterations or step reductions ran out
    Failed = 5,          // the solve could not be carried out, or was refused
    TimeLimit = 6,       // the time allowed ran out
    ActivePenalties = 10 // converged with penalty columns still active
};

// The status in words, for the run log.
inline const char* NonlinearStatusText(NonlinearStatus status)
{
    switch (status)
    {
    case NonlinearStatus::None: return "not solved";
    case NonlinearStatus::Converged: return "converged";
    case NonlinearStatus::Infeasible: return "infeasible";
    case NonlinearStatus::Unbounded: return "unbounded";
    case NonlinearStatus::IterationLimit: return "at its iteration limit";
    case NonlinearStatus::Failed: return "failed";
    case NonlinearStatus::TimeLimit: return "at its time limit";
    case NonlinearStatus::ActivePenalties: return "converged with active penalties";
    }
    return "unknown";
}

// Whether the case's solution files are finished and exported: every end
// with a solution the run reports on; not one with active penalty columns
// (listed without a solution) nor one that solved nothing.
inline bool IsExported(NonlinearStatus status)
{
    return status != NonlinearStatus::None && status != NonlinearStatus::ActivePenalties;
}
