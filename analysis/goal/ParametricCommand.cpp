/*
 * Drives a parametric study from the command to the stored tables. Perform prepares the choice and
 * hands Analyse to the shared command code; Analyse checks the table, creates the pending analysis
 * and starts the case run. AfterCaseSolve then does the study on the solved problem, using
 * m_pending and m_input, and reports back through m_bSucceeded. Control returns to Analyse, which
 * stores the tables, writes the listing and drops the pending analysis before results are shown.
 */
#include "analysis/goal/ParametricCommand.h"

#include "analysis/base/AnalysisCaseRun.h"
#include "analysis/base/AnalysisResults.h"
#include "analysis/base/DisplayItems.h"
#include "analysis/goal/ParametricDialogModel.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/SolutionAnalyses.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/Venk.h"
#include "platform/afx/OleDateTime.h"
#include "platform/os/Path.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "util/MessageBoxes.h"

namespace
{

const char kMissingTable[] = "Missing PARAOBJ table. Cannot perform Parametric Analysis.";
// What the planner is told in the window: what the table is and where its
// columns are described.
const char kMissingTableHelp[] =
    "\n\nThe table PARAOBJ names the parameters the analysis varies: a row for each column or row of the model, "
    "with its TYPE, its INITIAL value and two of DELTA, FINAL and STEPS. The help page of the table PARAOBJ "
    "gives its columns and an example.";
// Used for both ways the case solve can fall short: the case run itself and the check in
// AfterCaseSolve.
const char kInitialSolve[] = "Initial solve was unsuccessful. Cannot perform Parametric Analysis.";

void Stop(const CString& text)
{
    // The window shows run errors from the run log; automated runs have no window.
    WriteRunMessage(text, RUNMSG_ERROR);
}

// Without the table there is nothing to choose: said before the dialog, in
// a box when the session shows dialogs.
bool HasParaObjRows(CQuorModelFile& model, ParaObjInput& input, bool box)
{
    // A table that cannot be read and one without rows are treated alike. The input is refilled on
    // every call.
    if (ReadParaObjInput(model, input) && !input.rows.empty())
        return true;
    Stop(kMissingTable);
    if (box)
        ShowWarning(CString(kMissingTable) + kMissingTableHelp);
    return false;
}

} // namespace

// Builds the whole title list on each call, so it is better called once than inside a loop.
CString AssembledCaseTitle(const CQuorModelFile& model, int caseNumber)
{
    for (const auto& [number, title] : ModelCaseTitles(model))
        if (number == caseNumber)
            return title;
    return CString();
}

BOOL CParametricCommand::Perform()
{
    // Shared by reference between the two steps below: the first fills it and the second reads it,
    // so both have to run before Perform returns.
    ParametricChoice choice;
    return PerformOn(
        kAnalysisParametric,
        [&](CQuorModelFile& model)
        {
            // Automated: the title of the case the settings name (empty when there is none).
            choice.caseTitle = AssembledCaseTitle(model, model.m_settings.m_ParametricCaseToAnalyze.GetValue());
            return HasParaObjRows(model, m_input, DialogsShown()) && Choose(model, choice);
        },
        [&](CQuorModelFile& model) { return Analyse(model, choice); });
}

BOOL CParametricCommand::Analyse(CQuorModelFile& model, const ParametricChoice& choice)
{
    CModelSettingValues& s = model.m_settings;
    // The table is checked before anything is solved.
    if (!HasParaObjRows(model, m_input, false))
        return FALSE;
    CString message;
    if (!CheckParaObjTable(m_input, message))
    {
        Stop(message);
        return FALSE;
    }
    const int caseNumber = s.m_ParametricCaseToAnalyze.GetValue();
    // The general case setting is made to follow the parametric one.
    s.m_CaseToAnalyze.SetValue(caseNumber);
    // Must exist before the case run starts, because AfterCaseSolve works on it and passes its
    // presence to SolvedCase.
    m_pending = std::make_unique<CParametricAnalysis>(model, s.m_WriteParametricsXLR.GetValue() != 0 ? 1 : 0);
    m_pending->m_strModelName = model.m_strModelName;
    m_pending->m_nCaseID = caseNumber;
    m_pending->m_strCaseDescription = choice.caseTitle;
    m_pending->m_strDescription = choice.comment + COleDateTime::GetCurrentTime().Format(" %x %H:%M");
    m_pending->m_onStep = m_onStep;
    m_pending->m_solveCases.Begin(s.m_WriteDatabase.GetValue() != 0, caseNumber, model.GetModelDirectory());
    // Cleared first so that an earlier run's outcome cannot count for this one. The case run
    // receives m_bExecuted, while AfterCaseSolve sets m_bSucceeded.
    m_bExecuted = m_bSucceeded = false;
    RunAnalysisCase(s, caseNumber, m_bExecuted, "USER EXIT: the parametric analysis was stopped", kInitialSolve,
                    s.m_Parametric_VENK_Solution.GetValue());
    BOOL result = FALSE;
    // Tables are stored only after a successful study, and the solution ID is read after the run,
    // before the header is written.
    if (m_bExecuted && m_bSucceeded)
    {
        const int solution = static_cast<int>(GetApplicationRunSolutionId());
        m_pending->m_nSolutionID = solution;
        result = StoreTables(*m_pending, [&] { return m_pending->WriteAnalysisHeader(); });
    }
    // The listing is written for a failed study as well, so its messages are kept. Failing to
    // write it gives a warning and does not change the result.
    if (m_bExecuted)
    {
        CString error;
        if (!m_pending->WriteListing(JoinPath(model.GetModelDirectory(), "ParametricAnalysis.lst"), error))
            WriteRunMessage(error, RUNMSG_WARNING);
    }
    m_pending.reset();
    if (result)
        ShowResults(model, 0);
    return result;
}

void CParametricCommand::ShowResults(CQuorModelFile& model, int mode)
{
    // An automated run has nobody to look at the results window, which would
    // hold the caller until it is closed.
    ShowStored(model, mode, model.m_settings.m_CreateRangingSpreadsheetsOn.GetValue() != 0, AnalysisKind::Parametric,
               "Parametric analysis", !AppSession().Automated());
}

// Does the study while the solver still holds the solved case. Returning FALSE early leaves
// m_bSucceeded false, so Analyse stores nothing.
BOOL CParametricCommand::AfterCaseSolve(CQuorModelFile& model, int, NonlinearStatus status)
{
    CQlav* qlav = SolvedCase(m_pending != nullptr, status, kInitialSolve, RUNMSG_ERROR, true);
    if (qlav == nullptr)
        return FALSE;
    CParametricAnalysis& pa = *m_pending;
    return TimedWork(pa,
                     [&]
                     {
                         // Attached first, since the steps below work on the solved problem.
                         pa.AttachControlObject(qlav->m_pControl);
                         std::vector<CString> lines;
                         const std::vector<CString> periods = ModelPeriodTags(model);
                         std::vector<ParametricParameter> parameters =
                             ReadParametricParameters(m_input, model.m_settings.m_ModelType.GetValue(), periods, lines);
                         // Scales and conversions are filled in before AddParameters hands the
                         // parameters to the study.
                         FillLimitScales(model, parameters);
                         FillLimitConversions(model, parameters);
                         // Lines from reading the parameters go to both the run log and the
                         // listing. They do not end the study here; ProcessDataObjects decides
                         // that.
                         for (const CString& line : lines)
                         {
                             WriteRunMessage(line, RUNMSG_ERROR);
                             pa.m_Lines.push_back(line);
                         }
                         pa.AddParameters(parameters);
                         const BOOL processed = pa.ProcessDataObjects();
                         // Written before the result is tested, so the messages appear on failure
                         // too; the call after Solve does the same for the solve.
                         pa.WriteDisplayMessages();
                         if (processed)
                         {
                             pa.LoadDisplays(model, periods);
                             pa.ExcludeUnknownNames();
                             WriteRunMessage(" ", RUNMSG_INFO);
                             m_bSucceeded = pa.Solve(0, 0) != FALSE;
                             if (m_bSucceeded)
                                 pa.RetrieveResults();
                             pa.WriteDisplayMessages();
                         }
                         // Added whether or not the study succeeded.
                         pa.m_dSolverSeconds += ParametricSolverSeconds(pa.m_hStudy);
                         return m_bSucceeded ? TRUE : FALSE;
                     });
}
