/*
 * Runs one solve step over the problem arrays that the base class holds. Solve either restores the
 * saved problem and applies the update files, or reads the matrix file; it then saves the problem,
 * loads it into the LP solver, sets the parameters and branches to SolveMipStep or SolveLpStep.
 * m_step steers most branches, while m_status carries the solver's verdict to the texts, the
 * solution file and the return value. BASIS.DAT and the saved problem hand one step's result to
 * the next, so the order of saving, relaxing and fixing columns matters. Abort leaves a step by an
 * exception that Solve catches.
 */
#include "solvers/PlexSolver.h"

#include "appcore/AppSession.h"
#include "appcore/StatusDisplay.h"
#include "formats/MatrixDump.h"
#include "formats/ModifyFile.h"
#include "formats/PenaltyFile.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/afx/Exception.h"
#include "solvers/DriverMatrixView.h"
#include "solvers/ModifyUpdate.h"
#include "solvers/UnmetLimits.h"
#include "solvers/SimulatorUpdates.h"
#include "solvers/StepUpdateFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>

namespace
{

// Compares exactly with the marker for an option that was not given, so 0 counts as a given value.
// An unset option must not overwrite the solver's own default.
bool IsSet(double v)
{
    return v != CLpOptions::kUnsetDouble;
}

} // namespace

CPlexSolver::CPlexSolver() : m_support(*this)
{
    m_versionText = AppSession().ProgramVersionText();
}

CPlexSolver::~CPlexSolver() = default;

CString CPlexSolver::GetVersionText()
{
    return CString(lp::LpSolver::Version());
}

// The text is formatted and the argument list closed before m_support.Abort is called, because
// that call does not come back.
void CPlexSolver::Abort(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatArgs(format, args);
    va_end(args);
    m_support.Abort(text);
}

void CPlexSolver::Warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatArgs(format, args);
    va_end(args);
    m_support.Warning(text);
}

// The set count starts at 0 because Solve takes m_nSos > 0 as a reason to run the integer search;
// a count left from an earlier step would send a plain LP there.
void CPlexSolver::StepSetup(const char* modelDirectory, const char* listing, const char* keyword)
{
    m_nSos = 0;
    m_step = m_support.Begin(modelDirectory, listing, keyword, m_cplxWarnFile);
}

void CPlexSolver::ReadOptions()
{
    CString error;
    if (!ReadOptionFile(
            *this, true, [this](const CString& note) { printLog(note); }, error))
        Abort("%s", (LPCTSTR)error);
}

void CPlexSolver::LogBanner()
{
    printLog("\f");
    const CString version = GetVersionText();
    AppSession().SetOptimizerVersionText(version);
    // The solve sequence is the CPLEX path's; the solver behind it is CLP.
    const CString quor = m_versionText.IsEmpty() ? AppSession().Version() : m_versionText;
    Warning("QUOR%s%s solves with %s (CPLEX solve sequence)\n", quor.IsEmpty() ? "" : " version ", (LPCTSTR)quor,
            (LPCTSTR)version);
}

void CPlexSolver::PrintStepTime(const char* text)
{
    m_support.PrintStepTime(text);
}

void CPlexSolver::PrintOptimizationMethod(const char* text)
{
    m_support.PrintOptimizationMethod(text);
}

// SetParam only records a numbered value in m_parameters. What the solver acts on are the fields
// of n, handed over in one go by SetSolverOptions at the end, so a setting that must take effect
// needs its field in n filled before that call.
void CPlexSolver::SetParameters()
{
    // The simplex parameters here, the branch-and-bound ones in SetMipParameters.
    const CLpOptions& o = m_options;
    const CModelSettingValues& s = CurrentModelSettings();
    lp::LpOptions n;
    SetParam(1001, 1);
    int itlim = o.ICMAX;
    // Without a given limit the iteration count grows with the model but has a floor: 5000 rows
    // give 100000, 20000 rows give 200000.
    if (itlim == CLpOptions::kUnsetInt)
        itlim = std::max(10 * m_nRows, 100000);
    SetParam(1020, itlim);
    n.iterationLimit = itlim;
    SetParam(1019, o.IFLOG == 0 ? 0 : (o.IFLOG == 1 || o.IFLOG == CLpOptions::kUnsetInt) ? 2 : 1);
    if (o.IREINV > 0)
        SetParam(1031, o.IREINV);
    if (o.IPLIM > 0)
        SetParam(1010, o.IPLIM);
    if (o.ICRASH >= -1 && o.ICRASH <= 1)
        SetParam(1007, o.ICRASH);
    if (o.ISCALE >= -1 && o.ISCALE <= 1)
    {
        SetParam(1034, o.ISCALE);
        // Shifts the option range to start at 0: -1, 0 and 1 become 0, 1 and 2.
        n.scaling = o.ISCALE + 1; // none, equilibrium, geometric
    }
    // The pricing rule follows the simplex variant: methods 0 and 2 take IPRICE from the option
    // file, 1 and 3 take DPRIIND from the model settings. Method 4 records neither.
    if ((o.IMETHOD == 0 || o.IMETHOD == 2) && o.IPRICE >= -1 && o.IPRICE <= 5)
        SetParam(1029, o.IPRICE);
    else if ((o.IMETHOD == 1 || o.IMETHOD == 3) && s.m_DPRIIND.GetValue() >= 0 && s.m_DPRIIND.GetValue() <= 4)
        SetParam(1009, s.m_DPRIIND.GetValue());
    if (o.IPERT == 0 || o.IPERT == 1)
        SetParam(1027, o.IPERT);
    const int preind = s.m_PREIND.GetValue() != 0 ? 1 : 0;
    SetParam(1030, preind);
    n.presolve = preind != 0;
    if (IsSet(o.EPSOPT))
    {
        SetParam(1014, o.EPSOPT);
        n.dualTolerance = o.EPSOPT;
    }
    if (IsSet(o.EPSRHS))
    {
        SetParam(1016, o.EPSRHS);
        n.primalTolerance = o.EPSRHS;
    }
    if (IsSet(o.EPSMRK))
        SetParam(1013, o.EPSMRK);
    SetParam(1003, 1);
    SetMipParameters(n);
    // Kept as members because they are needed after the solve: SolveFixedMip and FixMip use the
    // feasibility tolerance to decide which set members count as zero.
    m_optimalityTolerance = IsSet(o.EPSOPT) ? o.EPSOPT : 1e-6;
    m_feasibilityTolerance = IsSet(o.EPSRHS) ? o.EPSRHS : 1e-6;
    SetSolverOptions(n);
}

// Fills the same n that SetParameters started, so it has to run before SetSolverOptions. Options
// outside their accepted range are skipped rather than clamped.
void CPlexSolver::SetMipParameters(lp::LpOptions& n)
{
    const CLpOptions& o = m_options;
    const CModelSettingValues& s = CurrentModelSettings();
    if (o.INODEMAX != CLpOptions::kUnsetInt)
    {
        SetParam(2017, o.INODEMAX);
        n.nodeLimit = o.INODEMAX;
    }
    if (o.INODESEL == 0 || o.INODESEL == 1)
        SetParam(2018, o.INODESEL);
    if (o.IBRDIR >= -1 && o.IBRDIR <= 1)
        SetParam(2001, o.IBRDIR);
    if (o.IVARSEL >= -1 && o.IVARSEL <= 4)
        SetParam(2028, o.IVARSEL);
    const int heurfreq = s.m_HEURFREQ.GetValue();
    if (heurfreq >= -1)
    {
        // A positive HEURFREQ only says that a frequency is given; the number itself comes from
        // IHEURFREQ. With HEURFREQ 1 and IHEURFREQ 20 the value is 20, while HEURFREQ 0 or -1 is
        // used as it is. Only the value -1 turns the heuristics off, so 0 leaves them on.
        const int value = heurfreq > 0 ? s.m_IHEURFREQ.GetValue() : heurfreq;
        SetParam(2031, value);
        n.heuristics = value != -1;
    }
    if (o.ICLIQUE >= -1 && o.ICLIQUE <= 2)
        SetParam(2003, o.ICLIQUE);
    if (o.ICOVER >= -1 && o.ICOVER <= 2)
        SetParam(2005, o.ICOVER);
    // Pairs of parameter number and setting, so that the same range check, -1 to 2, serves all
    // four.
    const int cuts[][2] = {{2040, s.m_FLOWCOVERS.GetValue()},
                           {2044, s.m_GUBCOVERS.GetValue()},
                           {2041, s.m_IMPLBD.GetValue()},
                           {2042, s.m_PROBE.GetValue()}};
    for (const auto& c : cuts)
        if (c[1] >= -1 && c[1] <= 2)
            SetParam(c[0], c[1]);
    // -1 turns a generator off; the LP layer has flow covers and probing
    // among its cuts (GUB covers and implied bounds it does not generate).
    n.flowCovers = s.m_FLOWCOVERS.GetValue() != -1;
    n.probing = s.m_PROBE.GetValue() != -1;
    // The MIP step solves the fixed LP of the search's integer columns
    // itself (SolveFixedMip): the search need not solve it for each solution.
    n.checkSolutions = false;
    if (o.INODEINF >= 0 && o.INODEINF <= 5)
        SetParam(2012, o.INODEINF);
    // The option is held as a double but stands for a whole number, so a fraction is cut off: 12.7
    // is recorded as 12.
    if (IsSet(o.INODEINT))
        SetParam(2013, std::trunc(o.INODEINT));
    if (IsSet(o.ISOLMAX))
    {
        SetParam(2015, std::trunc(o.ISOLMAX));
        n.solutionLimit = static_cast<int>(std::trunc(o.ISOLMAX));
    }
    if (IsSet(o.EPSGAP))
    {
        SetParam(2009, o.EPSGAP);
        n.relativeGap = o.EPSGAP;
    }
    if (IsSet(o.ABSGAP))
    {
        SetParam(2008, o.ABSGAP);
        n.absoluteGap = o.ABSGAP;
    }
    if (IsSet(s.m_BTTOL.GetValue()))
        SetParam(2002, s.m_BTTOL.GetValue());
    if (IsSet(o.EPSINT))
    {
        SetParam(2010, o.EPSINT);
        n.integerTolerance = o.EPSINT;
    }
    if (IsSet(o.LOWCUT))
    {
        SetParam(2006, o.LOWCUT);
        n.cutoff = o.LOWCUT;
    }
}

void CPlexSolver::StatusText()
{
    // After an integer search nothing is fetched here: the solution that gets written comes from
    // the LP with fixed columns, which SolveFixedMip fetches itself.
    if (m_step != SolveStep::MipSolve)
        FetchSolution();
    // Folded into the plain optimum before the status is copied, so the message below already
    // reports it as optimal.
    if (m_status == PLEX_OPTIMAL_UNSCALED_INFEASIBLE)
        m_status = PLEX_OPTIMAL;
    const int st = m_status;
    // The integer codes are tested first. Whatever passes the first two tests lies below
    // PLEX_MIP_OPTIMAL and is an LP status, for which an iteration count and objective are shown.
    if (st >= PLEX_MIP_OPTIMAL && st <= PLEX_MIP_FAILURE_NO_SOLUTION)
        Warning("%s\n", PlexStatusText(st));
    else if (st > PLEX_MIP_FAILURE_NO_SOLUTION)
        Warning("Return code = %d Problems during optimization\n", st);
    else if (st == PLEX_INFEASIBLE)
        Warning("Iteration: %5d    Scaled Infeas = %20.6f\n%s\n", m_iterations, m_objValue, PlexStatusText(st));
    else if (st < PLEX_STOPPED)
        Warning("Iteration: %5d    Objective     = %20.6f\n%s\n", m_iterations, m_objValue, PlexStatusText(st));
    else
        Warning("Iteration: %5d    Objective     = %20.6f\nReturn code = %d Problems during optimization\n",
                m_iterations, m_objValue, st);
    // The condition number of the optimal basis, asked for by IKAPPA 1 and
    // always shown after singularity problems (when a basis is available).
    double kappa = 0;
    if (st < PLEX_MIP_OPTIMAL && (st == PLEX_NUMERIC_TROUBLE || m_options.IKAPPA == 1) &&
        Solver().BasisConditionNumber(kappa))
    {
        Warning("Matrix condition number           = %20.1E\n", kappa);
        IAppSession& session = AppSession();
        session.SetLastConditionNumber(kappa);
        // The first condition number is written only while it still holds 1e30, so later steps
        // update the last one and leave the first alone.
        if (session.FirstConditionNumber() == 1e30)
            session.SetFirstConditionNumber(kappa);
    }
}

// A basis that cannot be read gives a warning and no abort, since the solve can start without one.
// Mode 1 also announces a successful load; mode 0, used for BASIS.DAT, stays quiet about it.
void CPlexSolver::ReadLoadBasis(const CString& path, int mode)
{
    if (!ReadBasisFile(path))
    {
        Warning("*** %s\n", (LPCTSTR)LastError());
        return;
    }
    if (mode == 1)
        Warning("\nBASIS file %s loaded\n\n", (LPCTSTR)path);
}

// The stop request is looked at before the error code goes back, so that a solve the user stopped
// is dealt with before a caller can report it as a failed one.
int CPlexSolver::OptimizeLp(lp::LpMethod method)
{
    m_support.WatchSolve(true);
    const int error = Optimize(method);
    m_support.EndIfStopRequested();
    return error;
}

void CPlexSolver::SolveAfterPresolveVerdict()
{
    // Presolve can only tell "infeasible or unbounded": solve again without
    // it, so that the real status is known.
    lp::LpOptions o = Solver().Options();
    // With presolve already off the verdict stands, so there is at most one repeat. The options
    // are copied and changed in one field, which keeps the limits and tolerances from
    // SetParameters for the second solve.
    if (m_status == PLEX_INFEASIBLE_OR_UNBOUNDED && o.presolve)
    {
        o.presolve = false;
        SetSolverOptions(o);
        SetParam(1003, 0);
        SetParam(1030, 0);
        const int error = OptimizeLp(lp::LpMethod::Primal);
        if (error)
            Abort("%s (code %d)", (LPCTSTR)m_support.FailedSolveText(), error);
    }
}

// The update code knows nothing of this class's log; the three callbacks route its warnings, log
// lines and step times through the solver. A false result means it could not go on, and its text
// becomes the abort message.
void CPlexSolver::ApplyModifyFile()
{
    CModifyUpdateContext context;
    context.warning = [this](const CString& text) { Warning("*** %s\n", (LPCTSTR)text); };
    context.log = [this](const CString& text) { printLog(text); };
    context.stepTime = [this](const char* text) { PrintStepTime(text); };
    CString abortText;
    if (!ApplyModifyToPlex(*this, context, abortText))
        Abort("%s", (LPCTSTR)abortText);
    // The penalties as the case's changes left them (a case may change a
    // penalty's cost): the results read them from this file.
    WritePenaltyFile();
}

void CPlexSolver::WritePenaltyFile()
{
    m_support.WritePenaltyFile(CDriverMatrixView(*this).View());
}

void CPlexSolver::WriteVrkMpsProb()
{
    m_support.WriteVrkMpsProb(CDriverMatrixView(*this).View());
}

// Rewrites m_ctype, m_lb and m_ub so that the saved problem becomes an LP with the integer
// decisions frozen. It touches only these arrays; the model inside the solver was fixed separately
// by SolveFixedMip. x needs a value for each column.
void CPlexSolver::FixMip(const std::vector<double>& x)
{
    // Periodic scheduling: compare with the previous integer solution and keep this one.
    std::vector<int> columns;
    std::vector<char> types;
    // The columns and types are collected first because the loop below overwrites m_ctype. The
    // comparison also needs the bounds as they were before fixing.
    for (int j = 0; j < m_nCols; ++j)
        if (m_ctype[j] != lp::kContinuous)
        {
            columns.push_back(j);
            types.push_back(m_ctype[j]);
        }
    m_support.RememberIntegerSolution(x, columns, types, m_lb, m_ub, CurrentModelSettings().m_EPSINT.GetValue());
    for (int j : columns)
    {
        // A semi-continuous column keeps its bounds when it runs, else 0;
        // its value is not rounded.
        if (m_ctype[j] == lp::kSemiContinuous)
        {
            if (!SemiContinuousRuns(x[j], m_lb[j]))
                m_lb[j] = m_ub[j] = 0;
            m_ctype[j] = lp::kContinuous;
            continue;
        }
        // Rounded to the nearest integer, negative values included.
        const double v = std::floor(x[j] + 0.5);
        m_ctype[j] = lp::kContinuous;
        m_lb[j] = m_ub[j] = v;
    }
    if (!IsPeriodicScheduleModel())
        m_bMipModel = FALSE;
    // Set members at or below the tolerance are held at 0, which keeps the pattern the search
    // chose; the other members keep their bounds. Indexes outside the columns are skipped.
    for (int k = 0; k < static_cast<int>(m_sosInd.size()); ++k)
    {
        const int j = m_sosInd[k];
        if (j >= 0 && j < m_nCols && x[j] <= m_feasibilityTolerance)
            m_lb[j] = m_ub[j] = 0;
    }
}

// MipModel belongs here because its matrix is read with the integer data, although it is solved as
// a relaxation. Solve therefore excludes it again when it loads the problem.
bool CPlexSolver::IsMipForm() const
{
    return m_step == SolveStep::MipLoad || m_step == SolveStep::MipModel || m_step == SolveStep::MipSolve;
}

void CPlexSolver::RestoreSavedProblem(bool fixedMip)
{
    if (!restoreLpcommon(SavedProblemPath()))
        Abort("During %s: %s", "restoreLpcommon", (LPCTSTR)LastError());
    // SolveMipStep saves its problem with the integer columns continuous and fixed. Without their
    // types and bounds put back, another MIPSOLVE would count no integer columns and run as an LP.
    if (m_step == SolveStep::MipSolve && fixedMip)
    {
        for (const CFixedMipVariable& v : FixedMipVariables().m_items)
            if (v.m_index >= 0 && v.m_index < m_nCols)
            {
                m_ctype[v.m_index] = v.m_type;
                m_lb[v.m_index] = v.m_lower;
                m_ub[v.m_index] = v.m_upper;
            }
    }
}

void CPlexSolver::ApplyUpdateFiles()
{
    ApplyStepUpdateFiles(*this);
}

void CPlexSolver::ReadMatrixFile()
{
    m_bRestored = FALSE;
    // Released so that PrepareLoadedProblem allocates the index anew with the row count of the
    // matrix now being read; it allocates only when none exists.
    if (CurrentModelSettings().m_UseQlavOn.GetValue() == 0)
        RowRecordIndex().Release();
    if (!legalMpsFile())
        Abort("%s", kCorruptMatrixText);
    m_entryLimit = AppSession().MatrixEntryLimit();
    setReadLimits();
    // A basis left from an earlier matrix could otherwise be taken as the start by a later step
    // that restores this problem.
    DeleteModelFile(*this, "BASIS.DAT");
    LogBanner();
    ReadOptions();
    const CLpOptions options = m_options;
    const CString advanced = m_advancedBasisName, optimal = m_optimalBasisName;
    if (!ReadMpsFile(BuildPath(runfiles::kMatrix), IsMipForm()))
        Abort("During %s\n%s", "mpsread", (LPCTSTR)LastError());
    // The options belong to this step's file, whatever the reader reset.
    m_options = options;
    m_advancedBasisName = advanced;
    m_optimalBasisName = optimal;
    Warning("Selected objective sense: MAXIMIZE\n");
    setupRowXref();
    // Can only be worked out once the rows are read: ICMAX 0 with 500 rows becomes 50000. An unset
    // ICMAX is left for SetParameters to handle.
    if (m_options.ICMAX == 0)
        m_options.ICMAX = 100 * m_nRows;
    WritePenaltyFile();
}

// Runs after the update files and before any relaxing, so the saved problem carries the updates
// and still has its integer types for a later MIPSOLVE.
void CPlexSolver::PrepareLoadedProblem()
{
    // The row-record cross reference of the solution writer, kept while
    // the run does not use the SLP solver.
    if (CurrentModelSettings().m_UseQlavOn.GetValue() == 0 && !RowRecordIndex().IsAllocated())
        RowRecordIndex().Allocate(m_nRows + m_nFreeRows);
    m_support.AdjustLastBasisOption();
    // A nonzero range value makes the row a ranged one whatever its sense was; this is done before
    // saving so that the next step restores it that way.
    for (int i = 0; i < m_nRows; ++i)
        if (m_rngval[i] != 0)
            m_sense[i] = 'R';
    // WINDUP leaves the saved problem as it found it.
    if (m_step != SolveStep::Windup && !saveLpcommon(SavedProblemPath()))
        Abort("During %s: %s", "saveLpcommon", (LPCTSTR)LastError());
}

void CPlexSolver::RelaxIntegerColumns()
{
    for (int j = 0; j < m_nCols; ++j)
    {
        // The binary type implies the bounds 0 and 1, so they are written out before the type is
        // dropped. General integer columns already carry theirs, and semi-continuous columns are
        // left alone.
        if (m_ctype[j] == lp::kBinary)
        {
            m_lb[j] = 0;
            m_ub[j] = 1;
        }
        if (m_ctype[j] == lp::kBinary || m_ctype[j] == lp::kInteger)
            m_ctype[j] = lp::kContinuous;
    }
}

// On a restored problem the basis of the previous step takes precedence over the advanced basis
// named in the options. A freshly read problem ignores BASIS.DAT, and with neither at hand no
// basis is read.
void CPlexSolver::LoadStartingBasis()
{
    if (m_bRestored && ModelFileExists(*this, "BASIS.DAT"))
        ReadLoadBasis(BuildPath("BASIS.DAT"), 0);
    else if (!m_advancedBasisName.IsEmpty())
        ReadLoadBasis(BuildPath(m_advancedBasisName), 1);
}

int CPlexSolver::SolveMipStep(bool mipOrder)
{
    if (mipOrder)
        Warning("\n%s\n", "MIPORD file loaded");
    m_support.WatchSolve(true);
    const int error = OptimizeMip();
    m_support.EndIfStopRequested();
    // Codes 1 to 99 end the run quietly with 0 for the caller to act on; other nonzero codes, such
    // as negative ones or 100 and above, abort with an exception.
    if (error >= 1 && error <= 99)
    {
        Warning("%s\n%s\n", "Problems during optimization", "Run aborted");
        return 0;
    }
    if (error)
        Abort("%s (code %d)", (LPCTSTR)m_support.FailedSolveText(), error);
    StatusText();
    if (!IsUsableMipStatus(m_status))
    {
        Warning("Run aborted\n");
        return 0;
    }
    // Integer columns are fixed at whole numbers: a value within the
    // integrality tolerance of one would otherwise carry its fraction into
    // the fixed LP's objective and activities.
    std::vector<double> x = Solver().ColValues();
    for (int j = 0; j < m_nCols && j < static_cast<int>(x.size()); ++j)
        if (m_ctype[j] == lp::kInteger || m_ctype[j] == lp::kBinary)
            x[j] = std::floor(x[j] + 0.5);
    SolveFixedMip(x);
    // Save the problem as read, with the integer columns fixed.
    if (!restoreLpcommon(SavedProblemPath()))
        Abort("During %s: %s", "restoreLpcommon", (LPCTSTR)LastError());
    FixMip(x);
    if (!saveLpcommon(SavedProblemPath()))
        Abort("During %s: %s", "saveLpcommon", (LPCTSTR)LastError());
    return 1;
}

// Changes the model inside the solver only: m_ctype must still show the integer types here, as it
// tells which columns to fix. Semi-continuous columns are fixed at their value too, unlike in
// FixMip, where a running one keeps its bounds.
void CPlexSolver::SolveFixedMip(const std::vector<double>& x)
{
    // The LP with the integer columns fixed at their values gives the duals.
    for (int j = 0; j < m_nCols; ++j)
        if (m_ctype[j] != lp::kContinuous)
        {
            Solver().SetColType(j, lp::kContinuous);
            Solver().SetColBounds(j, x[j], x[j]);
        }
    // Comes after the column loop so that the zero bounds win for a column that is both integer
    // and a set member. With a tolerance of 1e-6 a member at 5e-7 is held at 0, one at 0.3 is not.
    for (int k = 0; k < static_cast<int>(m_sosInd.size()); ++k)
    {
        const int j = m_sosInd[k];
        if (j >= 0 && j < m_nCols && x[j] <= m_feasibilityTolerance)
            Solver().SetColBounds(j, 0, 0);
    }
    if (OptimizeLp(lp::LpMethod::Primal))
        Abort("During %s", "chgprobtype");
    if (!WriteBasisFile(BuildPath("BASIS.DAT")))
        Abort("During %s\n%s", "mbasewrite", (LPCTSTR)LastError());
    if (!FetchSolution())
        Abort("Allocating memory");
    m_rawStatus = m_status;
    if (m_status == PLEX_OPTIMAL_UNSCALED_INFEASIBLE)
        m_status = PLEX_OPTIMAL;
    WriteSolutionFile();
}

// Network extraction is named in the log only: method 2 runs as primal and method 3 as dual
// simplex. Once the recursion pass is done, 2 and 3 fall back to primal simplex, while 1 stays
// dual.
lp::LpMethod CPlexSolver::ChooseLpMethod()
{
    const int imethod = m_options.IMETHOD;
    const bool recursionDone = AppSession().RecursionPassDone();
    lp::LpMethod method = lp::LpMethod::Primal;
    const char* methodText = "Using primal simplex method";
    if (m_step == SolveStep::MipSolve)
        ; // a MIP step without integer columns or sets: primal simplex
    else if (imethod == 1)
    {
        method = lp::LpMethod::Dual;
        methodText = "Using dual simplex method";
    }
    else if (imethod == 2 && !recursionDone)
        methodText = "Using primal network extraction method";
    else if (imethod == 3 && !recursionDone)
    {
        method = lp::LpMethod::Dual;
        methodText = "Using dual network extraction method";
    }
    else if (imethod == 4 && m_step == SolveStep::MipModel && !recursionDone)
    {
        method = lp::LpMethod::Barrier;
        methodText = "Using barrier method";
    }
    else if (imethod == 4 && m_step != SolveStep::MipModel && m_step != SolveStep::MipSolve &&
             AppSession().SolveCount() < CurrentModelSettings().m_MAXBAR.GetValue())
    {
        method = lp::LpMethod::Barrier;
        methodText = "Using barrier method";
    }
    PrintOptimizationMethod(methodText);
    return method;
}

int CPlexSolver::SolveLpStep()
{
    const int error = OptimizeLp(ChooseLpMethod());
    if (error)
        Abort("%s (code %d)", (LPCTSTR)m_support.FailedSolveText(), error);
    SolveAfterPresolveVerdict();

    // WINDUP skips the status text and the basis file, so BASIS.DAT stays as the last real
    // optimization left it.
    if (m_step != SolveStep::Windup)
    {
        StatusText();
        if (!WriteBasisFile(BuildPath("BASIS.DAT")))
            Abort("During %s\n%s", "mbasewrite", (LPCTSTR)LastError());
        NoteUnmetLimits(*this, m_status == PLEX_INFEASIBLE);
    }
    FetchSolution();
    m_rawStatus = m_status;
    if (m_status == PLEX_OPTIMAL_UNSCALED_INFEASIBLE)
        m_status = PLEX_OPTIMAL;

    if (m_step == SolveStep::Windup)
    {
        WriteSolutionFile();
        StoreRangeTables();
        WriteTrancolReports();
        return m_status;
    }
    // The named basis is written when ILAST asks for it, or without asking when the problem was
    // freshly read in this step.
    if (!m_optimalBasisName.IsEmpty() && (m_options.ILAST >= 1 || !m_bRestored))
    {
        if (!WriteBasisFile(BuildPath(m_optimalBasisName)))
            Abort("During %s\n%s", "mbasewrite", (LPCTSTR)LastError());
        Warning("\n%s\n\n", "BASIS file written");
    }
    WriteSolutionFile();
    PrintStepTime("End optimization       ");
    return m_status;
}

int CPlexSolver::Solve(const char* modelDirectory, const char* listing, const char* keyword, bool fixedMip)
{
    ShowOptimizingStatus();
    // Declared outside the try block, so it is destroyed on each way out, including after a caught
    // exception.
    CSolveStepSupport::CEndOfStep end(m_support);
    try
    {
        StepSetup(modelDirectory, listing, keyword);
        // The saved problem file alone decides between going on from an earlier step and starting
        // from the matrix file.
        if (ModelFileExists(*this, kSavedProblemFile))
        {
            RestoreSavedProblem(fixedMip);
            ApplyUpdateFiles();
        }
        else
            ReadMatrixFile();
        PrepareLoadedProblem();
        // A load step ends here: the problem is already saved for the next step, and the empty
        // solution file stands in for a result.
        if (m_step == SolveStep::Load || m_step == SolveStep::MipLoad)
        {
            WriteNullSolutionFile();
            printStats();
            return 1;
        }
        if (!m_bRestored)
            printStats();

        // Must follow PrepareLoadedProblem; relaxing earlier would save the columns as continuous
        // and lose their types for MIPSOLVE.
        if (m_step == SolveStep::MipModel)
            RelaxIntegerColumns();
        const bool mipOrder = m_step == SolveStep::MipSolve && ModelFileExists(*this, runfiles::kMipOrder) &&
                              ReadOrderFile(BuildPath(runfiles::kMipOrder));
        if (!LoadProblem(IsMipForm() && m_step != SolveStep::MipModel))
            Abort("During %s\n%s", "CPXcopylpwnames", (LPCTSTR)LastError());
        SetParameters();
        const bool recursionDoneAtStart = AppSession().RecursionPassDone();
        // Integer, binary and semi-continuous columns make the integer solve.
        const int numInt = IsMipForm()
                               ? GetNumInt() + GetNumBin() +
                                     static_cast<int>(std::count(m_ctype.begin(), m_ctype.end(), lp::kSemiContinuous))
                               : 0;
        LoadStartingBasis();
        // SAVESVF: the step's problem in the LP solver's own save format.
        if (CurrentModelSettings().m_SAVESVF.GetValue() != 0 && !SaveModelFile(BuildPath(kSolverSaveFile)))
            Abort("During %s\n%s", "saveModel", (LPCTSTR)LastError());
        if (!recursionDoneAtStart && std::getenv("KRL_VRK"))
            WriteVrkMpsProb();
        if (m_step != SolveStep::Windup)
            PrintStepTime("Start optimization     ");
        AppSession().SetSolveCount(AppSession().SolveCount() + 1);

        // Special ordered sets alone are enough for the integer search. A MIPSOLVE without sets or
        // integer columns is solved as an LP, where ChooseLpMethod picks primal simplex.
        if (m_step == SolveStep::MipSolve && (numInt > 0 || m_nSos > 0))
            return SolveMipStep(mipOrder);
        return SolveLpStep();
    }
    catch (CUserException* e)
    {
        e->Delete();
        return m_status;
    }
}
