#include "tables/TableReaderFactory.h"

#include "tables/TableText.h"

#include <array>

// Installs the readers built into this library (defined beside them).
void InstallBuiltinTableReaders();

namespace
{
constexpr int kSourceKinds = 11;

struct Registry
{
    std::array<TableReaderFactory, kSourceKinds> factories{};
    DataRegionReaderFactory dataRegion = nullptr;
    WorksheetTableReader worksheetRead = nullptr;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

// The readers of this library are installed on first use of the registry,
// before anyone can replace them (tests install their own on top).
void EnsureInstalled()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    InstallBuiltinTableReaders();
}

// The part index goes into every row, column and cell a reader made without it.
void StampPart(int nPart, CColumnArray& keyColumns, CColumnArray& dataColumns, CIoRowArray& rows)
{
    if (nPart < 0)
        return;
    for (CColumnArray* columns : {&keyColumns, &dataColumns})
        for (int i = 0; i < columns->GetSize(); ++i)
        {
            CColumn* c = columns->GetAt(i);
            if (c->columnSources.empty())
            {
                c->columnSources.push_back(nPart);
                c->columnPositions.push_back(c->columnPosition);
            }
        }
    for (int r = 0; r < rows.GetSize(); ++r)
    {
        CIoRow* row = rows.GetAt(r);
        if (row->rowSources.empty())
        {
            row->rowSources.push_back(nPart);
            row->rowSheetRows.push_back(row->rowSheetRow);
        }
        for (CIoCellArray* cells : {&row->keyCells, &row->dataCells})
            for (int i = 0; i < cells->GetSize(); ++i)
                if (cells->GetAt(i) && cells->GetAt(i)->sourceIndex < 0)
                    cells->GetAt(i)->sourceIndex = nPart;
    }
}
} // namespace

TableReaderFactory SetTableReaderFactory(int nSourceType, TableReaderFactory pfnFactory)
{
    EnsureInstalled();
    if (nSourceType < 0 || nSourceType >= kSourceKinds)
        return nullptr;
    TableReaderFactory old = GetRegistry().factories[static_cast<size_t>(nSourceType)];
    GetRegistry().factories[static_cast<size_t>(nSourceType)] = pfnFactory;
    return old;
}

DataRegionReaderFactory SetDataRegionReaderFactory(DataRegionReaderFactory pfnFactory)
{
    EnsureInstalled();
    DataRegionReaderFactory old = GetRegistry().dataRegion;
    GetRegistry().dataRegion = pfnFactory;
    return old;
}

WorksheetTableReader SetWorksheetTableReader(WorksheetTableReader pfnReader)
{
    EnsureInstalled();
    WorksheetTableReader old = GetRegistry().worksheetRead;
    GetRegistry().worksheetRead = pfnReader;
    return old;
}

WorksheetTableReader GetWorksheetTableReader()
{
    EnsureInstalled();
    return GetRegistry().worksheetRead;
}

std::unique_ptr<CBaseTbl> CreateTableReader(int nSourceType, CIOOptions* pOptions, std::ostream* pLog)
{
    EnsureInstalled();
    if (nSourceType < 0 || nSourceType >= kSourceKinds)
        return nullptr;
    TableReaderFactory factory = GetRegistry().factories[static_cast<size_t>(nSourceType)];
    return factory ? factory(pOptions, pLog) : nullptr;
}

std::unique_ptr<CBaseTbl> CreateDataRegionReader(CIOOptions* pOptions, std::ostream* pLog,
                                                 const CString& strBeginMarker, const CString& strEndMarker)
{
    EnsureInstalled();
    DataRegionReaderFactory factory = GetRegistry().dataRegion;
    return factory ? factory(pOptions, pLog, strBeginMarker, strEndMarker) : nullptr;
}

void SetTableReadOptions(CIOOptions& options)
{
    options.showErrors = 0;
    options.createBackup = 0;
    options.backupExtension = "BAK";
}

int RunTableRead(CBaseTbl& reader, CIoTableDescription& description, BOOL bWorksheet, const CString& strKeyFields,
                 const CString& strKeyValues, const CString& strExtractFields, CString& strFormatName,
                 CColumnArray& keyColumns, CColumnArray& dataColumns, CIoRowArray& rows, int& nReadOnly,
                 int& nHasFormulas, int& nOpenFlag)
{
    if (!reader.Open(description))
        return 1;
    nReadOnly = reader.GetSourceReadOnly();
    nHasFormulas = reader.GetSourceHasFormulas();
    nOpenFlag = reader.GetSourceOpenFlag();
    if (bWorksheet)
    {
        description.sheetColumnCount = reader.GetSheetColumnCount();
        description.sheetRowCount = reader.GetRowCount();
        description.headerRow = reader.GetHeaderRow();
        description.keyColumnIndex = reader.FindColumn("ROWNAMES");
        description.endColumn = reader.GetFirstCommentColumn();
        strFormatName = reader.GetFormatName();
    }
    if (!reader.SelectRows(rows, keyColumns, dataColumns, strKeyFields, strKeyValues, strExtractFields, nullptr, 0))
    {
        if (bWorksheet)
            reader.Close(TRUE);
        return 2;
    }
    if (bWorksheet)
    {
        description.rowsRead = rows.GetSize();
        description.columnsRead = dataColumns.GetSize();
        if (dataColumns.GetSize() > 0)
            description.lastColumnPosition = dataColumns.GetAt(dataColumns.GetSize() - 1)->columnPosition;
    }
    if (!reader.Close(TRUE))
        return 4;
    return bWorksheet && reader.HasTypeMismatch() ? 21 : 0;
}

namespace
{
thread_local CString t_worksheetReadError;
} // namespace

const CString& LastWorksheetReadError()
{
    return t_worksheetReadError;
}

void NoteWorksheetReadError(const CString& strText)
{
    t_worksheetReadError = strText;
}

int ReadWorksheetTablePart(CIoTableDescription& description, int nPartIndex, const CString& strKeyFields,
                           const CString& strKeyValues, const CString& strExtractFields, CString& strFormatName,
                           CColumnArray& keyColumns, CColumnArray& dataColumns, CIoRowArray& rows,
                           CIoRowArray& specialRows, CIoRowArray& commentRows, int& nReadOnly, int& nHasFormulas,
                           int& nOpenFlag, BOOL bKeepFormulas)
{
    EnsureInstalled();
    t_worksheetReadError.Empty();
    // Workbook paths in model data are Windows-style and may differ in case
    // from the file system: the reader opens the file as the file system
    // spells it, and the description keeps the path as it was given.
    const CString givenPath = description.sourceText;
    description.sourceText = ResolveExistingPath(givenPath);
    struct Restore
    {
        CIoTableDescription& d;
        const CString& path;
        ~Restore() { d.sourceText = path; }
    } restore{description, givenPath};
    if (WorksheetTableReader read = GetRegistry().worksheetRead)
        return read(description, nPartIndex, strKeyFields, strKeyValues, strExtractFields, strFormatName, keyColumns,
                    dataColumns, rows, specialRows, commentRows, nReadOnly, nHasFormulas, nOpenFlag, bKeepFormulas);
    CIOOptions options;
    SetTableReadOptions(options);
    std::unique_ptr<CBaseTbl> reader = CreateTableReader(SourceWks, &options, nullptr);
    if (!reader)
        return 1;
    int status = RunTableRead(*reader, description, TRUE, strKeyFields, strKeyValues, strExtractFields, strFormatName,
                              keyColumns, dataColumns, rows, nReadOnly, nHasFormulas, nOpenFlag);
    if (status != 0)
        t_worksheetReadError = reader->GetFirstError();
    StampPart(nPartIndex, keyColumns, dataColumns, rows);
    return status;
}
