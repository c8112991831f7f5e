// Cell references inside workbook formulas (the A1 text stored in .xlsx
// parts, UTF-8, without the leading '='): shifting them for inserted or
// deleted rows and columns, and moving relative references for a formula
// copied to another cell.
//
// The formula is split into tokens: string literals, array constants,
// structured references and external-workbook references pass unchanged;
// cell references, areas, whole rows ("3:5") and whole columns ("B:D"),
// with or without a sheet prefix, are rewritten. A reference whose cells are
// all deleted becomes "#REF!", an area losing only some of its rows or
// columns shrinks, one with an inserted row or column inside grows.
#pragma once

#include <string>

struct WorkbookShift
{
    std::string sheet; // the sheet whose rows or columns change (UTF-8)
    bool rows = true;  // rows, else columns
    int at = 0;        // zero-based first row or column inserted or deleted
    int count = 0;     // > 0 inserted, < 0 deleted
    // A band of the other dimension (columns for a row shift) that alone
    // moves, as deleting cells with the cells below moving up does; -1 for
    // whole rows or columns. A reference lying wholly inside the band moves,
    // one outside it or reaching past its edges stays as it is.
    int bandFirst = -1;
    int bandLast = -1;
};

// Rewrites `formula` for `shift`. `hostSheet` is the sheet the formula lives
// on (its references without a sheet prefix point there); nullptr for a
// defined name, whose references must all name their sheet. FALSE, with the
// reason in `error`, for what cannot be shifted safely (a 3-D reference over
// several sheets, an unqualified reference in a defined name, unbalanced
// quotes or brackets); `out` is then not to be used.
bool ShiftFormulaReferences(const std::string& formula, const char* hostSheet, const WorkbookShift& shift,
                            std::string& out, std::string& error);

// Moves the relative parts of every reference by (rows, columns), as copying
// the formula to another cell does; absolute parts stay. References moved off
// the sheet become "#REF!". FALSE with `error` as above.
bool OffsetFormulaReferences(const std::string& formula, int rows, int columns, std::string& out, std::string& error);

// One-based A1 helpers on zero-based positions: "B7" for (6, 1).
std::string WorkbookCellRef(int row, int column);
// Parses "B7" or "B7:D9" (dollars allowed) into zero-based corners; a single
// cell gives the same corner twice. FALSE when malformed.
bool ParseWorkbookRange(const std::string& text, int& row1, int& col1, int& row2, int& col2);
std::string WorkbookRangeRef(int row1, int col1, int row2, int col2);

constexpr int WorkbookMaxRows = 1048576;
constexpr int WorkbookMaxColumns = 16384;
