/*
 * Matches the rows and columns of a case's matrix to the base's by name, then sorts what differs
 * into value records and structural issues. Rows go first, because the row maps they fill let the
 * column pass translate entry indices between the two matrices. Coefficients are walked twice,
 * over the case's entries and over the base's, so that vanished ones are found too. Special
 * ordered sets come last. Numbers are compared exactly, without a tolerance.
 */
#include "lib/engine/CaseComparison.h"

#include <algorithm>

namespace qengine
{
namespace
{

// Either index may hold a MODIFY_ code instead of a position: right-hand sides and ranges put it
// in the column, bounds put it in the row. Names are cut to nine characters, so two long names can
// look alike in a record while their numbers still differ.
ModifyRecord Record(long row, long column, double value, const std::string& rowName, const std::string& columnName)
{
    ModifyRecord r;
    r.row = row;
    r.column = column;
    r.value = value;
    r.rowName = CString(rowName.substr(0, 9).c_str());
    r.columnName = CString(columnName.substr(0, 9).c_str());
    return r;
}

// The origin's own row and column win; the arguments only fill in the ones it leaves empty.
EngineIssue Structure(const LpOrigin& origin, const std::string& text, const std::string& row = "",
                      const std::string& column = "")
{
    return {true, text, origin.table, origin.row.empty() ? row : origin.row,
            origin.column.empty() ? column : origin.column};
}

// Special ordered sets are structure: a case that adds, drops or changes a
// set (its type, its members or their weights) needs a new matrix. A set's
// priority is not in the matrix's coefficients and may change freely.
void CompareSets(const LpMatrix& base, const LpMatrix& current, CaseDifferences& out)
{
    // Members are matched by column name because the same column can have another index in each
    // matrix. Position counts: the same members in another order are a change.
    auto same = [&](const LpSos& a, const LpSos& b)
    {
        if (a.type != b.type || a.members.size() != b.members.size())
            return false;
        for (std::size_t k = 0; k < a.members.size(); ++k)
            if (base.Column(a.members[k].first).name != current.Column(b.members[k].first).name ||
                a.members[k].second != b.members[k].second)
                return false;
        return true;
    };
    for (const LpSos& set : current.Sets())
    {
        const auto was =
            std::find_if(base.Sets().begin(), base.Sets().end(), [&](const LpSos& s) { return s.name == set.name; });
        if (was == base.Sets().end() || !same(*was, set))
            out.structure.push_back({true, "the case changes the special ordered set " + set.name, "MIP",
                                     current.Column(set.members.front().first).name, "SOSSET"});
    }
    for (const LpSos& set : base.Sets())
        if (std::none_of(current.Sets().begin(), current.Sets().end(),
                         [&](const LpSos& s) { return s.name == set.name; }))
            out.structure.push_back({true, "the case drops the special ordered set " + set.name, "MIP",
                                     base.Column(set.members.front().first).name, "SOSSET"});
}

} // namespace

CaseDifferences CompareWithBase(const LpMatrix& base, const LpMatrix& current)
{
    CaseDifferences out;
    const long R = base.RowCount();
    // A case's matrix mostly has the base's rows and columns in the base's
    // order: a name at its base position is not looked up.
    std::vector<int> baseRowOf(static_cast<std::size_t>(current.RowCount()), -1);
    // The inverse of baseRowOf; -1 stays for a base row the case lacks.
    std::vector<int> currentRowOf(static_cast<std::size_t>(R), -1);
    for (int i = 0; i < current.RowCount(); ++i)
    {
        const LpRow& row = current.Row(i);
        const int b = i < R && base.Row(i).name == row.name ? i : base.FindRow(row.name);
        baseRowOf[static_cast<std::size_t>(i)] = b;
        if (b >= 0 && currentRowOf[static_cast<std::size_t>(b)] < 0)
            currentRowOf[static_cast<std::size_t>(b)] = i;
        if (b < 0)
        {
            out.structure.push_back(
                Structure(current.RowOrigin(i), "the case needs a matrix row the base matrix lacks: " + row.name));
            // baseRowOf is negative for this row, which makes the column pass skip its
            // coefficients instead of reporting each one.
            continue;
        }
        const LpRow& was = base.Row(b);
        if (was.type != row.type)
        {
            out.structure.push_back(
                Structure(current.RowOrigin(i), "the case changes the type of matrix row " + row.name));
            // The row stays mapped, so its coefficients are still compared; only its right-hand
            // side and range are passed over.
            continue;
        }
        if (was.rhs != row.rhs)
            out.records.push_back(Record(b, MODIFY_RHS, row.rhs, row.name, "RHS"));
        if (was.hasRange != row.hasRange || was.range != row.range)
            out.records.push_back(Record(b, MODIFY_RANGE, row.hasRange ? row.range : 0.0, row.name, "RANGE"));
    }
    for (int j = 0; j < current.ColumnCount(); ++j)
    {
        const LpColumn& col = current.Column(j);
        const int bj = j < base.ColumnCount() && base.Column(j).name == col.name ? j : base.FindColumn(col.name);
        if (bj < 0)
        {
            out.structure.push_back(Structure(current.ColumnOrigin(j),
                                              "the case needs a matrix column the base matrix lacks: " + col.name));
            continue;
        }
        const LpColumn& was = base.Column(bj);
        // Columns are numbered after the base's rows: with R = 10, base column 3 is number 13.
        const long number = R + bj;
        // A changed kind does not end the comparison: differing coefficients and bounds of the
        // column are still listed.
        if (was.kind != col.kind)
            out.structure.push_back({true,
                                     "the case changes whether matrix column " + col.name +
                                         " is integer, binary or semi-continuous (MIP, BLNMIP or PRIORITY)",
                                     "MIP", col.name, ""});
        for (const auto& [r, v] : col.entries)
        {
            const int br = baseRowOf[static_cast<std::size_t>(r)];
            if (br < 0)
                continue; // reported with its row
            const double* old = base.Find(bj, br);
            if (old == nullptr)
            {
                // An explicit zero equals the absent base coefficient, so it needs no new
                // structure.
                if (v != 0)
                    out.structure.push_back(Structure(current.ColumnOrigin(j),
                                                      "the case needs a coefficient the base matrix lacks: " +
                                                          col.name + " in " + current.Row(r).name,
                                                      current.Row(r).name, col.name));
                continue;
            }
            if (*old != v)
                out.records.push_back(Record(br, number, v, base.Row(br).name, col.name));
        }
        // Coefficients of the base that the case no longer has become zero.
        for (const auto& [br, v] : was.entries)
        {
            const int r = currentRowOf[static_cast<std::size_t>(br)];
            // An entry the case still stores, even as zero, was handled by the loop above and must
            // not be recorded again.
            if (v != 0 && (r < 0 || current.Find(j, r) == nullptr))
                out.records.push_back(Record(br, number, 0.0, base.Row(br).name, col.name));
        }
        // One FX record stands for both bounds: from 0..10 to 5..5 gives FX 5. From 5..5 to 0..10
        // takes the other branch and gives LO 0 and UP 10; 5..5 to 5..10 gives UP 10 alone.
        if (col.lower == col.upper && (was.lower != col.lower || was.upper != col.upper))
            out.records.push_back(Record(MODIFY_FIX, number, col.lower, "FX", col.name));
        else
        {
            if (was.lower != col.lower)
                out.records.push_back(Record(MODIFY_LOWER, number, col.lower, "LO", col.name));
            if (was.upper != col.upper)
                out.records.push_back(Record(MODIFY_UPPER, number, col.upper, "UP", col.name));
        }
    }
    CompareSets(base, current, out);
    return out;
}

} // namespace qengine
