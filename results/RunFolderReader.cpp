// The run folder's files read for the results export: the table cache in
// its classic and per-case forms, the run files found without regard to case,
// and a nonlinear case's matrix through the one NEXF reader of the matrix files.
#include "results/RunFolderReader.h"

#include "cases/AssembledCase.h"
#include "formats/FixedFields.h"
#include "formats/MpsFile.h"
#include "formats/MpsFileIo.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "results/ResultsContext.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

using namespace formats;

namespace
{

// Message 534: a table the index does not list.
CString MissingEntryMessage(const CString& strTable)
{
    // Made for every table a case's results look for and the map lacks:
    // joined in place rather than formatted.
    static constexpr std::string_view kHead = "The table ";
    static constexpr std::string_view kTail =
        " is not in the table map of the last matrix generation. Generate the matrix again.";
    // The reserved length is the exact sum of the three parts, so the text is built with one
    // allocation and then moved into the CString.
    std::string s;
    s.reserve(kHead.size() + static_cast<std::size_t>(strTable.GetLength()) + kTail.size());
    s.append(kHead).append(strTable.GetString(), static_cast<std::size_t>(strTable.GetLength())).append(kTail);
    return CString(std::move(s));
}

// Message 2510: a run file that cannot be read.
CString UnreadableFileMessage(const CString& strPath)
{
    CString s;
    // The cast hands the variadic Format a plain character pointer, which is what %s reads; a
    // CString object must not be passed there by itself.
    s.Format("Unable to read the file %s.", (LPCTSTR)strPath);
    return s;
}

// The file's bytes, those of a work file the run holds in memory shared as
// they stand (the table cache, read at every case); null when it cannot be
// read.
std::shared_ptr<const std::string> ReadResolved(const CString& strPath)
{
    // Only a null pointer tells callers that the read failed. The reader's own error text is
    // dropped here, so they report the path they asked for with the general message.
    CString resolved, error;
    ResolvePathNoCase(strPath, resolved);
    return ReadWholeFileShared(resolved, error);
}

} // namespace

CString CRunFolderReader::FindRunFile(const CString& strFolder, const CString& strName)
{
    // When the folder has no such file the name is used as it was given, so the caller still gets
    // a full path to name in a message.
    CString actual;
    return JoinPath(strFolder, FindFileInFolder(strFolder, strName, actual) ? actual : strName);
}

CTableMapCache& CRunFolderReader::GetTableMapCache(const CQuorModelFile* pModel)
{
    // The map is keyed by the model's address. A first look-up inserts an empty slot, which is
    // filled at once, so the reference answered is good for a model not seen before. The cache
    // lies behind the slot's pointer, so adding other models does not move it.
    auto& slot = (*m_pTableMaps)[pModel];
    if (!slot)
        slot = std::make_unique<CTableMapCache>();
    return *slot;
}

void CRunFolderReader::ClearTableMap(const CQuorModelFile* pModel)
{
    // An emptied map counts as not read, so the next ReadFilTable for this model reads it again.
    GetTableMapCache(pModel).Clear();
}

const CQuorModelFile* CRunFolderReader::SettingsModel(const CQuorModelFile* pModel) const
{
    // The order is the owner's current model, then its main model, then the model passed in. The
    // argument therefore decides only when the owner has neither, and a local model's tables are
    // read in the form the run's model asks for.
    if (m_owner.CurrentModel())
        return m_owner.CurrentModel();
    return m_owner.MainModel() ? m_owner.MainModel() : pModel;
}

bool CRunFolderReader::UsesCaseForm(const CQuorModelFile* pModel, bool bForTableRead) const
{
    const CQuorModelFile* pSettings = SettingsModel(pModel);
    const bool bVenk = pSettings && pSettings->m_settings.m_UseVenkMGOn.GetValue() != 0;
    // The setting selects the case form for both questions; without it the export kind decides.
    // EXPORT_SMC gives the case form for map and table, EXPORT_RESULTS the classic form for both.
    // Any other kind reads its map in the case form and its tables in the classic one.
    if (bForTableRead)
        return bVenk || m_owner.ExportKind() == EXPORT_SMC;
    return bVenk || m_owner.ExportKind() != EXPORT_RESULTS;
}

CString CRunFolderReader::ClassicCacheDirectory(const CQuorModelFile* pModel) const
{
    return BuildPathPair(m_owner.ResultsBaseDirectory(), pModel->m_strModelName);
}

BOOL CRunFolderReader::ReportFileFailure(const CString& strPath, const CString& strDetail, bool bShow)
{
    // The last error is set for every export kind, whether or not anything is shown: the detail
    // when there is one, else the general text with the path. bShow governs only the message box
    // of EXPORT_RESULTS; EXPORT_SMC writes to the progress output regardless.
    m_owner.SetLastError(strDetail.IsEmpty() ? UnreadableFileMessage(strPath) : strDetail);
    if (m_owner.ExportKind() == EXPORT_RESULTS)
    {
        if (bShow)
        {
            CString strText = UnreadableFileMessage(strPath);
            if (!strDetail.IsEmpty())
                strText += "\n\n" + strDetail;
            return ShowWarning(strText);
        }
    }
    else if (m_owner.ExportKind() == EXPORT_SMC)
    {
        m_owner.ReportProgress("Unable to open the file: " + strPath);
        if (!strDetail.IsEmpty())
            m_owner.ReportProgress(strDetail);
    }
    return FALSE;
}

BOOL CRunFolderReader::ReadTableMap(CQuorModelFile* pModel, BOOL bSummary, BOOL bReport)
{
    if (!pModel)
        return FALSE;
    m_owner.ReportProgress("Reading tables Map");
    // Everything kept from the previous map goes before the new one is read, because the entries,
    // the loaded data buffers and the shared objects belong together.
    CTableMapCache& cache = GetTableMapCache(pModel);
    cache.Clear();
    // ReadCaseFilTable loads a buffer only when it is not loaded yet. Without freeing both here,
    // entries of the new map would be applied to the bytes of the old data file.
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
    {
        // The case form writes its own trailer into the same summary. Forgetting the classic
        // source bytes keeps a later classic read from taking that summary for its own.
        cache.m_summarySource.clear();
        return ReadCaseTableMap(pModel, bSummary, bReport);
    }
    return ReadClassicTableMap(pModel, bSummary);
}

BOOL CRunFolderReader::ReadClassicTableMap(CQuorModelFile* pModel, BOOL bSummary)
{
    CTableMapCache& cache = GetTableMapCache(pModel);
    const CString strPath = MakeFullPath(ClassicCacheDirectory(pModel), kTableMapFileName, nullptr);
    const std::shared_ptr<const std::string> file = ReadResolved(strPath);
    if (!file)
        return ReportFileFailure(strPath, CString());
    // The view points into the shared bytes, which `file` keeps alive until the method returns.
    const std::string_view bytes = *file;
    const int nCapacity = pModel->m_settings.m_ModelTables.GetValue();
    CString error;
    if (!ParseClassicTableMap(bytes, nCapacity, cache.m_arrTableMap, error, strPath))
        return ReportFileFailure(strPath, error);
    if (!bSummary)
        return TRUE;
    // The same bytes read with the same capacity give the same summary.
    if (!cache.m_summarySource.empty() && cache.m_summaryCapacity == nCapacity && bytes == cache.m_summarySource)
        return TRUE;
    // Cleared before the trailer is parsed, so that after a damaged trailer no later read matches
    // old bytes and accepts a half-filled summary. Source and capacity are recorded again only
    // once the parse has succeeded.
    cache.m_summarySource.clear();
    if (ReadClassicTrailer(bytes, nCapacity, cache.m_TableMapSummary, error, strPath) == TrailerResult::Damaged)
        return ReportFileFailure(strPath, error);
    cache.m_summarySource.assign(bytes);
    cache.m_summaryCapacity = nCapacity;
    return TRUE;
}

int CRunFolderReader::GetMatrixCaseNumber() const
{
    // Finds the case whose matrix files serve the current one by following m_nModifies until a
    // case with m_bFlagA is met. If case 7 modifies 5, 5 modifies 3 and only 3 has the flag, the
    // answer is 3. Without a case list the current case serves itself; 0 means that the chain
    // ended, named a case not in the list, or looped.
    const CAssembledCaseArray* pCases = m_owner.AssembledCases();
    const int nCase = m_owner.CurrentCase();
    if (!pCases)
        return nCase;
    const CQuorModelFile* pModel = m_owner.CurrentModel() ? m_owner.CurrentModel() : m_owner.MainModel();
    const CString strModel = pModel ? pModel->m_strModelName : CString();
    const CAssembledCase* pCase = FindAssembledCase(*pCases, nCase, strModel);
    // A chain of MODIFIES is at most as long as the list; a longer one loops.
    for (int nSteps = 0; pCase && nSteps <= pCases->GetSize(); ++nSteps)
    {
        if (pCase->m_bFlagA)
            return pCase->m_nCase;
        if (pCase->m_nModifies == 0)
            return 0;
        pCase = FindAssembledCase(*pCases, pCase->m_nModifies, strModel);
    }
    return 0;
}

CString CRunFolderReader::MakeCaseFilePath(const CQuorModelFile* pModel, const CString& strModelName,
                                           const CString& strFileName) const
{
    // For EXPORT_SMC the model's own directory is used and strModelName plays no part; otherwise,
    // or without a model, the file lies under the results base directory in the folder of that
    // name.
    if (m_owner.ExportKind() == EXPORT_SMC && pModel)
        return JoinPath(pModel->GetModelDirectory(), strFileName);
    return MakeFullPathInDir(m_owner.ResultsBaseDirectory(), strModelName, strFileName, nullptr);
}

BOOL CRunFolderReader::ReadCaseRecord(const CString& strPath, std::string& stream, int nKey)
{
    // A missing file and a missing key both answer FALSE without touching the last error; only
    // damage sets it. Callers that pass the last error on as detail therefore empty it first, or
    // an older failure would be reported as this one's.
    const std::shared_ptr<const std::string> bytes = ReadResolved(strPath);
    if (!bytes)
        return FALSE;
    std::string_view record;
    bool bDamaged = false;
    CString error;
    if (!FindCaseRecord(*bytes, nKey, record, bDamaged, error, strPath))
    {
        if (bDamaged)
            m_owner.SetLastError(error);
        return FALSE;
    }
    // The record is appended, so whatever the caller's string already holds stays in front of it.
    stream.append(record);
    return TRUE;
}

BOOL CRunFolderReader::ListCaseRecordKeys(const CString& strPath, int& nCount, CArray<int, int>& keys)
{
    nCount = 0;
    keys.RemoveAll();
    const std::shared_ptr<const std::string> bytes = ReadResolved(strPath);
    if (!bytes)
        return FALSE;
    std::vector<std::int32_t> found;
    CString error;
    // A damaged file gives the keys before the damage.
    const bool bOk = formats::ListCaseRecordKeys(*bytes, found, error, strPath);
    // Damage does not make the call fail. If it follows three readable records, nCount is 3, the
    // answer is TRUE and only the last error tells of it; FALSE means that the file could not be
    // read.
    if (!bOk)
        m_owner.SetLastError(error);
    for (std::int32_t k : found)
        keys.Add(k);
    nCount = keys.GetSize();
    return TRUE;
}

BOOL CRunFolderReader::ParseCaseTableMap(CQuorModelFile* pModel, std::string_view stream, bool bInCaseRecord,
                                         std::size_t& offset)
{
    CString error;
    // The offset is moved past the entries, and ReadCaseTableMap takes the trailer from where it
    // then stands. bInCaseRecord marks which stream the entries came from, and ReadCaseFilTable
    // later chooses the data file by that mark.
    if (!formats::ParseCaseTableMap(stream, offset, bInCaseRecord, GetTableMapCache(pModel).m_arrTableMap, error,
                                    pModel->m_strModelName))
    {
        m_owner.SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CRunFolderReader::ReadCaseTableMap(CQuorModelFile* pModel, BOOL bSummary, BOOL bReport)
{
    CTableMapCache& cache = GetTableMapCache(pModel);
    // The files are named for the serving case, while a record inside them is found by the current
    // case's number. With case 7 served by case 3, the record index of case 3 is searched for key
    // 7, and the index of case 3 then adds its own entries.
    const int nServing = GetMatrixCaseNumber();
    const CString& strModel = pModel->m_strModelName;
    const CString strIndexPath =
        MakeCaseFilePath(pModel, strModel, CaseTableFileName(CaseTableFileRole::Index, nServing));
    std::shared_ptr<const std::string> indexBytes;
    // Declared out here, like indexBytes, because trailerStream is only a view of one of them and
    // is read after the branches have ended.
    std::string record;
    std::string_view trailerStream;
    std::size_t trailerOffset = 0;
    CString trailerPath = strIndexPath;
    if (nServing == m_owner.CurrentCase())
    {
        // With bReport FALSE a missing index opens no message box in a results export, but the
        // last error is still set and the read still fails.
        if (!(indexBytes = ReadResolved(strIndexPath)))
            return ReportFileFailure(strIndexPath, CString(), bReport || m_owner.ExportKind() == EXPORT_SMC);
        std::size_t offset = 0;
        if (!ParseCaseTableMap(pModel, *indexBytes, false, offset))
            return ReportFileFailure(strIndexPath, m_owner.GetLastError());
        trailerStream = *indexBytes;
        trailerOffset = offset;
    }
    else
    {
        cache.Clear();
        const CString strRecordPath =
            MakeCaseFilePath(pModel, strModel, CaseTableFileName(CaseTableFileRole::RecordIndex, nServing));
        // Emptied so that a record that is merely absent is reported with the general message and
        // not with an older error.
        m_owner.SetLastError(CString());
        if (!ReadCaseRecord(strRecordPath, record, m_owner.CurrentCase()))
            return ReportFileFailure(strRecordPath, m_owner.GetLastError());
        std::size_t offset = 0;
        if (!ParseCaseTableMap(pModel, record, true, offset))
            return ReportFileFailure(strRecordPath, m_owner.GetLastError());
        // The trailer is that of the current case's record, not of the serving case's index.
        // Loading indexBytes afterwards leaves this view intact, since it points into `record`.
        trailerStream = record;
        trailerOffset = offset;
        trailerPath = strRecordPath;
        if (!(indexBytes = ReadResolved(strIndexPath)))
            return ReportFileFailure(strIndexPath, CString());
        // The index is a second stream read from its own start; the record's end position has
        // already been saved in trailerOffset.
        offset = 0;
        if (!ParseCaseTableMap(pModel, *indexBytes, false, offset))
            return ReportFileFailure(strIndexPath, m_owner.GetLastError());
    }
    // Sorting waits until the entries of both streams are in, so that look-ups find one ordered
    // map.
    SortTableMapEntries(cache.m_arrTableMap);
    if (!bSummary)
        return TRUE;

    CString error;
    if (!ParseCaseTrailer(trailerStream, trailerOffset, cache.m_TableMapSummary, cache.m_caseTrailerLists, error,
                          trailerPath))
        return ReportFileFailure(trailerPath, error);
    // The nonlinear lists the trailer refills.
    CQLAV_Vars& vars = pModel->m_nonlinearVars;
    // The loops below only append, so without this a second read would double every name. Lists 2,
    // 5 and 11 are not filled from the trailer and stay as they are.
    for (int n : {1, 3, 4, 6, 7, 8, 9, 10, 12})
        vars.NameList(n).RemoveAll();
    const CaseTrailerLists& lists = cache.m_caseTrailerLists;
    for (const auto& pr : lists.pairs)
    {
        // Both halves of a pair are added together, which keeps lists 4 and 8 in step: entries at
        // the same position belong to each other.
        vars.NameList(4).AddTail(pr.first);
        vars.NameList(8).AddTail(pr.second);
    }
    for (const auto& group : lists.groups)
    {
        // The members of a group go to these lists by position. A group of two fills lists 6 and 7
        // only, and members after the fourth are ignored.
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

BOOL CRunFolderReader::ReadFilTable(const CString& strTable, CQuorModelFile* pModel, CTableFilTable& table,
                                    BOOL bReport)
{
    // The text is made only for a run that shows its progress: a case's
    // results read hundreds of tables.
    if (m_owner.ShowsProgress())
        m_owner.ReportProgress("Reading Fil Table for " + strTable);
    // Reset comes before the first exit, so a failed read does not leave the caller with the rows
    // of the table read before.
    table.Reset(strTable);
    if (!pModel)
        return FALSE;
    CTableMapCache& cache = GetTableMapCache(pModel);
    // The map is read on first need and without its summary. An empty map counts as not read, so
    // it is tried again at each call until it has entries.
    if (cache.m_arrTableMap.empty() && !ReadTableMap(pModel, FALSE, bReport))
        return FALSE;
    // The entry points into the cached map, so the map must not be read again or cleared while it
    // is in use.
    const CTableMap* pEntry = FindTableMapEntry(cache.m_arrTableMap, strTable);
    if (!pEntry)
    {
        m_owner.SetLastError(MissingEntryMessage(strTable));
        if (bReport && m_owner.ExportKind() == EXPORT_RESULTS)
            return ShowWarning(m_owner.GetLastError());
        if (bReport && m_owner.ExportKind() == EXPORT_SMC)
            m_owner.ReportProgress("Entry for table " + strTable + " missing in table map. Regenerate matrix");
        return FALSE;
    }
    if (UsesCaseForm(pModel, true))
        return ReadCaseFilTable(pModel, *pEntry, table);

    const bool tmp = m_bUseTablesTmp != FALSE;
    // The path is kept with the three things it is built from: the choice of file, the base
    // directory and the model's name. A change in any of them builds it anew; otherwise the
    // hundreds of reads of a case share one path and its UTF-8 form.
    if (cache.m_filPath.IsEmpty() || cache.m_filPathTmp != tmp ||
        cache.m_filPathFolder != m_owner.ResultsBaseDirectory() || cache.m_filPathModel != pModel->m_strModelName)
    {
        cache.m_filPath =
            MakeFullPath(ClassicCacheDirectory(pModel), tmp ? kTableTmpFileName : kTableFilFileName, nullptr);
        cache.m_filPathUtf8 = PathToUtf8(cache.m_filPath);
        cache.m_filPathTmp = tmp;
        cache.m_filPathFolder = m_owner.ResultsBaseDirectory();
        cache.m_filPathModel = pModel->m_strModelName;
    }
    const CString& strPath = cache.m_filPath;
    CString error;
    const int nWidth = TableCacheNameWidth(strTable, pModel->m_settings.m_ModelType.GetValue());
    // An error that begins with the words for a file that would not open is replaced by an empty
    // detail, since the general message already says so and names the path. Find answers 0 only
    // for a match at the very start; any other error is passed on whole.
    if (!ReadClassicTableBlock(strPath, cache.m_filPathUtf8, *pEntry, nWidth, table, error))
        return ReportFileFailure(strPath, error.Find("Unable to open the file") == 0 ? CString() : error);
    return TRUE;
}

BOOL CRunFolderReader::ReadCaseFilTable(CQuorModelFile* pModel, const CTableMap& entry, CTableFilTable& table)
{
    const int nServing = GetMatrixCaseNumber();
    const CString& strModel = pModel->m_strModelName;
    // Each kind of entry has its own buffer on the model, so tables from the case's record and
    // from the serving case's file can be read in turn without reloading either. The loaded test
    // compares neither path nor case: ReadTableMap, which frees both buffers, has to run when the
    // case changes.
    LoadedFileBuffer& buffer = entry.m_bInCaseRecord ? pModel->m_tableDataStreamCache : pModel->m_tableDataCache;
    CString strPath;
    if (entry.m_bInCaseRecord)
    {
        strPath = MakeCaseFilePath(pModel, strModel, CaseTableFileName(CaseTableFileRole::RecordData, nServing));
        if (!buffer.IsTableMapCacheLoaded())
        {
            std::string record;
            m_owner.SetLastError(CString());
            if (!ReadCaseRecord(strPath, record, m_owner.CurrentCase()))
                return ReportFileFailure(strPath, m_owner.GetLastError());
            std::istringstream stream(record);
            if (!buffer.LoadFromStream(stream))
                return ReportFileFailure(strPath, CString());
            // A stream carries no path, so the file the record came from is noted by hand.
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
    // The block is parsed straight from the loaded buffer, which stays loaded for the next table.
    const auto [pData, nSize] = buffer.GetContents();
    CString error;
    if (!ParseCaseTableBlock(std::string_view(pData, static_cast<std::size_t>(nSize)), entry, table, error, strPath))
        return ReportFileFailure(strPath, error);
    return TRUE;
}

bool CRunFolderReader::ReadNexfMatrix(const CString& strNexfPath, CMpsFile& matrix, const CString& strSolutionPath)
{
    // The temporary stream only tests that the file opens, so that this failure gets its own
    // message from the resources; errors found while reading are shown in the reader's words.
    if (!std::ifstream(PathToUtf8(strNexfPath), std::ios::binary))
    {
        ShowWarningFormat1(IDS_UNABLE_TO_OPEN_FILE, strNexfPath);
        return false;
    }
    NexfReadOptions options;
    options.emptyLineEndsSection = true;
    CString error;
    if (!ReadNexfFile(strNexfPath, matrix, strSolutionPath, error, options))
    {
        ShowWarning(error);
        return false;
    }
    return true;
}

bool CRunFolderReader::ReadSolutionValues(const CString& strSolutionPath, CRecordArray<CNLPCol>& values)
{
    return ReadNexfSolutionValues(strSolutionPath, values) != FALSE;
}

std::function<BOOL(const CString&, CTableFilTable&, BOOL)> MakeTableCacheReader(CQuorModelFile* pModel)
{
    // An export object of its own, of the submodel calculator's kind, knows
    // the run folder: the home directory and the model.
    auto exporter = std::make_shared<CResultsContext>();
    // The home directory is taken once, when the reader is made; a later change of the option does
    // not reach it.
    exporter->m_strBaseDirectory = GetProgramOptions().HomeDirectory;
    exporter->m_pMainModel = pModel;
    // This kind makes UsesCaseForm answer true for map and table alike and places the files in the
    // model's own directory.
    exporter->m_nExportKind = CResultsContext::EXPORT_SMC;
    // Each copy of the function shares the one export object and keeps it alive. The model is held
    // as a plain pointer and must outlive them all.
    return [exporter, pModel](const CString& strName, CTableFilTable& table, BOOL bReport)
    { return exporter->RunFolder().ReadFilTable(strName, pModel, table, bReport); };
}
