// The LP matrix the generation builds: rows with their types, right-hand
// sides and ranges, columns with their coefficients (explicit zeros kept,
// since a later case or pass may change them) and bounds. Row 0 is the
// objective OBJFN (maximised). Rows and columns keep the order they were
// made in, which is the order of the matrix file and of MODIFY.DAT numbers.
#pragma once

#include "formats/EngineMatrixFile.h"
#include "platform/afx/NameIndex.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qengine
{

inline constexpr double kInfinity = 1e30;
inline constexpr const char* kObjectiveRow = "OBJFN";

// A row: name, type, right-hand side and range, as the matrix file holds it.
using LpRow = formats::EngineMatrixRow;

// Where a row or column of the matrix came from: the table cell whose
// reading made it, so that a message about it can name table, row and column.
struct LpOrigin
{
    std::string table;
    std::string row;
    std::string column;
};

// A column: name, coefficients (row, value, in the order set), bounds and
// kind (continuous, integer, binary, semi-continuous).
using LpColumn = formats::EngineMatrixColumn;
// A special ordered set of columns.
using LpSos = formats::EngineMatrixSos;

// The positions of names in a list of rows or columns: the names stay in
// the list, the index holds only their positions.
class LpNameIndex
{
public:
    // The position of `name` among `items`, or -1.
    template <class Item>
    int Find(const std::vector<Item>& items, std::string_view name) const
    {
        const std::uint32_t at = m_index.Find(name, NameAt<Item>{items});
        return at == CNameIndex::npos ? -1 : static_cast<int>(at);
    }
    // Records that `items` ends with a name not yet in the index.
    template <class Item>
    void Added(const std::vector<Item>& items)
    {
        m_index.Add(items.back().name, static_cast<std::uint32_t>(items.size() - 1), NameAt<Item>{items});
    }

private:
    template <class Item>
    struct NameAt
    {
        const std::vector<Item>& items;
        std::string_view operator()(std::uint32_t at) const { return items[at].name; }
    };
    CNameIndex m_index;
};

class LpMatrix
{
public:
    LpMatrix();

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const LpRow& Row(int i) const { return m_rows[static_cast<std::size_t>(i)]; }
    LpRow& Row(int i) { return m_rows[static_cast<std::size_t>(i)]; }
    const LpColumn& Column(int j) const { return m_columns[static_cast<std::size_t>(j)]; }
    LpColumn& Column(int j) { return m_columns[static_cast<std::size_t>(j)]; }

    int FindRow(const std::string& name) const;
    int FindColumn(const std::string& name) const;
    // The row or column of that name, made when missing.
    int AddRow(const std::string& name, char type);
    int AddColumn(const std::string& name);
    // Sets (replaces) a coefficient; zeros are kept.
    void Set(int column, int row, double value);
    // Adds to a coefficient (made when missing).
    void Add(int column, int row, double value);
    // The coefficient, or nullptr when the column has none in the row.
    const double* Find(int column, int row) const;
    std::size_t NonZeroCount() const;
    // The special ordered sets, in the order made.
    const std::vector<LpSos>& Sets() const { return m_sets; }
    std::vector<LpSos>& Sets() { return m_sets; }
    // Whether any column is integer, binary or semi-continuous, or any set exists.
    bool HasIntegerStructure() const;

    // The origin given to rows and columns made from now on; the same origin
    // as the one given last keeps sharing its stored texts.
    void SetOrigin(std::string_view table, std::string_view row, std::string_view column)
    {
        if (m_originStored && m_origin.table == table && m_origin.row == row && m_origin.column == column)
            return;
        m_origin.table.assign(table);
        m_origin.row.assign(row);
        m_origin.column.assign(column);
        m_originStored = false;
    }
    // The origin of another matrix's row (`row` true) or column, given to
    // rows and columns made from now on.
    void SetOriginOf(const LpMatrix& from, bool row, int index);
    LpOrigin RowOrigin(int i) const { return Unpack(m_rowOrigins[static_cast<std::size_t>(i)]); }
    LpOrigin ColumnOrigin(int j) const { return Unpack(m_columnOrigins[static_cast<std::size_t>(j)]); }

    // Writes the matrix file (MPSPROB.MPS) with its two generation stamps.
    bool WriteFile(const CString& path, const std::string& stamp1, const std::string& stamp2, CString& error) const;

private:
    std::vector<LpRow> m_rows;
    std::vector<LpColumn> m_columns;
    std::vector<LpSos> m_sets;
    LpNameIndex m_rowIndex, m_columnIndex;
    // Origins are kept packed: the texts of each origin given, one after
    // another in m_originText, and for each row and column where its own
    // stand (a matrix has tens of thousands; they are read only for messages).
    struct PackedOrigin
    {
        std::size_t at = 0;
        std::uint32_t table = 0, row = 0, column = 0; // the lengths
    };
    PackedOrigin StoredOrigin();
    LpOrigin Unpack(const PackedOrigin& p) const;
    LpOrigin m_origin;
    bool m_originStored = false;
    PackedOrigin m_lastOrigin;
    std::string m_originText;
    std::vector<PackedOrigin> m_rowOrigins, m_columnOrigins;
};

} // namespace qengine
