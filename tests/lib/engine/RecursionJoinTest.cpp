// What describes the parts of a joined model (the periods of a periodic
// model, the plants of a global one) carried into the joined one.
#include "lib/engine/RecursionJoin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Joins two small models one after the other into the same target, each with its own code, and
// checks that the limits of both arrive in call order. The code is appended to a limit's name, so
// SELLRGS joined under "1" becomes SELLRGS1, while its kind, table, table row and value stay as
// they were.
TEST(RecursionJoin, BothPartsLimitsComeUnderTheirCodes)
{
    qengine::GeneratedModel first;
    first.minMaxLimits.push_back({"SELLRGS", false, true});
    first.tableLimits.push_back({false, "SELLRGS", "MAX", "SELL", "RGS", "MAX", 500});
    first.tableLimits.push_back({true, "CCAPCDU", "MIN", "CAPS", "CDU", "MIN", 20});
    qengine::GeneratedModel second;
    second.minMaxLimits.push_back({"PURCANS", false, false});
    second.tableLimits.push_back({false, "PURCANS", "MIN", "BUY", "ANS", "MIN", 100});

    qengine::GeneratedModel joined;
    const std::vector<int> none;
    // Each call adds to what joined already holds, so swapping the two would change the order the
    // checks below rely on.
    qengine::JoinDescriptions(first, joined, none, none, "1", true);
    qengine::JoinDescriptions(second, joined, none, none, "2", true);

    ASSERT_EQ(joined.minMaxLimits.size(), 2u);
    EXPECT_EQ(joined.minMaxLimits[0].name, "SELLRGS1");
    EXPECT_EQ(joined.minMaxLimits[1].name, "PURCANS2");
    // Must stop the test on a mismatch: the loop below runs to the joined size, and a fourth limit
    // would index past the three expected entries.
    ASSERT_EQ(joined.tableLimits.size(), 3u);
    const struct
    {
        bool row;
        const char* name;
        const char* kind;
        const char* table;
        const char* tableRow;
        double value;
    } expected[] = {
        {false, "SELLRGS1", "MAX", "SELL", "RGS", 500},
        {true, "CCAPCDU1", "MIN", "CAPS", "CDU", 20},
        {false, "PURCANS2", "MIN", "BUY", "ANS", 100},
    };
    for (std::size_t i = 0; i < joined.tableLimits.size(); ++i)
    {
        const formats::TableLimit& l = joined.tableLimits[i];
        EXPECT_EQ(l.row, expected[i].row) << i;
        EXPECT_EQ(l.name, expected[i].name) << i;
        EXPECT_EQ(l.kind, expected[i].kind) << i;
        EXPECT_EQ(l.table, expected[i].table) << i;
        EXPECT_EQ(l.tableRow, expected[i].tableRow) << i;
        EXPECT_EQ(l.value, expected[i].value) << i;
    }
}
