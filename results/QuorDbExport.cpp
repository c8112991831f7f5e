#include "results/QuorDbExport.h"

#include "cases/AssembledCase.h"
#include "formats/FixedFields.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "tables/FixedWidthText.h"
#include "util/ILogging.h"
#include "util/MessageBoxes.h"

#include <sstream>
#include <vector>

using namespace formats;

namespace
{

// Message 534: a table the index does not list.
CString MissingEntryMessage(const CString& strTable)
{
    CString s;
    s.Format("The table %s is not in the table map of the last matrix generation. Generate the matrix again.",
             (LPCTSTR)strTable);
    return s;
}

// Message 2510: a run file that cannot be read.
CString UnreadableFileMessage(const CString& strPath)
{
    CString s;
    s.Format("Unable to read the file %s.", (LPCTSTR)strPath);
    return s;
}

bool ReadResolved(const CString& strPath, std::string& bytes)
{
    CString resolved, error;
    ResolvePathNoCase(strPath, resolved);
    return ReadWholeFile(resolved, bytes, error);
}

} // namespace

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

CQuorDbExport::CQuorDbExport(CQuorDbOutputContext* pOutputContext) : m_pOutputContext(pOutputContext)
{
    ResetCaseState();
    ResetContext();
}

CQuorDbExport::CQuorDbExport(const CString& strDirectory, int nLoadMode)
{
    ResetCaseState();
    ResetContext();
    m_strBaseDirectory = strDirectory;
    m_strModelDirectory = strDirectory;
    m_nLoadMode = nLoadMode;
}

CQuorDbExport::~CQuorDbExport()
{
    if (m_pLogger)
        m_pLogger->Write("~CQuorDbExport begin\n");
    if (m_pLogger)
        m_pLogger->Write("~CQuorDbExport end\n\n");
    // The model-name list goes before the loaded model files it names.
    m_nameModelFiles.clear();
    m_nameModels.clear();
}

void CQuorDbExport::ResetContext()
{
    m_strBaseDirectory.Empty();
    m_pMainModel = nullptr;
    m_pAssembledCases = nullptr;
    m_pLocalModels = nullptr;
    m_nLoadMode = 1;
    m_strFilePath = kRunDescriptionFile;
    for (CString* text : {&m_strSystem, &m_strCompanyName, &m_strProgramVersion, &m_strOptimizerVersion,
                          &m_strOutputDatabaseTexts[0], &m_strOutputDatabaseTexts[1], &m_strRunId, &m_strModelGuid,
                          &m_strPaddedModel, &m_strCalculateTableExt, &m_strLogDirectory, &m_strUserDomainName,
                          &m_strUserName, &m_strMachineDomainName, &m_strMachineName, &m_strModelDirectory})
        text->Empty();
    m_bDeleteTables = m_bErrorDetected = m_bNoAddinsDuringExcelLaunch = m_bNeedMultipleExecutions = FALSE;
    m_pDoDbSolution = nullptr;
    m_pPeriodList = nullptr;
    m_pPerCases = nullptr;
    m_pLocalModelList = nullptr;
    m_pLocalModelCodes = m_pLocalModelNameList = m_pReportedLocalModelNames = nullptr;
    m_pSelectedCases = nullptr;
    m_pScenarioLogic = nullptr;
    m_pTagProcessor = nullptr;
    m_pErrorMessages = nullptr;
    m_pCasesToBeSolved = nullptr;
    m_bLoaded = FALSE;
}

void CQuorDbExport::ResetCaseState()
{
    m_nCase = 0;
    m_bUseTablesTmp = FALSE;
}

void CQuorDbExport::ReportProgress(const CString& strText) const
{
    if (m_pfnProgress)
        m_pfnProgress(strText);
}

CString CQuorDbExport::GetRunDirectory() const
{
    if (m_nExportKind == EXPORT_SMC || !m_pMainModel)
        return m_strBaseDirectory;
    return BuildPathPair(m_strBaseDirectory, m_pMainModel->m_strModelName);
}

void CQuorDbExport::MakeRunFilePath(CString& strPath, const CString& strFileName, LPCTSTR pszExtension) const
{
    strPath = MakeFullPath(GetRunDirectory(), strFileName, pszExtension);
}

CQuorModelFile* CQuorDbExport::FindModelFile(const CString& strName) const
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

const CModelSettingValues& CQuorDbExport::Settings() const
{
    return m_tables.Settings();
}

void CQuorDbExport::ReportTableFailure(const CString& strText, bool bShow)
{
    m_strLastError = strText;
    if (bShow && m_nExportKind == EXPORT_RESULTS)
        ShowWarning(strText);
    else if (bShow)
        ReportProgress(strText);
}

void CQuorDbExport::BeginRun(double dRunStart)
{
    m_bWriteSolutionRow = true;
    m_reportViewsMade.clear();
    m_dRunStart = dRunStart;
    m_nRunSolutionId = m_tables.BeginRun();
}

BOOL CQuorDbExport::CommitResults()
{
    const BOOL ok = m_tables.CommitResults();
    if (ok)
        for (auto& [name, basis] : m_reportViewsPending)
            m_reportViewsMade[name] = std::move(basis);
    m_reportViewsPending.clear();
    return ok;
}

void CQuorDbExport::RollbackResults()
{
    m_reportViewsPending.clear();
    m_tables.RollbackResults();
}

BOOL CQuorDbExport::CloseDatabases()
{
    const BOOL ok = m_tables.CloseDatabases();
    m_reportViewsMade.clear();
    m_reportViewsPending.clear();
    return ok;
}

CTableMapCache& CQuorDbExport::GetTableMapCache(const CQuorModelFile* pModel)
{
    auto& slot = m_tableMaps[pModel];
    if (!slot)
        slot = std::make_unique<CTableMapCache>();
    return *slot;
}

void CQuorDbExport::ClearTableMap(const CQuorModelFile* pModel)
{
    GetTableMapCache(pModel).Clear();
}

const CQuorModelFile* CQuorDbExport::SettingsModel(const CQuorModelFile* pModel) const
{
    if (m_pCurrentModel)
        return m_pCurrentModel;
    return m_pMainModel ? m_pMainModel : pModel;
}

bool CQuorDbExport::UsesCaseForm(const CQuorModelFile* pModel, bool bForTableRead) const
{
    const CQuorModelFile* pSettings = SettingsModel(pModel);
    const bool bVenk = pSettings && pSettings->m_settings.m_UseVenkMGOn.GetValue() != 0;
    if (bForTableRead)
        return bVenk || m_nExportKind == EXPORT_SMC;
    return bVenk || m_nExportKind != EXPORT_RESULTS;
}

CString CQuorDbExport::ClassicCacheDirectory(const CQuorModelFile* pModel) const
{
    return BuildPathPair(m_strBaseDirectory, pModel->m_strModelName);
}

BOOL CQuorDbExport::ReportFileFailure(const CString& strPath, const CString& strDetail, bool bShow)
{
    m_strLastError = strDetail.IsEmpty() ? UnreadableFileMessage(strPath) : strDetail;
    if (m_nExportKind == EXPORT_RESULTS)
    {
        if (bShow)
        {
            CString strText = UnreadableFileMessage(strPath);
            if (!strDetail.IsEmpty())
                strText += "\n\n" + strDetail;
            return ShowWarning(strText);
        }
    }
    else if (m_nExportKind == EXPORT_SMC)
    {
        ReportProgress("Unable to open the file: " + strPath);
        if (!strDetail.IsEmpty())
            ReportProgress(strDetail);
    }
    return FALSE;
}

BOOL CQuorDbExport::ReadTableMap(CQuorModelFile* pModel, BOOL bSummary, BOOL bReport)
{
    if (!pModel)
        return FALSE;
    ReportProgress("Reading tables Map");
    CTableMapCache& cache = GetTableMapCache(pModel);
    cache.Clear();
    if (pModel->m_tableDataCache.IsTableMapCacheLoaded())
        pModel->m_tableDataCache.FreeFileBuffer();
    if (pModel->m_tableDataStreamCache.IsTableMapCacheLoaded())
        pModel->m_tableDataStreamCache.FreeFileBuffer();
    if (m_pSharedObjects)
    {
        m_pSharedObjects->m_bOwnsElements = TRUE;
        m_pSharedObjects->DeleteAll();
    }
    if (UsesCaseForm(pModel, false))
        return ReadCaseTableMap(pModel, bSummary, bReport);
    return ReadClassicTableMap(pModel, bSummary);
}

BOOL CQuorDbExport::ReadClassicTableMap(CQuorModelFile* pModel, BOOL bSummary)
{
    CTableMapCache& cache = GetTableMapCache(pModel);
    const CString strPath = MakeFullPath(ClassicCacheDirectory(pModel), kTableMapFileName, nullptr);
    std::string bytes;
    if (!ReadResolved(strPath, bytes))
        return ReportFileFailure(strPath, CString());
    const int nCapacity = pModel->m_settings.m_ModelTables.GetValue();
    CString error;
    if (!ParseClassicTableMap(bytes, nCapacity, cache.m_arrTableMap, error, strPath))
        return ReportFileFailure(strPath, error);
    if (!bSummary)
        return TRUE;
    if (ReadClassicTrailer(bytes, nCapacity, cache.m_TableMapSummary, error, strPath) == TrailerResult::Damaged)
        return ReportFileFailure(strPath, error);
    return TRUE;
}

int CQuorDbExport::GetMatrixCaseNumber() const
{
    if (!m_pAssembledCases)
        return m_nCase;
    const CQuorModelFile* pModel = m_pCurrentModel ? m_pCurrentModel : m_pMainModel;
    const CString strModel = pModel ? pModel->m_strModelName : CString();
    const CAssembledCase* pCase = FindAssembledCase(*m_pAssembledCases, m_nCase, strModel);
    // A chain of MODIFIES is at most as long as the list; a longer one loops.
    for (int nSteps = 0; pCase && nSteps <= m_pAssembledCases->GetSize(); ++nSteps)
    {
        if (pCase->m_bFlagA)
            return pCase->m_nCase;
        if (pCase->m_nModifies == 0)
            return 0;
        pCase = FindAssembledCase(*m_pAssembledCases, pCase->m_nModifies, strModel);
    }
    return 0;
}

CString CQuorDbExport::MakeCaseFilePath(const CQuorModelFile* pModel, const CString& strModelName,
                                        const CString& strFileName) const
{
    if (m_nExportKind == EXPORT_SMC && pModel)
        return JoinPath(pModel->GetModelDirectory(), strFileName);
    return MakeFullPathInDir(m_strBaseDirectory, strModelName, strFileName, nullptr);
}

BOOL CQuorDbExport::ReadCaseRecord(const CString& strPath, std::string& stream, int nKey)
{
    std::string bytes;
    if (!ReadResolved(strPath, bytes))
        return FALSE;
    std::string_view record;
    bool bDamaged = false;
    CString error;
    if (!FindCaseRecord(bytes, nKey, record, bDamaged, error, strPath))
    {
        if (bDamaged)
            m_strLastError = error;
        return FALSE;
    }
    stream.append(record);
    return TRUE;
}

BOOL CQuorDbExport::ListCaseRecordKeys(const CString& strPath, int& nCount, CArray<int, int>& keys)
{
    nCount = 0;
    keys.RemoveAll();
    std::string bytes;
    if (!ReadResolved(strPath, bytes))
        return FALSE;
    std::vector<std::int32_t> found;
    CString error;
    // A damaged file gives the keys before the damage.
    const bool bOk = formats::ListCaseRecordKeys(bytes, found, error, strPath);
    if (!bOk)
        m_strLastError = error;
    for (std::int32_t k : found)
        keys.Add(k);
    nCount = keys.GetSize();
    return TRUE;
}

BOOL CQuorDbExport::ParseCaseTableMap(CQuorModelFile* pModel, const std::string& stream, bool bInCaseRecord,
                                      std::size_t& offset)
{
    CString error;
    if (!formats::ParseCaseTableMap(stream, offset, bInCaseRecord, GetTableMapCache(pModel).m_arrTableMap, error,
                                    pModel->m_strModelName))
    {
        m_strLastError = error;
        return FALSE;
    }
    return TRUE;
}

BOOL CQuorDbExport::ReadCaseTableMap(CQuorModelFile* pModel, BOOL bSummary, BOOL bReport)
{
    CTableMapCache& cache = GetTableMapCache(pModel);
    const int nServing = GetMatrixCaseNumber();
    const CString& strModel = pModel->m_strModelName;
    const CString strIndexPath =
        MakeCaseFilePath(pModel, strModel, CaseTableFileName(CaseTableFileRole::Index, nServing));
    std::string indexBytes, trailerStream;
    std::size_t trailerOffset = 0;
    CString trailerPath = strIndexPath;
    if (nServing == m_nCase)
    {
        if (!ReadResolved(strIndexPath, indexBytes))
            return ReportFileFailure(strIndexPath, CString(), bReport || m_nExportKind == EXPORT_SMC);
        std::size_t offset = 0;
        if (!ParseCaseTableMap(pModel, indexBytes, false, offset))
            return ReportFileFailure(strIndexPath, m_strLastError);
        trailerStream = indexBytes;
        trailerOffset = offset;
    }
    else
    {
        cache.Clear();
        const CString strRecordPath =
            MakeCaseFilePath(pModel, strModel, CaseTableFileName(CaseTableFileRole::RecordIndex, nServing));
        std::string record;
        m_strLastError.Empty();
        if (!ReadCaseRecord(strRecordPath, record, m_nCase))
            return ReportFileFailure(strRecordPath, m_strLastError);
        std::size_t offset = 0;
        if (!ParseCaseTableMap(pModel, record, true, offset))
            return ReportFileFailure(strRecordPath, m_strLastError);
        trailerStream = record;
        trailerOffset = offset;
        trailerPath = strRecordPath;
        if (!ReadResolved(strIndexPath, indexBytes))
            return ReportFileFailure(strIndexPath, CString());
        offset = 0;
        if (!ParseCaseTableMap(pModel, indexBytes, false, offset))
            return ReportFileFailure(strIndexPath, m_strLastError);
    }
    SortTableMapEntries(cache.m_arrTableMap);
    if (!bSummary)
        return TRUE;

    CString error;
    if (!ParseCaseTrailer(trailerStream, trailerOffset, cache.m_TableMapSummary, cache.m_caseTrailerLists, error,
                          trailerPath))
        return ReportFileFailure(trailerPath, error);
    // The nonlinear lists the trailer refills.
    CQLAV_Vars& vars = pModel->m_nonlinearVars;
    for (int n : {1, 3, 4, 6, 7, 8, 9, 10, 12})
        vars.NameList(n).RemoveAll();
    const CaseTrailerLists& lists = cache.m_caseTrailerLists;
    for (const auto& pr : lists.pairs)
    {
        vars.NameList(4).AddTail(pr.first);
        vars.NameList(8).AddTail(pr.second);
    }
    for (const auto& group : lists.groups)
    {
        const int targets[4] = {6, 7, 9, 10};
        for (int j = 0; j < 4 && j < static_cast<int>(group.size()); ++j)
            vars.NameList(targets[j]).AddTail(group[j]);
    }
    for (const CString& s : lists.list3)
        vars.NameList(3).AddTail(s);
    for (const CString& s : lists.list1)
        vars.NameList(1).AddTail(s);
    for (const CString& s : lists.list12)
        vars.NameList(12).AddTail(s);
    cache.m_nonlinearValueMap.clear();
    for (const auto& e : lists.mapEntries)
        cache.m_nonlinearValueMap[e.name] = {e.dValue, e.nValue};
    return TRUE;
}

BOOL CQuorDbExport::ReadFilTable(const CString& strTable, CQuorModelFile* pModel, CTableFilTable& table, BOOL bReport)
{
    ReportProgress("Reading Fil Table for " + strTable);
    table.Reset(strTable);
    if (!pModel)
        return FALSE;
    CTableMapCache& cache = GetTableMapCache(pModel);
    if (cache.m_arrTableMap.empty() && !ReadTableMap(pModel, FALSE, bReport))
        return FALSE;
    const CTableMap* pEntry = FindTableMapEntry(cache.m_arrTableMap, strTable);
    if (!pEntry)
    {
        m_strLastError = MissingEntryMessage(strTable);
        if (bReport && m_nExportKind == EXPORT_RESULTS)
            return ShowWarning(m_strLastError);
        if (bReport && m_nExportKind == EXPORT_SMC)
            ReportProgress("Entry for table " + strTable + " missing in table map. Regenerate matrix");
        return FALSE;
    }
    if (UsesCaseForm(pModel, true))
        return ReadCaseFilTable(pModel, *pEntry, table);

    const CString strPath =
        MakeFullPath(ClassicCacheDirectory(pModel), m_bUseTablesTmp ? kTableTmpFileName : kTableFilFileName, nullptr);
    CString error;
    const int nWidth = TableCacheNameWidth(strTable, pModel->m_settings.m_ModelType.GetValue());
    if (!ReadClassicTableBlock(strPath, *pEntry, nWidth, table, error))
        return ReportFileFailure(strPath, error.Find("Unable to open the file") == 0 ? CString() : error);
    return TRUE;
}

BOOL CQuorDbExport::ReadCaseFilTable(CQuorModelFile* pModel, const CTableMap& entry, CTableFilTable& table)
{
    const int nServing = GetMatrixCaseNumber();
    const CString& strModel = pModel->m_strModelName;
    LoadedFileBuffer& buffer = entry.m_bInCaseRecord ? pModel->m_tableDataStreamCache : pModel->m_tableDataCache;
    CString strPath;
    if (entry.m_bInCaseRecord)
    {
        strPath = MakeCaseFilePath(pModel, strModel, CaseTableFileName(CaseTableFileRole::RecordData, nServing));
        if (!buffer.IsTableMapCacheLoaded())
        {
            std::string record;
            m_strLastError.Empty();
            if (!ReadCaseRecord(strPath, record, m_nCase))
                return ReportFileFailure(strPath, m_strLastError);
            std::istringstream stream(record);
            if (!buffer.LoadFromStream(stream))
                return ReportFileFailure(strPath, CString());
            buffer.m_strPath = strPath;
        }
    }
    else
    {
        strPath = MakeCaseFilePath(pModel, strModel, CaseTableFileName(CaseTableFileRole::Data, nServing));
        if (!buffer.IsTableMapCacheLoaded())
        {
            CString resolved;
            ResolvePathNoCase(strPath, resolved);
            if (!buffer.LoadFromFile(resolved))
                return ReportFileFailure(strPath, CString());
        }
    }
    const auto [pData, nSize] = buffer.GetContents();
    CString error;
    if (!ParseCaseTableBlock(std::string_view(pData, static_cast<std::size_t>(nSize)), entry, table, error, strPath))
        return ReportFileFailure(strPath, error);
    return TRUE;
}
