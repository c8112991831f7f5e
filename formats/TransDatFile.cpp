#include "formats/TransDatFile.h"

#include <cstring>

namespace
{

constexpr std::size_t kEntryBytes = 28;

CString NameAt(const std::string& bytes, std::size_t pos)
{
    std::size_t n = 0;
    while (n < 8 && bytes[pos + n] != '\0')
        ++n;
    CString name(bytes.substr(pos, n).c_str());
    name.TrimRight(" ");
    return name;
}

std::int32_t Int32At(const std::string& bytes, std::size_t pos)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[pos + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

void PutInt32(std::string& out, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Characters from..to (counted from 1) of the text, shortened where it ends.
CString Piece(const CString& text, int from, int to)
{
    if (text.GetLength() < from)
        return CString();
    return text.Mid(from - 1, to - from + 1);
}

} // namespace

float TransferFactor(const TransDatEntry& entry)
{
    static_assert(sizeof(float) == sizeof entry.value);
    float factor = 0;
    std::memcpy(&factor, &entry.value, sizeof factor);
    return factor;
}

void SetTransferFactor(TransDatEntry& entry, float factor)
{
    std::memcpy(&entry.value, &factor, sizeof factor);
}

TransferCodes DeriveTransferCodes(const TransDatEntry& e)
{
    TransferCodes c;
    c.plant = e.second.IsEmpty() ? CString() : e.second.Right(1);
    c.pool2 = Piece(e.second, 5, 7);
    c.pool1 = e.third.Left(1) == "B" ? Piece(e.third, 2, 4) : Piece(e.third, 5, 7);
    c.quality = e.second.Left(4) == "EWBL" ? CString("SPG") : Piece(e.first, 2, 4);
    c.letter = e.first.IsEmpty() ? CString() : e.first.Right(1);
    c.tag = Piece(e.first, 5, 7);
    return c;
}

bool ParseTransDat(const std::string& bytes, const CString& displayName, std::vector<TransDatEntry>& entries,
                   CString& error)
{
    entries.clear();
    if (bytes.size() < 4)
    {
        error.Format("%s: the entry count is missing (the file has %zu bytes).", static_cast<const char*>(displayName),
                     bytes.size());
        return false;
    }
    const std::int32_t count = Int32At(bytes, 0);
    if (count < 0 || 4 + static_cast<std::size_t>(count) * kEntryBytes > bytes.size())
    {
        error.Format("%s: %d entries from byte 4 run past the end of the file at byte %zu.",
                     static_cast<const char*>(displayName), count, bytes.size());
        return false;
    }
    entries.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::size_t pos = 4 + static_cast<std::size_t>(i) * kEntryBytes;
        TransDatEntry e;
        e.first = NameAt(bytes, pos);
        e.second = NameAt(bytes, pos + 8);
        e.third = NameAt(bytes, pos + 16);
        e.value = Int32At(bytes, pos + 24);
        entries.push_back(e);
    }
    return true;
}

std::string BuildTransDat(const std::vector<TransDatEntry>& entries)
{
    std::string out;
    PutInt32(out, static_cast<std::int32_t>(entries.size()));
    for (const TransDatEntry& e : entries)
    {
        for (const CString* name : {&e.first, &e.second, &e.third})
        {
            std::string field(static_cast<const char*>(*name));
            field.resize(8, ' ');
            out += field;
        }
        PutInt32(out, e.value);
    }
    return out;
}
