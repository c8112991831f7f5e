#include "results/ResultsSchema.h"

#include <cstring>

const std::vector<CResultsTableDef>& GetResultsSchema()
{
    static const std::vector<CResultsTableDef> tables = {
#include "results/ResultsSchemaTable.inc"
    };
    return tables;
}

const CResultsTableDef* FindResultsTable(const CString& strName)
{
    for (const CResultsTableDef& t : GetResultsSchema())
        if (std::strcmp(t.name, strName) == 0)
            return &t;
    return nullptr;
}

void GetTableKeyColumns(const CString& strTable, std::vector<CString>& keys)
{
    if (strTable == "PrSpreadsheetTables")
    {
        for (const char* k : {"SolutionID", "TableName", "Workbook", "Sheet"})
            keys.emplace_back(k);
        return;
    }
    if (const CResultsTableDef* t = FindResultsTable(strTable))
        for (const char* k : t->keys)
            keys.emplace_back(k);
}
