/*
 * Checks how a connection description derives its category from the source kind, splits a combined
 * source name and looks kinds up by name.
 */
#include "tables/DatabaseConnectionInfo.h"

#include <gtest/gtest.h>

TEST(DatabaseConnectionInfo, KindsCategoriesAndNames)
{
    CDatabaseConnectionInfo info;
    EXPECT_EQ(info.GetCategory(), DBCATEGORY_UNSET);
    // Pairs of source kind and expected category; several kinds share one, as 5 and 8 both give 3.
    const int expected[][2] = {{0, 1}, {1, 2}, {5, 3}, {8, 3}, {6, 4}, {9, 4}, {2, 5}, {7, 5}};
    for (const auto& k : expected)
    {
        info.SetDbSourceKind(k[0]);
        EXPECT_EQ(info.GetCategory(), k[1]) << "kind " << k[0];
    }
    info.SetDbSourceKind(7);
    info.SetDbSourceName("Refinery@abcProvider=SQLOLEDB.1;Data Source=srv");
    EXPECT_EQ(info.GetCategory(), DBCATEGORY_SQLSERVER);
    // The label is what precedes "@abc", the connection string what follows it.
    EXPECT_STREQ(info.GetModelDbLabel(), "Refinery");
    EXPECT_STREQ(info.GetModelDbConnectionString(), "Provider=SQLOLEDB.1;Data Source=srv");

    info.SetDbSourceKindByName("SQLServer");
    EXPECT_EQ(info.GetKind(), 5);
    // Names are matched with regard to case; an unknown or null name gives kind 0.
    info.SetDbSourceKindByName("sqlserver");
    EXPECT_EQ(info.GetKind(), 0);
    info.SetDbSourceKindByName(nullptr);
    EXPECT_EQ(info.GetKind(), 0);
}
