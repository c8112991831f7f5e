// The spreadsheet data file the reporting component hands to the event sink
// (little-endian): a string not used, the workbook path (each string a signed
// 16-bit byte count and that many bytes of UTF-8), the column count, the row
// count, then each row: its index, its cell count and the cells (column
// index, signed 16-bit type; type 0 a double and a signed 16-bit precision,
// types 1 and 2 a string, other types nothing further).
#pragma once

#include "platform/afx/String.h"

#include <cstdint>
#include <string>
#include <vector>

struct CReportDataCell
{
    int32_t column = 0;
    int16_t type = 0; // 0 number, 1 or 2 text
    double number = 0;
    int16_t precision = -1;
    std::string text; // UTF-8
};

struct CReportDataRow
{
    int32_t row = 0;
    std::vector<CReportDataCell> cells;
};

struct CReportData
{
    std::string unused;
    std::string workbookPath; // UTF-8
    int32_t columns = 0;
    std::vector<CReportDataRow> rows;
};

// A text cell of program text (converted to UTF-8), and a number cell (a
// negative zero becomes 0).
CReportDataCell ReportTextCell(int32_t column, const CString& text);
CReportDataCell ReportNumberCell(int32_t column, double value, int16_t precision);

// The file's bytes.
std::string EncodeReportData(const CReportData& data);
// Reads the file's bytes; false with the reason when a count or a string runs
// past the end of the data (nothing is returned half read).
bool DecodeReportData(const std::string& bytes, CReportData& data, CString& error);

// Writes the file through a temporary name; false with the reason.
bool WriteReportDataFile(const CString& path, const CReportData& data, CString& error);
bool ReadReportDataFile(const CString& path, CReportData& data, CString& error);
