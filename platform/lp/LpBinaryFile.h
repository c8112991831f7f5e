// The binary container of the saved problem: a versioned header, the payload
// and a CRC-32 of it, written through a temporary file and a rename (or
// into memory while a run holds the file, platform/os/HeldWorkFiles.h). Values
// are stored exactly: integers and doubles as raw little-endian bytes, so a
// double read back is the same double bit for bit. A file that is truncated,
// has another kind or version, or fails its checksum is refused as a whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lp
{

class LpBinaryWriter
{
public:
    void U8(std::uint8_t v) { m_data.push_back(v); }
    void I32(std::int32_t v) { Raw(&v, sizeof v); }
    void U64(std::uint64_t v) { Raw(&v, sizeof v); }
    void F64(double v) { Raw(&v, sizeof v); }
    void Str(const std::string& s);
    void Strs(const std::vector<std::string>& v);
    void I32s(const std::vector<int>& v);
    void F64s(const std::vector<double>& v);
    void Chars(const std::vector<char>& v);

    // Writes magic, kind, version, length, payload and checksum to `path`
    // (file-system path) through the atomic writer: a temporary file of an
    // unpredictable name, never opened through a link, renamed into place.
    bool Save(const std::string& path, std::uint32_t kind, std::uint32_t version, std::string& error) const;

private:
    void Raw(const void* p, std::size_t n);
    std::vector<std::uint8_t> m_data;
};

class LpBinaryReader
{
public:
    // Reads and checks the whole file. `version` receives the file's version,
    // which must not be above `maxVersion`.
    bool Open(const std::string& path, std::uint32_t kind, std::uint32_t maxVersion, std::uint32_t& version,
              std::string& error);

    // Each read fails (and stays failed) when the payload has too few bytes left.
    bool U8(std::uint8_t& v);
    bool I32(std::int32_t& v);
    bool U64(std::uint64_t& v);
    bool F64(double& v);
    bool Str(std::string& s);
    bool Strs(std::vector<std::string>& v);
    bool I32s(std::vector<int>& v);
    bool F64s(std::vector<double>& v);
    bool Chars(std::vector<char>& v);
    bool AtEnd() const { return m_ok && m_pos == m_data.size(); }
    bool Ok() const { return m_ok; }

    // How many reads in this process checked a checksum (for tests): the
    // held bytes a writer of this process saved are taken as saved.
    static long ChecksumsRead();

private:
    // The same checks of a file the run holds in memory.
    bool OpenHeld(const std::string& path, const std::string& bytes, bool savedHere, std::uint32_t kind,
                  std::uint32_t maxVersion, std::uint32_t& version, std::string& error);
    bool Raw(void* p, std::size_t n);
    bool Count(std::uint64_t& n, std::size_t elementSize);
    std::vector<std::uint8_t> m_data;
    std::size_t m_pos = 0;
    bool m_ok = false;
};

} // namespace lp
