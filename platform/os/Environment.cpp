/*
 * Wraps the C library's calls for user, host, environment and working folder, converting names and
 * values between the program's Windows-1252 text and the system's UTF-8. The getters that fill a
 * CString empty it first, so a FALSE result leaves no old text behind.
 */
#include "platform/os/Environment.h"

#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

BOOL GetUserName(CString& name)
{
    name.Empty();
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // The entry's strings lie in buf, so the name is converted before buf goes; without a usable
    // entry the environment is asked.
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
    {
        name = CString(Utf8ToCp1252(found->pw_name));
        return TRUE;
    }
    for (const char* var : {"USER", "LOGNAME"})
        if (const char* v = std::getenv(var); v && *v)
        {
            name = CString(Utf8ToCp1252(v));
            return TRUE;
        }
    return FALSE;
}

BOOL GetComputerName(CString& name)
{
    name.Empty();
    // Zeroed and one byte longer than gethostname is told, so even a cut name ends in a zero.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0 || !buf[0])
        return FALSE;
    std::string host = buf;
    host = host.substr(0, host.find('.'));
    name = CString(Utf8ToCp1252(host));
    return TRUE;
}

BOOL GetEnvironmentVariable(LPCTSTR name, CString& value)
{
    value.Empty();
    if (!name || !*name)
        return FALSE;
    const char* v = std::getenv(Cp1252ToUtf8(name).c_str());
    if (!v)
        return FALSE;
    // A variable set to nothing gives TRUE with an empty value.
    value = CString(Utf8ToCp1252(v));
    return TRUE;
}

BOOL SetEnvironmentVariable(LPCTSTR name, LPCTSTR value)
{
    if (!name || !*name)
        return FALSE;
    std::string n = Cp1252ToUtf8(name);
    if (n.find('=') != std::string::npos)
        return FALSE;
    if (!value)
        return ::unsetenv(n.c_str()) == 0;
    return ::setenv(n.c_str(), Cp1252ToUtf8(value).c_str(), 1) == 0;
}

CString GetCurrentDirectory()
{
    std::vector<char> buf(4096);
    for (;;)
    {
        if (::getcwd(buf.data(), buf.size()))
            return PathFromUtf8(buf.data());
        // Only a buffer too small is worth another round; doubling from 4096 bytes, the last size
        // tried is 2 MiB.
        if (errno != ERANGE || buf.size() > (1u << 20))
            return CString();
        buf.resize(buf.size() * 2);
    }
}

BOOL SetCurrentDirectory(const CString& path)
{
    return !path.IsEmpty() && ::chdir(PathToUtf8(path).c_str()) == 0;
}

BOOL WorkingFolderExists()
{
    std::vector<char> buf(4096);
    for (;;)
    {
        // The path itself is not used; getcwd fails once the folder has been removed.
        if (::getcwd(buf.data(), buf.size()))
            return TRUE;
        if (errno != ERANGE || buf.size() > (1u << 20))
            return FALSE;
        buf.resize(buf.size() * 2);
    }
}
