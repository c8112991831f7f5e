/*
 * Writes table limits as lines of seven tab-separated fields and reads them back, all or nothing.
 * Writer and reader must agree on the field order, which is also the order in which the reader
 * fills a TableLimit.
 */
#include "formats/TableLimits.h"

#include "formats/FixedFields.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace formats
{

std::string TableLimit::Text() const
{
    std::string text = table + " " + tableRow;
    // The column is optional; skipping an empty one avoids a double space before the value.
    if (!tableColumn.empty())
        text += " " + tableColumn;
    return text + " " + TabFieldNumber(value);
}

bool WriteTableLimits(const CString& path, const std::vector<TableLimit>& limits, CString& error)
{
    std::string text;
    // The first field is R for a row and C for a column. An empty table column still gets its tab,
    // so the count stays at seven.
    for (const TableLimit& l : limits)
        text += std::string(l.row ? "R" : "C") + "\t" + l.name + "\t" + l.kind + "\t" + l.table + "\t" + l.tableRow +
                "\t" + l.tableColumn + "\t" + TabFieldNumber(l.value) + "\n";
    return WriteWholeFile(path, text, error);
}

bool ReadTableLimits(const CString& path, std::vector<TableLimit>& limits, CString& error)
{
    limits.clear();
    const bool read = ReadTabFieldLines(
        path, "a limit", error,
        [&](const std::vector<std::string>& fields)
        {
            double value = 0;
            // The count is tested first, because the later tests index the fields. The table, its
            // row and its column may be empty here, but the name may not.
            if (fields.size() != 7 || (fields[0] != "C" && fields[0] != "R") || fields[1].empty() ||
                (fields[2] != "MIN" && fields[2] != "MAX" && fields[2] != "FIX") || !TabFieldValue(fields[6], value))
                return false;
            limits.push_back({fields[0] == "R", fields[1], fields[2], fields[3], fields[4], fields[5], value});
            return true;
        });
    // Limits from lines before a bad one are dropped, so a failed read leaves the list empty.
    if (!read)
        limits.clear();
    return read;
}

} // namespace formats
