/*
 * Runs one solve step of a model from its files to its results. Solve takes the problem either
 * from the saved problem file, with the update files applied, or from the matrix file; it saves
 * that problem, passes the settings on, loads the solver and a starting basis, and then runs an LP
 * or a mixed-integer search. The methods share the problem arrays, m_step and m_lpStatus, so their
 * order matters: the step must be known before the problem is read, and the problem loaded before
 * a basis is. A CUserException thrown on the way ends the step with the status reached so far.
 */
#include "solvers/XpressSolver.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "formats/MatrixDump.h"
#include "formats/PenaltyFile.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/afx/Exception.h"
#include "solvers/DriverMatrixView.h"
#include "solvers/ModifyUpdate.h"
#include "solvers/SimulatorUpdates.h"
#include "solvers/StepUpdateFiles.h"
#include "solvers/UnmetLimits.h"

#include <cstdlib>

#include <cmath>
#include <cstdarg>
#include <cstring>

namespace
{

// A setting of exactly 1e30 means it was not given; the comparison has no tolerance, so 1e29
// counts as a given value.
bool IsSet(double v)
{
    return v != 1e30;
}

CString Fmt(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString text = FormatArgs(format, args);
    va_end(args);
    return text;
}

} // namespace

CXpressSolver::CXpressSolver() : m_support(*this)
{
    m_versionText = AppSession().ProgramVersionText();
}

CXpressSolver::~CXpressSolver() = default;

CString CXpressSolver::GetVersionText()
{
    return CString(lp::LpSolver::Version());
}

// Callers pass paths and solver messages as arguments to "%s", not as the format itself, so that a
// percent sign in them is not read as a conversion. CString arguments need the LPCTSTR cast
// because they go through a variable argument list.
void CXpressSolver::Abort(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatArgs(format, args);
    va_end(args);
    m_support.Abort(text);
}

void CXpressSolver::Warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatArgs(format, args);
    va_end(args);
    m_support.Warning(text);
}

void CXpressSolver::WriteLogLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatArgs(format, args);
    va_end(args);
    m_support.LogLine(text);
}

// Sets m_step, on which the later methods branch, so Solve calls this before it reads or restores
// a problem.
void CXpressSolver::StepSetup(const char* modelDirectory, const char* listing, const char* keyword)
{
    m_step = m_support.Begin(modelDirectory, listing, keyword, "OPTWARN.LST");
}

void CXpressSolver::ReadOptions()
{
    CString error;
    if (!ReadOptionFile(
            *this, false, [this](const CString& note) { WriteLogLine("%s", (LPCTSTR)note); }, error))
        Abort("%s", (LPCTSTR)error);
}

void CXpressSolver::PrintStepTime(const char* text)
{
    m_support.PrintStepTime(text);
}

void CXpressSolver::PrintOptimizationMethod(const char* text)
{
    m_support.PrintOptimizationMethod(text);
}

// Hands the settings over in two forms: numbered controls through SetControl, and the options in
// n, which take effect only with SetSolverOptions at the end. n starts from the solver's current
// options, so a setting that was not given keeps the value already there.
void CXpressSolver::SetControls()
{
    const CModelSettingValues& s = CurrentModelSettings();
    lp::LpOptions n = Solver().Options();
    // Without a given limit it is ten iterations a row but at least 100000: 5000 rows give 100000
    // and 20000 rows give 200000.
    double itlim = s.m_MAXLPITER.GetValue();
    if (itlim == 1e30)
        itlim = std::max(10.0 * m_nRows, 100000.0);
    // The limit is cut to the largest int before the cast below, since converting a larger double
    // to int is undefined: 3e9 becomes 2147483647.
    itlim = std::min(std::trunc(itlim), 2147483647.0);
    SetControl(8007, itlim);
    n.iterationLimit = static_cast<int>(itlim);
    SetControl(8275, s.m_MAXSCALEFACTOR.GetValue());
    SetControl(8326, 0);
    SetControl(8009, s.m_ITRLOG.GetValue());
    SetControl(8012, s.m_CRASH.GetValue());
    SetControl(8138, s.m_CUTSTRAT.GetValue());
    // Cut strategy 0: no cuts in the MIP search.
    n.cuts = s.m_CUTSTRAT.GetValue() != 0;
    SetControl(8013, s.m_IPHSF.GetValue());
    // The tolerance is also kept in a member, because the solution file's header and the status of
    // its records use it.
    if (IsSet(s.m_ZTCOST.GetValue()))
    {
        SetControl(7006, s.m_ZTCOST.GetValue());
        m_optimalityTolerance = s.m_ZTCOST.GetValue();
    }
    if (IsSet(s.m_ZTOLZE.GetValue()))
    {
        SetControl(7003, s.m_ZTOLZE.GetValue());
        m_feasibilityTolerance = s.m_ZTOLZE.GetValue();
    }
    if (IsSet(s.m_ZTETA.GetValue()))
        SetControl(7007, s.m_ZTETA.GetValue());
    // The 1e30 of a setting not given fails this test too, so IsSet is not needed.
    if (s.m_ZTOLPV.GetValue() <= 1e-6)
        SetControl(7002, s.m_ZTOLPV.GetValue());
    SetMipControls(n);
    // The solver's infeasibility trace (ITRACE) has no counterpart in the LP
    // layer: the run log names the setting as not used when it is set.
    const int presolve = s.m_IFPRES.GetValue() ? -1 : 0;
    SetControl(8011, presolve);
    n.presolve = presolve != 0;
    SetControl(7042, 0.01);
    SetControl(8090, 1);
    SetControl(8278, s.m_PARALLElMIP.GetValue() ? -1 : 1);
    SetControl(8079, s.m_PARALLElMIP.GetValue() ? -1 : 1);
    SetSolverOptions(n);
}

// Adds the search settings to the caller's n, which the caller must still apply. The node and
// solution limits use -1000000 for "not given" and the real-valued settings 1e30; in either case
// both the control and the option stay as they were.
void CXpressSolver::SetMipControls(lp::LpOptions& n)
{
    const CModelSettingValues& s = CurrentModelSettings();
    if (s.m_MAXNOD.GetValue() != -1000000)
    {
        SetControl(8018, s.m_MAXNOD.GetValue());
        n.nodeLimit = s.m_MAXNOD.GetValue();
    }
    SetControl(8026, s.m_NDSEL1.GetValue());
    n.nodeSelection = lp::XpressNodeSelection(s.m_NDSEL1.GetValue());
    SetControl(8027, s.m_NDSEL2.GetValue());
    // With GPRINT 4 the control takes the negated node interval: a PrintNthNode of 100 gives -100.
    // Otherwise it takes GPRINT itself.
    SetControl(8028, s.m_GPRINT.GetValue() == 4 ? -s.m_PrintNthNode.GetValue() : s.m_GPRINT.GetValue());
    if (s.m_MAXSOL.GetValue() != -1000000)
    {
        SetControl(8021, s.m_MAXSOL.GetValue());
        n.solutionLimit = s.m_MAXSOL.GetValue();
    }
    if (IsSet(s.m_N_OPTCR.GetValue()))
    {
        SetControl(7020, s.m_N_OPTCR.GetValue());
        n.relativeGap = s.m_N_OPTCR.GetValue();
    }
    if (IsSet(s.m_N_OPTCA.GetValue()))
    {
        SetControl(7019, s.m_N_OPTCA.GetValue());
        n.absoluteGap = s.m_N_OPTCA.GetValue();
    }
    if (IsSet(s.m_ZTOLIS.GetValue()))
    {
        SetControl(7009, s.m_ZTOLIS.GetValue());
        n.integerTolerance = s.m_ZTOLIS.GetValue();
    }
    if (IsSet(s.m_CUTOFF.GetValue()))
    {
        SetControl(7013, s.m_CUTOFF.GetValue());
        n.cutoff = s.m_CUTOFF.GetValue();
    }
    if (IsSet(s.m_ZTOLRI.GetValue()))
        SetControl(7047, s.m_ZTOLRI.GetValue());
}

void CXpressSolver::ApplyModifyFile()
{
    CModifyUpdateContext context;
    context.warning = [this](const CString& text) { Warning("*** %s\n", (LPCTSTR)text); };
    context.log = [this](const CString& text) { WriteLogLine("%s", (LPCTSTR)text); };
    context.stepTime = [this](const char* text) { PrintStepTime(text); };
    CString abortText;
    if (!ApplyModifyToXpress(*this, context, abortText))
        Abort("%s", (LPCTSTR)abortText);
    // The penalties as the case's changes left them (a case may change a
    // penalty's cost): the results read them from this file.
    WritePenaltyFile();
}

// The solve count is raised only after the basis is loaded, so the solve about to run is number
// SolveCount() + 1. With BASISOFF 3, solves 1 and 2 start without the basis and solve 3 is the
// first to read it. Mode 1 also reports the file; mode 0 reads it silently.
void CXpressSolver::ReadLoadBasis(const CString& path, int mode)
{
    if (AppSession().SolveCount() + 1 < CurrentModelSettings().m_BASISOFF.GetValue())
        return;
    if (!ReadBasisFile(path))
        Abort("During %s\n%s", "basisin", (LPCTSTR)LastError());
    if (mode == 1)
        Warning("\n%s\n\n", (LPCTSTR)Fmt("BASIS file %s loaded", (LPCTSTR)path));
}

void CXpressSolver::WriteBasis(const CString& path)
{
    if (!WriteBasisFile(path))
        Abort("During %s\n%s", "basisout", (LPCTSTR)LastError());
}

// The return value tells only whether the solve call failed; how the solve ended is in m_lpStatus
// or m_mipStatus, which callers must check as well. A stop request is dealt with before the caller
// sees any result.
int CXpressSolver::Optimize(const char* flags)
{
    m_support.WatchSolve(false);
    const int error = Maxim(flags);
    m_support.EndIfStopRequested();
    return error;
}

// Works in place, so it must run exactly once after the duals are fetched: a second call would
// turn the signs back.
void CXpressSolver::NegateDuals()
{
    for (double& d : m_pi)
        d = -d;
}

void CXpressSolver::WritePenaltyFile()
{
    m_support.WritePenaltyFile(CDriverMatrixView(*this).View());
}

void CXpressSolver::WriteVrkMpsProb()
{
    m_support.WriteVrkMpsProb(CDriverMatrixView(*this).View());
}

// Turns the integer solution x into bounds, in the arrays and in the solver alike, so that the
// next solve is a plain LP around it. The entities are listed and the old bounds handed to
// RememberIntegerSolution first, because the loop below overwrites both bounds and column types. x
// needs a value for each column.
void CXpressSolver::FixMip(const std::vector<double>& x)
{
    // The global entities: integer, binary and semi-continuous columns.
    std::vector<int> entities;
    for (int j = 0; j < m_nCols; ++j)
        if (m_colType[j] != lp::kContinuous)
            entities.push_back(j);
    m_support.RememberIntegerSolution(x, entities, std::vector<char>(entities.size(), 'B'), m_lb, m_ub,
                                      CurrentModelSettings().m_ZTOLIS.GetValue());
    for (int j : entities)
    {
        if (m_colType[j] == lp::kSemiContinuous)
        {
            // Its integer part is whether it runs: within its bounds (a
            // continuous column from now on), or at 0. Its value is not
            // rounded.
            if (SemiContinuousRuns(x[j], m_lb[j]))
                m_colType[j] = lp::kContinuous;
            else
                m_lb[j] = m_ub[j] = 0;
            Solver().SetColBounds(j, m_lb[j], m_ub[j]);
            continue;
        }
        // Rounds to the nearest whole number, for negative values too: 2.9999999 gives 3 and -1.2
        // gives floor(-0.7) = -1.
        const double v = std::floor(x[j] + 0.5);
        m_lb[j] = m_ub[j] = v;
        Solver().SetColBounds(j, v, v);
    }
    const double ztolze = CurrentModelSettings().m_ZTOLZE.GetValue();
    for (int j : m_sosInd)
        if (j >= 0 && j < m_nCols && x[j] < 1.1 * ztolze)
        {
            m_lb[j] = m_ub[j] = 0;
            Solver().SetColBounds(j, 0, 0);
        }
}

bool CXpressSolver::IsMipForm() const
{
    return m_step == SolveStep::MipLoad || m_step == SolveStep::MipModel || m_step == SolveStep::MipSolve;
}

// The fixed bounds go into the arrays alone, since Solve loads the solver from them later. Indexes
// beyond the restored problem's columns are passed over.
void CXpressSolver::RestoreSavedProblem(bool fixedMip)
{
    if (!restoreLpcommon(BuildPath(kSavedProblemFile)))
        Abort("During %s: %s", "restoreLpcommon", (LPCTSTR)LastError());
    if (m_step == SolveStep::MipSolve && fixedMip)
    {
        for (const CFixedMipVariable& v : FixedMipVariables().m_items)
            if (v.m_index >= 0 && v.m_index < m_nCols)
            {
                m_lb[v.m_index] = v.m_lower;
                m_ub[v.m_index] = v.m_upper;
            }
    }
}

void CXpressSolver::ApplyUpdateFiles()
{
    ApplyStepUpdateFiles(*this);
}

// Returns false only when the matrix exceeds the row or column limit, and Solve then returns 0;
// the other failures go to Abort.
bool CXpressSolver::ReadMatrixFile()
{
    m_bRestored = FALSE;
    m_entryLimit = AppSession().MatrixEntryLimit();
    if (!legalMpsFile())
        Abort("%s", kCorruptMatrixText);
    setReadLimits();
    // The new matrix does not start from an old BASIS.DAT: LoadStartingBasis reads that file only
    // for a restored problem, and the solve writes a new one.
    DeleteModelFile(*this, "BASIS.DAT");
    WriteLogLine("\f");
    const CString version = GetVersionText();
    AppSession().SetOptimizerVersionText(version);
    // The solve sequence is the XPRESS path's; the solver behind it is CLP.
    const CString quor = m_versionText.IsEmpty() ? AppSession().Version() : m_versionText;
    Warning("QUOR%s%s solves with %s\n", quor.IsEmpty() ? "" : " version ", (LPCTSTR)quor, (LPCTSTR)version);
    ReadOptions();
    // The options and basis names just read are kept aside and put back after ReadProblem, so that
    // they hold whatever the read does to these members.
    const CLpOptions options = m_options;
    const CString advanced = m_advancedBasisName, optimal = m_optimalBasisName;
    if (!ReadProblem(BuildPath(runfiles::kMatrix), IsMipForm()))
        Abort("During input\n%s", (LPCTSTR)LastError());
    m_options = options;
    m_advancedBasisName = advanced;
    m_optimalBasisName = optimal;
    // Later this makes Solve print the statistics and lets SolveLpStep save the named optimal
    // basis even when ILAST is 0.
    m_problemRead = true;
    const CModelSettingValues& settings = CurrentModelSettings();
    const int rowLimit = settings.m_LPMatrixRows.GetValue(), colLimit = settings.m_LPMatrixColumns.GetValue();
    // The limits themselves are allowed: 5000 rows pass a limit of 5000 and 5001 do not.
    if (m_nRows > rowLimit || m_nCols > colLimit)
    {
        ShutDown();
        CString text;
        text.Format("*** %s\n", "ERROR. LP Matrix Row/Column Count Exceeded.");
        WriteRunMessage(text, RUNMSG_ERROR);
        text.Format("*** Rows=%d Max Rows=%d, Columns=%d Max Columns=%d.\n", m_nRows, rowLimit, m_nCols, colLimit);
        WriteRunMessage(text, RUNMSG_ERROR);
        text.Format("*** %s\n", "Increase LP Size Limit in General Setting.");
        WriteRunMessage(text, RUNMSG_ERROR);
        return false;
    }
    Warning("Selected objective sense: MAXIMIZE\n");
    WritePenaltyFile();
    return true;
}

void CXpressSolver::PrepareLoadedProblem()
{
    m_support.AdjustLastBasisOption();
    // Rows with a finite range become type R, which WriteRowRecords needs to give them two limits.
    // This comes before the save so that the saved problem is taken with these types.
    for (int i = 0; i < m_nRows; ++i)
        if (m_range[i] != 0 && m_range[i] < 1e20 && m_rowType[i] != 'N')
            m_rowType[i] = 'R';
    if (m_step != SolveStep::Windup && !saveLpcommon(BuildPath(kSavedProblemFile)))
        Abort("During %s: %s", "saveLpcommon", (LPCTSTR)LastError());
}

// Solve takes the search path only when this is true, so column types still waiting in
// m_colTypeChanges count as well as those already in m_colType.
bool CXpressSolver::HasGlobalEntities() const
{
    bool hasEntities = false;
    for (char t : m_colType)
        hasEntities = hasEntities || t != lp::kContinuous;
    for (auto [j, t] : m_colTypeChanges)
        hasEntities = hasEntities || t != lp::kContinuous;
    return hasEntities || m_nSos > 0;
}

// The basis of the previous solve comes before the named one, but only for a restored problem.
// When neither is there, no basis is read.
void CXpressSolver::LoadStartingBasis()
{
    if (m_bRestored && ModelFileExists(*this, "BASIS.DAT"))
        ReadLoadBasis(BuildPath("BASIS.DAT"), 0);
    else if (!m_advancedBasisName.IsEmpty())
        ReadLoadBasis(BuildPath(m_advancedBasisName), 1);
}

// Solves three times: the relaxation, the integer search, and the LP with the integer columns
// fixed, which supplies the basis and duals that are written out. Returns 1, or 0 when the search
// ends without a solution; unlike in SolveLpStep, a relaxation that is not optimal goes to Abort.
int CXpressSolver::SolveGlobalStep(bool mipOrder)
{
    lp::LpOptions o = Solver().Options();
    o.presolve = CurrentModelSettings().m_IFPRES.GetValue() != 0;
    // The step solves the fixed LP of the search's integer columns itself:
    // the search need not solve it for each solution it finds.
    o.checkSolutions = false;
    SetSolverOptions(o);
    SetControl(8011, o.presolve ? -1 : 0);
    if (mipOrder)
        Warning("\n%s\n", "MIPORD file loaded");
    // The relaxation first: it must be feasible.
    if (Optimize("p"))
        Abort("%s", (LPCTSTR)m_support.FailedSolveText());
    if (m_lpStatus != XLP_OPTIMAL)
    {
        if (m_lpStatus == XLP_INFEASIBLE)
            Abort("%s \n%s %s", "During optimize.", "Problem is infeasible.",
                  (LPCTSTR)Fmt("XPRS_LPSTATUS error code = %d", m_lpStatus));
        Abort("%s %s", "During optimize.", (LPCTSTR)Fmt("XPRS_LPSTATUS error code = %d", m_lpStatus));
    }
    if (Optimize("pg"))
        Abort("%s", (LPCTSTR)m_support.FailedSolveText());
    // Stored now, because the fixed LP below is another solve with an objective value of its own.
    AppSession().SetMipObjective(m_objValue);
    // A solution not proved optimal is enough to go on, as when a node limit ends the search.
    if (m_mipStatus != XMIP_SOLUTION && m_mipStatus != XMIP_OPTIMAL)
    {
        Warning("Run aborted\n");
        return 0;
    }
    if (!GetMipSol())
        Abort("Getting solution");
    // The search takes its integer solutions as found: the integer columns
    // at the whole numbers they lie within the tolerance of, as a check of
    // the solution would have fixed them.
    std::vector<double> x = m_x;
    // Semi-continuous values stay as found, because FixMip judges from them whether the column
    // runs.
    for (int j = 0; j < m_nCols && j < static_cast<int>(x.size()); ++j)
        if (m_colType[j] == lp::kInteger || m_colType[j] == lp::kBinary)
            x[j] = std::floor(x[j] + 0.5);
    // The fixed problem: the integer columns at their rounded values, as an LP.
    for (int j = 0; j < m_nCols; ++j)
        if (m_colType[j] != lp::kContinuous)
            Solver().SetColType(j, lp::kContinuous);
    // The solver's columns are continuous by now, but m_colType still holds the earlier types;
    // FixMip needs them to find the columns to fix.
    FixMip(x);
    if (Optimize("pl"))
        Abort("%s", (LPCTSTR)m_support.FailedSolveText());
    WriteBasis(BuildPath("BASIS.DAT"));
    if (!GetLpSol())
        Abort("Getting solution");
    NegateDuals();
    WriteSolutionFile();
    // Replaces the copy PrepareLoadedProblem saved before the solve, now that FixMip has changed
    // the bounds.
    if (!saveLpcommon(BuildPath(kSavedProblemFile)))
        Abort("During %s: %s", "saveLpcommon", (LPCTSTR)LastError());
    return 1;
}

const char* CXpressSolver::ChooseLpFlags()
{
    const CModelSettingValues& settings = CurrentModelSettings();
    const int nialg = settings.m_NIALG.GetValue();
    if (nialg == 2)
    {
        PrintOptimizationMethod("Using dual simplex method");
        return "dl";
    }
    // The count already includes this solve: with MAXNEWT 3, solves 1 and 2 use the barrier method
    // and solve 3 falls through to primal simplex.
    if (nialg == 4 && AppSession().SolveCount() < settings.m_MAXNEWT.GetValue())
    {
        PrintOptimizationMethod("Using Newton-Barrier method");
        return "bl";
    }
    PrintOptimizationMethod("Using primal simplex method");
    return "pl";
}

// An infeasible or unbounded LP is a result here, not a failure: the files are still written and
// the status goes back to the caller.
int CXpressSolver::SolveLpStep()
{
    if (Optimize(ChooseLpFlags()))
        Abort("%s", (LPCTSTR)m_support.FailedSolveText());
    if (m_step != SolveStep::Windup)
    {
        WriteBasis(BuildPath("BASIS.DAT"));
        NoteUnmetLimits(*this, m_lpStatus == XLP_INFEASIBLE);
    }
    // The result is not tested: HaveSolutionValues decides later whether the records carry values
    // or zeros.
    GetLpSol();
    NegateDuals();
    // A windup writes range tables and reports in place of the solution file, and saves no basis.
    if (m_step == SolveStep::Windup)
    {
        StoreRangeTables();
        WriteTrancolReports();
        return m_lpStatus;
    }
    if (!m_optimalBasisName.IsEmpty() && (m_options.ILAST > 0 || m_problemRead))
    {
        const CString path = BuildPath(m_optimalBasisName);
        WriteBasis(path);
        Warning("\n%s\n\n", (LPCTSTR)Fmt("BASIS file %s saved", (LPCTSTR)path));
    }
    WriteSolutionFile();
    PrintStepTime("End optimization       ");
    return m_lpStatus;
}

// Returns 0 when the matrix is too large or the search finds no solution, 1 after a load step or a
// finished search, and the LP status after an LP step.
int CXpressSolver::Solve(const char* modelDirectory, const char* listing, const char* keyword, bool fixedMip)
{
    ShowOptimizingStatus();
    // Declared outside the try block, so that its destructor runs on each return, including the
    // one from the catch block.
    CSolveStepSupport::CEndOfStep end(m_support);
    try
    {
        StepSetup(modelDirectory, listing, keyword);
        m_problemRead = false;
        if (ModelFileExists(*this, kSavedProblemFile))
        {
            RestoreSavedProblem(fixedMip);
            ApplyUpdateFiles();
        }
        else if (!ReadMatrixFile())
            return 0;
        PrepareLoadedProblem();
        if (m_step == SolveStep::Load || m_step == SolveStep::MipLoad)
        {
            // Set before the file is written, because the header takes its problem status from it.
            m_lpStatus = XLP_NOT_STARTED;
            WriteNullSolutionFile();
            printStats();
            return 1;
        }
        if (m_problemRead)
            printStats();

        SetControls();
        // Steps other than MipSolve go through the LP path even when the problem has integer
        // columns.
        const bool global = m_step == SolveStep::MipSolve && HasGlobalEntities();
        bool mipOrder = false;
        if (global && ModelFileExists(*this, runfiles::kMipOrder))
        {
            if (!ReadDirectives(BuildPath(runfiles::kMipOrder)))
                Abort("Reading directives file %s\n%s", (LPCTSTR)BuildPath(runfiles::kMipOrder), (LPCTSTR)LastError());
            mipOrder = true;
        }
        if (!(global ? LoadGlobal() : LoadLp()))
            Abort("During %s\n%s", "XPRSloadlp", (LPCTSTR)LastError());
        SetControls();
        LoadStartingBasis();
        // SAVESVF: the step's problem in the LP solver's own save format,
        // with the sense every solve of this path takes.
        if (CurrentModelSettings().m_SAVESVF.GetValue() != 0)
        {
            Solver().SetObjSense(lp::ObjSense::Maximize);
            if (!SaveModelFile(BuildPath(kSolverSaveFile)))
                Abort("During %s\n%s", "saveModel", (LPCTSTR)LastError());
        }

        if (m_step != SolveStep::Windup)
            PrintStepTime("Start optimization     ");
        // Raised after the starting basis is read and before the solve: ReadLoadBasis therefore
        // adds 1 itself, while the tests on MAXPRES and MAXNEWT see the number of the present
        // solve.
        AppSession().SetSolveCount(AppSession().SolveCount() + 1);
        if (!AppSession().RecursionPassDone() && std::getenv("KRL_VRK"))
            WriteVrkMpsProb();
        // With MAXPRES 3, presolve is off from the third solve on. SolveGlobalStep sets presolve
        // afresh from IFPRES, so this acts on the LP step.
        if (AppSession().SolveCount() >= CurrentModelSettings().m_MAXPRES.GetValue())
        {
            lp::LpOptions o = Solver().Options();
            o.presolve = false;
            SetSolverOptions(o);
            SetControl(8011, 0);
        }
        return global ? SolveGlobalStep(mipOrder) : SolveLpStep();
    }
    catch (CUserException* e)
    {
        // The exception is caught by pointer and must be released here. The status returned is the
        // last one set, which may date from before the failure.
        e->Delete();
        return m_lpStatus;
    }
}
