// The per-case export driver: decides whether results are wanted, fills the
// case's result tree and writes it, all in one transaction per database.
#include "results/QuorDbExport.h"

#include "model/QuorModelFile.h"
#include "model/settings/SettingItem.h"
#include "results/export/ExportHooks.h"
#include "results/manager/DbManager.h"
#include "platform/os/Path.h"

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

BOOL CQuorDbExport::ExportCase(bool bFirstCase, bool bExplicitCase, int nFillCaseNumber, const CString& strCaseText,
                               int nCaseNumber, bool bSkip, bool bApplyPenalties)
{
    if (bSkip)
        return TRUE;
    if (!m_pMainModel)
    {
        m_strLastError = "No model is open: no results were stored.";
        return FALSE;
    }
    CModelSettingValues& s = m_pMainModel->m_settings;
    m_exportLog.clear();

    LogExport("Initialize SQL Server connection\n");
    // The store is connected also when an Access file is made beside it.
    if (s.IsSqlServerOutput())
    {
        CString why;
        if (!GetSqlServerStore().Connect(s.m_DatabaseOutputConnection.GetValue(), nCaseNumber, why))
        {
            m_strLastError = why;
            return FALSE;
        }
    }
    LogExport("Initializing SQL Server connection succeeded\n");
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

    if (!ResultsRequested())
        return TRUE;

    m_nCase = nCaseNumber;
    if (solveOn)
    {
        CDbManager manager(m_pMainModel, this);
        if (m_nUnifiedTagsId != 0)
            manager.m_nUnifiedTagsId = m_nUnifiedTagsId;
        RunFolder().ClearTableMap(m_pMainModel);
        if (m_pLocalModels)
            for (int i = 0; i < m_pLocalModels->GetSize(); ++i)
                RunFolder().ClearTableMap(m_pLocalModels->GetAt(i));
        CString line;
        line.Format("CASE %d, DB OUTPUT START\n", nCaseNumber);
        LogExport(line);
        // A results file already there is opened before the fill: one that
        // cannot be written (a folder, a link, a damaged or locked file) is
        // then the reason given for the case, not a later consequence.
        struct stat st
        {
        };
        const CString path = m_tables.GetOutputDatabasePath(nullptr, m_strBaseDirectory);
        if (m_strOutputConnection.IsEmpty() && !path.IsEmpty() && ::lstat(PathToUtf8(path).c_str(), &st) == 0 &&
            !OpenCaseDatabase())
            return FALSE;
        m_tables.PurgeOpenTablesForCase(nCaseNumber);
        if (!manager.FillSolution(m_pMainModel, bExplicitCase, bExplicitCase ? nFillCaseNumber : 1,
                                  bExplicitCase ? strCaseText : CString()))
        {
            RollbackResults();
            const CString why = m_strLastError;
            m_strLastError = "The results of the case could not be filled: " + why;
            LogExport(m_strLastError + "\n");
            return FALSE;
        }
        LogExport("Write solution data to database\n");
        if (!OpenCaseDatabase())
            return FALSE;

        if (!manager.WriteSolution(bFirstCase))
        {
            RollbackResults();
            const CString why = m_strLastError;
            m_strLastError = "The results of the case could not be written: " + why;
            LogExport("Failed to write solution data to database\n");
            return FALSE;
        }
        LogExport("Succeeded to write solution data to database\n");
        if (bFirstCase)
        {
            CString why;
            if (!GetLegacyTablesWriter().WriteSpreadsheetTables(*this, why))
            {
                RollbackResults();
                m_strLastError = why;
                LogExport("Failed to write the table sources of the run\n");
                return FALSE;
            }
        }
        m_tables.PurgeOrphanedSolutions();
        if (!CreateReportViews())
        {
            RollbackResults();
            return FALSE;
        }
        line.Format("CASE %d, DB OUTPUT END\n", nCaseNumber);
        LogExport(line);
    }
    LogExport("Done with writing data to database\n");

    if (solveOn && s.m_UseQlavOn.GetValue() == 0 && s.m_UseExtendedTagsOn.GetValue() == 0 &&
        s.m_UseOldOutputDatabaseFormatOn.GetValue() != 0 && (s.IsAccessOutput() || s.m_CreateAccessDbAlso.GetValue()))
    {
        CString why;
        if (!GetLegacyTablesWriter().WriteCase(*this, bFirstCase, why))
        {
            RollbackResults();
            m_strLastError = why;
            return FALSE;
        }
    }
    // The server store writes what it holds of the case before the case's
    // file transaction commits: a case the server did not take is failed.
    if (s.IsSqlServerOutput())
    {
        CString why;
        if (!GetSqlServerStore().Flush(why))
        {
            RollbackResults();
            m_strLastError = why;
            LogExport(why + "\n");
            return FALSE;
        }
    }
    if (!CommitResults())
        return FALSE;
    m_tables.m_bRecreate = false;
    return TRUE;
}
