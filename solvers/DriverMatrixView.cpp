/*
 * Presents the arrays of either LP driver as one MatrixView for the shared writers. The
 * constructors differ in how they treat free rows: the CPlexLP one joins them to the constrained
 * entries, the CXpressLP one takes the matrix as it is. Converted names and joined arrays are
 * members, so this object must outlive the use of its view.
 */
#include "solvers/DriverMatrixView.h"

#include "platform/lp/PlexLP.h"
#include "platform/lp/XpressLP.h"

namespace
{

std::vector<std::string> Strings(const std::vector<CString>& v)
{
    return std::vector<std::string>(v.begin(), v.end());
}

} // namespace

CDriverMatrixView::CDriverMatrixView(const CPlexLP& lp)
{
    m_rowNames = Strings(lp.m_rowNames);
    m_colNames = Strings(lp.m_colNames);
    m_freeRowNames = Strings(lp.m_freeRowNames);
    // The free rows' entries follow the constrained ones in one pair of arrays.
    m_rowIndex = lp.m_matind;
    // The members are filled completely before the view gets them, as a later insertion could move
    // the storage the view points into.
    m_values = lp.m_matval;
    // Taken before the insertion, while the size still counts the constrained entries alone. With
    // 100 of them, a free row that started at 4 starts at 104 in the joined arrays.
    const int offset = static_cast<int>(m_rowIndex.size());
    m_rowIndex.insert(m_rowIndex.end(), lp.m_freeRowInd.begin(), lp.m_freeRowInd.end());
    m_values.insert(m_values.end(), lp.m_freeRowVal.begin(), lp.m_freeRowVal.end());
    for (int start : lp.m_freeRowBeg)
        m_freeRowStart.push_back(start + offset);
    m_view.objectiveInMatrix = false;
    m_view.rowNames = m_rowNames;
    m_view.rowSense = lp.m_sense;
    m_view.rhs = lp.m_rhs;
    m_view.range = lp.m_rngval;
    m_view.colNames = m_colNames;
    m_view.objective = lp.m_obj;
    m_view.lower = lp.m_lb;
    m_view.upper = lp.m_ub;
    m_view.colStart = lp.m_matbeg;
    m_view.colCount = lp.m_matcnt;
    m_view.rowIndex = m_rowIndex;
    m_view.values = m_values;
    m_view.freeRowNames = m_freeRowNames;
    m_view.freeRowKept = lp.m_freeRowKept;
    m_view.freeRowStart = m_freeRowStart;
    m_view.freeRowCount = lp.m_freeRowCnt;
    m_view.rowOrder = lp.m_rowOrder;
    m_view.rowCapacity = lp.m_rowCapacity;
}

// Only the names need converting here. The view's free-row fields are not set, and the row count
// serves as the row capacity.
CDriverMatrixView::CDriverMatrixView(const CXpressLP& lp)
{
    m_rowNames = Strings(lp.m_rowNames);
    m_colNames = Strings(lp.m_colNames);
    m_view.objectiveInMatrix = true;
    m_view.rowNames = m_rowNames;
    m_view.rowSense = lp.m_rowType;
    m_view.rhs = lp.m_rhs;
    m_view.range = lp.m_range;
    m_view.colNames = m_colNames;
    m_view.objective = lp.m_obj;
    m_view.lower = lp.m_lb;
    m_view.upper = lp.m_ub;
    m_view.colStart = lp.m_matbeg;
    m_view.colCount = lp.m_matcnt;
    m_view.rowIndex = lp.m_matind;
    m_view.values = lp.m_matval;
    m_view.rowCapacity = lp.m_nRows;
}
