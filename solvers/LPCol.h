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

// One coefficient of the problem: row name, column name and its position in
// the driver's element arrays.
class CLPRowCol
{
public:
    CString row;
    CString column;
    int element = 0;
};

class CLPRowColIndex
{
public:
    bool IsEmpty() const { return m_items.empty(); }
    void RemoveAll() { m_items.clear(); }
    std::vector<CLPRowCol> m_items;
};

// The application's indexes, made on first use.
CLPColIndex& ColumnNameIndex();
CLPRowColIndex& ElementIndex();
// Empties both (run preparation and case start).
void ClearSolverIndexes();
