/*
 * Implements what the table readers share: resolving comma-separated field lists to column
 * indexes, copying column descriptions for them, moving the row cursor and reporting failures. The
 * column descriptions must be in m_tableColumns before a field list is set, because names are
 * resolved at that moment and the collect methods later rely on the stored indexes. Errors,
 * including those found while reading keys and numbers, pass through ReportError, whose FALSE the
 * failing method returns directly.
 */
#include "tables/BaseTbl.h"

#include "platform/afx/Codepage.h"
#include "resources/StringIds.h"
#include "tables/TableText.h"
#include "tables/IoCell.h"
#include "tables/IoRow.h"
#include "tables/Wildcard.h"
#include "util/MessageBoxes.h"
#include "util/TableNumbers.h"

#include <cstring>
#include <ostream>

IMPLEMENT_DYNAMIC(CBaseTbl, CObject)

namespace
{
// Selects how FillFieldList treats a name it can't find, which error it reports, and whether
// wildcards reach columns whose names start with '!'.
enum FieldListKind
{
    ExtractList,
    ResultList,
    KeyList,
};

BOOL HasWildcard(const CString& s)
{
    return s.Find('*') >= 0 || s.Find('?') >= 0;
}

CString FillPercent1(const char* pszFormat, const CString& s1)
{
    CString text(pszFormat);
    text.Replace("%1", s1.GetString());
    return text;
}

// Both placeholders are filled on every call, so a one-argument caller turns a "%2" in the
// resource into an empty text.
CString FillResource(UINT nID, const CString& s1, const CString& s2 = CString())
{
    CString text;
    AfxFormatString2(text, nID, s1.GetString(), s2.GetString());
    return text;
}
} // namespace

CBaseTbl::CBaseTbl(std::ostream* pLog, CIOOptions* pOptions) : m_pLog(pLog), m_pOptions(pOptions) {}

CBaseTbl::~CBaseTbl() = default;

// ---- columns --------------------------------------------------------------------

BOOL CBaseTbl::GetColumnName(int nColumn, CString& strName)
{
    // Both upper bounds are needed: the virtual count may differ from the number of descriptions
    // held. A reader that answers -1 because it can't count its columns refuses every index here.
    // strName is untouched on FALSE.
    if (nColumn < 0 || nColumn >= GetColumnCount() || nColumn >= m_tableColumns.GetSize())
        return FALSE;
    strName = m_tableColumns.GetAt(nColumn)->columnName;
    return TRUE;
}

BOOL CBaseTbl::CopyColumnName(int nColumn, char* pszBuffer, size_t nBufferSize)
{
    CString name;
    if (!pszBuffer || nBufferSize == 0 || !GetColumnName(nColumn, name))
        return FALSE;
    // Long names are cut to fit: with a buffer of 5, "Amount" becomes "Amou". strncpy writes no
    // terminator when the name fills the space, so the next line sets it.
    std::strncpy(pszBuffer, name.GetString(), nBufferSize - 1);
    pszBuffer[nBufferSize - 1] = '\0';
    return TRUE;
}

int CBaseTbl::FindColumnIn(const CColumnArray& columns, const CString& strName) const
{
    return columns.FindName(strName);
}

int CBaseTbl::FindColumn(const CString& strName) const
{
    // Goes through the virtual FindColumnIn, so a subclass that changes the comparison there
    // changes this lookup too.
    return FindColumnIn(m_tableColumns, strName);
}

namespace
{
CColumn* CopyColumnFor(const CColumn& c)
{
    auto* p = new CColumn(c.columnName, c.sqlType, c.columnSize, c.decimalDigits, c.nullable, c.GetLastSource(),
                          c.columnPosition, c.auxValue);
    // The constructor takes no number format, so it has to be carried over separately.
    p->numberFormat = c.numberFormat;
    return p;
}

// Placeholder for a field without a valid column index. It has an empty name and the missing mark,
// and keeps the collected columns in step with the field list.
CColumn* MissingColumn()
{
    auto* p = new CColumn(CString(), 0, 0, 0, 0, 0);
    p->MarkMissing();
    return p;
}

// Appends exactly one new column per field, in field order, without clearing the output. Field
// indexes 2, -1, 0 give a copy of column 2, a missing column and a copy of column 0.
void CollectFor(const CIoKeyCellArray& fields, const CColumnArray& table, CColumnArray& out)
{
    for (int i = 0; i < fields.GetSize(); ++i)
    {
        int index = fields.GetAt(i)->GetIndex();
        if (index >= 0 && index < table.GetSize())
            out.Add(CopyColumnFor(*table.GetAt(index)));
        else
            out.Add(MissingColumn());
    }
}
} // namespace

int CBaseTbl::CollectKeyColumns(CColumnArray& columns)
{
    CollectFor(m_keyFields, m_tableColumns, columns);
    // This counts key fields, not the entries in the array, so the two differ when the caller
    // passes an array that already holds columns.
    return m_keyFields.GetSize();
}

void CBaseTbl::CollectDataColumns(CColumnArray& columns)
{
    CollectFor(m_extractFields, m_tableColumns, columns);
}

void CBaseTbl::CollectResultColumns()
{
    // Cleared here because CollectFor only appends; a second call would otherwise double the list.
    m_resultColumns.RemoveAll();
    CollectFor(m_resultFields, m_tableColumns, m_resultColumns);
}

void CBaseTbl::CopyAllColumns(CColumnArray& columns) const
{
    columns.RemoveAll();
    for (int i = 0; i < m_tableColumns.GetSize(); ++i)
    {
        const CColumn* c = m_tableColumns.GetAt(i);
        // Unlike CopyColumnFor, this copy leaves out the number format and passes 0 instead of the
        // column's last source.
        auto* p = new CColumn(c->columnName, c->sqlType, c->columnSize, c->decimalDigits, c->nullable, 0);
        p->columnPosition = c->columnPosition;
        columns.Add(p);
    }
}

// ---- row cursor ---------------------------------------------------------------

int CBaseTbl::MoveFirst()
{
    m_currentRow = m_firstDataRow;
    m_beforeFirstRow = FALSE;
    int count = GetRowCount();
    // A table without data rows is at its end at once: a first data row of 1 and a row count of 1
    // give TRUE.
    m_endOfRows = m_currentRow >= count;
    return count;
}

// Returns TRUE when the row just left was the last one, so TRUE means there is no further row. The
// question must be asked before the cursor moves, since the answer concerns the row being left.
BOOL CBaseTbl::MoveNext()
{
    BOOL atLast = IsAtLastRow();
    ++m_currentRow;
    if (atLast)
        m_endOfRows = TRUE;
    return atLast;
}

void CBaseTbl::MovePrev()
{
    m_endOfRows = FALSE;
    int left = m_currentRow;
    --m_currentRow;
    // With a first data row of 1, stepping back from row 1 lands on row 0 and sets the flag, while
    // stepping back from row 2 does not. MoveFirst clears it again.
    if (m_firstDataRow >= left)
        m_beforeFirstRow = TRUE;
}

// ---- field lists --------------------------------------------------------------

BOOL CBaseTbl::FillFieldList(CIoKeyCellArray& fields, const CString& strList, int nKind)
{
    // The old list is dropped first and each failing path leaves it empty, so a failed call never
    // keeps earlier fields.
    fields.RemoveAll();
    CStringArray items;
    if (!SplitCommaList(items, strList))
    {
        switch (nKind)
        {
        case ExtractList: return ReportError("No Extract Columns Specified.");
        case ResultList: return ReportError("No Result Fields Specified");
        default: return ReportError("Error: No key field specified.");
        }
    }
    // One wildcard anywhere switches the whole list to pattern matching. The fields then come in
    // table order, not list order: columns A1, B, A2 with the list "B,A*" give A1, B, A2. A column
    // that fits two items is added twice, and a plain name that fits no column is dropped without
    // an error.
    BOOL wildcards = FALSE;
    for (int i = 0; i < items.GetSize(); ++i)
        if (HasWildcard(items.GetAt(i)))
            wildcards = TRUE;

    if (wildcards)
    {
        for (int c = 0; c < m_tableColumns.GetSize(); ++c)
        {
            const CString& name = m_tableColumns.GetAt(c)->columnName;
            // Wildcards skip these columns for extract and result lists. Key patterns still reach
            // them, and so does a list without wildcards that names them in full.
            if (nKind != KeyList && !name.IsEmpty() && name[0] == '!')
                continue;
            for (int i = 0; i < items.GetSize(); ++i)
                if (MatchWildcard(name.GetString(), items.GetAt(i).GetString()))
                    fields.Add(new CIoKeyCell(name, c));
        }
        // Only a key list fails when its patterns fit nothing; extract and result lists succeed
        // with no fields.
        if (nKind == KeyList && fields.GetSize() == 0)
            return ReportError(FillPercent1("[%1] KeyField not Found. ", strList));
        return TRUE;
    }

    for (int i = 0; i < items.GetSize(); ++i)
    {
        const CString& item = items.GetAt(i);
        int index = FindColumn(item);
        if (index >= 0)
        {
            fields.Add(new CIoKeyCell(item, index));
            continue;
        }
        switch (nKind)
        {
        case ExtractList:
            fields.RemoveAll();
            return ReportError(FillPercent1("Can Not Find Extract Column [%1].", item));
        case ResultList:
            if (m_pOptions && m_pOptions->allowColumnAdditions)
            {
                // Index -1 marks a column still to be created. AddMissingResultColumns looks for
                // it and puts in the real index.
                fields.Add(new CIoKeyCell(item, -1));
                continue;
            }
            fields.RemoveAll();
            ReportErrorFormat1(IDS_TBL_NAMED_RESULT_COLUMN_MISSING, item);
            LogNote("Note:  Allow Column Additions option is set off.");
            return FALSE;
        default:
            if (item.IsEmpty())
            {
                // An empty key name keeps its place, so the key fields after it don't shift.
                // CollectKeyColumns yields a missing column for it.
                fields.Add(new CIoKeyCell(item, -1));
                continue;
            }
            fields.RemoveAll();
            return ReportError(FillPercent1("[%1] KeyField not Found. ", item));
        }
    }
    return TRUE;
}

BOOL CBaseTbl::SetExtractFields(const CString& strList)
{
    return FillFieldList(m_extractFields, strList, ExtractList);
}

BOOL CBaseTbl::SetResultFields(const CString& strList)
{
    return FillFieldList(m_resultFields, strList, ResultList);
}

BOOL CBaseTbl::SetKeyFields(const CString& strList)
{
    return FillFieldList(m_keyFields, strList, KeyList);
}

BOOL CBaseTbl::SetKeyValues(const CString& strList)
{
    // The values are only split here; their number isn't compared with the number of key fields.
    m_keyValues.RemoveAll();
    if (!SplitCommaList(m_keyValues, strList))
        return ReportError("No Key Values Specified.");
    return TRUE;
}

// ---- texts --------------------------------------------------------------------

CString CBaseTbl::GetSourceText() const
{
    // Source name "Book" and table name "Sheet1" give "Book[Sheet1]"; without a table name the
    // brackets are left out.
    CString text = m_sourceName;
    if (!m_tableName.IsEmpty())
        text += "[" + m_tableName + "]";
    return text;
}

CString CBaseTbl::GetCurrentRowText() const
{
    CString text;
    // The cursor counts from 0 and the text from 1. Before any positioning the cursor is -1 and
    // the text is "0".
    text.Format("%d", m_currentRow + 1);
    return text;
}

CString CBaseTbl::GetCurrentColumnText() const
{
    CString text;
    text.Format("%d", m_currentColumn + 1);
    return text;
}

BOOL CBaseTbl::ParseSourceSpec(const CString& strSpec)
{
    // Cleared before decoding, so a refused description, or a kind that has no such texts, doesn't
    // leave those of an earlier call behind.
    for (CString& s : m_specTexts)
        s.Empty();
    CStringArray parts;
    int kind = SourceUnknown;
    if (!DecodeSourceSpec(strSpec, parts, kind))
        return ReportError("[" + strSpec + "] Invalid Table Type Specified.");
    // For these kinds the optional second part names the save format; without it the empty name
    // selects the default format.
    if (kind == SourceExcel5 || kind == SourceExcel8)
        return SetSaveFormatByName(parts.GetSize() > 1 ? parts.GetAt(1) : CString());
    if (kind == SourceWks || kind == SourceDbf)
        return TRUE;
    // The kinds that remain must have exactly three parts, which GetSpecText then hands out by
    // position.
    if (parts.GetSize() != 3)
        return ReportError("[" + strSpec + "] Invalid Table Type Specified.");
    for (int i = 0; i < 3; ++i)
        m_specTexts[i] = parts.GetAt(i);
    return TRUE;
}

BOOL CBaseTbl::SetSaveFormatByName(const CString& strName)
{
    struct FormatName
    {
        const char* name;
        int code;
    };
    static const FormatName kFormats[] = {
        {"Excel4", 33},
        {"Excel4Workbook", 35},
        {"Excel3", 29},
        {"Excel2", 16},
        {"WK4", 38},
        {"WK3", 15},
        {"WK1", 5},
        {"WKS", 4},
        {"WQ1", 34},
        {"WJ2WD1", 14},
        {"Excel2FarEast", 27},
        {"Works2FarEast", 28},
        {"CSV", 6},
        {"CSVMac", 22},
        {"CSVMSDOS", 24},
        {"CSVWindows", 23},
        {"DBF2", 7},
        {"DBF3", 8},
        {"DBF4", 11},
        {"DIF", 9},
        {"SYLK", 2},
        {"Text", -4158},
        {"TextMac", 19},
        {"TextMSDOS", 21},
        {"TextWindows", 20},
        {"TextPrinter", 36},
    };
    // Reset first, so an unknown name leaves -1 and not the format of an earlier call.
    m_saveFormat = -1;
    if (strName.IsEmpty() || strName == "Excel5")
    {
        m_saveFormat = 39;
        return TRUE;
    }
    for (const FormatName& f : kFormats)
    {
        if (strName == f.name)
        {
            m_saveFormat = f.code;
            return TRUE;
        }
    }
    return ReportError(FillPercent1("Invalid Excel spreadsheet format specified. [%1]", strName));
}

// ---- reports ------------------------------------------------------------------

void CBaseTbl::WriteLog(const char* pszTitle, const CString& strText)
{
    // Needs a stream, options and the logging switch; if one is absent, the text is dropped
    // silently.
    if (!m_pLog || !m_pOptions || !m_pOptions->logMessages)
        return;
    if (pszTitle)
        *m_pLog << pszTitle << '\n';
    *m_pLog << strText.GetString() << "\n\n";
    m_pLog->flush();
}

BOOL CBaseTbl::ReportError(const CString& strText)
{
    // Only the first text is kept, since later reports may just be consequences of it. Message
    // boxes and log lines still appear for each report.
    if (m_strFirstError.IsEmpty())
        m_strFirstError = strText;
    if (m_pOptions && m_pOptions->showErrors)
        ShowWarning(strText.GetString());
    WriteLog("Error", strText);
    return FALSE;
}

void CBaseTbl::ReportWarning(const CString& strText)
{
    if (m_pOptions && m_pOptions->showWarnings)
        ShowNotice(strText.GetString());
    WriteLog("Warning", strText);
}

void CBaseTbl::LogNote(const CString& strText)
{
    WriteLog(nullptr, strText);
}

// This and the following wrappers only build the text from a string resource; boxes, log and the
// first-error rule are those of the text versions.
BOOL CBaseTbl::ReportErrorId(UINT nID)
{
    return ReportError(LoadResourceString(nID));
}
void CBaseTbl::ReportWarningId(UINT nID)
{
    ReportWarning(LoadResourceString(nID));
}
void CBaseTbl::LogNoteId(UINT nID)
{
    LogNote(LoadResourceString(nID));
}
BOOL CBaseTbl::ReportErrorFormat1(UINT nID, const CString& s1)
{
    return ReportError(FillResource(nID, s1));
}
void CBaseTbl::ReportWarningFormat1(UINT nID, const CString& s1)
{
    ReportWarning(FillResource(nID, s1));
}
void CBaseTbl::LogNoteFormat1(UINT nID, const CString& s1)
{
    LogNote(FillResource(nID, s1));
}
BOOL CBaseTbl::ReportErrorFormat2(UINT nID, const CString& s1, const CString& s2)
{
    return ReportError(FillResource(nID, s1, s2));
}
void CBaseTbl::ReportWarningFormat2(UINT nID, const CString& s1, const CString& s2)
{
    ReportWarning(FillResource(nID, s1, s2));
}
void CBaseTbl::LogNoteFormat2(UINT nID, const CString& s1, const CString& s2)
{
    LogNote(FillResource(nID, s1, s2));
}

BOOL CBaseTbl::ReportErrorWithName(UINT nID, const CString& strName)
{
    return ReportError(LoadResourceString(nID) + " [" + strName + "]");
}

// ---- text at the UTF-8 edge -----------------------------------------------------

BOOL CBaseTbl::ConvertKeyText(std::string_view utf8, CString& strOut, int nRow, int nColumn)
{
    // The strict conversion refuses the key instead of replacing characters, because two different
    // keys could otherwise both end up with '?' and become equal.
    std::string bytes;
    if (Utf8ToCp1252Strict(utf8, bytes))
    {
        strOut = CString(std::move(bytes));
        return TRUE;
    }
    strOut.Empty();
    CString text;
    text.Format("The key text in table %s, row %d, column %d has a character that has no single-byte form: %s",
                GetSourceText().GetString(), nRow + 1, nColumn + 1, Utf8ToCp1252(utf8).c_str());
    // A refused key must reach the user even when the read runs with error
    // boxes off and without a log (the box itself stays silent when unattended).
    if (!m_pOptions || !m_pOptions->showErrors)
        ShowWarning(text.GetString());
    return ReportError(text);
}

void CBaseTbl::ConvertDescriptiveText(std::string_view utf8, CString& strOut, int nRow, int nColumn)
{
    bool lossy = false;
    // The converted text is stored before the loss is checked, so the caller gets a usable value
    // along with the warning.
    strOut = CString(Utf8ToCp1252(utf8, &lossy));
    if (!lossy)
        return;
    CString text;
    text.Format("The text in table %s, row %d, column %d has characters that have no single-byte form; "
                "they were replaced by '?'.",
                GetSourceText().GetString(), nRow + 1, nColumn + 1);
    ReportWarning(text);
}

BOOL CBaseTbl::CheckDataCellNumbers(const CIoRow& row, int nRow)
{
    for (int j = 0; j < row.dataCells.GetSize(); ++j)
    {
        const CIoCell* cell = row.dataCells.GetAt(j);
        // Only double and float cells are tested, and null cells are passed over before their
        // value is asked for.
        if (cell == nullptr || cell->IsNull() ||
            (dynamic_cast<const CIoDoubleCell*>(cell) == nullptr && dynamic_cast<const CIoFloatCell*>(cell) == nullptr))
            continue;
        const double value = cell->GetAsDouble();
        if (IsTableNumber(value))
            continue;
        // Data cell j belongs to extract field j. The name stays empty in the message when there
        // is no such field or it has no table column.
        const int index = j < m_extractFields.GetSize() ? m_extractFields.At(j)->GetIndex() : -1;
        const CString column =
            index >= 0 && index < m_tableColumns.GetSize() ? m_tableColumns.At(index)->columnName : CString();
        CString text;
        // The row is printed as passed, so callers give it counted from 1. The two text
        // conversions above take rows counted from 0 and add 1 themselves.
        text.Format("The cell in table %s, row %d, column %s holds %s: the table is not read.",
                    GetSourceText().GetString(), nRow, column.GetString(), TableNumberFault(value));
        return ReportError(text);
    }
    return TRUE;
}
