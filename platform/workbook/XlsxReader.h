// Reader of .xlsx and .xlsm workbooks: the zip package (from memory: a
// package of the plain form taken apart here, any other by libzip) with its
// workbook, relationship, shared-string, style and sheet parts (pugixml).
// Elements are matched by local name, so prefixed spellings of the
// spreadsheet namespace read the same.
#pragma once

#include "platform/workbook/WorkbookSource.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;

class CXlsxReader : public CWorkbookSource
{
public:
    // Who takes the package apart: the reader itself where the package is of
    // the plain form it reads whole (libzip not loaded), else libzip; or
    // libzip always.
    enum class PackageReading
    {
        ItselfWherePlain,
        ByLibrary,
    };

    explicit CXlsxReader(PackageReading reading = PackageReading::ItselfWherePlain);
    ~CXlsxReader() override;

    // Takes the file's bytes and reads the workbook part, the shared strings
    // and the styles. `message` gets what went wrong (without the file name).
    WorkbookStatus Open(std::vector<unsigned char>&& bytes, CString& message, std::vector<CString>& warnings);

    WorkbookFormat GetFormat() const override { return WorkbookFormat::Xlsx; }
    bool IsDate1904() const override { return m_b1904; }
    const std::vector<CString>& GetSheetNames() const override { return m_sheetNames; }
    // Distinct sheets may be read at the same time on several threads.
    bool CanReadSheetsConcurrently() const override { return true; }
    // From the package's directory (its sizes are claims, enough for a
    // guess at the work); a missing sheet counts nothing.
    std::uint64_t GetSheetBytes() const override;
    SheetResult ReadSheet(int index, CSheetCells& sheet, std::vector<CString>& warnings) override;
    // The package is read from the file's bytes, held as they were given.
    bool HoldsFileBytes(const unsigned char* data, std::size_t size) const override;

    // Reads the XML of a sheet part (parsed in place) with the workbook's
    // shared strings and formats.
    SheetResult ReadSheetXml(std::string& xml, CSheetCells& sheet, std::vector<CString>& warnings) const;

    // Largest part (uncompressed) the reader accepts.
    static constexpr uint64_t MaxPartSize = 1024ull * 1024 * 1024;

    // True when the opened package was taken apart by the reader itself.
    bool ReadsPackageItself() const { return m_itself; }

    // A part as the package's directory gives it: where its stored or
    // deflated bytes start in the package, their length, and the part's own
    // length and CRC.
    struct PackageEntry
    {
        std::string name;
        uint64_t data = 0;
        uint32_t compressedSize = 0;
        uint32_t size = 0;
        uint32_t crc = 0;
        bool deflated = false;
    };
    // The parts of a package of the plain form, from its end record and
    // central directory, each checked against its local header; false for
    // any other package (the 64-bit form, encryption, split archives, a
    // comment, a method other than stored or deflate, extra fields that
    // change a part's name or sizes or do not add up, names other than
    // printable ASCII, a directory that does not add up), whose reading is
    // left to libzip.
    static bool ReadPlainDirectory(const std::vector<unsigned char>& bytes, std::vector<PackageEntry>& entries);

private:
    // What reading a part needs besides the package: the decompressors and
    // the buffers, their room kept from part to part. A thread reading a
    // sheet takes one for the read (Borrow) and gives it back after.
    struct PartBuffers;
    std::unique_ptr<PartBuffers> Borrow();
    void GiveBack(std::unique_ptr<PartBuffers> buffers);

    // Reads a part of the package whole; a status other than Ok when it is
    // missing (NotAWorkbook), encrypted, too large or damaged. A package of
    // libzip's is used under m_zipLock, a deflated part inflated outside it;
    // one taken apart here needs no lock.
    WorkbookStatus ReadPart(const std::string& name, std::string& out, CString& message, PartBuffers& buffers);
    // A deflated part through libzip: its compressed bytes fetched under
    // `zipLock` (released then) and inflated by InflateStream.
    WorkbookStatus InflatePart(std::unique_lock<std::mutex>& zipLock, long long index, uint64_t size,
                               uint64_t compressedSize, uint32_t crc, const std::string& name, std::string& out,
                               CString& message, PartBuffers& buffers);
    // A part of a package taken apart here: its bytes copied or inflated
    // straight from the package's.
    WorkbookStatus ReadOwnPart(const PackageEntry& entry, std::string& out, CString& message, PartBuffers& buffers);
    // A part's deflate stream of `length` bytes inflated in one call and
    // checked against the directory's size and CRC.
    WorkbookStatus InflateStream(const unsigned char* stream, size_t length, uint64_t size, uint32_t crc,
                                 const std::string& name, std::string& out, CString& message, PartBuffers& buffers);
    // The workbook's own parts read, from the package taken apart.
    WorkbookStatus OpenParts(CString& message, std::vector<CString>& warnings);
    bool HasPart(const std::string& name) const;
    // The package's entry of a part, names compared without ASCII case as the
    // package's own look-up does (-1 when missing), through an index of the
    // names made at opening: a workbook of many sheets has as many parts.
    long long FindPart(const std::string& name) const;
    void IndexParts();

    PackageReading m_reading;
    std::vector<unsigned char> m_bytes;
    std::vector<PackageEntry> m_entries; // the parts, when the package was taken apart here
    bool m_itself = false;
    zip* m_zip = nullptr; // else libzip's: not safe across threads, used under m_zipLock
    mutable std::mutex m_zipLock;
    std::mutex m_spareLock;
    std::vector<std::unique_ptr<PartBuffers>> m_spare;      // buffers not in use, under m_spareLock
    std::unordered_map<std::string, long long> m_partIndex; // lower-case name, entry
    bool m_b1904 = false;
    std::vector<CString> m_sheetNames;
    std::vector<std::string> m_sheetParts;
    std::vector<CString> m_sst;
    std::vector<bool> m_sstLossy;
    std::vector<WORD> m_xfKinds; // date kind of every cell format
};
