// The application session over the application object: the run in hand and
// the results records it writes (ISessionRun).
#include "run/AppSessionAdapter.h"

#include "appcore/CaseStatusReporting.h"
#include "appcore/QUOR32App.h"
#include "results/runrecords/RunRecords.h"
#include "solvers/tags/ExtendedTagRunCalls.h"
#include "model/AppRunServices.h"
#include "appcore/IntegrationAppState.h"

// Both values go back to 1e30 together, so neither keeps a figure from an earlier run while the
// other starts afresh.
void CAppSessionAdapter::ResetBestObjectives()
{
    m_app.m_dBestObjective = 1e30;
    m_app.m_dBestObjective2 = 1e30;
}

// ClearModelLoadFlags lowers this same flag, so a value set before that call is lost.
void CAppSessionAdapter::SetGenerationDone(bool done)
{
    m_app.m_bGenerationDone = done;
}

// Shares its flag with ClearModelLoadFlags too, which sets it back to false.
void CAppSessionAdapter::SetMatrixGeneratorModelLoaded(bool loaded)
{
    m_app.m_bMatrixGeneratorModelLoaded = loaded;
}

bool CAppSessionAdapter::ReloadMatrixGenerator() const
{
    return m_app.m_bReloadMatrixGenerator;
}

void CAppSessionAdapter::SetReloadMatrixGenerator(bool reload)
{
    m_app.m_bReloadMatrixGenerator = reload;
}

void CAppSessionAdapter::SetStartCommandDone(bool done)
{
    m_app.m_bStartCommandDone = done;
}

void CAppSessionAdapter::SetRunStart(const COleDateTime& start)
{
    m_app.m_dtRunStart = start;
}

void CAppSessionAdapter::SetRunEnd(const COleDateTime& end)
{
    m_app.m_dtRunEnd = end;
}

void CAppSessionAdapter::ClearRunEnd()
{
    // The order matters: assigning a date also copies its status, so the null mark has to come
    // second. Without it the default date would pass for a real end time.
    m_app.m_dtRunEnd = COleDateTime();
    m_app.m_dtRunEnd.SetStatus(COleDateTime::null);
}

CString CAppSessionAdapter::UserNameOverride() const
{
    return m_app.m_strUserNameOverride;
}

CString CAppSessionAdapter::UserDomainOverride() const
{
    return m_app.m_strUserDomainOverride;
}

CString CAppSessionAdapter::MachineNameOverride() const
{
    return m_app.m_strMachineNameOverride;
}

CString CAppSessionAdapter::MachineDomainOverride() const
{
    return m_app.m_strMachineDomainOverride;
}

// Asks ReadLastRunId at each call and leaves the text behind RunIdText alone, so the two answers
// can differ.
CString CAppSessionAdapter::LastRunId()
{
    return ReadLastRunId(m_app);
}

BOOL CAppSessionAdapter::WriteCaseRunRecords()
{
    // Without the :: the name would resolve to this member, which takes no argument, and the call
    // would not compile. The same holds for the other :: calls in this class.
    return ::WriteCaseRunRecords(m_app);
}

void CAppSessionAdapter::WriteTagMappingTables(CQuorModelFile* model)
{
    ::WriteTagMappingTables(m_app, model);
}

// Takes no model, unlike CompleteLegacyTables: the three steps work from the application object
// alone, the merge before the two writes.
void CAppSessionAdapter::WriteOldFormatGlobalTables()
{
    MergeQrCapIdTable(m_app);
    WriteQrDayDemandTable(m_app);
    WriteQrDaySupplyTable(m_app);
}

void CAppSessionAdapter::CompleteLegacyTables(CQuorModelFile* model)
{
    ::CompleteLegacyTables(m_app, model);
}

// Closes the output files before compacting, so that the compaction does not meet a database this
// program still has open. Keep the two steps in this order.
void CAppSessionAdapter::CloseOutputDatabase()
{
    ::CloseOutputFiles(m_app);
    CompactOutputDatabase(m_app);
}

void CAppSessionAdapter::UpdateRunLogTotalTime()
{
    ::UpdateRunLogTotalTime(m_app);
}

// The BOOL of the free function is passed on unchanged, so a caller should test it against FALSE
// and not compare it with TRUE.
BOOL CAppSessionAdapter::DropOutputTables(CQuorModelFile* model)
{
    return ::DropOutputTables(m_app, model);
}

void CAppSessionAdapter::WriteCaseStatusXml(BOOL finished, BOOL stopped, double percent)
{
    ::WriteCaseStatusXml(m_app, finished, stopped, percent);
}

void CAppSessionAdapter::UpdateRecursionProgress(int pass)
{
    ::UpdateRecursionProgress(m_app, pass);
}

void CAppSessionAdapter::WriteExtendedTagFlowsheets(const CString& runDirectory, int caseNumber)
{
    ::WriteExtendedTagFlowsheets(m_app, runDirectory, caseNumber);
}

void CAppSessionAdapter::SetGenerateLocalModels(bool generate)
{
    m_app.m_bGenerateLocalModels = generate;
}

BOOL CAppSessionAdapter::DropAnalysisTables(CQuorModelFile* model)
{
    return ::DropAnalysisTables(m_app, model);
}

BOOL CAppSessionAdapter::DropCrudeModelTables(CQuorModelFile* model)
{
    return ::DropCrudeModelTables(m_app, model);
}
