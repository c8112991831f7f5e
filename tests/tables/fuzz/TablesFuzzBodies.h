// The body of the dBase fuzz target, shared with the corpus replay of the
// ordinary test build: the bytes are a .dbf file in a folder the caller owns,
// listed and read whole with every column. Nothing may crash or read outside
// the data.
#pragma once

#include "tables/DbfTbl.h"
#include "tables/IoTableDescription.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

inline void FuzzDbfFile(const std::string& folder, const uint8_t* data, size_t size)
{
    const std::string path = folder + "/fuzz.dbf";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CColumnArray listed;
    if (ListDbfColumns(CString(path), listed) != 0)
        return;
    CIoTableDescription description;
    description.SetDbfSource(CString(path), CString());
    CColumnArray keyColumns, dataColumns;
    CIoRowArray rows;
    int readOnly = 0, formulas = 0, flag = 0;
    const CString key = listed.GetSize() > 0 ? listed.GetAt(0)->columnName : CString("NAME");
    ReadDbfTable(description, key, "*", "*", keyColumns, dataColumns, rows, readOnly, formulas, flag);
}
