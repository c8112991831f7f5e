/*
 * Reads a marked region of a worksheet while the object is being constructed, so the table is
 * filled, or its failure recorded, when the constructor returns. The constructors put the workbook
 * and sheet into the table description, and ReadRegion opens a reader from it, copies the sheet's
 * facts and rows, and leaves the outcome in readStatus.
 */
#include "tables/AnyDataTable.h"

#include "tables/TableReaderFactory.h"

IMPLEMENT_DYNAMIC(CAnyDataTable, CIoTable)

CAnyDataTable::CAnyDataTable(const CString& strWorkbook, const CString& strSheet, const CString& strBeginMarker,
                             const CString& strEndMarker, const CString& strKeyFields, const CString& strKeyValues,
                             const CString& strExtractFields)
    : beginMarker(strBeginMarker), endMarker(strEndMarker)
{
    // The description has to be complete before ReadRegion, which takes its source from it.
    tableDescription.openReadOnly = 1;
    tableDescription.sourceType = SourceWks;
    tableDescription.sourceText = strWorkbook;
    tableDescription.tableName = strSheet;
    ReadRegion();
}

CAnyDataTable::CAnyDataTable(const CString& strWorkbook, const CString& strSheet, const CString& strKeyFields,
                             const CString& strKeyValues, const CString& strExtractFields)
    : CAnyDataTable(strWorkbook, strSheet, CString(), CString(), strKeyFields, strKeyValues, strExtractFields)
{
}

void CAnyDataTable::ReadRegion()
{
    sourceName = tableDescription.sourceText;
    sheetName = tableDescription.tableName;
    // Emptied before the reader is made, so a failed open leaves an empty table with status 1.
    rows.RemoveAll();
    keyColumns.RemoveAll();
    dataColumns.RemoveAll();
    starRows.RemoveAll();
    commentRows.RemoveAll();

    CIOOptions options; // errors stay visible in message boxes
    options.createBackup = 0;
    options.backupExtension = "BAK";
    std::unique_ptr<CBaseTbl> reader = CreateDataRegionReader(&options, nullptr, beginMarker, endMarker);
    if (!reader || !reader->Open(tableDescription))
    {
        readStatus = 1;
        return;
    }
    // These facts are taken from the reader before it is closed, and are kept even if the
    // selection below fails.
    sourceReadOnly = reader->GetSourceReadOnly();
    sourceHasFormulas = reader->GetSourceHasFormulas();
    sourceOpenFlag = reader->GetSourceOpenFlag();
    tableDescription.sheetColumnCount = reader->GetSheetColumnCount();
    tableDescription.sheetRowCount = reader->GetRowCount();
    tableDescription.headerRow = reader->GetHeaderRow();
    tableDescription.keyColumnIndex = reader->FindColumn("ROWNAMES");
    tableDescription.endColumn = reader->GetFirstCommentColumn();
    formatName = reader->GetFormatName();

    BOOL selected = reader->SelectRows(rows, keyColumns, dataColumns, "ROWNAMES", "*", "*", nullptr, 0);
    if (selected)
    {
        tableDescription.rowsRead = rows.GetSize();
        tableDescription.columnsRead = dataColumns.GetSize();
        // The position of the last data column; without data columns the earlier value stays.
        if (dataColumns.GetSize() > 0)
            tableDescription.lastColumnPosition = dataColumns.GetAt(dataColumns.GetSize() - 1)->columnPosition;
    }
    // Closed after a failed selection too. The order of the tests below decides which problem is
    // reported: a type mismatch gives 21 even if the selection also failed, and a failed selection
    // (2) hides a failed close (4).
    BOOL closed = reader->Close(TRUE);
    if (reader->HasTypeMismatch())
        readStatus = 21;
    else if (!selected)
        readStatus = 2;
    else if (!closed)
        readStatus = 4;
    else
        readStatus = 0;
}
