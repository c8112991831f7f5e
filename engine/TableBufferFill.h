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

class CAssembledCase;
class CQuorModelFile;
class WksFile;

// Result codes of a table request.
enum TableRequestResult : int
{
    TABLE_OK = 0,
    TABLE_NOT_ROWNAMES = 1,       // first non-empty row is not a ROWNAMES row
    TABLE_NO_HEADER = 2,          // no header row, or no data and no TEXT column
    TABLE_HEADER_FORMULA = 3,     // a header cell holds a formula
    TABLE_SECOND_TEXT_COLUMN = 4, // a second TEXT column in one sheet
    TABLE_TEXT_FORMULA = 5,       // a TEXT cell holds a formula
    TABLE_VALUE_IS_TEXT = 6,      // a value cell holds text
    TABLE_ROWKEY_FORMULA = 8,     // a row-key cell holds a formula
    TABLE_BAD_REQUEST = 9,        // impossible capacities or widths: nothing written
    TABLE_NOT_FOUND = 10,         // no model, no source, failed export or database read
    TABLE_TOO_MANY_ROWS = 12,
    TABLE_TOO_MANY_COLUMNS = 13,
    TABLE_VALUES_FULL = 14,
    TABLE_DUPLICATE_COLUMN = 15,
    TABLE_DUPLICATE_ROW = 16,
    TABLE_MERGE_CONFLICT = 18,
    TABLE_FILE_ERROR = 20, // missing or unreadable source, input image not written
    TABLE_BLANK_ROW_KEY = 21,
    TABLE_BLANK_COLUMN_KEY = 22,
    TABLE_VALUE_NOT_A_NUMBER = 23,  // NaN, infinity or beyond single precision (util/TableNumbers.h)
    TABLE_EMPTY_SHEET = 100,        // one-column sheet without header, or no rows and no columns
    TABLE_VALUE_OUT_OF_RANGE = 121, // a value beyond +-1e30 was read; the table is delivered
};

// Widths of the engine's fields are at most this many characters.
inline constexpr int kMaxTableFieldWidth = 255;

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
