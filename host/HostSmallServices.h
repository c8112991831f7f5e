// Small host services of the engine interface: message texts (slots 90 and
// 91), the services that answer 0 (92-94), and the column append of the table
// delivery.
#pragma once

#include "formats/engine/EngineContract.h"
#include "formats/engine/TableRequest.h"
#include "platform/afx/StringArray.h"

extern "C"
{
    int HostLoadString(int id, char* field, int length);
    int HostFormatEngineMessage(int number, int context, const char* modelName, char* out257, const char* a0,
                                const char* a1, const char* a2, const char* a3, const char* a4, const char* a5,
                                const char* a6, const char* a7, const char* a8, const char* a9);
    int HostReturnZero();
}

// Appends the columns (names already blank-padded to the key width) to a
// delivered table of `rows` rows and `columns` columns: the values move to
// the new row stride, the new cells get 1e30, the names follow the existing
// ones and `columns` grows. TABLE_VALUES_FULL when the values would not fit
// the value capacity, TABLE_TOO_MANY_COLUMNS when the names would not fit the
// column-key capacity (nothing is changed then); TABLE_OK otherwise.
int AppendColumnsToEngineTable(const CStringArray& names, int keyWidth, int valueCapacity, int maxColumns, int rows,
                               int& columns, char* columnKeys, float* values);

// TRUE unless the application's suppressed warnings hold the warning code with
// a text the given text begins with (an entry without text suppresses the code).
BOOL IsEngineWarningShown(const CString& model, const CString& code, const CString& text);
