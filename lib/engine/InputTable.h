// One input table as the host delivered it through the table request: row
// keys, column keys, row texts and the values row by row (1e30 where a cell
// is empty). Names are compared exactly, as the matrix names are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qengine
{

class InputTable
{
public:
    static constexpr float kMissing = 1e30f;

    InputTable() = default;
    InputTable(std::string name, std::vector<std::string> rows, std::vector<std::string> columns,
               std::vector<std::string> texts, std::vector<float> values);

    const std::string& Name() const { return m_name; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const std::string& Row(int r) const { return m_rows[static_cast<std::size_t>(r)]; }
    const std::string& Column(int c) const { return m_columns[static_cast<std::size_t>(c)]; }
    const std::string& Text(int r) const { return m_texts[static_cast<std::size_t>(r)]; }
    const std::vector<std::string>& Rows() const { return m_rows; }
    const std::vector<std::string>& Columns() const { return m_columns; }
    const std::vector<std::string>& Texts() const { return m_texts; }
    const std::vector<float>& Values() const { return m_values; }

    // The row keys, texts and column keys as the host delivered them in
    // their fixed-width fields (empty for a table made in the engine): a
    // later answer with the same bytes has the same names and texts.
    const std::string& DeliveredFields() const { return m_delivered; }
    void SetDeliveredFields(std::string fields) { m_delivered = std::move(fields); }

    // The same name, keys, texts and values (to the bit).
    bool SameAs(const InputTable& other) const;

    int FindRow(const std::string& name) const;
    int FindColumn(const std::string& name) const;
    // FALSE for a column no FindColumn has found: a column the reader of
    // the table does not know (a mistyped header) whose values go unread.
    bool ColumnAsked(int c) const
    {
        return static_cast<std::size_t>(c) < m_columnAsked.size() && m_columnAsked[static_cast<std::size_t>(c)] != 0;
    }
    bool Has(int r, int c) const { return r >= 0 && c >= 0 && Raw(r, c) != kMissing; }
    double Value(int r, int c) const { return static_cast<double>(Raw(r, c)); }
    // The cell by names; false when the row, the column or the value is missing.
    bool Get(const std::string& row, const std::string& column, double& value) const;

private:
    float Raw(int r, int c) const
    {
        return m_values[static_cast<std::size_t>(r) * m_columns.size() + static_cast<std::size_t>(c)];
    }

    std::string m_name;
    std::vector<std::string> m_rows, m_columns, m_texts;
    std::vector<float> m_values;
    std::string m_delivered;
    // Built at the first search: most tables are only walked through. Each
    // index is an open-addressed table of positions in m_rows or m_columns
    // (-1 an empty slot), a power of two long: no node or key copy per name.
    void BuildIndex() const;
    static void Index(const std::vector<std::string>& names, std::vector<int>& slots);
    static int Lookup(const std::vector<std::string>& names, const std::vector<int>& slots, std::string_view name);
    mutable bool m_indexed = false;
    mutable std::vector<int> m_rowSlots, m_columnSlots;
    mutable std::vector<char> m_columnAsked;
};

} // namespace qengine
