// The caller's side of one table request: the capacities, widths, out-cells,
// buffers and error fields that the table reader, the pseudo-table builders
// and the model-database delivery fill (arguments 3 to 17 of the table
// request slot).
#pragma once
#include "formats/engine/EngineContract.h"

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
    char* errorKey8 = nullptr; // 8 characters, blank-padded
    char* errorColumn8 = nullptr;
};
