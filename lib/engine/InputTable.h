// One input table as the host delivered it through the table request: row
// keys, column keys, row texts and the values row by row (1e30 where a cell
// is empty). Names are compared exactly, as the matrix names are. A copy of a
// table shares its names and values with the table it was copied from (they
// never change once delivered): a case's copy of a model holds its own
// tables only where the case changed them.
#pragma once

#include <memory>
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

    const std::string& Name() const { return Cells().name; }
    int RowCount() const { return static_cast<int>(Cells().rows.size()); }
    int ColumnCount() const { return static_cast<int>(Cells().columns.size()); }
    const std::string& Row(int r) const { return Cells().rows[static_cast<std::size_t>(r)]; }
    const std::string& Column(int c) const { return Cells().columns[static_cast<std::size_t>(c)]; }
    const std::string& Text(int r) const { return Cells().texts[static_cast<std::size_t>(r)]; }
    const std::vector<std::string>& Rows() const { return Cells().rows; }
    const std::vector<std::string>& Columns() const { return Cells().columns; }
    const std::vector<std::string>& Texts() const { return Cells().texts; }
    const std::vector<float>& Values() const { return Cells().values; }

    // The row keys, texts and column keys as the host delivered them in
    // their fixed-width fields (empty for a table made in the engine): a
    // later answer with the same bytes has the same names and texts.
    const std::string& DeliveredFields() const { return Cells().delivered; }
    void SetDeliveredFields(std::string fields);

    // This table and other hold the same names and values in one place (one
    // is a copy of the other).
    bool SharesCellsWith(const InputTable& other) const { return m_cells != nullptr && m_cells == other.m_cells; }

    // The same name, keys, texts and values (to the bit).
    bool SameAs(const InputTable& other) const;
    // A copy sharing the cells, as the host delivered them: no column of it
    // asked for yet.
    InputTable Unasked() const
    {
        InputTable copy(*this);
        copy.m_columnAsked.clear();
        return copy;
    }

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
    struct Content
    {
        std::string name;
        std::vector<std::string> rows, columns, texts;
        std::vector<float> values;
        std::string delivered;
    };
    // The name-to-position tables of the rows and columns: open-addressed
    // tables of positions in rows or columns (-1 an empty slot), each a power
    // of two long, so there is no node or key copy per name.
    struct NameIndex
    {
        std::vector<int> rowSlots, columnSlots;
    };

    const Content& Cells() const { return m_cells ? *m_cells : Empty(); }
    static const Content& Empty();
    float Raw(int r, int c) const
    {
        const Content& t = Cells();
        return t.values[static_cast<std::size_t>(r) * t.columns.size() + static_cast<std::size_t>(c)];
    }

    // Null for an empty table; shared by the table's copies and never
    // changed while shared.
    std::shared_ptr<Content> m_cells;
    // Built at the first search (most tables are only walked through) and
    // shared by copies made after it.
    void BuildIndex() const;
    static void Index(const std::vector<std::string>& names, std::vector<int>& slots);
    static int Lookup(const std::vector<std::string>& names, const std::vector<int>& slots, std::string_view name);
    mutable std::shared_ptr<const NameIndex> m_index;
    // Which columns this table's readers asked for: each copy's own.
    mutable std::vector<char> m_columnAsked;
};

} // namespace qengine
