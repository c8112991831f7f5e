#include "lib/nlmodel/QvtText.h"
#include "platform/os/NoFollowFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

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
    const std::string temp = path + ".tmp";
    {
        std::ofstream out;
        OpenStreamNoFollow(out, temp, false);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
        {
            error = "cannot write \"" + temp + "\"";
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0)
    {
        error = "cannot rename \"" + temp + "\" to \"" + path + "\"";
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
