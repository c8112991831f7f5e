/*
 * Checks bit vectors and arrays of them: filling, hex text, comparison, reading, removing,
 * appending and walking over set bits. Most expectations go through a helper that prints a vector
 * as text with bit 0 first, so bit order is checked along with the values. Each test builds its
 * own vectors and shares no state with the others.
 */
#include "util/BitVect.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
std::string Bits(const BitVect& v)
{
    std::ostringstream os;
    v.Print(os);
    return os.str();
}
} // namespace

TEST(BitVect, FillSetKeepsCountAndPadding)
{
    BitVect v(9, BitVect::FillSet);
    EXPECT_EQ(v.GetBitCount(), 9);
    ASSERT_EQ(v.GetByteCount(), 2);
    EXPECT_EQ(v.GetBytes()[0], 0xFF);
    // Only bit 8 counts in this byte, yet the fill sets all eight bits.
    EXPECT_EQ(v.GetBytes()[1], 0xFF);
    EXPECT_EQ(Bits(v), "111111111");
    // Padding bits beyond the count do not take part in comparisons.
    BitVect w(9, BitVect::FillClear);
    // Both ends are included: 0 to 8 is nine bits.
    w.SetRange(0, 8);
    EXPECT_TRUE(v == w);
}

TEST(BitVect, HexTextMostSignificantFirst)
{
    BitVect v("A1");
    EXPECT_EQ(v.GetBitCount(), 8);
    EXPECT_EQ(Bits(v), "10100001");
    EXPECT_EQ(Bits(BitVect("fz")), "11110000"); // a non-digit leaves its bits clear
}

TEST(BitVect, EqualityLooksAtEveryBit)
{
    BitVect a(16, BitVect::FillClear), b(16, BitVect::FillClear);
    // The last bit of the last byte, which a comparison that stops early would miss.
    b.SetBit(15);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(BitVect(8, 1) == BitVect(9, 1));
}

TEST(BitVect, GetBits)
{
    BitVect v(16, BitVect::FillClear);
    v.SetBit(6);
    v.SetBit(9);
    // Bits 6 to 9 read 1, 0, 0, 1 across the byte boundary, giving 9.
    EXPECT_EQ(v.GetBits(6, 4), 9);
    EXPECT_EQ(v.GetBits(6, 0), 0);
    EXPECT_EQ(v.GetBits(6, 33), -1);
    // So -1 alone does not prove a refused request.
    EXPECT_EQ(BitVect(40, BitVect::FillSet).GetBits(0, 32), -1); // all 32 bits set
}

TEST(BitVect, RemoveAndAppend)
{
    BitVect v("FC0"); // 1111 1100 0000, 12 bits
    v.RemoveBits(10, 2);
    v.SetBit(9);
    EXPECT_EQ(Bits(v), "1111110001");
    v.RemoveBits(2, 3);
    EXPECT_EQ(v.GetBitCount(), 7);
    EXPECT_EQ(Bits(v), "1110001"); // old bits 0, 1, 5, 6, 7, 8, 9
    v.RemoveBits(5, 100);          // cut at the end
    EXPECT_EQ(Bits(v), "11100");

    BitVect a(3, BitVect::FillSet); // padding bits are set
    a.Append(BitVect("2"));         // 0010
    EXPECT_EQ(Bits(a), "1110010");
    // The source is the vector being changed; 7 bits become 14.
    a.Append(a);
    EXPECT_EQ(Bits(a), "11100101110010");
}

TEST(BitVect, NextSetBitWalksAndStops)
{
    BitVect v(12, BitVect::FillClear);
    v.SetBit(1);
    v.SetRange(4, 5);
    v.SetCursor(0);
    EXPECT_EQ(v.NextSetBit(), 1);
    EXPECT_EQ(v.NextSetBit(), 4);
    EXPECT_EQ(v.NextSetBit(), 5);
    EXPECT_EQ(v.NextSetBit(), -1);
    // Once the walk ends, the cursor stays at -1 until SetCursor restarts it.
    EXPECT_EQ(v.GetCursor(), -1);
    EXPECT_EQ(v.NextSetBit(), -1);
    v.ClearRange(0, 4);
    v.SetCursor(0);
    EXPECT_EQ(v.NextSetBit(), 5);
}

TEST(BitVectArray, DeepCopyAndFill)
{
    BitVectArray a(3, 10, BitVect::FillClear);
    a[1].SetBit(3);
    BitVectArray b(a);
    b[1].ClearBit(3);
    EXPECT_TRUE(a[1].TestBit(3));
    b.FillAll(BitVect::FillSet);
    EXPECT_EQ(b[2].GetBits(0, 10), 0x3FF);
    EXPECT_EQ(a[2].GetBits(0, 10), 0);
}
