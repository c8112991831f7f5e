/*
 * Loads a table from one or more worksheets into a single set of columns and rows, and answers
 * look-ups on it by row and column name. ReadParts reads the first part straight into the table's
 * own arrays and each later part into temporary ones, which MergePart folds in by row name or
 * AppendPart adds as further rows. Columns must be added and rows padded before cells are placed,
 * because cells are replaced by column index. A nonzero readStatus stops the loading, and what was
 * merged until then stays in the arrays.
 */
#include "tables/QuorIoTable.h"

#include "tables/TableReaderFactory.h"
#include "tables/TableSourceList.h"
#include "util/MessageBoxes.h"

#include <memory>
#include <cmath>
#include <string>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CQuorIoTable, CIoTable)

namespace
{
// Shared by all tables of the process; 0, the initial value, turns the warning in AfterPartRead
// off.
UINT g_openWorkbookWarningId = 0;

// Half a second, in days: date-time values closer than this are equal.
constexpr double kDateTolerance = 5.787037037037037e-6;
// An absolute limit, not a relative one: 5 and 5.0000005 count as equal, while 1000000 and
// 1000000.00001 differ.
constexpr double kNumberTolerance = 1e-6;

// The filler must read as null. MergeRows lets a value replace a null cell without comparing,
// whereas a non-null text filler would conflict with every number. The caller takes ownership.
CIoCell* BlankCell()
{
    auto* cell = new CIoStrCell(CString(), TRUE, FALSE);
    cell->cellFlags |= CellPlaceholder;
    return cell;
}

// Only lengthens a row: with 3 cells and 5 columns, two blanks are appended, and a row already
// long enough is left alone. Afterwards each column index below nColumns has a cell to replace.
void PadRow(CIoRow& row, int nColumns)
{
    while (row.dataCells.GetSize() < nColumns)
        row.AppendDataCell(BlankCell());
}

// Null entries in the array are skipped.
void PadRows(CIoRowArray& rows, int nColumns)
{
    for (int r = 0; r < rows.GetSize(); ++r)
        if (rows.GetAt(r))
            PadRow(*rows.GetAt(r), nColumns);
}

// The name that rows are matched by. A row without a key cell gives an empty text, so all such
// rows count as having the same name.
CString KeyText(const CIoRow& row)
{
    CString text;
    if (row.keyCells.GetSize() > 0 && row.keyCells.GetAt(0))
        row.keyCells.GetAt(0)->FormatValue(text);
    return text;
}

// A new cell of the given kind holding the part cell's value, with its
// position and formula; null for a kind the merge does not handle.
CIoCell* MakeMergeCell(const CIoCell& part, int nKind, int nPart)
{
    CIoCell* cell = nullptr;
    // The kind decides the class of the new cell, whatever class the part's cell has. Kinds
    // outside this list, such as IOSQL_VARCHAR or IOSQL_INTEGER, give null, which both callers
    // turn into status 30.
    switch (nKind)
    {
    case IOSQL_CHAR:
    {
        CString text;
        part.FormatValue(text);
        cell = new CIoStrCell(text, FALSE, FALSE);
        break;
    }
    case IOSQL_DECIMAL:
    case IOSQL_DOUBLE: cell = new CIoDoubleCell(part.GetAsDouble(), FALSE, FALSE); break;
    case IOSQL_DATE: cell = new CIoDateCell(part.GetDateTimeValue(), FALSE, FALSE); break;
    case IOSQL_TIME: cell = new CIoTimeCell(part.GetDateTimeValue(), FALSE, FALSE); break;
    case IOSQL_TIMESTAMP: cell = new CIoTimeStampCell(part.GetDateTimeValue(), FALSE, FALSE); break;
    default: return nullptr;
    }
    // A source index already set on the part's cell is kept; only a negative one is replaced by
    // the number of the part being merged.
    cell->sourceIndex = part.sourceIndex >= 0 ? part.sourceIndex : nPart;
    cell->sheetRow = part.sheetRow;
    cell->sheetColumn = part.sheetColumn;
    if (part.IsFormula())
    {
        cell->cellFlags |= CellFormula;
        cell->formulaText = part.formulaText;
    }
    return cell;
}

// Groups of SQL types whose values can be compared with each other, so that an integer 3 and a
// double 3.0 are equal but a text "3" and a number 3 are not.
enum ValueFamily
{
    FamilyText,
    FamilyNumber,
    FamilyDateTime,
    FamilyOther,
};

ValueFamily FamilyOf(const CIoCell& cell)
{
    switch (cell.GetSqlType())
    {
    case IOSQL_CHAR:
    case IOSQL_VARCHAR:
    case IOSQL_LONGVARCHAR: return FamilyText;
    case IOSQL_DATE:
    case IOSQL_TIME:
    case IOSQL_TIMESTAMP: return FamilyDateTime;
    case IOSQL_NUMERIC:
    case IOSQL_DECIMAL:
    case IOSQL_INTEGER:
    case IOSQL_SMALLINT:
    case IOSQL_FLOAT:
    case IOSQL_REAL:
    case IOSQL_DOUBLE:
    case IOSQL_BIT:
    case IOSQL_TINYINT: return FamilyNumber;
    default: return FamilyOther;
    }
}

// Compares the status first, since the number behind a date-time has meaning only when it is
// valid. Two nulls are equal. Of two valid values, 0.4 seconds apart is about 4.6e-6 days and
// equal, while one second apart is about 1.16e-5 days and different.
bool EqualDateTimes(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != b.GetStatus())
        return false;
    if (a.GetStatus() == COleDateTime::null)
        return true;
    if (a.GetStatus() != COleDateTime::valid)
        return false; // two invalid values conflict
    return std::fabs(static_cast<double>(a) - static_cast<double>(b)) < kDateTolerance;
}

// Two non-null cells hold different values. Cells of different value kinds
// always differ.
bool ValuesDiffer(const CIoCell& target, const CIoCell& fresh)
{
    ValueFamily family = FamilyOf(fresh);
    if (FamilyOf(target) != family)
        return true;
    switch (family)
    {
    case FamilyText: return CString(target.GetValueText()) != CString(fresh.GetValueText());
    case FamilyNumber: return std::fabs(target.GetAsDouble() - fresh.GetAsDouble()) > kNumberTolerance;
    case FamilyDateTime: return !EqualDateTimes(target.GetDateTimeValue(), fresh.GetDateTimeValue());
    // Types outside the three known families cannot be compared, so they are treated as different
    // even when both cells have the same type.
    default: return true;
    }
}

// For these tables a conflicting value from a later part is dropped silently and the earlier one
// stays; for others MergeRows stops with status 29. Letter case is ignored.
bool IsFirstPartWinsTable(const CString& strTable)
{
    return strTable.CompareNoCase("PDIST") == 0 || strTable.CompareNoCase("PGUESS") == 0 ||
           strTable.CompareNoCase("NCRDCUTS") == 0 || strTable.CompareNoCase("TESTRUN") == 0;
}

void ShowDuplicateCoefficient(const CString& strTable, const CString& strRow, const CString& strColumn)
{
    CString text("Duplicate coefficient in table %1 for row %2 column %3");
    LPCTSTR args[] = {strTable.GetString(), strRow.GetString(), strColumn.GetString()};
    CString message;
    AfxFormatStrings(message, text.GetString(), args, 3);
    ShowWarning(message.GetString());
}

// With bWithPart FALSE the copy starts with empty source lists, so MergePart can record its own
// part number and position in them. The caller owns the copy.
CColumn* CopyPartColumn(const CColumn& c, BOOL bWithPart)
{
    auto* p = new CColumn(c.columnName, c.sqlType, c.columnSize, c.decimalDigits, c.nullable, c.auxValue);
    p->columnPosition = c.columnPosition;
    p->numberFormat = c.numberFormat;
    if (bWithPart)
    {
        p->columnSources = c.columnSources;
        p->columnPositions = c.columnPositions;
    }
    return p;
}
} // namespace

void SetOpenWorkbookWarningId(UINT nID)
{
    g_openWorkbookWarningId = nID;
}

UINT GetOpenWorkbookWarningId()
{
    return g_openWorkbookWarningId;
}

// ---- construction -------------------------------------------------------------------

CQuorIoTable::CQuorIoTable(const CString& strSource, const CString& strTable, const CString& strRowSelection,
                           const CString& strColumnSelection, int nSourceType)
    : CIoTable(strSource, strTable, "ROWNAMES", strRowSelection, strColumnSelection, nSourceType)
{
    // The base constructor has done its work by now, so readStatus and the columns can be examined
    // here.
    AfterPartRead(strSource);
}

CQuorIoTable::CQuorIoTable(const CString& strSource, const CString& strTable, int nSourceType)
    : CQuorIoTable(strSource, strTable, "*", "*", nSourceType)
{
}

CQuorIoTable::CQuorIoTable(const CString& strTable, const CString& strRowSelection, const CString& strColumnSelection,
                           const ITableSourceList* pModelFile, const void* pFurther, const CString& strKeyColumn,
                           BOOL bKeepFormulas)
{
    CStringArray paths, sheets;
    // With pFurther set, or without pModelFile, both lists stay empty and ReadParts ends with
    // status 1.
    if (!pFurther && pModelFile)
        pModelFile->GetTableSources(strTable, paths, sheets);
    ReadParts(strTable, paths, sheets, strKeyColumn, strRowSelection, strColumnSelection, pFurther, bKeepFormulas);
}

CQuorIoTable::CQuorIoTable(const CString& strTable, const ITableSourceList* pModelFile, const void* pFurther)
    : CQuorIoTable(strTable, "*", "*", pModelFile, pFurther, "ROWNAMES", FALSE)
{
}

CQuorIoTable::CQuorIoTable(const CString& strTable, const CStringArray& paths, const CStringArray& sheets,
                           const CString& strKeyColumn, const CString& strRowSelection,
                           const CString& strColumnSelection, const void* pFurther)
{
    ReadParts(strTable, paths, sheets, strKeyColumn, strRowSelection, strColumnSelection, pFurther, FALSE);
}

void CQuorIoTable::AfterPartRead(const CString& strPath)
{
    UINT warningId = GetOpenWorkbookWarningId();
    // The warning needs a successful read, a configured message and a zero sourceOpenFlag; it does
    // not change readStatus.
    if (readStatus == 0 && warningId != 0 && sourceOpenFlag == 0)
    {
        CString text;
        AfxFormatString1(text, warningId, strPath.GetString());
        ShowWarning(text.GetString());
    }
    // Looked up again after each part, because a later part may be the first to bring a TEXT
    // column. It is negative when there is none, which GetRowText checks.
    m_textColumn = FindColumn("TEXT");
}

void CQuorIoTable::ReadParts(const CString& strTable, const CStringArray& paths, const CStringArray& sheets,
                             const CString& strKeyColumn, const CString& strRowSelection,
                             const CString& strColumnSelection, const void* pFurther, BOOL bKeepFormulas)
{
    // Paths and sheets are paired by index, and surplus entries of the longer list are ignored: 3
    // paths and 2 sheets give 2 parts.
    const int parts = std::min(paths.GetSize(), sheets.GetSize());
    if (pFurther || parts == 0)
    {
        sourceName.Empty();
        sheetName.Empty();
        readStatus = 1;
        return;
    }
    // These two tables may hold several rows with the same name, so their later parts are added
    // row by row instead of being merged by name.
    const BOOL appendTable = strTable.CompareNoCase("RECEIVE") == 0 || strTable.CompareNoCase("SHIP") == 0;
    for (int i = 0; i < parts; ++i)
    {
        sourceName = paths.GetAt(i);
        sheetName = sheets.GetAt(i);
        auto* part = new CIoTableDescription();
        part->sourceType = SourceWks;
        part->openReadOnly = 1;
        part->sourceText = sourceName;
        part->tableName = sheetName;
        // The index in tableSources serves as the part number that columns, rows and cells carry
        // to tell where they came from.
        const int index = tableSources.Add(part);

        if (i == 0)
        {
            readStatus = ReadWorksheetTablePart(*part, index, strKeyColumn, strRowSelection, strColumnSelection,
                                                formatName, keyColumns, dataColumns, rows, starRows, commentRows,
                                                sourceReadOnly, sourceHasFormulas, sourceOpenFlag, bKeepFormulas);
            // The table's own description comes from the first part only; later parts are
            // described just by their entries in tableSources.
            tableDescription.Copy(*part);
            tableDescription.sheetRowCount = part->sheetRowCount;
            tableDescription.sheetColumnCount = part->sheetColumnCount;
            tableDescription.rowsRead = part->rowsRead;
            tableDescription.columnsRead = part->columnsRead;
            tableDescription.headerRow = part->headerRow;
            tableDescription.keyColumnIndex = part->keyColumnIndex;
            tableDescription.endColumn = part->endColumn;
            tableDescription.lastColumnPosition = part->lastColumnPosition;
        }
        else
        {
            // Temporary arrays keep the part apart until it has read successfully. Comment rows
            // are the exception: they go directly into the table's own array.
            CColumnArray partKeyColumns, partColumns;
            CIoRowArray partRows, partStarRows;
            CString partFormat;
            readStatus =
                ReadWorksheetTablePart(*part, index, strKeyColumn, strRowSelection, strColumnSelection, partFormat,
                                       partKeyColumns, partColumns, partRows, partStarRows, commentRows, sourceReadOnly,
                                       sourceHasFormulas, sourceOpenFlag, bKeepFormulas);
            // A part that did not read is not merged: a table missing one of
            // its parts must not pass for a complete one.
            if (readStatus == 0)
                readStatus = appendTable ? AppendPart(index, partColumns, partRows)
                                         : MergePart(index, partColumns, partRows, partStarRows, strTable);
            // The sheet name goes back to that of the first part, while sourceName keeps the path
            // of the part read last.
            sheetName = sheets.GetAt(0);
        }
        AfterPartRead(paths.GetAt(i));
        if (readStatus != 0)
        {
            readErrorText = LastWorksheetReadError();
            break;
        }
    }
}

// ---- merging ----------------------------------------------------------------------

int CQuorIoTable::MergePart(int nPart, CColumnArray& partColumns, CIoRowArray& partRows, CIoRowArray& partStarRows,
                            const CString& strTable)
{
    // Columns: known ones record the part, new ones are appended.
    for (int j = 0; j < partColumns.GetSize(); ++j)
    {
        const CColumn* column = partColumns.GetAt(j);
        int target = dataColumns.FindName(column->columnName);
        if (target >= 0)
        {
            CColumn* existing = dataColumns.GetAt(target);
            existing->columnSources.push_back(nPart);
            existing->columnPositions.push_back(column->columnPosition);
        }
        else
        {
            CColumn* added = CopyPartColumn(*column, FALSE);
            added->columnSources.push_back(nPart);
            added->columnPositions.push_back(column->columnPosition);
            dataColumns.Add(added);
        }
    }
    // Blank cells for the new columns.
    PadRows(rows, dataColumns.GetSize());
    int result = MergeRows(nPart, partColumns, partRows, rows, strTable, FALSE);
    if (result != 0)
        return result;
    PadRows(starRows, dataColumns.GetSize());
    return MergeRows(nPart, partColumns, partStarRows, starRows, strTable, TRUE);
}

int CQuorIoTable::MergeRows(int nPart, CColumnArray& partColumns, CIoRowArray& partRows, CIoRowArray& targetRows,
                            const CString& strTable, BOOL bStarred)
{
    const int textColumn = dataColumns.FindName("TEXT");
    const int nameColumn = dataColumns.FindName("ROWNAMES");
    const BOOL firstWins = IsFirstPartWinsTable(strTable);

    // Row name -> first row with that name (the first match wins).
    std::unordered_map<std::string, int> firstRow;
    // Runs backwards so that a lower index overwrites a higher one: for the names A, B, A the
    // entry for A ends as 0.
    for (int r = targetRows.GetSize() - 1; r >= 0; --r)
        firstRow[KeyText(*targetRows.GetAt(r)).str()] = r;

    // Maps each part column to its index in the merged table once, which saves a name search per
    // cell.
    std::vector<int> targetColumn(static_cast<size_t>(partColumns.GetSize()));
    for (int j = 0; j < partColumns.GetSize(); ++j)
        targetColumn[static_cast<size_t>(j)] = dataColumns.FindName(partColumns.GetAt(j)->columnName);

    for (int p = 0; p < partRows.GetSize(); ++p)
    {
        CIoRow* partRow = partRows.GetAt(p);
        if (!partRow)
            continue;
        // The target row.
        const CString rowName = KeyText(*partRow);
        CIoRow* target;
        auto found = firstRow.find(rowName.str());
        if (found == firstRow.end())
        {
            target = new CIoRow(partRow->rowSheetRow, nPart);
            target->AppendKeyCell(new CIoStrCell(rowName, FALSE, FALSE));
            PadRow(*target, dataColumns.GetSize());
            // The new row is registered at once, so a second row of the same name within this part
            // joins it instead of making another.
            firstRow.emplace(rowName.str(), targetRows.Add(target));
        }
        else
        {
            target = targetRows.GetAt(found->second);
            // The two lists grow together: the part number and the sheet row at the same index
            // belong to one origin of this row.
            target->rowSources.push_back(nPart);
            target->rowSheetRows.push_back(partRow->rowSheetRow);
        }
        // The cells.
        for (int j = 0; j < partColumns.GetSize() && j < partRow->dataCells.GetSize(); ++j)
        {
            const CIoCell* partCell = partRow->dataCells.GetAt(j);
            // Null cells are passed over before the type is looked at, so they neither erase an
            // earlier value nor cause status 30.
            if (!partCell || partCell->IsNull())
                continue;
            const int tc = targetColumn[static_cast<size_t>(j)];
            // Ordinary cells are converted to their column's type, starred cells keep their own.
            // IOSQL_DECIMAL is refused in starred rows, though MakeMergeCell would turn it into a
            // double.
            const int kind = bStarred ? partCell->GetSqlType() : partColumns.GetAt(j)->sqlType;
            if (bStarred && kind == IOSQL_DECIMAL)
                return 30;
            std::unique_ptr<CIoCell> fresh(MakeMergeCell(*partCell, kind, nPart));
            if (!fresh)
                return 30;
            const CIoCell* existing = target->dataCells.At(tc);
            // The ROWNAMES and TEXT columns never conflict, so there the last part's value stands.
            // Elsewhere a conflict needs an existing value that differs: 5 against 5.0000005 is
            // none, 5 against 6 is one.
            const BOOL conflict =
                !existing->IsNull() && tc != nameColumn && tc != textColumn && ValuesDiffer(*existing, *fresh);
            if (!conflict)
            {
                // An equal value is replaced too, so the cell then carries the origin and formula
                // of the later part. Ownership passes to the row.
                target->dataCells.Replace(tc, fresh.release());
                continue;
            }
            fresh.reset();
            if (firstWins)
                continue;
            CString source;
            GetSourceText(source);
            ShowDuplicateCoefficient(source, rowName, dataColumns.GetAt(tc)->columnName);
            // Cells placed before the conflict remain in the target rows; the status tells the
            // caller that the merge is incomplete.
            return 29;
        }
    }
    return 0;
}

// Adds each row of the part as a new row, even when its name exists. If RECEIVE has row A in two
// parts, the result has two rows A, with a warning if their dates agree too.
int CQuorIoTable::AppendPart(int nPart, CColumnArray& partColumns, CIoRowArray& partRows)
{
    for (int j = 0; j < partColumns.GetSize(); ++j)
        if (dataColumns.FindName(partColumns.GetAt(j)->columnName) < 0)
            dataColumns.Add(CopyPartColumn(*partColumns.GetAt(j), FALSE));
    PadRows(rows, dataColumns.GetSize());

    const int dateColumn = dataColumns.FindName("Date");
    // Row name -> the rows that carry it, in row order.
    std::unordered_map<std::string, std::vector<int>> rowsByName;
    for (int r = 0; r < rows.GetSize(); ++r)
        rowsByName[KeyText(*rows.GetAt(r)).str()].push_back(r);

    for (int p = 0; p < partRows.GetSize(); ++p)
    {
        CIoRow* partRow = partRows.GetAt(p);
        if (!partRow)
            continue;
        const CString rowName = KeyText(*partRow);
        // Creates an empty list for a new name. The reference stays valid through this pass
        // because nothing else is inserted into the map before the row index is added at the end.
        std::vector<int>& sameName = rowsByName[rowName.str()];

        auto* row = new CIoRow();
        row->AppendKeyCell(new CIoStrCell(rowName, FALSE, FALSE));
        PadRow(*row, dataColumns.GetSize());
        // The row belongs to the table from here on, so an early return with status 30 leaves it
        // there partly filled.
        rows.Add(row);
        for (int j = 0; j < partColumns.GetSize() && j < partRow->dataCells.GetSize(); ++j)
        {
            const CIoCell* partCell = partRow->dataCells.GetAt(j);
            if (!partCell || partCell->IsNull())
                continue;
            CIoCell* fresh = MakeMergeCell(*partCell, partColumns.GetAt(j)->sqlType, nPart);
            if (!fresh)
                return 30;
            row->dataCells.Replace(dataColumns.FindName(partColumns.GetAt(j)->columnName), fresh);
        }
        // The same row name and Date as a row already there: a warning, the row stays.
        if (dateColumn >= 0 && !sameName.empty())
        {
            const CIoCell* newDate = row->dataCells.At(dateColumn);
            // The list also holds rows added earlier from this same part, so repeats inside one
            // part are noticed. Null dates never match, and the first match ends the search,
            // giving at most one warning per new row.
            for (int r : sameName)
            {
                const CIoCell* date = rows.GetAt(r)->dataCells.At(dateColumn);
                if (date->IsNull() || newDate->IsNull())
                    continue;
                if (EqualDateTimes(date->GetDateTimeValue(), newDate->GetDateTimeValue()))
                {
                    CString source;
                    GetSourceText(source);
                    ShowDuplicateCoefficient(source, rowName, "Date");
                    break;
                }
            }
        }
        // Recorded only after the check, otherwise the new row would be compared with itself and
        // always match.
        sameName.push_back(rows.GetSize() - 1);
    }
    return 0;
}

// ---- look-ups -----------------------------------------------------------------------

int CQuorIoTable::FindRowName(const CString& strRow) const
{
    for (int r = 0; r < rows.GetSize(); ++r)
        if (rows.GetAt(r)->keyCells.GetSize() > 0 && strRow == rows.GetKeyString(r, 0))
            return r;
    return -1;
}

CString CQuorIoTable::GetRowText(int nRow) const
{
    CString text;
    if (m_textColumn >= 0)
        GetText(text, nRow, m_textColumn);
    return text;
}

CString CQuorIoTable::GetRowTextByName(const CString& strRow) const
{
    int r = FindRowName(strRow);
    return r < 0 ? CString() : GetRowText(r);
}

// TRUE only says that the column exists; nRow is not checked here. The value is set to 0 first, so
// the result must be used to tell a missing column from a real zero.
BOOL CQuorIoTable::GetValueByColumnName(int nRow, const CString& strColumn, double& dValue) const
{
    dValue = 0;
    int c = FindColumn(strColumn);
    if (c < 0)
        return FALSE;
    dValue = GetDouble(nRow, c);
    return TRUE;
}

// If several rows share the name, the value comes from the first. An unknown row or column gives
// FALSE and 0.
BOOL CQuorIoTable::GetValueByNames(const CString& strRow, const CString& strColumn, double& dValue) const
{
    dValue = 0;
    int r = FindRowName(strRow);
    return r < 0 ? FALSE : GetValueByColumnName(r, strColumn, dValue);
}

// An unknown column counts as null, so FALSE also confirms that the column exists.
BOOL CQuorIoTable::IsNullByColumnName(int nRow, const CString& strColumn) const
{
    int c = FindColumn(strColumn);
    return c < 0 || IsNull(nRow, c);
}

// An unknown row is treated as null as well, so callers need not look the names up beforehand.
BOOL CQuorIoTable::IsNullByNames(const CString& strRow, const CString& strColumn) const
{
    int r = FindRowName(strRow);
    return r < 0 || IsNullByColumnName(r, strColumn);
}
