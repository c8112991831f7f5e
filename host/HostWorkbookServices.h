// Workbook and external-model services of the engine host: the spreadsheet
// writers of slot 39, the external planning names and control variables of
// slots 16 to 19, and the sheet writer of the furnace exchange.
#pragma once

#include "formats/engine/EngineContract.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CIoRowArray;
class CColumnArray;

// Operations and results of the spreadsheet writers (slot 39).
enum HostExcelWriterOperation
{
    kExcelWriterOpen = 0,
    kExcelWriterClose = 1,
    kExcelWriterText = 2,
    kExcelWriterNumber = 3,
    kExcelWriterNumberOrBlank = 4,
    kExcelWriterCloseAll = 5,
    kExcelWriterBlank = 6,
};
inline constexpr int kExcelWriterCount = 10;

extern "C"
{
    // Slot 39. 0 done; 1 writer number outside 1 to 10, or the open failed, or
    // a workbook could not be saved when its writer closed (the run log says
    // why); 2 no writer open under that number (or its write was refused);
    // 3 unknown operation. Rows and columns are zero-based. The open names the file
    // relative to the home directory (the program's HomeDirectory option).
    int HostExcelWriter(int operation, int writer, const char* fileName, int row, int column, double value,
                        const char* text);
    // Slots 16 to 19 over the application's external models (the model name is
    // read but selects nothing). Names are exchanged in 64-character fields.
    void HostListExternalPlanningNames(const char* model256, char* names64, int* capacityInCountOut);
    void HostSetExternalPlanningName(const char* model256, const char* variable64, const char* planningName64);
    void HostCountExternalControlVariables(const char* model256, int* count);
    void HostGetExternalControlVariables(const char* model256, char* shortNames64, char* planningNames64, int* types,
                                         float* minima, float* maxima, float* startupTimes, float* startupCosts,
                                         float* shutdownTimes, float* shutdownCosts);
}

// Closes every spreadsheet writer the engine left open (as operation 5);
// FALSE when a workbook could not be saved.
BOOL CloseAllHostExcelWriters();

// Writes the output rows of the furnace exchange into the sheet "SpyroOut"
// (any case; else the last sheet) of the workbook at `workbookPath`: the
// header row is the first row whose first cell does not begin with "*"; its
// "Item" cell names the item column and the other headings the columns of the
// output columns; each output row goes to the sheet row whose item number
// equals its first key cell, its data cell j into the column of output column
// j. TRUE when the sheet was written and saved; FALSE, with nothing written,
// when the layout does not fit (a row or column not found) or the workbook
// cannot be read or saved; `error` then says why.
BOOL WriteSpyroOutputSheet(const CString& workbookPath, const CIoRowArray& outputRows,
                           const CColumnArray& outputColumns, CString& error);
