/*
 * Fills one in-memory table from a worksheet, database or other tabular source, then answers
 * questions about its cells and where they came from. The constructors that take a source fill
 * tableDescription first and then call Read, which picks a reader by source kind, loads the
 * columns and rows, and leaves the outcome in readStatus. Look-ups by name turn names into indexes
 * through dataColumns and a "ROWNAMES" column, then use the same getters as look-ups by index.
 * Cell origins go through tableSources: a cell holds an index into that list, and the entry there
 * gives the workbook and sheet. Read does not fill starRows, commentRows or tableSources.
 */
#include "tables/IoTable.h"

#include "platform/afx/Exception.h"
#include "tables/TableReaderFactory.h"

IMPLEMENT_DYNAMIC(CIoTable, CObject)

CIoTable::CIoTable() = default;

// The description must be complete before Read is called, since Read takes the source kind, names
// and connection details from it and not from the constructor's arguments. The outcome is left in
// readStatus, so a finished constructor does not mean that rows were loaded.
CIoTable::CIoTable(const CString& strSource, const CString& strTable, const CString& strKeyFields,
                   const CString& strKeyValues, const CString& strExtractFields, int nSourceType,
                   const CString& strDataSource, const CString& strUser, const CString& strPassword,
                   const CString& strExtra)
{
    tableDescription.openReadOnly = 1;
    tableDescription.sourceType = nSourceType;
    tableDescription.sourceText = strSource;
    tableDescription.tableName = strTable;
    tableDescription.dataSourceName = strDataSource;
    tableDescription.userName = strUser;
    tableDescription.passwordText = strPassword;
    tableDescription.extraText = strExtra;
    Read(strKeyFields, strKeyValues, strExtractFields);
}

CIoTable::CIoTable(IUnknown* pConnection, const CString& strTable, const CString& strKeyFields,
                   const CString& strKeyValues, const CString& strExtractFields, int nSourceType,
                   const CString& strSource)
{
    tableDescription.openReadOnly = 1;
    tableDescription.sourceType = nSourceType;
    tableDescription.tableName = strTable;
    // The connection goes in through a setter, unlike the plain fields around it, because the
    // description holds a counted reference to it.
    tableDescription.SetAdoConnection(pConnection);
    tableDescription.sourceText = strSource;
    Read(strKeyFields, strKeyValues, strExtractFields);
}

// sourceText stays empty in this overload, so GetSourceText later gives only the bracketed table
// name, such as "[Orders]". The overload that also takes strSource puts that text in front.
CIoTable::CIoTable(CDatabase* pDatabase, const CString& strTable, const CString& strKeyFields,
                   const CString& strKeyValues, const CString& strExtractFields, int nSourceType)
{
    tableDescription.openReadOnly = 1;
    tableDescription.sourceType = nSourceType;
    tableDescription.tableName = strTable;
    // Only the pointer is stored and no reference is counted here, so the database must be open
    // and alive for the read that follows.
    tableDescription.mfcDatabase = pDatabase;
    Read(strKeyFields, strKeyValues, strExtractFields);
}

CIoTable::CIoTable(CDatabase* pDatabase, const CString& strSource, const CString& strTable, const CString& strKeyFields,
                   const CString& strKeyValues, const CString& strExtractFields, int nSourceType)
{
    tableDescription.openReadOnly = 1;
    tableDescription.sourceType = nSourceType;
    tableDescription.tableName = strTable;
    tableDescription.mfcDatabase = pDatabase;
    tableDescription.sourceText = strSource;
    Read(strKeyFields, strKeyValues, strExtractFields);
}

CIoTable::CIoTable(const CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues,
                   const CString& strExtractFields)
{
    // The whole description is taken over, including its openReadOnly setting, which the
    // constructors above set to 1 themselves.
    tableDescription.Copy(description);
    Read(strKeyFields, strKeyValues, strExtractFields);
}

CIoTable::CIoTable(const CIoTableDescription& description, const CString& strExtractFields)
{
    tableDescription.Copy(description);
    // Empty key fields and key values: this overload reads with no key selection given.
    Read(CString(), CString(), strExtractFields);
}

CIoTable::~CIoTable() = default;

// Clears the rows and columns, then runs one of two paths: worksheets go to
// ReadWorksheetTablePart, and the database kinds go to a reader made by the factory. Every way out
// that returns sets readStatus.
void CIoTable::Read(const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields)
{
    // The names are copied before the kind is checked, so GetSourceText can still name the source
    // when the read fails.
    sourceName = tableDescription.sourceText;
    sheetName = tableDescription.tableName;
    rows.RemoveAll();
    keyColumns.RemoveAll();
    dataColumns.RemoveAll();

    const int kind = tableDescription.sourceType;
    if (kind == SourceWks)
    {
        // Source index -1 and formulas not kept: no starred rows for a plain table.
        CIoRowArray special, comments;
        // special and comments are locals that end with this block, so whatever the call puts in
        // them is dropped and starRows and commentRows stay as they were. formatName is passed on
        // this path only.
        readStatus = ReadWorksheetTablePart(tableDescription, -1, strKeyFields, strKeyValues, strExtractFields,
                                            formatName, keyColumns, dataColumns, rows, special, comments,
                                            sourceReadOnly, sourceHasFormulas, sourceOpenFlag, FALSE);
        return;
    }
    // A kind outside these four gives status 1, the same value as a source that did not open, so
    // callers cannot tell the two apart by status alone.
    if (kind != SourceOdbc && kind != SourceDbf && kind != SourceDao && kind != SourceAdo)
    {
        readStatus = 1;
        return;
    }
    CIOOptions options;
    SetTableReadOptions(options);
    // The reader is given the address of options. Because options is declared first, it is
    // destroyed after the reader and stays valid for the reader's whole life.
    std::unique_ptr<CBaseTbl> reader = CreateTableReader(kind, &options, nullptr);
    if (!reader)
    {
        readStatus = 1;
        return;
    }
    // The call needs somewhere to put a format name. It goes to a local, so the formatName member
    // is not changed for database kinds.
    CString unusedFormat;
    readStatus =
        RunTableRead(*reader, tableDescription, FALSE, strKeyFields, strKeyValues, strExtractFields, unusedFormat,
                     keyColumns, dataColumns, rows, sourceReadOnly, sourceHasFormulas, sourceOpenFlag);
}

// ---- columns ----------------------------------------------------------------------

std::vector<int> CIoTable::GetColumnPositions(const CString& strColumn) const
{
    // The result is a copy of the column's list, so the caller may keep or change it. An unknown
    // column gives an empty list, which looks the same as a known column with no positions.
    int i = FindColumn(strColumn);
    return i < 0 ? std::vector<int>() : dataColumns.GetAt(i)->columnPositions;
}

std::vector<int> CIoTable::GetColumnSources(const CString& strColumn) const
{
    int i = FindColumn(strColumn);
    return i < 0 ? std::vector<int>() : dataColumns.GetAt(i)->columnSources;
}

void CIoTable::GetRowNumberText(CString& strOut, int nRow) const
{
    // rowSheetRow counts from zero and the text counts from one, as a user sees rows: a stored 4
    // gives "5".
    strOut.Format("%d", rows.At(nRow)->rowSheetRow + 1);
}

// ---- cell sources -----------------------------------------------------------------

const CIoTableDescription* CIoTable::SourceOfCell(const CIoRowArray& set, int nRow, int nColumn) const
{
    // A negative index means the cell has no source in the list and raises the exception. An index
    // past the end of tableSources gives nullptr instead, so with an empty list index 0 gives
    // nullptr. Callers must handle both outcomes.
    int index = set.GetDataSourceIndex(nRow, nColumn);
    if (index < 0)
        AfxThrowInvalidArgException();
    return index < tableSources.GetSize() ? tableSources.GetAt(index) : nullptr;
}

// Defines three accessors for one row set. The two text forms give an empty string when
// SourceOfCell finds no description, while the pointer form passes the nullptr on. The exception
// for a negative index comes through all three.
#define QUOR_CELL_SOURCE_ACCESSORS(Suffix, Set)                                                                        \
    void CIoTable::GetCellWorkbook##Suffix(CString& strOut, int nRow, int nColumn) const                               \
    {                                                                                                                  \
        const CIoTableDescription* d = SourceOfCell(Set, nRow, nColumn);                                               \
        strOut = d ? d->sourceText : CString();                                                                        \
    }                                                                                                                  \
    void CIoTable::GetCellSheet##Suffix(CString& strOut, int nRow, int nColumn) const                                  \
    {                                                                                                                  \
        const CIoTableDescription* d = SourceOfCell(Set, nRow, nColumn);                                               \
        strOut = d ? d->tableName : CString();                                                                         \
    }                                                                                                                  \
    const CIoTableDescription* CIoTable::GetCellSource##Suffix(int nRow, int nColumn) const                            \
    {                                                                                                                  \
        return SourceOfCell(Set, nRow, nColumn);                                                                       \
    }

// The empty first argument adds no suffix, so this line defines the plain GetCellWorkbook,
// GetCellSheet and GetCellSource over the data rows.
QUOR_CELL_SOURCE_ACCESSORS(, rows)
QUOR_CELL_SOURCE_ACCESSORS(InStarRows, starRows)
QUOR_CELL_SOURCE_ACCESSORS(InCommentRows, commentRows)

#undef QUOR_CELL_SOURCE_ACCESSORS

// ---- by name ----------------------------------------------------------------------

int CIoTable::FindNamedRow(const CIoRowArray& set, const CString& strRow) const
{
    // The empty set is answered before the column look-up, so a table with no rows gives -1 and
    // needs no "ROWNAMES" column. Once the set has rows, a missing column raises the exception.
    if (set.GetSize() == 0)
        return -1;
    int nameColumn = FindColumn("ROWNAMES");
    if (nameColumn < 0)
        AfxThrowInvalidArgException();
    for (int r = 0; r < set.GetSize(); ++r)
    {
        const CIoRow* row = set.GetAt(r);
        // Null rows and rows too short to reach the name column are skipped before the cell is
        // read, as a bad cell index would raise an exception and end the search. The comparison is
        // exact, and the first of several equal names wins.
        if (row && nameColumn < row->dataCells.GetSize() && strRow == set.GetDataString(r, nameColumn))
            return r;
    }
    return -1;
}

// The row is looked up before the column, so a missing "ROWNAMES" column in a filled set raises
// the exception even when strColumn is unknown too. -1 from either look-up stops the getter from
// being called with a bad index.
#define QUOR_BY_NAME_INT(Name, Set, Getter)                                                                            \
    int CIoTable::Name(const CString& strRow, const CString& strColumn) const                                          \
    {                                                                                                                  \
        int r = FindNamedRow(Set, strRow);                                                                             \
        int c = FindColumn(strColumn);                                                                                 \
        return (r < 0 || c < 0) ? -1 : Set.Getter(r, c);                                                               \
    }

QUOR_BY_NAME_INT(GetSheetRowByName, rows, GetDataSheetRow)
QUOR_BY_NAME_INT(GetSheetRowInStarRowsByName, starRows, GetDataSheetRow)
QUOR_BY_NAME_INT(GetSheetRowInCommentRowsByName, commentRows, GetDataSheetRow)
QUOR_BY_NAME_INT(GetSheetColumnByName, rows, GetDataSheetColumn)
QUOR_BY_NAME_INT(GetSheetColumnInStarRowsByName, starRows, GetDataSheetColumn)

#undef QUOR_BY_NAME_INT

#define QUOR_BY_NAME_TEXT(Name, Set, Getter)                                                                           \
    void CIoTable::Name(CString& strOut, const CString& strRow, const CString& strColumn) const                        \
    {                                                                                                                  \
        strOut.Empty();                                                                                                \
        int r = FindNamedRow(Set, strRow);                                                                             \
        int c = FindColumn(strColumn);                                                                                 \
        if (r >= 0 && c >= 0)                                                                                          \
            Getter(strOut, r, c);                                                                                      \
    }

QUOR_BY_NAME_TEXT(GetCellWorkbookByName, rows, GetCellWorkbook)
QUOR_BY_NAME_TEXT(GetCellWorkbookByNameInStarRows, starRows, GetCellWorkbookInStarRows)
QUOR_BY_NAME_TEXT(GetCellWorkbookByNameInCommentRows, commentRows, GetCellWorkbookInCommentRows)
QUOR_BY_NAME_TEXT(GetCellSheetByName, rows, GetCellSheet)
QUOR_BY_NAME_TEXT(GetCellSheetByNameInStarRows, starRows, GetCellSheetInStarRows)
QUOR_BY_NAME_TEXT(GetCellSheetByNameInCommentRows, commentRows, GetCellSheetInCommentRows)

#undef QUOR_BY_NAME_TEXT

std::vector<int> CIoTable::GetRowSheetRows(const CString& strRow) const
{
    // These four list getters share FindNamedRow and return copies. rowSheetRows and rowSources
    // belong to the row as a whole, so no column name is needed.
    int r = FindNamedRow(rows, strRow);
    return r < 0 ? std::vector<int>() : rows.GetAt(r)->rowSheetRows;
}

std::vector<int> CIoTable::GetRowSheetRowsInStarRows(const CString& strRow) const
{
    int r = FindNamedRow(starRows, strRow);
    return r < 0 ? std::vector<int>() : starRows.GetAt(r)->rowSheetRows;
}

std::vector<int> CIoTable::GetRowSources(const CString& strRow) const
{
    int r = FindNamedRow(rows, strRow);
    return r < 0 ? std::vector<int>() : rows.GetAt(r)->rowSources;
}

std::vector<int> CIoTable::GetRowSourcesInStarRows(const CString& strRow) const
{
    int r = FindNamedRow(starRows, strRow);
    return r < 0 ? std::vector<int>() : starRows.GetAt(r)->rowSources;
}

int CIoTable::FindInSet(const CIoRowArray& set, const CString& strText, int nIndex, BOOL bKey)
{
    // nIndex is used only inside the loop, so an empty set answers -1 whatever index is given.
    // bKey chooses whether it counts key cells or data cells.
    for (int r = 0; r < set.GetSize(); ++r)
    {
        const char* text = bKey ? set.GetKeyString(r, nIndex) : set.GetDataString(r, nIndex);
        if (strText == text)
            return r;
    }
    return -1;
}

// ---- sources ----------------------------------------------------------------------

void CIoTable::GetSourceText(CString& strOut) const
{
    strOut = sourceName;
    // Source "Book1" with sheet "Data" gives "Book1[Data]". Without a sheet name the brackets are
    // left out.
    if (!sheetName.IsEmpty())
        strOut += "[" + sheetName + "]";
}

void CIoTable::GetSourceTextOr(CString& strOut, const CString& strFallback) const
{
    GetSourceText(strOut);
    // The fallback is used only when both names are empty, since a sheet name alone already gives
    // a text such as "[Data]".
    if (strOut.IsEmpty())
        strOut = strFallback;
}

const CIoTableDescription* CIoTable::FindSource(const CString& strWorkbook, const CString& strSheet) const
{
    for (int i = 0; i < tableSources.GetSize(); ++i)
    {
        const CIoTableDescription* d = tableSources.GetAt(i);
        // Both names must match, so an empty strSheet finds only an entry whose tableName is
        // empty. Null entries are skipped, and the first match is returned as a pointer to the
        // list's own entry, which the caller must not delete.
        if (d && d->sourceText.CompareNoCase(strWorkbook) == 0 && d->tableName.CompareNoCase(strSheet) == 0)
            return d;
    }
    return nullptr;
}

int CIoTable::GetSourceHeaderRow(const CString& w, const CString& s) const
{
    const CIoTableDescription* d = FindSource(w, s);
    // -1 stands for a source that is not in tableSources. The other getters below use the same
    // value.
    return d ? d->headerRow : -1;
}

int CIoTable::GetSourceKeyColumn(const CString& w, const CString& s) const
{
    const CIoTableDescription* d = FindSource(w, s);
    return d ? d->keyColumnIndex : -1;
}

int CIoTable::GetSourceEndColumn(const CString& w, const CString& s) const
{
    const CIoTableDescription* d = FindSource(w, s);
    return d ? d->endColumn : -1;
}

int CIoTable::GetSourceLastColumn(const CString& w, const CString& s) const
{
    const CIoTableDescription* d = FindSource(w, s);
    // Turns a count into a zero-based last index: 10 columns give 9. A count of 0 gives -1, the
    // same answer as an unknown source.
    return d ? d->sheetColumnCount - 1 : -1;
}

int CIoTable::GetSourceLastRow(const CString& w, const CString& s) const
{
    const CIoTableDescription* d = FindSource(w, s);
    // Same step from count to index for rows: 200 rows give 199, and an empty sheet gives -1.
    return d ? d->sheetRowCount - 1 : -1;
}
