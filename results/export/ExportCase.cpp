// The per-case export driver: decides whether results are wanted, fills the
// case's result tree and writes it, all in one transaction per database.
#include "results/QuorDbExport.h"

#include "model/QuorModelFile.h"
#include "model/settings/SettingItem.h"
#include "results/export/ExportHooks.h"
#include "results/manager/DbManager.h"
#include "platform/os/MemoryArena.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"

#include <sys/stat.h>

namespace
{

// The report and table names that carry the run's case number marks.
const char* const kReportNameSettings[] = {
    "PrimalDualTable",
    "SummarySolutionTable",
    "LocalPrimalDualTable",
    "LocalSummarySolutionTable",
    "PrimalDualReport",
    "SummarySolutionReport",
    "FullSolutionReport",
    "DownReport",
    "AcrossReport",
    "FormatReport",
    "ShdFile",
    "LocalPrimalDualReport",
    "LocalSummarySolutionReport",
    "LocalFullSolutionReport",
    "LocalDownReport",
    "LocalAcrossReport",
    "LocalFormatReport",
};

// The engine's own tables and the QR*/RW* tables go with the case.
bool LegacyTablesWanted(const CModelSettingValues& s)
{
    return s.m_UseQlavOn.GetValue() == 0 && s.m_UseExtendedTagsOn.GetValue() == 0 &&
           s.m_UseOldOutputDatabaseFormatOn.GetValue() != 0 &&
           (s.IsAccessOutput() || s.m_CreateAccessDbAlso.GetValue() != 0);
}

// While a case is written, the writer answers for it; afterwards for its run again.
class CWriterAnswersForCase
{
public:
    CWriterAnswersForCase(CResultsTableWriter& writer, IResultsTableOwner& caseOwner, IResultsTableOwner& runOwner)
        : m_writer(writer), m_runOwner(runOwner)
    {
        m_writer.SetOwner(caseOwner);
    }
    ~CWriterAnswersForCase() { m_writer.SetOwner(m_runOwner); }
    CWriterAnswersForCase(const CWriterAnswersForCase&) = delete;
    CWriterAnswersForCase& operator=(const CWriterAnswersForCase&) = delete;

private:
    CResultsTableWriter& m_writer;
    IResultsTableOwner& m_runOwner;
};

} // namespace

CString CResultsContext::MainModelName() const
{
    return m_pMainModel ? m_pMainModel->m_strModelName : CString();
}

bool CResultsContext::ResultsRequested() const
{
    if (!m_strOutputDatabaseTexts[0].IsEmpty() && !m_strOutputDatabaseTexts[1].IsEmpty())
        return true;
    const CModelSettingValues& s = Settings();
    return s.m_UseHtmlReportsOn.GetValue() != 0 || s.m_UseTxtReportsOn.GetValue() != 0;
}

BOOL CQuorDbExport::OpenCaseDatabase()
{
    if (m_tables.OpenOrCreateDatabase(nullptr, FALSE))
        return TRUE;
    const CString why = m_strLastError.IsEmpty()
                            ? "the results database " + m_tables.GetOutputDatabasePath(nullptr, m_strBaseDirectory) +
                                  " cannot be opened"
                            : m_strLastError;
    m_strLastError = "The results of the case could not be written: " + why;
    LogExport(m_strLastError + "\n");
    return FALSE;
}

CCaseWrite::CCaseWrite() = default;
CCaseWrite::~CCaseWrite() = default;

BOOL CQuorDbExport::ExportCase(bool bFirstCase, bool bExplicitCase, int nFillCaseNumber, const CString& strCaseText,
                               int nCaseNumber, bool bSkip, bool bApplyPenalties)
{
    std::unique_ptr<CCaseWrite> job;
    BOOL ok =
        FillCase(bFirstCase, bExplicitCase, nFillCaseNumber, strCaseText, nCaseNumber, bSkip, bApplyPenalties, job);
    if (job && (ok || job->fillFailed))
    {
        const BOOL written = WriteCase(*job);
        ok = ok && written;
    }
    if (job)
        TakeCaseOutcome(*job);
    return ok;
}

void CQuorDbExport::TakeCaseOutcome(const CCaseWrite& job)
{
    m_exportLog = job.context->m_exportLog;
    m_strLastError = job.context->m_strLastError;
    for (const CString& warning : job.context->m_deferredWarnings)
        ShowWarning(warning);
}

BOOL CQuorDbExport::FillCase(bool bFirstCase, bool bExplicitCase, int nFillCaseNumber, const CString& strCaseText,
                             int nCaseNumber, bool bSkip, bool bApplyPenalties, std::unique_ptr<CCaseWrite>& job)
{
    job.reset();
    if (bSkip)
        return TRUE;
    if (!m_pMainModel)
    {
        m_strLastError = "No model is open: no results were stored.";
        return FALSE;
    }
    CModelSettingValues& s = m_pMainModel->m_settings;
    m_exportLog.clear();
    // The store is connected also when an Access file is made beside it.
    const bool serverStore = s.IsSqlServerOutput() != FALSE;
    const bool solveOn = s.m_SolveOn.GetValue() != 0;

    // Report names: at most one run of six '#' (the case number's place).
    const CString suffix = s.m_CaseStackOn.GetValue() != 0 || s.m_WriteDatabase.GetValue() != 0 ? "######" : "";
    for (const char* name : kReportNameSettings)
        if (CSettingItem* item = s.m_list.FindByName(name))
        {
            CString value = item->GetValueText();
            value.Remove('#');
            item->SetValueText(value + suffix);
        }
    if (bApplyPenalties)
        s.m_ApplyPenalties.SetValue(1);

    const bool wanted = ResultsRequested();
    if (!wanted && !serverStore)
        return TRUE;
    if (wanted)
        m_nCase = nCaseNumber;
    job = std::make_unique<CCaseWrite>();
    job->run = this;
    job->caseNumber = nCaseNumber;
    job->firstCase = bFirstCase;
    job->resultsWanted = wanted;
    job->solveOn = solveOn;
    job->errorBeforeFill = m_strLastError;
    job->context = std::make_unique<CQuorDbExport>(*this, ForCase{});
    CQuorDbExport& c = *job->context;
    c.TakeSettingsSnapshot(this);
    // The server store takes or refuses a case's rows only at the end of its
    // write: the run's first case is written before the run goes on, so that
    // a store refusing the run stops it there.
    job->writeBeforeRunGoesOn =
        !wanted || !solveOn || LegacyTablesWanted(c.Settings()) || (bFirstCase && c.Settings().NamesSqlServerOutput());
    if (!wanted || !solveOn)
        return TRUE;

    c.RunFolder().ClearTableMap(m_pMainModel);
    if (m_pLocalModels)
        for (int i = 0; i < m_pLocalModels->GetSize(); ++i)
            c.RunFolder().ClearTableMap(m_pLocalModels->GetAt(i));
    CString line;
    line.Format("CASE %d, DB OUTPUT START\n", nCaseNumber);
    c.LogExport(line);
    bool filled = false;
    {
        // The result tree and what its fill allocates on this thread live in
        // an arena of their own, handed back whole once the writer has freed
        // the tree: among the run's longer-lived allocations the tree's
        // pages stayed pinned in this thread's heap case after case.
        const CMemoryArenaWindow arena;
        job->manager = std::make_unique<CDbManager>(m_pMainModel, &c);
        if (m_nUnifiedTagsId != 0)
            job->manager->m_nUnifiedTagsId = m_nUnifiedTagsId;
        filled = job->manager->FillSolution(m_pMainModel, bExplicitCase, bExplicitCase ? nFillCaseNumber : 1,
                                            bExplicitCase ? strCaseText : CString()) != FALSE;
    }
    if (!filled)
    {
        const CString why = c.m_strLastError;
        c.m_strLastError = "The results of the case could not be filled: " + why;
        c.LogExport(c.m_strLastError + "\n");
        job->fillFailed = true;
        return FALSE;
    }
    // The first case's write records the sources of the run's input tables
    // as the models hold them now.
    if (bFirstCase)
        GetLegacyTablesWriter().ReadSpreadsheetTables(c);
    return TRUE;
}

BOOL CQuorDbExport::OpenExistingResultsFile(CCaseWrite& job)
{
    CQuorDbExport& c = *job.context;
    const CWriterAnswersForCase answering(c.m_tables, c.TableOwner(), job.run->TableOwner());
    return OpenExistingCaseFile(job);
}

BOOL CQuorDbExport::OpenExistingCaseFile(CCaseWrite& job)
{
    CQuorDbExport& c = *job.context;
    // A results file already there is opened before anything is written:
    // one that cannot be written (a folder, a link, a damaged or locked
    // file) is then the reason given for the case, also when its fill
    // failed.
    struct stat st
    {
    };
    const CString path = c.m_tables.GetOutputDatabasePath(nullptr, c.m_strBaseDirectory);
    const CString fillError = c.m_strLastError;
    c.m_strLastError = job.errorBeforeFill;
    if (c.m_strOutputConnection.IsEmpty() && !path.IsEmpty() && !KnownAbsentInFolderListing(PathToUtf8(path)) &&
        ::lstat(PathToUtf8(path).c_str(), &st) == 0 && !c.OpenCaseDatabase())
        return FALSE;
    c.m_strLastError = fillError;
    job.fileOpened = true;
    return TRUE;
}

BOOL CQuorDbExport::WriteCase(CCaseWrite& job)
{
    CQuorDbExport& c = *job.context;
    const CWriterAnswersForCase answering(c.m_tables, c.TableOwner(), job.run->TableOwner());
    const CModelSettingValues& s = c.Settings();
    const int nCaseNumber = job.caseNumber;
    const bool bFirstCase = job.firstCase;
    if (s.NamesSqlServerOutput())
    {
        c.LogExport("Initialize SQL Server connection\n");
        CString why;
        if (!GetSqlServerStore().Connect(s.m_DatabaseOutputConnection.GetValue(), nCaseNumber, why))
        {
            c.m_strLastError = why;
            return FALSE;
        }
        c.LogExport("Initializing SQL Server connection succeeded\n");
    }
    if (!job.resultsWanted)
        return TRUE;
    if (job.solveOn)
    {
        if (!job.fileOpened && !OpenExistingCaseFile(job))
            return FALSE;
        if (job.fillFailed)
            return FALSE;
        c.m_tables.PurgeOpenTablesForCase(nCaseNumber);
        c.LogExport("Write solution data to database\n");
        if (!c.OpenCaseDatabase())
        {
            c.RollbackResults();
            return FALSE;
        }
        // The run's table sources go first: in a new file theirs is the one
        // table the case makes (the file's image holds the others), and a
        // table made before any of the case's inserts is prepared leaves
        // none of them to be prepared again.
        if (bFirstCase)
        {
            CString why;
            if (!GetLegacyTablesWriter().WriteSpreadsheetTables(c, why))
            {
                c.RollbackResults();
                c.m_strLastError = why;
                c.LogExport("Failed to write the table sources of the run\n");
                return FALSE;
            }
        }
        if (!job.manager->WriteSolution(bFirstCase))
        {
            c.RollbackResults();
            const CString why = c.m_strLastError;
            c.m_strLastError = "The results of the case could not be written: " + why;
            c.LogExport("Failed to write solution data to database\n");
            return FALSE;
        }
        c.LogExport("Succeeded to write solution data to database\n");
        c.m_tables.PurgeOrphanedSolutions();
        if (!c.CreateReportViews())
        {
            c.RollbackResults();
            return FALSE;
        }
        CString line;
        line.Format("CASE %d, DB OUTPUT END\n", nCaseNumber);
        c.LogExport(line);
    }
    c.LogExport("Done with writing data to database\n");

    if (job.solveOn && LegacyTablesWanted(s))
    {
        CString why;
        if (!GetLegacyTablesWriter().WriteCase(c, bFirstCase, why))
        {
            c.RollbackResults();
            c.m_strLastError = why;
            return FALSE;
        }
    }
    // The server store writes what it holds of the case before the case's
    // file transaction commits: a case the server did not take is failed.
    if (s.NamesSqlServerOutput())
    {
        CString why;
        if (!GetSqlServerStore().Flush(why))
        {
            c.RollbackResults();
            c.m_strLastError = why;
            c.LogExport(why + "\n");
            return FALSE;
        }
    }
    if (!c.CommitResults())
        return FALSE;
    c.m_tables.m_bRecreate = false;
    return TRUE;
}
