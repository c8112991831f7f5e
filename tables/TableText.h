// Small text, date and system helpers shared by the table library and the
// dialogs, grids and writers that use it. They keep no state.
#pragma once

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

#include <cstddef>
#include <vector>

// Texts.
CString& PadStringRight(CString& strText, int nWidth);
CString& PadStringLeft(CString& strText, int nWidth);
CString& PadStringLeftWith(CString& strText, int nWidth, char chFill);
CString& TrimBothEnds(CString& strText);
// Replaces each trailing blank (only ' ') by a terminating zero.
char* TrimTrailingBlanks(char* pszBuffer);
// When the first character is a blank: removes the leading white space,
// copying the rest back within the buffer size.
char* TrimLeadingBlanksInBuffer(char* pszBuffer, size_t nBufferSize);
// Empties the array and appends each comma-separated piece, trimmed, empty
// pieces included; FALSE (and no pieces) for an empty text.
BOOL SplitCommaList(CStringArray& parts, const CString& strText);
int FindStringIndex(const CStringArray& array, const CString& strText);
// Name before the first "(" or "[", qualifier after it up to ")" or "]".
void SplitNameAndQualifier(CString& strName, CString& strQualifier, const CString& strText);
BOOL IsBracedText(const CString& strText);
BOOL EqualsResourceString(UINT nID, const CString& strText);

// Dates and times.
BOOL IsValidDateTimeParts(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond);
BOOL IsDateText(const CString& strText);      // YYYY-MM-DD
BOOL IsTimeStampText(const CString& strText); // YYYY-MM-DD HH:MM:SS
BOOL IsTimeText(const CString& strText);      // HH:MM:SS
void ParseDateText(COleDateTime& dtOut, const CString& strText);
void ParseTimeStampText(COleDateTime& dtOut, const CString& strText);
// The time of day on 2000-01-01.
void ParseTimeText(COleDateTime& dtOut, const CString& strText);
int CombineDateAndTime(const COleDateTime& dtDate, const COleDateTime& dtTime, COleDateTime& dtOut);
// The date-time of a table cell: a date or time cell as read, a number as the
// day count it stands for; false for a text or an invalid date.
class CIoTable;
bool CellDateTime(const CIoTable& table, int row, int column, COleDateTime& out);
// Whether a cell holds a number (not a text, not a date).
bool CellIsNumber(const CIoTable& table, int row, int column);
// A message naming one cell of a model table: the table, the row by its key
// (and its row on the sheet), the column, the workbook and sheet it was read
// from, then `what` is wrong with it.
CString CellFaultText(const CIoTable& table, const char* tableName, int row, int column, const CString& what);
// The first cell of a row that cannot be what its column holds, as
// CellFaultText names it: a date or time that is none, a text among the
// numbers, a negative quantity. Empty when every cell can be read (empty
// cells and columns -1 pass).
CString RowCellFault(const CIoTable& table, const char* tableName, int row, const std::vector<int>& dates,
                     const std::vector<int>& quantities, const std::vector<int>& prices);
// The message of a table the model lists whose sheet its workbook does not hold.
CString MissingSheetText(const char* tableName, const CString& workbook, const CString& sheet);

// Paths. The path as the file system spells it when it exists there (every
// part looked up without regard to case); otherwise the path as given.
CString ResolveExistingPath(const CString& strPath);

// System.
BOOL GetFreeDiskSpaceMB(const CString& strPath, DWORD& dwMegabytes);
// Files here carry no version resource: empties the text and answers FALSE.
BOOL GetFileVersionText(const CString& strPath, CString& strVersion);
