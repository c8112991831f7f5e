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

CResultsContext::~CResultsContext() = default;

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
    if (m_pMainModel && m_pMainModel->m_strModelName.CompareNoCase(strName) == 0)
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
    return m_tables.Settings();
}

void CResultsContext::ReportTableFailure(const CString& strText, bool bShow)
{
    m_strLastError = strText;
    if (bShow && m_nExportKind == EXPORT_RESULTS)
        ShowWarning(strText);
    else if (bShow)
        ReportProgress(strText);
}

void CResultsContext::BeginRun(double dRunStart)
{
    m_bWriteSolutionRow = true;
    m_reportViewsMade.clear();
    m_dRunStart = dRunStart;
    m_nRunSolutionId = m_tables.BeginRun();
}

BOOL CResultsContext::CommitResults()
{
    const BOOL ok = m_tables.CommitResults();
    if (ok)
        for (auto& [name, basis] : m_reportViewsPending)
            m_reportViewsMade[name] = std::move(basis);
    m_reportViewsPending.clear();
    return ok;
}

void CResultsContext::RollbackResults()
{
    m_reportViewsPending.clear();
    m_tables.RollbackResults();
}

BOOL CResultsContext::CloseDatabases()
{
    const BOOL ok = m_tables.CloseDatabases();
    m_reportViewsMade.clear();
    m_reportViewsPending.clear();
    return ok;
}
