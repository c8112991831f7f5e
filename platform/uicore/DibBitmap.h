// Device-independent bitmaps kept as one block of bytes: the bitmap header
// (40-byte Windows or 12-byte OS/2 form), its colour table and the pixel
// bits, without the file header; reading and writing them as .bmp files, the
// palette of their colour table, and the choice of a direct or stretched copy.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdint>
#include <vector>

using DibBlock = std::vector<uint8_t>;

struct DibPaletteEntry
{
    uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const DibPaletteEntry&, const DibPaletteEntry&) = default;
};

// TRUE for the Windows form (header size 40); FALSE for the OS/2 form or a block too short.
bool IsWindowsDib(const DibBlock& dib);
int GetDibWidth(const DibBlock& dib);
int GetDibHeight(const DibBlock& dib);
// Windows: biClrUsed when not 0; else 2, 16 or 256 for 1, 4 or 8 bits per pixel, 0 otherwise.
int GetDibColorCount(const DibBlock& dib);
// The colour count times 4 (Windows) or 3 (OS/2).
int GetDibColorTableSize(const DibBlock& dib);
// The offset of the pixel bits: header size plus colour table size.
size_t GetDibBitsOffset(const DibBlock& dib);
// The colour table as palette entries; empty for a bitmap without one.
std::vector<DibPaletteEntry> MakeDibPalette(const DibBlock& dib);

// Reads a .bmp file: FALSE (with the reason) for a file shorter than its
// 14-byte header, one whose type is not "BM", or one that cannot be read whole.
BOOL LoadDibFile(const CString& path, DibBlock& dib, CString& error);
// The .bmp file's bytes (a 14-byte header before the block); the image size
// of an uncompressed bitmap is computed and stored. Empty for an OS/2 bitmap
// or an empty block.
std::vector<uint8_t> DibFileBytes(DibBlock& dib);
// Writes the .bmp file; FALSE with the reason when it cannot be written or
// the bitmap is not of the Windows form.
BOOL StoreDibFile(DibBlock& dib, const CString& path, CString& error);

// Equal source and destination sizes copy directly; others stretch.
inline bool DibCopiesDirectly(int destWidth, int destHeight, int srcWidth, int srcHeight)
{
    return destWidth == srcWidth && destHeight == srcHeight;
}
