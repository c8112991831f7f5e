#include "run/RunOutput.h"

#include "appcore/CaseResultsExport.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "host/EngineMessages.h"
#include "host/RunSourceStamps.h"
#include "run/CaseScenarios.h"
#include "run/RunIdentity.h"
#include "run/StandardModelRun.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"
#include "platform/lp/LpDriver.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRecords.h"
#include "solvers/RangeTables.h"

#include <cmath>
#include <string>

namespace
{

char RunIdDigit(int n)
{
    if (n < 26)
        return static_cast<char>('A' + n);
    if (n < 36)
        return static_cast<char>('0' + n - 26);
    if (n < 62)
        return static_cast<char>('a' + n - 36);
    return "#$%&"[n - 62];
}

void AppendPair(CString& out, long n)
{
    out += RunIdDigit(static_cast<int>((n / 66) % 66));
    out += RunIdDigit(static_cast<int>(n % 66));
}

// The application's results-export object, or null while the results
// services are not installed (nothing is recorded then).
CResultsContext* RunExport()
{
    return Services::Get().caseExport().IsAvailable() ? GetApplicationExport() : nullptr;
}

// The run status word of a case, as its PrCase row has it; a case the
// engine skipped counts as a system error.
CString CaseStatusWord(const CRunCaseOutcome& outcome)
{
    return RunStatusWordOfCode(outcome.skipped ? RUNSTATUS_ERROR : outcome.statusCode);
}

} // namespace

CString MakeTimeRunId(const COleDateTime& when)
{
    const COleDateTime origin(1999, 1, 1, 0, 0, 0);
    const double span = static_cast<double>(when) - static_cast<double>(origin);
    // Rounded by half a second away from zero before it is cut to whole days.
    const double halfSecond = 0.5 / 86400.0;
    const long days = static_cast<long>(std::trunc(span + (span < 0 ? -halfSecond : halfSecond)));
    const long seconds = when.GetHour() * 3600L + when.GetMinute() * 60L + when.GetSecond();
    CString id;
    AppendPair(id, days < 0 ? 0 : days);
    AppendPair(id, seconds / 20);
    return id;
}

CString GetRunIdText(bool solving, const COleDateTime& now)
{
    // The results of a periodic scheduling run are kept under one id, which
    // the schedule's own result records use.
    if (IsPeriodicScheduleModel())
        return "SXID";
    if (!solving)
    {
        const CString last = AppSession().LastRunId();
        if (!last.IsEmpty())
            return last;
    }
    return MakeTimeRunId(now);
}

void BeginRunOutput(const COleDateTime& start)
{
    IAppSession& session = AppSession();
    session.SetRunStart(start);
    session.ClearRunEnd();
    const CQuorModelFile* model = session.Model();
    session.SetRunIdText(GetRunIdText(model && model->m_settings.m_SolveOn.GetValue() != 0, start));
    session.SetSolutionId(0);
    DropPendingRangeOutput();
    session.SetObjective(1e30);
    session.SetStatusPassCount(0);
    GetRunLogState() = CRunLogState();
    CRunSourceStamps::Get().Clear();
    // A run starts with none of the last run's engine messages (which its
    // cases would store as theirs) and names the solve method once, also as
    // the second run of a process (the window's).
    GetEngineMessages().RemoveAll();
    CLpDriver::m_bOptimizationMethodPrinted = FALSE;
}

BOOL CompleteCaseOutput(const CRunCaseOutcome& outcome)
{
    IAppSession& session = AppSession();
    // The run state says how the case ended also when no results are stored.
    session.SetCurrentCaseNumber(outcome.caseNumber);
    session.SetStatusPassCount(outcome.passes);
    session.SetObjective(outcome.objective);
    session.SetStatusItemsOutOfTolerance(outcome.itemsOutOfTolerance);
    session.SetRunStatus(CaseStatusWord(outcome));
    CResultsContext* e = RunExport();
    const CQuorModelFile* model = session.Model();
    if (!e || !model)
        return TRUE;
    // A run that only generates the matrix solved nothing to record.
    const CModelSettingValues& s = model->m_settings;
    if (s.m_GenerateOn.GetValue() != 0 && s.m_SolveOn.GetValue() == 0)
        return TRUE;
    session.SetSolutionId(static_cast<int>(GetApplicationRunSolutionId()));
    CRunLogState& state = GetRunLogState();
    const COleDateTime now = COleDateTime::GetCurrentTime();
    state.solveEnd = now;
    state.solveStart = COleDateTime(static_cast<double>(now) - outcome.seconds / 86400.0);
    state.iotCount = outcome.itemsOutOfTolerance;
    return session.WriteCaseRunRecords();
}

BOOL RecordCaseForResults(const CRunOutputContext& context, CCaseState& state, const CAssembledCase* pCase,
                          bool truncated, CString& message)
{
    CUnsolvedCaseRecord record;
    record.truncated = truncated ? TRUE : FALSE;
    if (pCase != nullptr)
    {
        record.description = pCase->m_strName;
        record.selFormula = pCase->m_strText3;
        record.selModifiedFormula = GetCaseScenarioModifiedFormula(state, *pCase);
        record.parentCase = pCase->m_nReserved1;
    }
    return Services::Get().caseExport().RecordUnsolvedCase(context, record, message);
}

BOOL CloseRunOutput(CQuorModelFile& model, const std::vector<int>& cases, bool completed, bool everyCaseStored)
{
    if (!RunExport())
        return TRUE;
    IAppSession& session = AppSession();
    if (completed && model.m_settings.m_SolveOn.GetValue() != 0)
    {
        session.WriteTagMappingTables(&model);
        if (model.IsGlobal() && model.m_settings.m_UseOldOutputDatabaseFormatOn.GetValue() != 0)
            session.WriteOldFormatGlobalTables();
        session.CompleteLegacyTables(&model);
        // The older results of this user, machine and model are tidied once
        // the run's own are stored, so the store always holds a whole run.
        const bool purge = model.m_settings.m_DatabasePurgeOn.GetValue() != 0;
        if ((purge && everyCaseStored) || (!purge && model.m_settings.m_OnlyUniqueCasesInTablesOn.GetValue() != 0))
        {
            std::string list;
            for (int number : cases)
                list += (list.empty() ? "" : ",") + std::to_string(number);
            RunDbMaintenancePlan(model, list);
        }
        session.CloseOutputDatabase();
    }
    session.UpdateRunLogTotalTime();
    return TRUE;
}
