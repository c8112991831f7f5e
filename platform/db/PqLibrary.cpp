#include "platform/db/PqLibrary.h"

#include <dlfcn.h>
#include <mutex>

namespace
{
// The library's name with the version of its interface (unchanged since 2008).
constexpr const char* kPqLibraryName = "libpq.so.5";

template <class F>
bool Bind(void* library, const char* name, F& function, std::string& why)
{
    function = reinterpret_cast<F>(::dlsym(library, name));
    if (!function)
        why = std::string(kPqLibraryName) + " lacks " + name;
    return function != nullptr;
}

struct CLoaded
{
    CPqLibrary functions{};
    bool ok = false;
    std::string why;
};

CLoaded Load()
{
    CLoaded loaded;
    void* library = ::dlopen(kPqLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
    {
        const char* error = ::dlerror();
        loaded.why = "the PostgreSQL client library cannot be loaded: " + std::string(error ? error : kPqLibraryName);
        return loaded;
    }
    CPqLibrary& f = loaded.functions;
    std::string& why = loaded.why;
    loaded.ok =
        Bind(library, "PQconnectdbParams", f.PQconnectdbParams, why) && Bind(library, "PQstatus", f.PQstatus, why) &&
        Bind(library, "PQerrorMessage", f.PQerrorMessage, why) && Bind(library, "PQfinish", f.PQfinish, why) &&
        Bind(library, "PQbackendPID", f.PQbackendPID, why) &&
        Bind(library, "PQsetNoticeProcessor", f.PQsetNoticeProcessor, why) && Bind(library, "PQexec", f.PQexec, why) &&
        Bind(library, "PQexecParams", f.PQexecParams, why) && Bind(library, "PQresultStatus", f.PQresultStatus, why) &&
        Bind(library, "PQresultErrorMessage", f.PQresultErrorMessage, why) &&
        Bind(library, "PQresultErrorField", f.PQresultErrorField, why) && Bind(library, "PQclear", f.PQclear, why) &&
        Bind(library, "PQputCopyData", f.PQputCopyData, why) && Bind(library, "PQputCopyEnd", f.PQputCopyEnd, why) &&
        Bind(library, "PQgetResult", f.PQgetResult, why) && Bind(library, "PQntuples", f.PQntuples, why) &&
        Bind(library, "PQnfields", f.PQnfields, why) && Bind(library, "PQgetvalue", f.PQgetvalue, why) &&
        Bind(library, "PQgetisnull", f.PQgetisnull, why) && Bind(library, "PQfname", f.PQfname, why) &&
        Bind(library, "PQftype", f.PQftype, why) && Bind(library, "PQcmdTuples", f.PQcmdTuples, why);
    // The library stays loaded for the process: connections may outlive any one caller.
    return loaded;
}
} // namespace

const CPqLibrary* LoadPqLibrary(std::string& why)
{
    static const CLoaded loaded = Load();
    if (!loaded.ok)
        why = loaded.why;
    return loaded.ok ? &loaded.functions : nullptr;
}

void AppendCopyEscaped(std::string& out, std::string_view utf8)
{
    for (char c : utf8)
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': break;
        default: out += c;
        }
}
