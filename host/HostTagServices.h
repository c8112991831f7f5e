// The extended-tag texts of a table's row and column names for the engine
// (slots 96 and 97), by the short-name conversions of host/ExtendedTagNames.h
// (kind unknown, no crude-unit codes; mode is the crude-unit flag).
#pragma once

#include "formats/engine/EngineContract.h"

extern "C"
{
    // Writes the tag of the row (slot 96) or column (slot 97) name of the table
    // into the buffer of `length` bytes, NUL-terminated. The table and name are
    // NUL-terminated texts (a null pointer is empty). Returns 1 when the text has
    // length - 1 characters or more (it is cut to length - 1), else 0; nothing is
    // written past the buffer.
    int HostGetRowTag(char* buffer, int length, const char* tableName, const char* name, int mode);
    int HostGetColumnTag(char* buffer, int length, const char* tableName, const char* name, int mode);
}
