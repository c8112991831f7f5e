#include "analysis/base/AnalysisCaseRun.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "run/RunCommands.h"
#include "model/QuorModelFile.h"

CRunReport RunAnalysisCase(CModelSettingValues& s, int caseNumber, const bool& executed, const CString& stoppedText,
                           const CString& failedText, int startSolution)
{
    s.m_SolveOn.SetValue(1);
    // The solve reads the named solution rather than keeping the basis of
    // the case before; the analysis puts the settings back when it ends.
    if (startSolution > 0)
    {
        s.m_QLAV_BasisIn.SetValue(startSolution);
        s.m_QLAV_LoadPreviousCaseBasisOn.SetValue(0);
    }
    s.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(0);
    s.m_OpenReportOn.SetValue(0);
    CRunRequest request;
    if (caseNumber > 0)
        request.cases = {caseNumber};
    else
        request.runCases = false;
    CRunReport report;
    AppSession().SetIdle(false);
    StartModelExecution(request, report);
    AppSession().SetIdle(true);
    if (!executed)
        WriteRunMessage(report.userExit
                            ? stoppedText
                            : failedText + (report.failure.IsEmpty() ? CString() : " (" + report.failure + ")"),
                        report.userExit ? RUNMSG_WARNING : RUNMSG_ERROR);
    return report;
}
