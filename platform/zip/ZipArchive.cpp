/*
 * Writes ZIP archives through libzip and reads, verifies and extracts them, reporting the outcome
 * as a ZipStatus. Writing checks the sources, queues them and does the real work when the archive
 * is closed. Reading needs an open CZipReader, whose entry list runs parallel to libzip's own
 * indices. ReadEntry, Verify and ExtractZipArchive share one streaming loop and differ in the sink
 * that receives the bytes. Extraction plans every target, inflates into temporaries and renames at
 * the end, so a failure before the renames leaves existing targets untouched.
 */
#include "platform/zip/ZipArchive.h"

#include <zip.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

constexpr size_t kBufferSize = 1 << 18;

ZipStatus Fail(int code, const std::string& name, const std::string& reason)
{
    return ZipStatus{code, name, reason};
}

// zip_open hands back a bare code and no archive to ask, so a short-lived error object turns it
// into words. The text is copied before zip_error_fini, which may free it.
std::string ErrorText(int zipError)
{
    zip_error_t error;
    zip_error_init_with_code(&error, zipError);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// With encryption, a wrong key and damaged data show the same symptoms, so both get the password
// result.
ZipStatus WrongPasswordOrDamaged(const ZipEntryInfo& entry)
{
    return Fail(ZIP_RESULT_PASSWORD, entry.name, "the password is wrong or the entry is damaged");
}

// The result of a failed open or read of an entry.
ZipStatus EntryFailure(zip_error_t* error, const ZipEntryInfo& entry)
{
    const int code = zip_error_code_zip(error);
    const std::string why = zip_error_strerror(error);
    if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
        return Fail(ZIP_RESULT_PASSWORD, entry.name, "the password is missing or wrong");
    // The traditional encryption checks one byte of the password only, so
    // about one wrong password in 256 gets past it and the entry decrypts to
    // noise: its compressed data fails to inflate or its checksum fails.
    if (entry.encrypted && (code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA))
        return WrongPasswordOrDamaged(entry);
    // Reached with ZIP_ER_CRC by unencrypted entries only; encrypted ones were answered above.
    if (code == ZIP_ER_CRC)
        return Fail(ZIP_RESULT_CRC, entry.name, "the entry is damaged (checksum error)");
    return Fail(ZIP_RESULT_READ, entry.name, "the entry cannot be read (" + why + ")");
}

// An entry whose data does not match what its header declares.
ZipStatus DataMismatch(const ZipEntryInfo& entry, const char* reason)
{
    if (entry.encrypted)
        return WrongPasswordOrDamaged(entry);
    return Fail(ZIP_RESULT_CRC, entry.name, reason);
}

struct ProgressState
{
    IZipProgress* progress;
    std::string text;
};

// Called by libzip from inside zip_close, with `done` between 0 and 1. Adding 0.5 rounds to the
// nearest percent: 0.126 becomes 13.1 and is reported as 13, not 12.
void OnWriteProgress(zip_t*, double done, void* state)
{
    auto* s = static_cast<ProgressState*>(state);
    if (s->progress)
        s->progress->OnMajorStep(s->text, static_cast<int>(done * 100.0 + 0.5));
}

} // namespace

std::string ZipStatus::Text() const
{
    if (name.empty())
        return reason;
    return reason + ": " + name;
}

// Copies each run of characters between slashes and puts one "/" before all but the first, so
// doubled and trailing slashes vanish too: "//home//p/" gives "home/p", and "/" alone gives an
// empty name.
std::string ZipEntryNameOfPath(const std::string& absolutePath)
{
    std::string name;
    size_t i = 0;
    while (i < absolutePath.size())
    {
        while (i < absolutePath.size() && absolutePath[i] == '/')
            ++i;
        // Without a further slash find returns npos, which min turns into the end of the string.
        const size_t end = std::min(absolutePath.find('/', i), absolutePath.size());
        if (end > i)
        {
            if (!name.empty())
                name += '/';
            name.append(absolutePath, i, end - i);
        }
        i = end;
    }
    return name;
}

// Returns the first reason found. Writing and extracting both call it, so WriteZipArchive stores
// no name that extraction would refuse here.
std::string CheckZipEntryName(const std::string& name)
{
    if (name.empty())
        return "the entry has no name";
    if (name.find('\0') != std::string::npos)
        return "the entry's name holds a NUL character";
    // A line break or an escape sequence in a name would turn a listing or
    // a message that shows it into something else.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "the entry's name holds a control character";
    // PATH_MAX counts the terminating NUL, hence >= here; NAME_MAX does not, hence > below.
    if (name.size() >= PATH_MAX)
        return "the entry's name is longer than a path may be";
    if (name[0] == '/' || name[0] == '\\')
        return "the entry's name is an absolute path";
    // Any first character followed by a colon is taken for a drive, so "a:b" is refused like
    // "C:x".
    if (name.size() >= 2 && name[1] == ':')
        return "the entry's name begins with a drive";
    size_t i = 0;
    // With <= the empty part after a trailing separator is visited too: for "a/" the second start
    // is 2, where substr is still valid, and the next one, 3, ends the loop.
    while (i <= name.size())
    {
        // A backslash separates parts as well, so "a\..\b" is refused like "a/../b". Whole parts
        // are compared, so "..a" passes.
        const size_t end = std::min(name.find_first_of("/\\", i), name.size());
        const std::string part = name.substr(i, end - i);
        if (part == "..")
            return "the entry's name climbs out of its folder (\"..\")";
        if (part.size() > NAME_MAX)
            return "a part of the entry's name is longer than a file name may be";
        i = end + 1;
    }
    return std::string();
}

ZipStatus WriteZipArchive(const std::string& archivePath, const std::vector<ZipWriteItem>& items,
                          const std::string& password, IZipProgress* progress)
{
    // symlink_status looks at the name itself, so even a link whose destination is gone counts as
    // an existing archive.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(archivePath, ec)))
        return Fail(ZIP_RESULT_EXISTS, archivePath, "the archive exists already");
    // All items are checked before the archive is opened, so a bad one is reported with nothing
    // created. stat follows links: a link to a regular file passes.
    for (const ZipWriteItem& item : items)
    {
        struct stat st;
        if (stat(item.sourcePath.c_str(), &st) != 0)
            return Fail(ZIP_RESULT_MISSING, item.sourcePath, std::string("cannot archive (") + strerror(errno) + ")");
        if (!S_ISREG(st.st_mode))
            return Fail(ZIP_RESULT_MISSING, item.sourcePath, "cannot archive (not a regular file)");
        if (access(item.sourcePath.c_str(), R_OK) != 0)
            return Fail(ZIP_RESULT_MISSING, item.sourcePath, std::string("cannot archive (") + strerror(errno) + ")");
        const std::string why = CheckZipEntryName(item.entryName);
        if (!why.empty())
            return Fail(ZIP_RESULT_REFUSED, item.entryName, why);
    }

    int error = 0;
    zip_t* zip = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!zip)
        return Fail(ZIP_RESULT_WRITE, archivePath, "cannot write the archive (" + ErrorText(error) + ")");
    // Frees the archive without writing it. Callers pass the zip_strerror text as a finished
    // string, built before zip_discard frees the archive that owns it.
    auto discard = [&](const std::string& name, const std::string& why)
    {
        zip_discard(zip);
        return Fail(ZIP_RESULT_WRITE, name, why);
    };
    for (const ZipWriteItem& item : items)
    {
        // This only names the file, from offset 0 to its end (-1). The data is read during
        // zip_close, so the sources must stay in place until then.
        zip_source_t* source = zip_source_file(zip, item.sourcePath.c_str(), 0, -1);
        if (!source)
            return discard(item.sourcePath, std::string("cannot archive (") + zip_strerror(zip) + ")");
        // On success the archive owns the source; on failure it still belongs to this function,
        // hence the zip_source_free. Without ZIP_FL_OVERWRITE, a second item with the same entry
        // name fails here.
        const zip_int64_t index = zip_file_add(zip, item.entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            zip_source_free(source);
            return discard(item.entryName, std::string("cannot add the entry (") + zip_strerror(zip) + ")");
        }
        if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) != 0)
            return discard(item.entryName, std::string("cannot compress the entry (") + zip_strerror(zip) + ")");
        if (!password.empty() &&
            zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password.c_str()) != 0)
            return discard(item.entryName, std::string("cannot encrypt the entry (") + zip_strerror(zip) + ")");
    }
    // Must outlive zip_close, which makes the callbacks. As a local it needs no free function,
    // hence the nullptr below.
    ProgressState state{progress, archivePath};
    if (progress)
        zip_register_progress_callback_with_state(zip, 0.01, OnWriteProgress, nullptr, &state);
    // Compression, encryption and writing happen here. A failed zip_close leaves the archive open,
    // so it still has to be discarded.
    if (zip_close(zip) != 0)
        return discard(archivePath, std::string("cannot write the archive (") + zip_strerror(zip) + ")");
    return ZipStatus();
}

// Keeps the libzip type out of the header. A null `zip` means the reader is closed.
struct CZipReader::Impl
{
    zip_t* zip = nullptr;
};

CZipReader::CZipReader() : m_impl(std::make_unique<Impl>()) {}

CZipReader::~CZipReader()
{
    Close();
}

// A reader has no changes to store, so the archive is discarded. Resetting the pointer makes a
// second Close harmless; references to elements of Entries() end here.
void CZipReader::Close()
{
    if (m_impl->zip)
        zip_discard(m_impl->zip);
    m_impl->zip = nullptr;
    m_entries.clear();
}

bool CZipReader::IsOpen() const
{
    return m_impl->zip != nullptr;
}

// Closes first, so after a failure the reader is closed and empty rather than still on the
// previous archive. ZIP_CHECKCONS adds libzip's stricter consistency checks at open.
ZipStatus CZipReader::Open(const std::string& archivePath)
{
    Close();
    int error = 0;
    zip_t* zip = zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
    {
        if (error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS)
            return Fail(ZIP_RESULT_OPEN, archivePath, "not a ZIP archive, or a damaged one");
        return Fail(ZIP_RESULT_OPEN, archivePath, "cannot open the archive (" + ErrorText(error) + ")");
    }
    // Stored before the loop so that Close can free it when an entry fails.
    m_impl->zip = zip;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // One element is added per libzip entry, so m_entries[i] describes entry i. The read calls use
    // one index for both; skipping an entry here would break that.
    for (zip_int64_t i = 0; i < count; ++i)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
        {
            // Copied, because Close frees the archive that owns the text.
            const std::string why = zip_strerror(zip);
            Close();
            return Fail(ZIP_RESULT_OPEN, archivePath, "cannot read the archive's directory (" + why + ")");
        }
        ZipEntryInfo e;
        e.name = st.name;
        e.size = st.size;
        e.compressedSize = st.comp_size;
        e.crc = st.crc;
        e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        e.directory = !e.name.empty() && e.name.back() == '/';
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // For entries made on Unix the upper 16 bits hold the file mode: 0xA1FF0000 shifts down to
        // 0120777, whose type bits are S_IFLNK. For other systems the bits are not read as a mode.
        if (zip_file_get_external_attributes(zip, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX)
            e.symlink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
        m_entries.push_back(std::move(e));
    }
    return ZipStatus();
}

// Compares exactly, case included; of several entries with the same name the first is found.
long CZipReader::Find(const std::string& name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return static_cast<long>(i);
    return -1;
}

namespace
{

// Streams one entry to `sink`; the checksum is checked at its end.
template <class Sink>
ZipStatus ReadEntryData(zip_t* zip, long index, const ZipEntryInfo& entry, const std::string& password, Sink&& sink)
{
    // An empty password means none: an encrypted entry then fails to open, and EntryFailure turns
    // that into the password result.
    zip_file_t* file = password.empty()
                           ? zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0)
                           : zip_fopen_index_encrypted(zip, static_cast<zip_uint64_t>(index), 0, password.c_str());
    if (!file)
        return EntryFailure(zip_get_error(zip), entry);
    // One byte more than declared, up to kBufferSize, so that surplus data can show in the same
    // read: an entry declaring 10 bytes gets 11, an empty one gets 1.
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(kBufferSize, entry.size + 1)));
    uint64_t total = 0;
    for (;;)
    {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0)
        {
            // The error belongs to `file`, so it is turned into a status before zip_fclose.
            ZipStatus failed = EntryFailure(zip_file_get_error(file), entry);
            zip_fclose(file);
            return failed;
        }
        if (n == 0)
            break;
        total += static_cast<uint64_t>(n);
        // Tested before the sink sees the chunk, so no sink receives more than entry.size bytes.
        // The callers' size limits look at the declared size and depend on this.
        if (total > entry.size)
        {
            zip_fclose(file);
            return DataMismatch(entry, "the entry holds more data than it declares");
        }
        if (!sink(buffer.data(), static_cast<size_t>(n)))
        {
            zip_fclose(file);
            return Fail(ZIP_RESULT_WRITE, entry.name, std::string("cannot write the entry (") + strerror(errno) + ")");
        }
    }
    // Closing can still report an error, as a plain code, so an error object is built around it
    // for EntryFailure.
    const int closed = zip_fclose(file);
    if (closed != 0)
    {
        zip_error_t error;
        zip_error_init_with_code(&error, closed);
        ZipStatus failed = EntryFailure(&error, entry);
        zip_error_fini(&error);
        return failed;
    }
    // Only a shortfall can remain here, since a surplus returns inside the loop.
    if (total != entry.size)
        return DataMismatch(entry, "the entry is shorter than it declares");
    return ZipStatus();
}

} // namespace

ZipStatus CZipReader::ReadEntry(long index, const std::string& password, uint64_t maxSize, std::string& data)
{
    // Cleared here and again on failure, so the caller gets the whole content or nothing.
    data.clear();
    // The sign is tested before the cast, so the -1 of an unsuccessful Find ends here.
    if (!m_impl->zip || index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return Fail(ZIP_RESULT_MISSING, std::string(), "no such entry");
    const ZipEntryInfo& entry = m_entries[static_cast<size_t>(index)];
    // Comparing the declared size first also keeps the reserve below within the caller's cap.
    if (entry.size > maxSize)
        return Fail(ZIP_RESULT_TOO_LARGE, entry.name, "the entry is larger than allowed");
    data.reserve(static_cast<size_t>(entry.size));
    ZipStatus status = ReadEntryData(m_impl->zip, index, entry, password,
                                     [&](const char* p, size_t n)
                                     {
                                         data.append(p, n);
                                         return true;
                                     });
    if (!status.Ok())
        data.clear();
    return status;
}

ZipStatus CZipReader::Verify(const std::string& password, IZipProgress* progress)
{
    if (!m_impl->zip)
        return Fail(ZIP_RESULT_OPEN, std::string(), "the archive is not open");
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        // Folder entries are passed over but still count in the percentage: with 8 entries, index
        // 2 reports 25 and index 7 reports 87.
        if (m_entries[i].directory)
            continue;
        if (progress)
            progress->OnMinorStep(m_entries[i].name, static_cast<int>(i * 100 / m_entries.size()));
        // The sink drops the bytes; ReadEntryData does the inflating and checking. The first bad
        // entry ends the call.
        ZipStatus status = ReadEntryData(m_impl->zip, static_cast<long>(i), m_entries[i], password,
                                         [](const char*, size_t) { return true; });
        if (!status.Ok())
            return status;
    }
    return ZipStatus();
}

namespace
{

// Compares part by part, so "/a/bc" is not within "/a/b", which a prefix test on the strings would
// accept. The root itself counts as within.
bool IsWithin(const fs::path& path, const fs::path& root)
{
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p)
    {
        if (r->empty())
            continue; // a trailing separator
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

// The folder made absolute, with the links of its existing part resolved.
fs::path Resolved(const fs::path& path)
{
    // Parts that do not exist yet are kept behind the resolved ones: with "/data" linked to
    // "/mnt/d", "/data/new/x" gives "/mnt/d/new/x". Roots and targets both pass through here, so
    // they compare in the same form.
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path, ec).lexically_normal() : resolved;
}

// Follows one file through extraction for rollBack: `temporary` is set only between mkstemp and
// the rename, `placed` only after it.
struct PlannedFile
{
    long index;
    fs::path target;
    fs::path temporary;
    bool existed = false; // the target was there before (the caller let it be replaced)
    bool placed = false;
};

} // namespace

ZipStatus ExtractZipArchive(CZipReader& reader, const ZipExtractRequest& request, std::vector<std::string>* written)
{
    if (written)
        written->clear();
    zip_t* zip = reader.m_impl->zip;
    if (!zip)
        return Fail(ZIP_RESULT_OPEN, std::string(), "the archive is not open");
    const std::vector<ZipEntryInfo>& entries = reader.Entries();
    std::vector<fs::path> roots;
    for (const std::string& root : request.roots)
        roots.push_back(Resolved(root));

    // Decide every entry's place before anything is written.
    std::vector<PlannedFile> files;
    std::vector<fs::path> folders;
    uint64_t totalBytes = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const ZipEntryInfo& e = entries[i];
        // The name and link checks come before targetOf, so a refused entry fails the whole call
        // even if the request would have skipped it.
        const std::string why = CheckZipEntryName(e.name);
        if (!why.empty())
            return Fail(ZIP_RESULT_REFUSED, e.name, why);
        if (e.symlink)
            return Fail(ZIP_RESULT_REFUSED, e.name, "the entry is a symbolic link");
        const std::string target = request.targetOf ? request.targetOf(e.name) : std::string();
        if (target.empty())
            continue;
        const fs::path place = fs::path(target).lexically_normal();
        // Serves only the comparison with the roots; writing uses `place`. Without any root, every
        // entry that has a target is refused.
        const fs::path resolved = Resolved(place);
        bool inside = false;
        for (const fs::path& root : roots)
            inside = inside || IsWithin(resolved, root);
        if (!inside || !place.is_absolute())
            return Fail(ZIP_RESULT_REFUSED, e.name, "the entry would be written outside its destination");
        if (e.directory)
        {
            folders.push_back(place);
            continue;
        }
        if (e.size > request.maxEntrySize)
            return Fail(ZIP_RESULT_TOO_LARGE, e.name, "the entry is larger than allowed");
        std::error_code ec;
        // This is the status of the name itself: a link counts as an existing file, even one to a
        // folder, and the later rename replaces the link, not its destination.
        const fs::file_status status = fs::symlink_status(place, ec);
        if (fs::exists(status))
        {
            if (fs::is_directory(status))
                return Fail(ZIP_RESULT_EXISTS, place.string(), "a folder stands where the file goes");
            if (!request.mayReplace || !request.mayReplace(place.string()))
                return Fail(ZIP_RESULT_EXISTS, place.string(), "the file exists already");
        }
        files.push_back(PlannedFile{static_cast<long>(i), place, fs::path(), fs::exists(status), false});
        totalBytes += e.size;
    }

    // The whole of what is written must fit: a restore that fills the disk
    // half-way fails late and leaves the disk full for everything else.
    if (!roots.empty() && totalBytes > 0)
    {
        std::error_code ec;
        // The root may not exist yet, so its nearest existing parent is asked: "/data" for
        // "/data/new/x" when only "/data" is there. The climb stops at "/", which is its own
        // parent.
        fs::path existing = roots.front();
        while (!existing.empty() && !fs::exists(existing, ec) && existing != existing.parent_path())
            existing = existing.parent_path();
        // When the free space cannot be determined the check is skipped, and a full disk shows up
        // as a write failure.
        const fs::space_info space = fs::space(existing, ec);
        if (!ec && totalBytes > space.available)
            return Fail(ZIP_RESULT_TOO_LARGE, roots.front().string(),
                        "the archive holds " + std::to_string(totalBytes) + " bytes, more than the " +
                            std::to_string(space.available) + " bytes free at its destination");
    }

    // Whatever this call made goes again when it fails.
    std::vector<fs::path> madeFolders;
    // Climbs from the folder to the first existing parent, then creates downwards: with only "/r"
    // there, "/r/a/b" collects "/r/a/b" and "/r/a" and makes them in reverse.
    auto makeFolder = [&](const fs::path& folder) -> bool
    {
        std::vector<fs::path> missing;
        std::error_code ec;
        for (fs::path p = folder; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path())
        {
            missing.push_back(p);
            if (p == p.parent_path())
                break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        {
            // EEXIST is accepted because a target may end in a separator: "/r/a/" lists both
            // "/r/a/" and "/r/a", and the second mkdir finds the folder made by the first.
            if (mkdir(it->c_str(), 0777) != 0 && errno != EEXIST)
                return false;
            madeFolders.push_back(*it);
        }
        return fs::is_directory(folder, ec);
    };
    // Works at any stage, as it acts on what each PlannedFile records. A file that replaced an
    // earlier one stays, since `existed` is set. Callers build the message first, before unlink
    // and rmdir can change errno.
    auto rollBack = [&](ZipStatus failed)
    {
        for (const PlannedFile& f : files)
        {
            if (!f.temporary.empty())
                unlink(f.temporary.c_str());
            if (f.placed && !f.existed)
                unlink(f.target.c_str());
        }
        // Reverse order removes children before their parents. rmdir fails on a folder that is not
        // empty, so one holding other files stays.
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
            rmdir(it->c_str());
        return failed;
    };

    for (const fs::path& folder : folders)
        if (!makeFolder(folder))
            return rollBack(Fail(ZIP_RESULT_WRITE, folder.string(),
                                 std::string("cannot make the folder (") + strerror(errno) + ")"));

    uint64_t doneBytes = 0;
    for (PlannedFile& f : files)
    {
        const ZipEntryInfo& e = entries[static_cast<size_t>(f.index)];
        if (!makeFolder(f.target.parent_path()))
            return rollBack(Fail(ZIP_RESULT_WRITE, f.target.parent_path().string(),
                                 std::string("cannot make the folder (") + strerror(errno) + ")"));
        // The temporary sits in the target's own folder because rename cannot cross file systems.
        // mkstemp replaces the X's in place, so `pattern` then holds the real name.
        std::string pattern = (f.target.parent_path() / (".quor-unzip-XXXXXX")).string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            return rollBack(
                Fail(ZIP_RESULT_WRITE, f.target.string(), std::string("cannot write (") + strerror(errno) + ")"));
        // Recorded at once, so that rollBack removes the file on any later failure.
        f.temporary = pattern;
        if (request.progress)
        {
            // Percent of bytes finished before this entry: with files of 300 and 100 bytes the
            // second starts at 75. If all are empty, the test avoids a division by zero.
            request.progress->OnMajorStep(e.name, totalBytes ? static_cast<int>(doneBytes * 100 / totalBytes) : 100);
            request.progress->OnMinorStep(e.name, 0);
        }
        ZipStatus status = ReadEntryData(zip, f.index, e, request.password,
                                         [&](const char* p, size_t n)
                                         {
                                             while (n > 0)
                                             {
                                                 // write may take only part of the bytes or be
                                                 // interrupted by a signal, so the rest is offered
                                                 // again.
                                                 const ssize_t w = write(fd, p, n);
                                                 if (w < 0)
                                                 {
                                                     if (errno == EINTR)
                                                         continue;
                                                     return false;
                                                 }
                                                 p += w;
                                                 n -= static_cast<size_t>(w);
                                             }
                                             return true;
                                         });
        zip_stat_t st;
        zip_stat_init(&st);
        mode_t mode = 0644;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // The stored mode is used only for a regular file its owner can read and write. The mask
        // drops set-id bits and write access for others: 0100664 gives 0644, while 0100444 keeps
        // the default.
        if (zip_file_get_external_attributes(zip, static_cast<zip_uint64_t>(f.index), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX && S_ISREG((attributes >> 16)) && ((attributes >> 16) & 0600) == 0600)
            mode = (attributes >> 16) & 0755;
        // mkstemp creates the file with mode 0600, so the mode has to be set explicitly.
        fchmod(fd, mode);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(f.index), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME))
        {
            // Set after the last write, which would otherwise move the modification time again.
            const struct timespec times[2] = {{st.mtime, 0}, {st.mtime, 0}};
            futimens(fd, times);
        }
        // close can report a delayed write error. An earlier failure keeps its own reason, and the
        // descriptor is closed before any rollBack.
        if (close(fd) != 0 && status.Ok())
            status = Fail(ZIP_RESULT_WRITE, f.target.string(), std::string("cannot write (") + strerror(errno) + ")");
        if (!status.Ok())
            return rollBack(status);
        doneBytes += e.size;
    }
    // Starts only when every entry has been inflated and checked, so a damaged entry never
    // replaces a file.
    for (PlannedFile& f : files)
    {
        if (rename(f.temporary.c_str(), f.target.c_str()) != 0)
            return rollBack(
                Fail(ZIP_RESULT_WRITE, f.target.string(), std::string("cannot write (") + strerror(errno) + ")"));
        // The name no longer exists after the rename; from here rollBack goes by `placed`.
        f.temporary.clear();
        f.placed = true;
        if (written)
            written->push_back(f.target.string());
    }
    if (request.progress)
        request.progress->OnMajorStep(std::string(), 100);
    return ZipStatus();
}
