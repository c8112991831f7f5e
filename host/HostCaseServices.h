// Host case services of the engine interface: the walk over the application's
// assembled cases (slots 15, 50), the current case (86, 89, 98), the look-up
// of a case by number (51, 80) and the delivery of one case table in engine
// buffers (81).
//
// A case is named by its number; its model is the application's current
// model. Titles and names are written blank-padded to the engine's field
// widths, without a NUL.
#pragma once

#include "formats/engine/EngineContract.h"

class CAssembledCase;

// Result codes of HostGetCaseTableData.
inline constexpr int kCaseTableTooManyRows = 12;
inline constexpr int kCaseTableTooManyColumns = 13;
inline constexpr int kCaseTableTooManyValues = 14;
// The case or the table index is not in the assembled cases.
inline constexpr int kCaseTableNotFound = -1;

// The application's current case when it is one of its assembled cases; null
// without one (a pointer left over from a rebuilt list counts as none).
CAssembledCase* GetServedCurrentCase();

extern "C"
{
    // Slot 15: the first assembled case becomes current; its number, or -1 when
    // there are no cases.
    int HostGetFirstCase();
    // Slot 50: the next case of the current case's model becomes current; its
    // number, or -1 at the end of the list, without a current case, or when the
    // current case is no longer in the list.
    int HostGetNextCase();
    // Slot 86: the current case's number, 0 without one.
    int HostGetCurrentCaseNumber();
    // Slot 98: the current case's number, -1 without one.
    int HostGetCurrentCaseOrNone();
    // Slot 89: 1 when the current case is an EXPERT case (for a global model also
    // through its local models' cases of the same number), else 0.
    int HostIsCurrentCaseExpert();
    // Slot 80: title, last-case flag and period code of the case; the number of
    // tables the case changes, or 0 when the case is unknown or needs a new matrix.
    int HostGetCaseTitle(int caseNumber, char* title, int titleLength, int* lastCase, char* periodCode);
    // Slot 51: as slot 80, plus the base case, GENERATE and EXPERT flags; -1 when
    // the case is unknown.
    int HostLookUpCase(int caseNumber, char* title, int titleLength, int* lastCase, char* periodCode, int* baseCase,
                       int* generate, int* expert);
    // Slot 81: table `tableIndex` (from 1) of the case as a dense table: rows and
    // columns in order of first appearance, values row by row, 1e30 where the
    // case changes nothing, the row texts in the order of their rows. 0, or 12,
    // 13, 14 when the rows, columns or values do not fit (what was written before
    // stays); kCaseTableNotFound for an unknown case or table index. No buffer is
    // written past the capacity its arguments give.
    int HostGetCaseTableData(int caseNumber, int tableIndex, int maxRows, int maxColumns, int valueCapacity,
                             int rowKeyWidth, int columnKeyWidth, int tableNameWidth, int textWidth, int* rows,
                             int* columns, char* rowKeys, char* columnKeys, char* tableName, float* values,
                             char* texts);
}
