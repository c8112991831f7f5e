// One cell of a workbook sheet as the workbook readers deliver it: the value
// type, the value, and whether a formula produced it. For a formula cell the
// type and value are the result the file keeps from its last calculation.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

enum class WorkbookCellType : BYTE
{
    Empty = 0,   // no value (a blank, formatted cell; or a formula never calculated)
    Number = 1,  // m_dValue
    Text = 2,    // m_strText
    Date = 3,    // m_dValue is the serial day number as stored; m_dOleDate the date
    Boolean = 4, // m_dValue 1 or 0
    Error = 5,   // m_dValue the error code, m_strText its text ("#DIV/0!")
};

// Kind bits of a number format, the same bits the worksheet readers use.
constexpr WORD WorkbookFormatDate = 0x100;
constexpr WORD WorkbookFormatTime = 0x200;

struct CWorkbookCell
{
    int m_nRow = 0;    // zero-based
    int m_nColumn = 0; // zero-based
    WorkbookCellType m_type = WorkbookCellType::Empty;
    bool m_bFormula = false;
    // Text that had characters without a Windows-1252 byte; they read as '?'.
    bool m_bTextLossy = false;
    // WorkbookFormatDate and/or WorkbookFormatTime for date cells.
    WORD m_nDateKind = 0;
    double m_dValue = 0.0;
    // Date cells: days since 1899-12-30 (the OLE date), corrected for the
    // workbook's date system; every other type 0.
    double m_dOleDate = 0.0;
    CString m_strText;
    // (The formula text, where the file keeps it, is held by the sheet:
    // CSheetCells::GetFormula.)

    bool IsEmpty() const { return m_type == WorkbookCellType::Empty; }
    bool IsNumeric() const { return m_type == WorkbookCellType::Number || m_type == WorkbookCellType::Date; }
    bool GetBool() const { return m_type == WorkbookCellType::Boolean && m_dValue != 0.0; }
};

// The Excel error texts and codes ("#DIV/0!" is 0x07). Unknown codes give "#N/A".
const char* WorkbookErrorText(int code);
// The code of an error text; -1 when the text is not one.
int WorkbookErrorCode(const char* text);
