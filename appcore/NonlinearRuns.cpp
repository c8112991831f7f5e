/*
 * Holds the process's nonlinear-run implementation and, apart from it, an optional writer for the
 * settings log. Until an implementation is installed, a fallback answers: its runs and solves log
 * an error and return FALSE, which ends the run.
 */
#include "appcore/NonlinearRuns.h"

#include "appcore/NotAvailable.h"

namespace
{
const char kService[] = "The nonlinear solver";

std::unique_ptr<INonlinearRuns>& Installed()
{
    // Built on first use, so other static initialisers may call in safely whatever their order.
    static std::unique_ptr<INonlinearRuns> runs = std::make_unique<CUnavailableNonlinearRuns>();
    return runs;
}
} // namespace

INonlinearRuns& NonlinearRuns()
{
    return *Installed();
}

void SetNonlinearRuns(std::unique_ptr<INonlinearRuns> impl)
{
    // The holder is never left null, because NonlinearRuns() dereferences it unchecked. The former
    // implementation is destroyed here, so references obtained earlier must no longer be used.
    Installed() = impl ? std::move(impl) : std::make_unique<CUnavailableNonlinearRuns>();
}

BOOL CUnavailableNonlinearRuns::RunWithTableLoad(CQuorModelFile&)
{
    ReportNotAvailable(kService, "the nonlinear run with the table load");
    return FALSE;
}

BOOL CUnavailableNonlinearRuns::RunSession(CQuorModelFile&, int, const std::function<BOOL()>&)
{
    ReportNotAvailable(kService, "the nonlinear solve session");
    return FALSE;
}

BOOL CUnavailableNonlinearRuns::SolveCase(CQuorModelFile&, const NonlinearCaseSolve&, double& objective,
                                          NonlinearStatus& status)
{
    // Both outputs are set before returning, so a caller never reads leftovers from an earlier
    // case.
    objective = 1e30;
    status = NonlinearStatus::Failed;
    ReportNotAvailable(kService, "the nonlinear case solve");
    return FALSE;
}

namespace
{
NonDefaultSettingsLogWriter g_nonDefaultLogWriter = nullptr;
} // namespace

void SetNonDefaultSettingsLogWriter(NonDefaultSettingsLogWriter writer)
{
    g_nonDefaultLogWriter = writer;
}

void WriteNonDefaultSettingsBeforeRun(CQuorModelFile& model)
{
    if (g_nonDefaultLogWriter)
        g_nonDefaultLogWriter(model);
}

// Scans all elements on each call and keeps their order. With elements (0,1,2.5) and (3,1,4.0),
// column 1 gives {0,2.5} and {3,4.0}; an unmatched column gives an empty list.
std::vector<NonlinearProblemMatrix::Nonzero> NonlinearProblemMatrix::ColumnNonzeros(int column) const
{
    std::vector<Nonzero> out;
    for (const Element& e : elements)
        if (e.column == column)
            out.push_back({e.row, e.value});
    return out;
}

std::vector<NonlinearProblemMatrix::Nonzero> NonlinearProblemMatrix::RowNonzeros(int row) const
{
    std::vector<Nonzero> out;
    for (const Element& e : elements)
        if (e.row == row)
            out.push_back({e.column, e.value});
    return out;
}
