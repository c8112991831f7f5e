// A shared library the program is not linked to, loaded at the first call of
// one of its functions: for large libraries that most processes never call.
// A library or a function that cannot be had ends the program with a message
// naming it, as a missing linked library would have stopped it at its start.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

class CLateBoundLibrary
{
public:
    // `soname` is the name a link to the library would record; `description`
    // names it in messages ("ZIP library").
    CLateBoundLibrary(const char* soname, const char* description) : m_soname(soname), m_description(description) {}
    CLateBoundLibrary(const CLateBoundLibrary&) = delete;
    CLateBoundLibrary& operator=(const CLateBoundLibrary&) = delete;

    // The library's own function of that name, the library loaded first.
    template <typename F>
    F Function(const char* name)
    {
        void* f = dlsym(Handle(), name);
        if (f == nullptr)
        {
            std::fprintf(stderr, "The %s has no %s\n", m_description, name);
            std::abort();
        }
        return reinterpret_cast<F>(f);
    }

private:
    void* Handle()
    {
        std::call_once(m_loaded,
                       [this]
                       {
                           m_handle = dlopen(m_soname, RTLD_LAZY | RTLD_LOCAL);
                           if (m_handle == nullptr)
                           {
                               std::fprintf(stderr, "The %s cannot be loaded: %s\n", m_description, dlerror());
                               std::abort();
                           }
                       });
        return m_handle;
    }

    const char* m_soname;
    const char* m_description;
    std::once_flag m_loaded;
    void* m_handle = nullptr;
};

// The function `name` of the library that `library()` gives, under the type
// of the declaration of that name, looked up once at its first call.
#define QUOR_LATE_BOUND(library, name)                                                                                 \
    []                                                                                                                 \
    {                                                                                                                  \
        static const auto f = library().Function<decltype(&::name)>(#name);                                            \
        return f;                                                                                                      \
    }()
