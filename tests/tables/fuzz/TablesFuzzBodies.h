// The bodies of the fuzz targets of the tables layer, shared with the corpus
// replay of the ordinary test build. The dBase one: the bytes are a .dbf file
// in a folder the caller owns, listed and read whole with every column.
// Nothing may crash or read outside the data.
#pragma once

#include "tables/DbfTbl.h"
#include "tables/IoTableDescription.h"
#include "tables/QuorIoTable.h"
#include "tables/WksSheetTable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <cstdlib>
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

// The body of the fuzz target of the raw-cell selection of keyed tables: the
// bytes are a worksheet file, read as its sheet's own cells (the selection a
// model comparison reads a keyed table of one worksheet with) and as the
// typed read of the same table. The selection answers what the typed read
// answers: the status, the rows and columns, and each cell's null, type,
// number and text.
inline void FuzzKeyedSheetFile(const std::string& folder, const uint8_t* data, size_t size)
{
    const std::string path = folder + "/Keyed.xls";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CWksSheetTable sheet;
    const int status = sheet.Read(CString(path.c_str()), CString(), "ROWNAMES");
    CStringArray paths, sheets;
    paths.Add(CString(path.c_str()));
    sheets.Add(CString());
    const CQuorIoTable typed("KEYED", paths, sheets, "ROWNAMES", "*", "*", nullptr);
    if (status != 0 || typed.GetReadStatus() != 0)
        return;
    if (sheet.GetRowCount() != typed.GetRowCount() || sheet.GetColumnCount() != typed.GetColumnCount())
        std::abort(); // the selection took other rows or columns than the typed read
    const int rows = std::min(sheet.GetRowCount(), 64), columns = std::min(sheet.GetColumnCount(), 32);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const WksTypedCell& cell = sheet.Cell(r, c);
            const bool null = cell.null != FALSE;
            if (null != (typed.IsNull(r, c) != FALSE))
                std::abort(); // a cell empty in one read and not in the other
            if (null)
                continue;
            if (cell.sqlType != typed.GetCellSqlType(r, c))
                std::abort(); // a cell of another type
            // A number cell's number (a date or time cell answers as its
            // date and its text).
            const bool number = cell.sqlType >= IOSQL_NUMERIC && cell.sqlType <= IOSQL_DOUBLE;
            if (number && !(cell.number == typed.GetDouble(r, c)) &&
                !(std::isnan(cell.number) && std::isnan(typed.GetDouble(r, c))))
                std::abort(); // a number read otherwise
            CString text;
            typed.GetText(text, r, c);
            if (sheet.Text(r, c) != text)
                std::abort(); // a cell shown otherwise
        }
}
