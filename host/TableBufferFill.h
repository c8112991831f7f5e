// Filling the buffers of a table request: one worksheet source after the
// other (the ROWNAMES header row, an optional TEXT column, data columns,
// comment rows "*" and columns "!", the end marker "#QUOREND"), merged by
// key, and the values of the current case laid over the result.
//
// Every write is checked against the caller's capacities before it is made:
// a table that does not fit ends with 12 (rows), 13 (columns) or 14 (values)
// and the error fields say where; nothing is written past a buffer.
#pragma once

#include "formats/engine/TableRequest.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>

class CAssembledCase;
class CQuorModelFile;
class WksFile;

// Sets every value of the request's buffer to the missing value, for the
// builders that write cells by position and leave the others as they are.
void SetAllValuesMissing(const EngineTableRequest& req);

// Sets the values of one row (of `columns` cells) to the missing value: a
// row is blanked as it is added, so that only the region the answer reports
// is ever written.
void SetRowValuesMissing(const EngineTableRequest& req, int row, int columns);

// TRUE when the request's capacities, widths, out-cells and buffers can be
// filled: no negative capacity, key widths from 1 to 255, text width from 0
// to 255, and a buffer wherever its capacity is above 0. A request that fails
// this test must not be written to at all.
BOOL IsTableRequestUsable(const EngineTableRequest& req, CString& reason);

// Index of the first of `count` packed entries of `width` bytes that equals
// the key byte for byte, or -1.
int FindFixedLengthKey(const char* key, const char* buffer, int count, int width);

// What one table read shares between its sources and the case values.
struct TableFillContext
{
    CString tableName;
    CString modelName;
    CQuorModelFile* model = nullptr; // the model the table belongs to
    BOOL severalSources = FALSE;
    BOOL merge = FALSE;           // rows already delivered are merged by key
    BOOL inList = FALSE;          // CQUOR32App::IsTableInSettingsList
    BOOL expandNames = FALSE;     // extended tags in use for this read
    BOOL valueOutOfRange = FALSE; // set when a value beyond +-1e30 was read
};

// Reads one worksheet (its selected sheet) into the buffers; 0 or a result
// code. The caller's out-cells hold the table delivered so far.
int FillTableFromSheet(WksFile& wks, const EngineTableRequest& req, TableFillContext& ctx);

// The assembled case whose values are merged into a table of the model (the
// current case for the main model); null when there is none.
CAssembledCase* FindCaseForTable(const CString& modelName, BOOL mainModel);

// Lays the case's changes to the table over the buffers; 0 or a result code.
// Nothing happens without a case or when the case does not change the table.
int MergeCaseValues(CAssembledCase* pCase, const EngineTableRequest& req, TableFillContext& ctx);
// The run log's line of MergeCaseValues for a table whose case values it merges.
void SayCaseValuesMerged(const CString& tableName);

// A value cell that holds no number (text, an error value, a number out of
// single precision), as a table read finds it.
struct CBadTableCell
{
    CString workbook;
    CString sheet;
    CString table;
    CString rowKey;
    CString columnKey;
    CString cell;   // the cell reference ("C7")
    CString value;  // what the cell shows
    int result = 0; // the read's answer without a handler (TABLE_VALUE_IS_TEXT, ...)
};
// While a handler is installed each bad cell is offered to it: a cell the
// handler takes is read as empty and the table is delivered; one it declines
// fails the read as it would without a handler. Reads on the user-interface
// thread only; null removes the handler.
using BadTableCellHandler = std::function<bool(const CBadTableCell&)>;
void SetBadTableCellHandler(BadTableCellHandler handler);
