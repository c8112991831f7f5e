// The column name index and the element index: application-level look-ups
// into the solver problem, filled by the first operation that needs them and
// emptied when a run is prepared and at the start of every case.
#pragma once

#include "platform/afx/String.h"

#include <vector>

// One column of the solver problem: its name (trailing blanks removed) and
// its position in the problem.
class CLPCol
{
public:
    CString name;
    int column = 0;
};

// Every column of the problem, sorted by name (byte order, case-sensitive).
class CLPColIndex
{
public:
    bool IsEmpty() const { return m_items.empty(); }
    void RemoveAll() { m_items.clear(); }
    // Fills the index from the columns in problem order and sorts it.
    void Fill(const std::vector<CString>& columnNames);
    // The position of the column of exactly that name, or -1.
    int Find(const CString& name) const;
    // The position of the first column (in name order) whose name begins with
    // `prefix`, or -1.
    int FindPrefix(const CString& prefix) const;
    const std::vector<CLPCol>& Items() const { return m_items; }

private:
    std::vector<CLPCol> m_items;
};

// One entry of the element index: a record's row name (with the name suffix
// of a global model), the column's position, the row's position (-1 when no
// row of that name exists) and the coefficient's position in the element
// arrays (-1 when the column has no coefficient in that row).
class CLPRowCol
{
public:
    CString name;
    int column = 0;
    int row = -1;
    int element = -1;
};

// Sorted by name, then column, whenever it is searched.
class CLPRowColIndex
{
public:
    bool IsEmpty() const { return m_items.empty(); }
    void RemoveAll() { m_items.clear(); }
    void Sort();
    // The entry of (name, column), or null.
    const CLPRowCol* Find(const CString& name, int column) const;
    std::vector<CLPRowCol> m_items;
};

// The application's indexes, made on first use.
CLPColIndex& ColumnNameIndex();
CLPRowColIndex& ElementIndex();
// Empties both (run preparation and case start).
void ClearSolverIndexes();
