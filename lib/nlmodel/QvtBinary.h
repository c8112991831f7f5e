// The little-endian binary pieces of the library's files (QVT problems,
// parameter lists): writer, checked reader (every failure a QVT_Exception
// naming file, section and offset) and the CRC-32 that closes a file.
#pragma once

#include "lib/nlmodel/QVT_Exception.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace qvtbinary
{

inline std::uint32_t Crc32(std::string_view bytes)
{
    static const auto table = []
    {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

} // namespace qvtbinary

namespace qvtbinary
{

class Writer
{
public:
    void U32(std::uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            m_out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    }
    void I32(int v) { U32(static_cast<std::uint32_t>(v)); }
    void F64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(static_cast<std::uint32_t>(bits));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }
    void Str(std::string_view s)
    {
        U32(static_cast<std::uint32_t>(s.size()));
        m_out.append(s);
    }
    void Tag(const char* tag, std::size_t count)
    {
        m_out.append(tag, 4);
        U32(static_cast<std::uint32_t>(count));
    }
    std::string& Bytes() { return m_out; }

private:
    std::string m_out;
};

class Reader
{
public:
    Reader(std::string_view bytes, std::string file) : m_in(bytes), m_file(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& what) const { throw QVT_Exception(m_file, m_section, m_pos, what); }
    void Need(std::size_t n) const
    {
        if (m_in.size() - m_pos < n)
            Fail("the file ends early");
    }
    std::uint32_t U32()
    {
        Need(4);
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_in[m_pos + k])) << (8 * k);
        m_pos += 4;
        return v;
    }
    int I32() { return static_cast<int>(U32()); }
    double F64()
    {
        const std::uint64_t lo = U32();
        const std::uint64_t bits = lo | (static_cast<std::uint64_t>(U32()) << 32);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string Str()
    {
        const std::uint32_t n = U32();
        Need(n);
        std::string s(m_in.substr(m_pos, n));
        m_pos += n;
        return s;
    }
    std::uint32_t Tag(const char* tag)
    {
        m_section = tag;
        Need(4);
        if (m_in.substr(m_pos, 4) != std::string_view(tag, 4))
            Fail("section " + std::string(tag) + " expected");
        m_pos += 4;
        const std::uint32_t count = U32();
        if (count > m_in.size())
            Fail("a count beyond the file's size");
        return count;
    }
    int Index(int size)
    {
        const int v = I32();
        if (v < -1 || v >= size)
            Fail("an index out of range");
        return v;
    }
    std::size_t Pos() const { return m_pos; }
    void SetSection(const char* s) { m_section = s; }

private:
    std::string_view m_in;
    std::string m_file;
    std::string m_section = "HEAD";
    std::size_t m_pos = 0;
};

} // namespace qvtbinary
