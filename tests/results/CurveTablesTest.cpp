// Curves from the NONLIN and CURVE tables of the table cache.
#include <gtest/gtest.h>

#include "formats/TableFilTable.h"
#include "results/rundescription/CurveTables.h"

namespace
{

// A table of rows x columns; cells given row by row, 1e30 for missing.
void Fill(CTableFilTable& t, int rows, int cols, std::initializer_list<float> cells)
{
    t.Reset("T");
    for (int r = 0; r < rows; ++r)
        t.m_arrRowNames.Add(CString("R") + CString(std::to_string(r).c_str()));
    for (int c = 0; c < cols; ++c)
        t.m_arrColumnNames.Add(CString("C") + CString(std::to_string(c).c_str()));
    for (float v : cells)
        t.m_arrValues.Add(v);
}

const float M = CTableFilTable::kMissing;

} // namespace

TEST(CurveTables, NonlinPlacesCurvesAndCurveGivesTheirPoints)
{
    CTableFilTable nonlin, curve;
    // Curve 1 twice (the last cell names it), 2.9 -> curve 2, 0.5 nothing, curve 3.
    Fill(nonlin, 2, 3, {1, M, 2.9f, 0.5f, 1, 3});
    // Curve 1: pairs in columns 0 and 2; curve 2: one pair only; curve 3 beyond the table.
    Fill(curve, 4, 3, {10, M, 30, 1, 2, 3, 5, M, M, 6, 7, M});
    CCurveList curves;
    ASSERT_TRUE(ApplyCurveTables(&nonlin, &curve, curves));
    ASSERT_EQ(1u, curves.size());
    const CCurve& c1 = *curves[0];
    EXPECT_EQ(1, c1.m_nNumber);
    EXPECT_EQ(CString("R1"), c1.m_strRowName);
    EXPECT_EQ(CString("C1"), c1.m_strColumnName);
    ASSERT_EQ(2u, c1.m_points.size());
    EXPECT_EQ(1, c1.m_points[1]->m_nPoint);
    EXPECT_DOUBLE_EQ(30, c1.m_points[1]->m_dX);
    EXPECT_DOUBLE_EQ(3, c1.m_points[1]->m_dY);

    // Read again: the same points are updated in place.
    ASSERT_TRUE(ApplyCurveTables(&nonlin, &curve, curves));
    EXPECT_EQ(2u, curves[0]->m_points.size());

    // CURVE not read: the curves of NONLIN stay without points.
    CCurveList bare;
    EXPECT_TRUE(ApplyCurveTables(&nonlin, nullptr, bare));
    EXPECT_EQ(3u, bare.size());
    EXPECT_EQ(2, bare[1]->m_nNumber);

    // An empty NONLIN, or one naming no curve, ends with FALSE.
    CTableFilTable empty, zeros;
    Fill(empty, 0, 0, {});
    Fill(zeros, 1, 2, {0, M});
    CCurveList none;
    EXPECT_FALSE(ApplyCurveTables(&empty, &curve, none));
    EXPECT_FALSE(ApplyCurveTables(&zeros, &curve, none));
}
