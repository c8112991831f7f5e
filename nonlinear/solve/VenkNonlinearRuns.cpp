#include "nonlinear/solve/VenkNonlinearRuns.h"

#include "app/core/NotAvailable.h"
#include "app/core/QUOR32App.h"
#include "app/core/RunLog.h"
#include "cases/CaseState.h"
#include "formats/RecursionFiles.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/QlavControlCallBack.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/QlavOptionsFile.h"
#include "nonlinear/solve/QlavTrancol.h"
#include "nonlinear/solve/Venk.h"
#include "nonlinear/solve/VenkSolutionNumbers.h"
#include "platform/os/Path.h"
#include "platform/slp/QLAV_Control.h"

#include <algorithm>
#include <cmath>

namespace
{

const char kService[] = "The nonlinear solver";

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

} // namespace

bool WriteNonlinearSolutionFile(const IQLAV_Control& control, int status, const CString& path, CString& error)
{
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
    // The objective's coefficient of each column (its linear term).
    std::vector<double> cost(cols.size(), 0.0);
    for (const CQVTTerm& t : store->Terms())
        if (t.m_nRow == objective && t.IsLinear())
            cost[t.m_nColumn] += t.m_dCoef;

    SolutionHeader header;
    header.rowRecords = static_cast<int>(rows.size()) + (objective < 0 ? 1 : 0);
    header.totalRecords = header.rowRecords + static_cast<int>(cols.size());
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
        w.WriteSoln(index++, r.m_strName.c_str(), i == objective ? SOLSTAT_FREE : RowStatus(a, lo, up, r.m_cType), a,
                    r.m_cType == 'N' ? 0.0 : slack, Stored(lo), Stored(up), duals[i], 0);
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
        const int st = RowStatus(x[j], c.m_dLower, c.m_dUpper, 'C');
        w.WriteSoln(index++, c.m_strName.c_str(), st == SOLSTAT_FIXED ? SOLSTAT_FIXED : st, x[j], cost[j],
                    Stored(c.m_dLower), Stored(c.m_dUpper), reduced[j], 0);
    }
    return w.Save(path, error);
}

bool WriteNonlinearRecursionFiles(const IQLAV_Control& control, const CString& folder, CString& error)
{
    IQVTMgr* store = nullptr;
    const_cast<IQLAV_Control&>(control).AttachToProblem(store);
    std::vector<double> x;
    control.GetColumnValues(x);
    const CString recursion = folder + "/" + runfiles::kRecursion, pvtw = folder + "/" + runfiles::kPvtw;
    CRecursionFile file;
    if (!ReadRecursionFile(recursion, RecursionPrecision::Single, file, error))
        return false;
    // A recursed quality's row R<property><pool> has the quality column Q<property><pool>.
    const std::size_t items = file.ItemCount();
    for (std::size_t k = 0; k < items && static_cast<std::int32_t>(k) < file.bounds[0]; ++k)
    {
        std::string name = file.firstNames[k];
        name.erase(name.find_last_not_of(' ') + 1);
        if (name.empty() || name[0] != 'R')
            continue;
        const int j = store->FindColumn("Q" + name.substr(1));
        if (j < 0)
            continue;
        for (std::size_t c = 0; c < file.columns.size(); ++c)
            file.values[c * items + k] = x[static_cast<std::size_t>(j)];
    }
    if (!WriteRecursionFile(recursion, file, RecursionPrecision::Double, error))
        return false;
    CPvtwFile weights;
    if (!ReadPvtwFile(pvtw, RecursionPrecision::Single, weights, error))
        return false;
    return WritePvtwFile(pvtw, weights, RecursionPrecision::Double, error);
}

BOOL CVenkNonlinearRuns::RunWithTableLoad(CQuorModelFile&)
{
    ReportNotAvailable(kService, "the nonlinear run with the table load (parallel cases)");
    return FALSE;
}

BOOL CVenkNonlinearRuns::RunSession(CQuorModelFile& model, int modelType, const std::function<BOOL()>& runCases)
{
    return RunVenkSession(model, modelType, [&runCases] { return runCases() ? 1 : 0; }) != 0 ? TRUE : FALSE;
}

BOOL CVenkNonlinearRuns::SolveCase(CQuorModelFile& model, int caseNumber, double& objective, int& status)
{
    objective = 1e30;
    status = kSlpLibraryError;
    CVENK* run = CurrentVenkRun();
    if (run == nullptr || run->m_pQlav->m_pControl == nullptr)
    {
        WriteRunMessage("The nonlinear solver has not been started for this run", RUNMSG_ERROR);
        return FALSE;
    }
    CQlav& qlav = *run->m_pQlav;
    IQLAV_Control& control = *qlav.m_pControl;
    const CModelSettingValues& settings = model.m_settings;
    // Paths in the model data's form ('\\' separators) as the file system has them.
    auto fsPath = [](const CString& path)
    {
        std::string p = path.str();
        std::replace(p.begin(), p.end(), '\\', '/');
        return p;
    };
    const std::string folder = fsPath(model.GetModelDirectory());
    // A case that fails leaves no solution file behind that reads as this
    // case's: the previous case's file goes first.
    RemovePath(CString((folder + "/solutionfil.fil").c_str()));
    if (settings.m_VENK_Solver.GetValue() == 1)
        WriteRunMessage("WARNING: the CONOPT solver is not available: the case is solved by the SLP solver",
                        RUNMSG_WARNING);
    // layout-allow: run-file the lower-case name gives the LP solution file of the generation its name
    if (!theApp.GenerateNexfModel(&model, "mpsprob.mps", "nexf", ".mps"))
    {
        WriteRunMessage("The nonlinear model of the case could not be written (see the conversion log)", RUNMSG_ERROR);
        return FALSE;
    }
    const std::string nexf = fsPath(theApp.m_strNexfPath);

    control.SetCaseName(std::to_string(caseNumber));
    qlav.m_strLogName.Format("CASE %d", caseNumber);
    SetTrancolOptions(control, model);
    QlavRunFacts facts;
    WriteQlavOptionsFile(control, settings, facts);
    std::string text;
    if (control.LoadProblem(nexf) != 0)
    {
        control.GetErrorMessage(1, text);
        WriteRunMessage(CString("Error Msg from server: ") + text.c_str(), RUNMSG_ERROR);
        return FALSE;
    }
    // A saved nonlinear solution named by the case starts it in place of the LP's point.
    const int startNumber = GetVenkStartSolutionNumber();
    if (startNumber != 0)
    {
        const std::string path = folder + "/" + VenkSolutionFileName(startNumber).str();
        if (control.ReadSolutionFile(path) != 0)
        {
            control.GetErrorMessage(1, text);
            WriteRunMessage(CString("The saved nonlinear solution was not read, the case starts from its LP: ") +
                                text.c_str(),
                            RUNMSG_WARNING);
        }
    }
    status = control.RunStep(kQlavStepSolve);
    if (status == kSlpLibraryError)
    {
        control.GetErrorMessage(1, text);
        WriteRunMessage(CString("Error Msg from server: ") + text.c_str(), RUNMSG_ERROR);
        return FALSE;
    }
    control.GetObjectiveValue(objective);
    qlav.m_nSolveStatus = status;
    qlav.m_dPreviousObjective = qlav.m_dObjective;
    qlav.m_dObjective = objective;
    if (qlav.m_pProblem)
        qlav.m_pProblem->GetProblemSize(qlav.m_nVariables, qlav.m_nEquations, qlav.m_nNonZeros);
    CString line;
    line.Format("Case %d: nonlinear solve %s after %d major iterations, objective %.6f", caseNumber,
                SlpStatusText(status), control.Solver()->Iterations(), objective);
    WriteRunMessage(line, status == kSlpConverged ? RUNMSG_INFO : RUNMSG_WARNING);
    CString error;
    if (!WriteNonlinearSolutionFile(control, status, CString((folder + "/solutionfil.fil").c_str()), error))
    {
        WriteRunMessage(error, RUNMSG_ERROR);
        return FALSE;
    }
    control.WriteSolutionFile(folder + "/VENK_Solution.dat");
    if (status == kSlpConverged && TrancolReportWanted(settings) &&
        settings.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() == 0 && !theApp.m_bStopRequested)
        WriteTrancolReport(control, GetCaseState(theApp).m_pCurrentCase);
    // Only a converged solution is kept under the case's save number.
    const int saveNumber = GetVenkSaveSolutionNumber();
    if (saveNumber != 0 && status == kSlpConverged &&
        control.WriteSolutionFile(folder + "/" + VenkSolutionFileName(saveNumber).str()) != 0)
    {
        control.GetErrorMessage(1, text);
        WriteRunMessage(CString("The nonlinear solution was not saved: ") + text.c_str(), RUNMSG_WARNING);
    }
    // The recursion's files in the double layout the collector reads for a
    // nonlinear model, the pool qualities the solve's.
    if (!WriteNonlinearRecursionFiles(control, CString(folder.c_str()), error))
        WriteRunMessage("The recursion files of the nonlinear solution were not written: " + error, RUNMSG_WARNING);
    return TRUE;
}
