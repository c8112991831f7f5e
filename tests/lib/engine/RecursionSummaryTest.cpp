// The recursion summary of the listings, from the case state and the
// pending-pass file the recursion leaves.
#include "lib/engine/RecursionSummary.h"

#include <gtest/gtest.h>

TEST(RecursionSummary, PassAndItemsFromTheCaseStateElseThePendingPass)
{
    const struct
    {
        const char* caseState;
        const char* recurse;
        int passes, items;
    } cases[] = {
        {"QUOR CASE STATE 1\ncase 2\npass 3\n", "", 3, 0},
        {"QUOR CASE STATE 1\ncase -1\npass 4\n", "4 17\n", 4, 17},
        {"", "", 0, 0},                                  // neither file
        {"QUOR CASE STATE 1\npass x\n", "5 -2\n", 0, 0}, // damaged values are not taken
        {"pass 1\nestimate POL SUL 1.25\npass 2\n", "2", 2, 0},
        // the last pass's count in the case state holds after the pending file is gone
        {"QUOR CASE STATE 1\npass 6\nntol 3\n", "", 6, 3},
        {"QUOR CASE STATE 1\npass 6\nntol 0\n", "6 9\n", 6, 0},
        {"QUOR CASE STATE 1\npass 6\nntol x\n", "6 9\n", 6, 9},
    };
    for (const auto& c : cases)
    {
        const qengine::RecursionSummary s = qengine::ParseRecursionSummary(c.caseState, c.recurse);
        EXPECT_EQ(s.passes, c.passes) << c.caseState;
        EXPECT_EQ(s.itemsOutOfTolerance, c.items) << c.recurse;
    }
}
