// One table request of the engine: the caller's capacities, widths,
// out-cells, buffers and error fields that the table reader, the pseudo-table
// builders and the model-database delivery fill (the arguments of the table
// request slot after the table and model names), and the result codes the
// request answers with the one text for each.
#pragma once
#include "formats/engine/EngineContract.h"

// Result codes of a table request. A table that does not fit the buffers
// answers TABLE_TOO_MANY_ROWS, TABLE_TOO_MANY_COLUMNS or TABLE_VALUES_FULL,
// and the caller may ask again with larger buffers.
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
    TABLE_UNKNOWN_PERIOD = 24,      // a record of the model database names a period it does not hold
    TABLE_VALUE_IS_ERROR = 25,      // a value cell holds a spreadsheet error value ("#DIV/0!")
    TABLE_UNMATCHED_RECORD = 26,    // a record of the model database names an id its partner table does not hold
    TABLE_EMPTY_SHEET = 100,        // one-column sheet without header, or no rows and no columns
    TABLE_VALUE_OUT_OF_RANGE = 121, // a value beyond +-1e30 was read; the table is delivered
};

// Set in the engine's table request slot's answer beside the result code
// when the host has named the refusal itself (EngineTableRequest::refusalSaid).
inline constexpr int kTableRefusalSaid = 0x10000;

constexpr int TableResultCode(int answer)
{
    return answer & ~kTableRefusalSaid;
}

constexpr bool IsTableRefusalSaid(int answer)
{
    return (answer & kTableRefusalSaid) != 0;
}

// Widths of the engine's fields are at most this many characters.
inline constexpr int kMaxTableFieldWidth = 255;

// The text of a result code for the engine's messages; the codes a caller
// handles itself (the buffers too small, no such table) share the general text.
constexpr const char* TableRequestResultText(int result)
{
    switch (result)
    {
    case TABLE_NOT_ROWNAMES: return "the first row is not a ROWNAMES row";
    case TABLE_NO_HEADER: return "the table has no header row";
    case TABLE_HEADER_FORMULA: return "a header cell holds a formula";
    case TABLE_SECOND_TEXT_COLUMN: return "a second TEXT column";
    case TABLE_TEXT_FORMULA: return "a TEXT cell holds a formula";
    case TABLE_VALUE_IS_TEXT: return "text where a number belongs";
    case TABLE_ROWKEY_FORMULA: return "a row key holds a formula";
    case TABLE_DUPLICATE_COLUMN: return "a duplicate column";
    case TABLE_DUPLICATE_ROW: return "a duplicate row";
    case TABLE_MERGE_CONFLICT: return "sources of the table disagree";
    case TABLE_FILE_ERROR: return "a source of the table cannot be read";
    case TABLE_BLANK_ROW_KEY: return "a blank row key";
    case TABLE_BLANK_COLUMN_KEY: return "a blank column key";
    case TABLE_VALUE_NOT_A_NUMBER: return "a value that is not a finite number within the range of the tables";
    case TABLE_VALUE_IS_ERROR: return "a spreadsheet error value where a number belongs";
    case TABLE_UNKNOWN_PERIOD: return "a record names a period that the model's EE_PERIODS does not hold";
    case TABLE_UNMATCHED_RECORD:
        return "a record of the model database names an id that no row of its partner table holds";
    case TABLE_EMPTY_SHEET: return "an empty sheet";
    case TABLE_VALUE_OUT_OF_RANGE: return "a value beyond the range of the tables was read";
    default: return "the table cannot be read";
    }
}

// TRUE for the answers that deliver the table (with or without a warning).
constexpr bool IsTableDelivered(int result)
{
    return result == TABLE_OK || result == TABLE_VALUE_OUT_OF_RANGE;
}

struct EngineTableRequest
{
    int maxRows = 0;       // capacity of the row-key and text buffers
    int maxColumns = 0;    // capacity of the column-key buffer
    int valueCapacity = 0; // floats in the value buffer
    int rowKeyWidth = 0;
    int columnKeyWidth = 0;
    int textWidth = 0;
    int* rows = nullptr;        // out: rows delivered
    int* columns = nullptr;     // out: data columns delivered (TEXT not counted)
    int* textColumns = nullptr; // out: 0 or 1
    char* rowKeys = nullptr;    // maxRows entries of rowKeyWidth, blank-padded, no NUL
    char* columnKeys = nullptr; // maxColumns entries of columnKeyWidth
    char* texts = nullptr;      // maxRows entries of textWidth, parallel to the row keys
    // valueCapacity floats, cell (r, c) at r * columns + c; 1e30 = none. Only
    // the rows x columns delivered are answered (each of them set); what lies
    // past them is not part of the answer and may be left as it was.
    float* values = nullptr;
    // Optional, valueCapacity doubles parallel to the values: a number cell
    // read from a worksheet is also written here as the sheet holds it.
    // Cells set any other way (other sources, case values, pseudo-tables,
    // the kept tables) are not: the caller tells them by the floats.
    double* exactValues = nullptr;
    // Optional: set to true when the read left out or cut what a reader of
    // the whole sheet would see: a row whose key is no text, the rows after
    // "#QUOREND", the columns after the first blank or "*" heading, a row or
    // column key longer than its width.
    bool* sheetNotWhole = nullptr;
    // Optional: set to true when the reader refused the table for a record
    // it has named itself in the run output, with the table, row and column
    // (the model database's readers do): the caller does not name it again.
    bool* refusalSaid = nullptr;
    char* errorKey8 = nullptr; // 8 characters, blank-padded
    char* errorColumn8 = nullptr;
};

// The request made of the table request slot's arguments, in their order.
inline EngineTableRequest MakeTableRequest(int maxRows, int maxColumns, int valueCapacity, int rowKeyWidth,
                                           int columnKeyWidth, int textWidth, int* rows, int* columns, int* textColumns,
                                           char* rowKeys, char* columnKeys, char* texts, float* values, char* errorKey8,
                                           char* errorColumn8)
{
    EngineTableRequest req;
    req.maxRows = maxRows;
    req.maxColumns = maxColumns;
    req.valueCapacity = valueCapacity;
    req.rowKeyWidth = rowKeyWidth;
    req.columnKeyWidth = columnKeyWidth;
    req.textWidth = textWidth;
    req.rows = rows;
    req.columns = columns;
    req.textColumns = textColumns;
    req.rowKeys = rowKeys;
    req.columnKeys = columnKeys;
    req.texts = texts;
    req.values = values;
    req.errorKey8 = errorKey8;
    req.errorColumn8 = errorColumn8;
    return req;
}
