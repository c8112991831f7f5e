// The ordered list of a model's input tables that the engine reads (slot 79),
// also used by the command that saves a model to one extended-tag workbook.
#pragma once

#include "formats/engine/EngineContract.h"
#include "platform/afx/String.h"

// Width of one name field of the list.
inline constexpr int kTableListNameWidth = 8;

extern "C"
{
    // Slot 79: writes the table names of the model (a 256-character field) into
    // `capacity` fields of 8 characters: all fields are blank-filled first, a
    // name shorter than 8 characters ends with a NUL inside its field. Returns
    // the number of names written (never more than the capacity); 0 when the
    // model is unknown.
    int GetModelTableList(const char* modelName256, char* names8, int capacity);
}

class CQuorModelFile;

// The index of the first of the first `count` fields whose text (up to its
// first NUL or `width` characters, trailing blanks removed) equals the name
// (case-sensitive); -1 when none.
int FindFixedName(const CString& name, const char* fields, int count, int width);
