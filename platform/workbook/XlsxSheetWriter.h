// A new one-sheet .xlsx workbook written row by row: each cell goes straight
// into the sheet's XML as it is added, with no document tree, so a workbook
// of a hundred thousand rows costs little more than its text. It is the
// writer of workbooks the program makes whole (reports); CXlsxEditor edits
// existing ones. The rows of a large sheet are kept in a temporary file as
// they grow, and deflated from there into the workbook; a small sheet (up to
// 64 KB) and the workbook's fixed parts are stored without compression.
//
// Rows come in ascending order and the cells of a row in ascending column
// order; a cell at or before the last one written is refused. Texts are
// always stored as text, never read as numbers or formulas.
#pragma once

#include "platform/afx/String.h"
#include "platform/workbook/XlsxEditor.h"
#include "platform/workbook/XlsxPackage.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

class CXlsxSheetWriter
{
public:
    explicit CXlsxSheetWriter(std::string sheetNameUtf8 = "Sheet1");
    ~CXlsxSheetWriter();
    CXlsxSheetWriter(const CXlsxSheetWriter&) = delete;
    CXlsxSheetWriter& operator=(const CXlsxSheetWriter&) = delete;

    // A column's width in characters; only before the first cell.
    bool SetColumnWidth(int column, double width);
    // A number; a value that is not finite is stored as the error #NUM!.
    bool AddNumber(int row, int column, double value);
    // UTF-8 text, aligned as asked.
    bool AddText(int row, int column, std::string_view utf8, WorkbookAlign align = WorkbookAlign::General);

    // The largest row index that received a cell, -1 when none.
    int GetLastRow() const { return m_lastRow; }
    // Writes the workbook to `path` through a temporary file (an existing
    // file is replaced whole or left as it was); false with the reason.
    bool Save(const CString& path, CString& error);
    // What was refused last.
    const CString& GetError() const { return m_error; }

private:
    // Checks the cell's place and writes the start of its row at `at` when
    // it opens a row (the rows held moved to the spill file first when they
    // have grown large).
    bool Place(int row, int column, char*& at);

    std::string m_sheetName;
    std::map<int, double> m_widths;
    // Moves the rows held so far to the end of the spill file.
    void Spill();
    bool SaveSpilled(const CString& path, const std::string& head, CString& error);
    bool SaveParts(const CString& path, const CPackagePart& sheet, CString& error);

    std::string m_rows; // the rows of sheetData (after those spilled), closed but the last
    // A large sheet's earlier rows, kept in an unnamed temporary file
    // rather than in memory (null until the rows first grow large).
    std::FILE* m_spill = nullptr;
    uint64_t m_spilled = 0;
    CString m_spillError;
    int m_lastRow = -1;
    int m_lastColumn = -1;
    int m_maxColumn = -1;
    CString m_error;
};
