/*
 * Reads dBase files straight from their bytes. Open checks the file and has ReadColumns turn the
 * header into columns, field offsets and a record buffer; SelectRows then loads one record after
 * another into that buffer and builds typed cells for those whose keys match. The field getters
 * work on whichever record the buffer holds, so they mean something only after a record was read.
 * Column list and offset list share one index and have to be filled together. The free functions
 * at the end wrap a short-lived reader for a whole read, a column listing and the reader registry.
 */
#include "tables/DbfTbl.h"

#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "tables/TableReaderFactory.h"
#include "tables/Wildcard.h"
#include "util/TableNumbers.h"

#include <charconv>
#include <cstring>

IMPLEMENT_DYNAMIC(CDbfTbl, CBaseTbl)

namespace
{

// Both the fixed part of the file header and each field descriptor after it have this size.
constexpr int kDescriptorSize = 32;

// Returns 0 for an unsupported letter, which makes ReadColumns refuse the file. N and F both
// become doubles, even for a field without decimals.
short ColumnTypeOfLetter(char letter)
{
    switch (letter)
    {
    case 'C': return IOSQL_VARCHAR;
    case 'N':
    case 'F': return IOSQL_DOUBLE;
    case 'D': return IOSQL_DATE;
    case 'L': return IOSQL_BIT;
    case 'M': return IOSQL_LONGVARCHAR;
    default: return 0;
    }
}

// Builds the number from the highest byte down, as the file stores the lowest first: bytes 61 01
// (hex) give 0x0161, or 353.
unsigned ReadLe(const unsigned char* p, int n)
{
    unsigned v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

CDbfTbl::CDbfTbl(std::ostream* pLog, CIOOptions* pOptions) : CBaseTbl(pLog, pOptions)
{
    m_currentRow = 0;
}

CDbfTbl::~CDbfTbl()
{
    // Needed even without a Close call: when ReadColumns fails, Open returns with the file still
    // open.
    if (m_file)
        std::fclose(m_file);
}

BOOL CDbfTbl::Open(const CIoTableDescription& description)
{
    m_description.Copy(description);
    m_sourceName = m_description.sourceText;
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    // On POSIX systems fopen can open a directory for reading, and the fault would then show up
    // later as a damaged header.
    if (PathExists(m_sourceName) && !IsFilePath(m_sourceName))
        return ReportError("Unable to open table [" + m_sourceName + "]: it is not a regular file");
    m_file = std::fopen(PathToUtf8(m_sourceName).c_str(), "rb");
    if (!m_file)
        return ReportError("Unable to open table [" + m_sourceName + "]");
    m_hasFormulas = 0;
    m_readOnly = 1;
    m_openFlag = 0;
    if (!ReadColumns())
        return FALSE;
    m_isOpen = TRUE;
    return TRUE;
}

// Starts again from the beginning of the file and empties both lists first, so a repeated call
// does not add the columns twice.
BOOL CDbfTbl::ReadColumns()
{
    static const char kDamaged[] = "Invalid or damaged DBF file header encountered.";
    m_tableColumns.RemoveAll();
    m_offsets.clear();
    unsigned char header[kDescriptorSize];
    if (!m_file || std::fseek(m_file, 0, SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof header, m_file) != sizeof header)
        return ReportError(kDamaged);
    m_version = header[0];
    // The whole byte is compared, so 0x83, which is 3 with the high bit set, is refused too.
    if (m_version != 3 && m_version != 4)
        return ReportError("Unsupported DBF version encountered.  Only DBF versions 3 and 4 are allowed.");
    m_recordCount = ReadLe(header + 4, 4);
    m_headerLength = static_cast<int>(ReadLe(header + 8, 2));
    m_recordLength = static_cast<int>(ReadLe(header + 10, 2));

    long position = kDescriptorSize;
    // Byte 0 of a record is its deletion mark, so the first field starts at 1. Widths 10 and 8
    // give offsets 1 and 11, and the record needs 19 bytes.
    int offset = 1;
    // The header length bounds the descriptors: with 97 bytes the loop runs at positions 32 and 64
    // and stops at 96, which gives two columns.
    while (position + kDescriptorSize <= m_headerLength)
    {
        unsigned char d[kDescriptorSize];
        if (std::fread(d, 1, sizeof d, m_file) != sizeof d)
            return ReportError(kDamaged);
        position += kDescriptorSize;
        if (d[0] == 0x0D)
            break; // the end mark of a header longer than its descriptors
        // One byte longer than the name area and zeroed, so a name that fills all 11 bytes still
        // ends in a zero.
        char name[12] = {};
        std::memcpy(name, d, 11);
        const short type = ColumnTypeOfLetter(static_cast<char>(d[11]));
        if (type == 0)
            return ReportError(CString("Unkown or unsupported data type for column  [") + name + "]");
        const int width = d[16];
        m_tableColumns.Add(new CColumn(name, type, static_cast<UINT>(width), 0, 1, 0));
        m_offsets.push_back(offset);
        offset += width;
    }
    // A record must hold every field: a damaged header could otherwise send
    // the field reads past the record buffer.
    if (m_recordLength < offset || m_headerLength < kDescriptorSize + 1)
        return ReportError(kDamaged);
    // Holds exactly one record, so each read moves the file to the next one; bytes after the last
    // field are read but not used. The check above also makes it at least one byte long, which the
    // test of the deletion mark relies on.
    m_record.assign(static_cast<size_t>(m_recordLength), ' ');
    return TRUE;
}

BOOL CDbfTbl::ReadRecord()
{
    // The number of records comes from the header, so a file that ends early stops the selection
    // with an error instead of giving fewer rows.
    if (std::fread(m_record.data(), 1, m_record.size(), m_file) != m_record.size())
        return ReportError("An error occurred while trying to read the next record.\n\n"
                           "Make sure the file has not been corrupted.");
    return TRUE;
}

CString CDbfTbl::GetFieldBytes(int nColumn) const
{
    const int offset = GetFieldOffset(nColumn);
    const int width = static_cast<int>(m_tableColumns.At(nColumn)->columnSize);
    const char* p = reinterpret_cast<const char*>(m_record.data()) + offset;
    int n = 0;
    while (n < width && p[n] != '\0')
        ++n;
    // Only trailing blanks go. Numbers are usually right-aligned, so GetNumericField trims the
    // left side itself.
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return CString(p, n);
}

double CDbfTbl::GetNumericField(int nColumn, BOOL& bNull) const
{
    CString text = GetFieldBytes(nColumn);
    text.TrimLeft();
    bNull = text.IsEmpty();
    if (bNull)
        return 0.0;
    const char* first = text.GetString();
    const char* last = first + text.GetLength();
    // std::from_chars does not accept a leading plus sign. The field "  +12.50" is trimmed, moves
    // past the sign and gives 12.5.
    if (*first == '+')
        ++first;
    // Stays 0.0 when the text does not start with a number; such a field counts as zero, not as
    // null.
    double value = 0.0;
    std::from_chars(first, last, value);
    return value;
}

BYTE CDbfTbl::GetLogicalField(int nColumn, BOOL& bNull) const
{
    CString text = GetFieldBytes(nColumn);
    bNull = text.IsEmpty();
    if (bNull)
        return 1;
    return text[0] == 'T' ? 1 : 0;
}

COleDateTime CDbfTbl::GetDateField(int nColumn) const
{
    CString text = GetFieldBytes(nColumn);
    COleDateTime value;
    if (text.IsEmpty())
    {
        value.SetStatus(COleDateTime::null);
        return value;
    }
    // Gives -1 when the digits are missing or unreadable. "20240315" splits into 2024, 3 and 15,
    // while "202403" gives -1 for the day and so an invalid date.
    auto part = [&](int from, int len)
    {
        int v = -1;
        CString s = text.Mid(from, len);
        if (s.GetLength() == len)
            std::from_chars(s.GetString(), s.GetString() + len, v);
        return v;
    };
    return MakeIoDateTime(part(0, 4), part(4, 2), part(6, 2), 0, 0, 0);
}

BOOL CDbfTbl::GetFieldText(int nColumn, CString& strOut)
{
    strOut.Empty();
    const CColumn* column = m_tableColumns.At(nColumn);
    CString raw = GetFieldBytes(nColumn);
    if (raw.IsEmpty())
        return TRUE;
    switch (column->sqlType)
    {
    case IOSQL_DOUBLE:
    {
        BOOL isNull = FALSE;
        // Six decimals are written whatever the file holds: a field "12.5" is compared with the
        // key value as "12.500000".
        strOut.Format("%f", GetNumericField(nColumn, isNull));
        return TRUE;
    }
    case IOSQL_DATE:
    {
        CIoDateCell cell(GetDateField(nColumn), FALSE, FALSE);
        cell.FormatValue(strOut);
        return TRUE;
    }
    case IOSQL_VARCHAR:
    case IOSQL_LONGVARCHAR: strOut = raw; return TRUE;
    case IOSQL_BIT: strOut = raw[0] == 'T' ? "TRUE" : "FALSE"; return TRUE;
    default: return ReportError("Unknown SQL Data Type Encountered.");
    }
}

// Hands a new cell to the caller. When bOk comes back FALSE the error has been reported and there
// is no cell.
CIoCell* CDbfTbl::MakeCell(int nColumn, BOOL& bOk)
{
    bOk = TRUE;
    const CColumn* column = m_tableColumns.At(nColumn);
    switch (column->sqlType)
    {
    case IOSQL_DOUBLE:
    {
        BOOL isNull = FALSE;
        double v = GetNumericField(nColumn, isNull);
        if (!isNull && !IsTableNumber(v))
        {
            // The field's text reads as NaN, an infinity or a number no table can hold.
            CString text;
            // The record number is counted from 1 and includes deleted records, so it gives the
            // position in the file.
            text.Format("Table [%s], record %lu, field %s holds %s: the table is not read.", m_sourceName.GetString(),
                        m_readRecord + 1, column->columnName.GetString(), TableNumberFault(v));
            bOk = ReportError(text);
            return nullptr;
        }
        return new CIoDoubleCell(v, isNull, FALSE);
    }
    case IOSQL_DATE:
    {
        COleDateTime v = GetDateField(nColumn);
        // Only an empty field makes a null cell; a date that does not exist stays a non-null cell
        // with an invalid status.
        return new CIoDateCell(v, v.GetStatus() == COleDateTime::null, FALSE);
    }
    case IOSQL_VARCHAR:
    case IOSQL_LONGVARCHAR:
    {
        CString text = GetFieldBytes(nColumn);
        return new CIoStrCell(text, text.IsEmpty(), FALSE);
    }
    case IOSQL_BIT:
    {
        BOOL isNull = FALSE;
        BYTE v = GetLogicalField(nColumn, isNull);
        return new CIoBitCell(v, isNull, FALSE);
    }
    default: bOk = ReportError("Unknown SQL Data Type Encountered."); return nullptr;
    }
}

BOOL CDbfTbl::SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                         const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                         CStringArray* pKeyValuesOut, int)
{
    rows.RemoveAll();
    if (!SetExtractFields(strExtractFields))
        return FALSE;
    if (!SetKeyFields(strKeyFields) || !SetKeyValues(strKeyValues))
        return ReportErrorId(IDS_TBL_BAD_KEY_FIELDS);
    // Filled before the counts are compared, so the caller gets the parsed key values even when
    // the selection then fails.
    if (pKeyValuesOut)
        for (int i = 0; i < m_keyValues.GetSize(); ++i)
            pKeyValuesOut->Add(m_keyValues.GetAt(i));
    // Key fields and values are paired by position in the loop below, which needs lists of equal
    // length.
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return ReportErrorId(IDS_TBL_KEY_COUNT_MISMATCH);
    CollectKeyColumns(keyColumns);
    CollectDataColumns(dataColumns);
    // Records start where the header length says, not where the descriptors ended. The seek also
    // lets a second selection start again at the first record.
    if (!m_file || std::fseek(m_file, m_headerLength, SEEK_SET) != 0)
        return ReportError("An error occurred while trying to read the next record.\n\n"
                           "Make sure the file has not been corrupted.");

    // Numbers are read with std::from_chars: the user's locale never matters.
    for (unsigned long record = 0; record < m_recordCount; ++record)
    {
        m_readRecord = record;
        if (!ReadRecord())
            return FALSE;
        if (m_record[0] == '*')
            continue;
        BOOL compared = FALSE;
        BOOL mismatch = FALSE;
        BOOL allEmpty = TRUE;
        for (int k = 0; k < m_keyFields.GetSize() && !mismatch; ++k)
        {
            const int column = m_keyFields.At(k)->GetIndex();
            // A key field without a column in this table takes no part in the match. If that holds
            // for all of them, compared stays FALSE and no record is selected.
            if (column < 0)
                continue;
            CString text;
            if (!GetFieldText(column, text))
                return FALSE;
            compared = TRUE;
            if (!text.IsEmpty())
                allEmpty = FALSE;
            if (!MatchWildcard(text.GetString(), m_keyValues.GetAt(k).GetString()))
                mismatch = TRUE;
        }
        // Tested before the mismatch, so a record with empty keys is left out even when the
        // pattern would match empty text.
        if (compared && allEmpty)
        {
            CString n;
            n.Format("%lu", record + 1);
            ReportWarning("Row " + n + " with all empty key values skipped.");
            continue;
        }
        if (!compared || mismatch)
            continue;
        // Owned here until it is complete, so a cell that fails releases the half-built row on
        // return.
        auto row = std::make_unique<CIoRow>();
        for (int e = 0; e < m_extractFields.GetSize(); ++e)
        {
            BOOL ok = TRUE;
            CIoCell* cell = MakeCell(m_extractFields.At(e)->GetIndex(), ok);
            if (!ok)
                return FALSE;
            row->AppendDataCell(cell);
        }
        for (int k = 0; k < m_keyFields.GetSize(); ++k)
        {
            const int column = m_keyFields.At(k)->GetIndex();
            if (column < 0)
            {
                // A null text cell stands in for the missing column and keeps the key cells in
                // step with the key fields.
                auto* cell = new CIoStrCell(CString(), TRUE, FALSE);
                cell->ClearChanged();
                row->AppendKeyCell(cell);
                continue;
            }
            BOOL ok = TRUE;
            CIoCell* cell = MakeCell(column, ok);
            if (!ok)
                return FALSE;
            row->AppendKeyCell(cell);
        }
        rows.Add(row.release());
    }
    // Finding no match is a warning, and the selection still succeeds.
    if (rows.GetSize() == 0)
        ReportWarningId(IDS_TBL_SOURCE_KEY_UNMATCHED);
    return TRUE;
}

BOOL CDbfTbl::Close(BOOL)
{
    // Tests the handle too, because a failed Open can leave a file without setting m_isOpen. The
    // handle is dropped even if fclose fails, since it may not be used again.
    if (!m_isOpen && !m_file)
        return FALSE;
    BOOL ok = TRUE;
    if (m_file && std::fclose(m_file) != 0)
        ok = FALSE;
    m_file = nullptr;
    m_isOpen = FALSE;
    return ok;
}

int ReadDbfTable(CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues,
                 const CString& strExtractFields, CColumnArray& keyColumns, CColumnArray& dataColumns,
                 CIoRowArray& rows, int& nReadOnly, int& nHasFormulas, int& nOpenFlag)
{
    rows.RemoveAll();
    keyColumns.RemoveAll();
    dataColumns.RemoveAll();
    CIOOptions options;
    SetTableReadOptions(options);
    CDbfTbl reader(nullptr, &options);
    CString unused;
    return RunTableRead(reader, description, FALSE, strKeyFields, strKeyValues, strExtractFields, unused, keyColumns,
                        dataColumns, rows, nReadOnly, nHasFormulas, nOpenFlag);
}

int ListDbfColumns(const CString& strPath, CColumnArray& columns)
{
    CIOOptions options;
    SetTableReadOptions(options);
    CDbfTbl reader(nullptr, &options);
    CIoTableDescription description;
    description.SetDbfSource(strPath, CString());
    // A failed open needs no Close here, as the reader's destructor closes the file.
    if (!reader.Open(description))
        return 1;
    reader.CopyAllColumns(columns);
    reader.Close(FALSE);
    return 0;
}

std::unique_ptr<CBaseTbl> MakeDbfTbl(CIOOptions* pOptions, std::ostream* pLog)
{
    // The registry passes options before log, the constructor takes them the other way round.
    return std::make_unique<CDbfTbl>(pLog, pOptions);
}
