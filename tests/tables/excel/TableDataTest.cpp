/*
 * Checks how table data answers an index past its end: a missing row comes back as null, while a
 * missing table or cell throws.
 */
#include "tables/excel/TableData.h"

#include "platform/afx/Exception.h"

#include <gtest/gtest.h>

TEST(TableData, IndexesOutsideTheTables)
{
    TableDataList list;
    TableData& t = list.Add();
    t.AddRow().Add(TableCell::Number(1.5, 2));
    EXPECT_EQ(list.GetAt(0).GetRow(0)->GetAt(0).m_nDecimals, 2);
    EXPECT_EQ(t.GetRow(1), nullptr);
    EXPECT_EQ(t.GetRow(-1), nullptr);
    auto throws = [](auto&& f)
    {
        try
        {
            f();
        }
        catch (CInvalidArgException* e)
        {
            // Thrown by pointer, so the handler has to delete it.
            e->Delete();
            return true;
        }
        return false;
    };
    EXPECT_TRUE(throws([&] { list.GetAt(1); }));
    EXPECT_TRUE(throws([&] { t.GetRow(0)->GetAt(1); }));
}
