#include "host/ExpertPeriodFlags.h"

#include <initializer_list>

namespace
{

bool OneOf(const std::string& text, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (text == n)
            return true;
    return false;
}

// The name (trailing blanks aside) without its placeholder, and the placeholder.
std::string Cut(std::string name, char& placeholder)
{
    const std::size_t end = name.find_last_not_of(' ');
    name.erase(end == std::string::npos ? 0 : end + 1);
    placeholder = name.empty() ? '\0' : name.back();
    return name.empty() ? name : name.substr(0, name.size() - 1);
}

} // namespace

ExpertPeriodFlags GetExpertEntryPeriodFlags(const std::string& tableName, const std::string& rowName,
                                            const std::string& columnName, bool globalPeriodic)
{
    ExpertPeriodFlags f;
    std::string table = tableName;
    table.erase(table.find_last_not_of(' ') == std::string::npos ? 0 : table.find_last_not_of(' ') + 1);
    char rowMark = 0, columnMark = 0;
    const std::string row = Cut(rowName, rowMark);
    const std::string column = Cut(columnName, columnMark);
    if (globalPeriodic && (table == "ROWS" || table == "RATIO"))
        return f;
    if (OneOf(table, {"BUY", "UTILBUY"}))
        f.column = OneOf(column, {"MIN", "MAX", "FIX", "COST"});
    else if (OneOf(table, {"SELL", "UTILSEL"}))
        f.column = OneOf(column, {"MIN", "MAX", "FIX", "PRICE"});
    else if (OneOf(table, {"BOUNDS", "GOBOUNDS", "XBOUNDS", "PROCLIM", "CAPS"}))
        f.column = OneOf(column, {"MIN", "MAX", "FIX"});
    else if (table == "PINV")
        f.column = OneOf(column, {"MIN", "MAX", "FIX", "PCOST", "TARG", "HCOST"});
    else if (table == "BLNSPEC")
        f.row = !row.empty() && !OneOf(row, {"TYPE", "AREA", "PHASE", "SEASON", "EQUATION", "XVOC", "XTOX", "XNOX",
                                             "XEXB", "XEXT", "XCNX", "XTHC", "XPOT"});
    else if (OneOf(table, {"BLNPROP", "PDIST", "PGUESS"}))
        f.row = row.size() == 3;
    else if (table == "ROWS")
    {
        f.row = row.size() == 7;
        f.column = column.size() == 7;
    }
    else if (table.size() == 4 && table[0] == 'S')
    {
        // A submodel table: a three-character column is a stream, whose
        // flags stand whatever the placeholders are.
        f.row = row.size() == 7;
        if (column.size() == 3)
        {
            f.column = true;
            return f;
        }
    }
    f.row = f.row && rowMark == '.';
    f.column = f.column && columnMark == '.';
    return f;
}
