// Host callback slot 49: the tables of the blend optimizer and the expert
// rules, delivered in the columns the engine names.
#pragma once

#include "formats/engine/EngineContract.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

extern "C"
{
    // Reads a table into the engine's fixed-width text buffer and float buffer.
    // Result codes: 0 delivered; 1 the heading row's first cell is empty; 2 every
    // row is a comment; 3 a heading holds a number; 5 a number column holds text;
    // 7 a row without a first cell has values in its named columns; 10 nothing
    // to read; 12 more rows than the capacity (the rows stored stay); 20 the
    // workbook is missing or unreadable, or the input image failed; 33 a required
    // column is missing; 100 the sheet is empty; 121 delivered with a value
    // beyond 1e30; 9 an impossible request (counts, widths or buffers), nothing
    // written (the code the table request of slot 48 gives for the same fault).
    int HostReadBlendOptimizationTables(const char* tableName8, const char* modelName256, int numberColumns,
                                        int textColumns, int nameWidth, int textWidth, int cellCapacity,
                                        const char* numberNames, const char* textNames, int* rows, char* texts,
                                        float* values, const int* numberOptional, const int* textOptional);
}

// Result of a request whose counts, widths or buffers are impossible.
inline constexpr int kBlendTableBadRequest = 9;

// The long name of a blend-optimizer table the engine names by its short
// name ("ZBLTnks" -> "ZBL_Tanks"; exact comparison); any other name as given.
CString MapBlendOptimizationTableName(const CString& engineName);
