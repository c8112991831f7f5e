// The results-export driver. This part holds what reading the engine's table
// cache needs: the run directory, the current case, the models of the run and
// how failures are reported (message boxes for the application's export,
// the progress callback for the submodel calculator's).
#pragma once

#include "formats/TableCacheFile.h"
#include "platform/afx/Array.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "results/TableMapCache.h"
#include "util/OwningContainers.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class CAssembledCase;
class CQuorModelFile;
class CTableFilTable;
class CQuorDbOutputContext;

using CAssembledCaseArray = CAutoDestructArray<CPtrArray, CAssembledCase*>;

// Path helpers of the run files. A name with a drive ("C:...") or a UNC
// prefix is taken as it is; otherwise directory + '\' + name; then the
// extension, with a dot added unless it has one.
CString MakeFullPath(const CString& strDirectory, const CString& strFileName, LPCTSTR pszExtension);
CString MakeFullPathInDir(const CString& strBaseDirectory, const CString& strSubdirectory,
                          const CString& strFileName, LPCTSTR pszExtension);
CString BuildPathPair(const CString& strDirectory, const CString& strFileName);

class CQuorDbExport
{
public:
    enum ExportKind
    {
        EXPORT_RESULTS = 1,  // the application's results export
        EXPORT_SMC = 2,      // the submodel calculator's export object
    };
    using ProgressCallback = std::function<void(const CString& strText)>;

    explicit CQuorDbExport(CQuorDbOutputContext* pOutputContext = nullptr);
    virtual ~CQuorDbExport();
    CQuorDbExport(const CQuorDbExport&) = delete;
    CQuorDbExport& operator=(const CQuorDbExport&) = delete;

    // --- Table cache.

    // Rebuilds the model's index from its index file; with bSummary also the
    // trailer. bReport matters in the per-case form only.
    BOOL ReadTableMap(CQuorModelFile* pModel, BOOL bSummary, BOOL bReport);
    // Fills the table from the cache (reading the index first when it is
    // empty). The table is emptied first, so a failed read leaves it empty.
    BOOL ReadFilTable(const CString& strTable, CQuorModelFile* pModel, CTableFilTable& table, BOOL bReport);
    // Empties the model's index (the next table read reads it again).
    void ClearTableMap(const CQuorModelFile* pModel);
    // The model's index and summary as last read; created empty on first use.
    CTableMapCache& GetTableMapCache(const CQuorModelFile* pModel);

    // Per-case form.
    int GetMatrixCaseNumber() const;
    BOOL ParseCaseTableMap(CQuorModelFile* pModel, const std::string& stream, bool bInCaseRecord,
                           std::size_t& offset);
    BOOL ReadCaseRecord(const CString& strPath, std::string& stream, int nKey);
    // Keys of every record in file order (a damaged file: those before the
    // damage); FALSE only when the file cannot be read.
    BOOL ListCaseRecordKeys(const CString& strPath, int& nCount, CArray<int, int>& keys);
    CString MakeCaseFilePath(const CQuorModelFile* pModel, const CString& strModelName, const CString& strFileName) const;

    // --- Paths and state.

    CString GetRunDirectory() const;
    void MakeRunFilePath(CString& strPath, const CString& strFileName, LPCTSTR pszExtension) const;
    CQuorModelFile* FindModelFile(const CString& strName) const;
    void ReportProgress(const CString& strText) const;
    void ResetCaseState();

    CString m_strBaseDirectory;
    int m_nCase = 0;
    BYTE m_bUseTablesTmp = FALSE;
    CQuorModelFile* m_pMainModel = nullptr;
    CQuorModelFile* m_pCurrentModel = nullptr;
    const CAssembledCaseArray* m_pAssembledCases = nullptr;
    const CDestructableTypedPtrArray<CPtrArray, CQuorModelFile*>* m_pLocalModels = nullptr;
    CDestructableTypedPtrArray<CPtrArray, CObject*>* m_pSharedObjects = nullptr;
    CQuorDbOutputContext* m_pOutputContext = nullptr;
    int m_nExportKind = EXPORT_RESULTS;
    ProgressCallback m_pfnProgress;

protected:
    // The last failure's text (also shown or reported as the kind asks).
    CString m_strLastError;

public:
    const CString& GetLastError() const { return m_strLastError; }

private:
    bool UsesCaseForm(const CQuorModelFile* pModel, bool bForTableRead) const;
    BOOL ReadClassicTableMap(CQuorModelFile* pModel, BOOL bSummary);
    BOOL ReadCaseTableMap(CQuorModelFile* pModel, BOOL bSummary, BOOL bReport);
    BOOL ReadCaseFilTable(CQuorModelFile* pModel, const CTableMap& entry, CTableFilTable& table);
    // Reports a file that cannot be read (message 2510) as the export kind
    // asks; the detail, when given, says what is wrong with it. FALSE.
    BOOL ReportFileFailure(const CString& strPath, const CString& strDetail, bool bShow = true);
    CString ClassicCacheDirectory(const CQuorModelFile* pModel) const;
    const CQuorModelFile* SettingsModel(const CQuorModelFile* pModel) const;

    std::map<const CQuorModelFile*, std::unique_ptr<CTableMapCache>> m_tableMaps;
};
