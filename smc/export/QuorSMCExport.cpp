#include "smc/export/QuorSMCExport.h"

#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"

#include <algorithm>

namespace
{

std::unique_ptr<CQuorModelFile> MakeModel(const CString& strDirectory)
{
    auto pModel = std::make_unique<CQuorModelFile>();
    CString strDir = strDirectory;
    strDir.TrimRight("\\/");
    const int nSlash = std::max(strDir.ReverseFind('\\'), strDir.ReverseFind('/'));
    pModel->SetModelDirectory(strDir);
    pModel->m_strModelName = strDir.Mid(nSlash + 1);
    pModel->m_settings.m_UseVenkMGOn.SetValue(1);
    return pModel;
}

} // namespace

CQuorSMCExport::CQuorSMCExport(const CString& strDirectory, ProgressCallback pfnProgress)
    : m_pOwnMainModel(MakeModel(strDirectory)), m_pOwnCurrentModel(MakeModel(strDirectory))
{
    m_strBaseDirectory = strDirectory;
    ResetCaseState();
    m_nExportKind = EXPORT_SMC;
    m_pfnProgress = std::move(pfnProgress);
    m_pMainModel = m_pOwnMainModel.get();
    m_pCurrentModel = m_pOwnCurrentModel.get();
}

CQuorSMCExport::~CQuorSMCExport() = default;

BOOL CQuorSMCExport::ReadTable(const CString& strTable, CTableFilTable& table)
{
    return RunFolder().ReadFilTable(strTable, m_pMainModel, table, TRUE);
}
