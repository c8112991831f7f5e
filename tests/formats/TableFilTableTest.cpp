/*
 * Checks CTableFilTable on small tables built in memory, whose cells lie row by row in one flat
 * array: index = row * column count + column. The lookups return true when the value is missing,
 * so EXPECT_FALSE marks a cell that was found. Later tests cover how new rows and columns reshape
 * that array, and how period suffixes map to column or row indexes.
 */
#include "formats/TableFilTable.h"

#include "platform/afx/Exception.h"

#include <gtest/gtest.h>

namespace
{

const float kMissing = CTableFilTable::kMissing;

// rows A, B; columns X, Y; B/Y missing
void Fill(CTableFilTable& t)
{
    t.Reset("T");
    t.m_arrRowNames.Add("A");
    t.m_arrRowNames.Add("B");
    t.m_arrColumnNames.Add("X");
    t.m_arrColumnNames.Add("Y");
    for (float v : {1.0f, 2.0f, 3.0f, kMissing})
        t.m_arrValues.Add(v);
}

CStringArray& Periods(CStringArray& a, std::initializer_list<const char*> names)
{
    a.RemoveAll();
    for (const char* n : names)
        a.Add(n);
    return a;
}

} // namespace

TEST(TableFilTable, LookupsAndMissingCells)
{
    CTableFilTable t;
    Fill(t);
    float v = 0;
    EXPECT_FALSE(t.GetCellValue("B", "X", v));
    EXPECT_EQ(v, 3.0f);
    EXPECT_TRUE(t.GetCellValue("B", "Y", v));
    EXPECT_EQ(v, kMissing);
    // Names must match exactly: an unknown row, an unknown column, another case and a trailing
    // blank all read as missing.
    for (auto [row, col] : {std::pair{"C", "X"}, {"A", "Z"}, {"a", "X"}, {"A ", "X"}})
    {
        v = 0;
        EXPECT_TRUE(t.GetCellValue(row, col, v)) << row << "/" << col;
        EXPECT_EQ(v, kMissing);
    }
    // Index 4 is one past the four cells and reads as missing, whereas the negative index below
    // throws.
    EXPECT_TRUE(t.GetValue(4, v));
    EXPECT_EQ(v, kMissing);
    bool thrown = false;
    try
    {
        t.IsMissing(-1);
    }
    catch (CInvalidArgException* e)
    {
        thrown = true;
        // The exception is caught by pointer, so the handler has to release it.
        e->Delete();
    }
    EXPECT_TRUE(thrown);

    CTableFilTable empty;
    EXPECT_TRUE(empty.GetValue(0, v));
    EXPECT_EQ(v, kMissing);
}

TEST(TableFilTable, AddColumnKeepsCellsInPlace)
{
    CTableFilTable t;
    Fill(t);
    ASSERT_TRUE(t.AddColumn("Z"));
    ASSERT_EQ(t.m_arrValues.GetSize(), 6);
    // Each row gains its new cell at its end, so B/X (3) moves from index 2 to 3.
    const float want[] = {1, 2, kMissing, 3, kMissing, kMissing};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t.m_arrValues[i], want[i]) << i;

    // Columns added before any row leave no cells behind, so the rows added
    // afterwards line up with their columns.
    CTableFilTable noRows;
    noRows.Reset("T");
    noRows.AddColumn("X");
    noRows.AddColumn("Y");
    EXPECT_EQ(noRows.m_arrValues.GetSize(), 0);
    int n = -1;
    for (const char* row : {"A", "B"})
        ASSERT_TRUE(noRows.FindOrAddRow(row, "", n));
    ASSERT_EQ(noRows.m_arrValues.GetSize(), 4);
    // n is still 1 from adding B, so this is index 3.
    noRows.m_arrValues[n * 2 + 1] = 7; // B/Y
    float v = 0;
    EXPECT_FALSE(noRows.GetCellValue("B", "Y", v));
    EXPECT_EQ(v, 7.0f);
    EXPECT_TRUE(noRows.IsCellMissing("A", "X"));
}

TEST(TableFilTable, FindOrAddRow)
{
    CTableFilTable t;
    Fill(t);
    int n = -1;
    ASSERT_TRUE(t.FindOrAddRow("B", "ignored", n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(t.m_arrValues.GetSize(), 4);
    ASSERT_TRUE(t.FindOrAddRow("C", "third", n));
    EXPECT_EQ(n, 2);
    ASSERT_EQ(t.m_arrValues.GetSize(), 6);
    EXPECT_TRUE(t.IsMissing(4));
    EXPECT_TRUE(t.IsMissing(5));
    EXPECT_EQ(t.FindRowByText("third"), 0); // the table had no texts: the new text is the first
}

TEST(TableFilTable, PeriodColumns)
{
    CTableFilTable t;
    t.m_arrColumnNames.Add("MAXa");
    t.m_arrColumnNames.Add("MAXb");
    CStringArray periods;
    Periods(periods, {"a", "", "b", "c"});

    CPeriodIndexMap map;
    // "c" has no MAXc column and is left out of the map, yet the call succeeds.
    EXPECT_TRUE(t.FindPeriodColumns(periods, "MAX", map));
    EXPECT_EQ(map, (CPeriodIndexMap{{"", 0}, {"a", 0}, {"b", 1}}));

    map.clear();
    EXPECT_FALSE(t.FindPeriodColumnsWithBase(periods, "MAX", map));
    EXPECT_EQ(map, (CPeriodIndexMap{{"a", 0}, {"b", 1}}));

    t.m_arrColumnNames.Add("MAX");
    map.clear();
    // With a plain MAX column at index 2, both "" and "c" fall back to it.
    EXPECT_TRUE(t.FindPeriodColumnsWithBase(periods, "MAX", map));
    EXPECT_EQ(map, (CPeriodIndexMap{{"", 2}, {"a", 0}, {"b", 1}, {"c", 2}}));
}

TEST(TableFilTable, PeriodRowsInheritTheLastValuedRow)
{
    CTableFilTable t;
    for (const char* r : {"CAPa", "CAPb", "CAPc"})
        t.m_arrRowNames.Add(r);
    t.m_arrColumnNames.Add("MAX");
    for (float v : {10.0f, kMissing, 30.0f})
        t.m_arrValues.Add(v);
    CStringArray periods;
    Periods(periods, {"a", "b", "c", "d"});
    // The stale 99 must be overwritten.
    CPeriodIndexMap map{{"b", 99}};
    EXPECT_TRUE(t.FindPeriodRows(periods, "CAP", 0, map));
    // CAPb exists but its cell is missing, so "b" takes row 0; "d" has no row and takes row 2 from
    // "c".
    EXPECT_EQ(map, (CPeriodIndexMap{{"", -1}, {"a", 0}, {"b", 0}, {"c", 2}, {"d", 2}}));
}
