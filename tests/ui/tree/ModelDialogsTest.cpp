#include "ui/tree/ModelDialogs.h"

#include <gtest/gtest.h>

TEST(ModelDialogs, ConvertedFilesSplitAndPrintText)
{
    EXPECT_EQ(SplitConvertedFiles("Rows.dat\r\n\nBounds.dat"), (std::vector<CString>{"Rows.dat", "Bounds.dat"}));
    EXPECT_TRUE(SplitConvertedFiles("").empty());
    EXPECT_EQ(ConvertedFilesPrintText({"Rows.dat", "Bounds.dat"}), "Converted Files\n\nRows.dat\nBounds.dat\n");
}

TEST(ModelDialogs, DatabaseModelRowById)
{
    const std::vector<DatabaseModelEntry> models = {{3, "Plant"}, {7, "Hub"}};
    EXPECT_EQ(DatabaseModelRow(models, 7), 1);
    EXPECT_EQ(DatabaseModelRow(models, -1), -1);
}
