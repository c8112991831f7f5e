#include "platform/workbook/XlsxPackage.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace
{

// A part's reader as the library's source of its bytes.
struct CReaderSource
{
    IPackagePartReader* reader;
    zip_error_t error;
};

zip_int64_t ReadPartSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<CReaderSource*>(state);
    switch (command)
    {
    case ZIP_SOURCE_OPEN:
        if (source->reader->Rewind())
            return 0;
        zip_error_set(&source->error, ZIP_ER_READ, 0);
        return -1;
    case ZIP_SOURCE_READ:
    {
        const int64_t n = source->reader->Read(static_cast<char*>(data), length);
        if (n < 0)
            zip_error_set(&source->error, ZIP_ER_READ, 0);
        return n;
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT:
    {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = source->reader->Size();
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        // libzip hands the source back: it was the source's one owner.
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_SUPPORTS);
    default: zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// Compressors of the fastest level that packages finished with, for the next
// ones of any thread: a run's report workbooks are written on several
// threads, and each compressor made anew faulted in its tables' pages
// (some 190 KB) on the thread that made it.
class CKeptCompressors
{
public:
    static libdeflate_compressor* Take()
    {
        {
            const std::lock_guard<std::mutex> lock(Mutex());
            std::vector<libdeflate_compressor*>& kept = Kept();
            if (!kept.empty())
            {
                libdeflate_compressor* compressor = kept.back();
                kept.pop_back();
                return compressor;
            }
        }
        return libdeflate_alloc_compressor(1);
    }

    static void Give(libdeflate_compressor* compressor)
    {
        {
            const std::lock_guard<std::mutex> lock(Mutex());
            std::vector<libdeflate_compressor*>& kept = Kept();
            if (kept.size() < kMostKept)
            {
                kept.push_back(compressor);
                return;
            }
        }
        libdeflate_free_compressor(compressor);
    }

    // How many compressors wait now.
    static size_t Count()
    {
        const std::lock_guard<std::mutex> lock(Mutex());
        return Kept().size();
    }

private:
    // As many as a run's report threads use at once.
    static constexpr size_t kMostKept = 4;

    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // Never destroyed: nothing but memory, which the process's exit hands
    // back; a package written during the exit still finds it.
    static std::vector<libdeflate_compressor*>& Kept()
    {
        static auto* kept = new std::vector<libdeflate_compressor*>;
        return *kept;
    }
};

// The fastest level's compressor, taken when a part first needs it and
// given back for the next package when this one is done.
class CPartCompressor
{
public:
    CPartCompressor() = default;
    CPartCompressor(const CPartCompressor&) = delete;
    CPartCompressor& operator=(const CPartCompressor&) = delete;
    ~CPartCompressor()
    {
        if (m_compressor)
            CKeptCompressors::Give(m_compressor);
    }

    // The bytes' raw deflate stream into `stream` (its length in `length`);
    // false when the compressor or the room cannot be had.
    bool Deflate(std::string_view bytes, std::unique_ptr<char[]>& stream, size_t& length)
    {
        if (!Ready())
            return false;
        const size_t bound = libdeflate_deflate_compress_bound(m_compressor, bytes.size());
        stream.reset(new (std::nothrow) char[bound]);
        if (!stream)
            return false;
        length = libdeflate_deflate_compress(m_compressor, bytes.data(), bytes.size(), stream.get(), bound);
        return length > 0;
    }

    // The most bytes the stream of `size` bytes can take; 0 when no
    // compressor can be had.
    size_t Bound(size_t size) { return Ready() ? libdeflate_deflate_compress_bound(m_compressor, size) : 0; }
    // The stream into the room at `to` (of at least Bound bytes); its length.
    size_t DeflateInto(std::string_view bytes, char* to, size_t room)
    {
        return libdeflate_deflate_compress(m_compressor, bytes.data(), bytes.size(), to, room);
    }

private:
    bool Ready() { return m_compressor || (m_compressor = CKeptCompressors::Take()); }

    libdeflate_compressor* m_compressor = nullptr;
};

// A part handed to the library as a deflate stream it copies as it stands
// (its method, sizes and checksum given with it): a stream deflated ahead,
// or the part's bytes deflated here when the library first asks for the
// part, the stream let go once the library has copied it (one part's stream
// held at a time). The library's own deflate sets zlib up for every part (a
// hash table of 128 KB cleared), which for the few small parts of a report's
// workbook cost more than their compression; libdeflate compresses a buffer
// whole for a fraction of that.
struct CDeflatedSource
{
    const CDeflatedPart* ahead = nullptr;
    const std::string* bytes = nullptr;
    CPartCompressor* compressor = nullptr;
    std::unique_ptr<char[]> stream; // the stream deflated here, while the library copies it
    size_t compressed = 0;
    uint32_t crc = 0;
    bool counted = false; // the sizes and checksum of the stream deflated here are known
    uint64_t offset = 0;
    zip_error_t error;

    // The stream deflated here (again, when it was let go); false when it
    // cannot be had.
    bool Deflate()
    {
        if (ahead || stream)
            return true;
        if (!compressor->Deflate(*bytes, stream, compressed))
        {
            stream.reset();
            zip_error_set(&error, ZIP_ER_MEMORY, 0);
            return false;
        }
        if (!counted)
            crc = static_cast<uint32_t>(libdeflate_crc32(0, bytes->data(), bytes->size()));
        counted = true;
        return true;
    }
    const char* Data() const { return ahead ? ahead->stream.data() : stream.get(); }
    uint64_t Compressed() const { return ahead ? ahead->stream.size() : compressed; }
};

// The general-purpose flag bits of a part deflated at the fast level, as the
// library sets them for its own compression at level 1.
constexpr zip_uint16_t kFastDeflateFlags = 0x04;
constexpr zip_uint16_t kDeflateLevelMask = 0x06;

// Parts above this size are left to the library's own deflate, which streams
// them: zlib's setting up is small beside their compression, and a stream
// deflated here would be held whole beside the part.
constexpr size_t kLargestPartDeflatedHere = size_t{4} << 20;

zip_int64_t ReadDeflatedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<CDeflatedSource*>(state);
    switch (command)
    {
    case ZIP_SOURCE_OPEN:
        if (!source->Deflate())
            return -1;
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ:
    {
        const uint64_t n = std::min<uint64_t>(length, source->Compressed() - source->offset);
        if (n > 0)
            std::memcpy(data, source->Data() + source->offset, n);
        source->offset += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        source->stream.reset(); // copied; its sizes and checksum are kept
        return 0;
    case ZIP_SOURCE_STAT:
    {
        if (!source->ahead && !source->counted && !source->Deflate())
            return -1;
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = source->ahead ? source->ahead->size : source->bytes->size();
        st->comp_size = source->Compressed();
        st->crc = source->ahead ? source->ahead->crc : source->crc;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->valid |=
            ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        return sizeof(*st);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
    {
        if (length < sizeof(zip_file_attributes_t))
        {
            zip_error_set(&source->error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto* attributes = static_cast<zip_file_attributes_t*>(data);
        attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        attributes->general_purpose_bit_flags = kFastDeflateFlags;
        attributes->general_purpose_bit_mask = kDeflateLevelMask;
        return 0;
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_SUPPORTS) |
               ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_GET_FILE_ATTRIBUTES);
    default: zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// The container's fields of a part as libzip writes them for a part handed
// to it deflated (the stream's sizes and checksum given with it): no extra
// fields, no data descriptor, the entry made on Unix by format 6.3, as a
// regular file that all may read and write.
constexpr uint16_t kVersionNeeded = 20;       // deflate
constexpr uint16_t kVersionNeededStored = 10; // stored
constexpr uint16_t kVersionMadeBy = (3 << 8) | 63;
constexpr uint32_t kExternalAttributes = 0100666u << 16;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndRecordSize = 22;

void PutLe16(char* at, uint16_t value)
{
    at[0] = static_cast<char>(value & 0xff);
    at[1] = static_cast<char>(value >> 8);
}

void PutLe32(char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// The local time in the container's two-second form (its date from 1980).
void DosTime(std::time_t now, uint16_t& time, uint16_t& date)
{
    std::tm local{};
    localtime_r(&now, &local);
    if (local.tm_year < 80)
        local.tm_year = 80;
    date = static_cast<uint16_t>(((local.tm_year - 80) << 9) + ((local.tm_mon + 1) << 5) + local.tm_mday);
    time = static_cast<uint16_t>((local.tm_hour << 11) + (local.tm_min << 5) + (local.tm_sec >> 1));
}

// A part's place in the package: its method, its stream's checksum and
// sizes, and where its local header starts.
struct CEntry
{
    bool stored;
    uint32_t crc, compressed, size, offset;
};

// The fields a part's local header and its central directory entry share,
// in the same order: the version needed, the flags, the method, the time and
// date, the checksum, the two sizes and the name's length (26 bytes). A part
// stored as it stands needs the container's first version and has no
// compression level's flags.
void PutEntryFields(char* at, const CEntry& entry, uint16_t time, uint16_t date, size_t nameLength)
{
    PutLe16(at, entry.stored ? kVersionNeededStored : kVersionNeeded);
    PutLe16(at + 2, entry.stored ? 0 : kFastDeflateFlags);
    PutLe16(at + 4, entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
    PutLe16(at + 6, time);
    PutLe16(at + 8, date);
    PutLe32(at + 10, entry.crc);
    PutLe32(at + 14, entry.compressed);
    PutLe32(at + 18, entry.size);
    PutLe16(at + 22, static_cast<uint16_t>(nameLength));
}

// A package of parts all held whole (up to the size deflated here) or
// deflated ahead, written here byte for byte as libzip writes it, each part's
// stream deflated straight into its place: the container of a report's
// workbook is a few hundred bytes of headers, which libzip made through its
// sources, a write buffer and seeks back to each local header. False for a
// package of any other part, a name beyond ASCII, a name given twice or one
// that needs the container's 64-bit form: libzip writes those.
bool ZipHeldParts(const std::vector<CPackagePart>& parts, std::string& out)
{
    if (parts.size() >= 0xffff)
        return false;
    std::vector<std::string_view> names;
    names.reserve(parts.size());
    for (const CPackagePart& part : parts)
    {
        if (part.reader ||
            (!part.deflated && (!part.bytes || (!part.stored && part.bytes->size() > kLargestPartDeflatedHere))) ||
            part.name.empty() || part.name.size() >= 0xffff)
            return false;
        for (const char c : part.name)
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        names.push_back(part.name);
    }
    // A name given twice is one entry in libzip's package (the later part's).
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end())
        return false;
    uint16_t time = 0, date = 0;
    DosTime(std::time(nullptr), time, date);
    std::vector<CEntry> entries;
    entries.reserve(parts.size());
    CPartCompressor compressor;
    out.clear();
    // The package's room at once, the most its parts' streams can take: the
    // parts go in without the package's text being moved as it grows.
    size_t room = kEndRecordSize;
    for (const CPackagePart& part : parts)
    {
        size_t stream = 0;
        if (part.deflated)
            stream = part.deflated->stream.size();
        else if (part.stored)
            stream = part.bytes->size();
        else if ((stream = compressor.Bound(part.bytes->size())) == 0)
            return false;
        room += kLocalHeaderSize + kCentralHeaderSize + 2 * part.name.size() + stream;
    }
    out.reserve(room);
    const auto fail = [&out]
    {
        std::string().swap(out);
        return false;
    };
    for (const CPackagePart& part : parts)
    {
        const size_t at = out.size();
        CEntry entry{};
        entry.offset = static_cast<uint32_t>(at);
        const size_t data = at + kLocalHeaderSize + part.name.size();
        if (part.deflated)
        {
            if (part.deflated->size >= 0xffffffffu || part.deflated->stream.size() >= 0xffffffffu)
                return fail();
            out.resize(data);
            out += part.deflated->stream;
            entry.crc = part.deflated->crc;
            entry.compressed = static_cast<uint32_t>(part.deflated->stream.size());
            entry.size = static_cast<uint32_t>(part.deflated->size);
        }
        else if (part.stored)
        {
            const std::string_view bytes = *part.bytes;
            if (bytes.size() >= 0xffffffffu)
                return fail();
            out.resize(data);
            out += bytes;
            entry.stored = true;
            entry.crc = static_cast<uint32_t>(libdeflate_crc32(0, bytes.data(), bytes.size()));
            entry.compressed = static_cast<uint32_t>(bytes.size());
            entry.size = static_cast<uint32_t>(bytes.size());
        }
        else
        {
            const std::string_view bytes = *part.bytes;
            const size_t bound = compressor.Bound(bytes.size());
            if (bound == 0)
                return fail();
            out.resize(data + bound);
            const size_t length = compressor.DeflateInto(bytes, out.data() + data, bound);
            if (length == 0)
                return fail();
            out.resize(data + length);
            entry.crc = static_cast<uint32_t>(libdeflate_crc32(0, bytes.data(), bytes.size()));
            entry.compressed = static_cast<uint32_t>(length);
            entry.size = static_cast<uint32_t>(bytes.size());
        }
        if (out.size() >= 0xffffffffu)
            return fail();
        char* header = out.data() + at;
        PutLe32(header, 0x04034b50);
        PutEntryFields(header + 4, entry, time, date, part.name.size());
        PutLe16(header + 28, 0);
        std::memcpy(header + kLocalHeaderSize, part.name.data(), part.name.size());
        entries.push_back(entry);
    }
    const size_t directory = out.size();
    size_t directorySize = 0;
    for (const CPackagePart& part : parts)
        directorySize += kCentralHeaderSize + part.name.size();
    if (directory + directorySize >= 0xffffffffu)
        return fail();
    out.resize(directory + directorySize + kEndRecordSize);
    char* at = out.data() + directory;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const CEntry& entry = entries[i];
        const std::string& name = parts[i].name;
        PutLe32(at, 0x02014b50);
        PutLe16(at + 4, kVersionMadeBy);
        PutEntryFields(at + 6, entry, time, date, name.size());
        std::memset(at + 30, 0, 8); // no extra field, comment, disk or internal attributes
        PutLe32(at + 38, kExternalAttributes);
        PutLe32(at + 42, entry.offset);
        std::memcpy(at + kCentralHeaderSize, name.data(), name.size());
        at += kCentralHeaderSize + name.size();
    }
    PutLe32(at, 0x06054b50);
    PutLe32(at + 4, 0); // this disk, the directory's disk
    PutLe16(at + 8, static_cast<uint16_t>(parts.size()));
    PutLe16(at + 10, static_cast<uint16_t>(parts.size()));
    PutLe32(at + 12, static_cast<uint32_t>(directorySize));
    PutLe32(at + 16, static_cast<uint32_t>(directory));
    PutLe16(at + 20, 0);
    return true;
}

} // namespace

bool ZipPackageParts(const std::vector<std::pair<std::string, const std::string*>>& parts, std::string& out,
                     std::string& error)
{
    std::vector<CPackagePart> whole;
    for (const auto& [name, bytes] : parts)
        whole.push_back({name, bytes, nullptr});
    return ZipPackageParts(whole, out, error);
}

bool ZipPackageParts(const std::vector<CPackagePart>& parts, std::string& out, std::string& error)
{
    return ZipHeldParts(parts, out) || ZipPackagePartsByLibrary(parts, out, error);
}

bool ZipPackagePartsByLibrary(const std::vector<CPackagePart>& parts, std::string& out, std::string& error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!src)
    {
        error = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    zip_source_keep(src);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &ze);
    if (!z)
    {
        error = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        zip_source_free(src);
        return false;
    }
    zip_error_fini(&ze);
    bool ok = true;
    CPartCompressor compressor;
    for (const CPackagePart& part : parts)
    {
        zip_source_t* s = nullptr;
        bool deflated = false;
        if (part.reader)
        {
            std::unique_ptr<CReaderSource> source(new CReaderSource{part.reader, {}});
            zip_error_init(&source->error);
            s = zip_source_function(z, ReadPartSource, source.get());
            if (s)
                source.release(); // libzip's now: ZIP_SOURCE_FREE ends it
            else
                zip_error_fini(&source->error);
        }
        else if (part.deflated || (!part.stored && part.bytes->size() <= kLargestPartDeflatedHere))
        {
            auto source = std::make_unique<CDeflatedSource>();
            source->ahead = part.deflated;
            source->bytes = part.bytes;
            source->compressor = &compressor;
            zip_error_init(&source->error);
            s = zip_source_function(z, ReadDeflatedSource, source.get());
            if (s)
            {
                source.release(); // libzip's now: ZIP_SOURCE_FREE ends it
                deflated = true;
            }
            else
                zip_error_fini(&source->error);
        }
        else
            s = zip_source_buffer(z, part.bytes->data(), part.bytes->size(), 0);
        const zip_int64_t index = s ? zip_file_add(z, part.name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0)
        {
            if (s)
                zip_source_free(s);
            error = zip_strerror(z);
            ok = false;
            break;
        }
        // Every part not stored is deflated at the fastest level: a save
        // writes every part again, and the library's default (its best
        // compression) costs several times as long for a package a few per
        // cent smaller; a run writes many small workbooks. A part deflated
        // here keeps its stream.
        if (part.stored && !part.reader && !part.deflated)
            zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        else if (!deflated)
            zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    if (!ok)
    {
        zip_discard(z);
        zip_source_free(src);
        return false;
    }
    if (zip_close(z) != 0)
    {
        error = zip_strerror(z);
        zip_discard(z);
        zip_source_free(src);
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(src, &st) != 0 || zip_source_open(src) != 0)
    {
        error = "the package could not be read back";
        zip_source_free(src);
        return false;
    }
    out.resize(static_cast<size_t>(st.size));
    zip_int64_t got = st.size ? zip_source_read(src, out.data(), st.size) : 0;
    zip_source_close(src);
    zip_source_free(src);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
    {
        error = "the package could not be read back";
        return false;
    }
    return true;
}

size_t KeptPackageCompressors()
{
    return CKeptCompressors::Count();
}

bool DeflatePackagePart(std::string_view bytes, CDeflatedPart& part)
{
    CPartCompressor compressor;
    std::unique_ptr<char[]> stream;
    size_t length = 0;
    if (!compressor.Deflate(bytes, stream, length))
        return false;
    part.stream.assign(stream.get(), length);
    part.size = bytes.size();
    part.crc = static_cast<uint32_t>(libdeflate_crc32(0, bytes.data(), bytes.size()));
    return true;
}

std::string EscapePackageText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        bool escape = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
                      (c == '_' && i + 6 < utf8.size() && utf8[i + 1] == 'x' && utf8[i + 6] == '_' &&
                       std::isxdigit(static_cast<unsigned char>(utf8[i + 2])) &&
                       std::isxdigit(static_cast<unsigned char>(utf8[i + 3])) &&
                       std::isxdigit(static_cast<unsigned char>(utf8[i + 4])) &&
                       std::isxdigit(static_cast<unsigned char>(utf8[i + 5])));
        if (escape)
        {
            char buf[10];
            std::snprintf(buf, sizeof buf, "_x%04X_", c);
            out += buf;
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}
