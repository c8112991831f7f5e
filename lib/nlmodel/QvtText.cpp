#include "lib/nlmodel/QvtText.h"
#include "platform/os/AtomicFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string FormatQvtNumber(double value)
{
    char text[40];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    return std::string(text, r.ptr);
}

bool ParseQvtNumber(std::string_view text, double& value)
{
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+')
        ++b;
    const auto [ptr, ec] = std::from_chars(b, e, value);
    return b != e && ec == std::errc() && ptr == e && std::isfinite(value);
}

bool WriteQvtFile(const std::string& path, std::string_view bytes, std::string& error)
{
    // Written whole beside its name under a name nobody can predict, never
    // through a link planted there, and renamed into place.
    std::string why;
    if (!WriteOutputFileAtomically(path, bytes, why))
    {
        error = "cannot write \"" + path + "\": " + why;
        return false;
    }
    return true;
}
