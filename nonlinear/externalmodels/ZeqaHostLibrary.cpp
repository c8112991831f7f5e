#include "nonlinear/externalmodels/ZeqaHostLibrary.h"

#include "platform/os/Path.h"

#include <dlfcn.h>

namespace
{
template <class Fn>
bool Bind(void* handle, const char* name, Fn& entry, CString& missing)
{
    void* address = dlsym(handle, name);
    entry = reinterpret_cast<Fn>(address);
    if (address == nullptr && missing.IsEmpty())
        missing = name;
    return address != nullptr;
}
} // namespace

CZeqaHostLibrary::~CZeqaHostLibrary()
{
    Close();
}

BOOL CZeqaHostLibrary::Open(const CString& path, CString& error)
{
    Close();
    error.Empty();
    void* handle = dlopen(PathToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* why = dlerror();
        error = why != nullptr ? CString(why) : CString("cannot load " + path);
        return FALSE;
    }
    CString missing;
#define ZEQA_BIND(name, type) Bind(handle, "API_" #name, name, missing);
    ZEQA_HOST_ENTRIES(ZEQA_BIND)
#undef ZEQA_BIND
    if (!missing.IsEmpty())
    {
        error = path + " lacks the entry point " + missing;
        Unbind();
        dlclose(handle);
        return FALSE;
    }
    m_handle = handle;
    return TRUE;
}

void CZeqaHostLibrary::Close()
{
    Unbind();
    if (m_handle != nullptr)
        dlclose(m_handle);
    m_handle = nullptr;
}

void CZeqaHostLibrary::Unbind()
{
#define ZEQA_UNBIND(name, type) name = nullptr;
    ZEQA_HOST_ENTRIES(ZEQA_UNBIND)
#undef ZEQA_UNBIND
}
