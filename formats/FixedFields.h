// Building and parsing the fixed-width, blank-padded byte fields, the text
// columns and the binary numbers of the shared file formats, and the small
// file helpers they share. Numbers are written and read with a point as the
// decimal separator whatever the process locale. Text is Windows-1252 bytes.
#pragma once

#include "platform/afx/String.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace formats
{

// --- Byte fields -----------------------------------------------------------

// Copies `text` into the `width` bytes at `field`, cut to the width and padded
// with blanks; no terminator is added.
void PutBlankPadded(char* field, std::size_t width, std::string_view text);
// Appends `text` cut or blank-padded to `width` bytes.
void AppendBlankPadded(std::string& out, std::string_view text, std::size_t width);
// The text of a fixed-width field: the bytes up to the first NUL (at most
// `width`), trailing blanks removed.
CString FixedFieldText(const char* field, std::size_t width);

// --- Text columns and fields ------------------------------------------------

// The `width` characters of `line` from the 1-based column `firstColumn`; the
// part beyond the end of the line is simply missing (a short or empty result).
std::string_view LineColumns(std::string_view line, std::size_t firstColumn, std::size_t width);
std::string_view TrimBlanks(std::string_view text);      // blanks and tabs at both ends
std::string_view TrimRightBlanks(std::string_view text); // blanks and tabs at the end
bool StartsWith(std::string_view text, std::string_view prefix);

// Splits at runs of blanks and tabs.
std::vector<std::string_view> SplitFields(std::string_view line);

// --- Numbers ---------------------------------------------------------------

// A whole number field: leading and trailing blanks allowed, an optional sign.
// A field of blanks only reads as 0. Anything else is refused.
bool ParseLongField(std::string_view field, long& value);
// A decimal number field (sign, digits, point, exponent with E, e, D or d);
// blanks around it allowed; a field of blanks only reads as 0.
bool ParseDoubleField(std::string_view field, double& value);

// printf's "%.<precision>e" (or "%.<precision>E" with `upper`): at least two
// exponent digits; "inf" and "nan" as printf gives them.
std::string FormatExp(double value, int precision, bool upper);
// The shortest text that reads back to exactly the same double.
std::string FormatShortest(double value);
// Right-aligns (PadLeft) or left-aligns (PadRight) in at least `width` characters.
std::string PadLeft(std::string_view text, std::size_t width);
std::string PadRight(std::string_view text, std::size_t width);

// The float nearest to the value (saturating to the largest finite float
// instead of overflowing to infinity).
float ToNearestFloat(double value);

// --- Little-endian binary numbers -----------------------------------------

// One append per number (the writers of large binary files call these for
// every field).
inline void AppendInt32LE(std::string& out, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
    out.append(b, 4);
}
inline void AppendFloat32LE(std::string& out, float value)
{
    AppendInt32LE(out, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}
inline void AppendFloat64LE(std::string& out, double value)
{
    const auto u = std::bit_cast<std::uint64_t>(value);
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    out.append(b, 8);
}
// A run of floats, the buffer grown once.
void AppendFloat32LE(std::string& out, const float* values, std::size_t count);
// Read in place: the readers of large binary files call these for every field.
inline std::uint64_t ReadUnsignedLE(const char* bytes, int n)
{
    std::uint64_t u = 0;
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(&u, bytes, static_cast<std::size_t>(n));
    else
        for (int i = n - 1; i >= 0; --i)
            u = (u << 8) | static_cast<unsigned char>(bytes[i]);
    return u;
}
inline std::int32_t ReadInt32LE(const char* bytes)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadUnsignedLE(bytes, 4)));
}
inline float ReadFloat32LE(const char* bytes)
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(ReadUnsignedLE(bytes, 4)));
}
inline double ReadFloat64LE(const char* bytes)
{
    return std::bit_cast<double>(ReadUnsignedLE(bytes, 8));
}

// --- Tab-separated lines ---------------------------------------------------

// The fields of one line between its tabs (one field for a line without any).
std::vector<std::string> SplitTabFields(const std::string& line);
// A number as the tab-separated work files write it: twelve significant digits.
std::string TabFieldNumber(double value);
// Reads the file's lines, each split at its tabs, into `take`; a line `take`
// refuses sets `error` to "PATH: line N is not WHAT". False on the first
// refused line or a file that cannot be read.
bool ReadTabFieldLines(const CString& path, const char* what, CString& error,
                       const std::function<bool(const std::vector<std::string>& fields)>& take);
// A whole field read as a number; false when it is not one.
bool TabFieldValue(const std::string& field, double& value);

// --- Files -----------------------------------------------------------------

// Reads the whole file at the program path. FALSE with `error` set when it
// cannot be read; `missing` tells that it does not exist.
bool ReadWholeFile(const CString& path, std::string& bytes, CString& error, bool* missing = nullptr);
// The same, the bytes of a work file the run holds in memory shared as they
// stand rather than copied (a case's table cache read at every case); null
// with `error` set when the file cannot be read.
std::shared_ptr<const std::string> ReadWholeFileShared(const CString& path, CString& error, bool* missing = nullptr);
// Writes the whole file through a temporary file in the same folder and a
// rename, so that a failed write leaves the old file as it was. The files of
// a solve step are rewritten at every step and are not synced to the disk
// (a sync costs more than a small solve); `durable` syncs file and folder.
// Without `durable`, a regular file that already holds exactly these bytes is
// left as it is (a link at the path is replaced all the same).
bool WriteWholeFile(const CString& path, std::string_view bytes, CString& error, bool durable = false);
// Appends to the file (created when missing): its old content and the new
// bytes are written whole through the atomic writer, so an append cut short
// leaves the file as it was. A link at the path is never followed: it is
// replaced by a file holding only the new bytes.
bool AppendToFile(const CString& path, std::string_view bytes, CString& error);

// Splits text into lines at LF, dropping a CR before it. A last line without
// a line end counts; an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);

// "<path>(<line>): <text>", the form of every message about a file's content.
CString FileLineMessage(const CString& path, int line, std::string_view text);

// --- "name name value" lines ------------------------------------------------
// The side files that list a value per pair of LP names (penalty.dat,
// proclim.dat) hold one entry a line: two names right-aligned in 9
// characters and the value as "%12.5E", blank-separated.

std::string FormatNamesValueLine(std::string_view first, std::string_view second, double value);
// The same line appended to `out`.
void AppendNamesValueLine(std::string& out, std::string_view first, std::string_view second, double value);

struct NamesValueLine
{
    std::string_view first;
    std::string_view second;
    double value = 0;
    int line = 0; // 1-based
};
// The entries of such a text, blank lines skipped. A line of another shape, a
// value that is not a number, or (with `maxNameLength` > 0) a longer name is
// refused: FALSE with "<path>(<line>): ..." in `error`. The views point into
// `text`.
bool ParseNamesValueLines(std::string_view text, const CString& path, std::size_t maxNameLength,
                          std::vector<NamesValueLine>& entries, CString& error);

} // namespace formats
