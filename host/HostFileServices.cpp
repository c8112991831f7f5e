#include "host/HostFileServices.h"

#include "platform/afx/Codepage.h"

#include "appcore/RunLog.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Environment.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Texts the engine passes NUL-terminated are read up to this many bytes.
constexpr std::size_t kMaxTerminatedText = 4096;

CString TerminatedText(const char* text)
{
    if (text == nullptr)
        return CString();
    std::size_t n = strnlen(text, kMaxTerminatedText);
    CString s(std::string(text, n));
    s.TrimRight(' ');
    return s;
}

void SetCell(int* cell, int value)
{
    if (cell != nullptr)
        *cell = value;
}

// The file system path of a program path; an existing file or folder is found
// whatever the case of its name parts.
std::string ResolveForFileSystem(const CString& path)
{
    CString resolved;
    ResolvePathNoCase(path, resolved);
    return PathToUtf8(resolved.IsEmpty() ? path : resolved);
}

struct Search
{
    std::vector<std::string> names; // in the order handed out
    std::size_t next = 0;
};

// The open files and searches of the engine, by id. Ids start at 1 and are
// never reused while the process runs, so a stale id finds nothing. A file
// the engine creates is written as a temporary file beside its target and
// takes the target's place when the engine closes it, so an engine call that
// fails half-way never leaves a half-written file where the old one was.
struct HandleTables
{
    std::map<QuorHandle, int> files;
    std::map<QuorHandle, std::unique_ptr<CAtomicFile>> created;
    std::map<QuorHandle, Search> searches;
    QuorHandle nextId = 1;

    QuorHandle NewId() { return nextId < 0x7fffffff ? nextId++ : kInvalidHostHandle; }
};

HandleTables& Handles()
{
    static HandleTables tables;
    return tables;
}

int FileOf(QuorHandle handle)
{
    auto& files = Handles().files;
    auto it = files.find(handle);
    if (it != files.end())
        return it->second;
    auto& created = Handles().created;
    auto c = created.find(handle);
    std::string err;
    return c == created.end() ? -1 : c->second->Descriptor(err);
}

QuorHandle KeepFile(int fd)
{
    QuorHandle id = Handles().NewId();
    if (id == kInvalidHostHandle)
    {
        ::close(fd);
        return kInvalidHostHandle;
    }
    Handles().files.emplace(id, fd);
    return id;
}

// Copies a found name into the 12-character field: at most 12 characters,
// a shorter name followed by NULs.
void CopyFoundName(char* name12, const std::string& utf8Name)
{
    if (name12 == nullptr)
        return;
    CString name = PathFromUtf8(utf8Name);
    std::memset(name12, 0, kFoundNameWidth);
    std::memcpy(name12, name.GetString(), std::min<std::size_t>(name.GetLength(), kFoundNameWidth));
}

bool LocalCalendarTime(std::time_t t, std::tm& out)
{
    return localtime_r(&t, &out) != nullptr;
}

} // namespace

std::uint16_t PackDosDate(int year, int month, int day)
{
    return static_cast<std::uint16_t>((year - 1980) * 512 + month * 32 + day);
}

std::uint16_t PackDosTime(int hour, int minute, int second)
{
    return static_cast<std::uint16_t>(hour * 2048 + minute * 32 + second / 2);
}

int CloseAllHostFileHandles()
{
    auto& h = Handles();
    int n = static_cast<int>(h.files.size() + h.created.size() + h.searches.size());
    for (auto& [id, fd] : h.files)
        ::close(fd);
    h.files.clear();
    // Files still being created were never finished: the old ones stay.
    h.created.clear();
    h.searches.clear();
    return n;
}

int CountOpenHostFileHandles()
{
    return static_cast<int>(Handles().files.size() + Handles().created.size() + Handles().searches.size());
}

extern "C"
{
    void HostGetFileInfo(const char* name, int width, int, std::uint32_t* size, std::uint16_t* dosDate,
                         std::uint16_t* dosTime, int* error)
    {
        SetCell(error, 1);
        CString path = engtext::FromField(name, width);
        if (path.IsEmpty())
            return;
        struct stat st
        {
        };
        if (::stat(ResolveForFileSystem(path).c_str(), &st) != 0)
            return;
        std::tm local{};
        if (!LocalCalendarTime(st.st_mtime, local))
            return;
        if (size != nullptr)
            *size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size) & 0xffffffffu);
        if (dosDate != nullptr)
            *dosDate = PackDosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        if (dosTime != nullptr)
            *dosTime = PackDosTime(local.tm_hour, local.tm_min, local.tm_sec);
        SetCell(error, 0);
    }

    void HostDirectoryExists(const char* name, int width, int, int* result)
    {
        CString path = engtext::FromField(name, width);
        struct stat st
        {
        };
        bool isDir = !path.IsEmpty() && ::stat(ResolveForFileSystem(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        SetCell(result, isDir ? 0 : 1);
    }

    void HostFindFirstFile(QuorHandle* search, const char* pattern, int width, char* name12, int* error)
    {
        if (search != nullptr)
            *search = kInvalidHostHandle;
        SetCell(error, 1);
        CString text = engtext::FromField(pattern, width);
        if (text.IsEmpty())
            return;
        // Folder part and name pattern; '\' and '/' both separate.
        int cut = std::max(text.ReverseFind('\\'), text.ReverseFind('/'));
        CString folder = cut >= 0 ? text.Left(cut + 1) : CString(".");
        CString namePattern = cut >= 0 ? text.Mid(cut + 1) : text;
        if (namePattern.IsEmpty())
            return;
        std::string dirPath = ResolveForFileSystem(folder);
        DIR* dir = ::opendir(dirPath.c_str());
        if (dir == nullptr)
            return;
        std::string patternUtf8 = PathToUtf8(namePattern);
        std::vector<std::pair<std::string, bool>> entries; // name, is a folder
        while (dirent* e = ::readdir(dir))
        {
            std::string n = e->d_name;
            if (n == "." || n == "..")
                continue;
            if (::fnmatch(patternUtf8.c_str(), n.c_str(), FNM_CASEFOLD) != 0)
                continue;
            struct stat st
            {
            };
            bool isDir = ::stat((dirPath + "/" + n).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            entries.emplace_back(n, isDir);
        }
        ::closedir(dir);
        std::sort(entries.begin(), entries.end());
        // The search starts at the first plain file; later entries are handed out
        // as they come, folders included.
        auto first = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return !e.second; });
        if (first == entries.end())
            return;
        Search s;
        for (auto it = first; it != entries.end(); ++it)
            s.names.push_back(it->first);
        QuorHandle id = Handles().NewId();
        if (id == kInvalidHostHandle)
            return;
        CopyFoundName(name12, s.names[0]);
        s.next = 1;
        Handles().searches.emplace(id, std::move(s));
        if (search != nullptr)
            *search = id;
        SetCell(error, 0);
    }

    int HostFindNextFile(QuorHandle search, char* name12, int* error)
    {
        auto& searches = Handles().searches;
        auto it = searches.find(search);
        if (it == searches.end() || it->second.next >= it->second.names.size())
        {
            SetCell(error, 1);
            return 1;
        }
        CopyFoundName(name12, it->second.names[it->second.next++]);
        SetCell(error, 0);
        return 0;
    }

    int HostFindClose(QuorHandle search)
    {
        return Handles().searches.erase(search) == 1 ? 0 : 1;
    }

    int HostSetCurrentDirectory(const char* path, int* error)
    {
        CString p = TerminatedText(path);
        CString resolved;
        if (!p.IsEmpty())
            ResolvePathNoCase(p, resolved);
        int failed = p.IsEmpty() || !SetCurrentDirectory(resolved.IsEmpty() ? p : resolved) ? 1 : 0;
        SetCell(error, failed);
        return failed;
    }

    int HostGetCurrentDirectory(char* buffer260, int* error)
    {
        CString dir = GetCurrentDirectory();
        int failed = dir.IsEmpty() || !engtext::ToTerminated(buffer260, kHostPathWidth, dir.GetString()) ? 1 : 0;
        if (failed && buffer260 != nullptr)
            buffer260[0] = '\0';
        SetCell(error, failed);
        return failed;
    }

    int HostGetDate(std::int16_t* year, std::int16_t* month, std::int16_t* day)
    {
        std::tm local{};
        bool ok = LocalCalendarTime(std::time(nullptr), local);
        if (year != nullptr)
            *year = static_cast<std::int16_t>(ok ? local.tm_year + 1900 : -1);
        if (month != nullptr)
            *month = static_cast<std::int16_t>(ok ? local.tm_mon + 1 : -1);
        if (day != nullptr)
            *day = static_cast<std::int16_t>(ok ? local.tm_mday : -1);
        return ok ? 0 : 1;
    }

    int HostGetTime(std::int16_t* hour, std::int16_t* minute, std::int16_t* second)
    {
        std::tm local{};
        bool ok = LocalCalendarTime(std::time(nullptr), local);
        if (hour != nullptr)
            *hour = static_cast<std::int16_t>(ok ? local.tm_hour : -1);
        if (minute != nullptr)
            *minute = static_cast<std::int16_t>(ok ? local.tm_min : -1);
        if (second != nullptr)
            *second = static_cast<std::int16_t>(ok ? local.tm_sec : -1);
        return ok ? 0 : 1;
    }

    int HostRenameFile(const char* oldPath, const char* newPath, int* result)
    {
        CString from = TerminatedText(oldPath);
        CString to = TerminatedText(newPath);
        std::string error;
        bool ok = !from.IsEmpty() && !to.IsEmpty() &&
                  MoveFileReplacing(ResolveForFileSystem(from), ResolveForFileSystem(to), error);
        SetCell(result, ok ? 0 : -1);
        return ok ? 0 : -1;
    }

    void HostGetEnvironmentVariable(const char* name12, char* buffer, int size)
    {
        CString name = engtext::FromField(name12, 12);
        CString value;
        if (name.IsEmpty() || !GetEnvironmentVariable(name, value) ||
            !engtext::ToTerminated(buffer, size, value.GetString()))
            engtext::ToTerminated(buffer, size, ""); // unset, or too long for the buffer: empty
    }

    int HostGetModuleFileName(char* buffer, int size)
    {
        char path[4096];
        ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (n <= 0 || !engtext::ToTerminated(buffer, size, PathFromUtf8(std::string_view(path, n)).GetString()))
        {
            engtext::ToTerminated(buffer, size, "");
            return 0;
        }
        return static_cast<int>(std::strlen(buffer));
    }

    void HostCreateFile(int, const char* name260, QuorHandle* handle, int* error)
    {
        if (handle != nullptr)
            *handle = kInvalidHostHandle;
        SetCell(error, 1);
        CString path = engtext::FromField(name260, kHostPathWidth);
        if (path.IsEmpty())
            return;
        auto file = std::make_unique<CAtomicFile>();
        std::string err;
        // Engine work files are rewritten often: the rename is atomic, a sync is not needed.
        file->SetSync(false);
        if (!file->Open(ResolveForFileSystem(path), err, 0666))
            return;
        QuorHandle id = Handles().NewId();
        if (id == kInvalidHostHandle)
            return;
        Handles().created.emplace(id, std::move(file));
        if (handle != nullptr)
            *handle = id;
        SetCell(error, 0);
    }

    void HostOpenFile(int mode, const char* name260, QuorHandle* handle, int* error)
    {
        if (handle != nullptr)
            *handle = kInvalidHostHandle;
        const int failure = mode == 0 ? 5 : 1;
        SetCell(error, failure);
        CString path = engtext::FromField(name260, kHostPathWidth);
        if (path.IsEmpty())
            return;
        int flags = 0;
        switch (mode)
        {
        case 0:
        case 64: flags = O_RDONLY; break;
        case 1: flags = O_WRONLY; break;
        case 2: flags = O_RDWR; break;
        default: flags = O_PATH; break; // no access rights
        }
        int fd = ::open(ResolveForFileSystem(path).c_str(), flags | O_CLOEXEC);
        if (fd < 0)
            return;
        QuorHandle id = KeepFile(fd);
        if (handle != nullptr)
            *handle = id;
        SetCell(error, id == kInvalidHostHandle ? failure : 0);
    }

    int HostCloseFile(QuorHandle handle, int* error)
    {
        auto& files = Handles().files;
        auto it = files.find(handle);
        int failed = 1;
        if (it != files.end())
        {
            failed = ::close(it->second) == 0 ? 0 : 1;
            files.erase(it);
        }
        auto& created = Handles().created;
        if (auto c = created.find(handle); c != created.end())
        {
            std::string err;
            failed = c->second->Commit(err) ? 0 : 1;
            created.erase(c);
            if (failed)
                WriteRunMessage(CString(err.c_str()), RUNMSG_ERROR);
        }
        SetCell(error, failed);
        return failed;
    }

    void HostDeleteFile(const char* path, int* error)
    {
        CString p = TerminatedText(path);
        if (!p.IsEmpty() && ::unlink(ResolveForFileSystem(p).c_str()) == 0)
        {
            SetCell(error, 0);
            return;
        }
        int code = p.IsEmpty() ? ENOENT : errno;
        SetCell(error, 1);
        CString text(std::strerror(code));
        WriteRunMessage(text, RUNMSG_ERROR);
    }

    void HostReadFile(QuorHandle handle, void* buffer, int count, int* bytesRead, int* error)
    {
        int fd = FileOf(handle);
        if (fd < 0 || count < 0 || (buffer == nullptr && count > 0))
        {
            SetCell(error, 1);
            return;
        }
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(count))
        {
            ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, static_cast<std::size_t>(count) - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                SetCell(error, 1);
                return;
            }
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        SetCell(bytesRead, static_cast<int>(done));
        SetCell(error, 0);
    }

    void HostWriteFile(QuorHandle handle, const void* buffer, int count, int* bytesWritten, int* error)
    {
        int fd = FileOf(handle);
        if (fd < 0 || count < 0 || (buffer == nullptr && count > 0))
        {
            SetCell(error, 1);
            return;
        }
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(count))
        {
            ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, static_cast<std::size_t>(count) - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                SetCell(bytesWritten, static_cast<int>(done));
                SetCell(error, 1);
                return;
            }
            done += static_cast<std::size_t>(n);
        }
        SetCell(bytesWritten, static_cast<int>(done));
        SetCell(error, 0);
    }

    int HostSeekFile(int origin, QuorHandle handle, int distance, int* newPosition, int* error)
    {
        int fd = FileOf(handle);
        int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
        off_t pos = fd < 0 ? -1 : ::lseek(fd, static_cast<off_t>(distance), whence);
        if (pos < 0 || pos > 0x7fffffff)
        {
            SetCell(error, 1);
            return 1;
        }
        SetCell(newPosition, static_cast<int>(pos));
        SetCell(error, 0);
        return 0;
    }

    void HostCharToOem(char* text, int width)
    {
        if (text == nullptr || width <= 0)
            return;
        CString field = engtext::FromField(text, width);
        const std::string oem = Cp1252ToOem(field.str());
        const int n = static_cast<int>(oem.size());
        std::memcpy(text, oem.data(), oem.size());
        if (n < width)
            text[n] = '\0';
    }

    void HostGetDateTimeText(char* buffer, int width)
    {
        std::tm local{};
        char text[128] = "";
        if (LocalCalendarTime(std::time(nullptr), local))
            std::strftime(text, sizeof(text), "%c", &local); // the C locale: the process locale is never changed
        engtext::ToField(buffer, width, text);
    }

} // extern "C"
