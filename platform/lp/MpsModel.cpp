/*
 * Converts a matrix in MPS file order into the neutral LpProblem. ToProblem first renumbers the
 * rows it keeps, taking their limits from RowLower and RowUpper, then walks the columns and sends
 * each entry to the objective, to its new row or nowhere. The model itself is only read, so it can
 * be converted again with other settings.
 */
#include "platform/lp/MpsModel.h"

#include <cmath>

namespace lp
{

int MpsModel::NumFreeRows() const
{
    int n = 0;
    for (char t : rowTypes)
        if (t == 'N')
            ++n;
    return n;
}

double MpsModel::RowLower(int i) const
{
    const double b = rhs[i];
    const double r = range[i];
    switch (rowTypes[i])
    {
    case 'L': return hasRange[i] ? b - std::fabs(r) : -kInfinity;
    case 'G': return b;
    // With rhs 10, a range of -3 gives [7, 10] and a range of 3 gives [10, 13]; a range of 0
    // leaves the row an equality.
    case 'E': return (hasRange[i] && r < 0) ? b + r : b;
    default: return -kInfinity;
    }
}

double MpsModel::RowUpper(int i) const
{
    const double b = rhs[i];
    const double r = range[i];
    switch (rowTypes[i])
    {
    case 'L': return b;
    case 'G': return hasRange[i] ? b + std::fabs(r) : kInfinity;
    case 'E': return (hasRange[i] && r > 0) ? b + r : b;
    default: return kInfinity;
    }
}

double MpsModel::ObjectiveConstant() const
{
    return objectiveRow >= 0 ? rhs[objectiveRow] : 0.0;
}

LpProblem MpsModel::ToProblem(bool keepFreeRows, std::vector<int>* rowMap) const
{
    LpProblem p;
    const int m = NumRows();
    const int n = NumCols();
    // Rows left at -1 have no problem row, which the column pass relies on to drop their entries.
    std::vector<int> map(m, -1);
    int rows = 0;
    for (int i = 0; i < m; ++i)
    {
        if (i == objectiveRow)
            continue;
        if (rowTypes[i] == 'N' && !keepFreeRows)
            continue;
        map[i] = rows++;
        p.rowNames.push_back(rowNames[i]);
        p.rowLower.push_back(RowLower(i));
        p.rowUpper.push_back(RowUpper(i));
    }
    p.numRows = rows;
    p.numCols = n;
    p.obj.assign(n, 0.0);
    p.colStart.assign(1, 0);
    p.colStart.reserve(n + 1);
    p.rowIndex.reserve(rowIndex.size());
    p.value.reserve(value.size());
    for (int j = 0; j < n; ++j)
    {
        for (int k = colStart[j]; k < colStart[j + 1]; ++k)
        {
            const int r = rowIndex[k];
            if (r == objectiveRow)
            {
                // Repeated objective entries in a column add up, whereas repeated matrix entries
                // are passed on separately.
                p.obj[j] += value[k];
            }
            else if (map[r] >= 0)
            {
                p.rowIndex.push_back(map[r]);
                p.value.push_back(value[k]);
            }
        }
        // An empty column repeats the previous offset, so colStart ends with n + 1 values.
        p.colStart.push_back(static_cast<int>(p.rowIndex.size()));
    }
    p.colLower = colLower;
    p.colUpper = colUpper;
    p.colType = colType;
    p.sos = sos;
    p.colNames = colNames;
    p.objConstant = ObjectiveConstant();
    p.sense = sense;
    if (rowMap)
        *rowMap = std::move(map);
    return p;
}

} // namespace lp
