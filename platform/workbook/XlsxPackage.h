// Pieces shared by the writers of .xlsx packages: the ZIP container of the
// parts, and the escape that lets a cell carry any text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Zips the named parts, in their order, into `out` (deflated at the fastest
// level: a part held whole, up to 4 MB, by libdeflate, its stream put in as
// it stands; a larger part and a reader's part by libzip itself as it
// streams them). False with the reason.
bool ZipPackageParts(const std::vector<std::pair<std::string, const std::string*>>& parts, std::string& out,
                     std::string& error);

// The bytes of a part read in pieces, for a part too large to hold whole.
class IPackagePartReader
{
public:
    virtual ~IPackagePartReader() = default;
    // The part's length in bytes.
    virtual uint64_t Size() const = 0;
    // Starts over at the part's first byte; false when it cannot be read.
    virtual bool Rewind() = 0;
    // Up to `capacity` next bytes into `to`; how many (0 at the end), -1 on failure.
    virtual int64_t Read(char* to, uint64_t capacity) = 0;
};

// A part's bytes deflated ahead (a raw deflate stream at the fastest level),
// with the length and checksum of the bytes: a part that every package of a
// writer holds the same is compressed once.
struct CDeflatedPart
{
    std::string stream;
    uint64_t size = 0;
    uint32_t crc = 0;
};

// The bytes deflated into `part`; false when no compressor can be had.
bool DeflatePackagePart(std::string_view bytes, CDeflatedPart& part);
// The compressors that finished packages left for the next ones, of any
// thread (at most four wait).
size_t KeptPackageCompressors();

// A part of a package: its bytes whole, deflated ahead, or a reader of them.
// Bytes held whole may be `stored`: put in as they stand, by the container's
// method without compression.
struct CPackagePart
{
    std::string name;
    const std::string* bytes = nullptr;
    IPackagePartReader* reader = nullptr;
    const CDeflatedPart* deflated = nullptr;
    bool stored = false;
};

// The same for parts of either kind. A package of parts held whole or
// deflated ahead (none deflated here larger than 4 MB, their names ASCII) is
// written here byte for byte as libzip writes it; any other through libzip.
bool ZipPackageParts(const std::vector<CPackagePart>& parts, std::string& out, std::string& error);
// The same always through libzip.
bool ZipPackagePartsByLibrary(const std::vector<CPackagePart>& parts, std::string& out, std::string& error);

// UTF-8 text for a cell, with the characters XML cannot carry (and a literal
// "_xHHHH_" that would read as an escape) written as _xHHHH_. XML's own
// markup characters are left to the caller.
std::string EscapePackageText(std::string_view utf8);
