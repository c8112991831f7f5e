#include "platform/db/OdbcDriverLogs.h"

#include "platform/os/AtomicFile.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <strings.h>
#include <vector>

namespace
{

// The sections the driver reads its process-wide switches from: the names
// its two libraries are built with.
bool IsPostgresDriverSection(const std::string& name)
{
    return strcasecmp(name.c_str(), "PostgreSQL Unicode") == 0 || strcasecmp(name.c_str(), "PostgreSQL ANSI") == 0;
}

std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The folder unixODBC reads its registry from: ODBCSYSINI, else the one it
// was built with (its own answer, "/etc" when it cannot be asked).
std::string RegistryFolder()
{
    if (const char* env = std::getenv("ODBCSYSINI"); env && *env)
        return env;
    std::string folder;
    if (void* lib = dlopen("libodbcinst.so.2", RTLD_LAZY | RTLD_LOCAL))
    {
        using PathFunction = char* (*)(char*);
        if (auto path = reinterpret_cast<PathFunction>(dlsym(lib, "odbcinst_system_file_path")))
        {
            std::vector<char> buffer(2 * PATH_MAX + 1, '\0');
            if (const char* p = path(buffer.data()))
                folder = p;
        }
        dlclose(lib);
    }
    return folder.empty() ? std::string("/etc") : folder;
}

std::string CacheFolder()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/quor";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.cache/quor";
    return {};
}

bool ReadWhole(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool MakeFolders(const std::string& path)
{
    for (std::size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/')
            if (::mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
                return false;
    return true;
}

std::string HexKey(const std::string& text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// `target` (absolute) as a path from `folder`: unixODBC joins the registry's
// name to its folder, so an absolute name cannot be given.
std::string FromFolder(const std::string& folder, const std::string& target)
{
    char real[PATH_MAX];
    if (::realpath(folder.c_str(), real) == nullptr)
        return {};
    std::string up;
    for (const char* p = real; *p; ++p)
        if (*p == '/' && p[1] != '\0')
            up += "../";
    return up + target.substr(1);
}

} // namespace

std::string OdbcRegistryWithoutDriverLogs(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool inPostgres = false, changed = false;
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        at = end;
        // Lines as unixODBC reads them: leading blanks dropped, "[name]" a
        // section, "#" or ";" a comment, any other a "name=value" entry.
        const std::size_t start = line.find_first_not_of(" \t\r\n\f\v");
        const char first = start == std::string::npos ? '\0' : line[start];
        if (first == '[')
        {
            const auto close = line.find(']', start);
            const std::size_t length = (close == std::string::npos ? line.size() : close) - start - 1;
            inPostgres = IsPostgresDriverSection(Trimmed(line.substr(start + 1, length)));
        }
        else if (inPostgres && first != '\0' && first != '#' && first != ';')
        {
            const auto eq = line.find('=', start);
            const std::string name = Trimmed(line.substr(start, eq == std::string::npos ? eq : eq - start));
            if (strcasecmp(name.c_str(), "Debug") == 0 || strcasecmp(name.c_str(), "CommLog") == 0)
            {
                if (eq != std::string::npos && std::atoi(Trimmed(line.substr(eq + 1)).c_str()) > 0)
                    changed = true;
                const bool crlf = line.size() >= 2 && line[line.size() - 2] == '\r';
                const bool lf = !line.empty() && line.back() == '\n';
                line = line.substr(0, start) + name + "=0" + (crlf ? "\r\n" : lf ? "\n" : "");
            }
        }
        out += line;
    }
    return changed ? out : std::string();
}

void KeepOdbcDriverLogsOff()
{
    static std::mutex mutex;
    static std::string pointedTo; // the copy ODBCINSTINI names, once set
    static std::string folder;    // the registry's folder
    static std::string source;    // the registry, read before ODBCINSTINI is set here
    const std::lock_guard<std::mutex> lock(mutex);
    if (source.empty())
    {
        folder = RegistryFolder();
        const char* name = std::getenv("ODBCINSTINI");
        source = folder + "/" + (name && *name ? name : "odbcinst.ini");
    }
    std::string text;
    if (!ReadWhole(source, text))
        return;
    const std::string copy = OdbcRegistryWithoutDriverLogs(text);
    if (copy.empty() && pointedTo.empty())
        return;
    const std::string wanted = copy.empty() ? text : copy;
    // Once unixODBC has been pointed to a copy it keeps reading it: the copy
    // is kept up to date with the registry (and written again when the cache
    // folder was emptied).
    std::string path = pointedTo;
    if (path.empty())
    {
        const std::string cache = CacheFolder();
        if (cache.empty() || !MakeFolders(cache))
            return;
        path = cache + "/odbcinst-" + HexKey(source) + ".ini";
    }
    std::string held, err;
    if (!ReadWhole(path, held) || held != wanted)
        if (!WriteFileAtomically(path, wanted, err, 0644))
            return;
    if (pointedTo.empty())
    {
        const std::string relative = FromFolder(folder, path);
        if (relative.empty())
            return;
        // Set before the process's first ODBC call reads it, as unixODBC
        // reads it once.
        ::setenv("ODBCINSTINI", relative.c_str(), 1);
        pointedTo = path;
    }
}
