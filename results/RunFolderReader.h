// The reader of a run folder's files for the results export: the engine's
// table cache (the index tables.map with its trailer and the tables of
// tables.fil, or their per-case form), the solution file and a nonlinear
// case's matrix. Every builder that reads a table of the model reads it here,
// and every run file is found here without regard to case.
//
// It knows the run only through IRunFolderOwner: the models, the case, the
// folder and where a failure is reported (message boxes for the
// application's export, the progress callback for the submodel calculator's).
#pragma once

#include "formats/NlpRecords.h"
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
#include <string_view>

class CAssembledCase;
class CMpsFile;
class CQuorModelFile;
class CTableFilTable;
using CAssembledCaseArray = CAutoDestructArray<CPtrArray, CAssembledCase*>;

// Whose export it is: the application's results export or the submodel
// calculator's export object.
enum ResultsExportKind
{
    EXPORT_RESULTS = 1,
    EXPORT_SMC = 2,
};

// What the reader asks of the run whose folder it reads.
class IRunFolderOwner
{
public:
    virtual ~IRunFolderOwner() = default;
    virtual CQuorModelFile* MainModel() const = 0;
    // The model being exported (its settings choose the cache's form); null: the main model.
    virtual CQuorModelFile* CurrentModel() const = 0;
    // The folder that holds each model's run folder.
    virtual const CString& ResultsBaseDirectory() const = 0;
    virtual int CurrentCase() const = 0;
    // The run's assembled cases; null outside a run.
    virtual const CAssembledCaseArray* AssembledCases() const = 0;
    virtual int ExportKind() const = 0;
    virtual void ReportProgress(const CString& strText) const = 0;
    // Whether ReportProgress shows its text anywhere.
    virtual bool ShowsProgress() const = 0;
    virtual const CString& GetLastError() const = 0;
    virtual void SetLastError(const CString& strError) = 0;
};

class CRunFolderReader
{
public:
    explicit CRunFolderReader(IRunFolderOwner& owner) : m_owner(owner) {}
    CRunFolderReader(const CRunFolderReader&) = delete;
    CRunFolderReader& operator=(const CRunFolderReader&) = delete;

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
    // A model file that goes: its index goes with it.
    void ForgetModel(const CQuorModelFile* pModel) { m_pTableMaps->erase(pModel); }
    // Reads through the indexes and summaries another reader keeps (a case's
    // reader shares its run's, which outlive the case).
    void ShareTableMapsOf(const CRunFolderReader& other) { m_pTableMaps = other.m_pTableMaps; }

    // Per-case form.
    int GetMatrixCaseNumber() const;
    BOOL ParseCaseTableMap(CQuorModelFile* pModel, std::string_view stream, bool bInCaseRecord, std::size_t& offset);
    BOOL ReadCaseRecord(const CString& strPath, std::string& stream, int nKey);
    // Keys of every record in file order (a damaged file: those before the
    // damage); FALSE only when the file cannot be read.
    BOOL ListCaseRecordKeys(const CString& strPath, int& nCount, CArray<int, int>& keys);
    CString MakeCaseFilePath(const CQuorModelFile* pModel, const CString& strModelName,
                             const CString& strFileName) const;

    // --- Run files.

    // The file of that name in the folder, its name matched without regard to
    // case; folder + name when there is none.
    static CString FindRunFile(const CString& strFolder, const CString& strName);
    // Reports a file that cannot be read (message 2510) as the export kind
    // asks; the detail, when given, says what is wrong with it. FALSE.
    BOOL ReportFileFailure(const CString& strPath, const CString& strDetail, bool bShow = true);

    // --- A nonlinear case's matrix.

    // The NEXF file as a linear matrix (the caller's, empty) whose terms are
    // evaluated at their factors' values: the INITIAL values, replaced by the
    // solution file's where it has them (an empty path: none), else a fixed
    // bound of the factor. FALSE, with a warning naming the file (and the line
    // of a damaged record), when it cannot be read; the matrix then stays empty.
    bool ReadNexfMatrix(const CString& strNexfPath, CMpsFile& matrix, const CString& strSolutionPath);
    // The solution file's values over the value list; FALSE when it cannot be opened.
    bool ReadSolutionValues(const CString& strSolutionPath, CRecordArray<CNLPCol>& values);

    // The classic cache is read from tables.tmp instead of tables.fil.
    BYTE m_bUseTablesTmp = FALSE;
    // Objects shared by the builders of one table-map read; emptied by each read.
    CDestructableTypedPtrArray<CPtrArray, CObject*>* m_pSharedObjects = nullptr;

private:
    bool UsesCaseForm(const CQuorModelFile* pModel, bool bForTableRead) const;
    BOOL ReadClassicTableMap(CQuorModelFile* pModel, BOOL bSummary);
    BOOL ReadCaseTableMap(CQuorModelFile* pModel, BOOL bSummary, BOOL bReport);
    BOOL ReadCaseFilTable(CQuorModelFile* pModel, const CTableMap& entry, CTableFilTable& table);
    CString ClassicCacheDirectory(const CQuorModelFile* pModel) const;
    const CQuorModelFile* SettingsModel(const CQuorModelFile* pModel) const;

    IRunFolderOwner& m_owner;
    using TableMaps = std::map<const CQuorModelFile*, std::unique_ptr<CTableMapCache>>;
    std::shared_ptr<TableMaps> m_pTableMaps = std::make_shared<TableMaps>();
};

// A reader of the table cache of a model's run folder (the home directory
// of the program options) for work outside a run; it keeps what it reads.
std::function<BOOL(const CString& strName, CTableFilTable& table, BOOL bReport)> MakeTableCacheReader(
    CQuorModelFile* pModel);
