// ZIP archives of model folders, on libzip: writing a list of files as
// deflated entries (AES-256 with a password), listing, reading one entry into
// memory with a size cap, and extracting with a per-entry path rewrite.
// Paths here are file system paths (UTF-8); entry names are UTF-8 with "/"
// between their parts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Results of the archive calls: 0 is success; ZIP_RESULT_PASSWORD answers an
// encrypted entry whose password is missing or wrong (the value callers have
// always tested for); every other value is a failure.
constexpr int ZIP_RESULT_OK = 0;
constexpr int ZIP_RESULT_OPEN = 1;      // not a ZIP archive, or it cannot be opened
constexpr int ZIP_RESULT_READ = 2;      // an entry cannot be read or inflated
constexpr int ZIP_RESULT_CRC = 3;       // an entry's data does not match its checksum
constexpr int ZIP_RESULT_WRITE = 4;     // the archive or an extracted file cannot be written
constexpr int ZIP_RESULT_REFUSED = 5;   // an entry refused by name (see CheckZipEntryName)
constexpr int ZIP_RESULT_TOO_LARGE = 6; // an entry over the caller's size cap
constexpr int ZIP_RESULT_EXISTS = 7;    // an extracted file would replace an existing one
constexpr int ZIP_RESULT_MISSING = 8;   // a named entry or a file to archive is not there
constexpr int ZIP_RESULT_PASSWORD = 49;

// What a call did: its result, the entry or file it stopped at, and why.
struct ZipStatus
{
    int code = ZIP_RESULT_OK;
    std::string name;
    std::string reason;

    bool Ok() const { return code == ZIP_RESULT_OK; }
    // "reason: name", or the reason alone.
    std::string Text() const;
};

// Progress of a long call: a major step (a text for the first line and an
// overall percentage) and a minor step (a text for the second line and a
// percentage within the step).
class IZipProgress
{
public:
    virtual ~IZipProgress() = default;
    virtual void OnMajorStep(const std::string& text, int percent) = 0;
    virtual void OnMinorStep(const std::string& text, int percent) = 0;
};

// The entry name of an absolute path: the path without its root, every
// folder kept, "/" between the parts ("/home/p/Models/Refinery/QuorModel.qorx"
// gives "home/p/Models/Refinery/QuorModel.qorx").
std::string ZipEntryNameOfPath(const std::string& absolutePath);

// Why an entry name cannot be extracted, or empty when it can: a name that
// is empty, absolute (a leading "/" or "\", a drive), has a ".." part, a NUL
// or another control character, a part longer than NAME_MAX or is longer
// than PATH_MAX.
std::string CheckZipEntryName(const std::string& name);

struct ZipWriteItem
{
    std::string sourcePath; // the file to store
    std::string entryName;  // its name in the archive
};

// Writes a new archive of the items, in their order, deflated; with a
// non-empty password every entry is encrypted with AES-256. libzip writes a
// temporary beside the archive and renames it on close, so a failed write
// leaves no archive. An existing archive is refused (the callers delete it
// first). A source that is missing or not a regular file fails the call
// naming it.
ZipStatus WriteZipArchive(const std::string& archivePath, const std::vector<ZipWriteItem>& items,
                          const std::string& password, IZipProgress* progress = nullptr);

struct ZipEntryInfo
{
    std::string name;
    uint64_t size = 0; // uncompressed
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    bool encrypted = false;
    bool directory = false; // the name ends with "/"
    bool symlink = false;   // stored with a Unix symbolic-link mode
};

struct ZipExtractRequest;

// An archive open for reading.
class CZipReader
{
public:
    CZipReader();
    ~CZipReader();
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    ZipStatus Open(const std::string& archivePath);
    void Close();
    bool IsOpen() const;

    // The entries in archive order.
    const std::vector<ZipEntryInfo>& Entries() const { return m_entries; }
    // The index of the entry of that name, -1 when none.
    long Find(const std::string& name) const;

    // Reads the entry into `data`; an entry larger than `maxSize` is refused
    // by name before anything is read. ZIP_RESULT_PASSWORD when it is
    // encrypted and the password is missing or wrong.
    ZipStatus ReadEntry(long index, const std::string& password, uint64_t maxSize, std::string& data);
    // Reads every entry through to its end, checking each checksum.
    ZipStatus Verify(const std::string& password, IZipProgress* progress = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<ZipEntryInfo> m_entries;
    friend ZipStatus ExtractZipArchive(CZipReader&, const ZipExtractRequest&, std::vector<std::string>*);
};

// How ExtractZipArchive places the entries.
struct ZipExtractRequest
{
    std::string password;
    // The file system path an entry goes to; empty skips the entry. Called
    // only for names that pass CheckZipEntryName.
    std::function<std::string(const std::string& entryName)> targetOf;
    // The folders the targets must lie in (after resolving links of the
    // folders that exist); a target outside every root is refused.
    std::vector<std::string> roots;
    // Asked for each target that exists already; without it, or when it
    // answers false, the call fails with ZIP_RESULT_EXISTS before anything
    // is written.
    std::function<bool(const std::string& path)> mayReplace;
    uint64_t maxEntrySize = UINT64_MAX;
    IZipProgress* progress = nullptr;
};

// Extracts the entries the request places. Every entry is refused first by
// name or link kind, and the whole call when what it writes is more than the
// free space of the first root; then inflated into a temporary beside its target and
// checked; only when all are whole are the temporaries renamed onto their
// targets. On a failure nothing is left: the temporaries and the folders the
// call made are removed. `written`, when given, receives the files placed.
ZipStatus ExtractZipArchive(CZipReader& reader, const ZipExtractRequest& request,
                            std::vector<std::string>* written = nullptr);
