// The program's string table: texts looked up by their string id.
//
// The built-in texts are compiled into the library. Subsystems may add their
// own blocks at start-up with AddStringTableEntries. InstallStringTable makes
// CString::LoadString read from this table; it is also done by a static
// initialiser whenever this library's table is linked in.
#pragma once

#include "platform/afx/String.h"

#include <cstddef>

struct StringTableEntry
{
    UINT nID;
    const char* pszText; // Windows-1252, never null
};

// Text of a string id, or nullptr when the table has no such id.
// The pointer stays valid for the life of the process.
const char* FindStringResource(UINT nID);

// Adds a block of entries. An id that is already present keeps its first text
// and the function returns FALSE (so a clash between two blocks is noticed);
// TRUE when every entry was new. The texts must live for the whole process.
BOOL AddStringTableEntries(const StringTableEntry* pEntries, size_t nCount);

// Number of ids in the table.
size_t GetStringTableSize();

// Installs the table as CString's LoadString source.
void InstallStringTable();
