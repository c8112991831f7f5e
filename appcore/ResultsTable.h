// A table of typed values passed to and from the databases and the input image.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <variant>
#include <vector>

// Column types of a results or input table.
enum class ColumnType : int
{
    Text,
    Memo,
    Integer,      // 32-bit
    ShortInteger, // 16-bit
    Double,
    DateTime, // OLE date (days since 30 December 1899) as a double
    Boolean,
};

struct CResultsColumn
{
    CString name;
    ColumnType type = ColumnType::Text;
    int size = 0; // text width; 0 when it does not apply or is open
};

// One cell: empty (NULL), an integer, a number (also dates) or a text.
using CResultsValue = std::variant<std::monostate, long long, double, CString>;

class CResultsTable
{
public:
    CString m_strName;
    std::vector<CResultsColumn> m_columns;
    std::vector<std::vector<CResultsValue>> m_rows;

    // Index of the named column (compared ignoring case), -1 when absent.
    int FindColumn(const char* name) const;
    // Appends a row of empty cells, one per column, and returns it.
    std::vector<CResultsValue>& AddRow();
};

// A read of stored results: the table, the columns wanted (empty: all) and an
// optional restriction to one solution and one case (-1: any).
struct CResultsQuery
{
    CString table;
    std::vector<CString> columns;
    long long solutionId = -1;
    long long caseId = -1;
};
