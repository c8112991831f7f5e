// The frame the scheduling table readers share: a model table read through
// the open model's table list, the answer to its read status, the source
// text of its messages and the value records of m_sxTables.
#pragma once

#include "schedule/SX_Table.h"
#include "tables/QuorIoTable.h"

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <memory>

class CModelSettingValues;

namespace schedframe
{
// The table of the open model (every source its table list gives); a table
// with read status 1 when no model is open.
std::unique_ptr<CQuorIoTable> ReadTable(const char* pszTable, const char* pszRows, const char* pszColumns,
                                        const char* pszKey);
std::unique_ptr<CQuorIoTable> ReadAllTable(const char* pszTable);

// What a reader does after the read: Go on reading the rows, return TRUE
// (the table is not in the model), or return FALSE (its message shown).
enum class Status
{
    Read,
    Absent,
    Failed
};
// Statuses 2, 4 and 21 show 10262, 15026 and 15289; status 1 shows 202 with
// the table's name when bAbsentIsError is set, and is an error naming the
// workbook and sheet when the model lists a sheet its workbook lacks.
Status Check(const CQuorIoTable& table, const char* pszTable, bool bAbsentIsError = false);

// Shows the cell named by table, row and column with what is wrong with it; FALSE.
BOOL CellFault(const CQuorIoTable& table, const char* pszTable, int nRow, int nColumn, const CString& what);

// The table's file followed by its sheet in brackets.
CString SourceText(const CQuorIoTable& table);
// 15616 with the column and the source text; FALSE.
BOOL MissingColumn(const CQuorIoTable& table, const char* pszColumn);

void AddText(CSX_Table& table, int nRow, LPCTSTR pszColumn, const CString& value);
void AddDate(CSX_Table& table, int nRow, LPCTSTR pszColumn, const COleDateTime& value);
void AddNumber(CSX_Table& table, int nRow, LPCTSTR pszColumn, double value);

// The open model's settings; the defaults without a model.
const CModelSettingValues& Settings();
} // namespace schedframe
