// One input table as a model database reader gathers it before delivery:
// row keys with their texts, column keys and cells (row index, column index,
// value). Keys are found through hash indexes, so a table of many rows is
// gathered without a linear key search per record. Two cells of one row and
// column may both be held; the later one wins at delivery.
#pragma once

#include "formats/engine/TableRequest.h"
#include "platform/afx/String.h"

#include <string>
#include <unordered_map>
#include <vector>

struct CDatabaseValue
{
    int row;
    int column;
    double value;
};

class CGatheredTable
{
public:
    // The index of the row key, appended with its text when new (a row met
    // again keeps its first text).
    int FindOrAddRow(const CString& key, const CString& text);
    int FindOrAddColumn(const CString& key);
    // A row or column appended without a search (a key met before stays
    // found at its first place); for readers whose rows may repeat a key.
    int AppendRow(const CString& key, const CString& text);
    int AppendColumn(const CString& key);
    int FindRow(const CString& key) const;
    int FindColumn(const CString& key) const;
    void AddValue(int row, int column, double value) { m_values.push_back({row, column, value}); }

    std::vector<CString> m_rowKeys;
    std::vector<CString> m_rowTexts;
    std::vector<CString> m_columnKeys;
    std::vector<CDatabaseValue> m_values;
    // The key a reader refused the table for (result 16 before delivery),
    // and the column when a cell was refused (a text where a number belongs).
    CString m_refusedKey;
    CString m_refusedColumn;

private:
    std::unordered_map<std::string, int> m_rowIndex;
    std::unordered_map<std::string, int> m_columnIndex;
};
