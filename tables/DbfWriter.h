// Lays out a dBase (version 3) file: header, field descriptors, fixed-width
// records. Two column sets are written in order: key columns (values from the
// rows' key cells), then data columns (values from the data cells); columns
// marked not present are left out everywhere.
//
// The file is written under a temporary name beside the target and renamed
// over it when it is closed, so a failed write never leaves a damaged table
// in place of the old one.
#pragma once

#include "tables/ColumnArray.h"
#include "tables/IoRowArray.h"

#include "platform/os/AtomicFile.h"

#include <iosfwd>
#include <vector>

// Error codes of the dBase writer and builder.
enum DbfError
{
    DbfOk = 0,
    DbfNameTooLong = 10,
    DbfNoColumns = 11,
    DbfEmptyName = 12,
    DbfTextTooWide = 13,
    DbfBadType = 14,
    DbfTooManyDecimals = 15,
    DbfAlreadyCreated = 16,
    DbfNotCreated = 17,
    DbfWriteFailed = 18,
    DbfCloseFailed = 19,
    DbfCountFailed = 20,
};

class CDbfWriter
{
public:
    // Validates both column sets (the error code tells the outcome). With
    // rows given, the whole table is written and the file closed at once.
    CDbfWriter(CIoRowArray* pRows, const CColumnArray& keyColumns, const CColumnArray& dataColumns, std::ostream* pLog,
               const CString& strPath);
    ~CDbfWriter();
    CDbfWriter(const CDbfWriter&) = delete;
    CDbfWriter& operator=(const CDbfWriter&) = delete;

    int GetErrorCode() const { return m_errorCode; }
    BOOL IsOpen() const { return m_file.IsOpen(); }

    BOOL OpenFile();
    // Header with the given record count, then the record buffer.
    BOOL WriteHeader(unsigned long nRecords);
    // Field formatting into the record buffer; FALSE (error code set) when
    // the value does not fit the field.
    BOOL PutText(int nColumn, const CString& strText);
    BOOL PutInteger(int nColumn, long nValue);
    BOOL PutDouble(int nColumn, double dValue);
    BOOL PutDate(int nColumn, const COleDateTime& value);
    BOOL PutBit(int nColumn, BOOL bValue);
    BOOL PutCell(int nColumn, const CIoCell& cell);
    // Writes the record buffer, counts it and blanks the buffer.
    BOOL WriteRecord();
    // Writes the record count into the header, closes and puts the file in place.
    BOOL CloseFile();

    // Columns in written order (present columns of both sets).
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const CColumn& GetColumn(int n) const { return *m_columns.at(static_cast<size_t>(n)); }
    unsigned long GetRecordsWritten() const { return m_recordsWritten; }

private:
    BOOL Validate(const CColumnArray& columns);
    BOOL Fail(int nCode, const CString& strText);
    BOOL PutField(int nColumn, const CString& strText, bool bRightAlign);
    BOOL WriteRows(CIoRowArray& rows, int nKeyCount);

    std::ostream* m_pLog;
    CString m_path;
    CAtomicFile m_file; // discarded unless completed: the target keeps its old content
    int m_errorCode = DbfOk;
    std::vector<const CColumn*> m_columns;
    std::vector<int> m_offsets;
    std::vector<int> m_sets; // 0 key column, 1 data column, with m_setIndex its position in the set
    std::vector<int> m_setIndex;
    int m_headerLength = 0;
    int m_recordLength = 0;
    std::vector<char> m_record;
    unsigned long m_recordsWritten = 0;
};

// Text of a number for a dBase numeric field of the given decimals: an
// optional "-", the integer digits (none below 1), "." and exactly that many
// fraction digits; with no decimals the integer alone.
CString FormatDbfNumber(double dValue, int nDecimals);
