/*
 * Reads header fields straight from the bytes of a bitmap block, and converts between that block
 * and a .bmp file. The header size in the first four bytes selects the field offsets and the
 * colour entry size, so the accessors go through IsWindowsDib. LoadDibFile strips the 14-byte file
 * header, and StoreDibFile gets a new one from DibFileBytes, which may also update the caller's
 * block.
 */
#include "platform/uicore/DibBitmap.h"

#include "platform/os/Path.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{
uint32_t Read32(const DibBlock& b, size_t at)
{
    // Reading past the end gives 0, so an empty block counts as not Windows and yields zero sizes
    // instead of an invalid access.
    if (at + 4 > b.size())
        return 0;
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t Read16(const DibBlock& b, size_t at)
{
    if (at + 2 > b.size())
        return 0;
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

void Write32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    // Low byte first, matching Read32. There is no bounds check here: the caller must make sure
    // that four bytes exist at the offset.
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

int BitsPerPixel(const DibBlock& dib)
{
    return IsWindowsDib(dib) ? Read16(dib, 14) : Read16(dib, 10);
}
} // namespace

bool IsWindowsDib(const DibBlock& dib)
{
    return Read32(dib, 0) == 40;
}

int GetDibWidth(const DibBlock& dib)
{
    return IsWindowsDib(dib) ? static_cast<int32_t>(Read32(dib, 4)) : Read16(dib, 4);
}

int GetDibHeight(const DibBlock& dib)
{
    return IsWindowsDib(dib) ? static_cast<int32_t>(Read32(dib, 8)) : Read16(dib, 6);
}

int GetDibColorCount(const DibBlock& dib)
{
    if (IsWindowsDib(dib) && Read32(dib, 32) != 0)
        return static_cast<int>(Read32(dib, 32));
    switch (BitsPerPixel(dib))
    {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int GetDibColorTableSize(const DibBlock& dib)
{
    return GetDibColorCount(dib) * (IsWindowsDib(dib) ? 4 : 3);
}

size_t GetDibBitsOffset(const DibBlock& dib)
{
    return Read32(dib, 0) + static_cast<size_t>(GetDibColorTableSize(dib));
}

std::vector<DibPaletteEntry> MakeDibPalette(const DibBlock& dib)
{
    std::vector<DibPaletteEntry> palette;
    const int count = GetDibColorCount(dib);
    const size_t entrySize = IsWindowsDib(dib) ? 4 : 3;
    const size_t table = Read32(dib, 0);
    for (int i = 0; i < count; ++i)
    {
        const size_t at = table + static_cast<size_t>(i) * entrySize;
        // A block cut off inside its table gives a palette shorter than the colour count. Entry 2
        // lies at 40 + 2 * 4 = 48 in the Windows form and at 12 + 2 * 3 = 18 in the OS/2 form.
        if (at + 3 > dib.size())
            break;
        // The table holds blue, green, red.
        palette.push_back({dib[at + 2], dib[at + 1], dib[at]});
    }
    return palette;
}

BOOL LoadDibFile(const CString& path, DibBlock& dib, CString& error)
{
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
    {
        error = "the file cannot be opened";
        return FALSE;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 14)
    {
        error = "the file is shorter than a bitmap file header";
        return FALSE;
    }
    if (bytes[0] != 'B' || bytes[1] != 'M')
    {
        error = "the file is not a bitmap (its type is not \"BM\")";
        return FALSE;
    }
    // The block is replaced only here, so a failed load leaves the caller's old one untouched. The
    // pixel offset in the file header is dropped; GetDibBitsOffset derives it from the block.
    dib.assign(bytes.begin() + 14, bytes.end());
    return TRUE;
}

std::vector<uint8_t> DibFileBytes(DibBlock& dib)
{
    if (dib.empty() || !IsWindowsDib(dib) || dib.size() < 40)
        return {};
    const uint32_t compression = Read32(dib, 16);
    uint32_t imageSize = Read32(dib, 20);
    // Compression 1 and 2 are the run-length forms, whose size does not follow from the
    // dimensions, so their stored image size is kept.
    if (compression != 1 && compression != 2)
    {
        const int64_t width = GetDibWidth(dib);
        const int64_t height = GetDibHeight(dib);
        // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 =
        // 16 bytes. A negative height marks a top-down bitmap, so its absolute value counts the
        // rows.
        imageSize = static_cast<uint32_t>((BitsPerPixel(dib) * width + 31) / 32 * 4 * (height < 0 ? -height : height));
        Write32(dib, 20, imageSize);
    }
    const uint32_t headerAndTable = 40 + static_cast<uint32_t>(GetDibColorTableSize(dib));
    const uint32_t bitmapSize = imageSize + headerAndTable;
    std::vector<uint8_t> file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    Write32(file, 2, bitmapSize + 14);
    Write32(file, 10, headerAndTable + 14);
    // Bytes after the image are left out, and the copy stops at the end of a shorter block.
    const size_t take = std::min<size_t>(bitmapSize, dib.size());
    file.insert(file.end(), dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(take));
    return file;
}

BOOL StoreDibFile(DibBlock& dib, const CString& path, CString& error)
{
    const std::vector<uint8_t> bytes = DibFileBytes(dib);
    if (bytes.empty())
    {
        error = "only a bitmap of the Windows form can be written";
        return FALSE;
    }
    std::ofstream out;
    OpenStreamNoFollow(out, PathToUtf8(path), false);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, because buffered bytes may fail to reach the file only then. A stream
    // that never opened also ends up here, since writing to it sets its error state.
    if (!out)
    {
        error = "the file cannot be written";
        return FALSE;
    }
    return TRUE;
}
