#include "platform/workbook/XlsxPackage.h"

#include <zip.h>

#include <cctype>
#include <cstdio>

namespace
{
constexpr size_t kFastDeflateSize = 64 * 1024;
} // namespace

bool ZipPackageParts(const std::vector<std::pair<std::string, const std::string*>>& parts, std::string& out,
                     std::string& error)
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
    for (const auto& [name, bytes] : parts)
    {
        zip_source_t* s = zip_source_buffer(z, bytes->data(), bytes->size(), 0);
        const zip_int64_t index = s ? zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0)
        {
            if (s)
                zip_source_free(s);
            error = zip_strerror(z);
            ok = false;
            break;
        }
        // Large parts (the sheets) are deflated at the fastest level: a save
        // writes every part again, and the default level costs several times
        // as long for a package a few per cent smaller.
        if (bytes->size() > kFastDeflateSize)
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
