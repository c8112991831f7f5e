#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "nonlinear/solve/SolveSx.h"

#include "appcore/AppSession.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/NotAvailable.h"
#include "appcore/RunLog.h"
#include "appcore/SolutionAnalyses.h"
#include "appcore/StatusDisplay.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "formats/RecursionFiles.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "model/QuorModelFile.h"
#include "nonlinear/generation/GenerateNexf.h"
#include "nonlinear/solve/QlavControlCallBack.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/QlavOptionsFile.h"
#include "nonlinear/solve/QlavTrancol.h"
#include "nonlinear/solve/Venk.h"
#include "nonlinear/solve/VenkSolutionNumbers.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "lib/slp/QLAV_Control.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace
{

const char kService[] = "The nonlinear solver";

// Paths in the model data's form ('\\' separators) as the file system has them.
std::string FsPath(const CString& path)
{
    std::string p = path.str();
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// VENK_FAST_CASE "0": every case generates its problem anew.
bool FastCaseMode()
{
    const char* value = std::getenv("VENK_FAST_CASE");
    return value != nullptr && std::string(value) == "0";
}

double Stored(double v)
{
    return v >= 1e20 ? 1e20 : v <= -1e20 ? -1e20 : v;
}

int RowStatus(double activity, double lower, double upper, char type)
{
    const double tol = 1e-7 * std::max(1.0, std::fabs(activity));
    if (type == 'N')
        return SOLSTAT_FREE;
    if (activity < lower - 1e-6 * std::max(1.0, std::fabs(lower)) ||
        activity > upper + 1e-6 * std::max(1.0, std::fabs(upper)))
        return SOLSTAT_INFEASIBLE;
    if (lower == upper)
        return SOLSTAT_FIXED;
    if (std::fabs(activity - upper) <= tol)
        return SOLSTAT_UPPER;
    if (std::fabs(activity - lower) <= tol)
        return SOLSTAT_LOWER;
    return SOLSTAT_BASIC;
}

// The case's numbered copies of its problem files (nexf005.Mps and
// nexf005.Qvt for case 5) when asked for; false, said on the run log, when a
// copy fails (the run then ends).
bool KeepNumberedCaseFiles(const std::string& folder, const CAssembledCase& current,
                           const CModelSettingValues& settings)
{
    if (settings.m_VENK_CaseSpecificNexfFilesOn.GetValue() == 0 && settings.m_SaveCaseMpsOn.GetValue() == 0)
        return true;
    CString stem;
    stem.Format("nexf%03d", current.m_nCase);
    for (const auto& [from, extension] :
         {std::pair<const char*, const char*>{"nexf.mps", ".Mps"}, {"nexf.qvt", ".Qvt"}})
    {
        std::string error;
        if (CopyFileAtomically(folder + "/" + from, folder + "/" + (stem + extension).str(), error, false))
            continue;
        CString line;
        line.Format(" Cannot copy %s to %s - Check if file is open", from, stem.GetString());
        WriteRunMessage(line, RUNMSG_ERROR);
        return false;
    }
    return true;
}

// What a solver log held when the run's solver log last took it: each case
// gets only its own part of the logs, which grow over a run.
std::map<std::string, std::uintmax_t>& CopiedLogBytes()
{
    static std::map<std::string, std::uintmax_t> copied;
    return copied;
}

// Appends what `path` gained since the last case to `out`, under its header;
// a missing or unreadable log leaves no trace.
void AppendLogFile(const std::string& path, std::ofstream& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::uintmax_t& copied = CopiedLogBytes()[path];
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return;
    // A log the solver started anew is taken from its beginning.
    if (static_cast<std::uintmax_t>(size) < copied)
        copied = 0;
    in.seekg(static_cast<std::streamoff>(copied));
    out << "\n\n --> Log File: " << path << " \n\n";
    out << in.rdbuf();
    copied = static_cast<std::uintmax_t>(size);
}

} // namespace

void ForgetCopiedSolverLogs()
{
    CopiedLogBytes().clear();
}

void ForgetCopiedSolverLog(const std::string& path)
{
    CopiedLogBytes().erase(path);
}

void AppendCaseSolverLogs(const CQuorModelFile& model, const CString& solverLog)
{
    const std::string path = FsPath(solverLog);
    std::error_code ec;
    if (path == "/dev/null" || !std::filesystem::exists(path, ec))
        return;
    std::ofstream out;
    OpenStreamNoFollow(out, path, true);
    if (!out)
        return;
    const CModelSettingValues& s = model.m_settings;
    if (s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 && s.m_VENK_MS_On.GetValue() != 0 &&
        s.m_QLAV_TraceLevel.GetValue() == 3)
    {
        out << "\n\n Cannot generate " << path << " \n"
            << "  since the TRACE level is set to HIGH for a Multi Start run \n\n";
        return;
    }
    SetStatusBarText("Generating " + solverLog);
    if (const CAssembledCase* current = GetCaseState().m_pCurrentCase)
    {
        CString header;
        header.Format("\nCASE %d: %s", current->m_nCase, current->m_strName.GetString());
        std::string line = header.str();
        line.resize(120, ' ');
        char commence[64];
        std::snprintf(commence, sizeof commence, "\n\nCOMMENCE PROCESSING CASE %3d \n", current->m_nCase);
        out << line << commence;
    }
    const std::string folder = FsPath(model.GetModelDirectory());
    if (s.m_VENK_Solver.GetValue() == 1)
    {
        AppendLogFile(folder + "/Conopt.log", out);
        return;
    }
    AppendLogFile(folder + "/QLAV_Control.log", out);
    if (s.m_QLAV_TraceLevel.GetValue() < 2)
        AppendLogFile(folder + "/QLAV_Report.log", out);
    else
        out << "\n\n Cannot write " << folder << "/QLAV_Report.log \n"
            << "  since the TRACE level is set to MEDIUM or HIGH \n\n";
    AppendLogFile(folder + (s.m_UseCplex.GetValue() != 0 ? "/Cplex.log" : "/Xpress.log"), out);
}

namespace
{
std::set<std::string> CalculatedQualityColumns(const CString& folder);
} // namespace

bool WriteNonlinearSolutionFile(const IQLAV_Control& control, int status, const CString& path, CString& error,
                                const std::vector<int>& blamedRows, const std::vector<int>& blamedColumns)
{
    auto blamed = [](const std::vector<int>& list, int i)
    { return std::find(list.begin(), list.end(), i) != list.end(); };
    const CSlpSolver* solver = control.Solver();
    IQVTMgr* store = nullptr;
    const_cast<IQLAV_Control&>(control).AttachToProblem(store);
    if (solver == nullptr || store == nullptr)
    {
        error = "no nonlinear solution to write";
        return false;
    }
    const auto& rows = store->Rows();
    const auto& cols = store->Columns();
    const int objective = store->FindRow("OBJFN") >= 0 ? store->FindRow("OBJFN") : store->ObjectiveRow();
    std::vector<double> activity, duals, x, reduced;
    control.GetRowActivities(activity);
    control.GetRowDuals(duals);
    control.GetColumnValues(x);
    control.GetReducedCosts(reduced);
    if (activity.size() != rows.size() || duals.size() != rows.size() || x.size() != cols.size() ||
        reduced.size() != cols.size())
    {
        error = "no nonlinear solution to write";
        return false;
    }
    // The objective's coefficient of each column (its linear term), and in a
    // model of periods its coefficient in the first period money row that
    // holds it (OBJFN00 + period ..., an equality carried into the objective
    // at the period's present-value factor), as the LP road's files give it:
    // the results take a column's money from there when the objective has none.
    std::vector<double> cost(cols.size(), 0.0), money(cols.size(), 0.0);
    std::vector<int> moneyRow(cols.size(), -1);
    const auto isMoneyRow = [&](int i)
    {
        const CQVTRow& r = rows[static_cast<std::size_t>(i)];
        return r.m_cType == 'E' && r.m_strName.size() > 7 && r.m_strName.compare(0, 7, "OBJFN00") == 0;
    };
    for (const CQVTTerm& t : store->Terms())
    {
        if (!t.IsLinear())
            continue;
        const auto j = static_cast<std::size_t>(t.m_nColumn);
        if (t.m_nRow == objective)
            cost[j] += t.m_dCoef;
        else if (t.m_nRow >= 0 && isMoneyRow(t.m_nRow) && (moneyRow[j] < 0 || t.m_nRow <= moneyRow[j]))
        {
            money[j] = t.m_nRow == moneyRow[j] ? money[j] + t.m_dCoef : t.m_dCoef;
            moneyRow[j] = t.m_nRow;
        }
    }

    // A calculated quality (PCALC) reaches the results from the recursion
    // file beside, as on the LP road, whose solution file has no column for
    // it: the solve's value goes there instead.
    const std::string where = path.str();
    const std::size_t slash = where.find_last_of("/\\");
    const std::set<std::string> calculated =
        CalculatedQualityColumns(CString(slash == std::string::npos ? "." : where.substr(0, slash).c_str()));
    const auto written = [&](const CQVTColumn& c) { return calculated.count(c.m_strName) == 0; };

    SolutionHeader header;
    header.rowRecords = static_cast<int>(rows.size()) + (objective < 0 ? 1 : 0);
    header.totalRecords = header.rowRecords + static_cast<int>(std::count_if(cols.begin(), cols.end(), written));
    header.nonzeros = static_cast<int>(store->Terms().size());
    header.iterations = solver->LpIterations();
    header.objective = solver->ObjectiveValue();
    header.SetProblemStatus(status == kSlpConverged   ? SolutionProblemStatus::Optimal
                            : status == kSlpUnbounded ? SolutionProblemStatus::Unbounded
                            : status == kSlpBreakersLeft || status == kSlpLpInfeasible
                                ? SolutionProblemStatus::Infeasible
                                : SolutionProblemStatus::Other);
    header.tolerance = 1e-7;
    CSolutionFileWriter w(SolutionLayout::Wide);
    w.WriteSolutionHeader(header);
    int index = 0;
    auto row = [&](int i)
    {
        const CQVTRow& r = rows[i];
        const double lo = r.GetLowerLimit(), up = r.GetUpperLimit();
        const double a = i == objective ? header.objective : activity[i];
        // The slack as the LP's solution files give it: the row's limit less
        // its activity (the collector decodes blend qualities from it).
        const double slack = r.m_cType == 'G' ? lo - a : up < 1e20 ? up - a : lo - a;
        const int st = i == objective          ? SOLSTAT_FREE
                       : blamed(blamedRows, i) ? SOLSTAT_UNBOUNDED
                                               : RowStatus(a, lo, up, r.m_cType);
        // The row's marginal value with the sign the LP road's files give
        // it: the solve's dual reversed, so that a limit worth loosening in
        // this maximised objective reads negative on both roads.
        w.WriteSoln(index++, r.m_strName.c_str(), st, a, r.m_cType == 'N' ? 0.0 : slack, Stored(lo), Stored(up),
                    duals[i] != 0 ? -duals[i] : 0.0, 0);
    };
    if (objective >= 0)
        row(objective);
    else
        w.WriteSoln(index++, "OBJFN", SOLSTAT_FREE, header.objective, 0, 0, 0, 0, 0);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (i != objective)
            row(i);
    for (std::size_t j = 0; j < cols.size(); ++j)
    {
        const CQVTColumn& c = cols[j];
        if (!written(c))
            continue;
        // A recursed quality (Q..., whose balance row R... the problem
        // holds) is stored as the LP road stores it: as the recursion's
        // error column R..., which the exact end leaves at 0. The quality
        // itself reaches the results from the recursion file.
        if (c.m_bQuality && c.m_strName.size() > 1 && c.m_strName[0] == 'Q')
        {
            const std::string error = "R" + c.m_strName.substr(1);
            const int balance = store->FindRow(error);
            if (balance >= 0 && rows[static_cast<std::size_t>(balance)].m_cType == 'E')
            {
                w.WriteSoln(index++, error.c_str(), SOLSTAT_BASIC, 0.0, 0.0, Stored(-1e30), Stored(1e30), 0.0, 0.0);
                continue;
            }
        }
        const int st = blamed(blamedColumns, static_cast<int>(j)) ? SOLSTAT_UNBOUNDED
                                                                  : RowStatus(x[j], c.m_dLower, c.m_dUpper, 'C');
        w.WriteSoln(index++, c.m_strName.c_str(), st, x[j], cost[j], Stored(c.m_dLower), Stored(c.m_dUpper), reduced[j],
                    money[j]);
    }
    return w.Save(path, error);
}

std::string RecursedQualityColumn(const std::string& recursionName, char periodCode)
{
    std::string name = recursionName;
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.size() < 2 || name[0] != 'R')
        return {};
    return "Q" + name.substr(1) + (periodCode == ' ' ? std::string() : std::string(1, periodCode));
}

namespace
{

// Calls `take` (item, value column, quality column) for every recursed
// quality of the file that has a value in that column.
template <class Take>
void ForEachRecursedQuality(const CRecursionFile& file, Take take)
{
    const std::size_t items = file.ItemCount();
    for (std::size_t k = 0; k < items && static_cast<std::int32_t>(k) < file.bounds[0]; ++k)
        for (std::size_t c = 0; c < file.columns.size(); ++c)
        {
            const std::string column = RecursedQualityColumn(file.firstNames[k], file.columns[c]);
            if (!column.empty() && CRecursionFile::HasValue(file.values[c * items + k]))
                take(k, c, column);
        }
}

// Calls `take` (item, value column, quality column) for every calculated
// quality of the file (a PCALC quality, its item named as the solve's
// column Q...) that has a value in that column.
template <class Take>
void ForEachCalculatedQuality(const CRecursionFile& file, Take take)
{
    const std::size_t items = file.ItemCount();
    const std::size_t first = static_cast<std::size_t>(std::max(0, file.bounds[0]));
    for (std::size_t k = first; k < items && static_cast<std::int32_t>(k) < file.bounds[1]; ++k)
    {
        std::string column = file.firstNames[k];
        column.erase(column.find_last_not_of(' ') + 1);
        if (column.size() < 2 || column[0] != 'Q')
            continue;
        for (std::size_t c = 0; c < file.columns.size(); ++c)
            if (CRecursionFile::HasValue(file.values[c * items + k]))
                take(k, c, column + (file.columns[c] == ' ' ? std::string() : std::string(1, file.columns[c])));
    }
}

// The engine's recursion writes single precision; a nonlinear solve's export
// leaves the double layout. Either is read; a file that fits neither is
// refused with the single layout's reason.
template <class File, class Read>
bool ReadEitherPrecision(const CString& path, File& file, CString& error, Read read)
{
    CString singleError;
    if (read(path, RecursionPrecision::Single, file, singleError))
        return true;
    if (read(path, RecursionPrecision::Double, file, error))
        return true;
    error = singleError;
    return false;
}

std::set<std::string> CalculatedQualityColumns(const CString& folder)
{
    std::set<std::string> columns;
    const CString path = folder + "/" + runfiles::kRecursion;
    CRecursionFile file;
    CString ignored;
    if (IsFilePath(path) && ReadEitherPrecision(path, file, ignored, ReadRecursionFile))
        ForEachCalculatedQuality(file,
                                 [&](std::size_t, std::size_t, const std::string& column) { columns.insert(column); });
    return columns;
}

} // namespace

bool ReadRecursedQualities(const CString& folder, std::vector<std::pair<std::string, double>>& qualities,
                           CString& error)
{
    qualities.clear();
    const CString path = folder + "/" + runfiles::kRecursion;
    CRecursionFile file;
    if (!ReadEitherPrecision(path, file, error, ReadRecursionFile))
        return false;
    ForEachRecursedQuality(file, [&](std::size_t k, std::size_t c, const std::string& column)
                           { qualities.emplace_back(column, file.values[c * file.ItemCount() + k]); });
    return true;
}

bool WriteNonlinearRecursionFiles(const IQLAV_Control& control, const CString& folder, CString& error)
{
    IQVTMgr* store = nullptr;
    const_cast<IQLAV_Control&>(control).AttachToProblem(store);
    std::vector<double> x;
    control.GetColumnValues(x);
    const CString recursion = folder + "/" + runfiles::kRecursion, pvtw = folder + "/" + runfiles::kPvtw;
    // A model without pools has no recursion files: nothing to write.
    if (!IsFilePath(recursion))
        return true;
    CRecursionFile file;
    if (!ReadEitherPrecision(recursion, file, error, ReadRecursionFile))
        return false;
    const auto solved = [&](std::size_t k, std::size_t c, const std::string& column)
    {
        const int j = store->FindColumn(column);
        if (j >= 0)
            file.values[c * file.ItemCount() + k] = x[static_cast<std::size_t>(j)];
    };
    ForEachRecursedQuality(file, solved);
    ForEachCalculatedQuality(file, solved);
    if (!WriteRecursionFile(recursion, file, RecursionPrecision::Double, error))
        return false;
    if (!IsFilePath(pvtw))
        return true;
    CPvtwFile weights;
    if (!ReadEitherPrecision(pvtw, weights, error, ReadPvtwFile))
        return false;
    return WritePvtwFile(pvtw, weights, RecursionPrecision::Double, error);
}

BOOL CVenkNonlinearRuns::RunWithTableLoad(CQuorModelFile&)
{
    // The run with the table load is the matrix generator's
    // (nonlinear/matrixgen), which the programs install over this one.
    ReportNotAvailable("The matrix generator", "the nonlinear run with the table load");
    return FALSE;
}

BOOL CVenkNonlinearRuns::RunSession(CQuorModelFile& model, int modelType, const std::function<BOOL()>& runCases)
{
    return RunVenkSession(model, modelType, [&runCases] { return runCases() ? 1 : 0; }) != 0 ? TRUE : FALSE;
}

BOOL CVenkNonlinearRuns::SolveCase(CQuorModelFile& model, const NonlinearCaseSolve& request, double& objective,
                                   NonlinearStatus& status)
{
    objective = 1e30;
    status = NonlinearStatus::None;
    CVENK* run = CurrentVenkRun();
    if (run == nullptr || run->m_pQlav->m_pControl == nullptr)
    {
        WriteRunMessage("The nonlinear solver has not been started for this run", RUNMSG_ERROR);
        return FALSE;
    }
    // Each case starts from the run's first settings: the run's own changes again.
    run->ApplyRunSettings(model.m_settings);
    const CModelSettingValues& settings = model.m_settings;
    const std::string folder = FsPath(model.GetModelDirectory());
    // A case that fails leaves no solution file behind that reads as this
    // case's: the previous case's file goes first.
    RemovePath(CString((folder + "/solutionfil.fil").c_str()));
    if (settings.m_VENK_Solver.GetValue() == 1)
        WriteRunMessage("WARNING: the CONOPT solver is not available: the case is solved by the SLP solver",
                        RUNMSG_WARNING);
    const CAssembledCase* current = GetCaseState().m_pCurrentCase;
    const bool basketCase = current != nullptr && current->m_bFbr != 0 && settings.m_CaseFBR.GetValue() != 0;

    // The case's start: its own matrix gives a new problem; otherwise the
    // base problem takes the case's changes and the case's LP point.
    const bool fastCase = FastCaseMode();
    const bool lpStart = GetVenkStartSolutionNumber() == 0 && !NonlinearApp().UsePreviousSolution() &&
                         settings.m_VENK_UseLinearInitialization.GetValue() != 0;
    const bool newProblem = request.firstCase || request.regenerated || fastCase;
    CQlav& qlav = *run->m_pQlav;
    if (newProblem)
    {
        if (!GenerateCaseNexf(model))
        {
            WriteRunMessage("The nonlinear model of the case could not be written (see the conversion log)",
                            RUNMSG_ERROR);
            AppendCaseSolverLogs(model, qlav.m_strDetailsPath);
            return FALSE;
        }
        qlav.m_bReloadBase = true;
    }
    // The case starts where its LP road ended, on a new problem too (whose
    // own start values hold the pool columns off zero).
    if (lpStart)
    {
        CString error;
        if (!qlav.ReadLpSolution(error))
            WriteRunMessage(error, RUNMSG_INFO);
    }

    // A model whose global optimality cannot be proved is solved from many
    // starts instead; the switch stays on for the rest of the run and after.
    if (settings.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 && settings.m_VENK_MS_On.GetValue() == 0 &&
        !model.m_bCanProveGlobalOptimality)
    {
        run->m_bSwitchedToMultiStart = true;
        run->ApplyRunSettings(model.m_settings);
        WriteRunMessage("\n\n   Cannot Prove Global Optimality - switching to Multi-Start\n", RUNMSG_INFO);
    }

    const std::string logPath = FsPath(qlav.m_strDetailsPath);
    std::ofstream log;
    OpenStreamNoFollow(log, logPath, true);
    if (!request.firstCase && qlav.m_bReloadBase)
    {
        // A later case with a problem of its own starts the solver afresh.
        const CString details = qlav.m_strDetailsPath;
        run->ReleaseSolver();
        qlav.m_pModel = &model;
        qlav.m_strDetailsPath = details;
        if (run->Initialize(log))
            run->PostInitialize(nullptr);
    }
    CString label;
    label.Format("CASE %d: %s", request.caseNumber, current != nullptr ? current->m_strName.GetString() : "");
    const int saveBase = request.firstCase && !fastCase && AppSession().RunsCases() ? 1 : 0;
    const int loadProblem = newProblem ? 1 : 0;
    bool passesFailed = false;
    if (request.schedule != nullptr)
    {
        // A scheduling model's solves alternate with its schedule passes.
        const SolveSxResult sx = SolveSx(qlav, model, log, saveBase, loadProblem, label, *request.schedule);
        status = sx.status;
        passesFailed = sx.failed;
    }
    else
    {
        const int scheduleUpdates = 0;
        status = qlav.Solve(log, &saveBase, &loadProblem, &label, &scheduleUpdates);
    }
    log.close();
    AppendCaseSolverLogs(model, qlav.m_strDetailsPath);
    if (passesFailed)
        return FALSE;
    if (status == NonlinearStatus::None)
        return FALSE;
    // A case the run does not store leaves no solution file that reads as
    // its answer: one whose files could not be kept (the run ends), or one
    // that converged with penalty columns still active.
    const CString solutionFile((folder + "/solutionfil.fil").c_str());
    if (AppSession().RunsCases() && current != nullptr && !KeepNumberedCaseFiles(folder, *current, settings))
    {
        RemovePath(solutionFile);
        return FALSE;
    }
    if (!IsExported(status))
        RemovePath(solutionFile);
    // The analysis under way, or the case's basket reduction, takes its
    // solves on the problem the solver holds now; the case then stores the
    // solution the analysis left.
    if (AppSession().AnalysisMode() > 0 || basketCase)
        SolutionAnalyses().AfterNonlinearCaseSolve(model, request.caseNumber, status);
    objective = qlav.m_dObjective;
    const CSlpSolver* solver = qlav.m_pControl != nullptr ? qlav.m_pControl->Solver() : nullptr;
    CString line;
    if (status == NonlinearStatus::Failed && (solver == nullptr || solver->Iterations() == 0))
        line.Format("Case %d: nonlinear solve failed before its first iteration", request.caseNumber);
    else
        line.Format("Case %d: nonlinear solve %s after %d major iterations, objective %.6f", request.caseNumber,
                    solver != nullptr ? SlpStatusText(qlav.m_pControl->LastStatus()) : "ended",
                    solver != nullptr ? solver->Iterations() : 0, objective);
    WriteRunMessage(line, status == NonlinearStatus::Converged ? RUNMSG_INFO : RUNMSG_WARNING);
    return TRUE;
}

std::vector<double> CVenkNonlinearRuns::MultiStartObjectives() const
{
    const CVENK* run = CurrentVenkRun();
    return run != nullptr && run->m_pQlav != nullptr ? run->m_pQlav->m_MultiStartObjectives : std::vector<double>();
}

BOOL CVenkNonlinearRuns::GetCaseProblem(NonlinearProblemMatrix& problem)
{
    CVENK* run = CurrentVenkRun();
    if (run == nullptr || run->m_pQlav == nullptr || run->m_pQlav->m_pControl == nullptr)
        return FALSE;
    IQLAV_Control& control = *run->m_pQlav->m_pControl;
    IQVTMgr* store = nullptr;
    control.AttachToProblem(store);
    if (store == nullptr)
        return FALSE;
    std::vector<double> x;
    control.GetColumnValues(x);
    const auto& rows = store->Rows();
    const auto& cols = store->Columns();
    problem = NonlinearProblemMatrix();
    for (const CQVTRow& r : rows)
        problem.rows.push_back(CString(r.m_strName.c_str()));
    for (const CQVTColumn& c : cols)
        problem.columns.push_back(CString(c.m_strName.c_str()));
    auto value = [&x](int factor) { return factor < 0 ? 1.0 : factor < static_cast<int>(x.size()) ? x[factor] : 0.0; };
    // One nonzero per row and column, in the order the store first holds them.
    std::map<std::pair<int, int>, size_t> at;
    for (const CQVTTerm& t : store->Terms())
    {
        const double coefficient = t.m_dCoef * value(t.m_nFactor1) * value(t.m_nFactor2);
        const auto key = std::make_pair(t.m_nRow, t.m_nColumn);
        const auto found = at.find(key);
        if (found != at.end())
            problem.elements[found->second].value += coefficient;
        else
        {
            at.emplace(key, problem.elements.size());
            problem.elements.push_back({t.m_nRow, t.m_nColumn, coefficient});
        }
    }
    return TRUE;
}
