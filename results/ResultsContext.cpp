#include "results/ResultsContext.h"

#include "cases/AssembledCase.h"
#include "formats/FixedFields.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "tables/FixedWidthText.h"
#include "util/MessageBoxes.h"

#include <sstream>
#include <vector>

using namespace formats;

CString MakeFullPath(const CString& strDirectory, const CString& strFileName, LPCTSTR pszExtension)
{
    CString strPath;
    const bool bAbsolute = (strFileName.GetLength() >= 2 && strFileName[1] == ':') ||
                           (strFileName.GetLength() >= 2 && strFileName[0] == '\\' && strFileName[1] == '\\');
    strPath = bAbsolute ? strFileName : JoinPath(strDirectory, strFileName);
    if (pszExtension)
    {
        if (pszExtension[0] != '.')
            strPath += ".";
        strPath += pszExtension;
    }
    return strPath;
}

CString BuildPathPair(const CString& strDirectory, const CString& strFileName)
{
    std::vector<char> buffer(static_cast<size_t>(strDirectory.GetLength()) + strFileName.GetLength() + 8);
    BuildFilePath(buffer.data(), buffer.size(), strDirectory.GetString(), strFileName.GetString(), nullptr);
    return CString(buffer.data());
}

CString MakeFullPathInDir(const CString& strBaseDirectory, const CString& strSubdirectory, const CString& strFileName,
                          LPCTSTR pszExtension)
{
    return MakeFullPath(BuildPathPair(strBaseDirectory, strSubdirectory), strFileName, pszExtension);
}

CResultsContext::CResultsContext(CQuorDbOutputContext* pOutputContext) : m_pOutputContext(pOutputContext)
{
    ResetCaseState();
}

CResultsContext::CResultsContext(const CResultsContext& run, ForCase)
    : m_ownPeriodList(run.m_ownPeriodList), m_ownPerCases(run.m_ownPerCases),
      m_strBaseDirectory(run.m_strBaseDirectory), m_nCase(run.m_nCase), m_pMainModel(run.m_pMainModel),
      m_pCurrentModel(run.m_pCurrentModel), m_pAssembledCases(run.m_pAssembledCases),
      m_pLocalModels(run.m_pLocalModels), m_pOutputContext(run.m_pOutputContext),
      m_pLocalModelNames(run.m_pLocalModelNames), m_pPeriodList(run.m_pPeriodList), m_pPerCases(run.m_pPerCases),
      m_pEngineParameters(run.m_pEngineParameters), m_nExportKind(run.m_nExportKind), m_pfnProgress(run.m_pfnProgress),
      m_pWriteState(run.m_pWriteState),
      m_nRunSolutionId(run.m_nRunSolutionId), m_strOutputDatabaseTexts{run.m_strOutputDatabaseTexts[0],
                                                                       run.m_strOutputDatabaseTexts[1]},
      m_strCaseText(run.m_strCaseText), m_strSystemVersion(run.m_strSystemVersion),
      m_strOptimizerVersion(run.m_strOptimizerVersion), m_strRunStatusWord(run.m_strRunStatusWord),
      m_strRunDescription(run.m_strRunDescription), m_dObjective(run.m_dObjective), m_nPasses(run.m_nPasses),
      m_multiStartObjectives(run.m_multiStartObjectives), m_dRunStart(run.m_dRunStart), m_dCaseStart(run.m_dCaseStart),
      m_dCaseEnd(run.m_dCaseEnd), m_nReportedPeriod(run.m_nReportedPeriod), m_bScenarioBatch(run.m_bScenarioBatch),
      m_nUnifiedTagsId(run.m_nUnifiedTagsId), m_bDeferWarnings(true), m_strRunId(run.m_strRunId),
      m_strModelGuid(run.m_strModelGuid), m_engineMessages(run.m_engineMessages),
      m_pfnHostMessage(run.m_pfnHostMessage), m_strLogDirectory(run.m_strLogDirectory),
      m_strOutputConnection(run.m_strOutputConnection), m_strLastError(run.m_strLastError),
      m_pSettingsSnapshot(run.m_pSettingsSnapshot), m_localSettingsSnapshots(run.m_localSettingsSnapshots),
      m_pTableWriter(run.m_pTableWriter)
{
    m_runFolder.m_bUseTablesTmp = run.m_runFolder.m_bUseTablesTmp;
    m_runFolder.m_pSharedObjects = run.m_runFolder.m_pSharedObjects;
    m_runFolder.ShareTableMapsOf(run.m_runFolder);
}

CResultsContext::~CResultsContext() = default;

namespace
{
// A copy of `settings`: `last` when it holds their values still (the
// copies are never changed once taken).
std::shared_ptr<const CModelSettingValues> CopyUnlessHeld(const CModelSettingValues& settings,
                                                          const std::shared_ptr<const CModelSettingValues>& last)
{
    if (last && last->HoldsValuesOf(settings))
        return last;
    // The copy is the writer's alone: the settings' change count, which
    // vouches for the host's kept answers, does not move for it.
    const CSettingItem::CUncountedCopy uncounted;
    return std::make_shared<const CModelSettingValues>(settings);
}
} // namespace

void CResultsContext::TakeSettingsSnapshot(CResultsContext* pRun)
{
    static const std::shared_ptr<const CModelSettingValues> none;
    m_pSettingsSnapshot =
        m_pMainModel ? CopyUnlessHeld(m_pMainModel->m_settings, pRun ? pRun->m_pLastCaseSettings : none) : nullptr;
    m_localSettingsSnapshots.clear();
    if (m_pLocalModels)
        for (int i = 0; i < m_pLocalModels->GetSize(); ++i)
            if (const CQuorModelFile* local = m_pLocalModels->GetAt(i))
            {
                const std::shared_ptr<const CModelSettingValues>* last = &none;
                if (pRun)
                    if (const auto it = pRun->m_lastCaseLocalSettings.find(local);
                        it != pRun->m_lastCaseLocalSettings.end())
                        last = &it->second;
                m_localSettingsSnapshots[local] = CopyUnlessHeld(local->m_settings, *last);
            }
    if (pRun)
    {
        pRun->m_pLastCaseSettings = m_pSettingsSnapshot;
        pRun->m_lastCaseLocalSettings = m_localSettingsSnapshots;
    }
}

const CModelSettingValues& CResultsContext::SettingsOf(const CQuorModelFile* pModel) const
{
    if ((!pModel || pModel == m_pMainModel) && m_pSettingsSnapshot)
        return *m_pSettingsSnapshot;
    if (pModel)
    {
        const auto it = m_localSettingsSnapshots.find(pModel);
        if (it != m_localSettingsSnapshots.end())
            return *it->second;
    }
    return IResultsTableOwner::SettingsOf(pModel);
}

void CResultsContext::ResetCaseState()
{
    m_nCase = 0;
    m_runFolder.m_bUseTablesTmp = FALSE;
}

void CResultsContext::ReportProgress(const CString& strText) const
{
    if (m_pfnProgress)
        m_pfnProgress(strText);
}

CString CResultsContext::GetRunDirectory() const
{
    if (m_nExportKind == EXPORT_SMC || !m_pMainModel)
        return m_strBaseDirectory;
    return BuildPathPair(m_strBaseDirectory, m_pMainModel->m_strModelName);
}

void CResultsContext::MakeRunFilePath(CString& strPath, const CString& strFileName, LPCTSTR pszExtension) const
{
    strPath = MakeFullPath(GetRunDirectory(), strFileName, pszExtension);
}

CQuorModelFile* CResultsContext::FindModelFile(const CString& strName) const
{
    // The main model's own name, as the writers mostly pass it, is found without a comparison of letters.
    if (m_pMainModel &&
        (m_pMainModel->m_strModelName == strName || m_pMainModel->m_strModelName.CompareNoCase(strName) == 0))
        return m_pMainModel;
    if (!m_pLocalModels)
        return nullptr;
    for (int i = 0; i < m_pLocalModels->GetSize(); ++i)
    {
        CQuorModelFile* pModel = m_pLocalModels->GetAt(i);
        if (pModel && pModel->m_strModelName.CompareNoCase(strName) == 0)
            return pModel;
    }
    return nullptr;
}

const CModelSettingValues& CResultsContext::Settings() const
{
    return SettingsOf(nullptr);
}

void CResultsContext::ReportTableFailure(const CString& strText, bool bShow)
{
    m_strLastError = strText;
    if (bShow && m_nExportKind == EXPORT_RESULTS && m_bDeferWarnings)
        m_deferredWarnings.push_back(strText);
    else if (bShow && m_nExportKind == EXPORT_RESULTS)
        ShowWarning(strText);
    else if (bShow)
        ReportProgress(strText);
}

void CResultsContext::BeginRun(double dRunStart)
{
    m_pWriteState->writeSolutionRow = true;
    m_pWriteState->reportViewsMade.clear();
    m_dRunStart = dRunStart;
    m_nRunSolutionId = m_tables.BeginRun();
}

BOOL CResultsContext::CommitResults()
{
    const BOOL ok = m_tables.CommitResults();
    if (ok)
        for (auto& [name, basis] : m_pWriteState->reportViewsPending)
            m_pWriteState->reportViewsMade[name] = std::move(basis);
    m_pWriteState->reportViewsPending.clear();
    return ok;
}

void CResultsContext::RollbackResults()
{
    m_pWriteState->reportViewsPending.clear();
    m_tables.RollbackResults();
}

BOOL CResultsContext::CloseDatabases()
{
    const BOOL ok = m_tables.CloseDatabases();
    m_pWriteState->reportViewsMade.clear();
    m_pWriteState->reportViewsPending.clear();
    return ok;
}
