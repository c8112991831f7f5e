// The LP matrix the generation builds: rows with their types, right-hand
// sides and ranges, columns with their coefficients (explicit zeros kept,
// since a later case or pass may change them) and bounds. Row 0 is the
// objective OBJFN (maximised). Rows and columns keep the order they were
// made in, which is the order of the matrix file and of MODIFY.DAT numbers.
#pragma once

#include "formats/EngineMatrixFile.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qengine {

inline constexpr double kInfinity = 1e30;
inline constexpr const char* kObjectiveRow = "OBJFN";

struct LpRow
{
    std::string name;
    char type = 'N';
    double rhs = 0;
    bool hasRange = false;
    double range = 0;
};

// Where a row or column of the matrix came from: the table cell whose
// reading made it, so that a message about it can name table, row and column.
struct LpOrigin
{
    std::string table;
    std::string row;
    std::string column;
};

struct LpColumn
{
    std::string name;
    std::vector<std::pair<int, double>> entries;  // row, coefficient, in the order set
    double lower = 0;
    double upper = kInfinity;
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

    // The origin given to rows and columns made from now on.
    void SetOrigin(std::string table, std::string row, std::string column)
    {
        m_origin = {std::move(table), std::move(row), std::move(column)};
    }
    const LpOrigin& RowOrigin(int i) const { return m_rowOrigins[static_cast<std::size_t>(i)]; }
    const LpOrigin& ColumnOrigin(int j) const { return m_columnOrigins[static_cast<std::size_t>(j)]; }

    formats::EngineMatrix ToFile(const std::string& stamp1, const std::string& stamp2) const;

private:
    std::vector<LpRow> m_rows;
    std::vector<LpColumn> m_columns;
    std::unordered_map<std::string, int> m_rowIndex, m_columnIndex;
    LpOrigin m_origin;
    std::vector<LpOrigin> m_rowOrigins, m_columnOrigins;
};

}  // namespace qengine
