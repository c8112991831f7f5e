/*
 * Stores a long and a LONGLONG through CArchive into a memory file, checks the width and bytes of
 * each, reads them back, and expects a value too wide for the four-byte form to be refused with an
 * exception.
 */
#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/afx/MemFile.h"

#include <gtest/gtest.h>

// `long` keeps the 32-bit width it has in existing archives; LONGLONG is 64 bits.
TEST(ArchiveLong, LongIsFourBytesAndLongLongEight)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<long>(-2) << static_cast<LONGLONG>(-2);
        ar.Close();
    }
    const std::vector<BYTE> bytes = file.GetBytes();
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[0], 0xFE);
    EXPECT_EQ(bytes[3], 0xFF);

    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    long l = 0;
    LONGLONG ll = 0;
    in >> l >> ll;
    EXPECT_EQ(l, -2);
    EXPECT_EQ(ll, -2);

    CMemFile other;
    CArchive out(&other, CArchive::store);
    try
    {
        // This insertion chains: 1 as a long, then 40 as an int, and both fit. The parenthesised
        // shift below yields 2^40, which needs a long of 64 bits in memory.
        out << static_cast<long>(1) << 40;
        out << (static_cast<long>(1) << 40);
        FAIL() << "a long wider than 32 bits was written";
    }
    catch (CException* e)
    {
        e->Delete();
    }
}
