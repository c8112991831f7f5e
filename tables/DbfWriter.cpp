/*
 * Writes rows into a new dBase version 3 file. Given rows, the constructor does the whole job: it
 * checks the columns, lays out the record, opens the file, writes header and records and closes
 * it. Without rows it stops after the layout, and the steps have to be called in that same order.
 * The Put methods fill one shared record buffer, which WriteRecord sends out and blanks again. A
 * constructor cannot return a failure, so the outcome is kept in m_errorCode.
 */
#include "tables/DbfWriter.h"

#include "platform/os/Path.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <ostream>
#include <string>
#include <string_view>

namespace
{

// Times count as text: they get a character field and are written in their formatted form.
bool IsTextType(int t)
{
    return t == IOSQL_CHAR || t == IOSQL_TIME || t == IOSQL_VARCHAR || t == IOSQL_LONGVARCHAR;
}
bool IsIntegerType(int t)
{
    return t == IOSQL_INTEGER || t == IOSQL_SMALLINT || t == IOSQL_TINYINT;
}
bool IsFloatType(int t)
{
    return t == IOSQL_FLOAT || t == IOSQL_REAL || t == IOSQL_DOUBLE;
}
bool IsDateType(int t)
{
    return t == IOSQL_DATE || t == IOSQL_TIMESTAMP;
}

// Bit columns are what is left for 'L', because Validate has already refused types outside these
// groups.
char LetterOf(int t)
{
    if (IsTextType(t))
        return 'C';
    if (IsIntegerType(t) || IsFloatType(t))
        return 'N';
    if (IsDateType(t))
        return 'D';
    return 'L';
}

// Dates take the eight digits of YYYYMMDD and bits one letter, whatever columnSize says.
int WidthOf(const CColumn& c)
{
    if (IsDateType(c.sqlType))
        return 8;
    if (c.sqlType == IOSQL_BIT)
        return 1;
    return static_cast<int>(c.columnSize);
}

// Lowest byte first, and bits beyond n bytes are dropped: 300 in two bytes becomes 2C 01 (hex).
void PutLe(unsigned char* p, unsigned long v, int n)
{
    for (int i = 0; i < n; ++i, v >>= 8)
        p[i] = static_cast<unsigned char>(v & 0xFF);
}

} // namespace

CString FormatDbfNumber(double dValue, int nDecimals)
{
    const double scale = std::pow(10.0, nDecimals);
    const double rounded = std::round(std::fabs(dValue) * scale);
    // The sign depends on the rounded value: -0.001 with two decimals becomes ".00" without a
    // minus.
    const bool negative = dValue < 0 && rounded > 0;
    const double whole = std::floor(rounded / scale);
    const double fraction = rounded - whole * scale;
    CString out = negative ? "-" : "";
    CString digits;
    // The zero before the point is left out when decimals follow, which saves a character in a
    // narrow field: 0.5 with two decimals is ".50".
    if (whole >= 1)
        digits.Format("%.0f", whole);
    else if (nDecimals == 0)
        digits = "0";
    out += digits;
    if (nDecimals > 0)
    {
        CString frac;
        // Zero padding keeps the place value: 3.05 with two decimals has the fraction 5, which
        // must come out as "05".
        frac.Format("%0*.0f", nDecimals, fraction);
        out += "." + frac;
    }
    return out;
}

CDbfWriter::CDbfWriter(CIoRowArray* pRows, const CColumnArray& keyColumns, const CColumnArray& dataColumns,
                       std::ostream* pLog, const CString& strPath)
    : m_pLog(pLog), m_path(strPath)
{
    if (keyColumns.GetSize() == 0 && dataColumns.GetSize() == 0)
    {
        Fail(DbfNoColumns, "No Columns Specified.");
        return;
    }
    // Has to pass before the layout, since the widths and names checked here go into fixed-size
    // header fields.
    if (!Validate(keyColumns) || !Validate(dataColumns))
        return;
    // Byte 0 of a record is the deletion mark, so the fields start at 1.
    int offset = 1;
    const CColumnArray* sets[2] = {&keyColumns, &dataColumns};
    // Key columns come before data columns. A column that is not present gets no field, so m_sets
    // and m_setIndex keep the array and the position its cells come from; the field number alone
    // would point to the wrong cell after a gap.
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < sets[s]->GetSize(); ++i)
        {
            const CColumn* c = sets[s]->At(i);
            if (!c->IsPresent())
                continue;
            m_columns.push_back(c);
            m_offsets.push_back(offset);
            m_sets.push_back(s);
            m_setIndex.push_back(i);
            offset += WidthOf(*c);
        }
    m_recordLength = offset;
    // A file header of 32 bytes, 32 for each field and one end mark: three fields make 129.
    m_headerLength = 32 * (static_cast<int>(m_columns.size()) + 1) + 1;
    // The header has two bytes for the record length, so 65535 is the largest it can state.
    if (offset > 0xFFFF)
    {
        Fail(DbfWriteFailed, "An error occurred while writing output file.");
        return;
    }
    if (!pRows)
        return;
    const int keyCount = keyColumns.GetSize();
    if (OpenFile() && WriteHeader(static_cast<unsigned long>(pRows->GetSize())))
    {
        // After a failed row CloseFile is not called, so the output is not committed.
        if (WriteRows(*pRows, keyCount))
            CloseFile();
    }
}

CDbfWriter::~CDbfWriter() {}

// Returns FALSE so that a caller can report and leave in one statement. A later failure replaces
// the earlier code, and an empty text logs nothing.
BOOL CDbfWriter::Fail(int nCode, const CString& strText)
{
    m_errorCode = nCode;
    if (m_pLog && !strText.IsEmpty())
        *m_pLog << strText.GetString() << '\n';
    return FALSE;
}

BOOL CDbfWriter::Validate(const CColumnArray& columns)
{
    for (int i = 0; i < columns.GetSize(); ++i)
    {
        const CColumn& c = *columns.At(i);
        // The descriptor has 11 bytes for the name, and the last is kept for the closing zero.
        if (c.columnName.GetLength() > 10)
            return Fail(DbfNameTooLong, "Column Name  [" + c.columnName + "] is too long.");
        if (c.columnName.IsEmpty())
            return Fail(DbfEmptyName, "Zero length column name specified.");
        const int t = c.sqlType;
        if (IsTextType(t))
        {
            // The field width is stored in a single byte.
            if (c.columnSize >= 256)
                return Fail(DbfTextTooWide, "Column " + c.columnName + " is too wide.");
        }
        else if (IsFloatType(t))
        {
            // Leaves room for the decimal point: width 5 allows 4 decimals, as in ".1234".
            if (c.decimalDigits < 0 || static_cast<UINT>(c.decimalDigits) >= c.columnSize || c.columnSize > 255)
                return Fail(DbfTooManyDecimals, "To many decimal places specified  in column " + c.columnName + ".");
        }
        else if (IsIntegerType(t))
        {
            if (c.columnSize > 255)
                return Fail(DbfTextTooWide, "Column " + c.columnName + " is too wide.");
        }
        else if (!IsDateType(t) && t != IOSQL_BIT)
            return Fail(DbfBadType, "Unknown SQL Data Type Encountered.");
    }
    return TRUE;
}

BOOL CDbfWriter::OpenFile()
{
    // Stops a file from being created after the constructor has found bad columns.
    if (m_errorCode != DbfOk)
        return FALSE;
    std::string error;
    if (!m_file.Open(PathToUtf8(m_path), error))
        return Fail(DbfWriteFailed, "Unable to open table [" + m_path + "]");
    return TRUE;
}

BOOL CDbfWriter::WriteHeader(unsigned long nRecords)
{
    // Zero-filled, so the bytes not set below, including those after a short name, are zero.
    std::vector<unsigned char> header(static_cast<size_t>(m_headerLength), 0);
    header[0] = 3;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now != static_cast<std::time_t>(-1) && localtime_r(&now, &local))
    {
        // tm_year counts from 1900, so 2024 is stored as 124; tm_mon counts from 0 and needs the
        // added one.
        header[1] = static_cast<unsigned char>(local.tm_year);
        header[2] = static_cast<unsigned char>(local.tm_mon + 1);
        header[3] = static_cast<unsigned char>(local.tm_mday);
    }
    else
        header[1] = header[2] = header[3] = 0xFF;
    // A first value only: CloseFile replaces it with the number of records really written.
    PutLe(&header[4], nRecords, 4);
    PutLe(&header[8], static_cast<unsigned long>(m_headerLength), 2);
    PutLe(&header[10], static_cast<unsigned long>(m_recordLength), 2);
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        unsigned char* d = &header[32 + 32 * i];
        CString name = m_columns[i]->columnName;
        name.MakeUpper();
        std::memcpy(d, name.GetString(), static_cast<size_t>(name.GetLength()));
        d[11] = static_cast<unsigned char>(LetterOf(m_columns[i]->sqlType));
        d[16] = static_cast<unsigned char>(WidthOf(*m_columns[i]));
        d[17] = IsFloatType(m_columns[i]->sqlType) ? static_cast<unsigned char>(m_columns[i]->decimalDigits) : 0;
    }
    header[header.size() - 1] = 0x0D;
    std::string error;
    if (!m_file.Write(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()), error))
        return Fail(DbfWriteFailed, "An error occurred while writing output file.");
    // PutField refuses to work while this buffer is empty, so the header has to be written before
    // a field is filled. The blank in byte 0 marks the record as not deleted.
    m_record.assign(static_cast<size_t>(m_recordLength), ' ');
    return TRUE;
}

BOOL CDbfWriter::PutField(int nColumn, const CString& strText, bool bRightAlign)
{
    if (nColumn < 0 || nColumn >= GetColumnCount() || m_record.empty())
        return FALSE;
    const int width = WidthOf(*m_columns[static_cast<size_t>(nColumn)]);
    char* field = m_record.data() + m_offsets[static_cast<size_t>(nColumn)];
    // Blanks the whole field first, so a shorter value leaves nothing of an earlier one behind.
    std::memset(field, ' ', static_cast<size_t>(width));
    const int n = strText.GetLength();
    // Text that is too long is cut to the width, but a number that is too long is an error.
    if (n > width)
    {
        if (!bRightAlign)
        {
            std::memcpy(field, strText.GetString(), static_cast<size_t>(width));
            return TRUE;
        }
        // A number cut to the field would read back as another number.
        return Fail(DbfWriteFailed, "Value " + strText + " does not fit column " +
                                        m_columns[static_cast<size_t>(nColumn)]->columnName + ".");
    }
    // Numbers end at the right edge: "12.5" in a field of width 6 starts at its third byte.
    std::memcpy(field + (bRightAlign ? width - n : 0), strText.GetString(), static_cast<size_t>(n));
    return TRUE;
}

BOOL CDbfWriter::PutText(int nColumn, const CString& strText)
{
    return PutField(nColumn, strText, false);
}

BOOL CDbfWriter::PutInteger(int nColumn, long nValue)
{
    CString s;
    s.Format("%ld", nValue);
    return PutField(nColumn, s, true);
}

BOOL CDbfWriter::PutDouble(int nColumn, double dValue)
{
    // Checked here as well as in PutField, because the column is looked up before PutField runs.
    if (nColumn < 0 || nColumn >= GetColumnCount())
        return FALSE;
    const CColumn& c = *m_columns[static_cast<size_t>(nColumn)];
    if (!std::isfinite(dValue))
        return Fail(DbfWriteFailed, "Value does not fit column " + c.columnName + ".");
    // A column of integer type takes no decimals, so 2.5 is rounded to "3".
    const int decimals = IsFloatType(c.sqlType) ? c.decimalDigits : 0;
    return PutField(nColumn, FormatDbfNumber(dValue, decimals), true);
}

BOOL CDbfWriter::PutDate(int nColumn, const COleDateTime& value)
{
    int y, mo, d, h, mi, s;
    GetIoDateTimeParts(value, y, mo, d, h, mi, s);
    // A negative year marks a date without usable parts. For the others the time of day is
    // dropped: 5 March 2024 at any hour gives "20240305".
    if (y < 0)
        return PutField(nColumn, CString(), false); // an invalid date is written as no date
    CString text;
    text.Format("%04d%02d%02d", y, mo, d);
    return PutField(nColumn, text, false);
}

BOOL CDbfWriter::PutBit(int nColumn, BOOL bValue)
{
    return PutField(nColumn, bValue ? "T" : "F", false);
}

BOOL CDbfWriter::PutCell(int nColumn, const CIoCell& cell)
{
    // The field stays as it is in the buffer, which is blank at the start of a record, and CDbfTbl
    // reads a blank field as null.
    if (cell.IsNull())
        return TRUE;
    const int t = m_columns.at(static_cast<size_t>(nColumn))->sqlType;
    if (IsTextType(t))
    {
        CString text;
        cell.FormatValue(text);
        return PutText(nColumn, text);
    }
    if (IsIntegerType(t))
        return PutInteger(nColumn, cell.GetAsLong());
    if (IsFloatType(t))
        return PutDouble(nColumn, cell.GetAsDouble());
    if (IsDateType(t))
    {
        const int ct = cell.GetSqlType();
        // A date column takes its value from date, time or timestamp cells only; other cells are
        // refused rather than converted.
        if (ct != IOSQL_DATE && ct != IOSQL_TIMESTAMP && ct != IOSQL_TIME)
            return Fail(DbfBadType, "Unknown SQL Data Type Encountered.");
        return PutDate(nColumn, cell.GetDateTimeValue());
    }
    if (t == IOSQL_BIT)
        return PutBit(nColumn, cell.GetAsInt() != 0);
    return Fail(DbfBadType, "Unknown SQL Data Type Encountered.");
}

BOOL CDbfWriter::WriteRecord()
{
    std::string error;
    if (!m_file.IsOpen() ||
        !m_file.Write(std::string_view(reinterpret_cast<const char*>(m_record.data()), m_record.size()), error))
        return Fail(DbfWriteFailed, "An error occurred while writing output file.");
    // Counted only after a successful write, since CloseFile puts this number into the header.
    // Blanking the buffer then keeps this record's values out of fields that the next one skips.
    ++m_recordsWritten;
    std::fill(m_record.begin(), m_record.end(), ' ');
    return TRUE;
}

BOOL CDbfWriter::WriteRows(CIoRowArray& rows, int)
{
    for (int r = 0; r < rows.GetSize(); ++r)
    {
        const CIoRow* row = rows.At(r);
        for (int c = 0; c < GetColumnCount(); ++c)
        {
            const CIoCellArray& cells = m_sets[static_cast<size_t>(c)] == 0 ? row->keyCells : row->dataCells;
            const int i = m_setIndex[static_cast<size_t>(c)];
            // A row may have fewer cells than there are columns; the missing ones leave blank
            // fields.
            if (i >= cells.GetSize() || !cells.GetAt(i))
                continue;
            if (!PutCell(c, *cells.GetAt(i)))
                return FALSE;
        }
        if (!WriteRecord())
            return FALSE;
    }
    return TRUE;
}

BOOL CDbfWriter::CloseFile()
{
    if (!m_file.IsOpen())
        return Fail(DbfCloseFailed, CString());
    unsigned char count[4];
    PutLe(count, m_recordsWritten, 4);
    std::string error;
    // Writes over the record count at byte 4 of the header, which has to happen before Commit
    // finishes the file.
    if (!m_file.WriteAt(4, std::string_view(reinterpret_cast<const char*>(count), 4), error))
        return Fail(DbfCountFailed, "An error occurred while writing output file.");
    if (!m_file.Commit(error))
        return Fail(DbfCloseFailed, "Unable to open table [" + m_path + "]");
    return TRUE;
}
