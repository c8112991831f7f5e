#include "host/HostCallbackTable.h"

#include <gtest/gtest.h>

#include <cstring>

// An engine may call any slot from 15 on: each one must hold a service, and
// slots 2 to 14 must stay null so that a stray call fails at once.
TEST(HostCallbackTable, EverySlotOfTheContractIsFilled)
{
    QuorHostCallbackTable table;
    FillHostCallbackTable(table);
    void* slots[kHostCallbackSlots];
    static_assert(sizeof(slots) == sizeof(table));
    std::memcpy(slots, &table, sizeof(table));
    for (int i = 0; i < kHostCallbackSlots; ++i)
    {
        if (i >= 2 && i <= 14)
            EXPECT_EQ(slots[i], nullptr) << "slot " << i;
        else
            EXPECT_NE(slots[i], nullptr) << "slot " << i;
    }
}
