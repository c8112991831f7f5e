// Device-independent bitmaps: header queries of both forms, palettes, the
// .bmp file written and read back, and files that are not bitmaps.
#include "platform/uicore/DibBitmap.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
void Put32(DibBlock& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A Windows bitmap of the size and depth with an empty colour table of the given count.
DibBlock WindowsDib(int width, int height, int bits, uint32_t colorsUsed = 0)
{
    DibBlock b(40, 0);
    Put32(b, 0, 40);
    Put32(b, 4, static_cast<uint32_t>(width));
    Put32(b, 8, static_cast<uint32_t>(height));
    b[12] = 1;
    b[14] = static_cast<uint8_t>(bits);
    Put32(b, 32, colorsUsed);
    return b;
}
} // namespace

TEST(DibBitmap, HeaderQueriesOfBothForms)
{
    DibBlock eight = WindowsDib(3, 2, 8);
    EXPECT_TRUE(IsWindowsDib(eight));
    EXPECT_EQ(GetDibWidth(eight), 3);
    EXPECT_EQ(GetDibHeight(eight), 2);
    EXPECT_EQ(GetDibColorCount(eight), 256);
    EXPECT_EQ(GetDibColorTableSize(eight), 1024);
    EXPECT_EQ(GetDibColorCount(WindowsDib(3, 2, 4, 5)), 5) << "biClrUsed wins";

    // 24 bits without biClrUsed: no colour table, no palette, bits right after the header.
    DibBlock truecolour = WindowsDib(2, 2, 24);
    EXPECT_EQ(GetDibColorCount(truecolour), 0);
    EXPECT_TRUE(MakeDibPalette(truecolour).empty());
    EXPECT_EQ(GetDibBitsOffset(truecolour), 40u);

    // The OS/2 form: 12-byte header, 16-bit sizes, 3-byte colour entries.
    DibBlock os2(12 + 6, 0);
    Put32(os2, 0, 12);
    os2[4] = 7;
    os2[6] = 9;
    os2[8] = 1;
    os2[10] = 1;
    os2[12] = 10, os2[13] = 20, os2[14] = 30; // blue, green, red
    EXPECT_FALSE(IsWindowsDib(os2));
    EXPECT_EQ(GetDibWidth(os2), 7);
    EXPECT_EQ(GetDibHeight(os2), 9);
    EXPECT_EQ(GetDibColorTableSize(os2), 6);
    EXPECT_EQ(GetDibBitsOffset(os2), 18u);
    ASSERT_EQ(MakeDibPalette(os2).size(), 2u);
    EXPECT_EQ(MakeDibPalette(os2)[0], (DibPaletteEntry{30, 20, 10}));
    EXPECT_TRUE(DibFileBytes(os2).empty()) << "only the Windows form is written";
}

TEST(DibBitmap, FileRoundTripAndRefusedFiles)
{
    testsupport::TempFolder folder("dib");
    // 1 bit per pixel, 2 colours, 3 x 2: rows of 4 bytes.
    DibBlock dib = WindowsDib(3, 2, 1);
    const uint8_t table[] = {0, 0, 255, 0, 255, 255, 255, 0};
    dib.insert(dib.end(), std::begin(table), std::end(table));
    const uint8_t bits[] = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};
    dib.insert(dib.end(), std::begin(bits), std::end(bits));
    const CString path = (folder.str() + "/picture.bmp").c_str();
    CString error;
    ASSERT_TRUE(StoreDibFile(dib, path, error)) << error.str();
    EXPECT_EQ(dib[20], 8) << "the image size is computed and stored";

    DibBlock back;
    ASSERT_TRUE(LoadDibFile(path, back, error)) << error.str();
    EXPECT_EQ(back, dib);
    ASSERT_EQ(MakeDibPalette(back).size(), 2u);
    EXPECT_EQ(MakeDibPalette(back)[0], (DibPaletteEntry{255, 0, 0}));
    const std::vector<uint8_t> file = DibFileBytes(dib);
    EXPECT_EQ(file.size(), 14u + 40 + 8 + 8);
    EXPECT_EQ(file[10], 14 + 40 + 8) << "bits offset";

    for (const char* content : {"BA0123456789abcdef", "BM12"})
    {
        std::ofstream(folder.str() + "/bad.bmp", std::ios::binary) << content;
        DibBlock none;
        EXPECT_FALSE(LoadDibFile((folder.str() + "/bad.bmp").c_str(), none, error)) << content;
        EXPECT_TRUE(none.empty());
    }
    EXPECT_TRUE(DibCopiesDirectly(3, 2, 3, 2));
    EXPECT_FALSE(DibCopiesDirectly(6, 4, 3, 2));
}
