// libzip's calls, bound at the first call of any of them: libzip and what it
// stands on (the cryptography library and bzip2) are among the largest
// libraries a program would load at its start, and most processes (a warm
// generation, which takes its tables from the kept cells, most of the
// tools) never open an archive. Each call the program makes is defined here
// under libzip's own name and passes through to the library's, so the
// callers keep libzip's interface; the program is not linked to the library.
#include <zip.h>

#include "platform/os/LateBoundLibrary.h"

#include <mutex>

namespace
{

CLateBoundLibrary& Libzip()
{
    static CLateBoundLibrary library(QUOR_LIBZIP_SONAME, "ZIP library");
    return library;
}

} // namespace

// The library's own function, looked up once.
#define QUOR_LIBZIP(name) QUOR_LATE_BOUND(Libzip, name)

namespace
{

// The library works out, at the first opening of an archive in a process,
// which operations a source must offer for reading and for writing, and
// keeps them in unguarded statics, the reading set first. A report worker
// opening its first workbook while another was between the two took the
// writing set as "every operation", so a new package in memory was opened
// read-only and its workbook not written ("Read-only archive"). The first
// opening is therefore made once, here, on an empty package, before any
// caller's.
void OpenFirstArchive()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       zip_error_t error;
                       QUOR_LIBZIP(zip_error_init)(&error);
                       if (zip_source_t* src = QUOR_LIBZIP(zip_source_buffer_create)(nullptr, 0, 0, &error))
                       {
                           if (zip_t* z = QUOR_LIBZIP(zip_open_from_source)(src, ZIP_TRUNCATE, &error))
                               QUOR_LIBZIP(zip_discard)(z); // frees the source too
                           else
                               QUOR_LIBZIP(zip_source_free)(src);
                       }
                       QUOR_LIBZIP(zip_error_fini)(&error);
                   });
}

} // namespace

extern "C"
{
    int zip_close(zip_t* a0)
    {
        return QUOR_LIBZIP(zip_close)(a0);
    }

    void zip_discard(zip_t* a0)
    {
        QUOR_LIBZIP(zip_discard)(a0);
    }

    int zip_error_code_zip(const zip_error_t* a0)
    {
        return QUOR_LIBZIP(zip_error_code_zip)(a0);
    }

    void zip_error_fini(zip_error_t* a0)
    {
        QUOR_LIBZIP(zip_error_fini)(a0);
    }

    void zip_error_init(zip_error_t* a0)
    {
        QUOR_LIBZIP(zip_error_init)(a0);
    }

    void zip_error_init_with_code(zip_error_t* a0, int a1)
    {
        QUOR_LIBZIP(zip_error_init_with_code)(a0, a1);
    }

    void zip_error_set(zip_error_t* a0, int a1, int a2)
    {
        QUOR_LIBZIP(zip_error_set)(a0, a1, a2);
    }

    const char* zip_error_strerror(zip_error_t* a0)
    {
        return QUOR_LIBZIP(zip_error_strerror)(a0);
    }

    zip_int64_t zip_error_to_data(const zip_error_t* a0, void* a1, zip_uint64_t a2)
    {
        return QUOR_LIBZIP(zip_error_to_data)(a0, a1, a2);
    }

    int zip_fclose(zip_file_t* a0)
    {
        return QUOR_LIBZIP(zip_fclose)(a0);
    }

    zip_int64_t zip_file_add(zip_t* a0, const char* a1, zip_source_t* a2, zip_flags_t a3)
    {
        return QUOR_LIBZIP(zip_file_add)(a0, a1, a2, a3);
    }

    zip_error_t* zip_file_get_error(zip_file_t* a0)
    {
        return QUOR_LIBZIP(zip_file_get_error)(a0);
    }

    int zip_file_get_external_attributes(zip_t* a0, zip_uint64_t a1, zip_flags_t a2, zip_uint8_t* a3, zip_uint32_t* a4)
    {
        return QUOR_LIBZIP(zip_file_get_external_attributes)(a0, a1, a2, a3, a4);
    }

    int zip_file_set_encryption(zip_t* a0, zip_uint64_t a1, zip_uint16_t a2, const char* a3)
    {
        return QUOR_LIBZIP(zip_file_set_encryption)(a0, a1, a2, a3);
    }

    zip_file_t* zip_fopen(zip_t* a0, const char* a1, zip_flags_t a2)
    {
        return QUOR_LIBZIP(zip_fopen)(a0, a1, a2);
    }

    zip_file_t* zip_fopen_index(zip_t* a0, zip_uint64_t a1, zip_flags_t a2)
    {
        return QUOR_LIBZIP(zip_fopen_index)(a0, a1, a2);
    }

    zip_file_t* zip_fopen_index_encrypted(zip_t* a0, zip_uint64_t a1, zip_flags_t a2, const char* a3)
    {
        return QUOR_LIBZIP(zip_fopen_index_encrypted)(a0, a1, a2, a3);
    }

    zip_int64_t zip_fread(zip_file_t* a0, void* a1, zip_uint64_t a2)
    {
        return QUOR_LIBZIP(zip_fread)(a0, a1, a2);
    }

    zip_error_t* zip_get_error(zip_t* a0)
    {
        return QUOR_LIBZIP(zip_get_error)(a0);
    }

    const char* zip_get_name(zip_t* a0, zip_uint64_t a1, zip_flags_t a2)
    {
        return QUOR_LIBZIP(zip_get_name)(a0, a1, a2);
    }

    zip_int64_t zip_get_num_entries(zip_t* a0, zip_flags_t a1)
    {
        return QUOR_LIBZIP(zip_get_num_entries)(a0, a1);
    }

    zip_t* zip_open(const char* a0, int a1, int* a2)
    {
        OpenFirstArchive();
        return QUOR_LIBZIP(zip_open)(a0, a1, a2);
    }

    zip_t* zip_open_from_source(zip_source_t* a0, int a1, zip_error_t* a2)
    {
        OpenFirstArchive();
        return QUOR_LIBZIP(zip_open_from_source)(a0, a1, a2);
    }

    int zip_register_progress_callback_with_state(zip_t* a0, double a1, zip_progress_callback a2, void (*a3)(void*),
                                                  void* a4)
    {
        return QUOR_LIBZIP(zip_register_progress_callback_with_state)(a0, a1, a2, a3, a4);
    }

    int zip_set_file_compression(zip_t* a0, zip_uint64_t a1, zip_int32_t a2, zip_uint32_t a3)
    {
        return QUOR_LIBZIP(zip_set_file_compression)(a0, a1, a2, a3);
    }

    zip_source_t* zip_source_buffer(zip_t* a0, const void* a1, zip_uint64_t a2, int a3)
    {
        return QUOR_LIBZIP(zip_source_buffer)(a0, a1, a2, a3);
    }

    zip_source_t* zip_source_buffer_create(const void* a0, zip_uint64_t a1, int a2, zip_error_t* a3)
    {
        return QUOR_LIBZIP(zip_source_buffer_create)(a0, a1, a2, a3);
    }

    int zip_source_close(zip_source_t* a0)
    {
        return QUOR_LIBZIP(zip_source_close)(a0);
    }

    zip_source_t* zip_source_file(zip_t* a0, const char* a1, zip_uint64_t a2, zip_int64_t a3)
    {
        return QUOR_LIBZIP(zip_source_file)(a0, a1, a2, a3);
    }

    void zip_source_free(zip_source_t* a0)
    {
        QUOR_LIBZIP(zip_source_free)(a0);
    }

    zip_source_t* zip_source_function(zip_t* a0, zip_source_callback a1, void* a2)
    {
        return QUOR_LIBZIP(zip_source_function)(a0, a1, a2);
    }

    void zip_source_keep(zip_source_t* a0)
    {
        QUOR_LIBZIP(zip_source_keep)(a0);
    }

    int zip_source_open(zip_source_t* a0)
    {
        return QUOR_LIBZIP(zip_source_open)(a0);
    }

    zip_int64_t zip_source_read(zip_source_t* a0, void* a1, zip_uint64_t a2)
    {
        return QUOR_LIBZIP(zip_source_read)(a0, a1, a2);
    }

    int zip_source_stat(zip_source_t* a0, zip_stat_t* a1)
    {
        return QUOR_LIBZIP(zip_source_stat)(a0, a1);
    }

    int zip_stat(zip_t* a0, const char* a1, zip_flags_t a2, zip_stat_t* a3)
    {
        return QUOR_LIBZIP(zip_stat)(a0, a1, a2, a3);
    }

    int zip_stat_index(zip_t* a0, zip_uint64_t a1, zip_flags_t a2, zip_stat_t* a3)
    {
        return QUOR_LIBZIP(zip_stat_index)(a0, a1, a2, a3);
    }

    void zip_stat_init(zip_stat_t* a0)
    {
        QUOR_LIBZIP(zip_stat_init)(a0);
    }

    const char* zip_strerror(zip_t* a0)
    {
        return QUOR_LIBZIP(zip_strerror)(a0);
    }

} // extern "C"
