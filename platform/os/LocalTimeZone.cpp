#include "platform/os/LocalTimeZone.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace
{
constexpr const char* kZoneValue = ":/etc/localtime";
bool g_fixed = false;
} // namespace

void FixLocalTimeZone()
{
    // Without the file the C library takes UTC either way, but under the
    // file's name; TZ stays unset then.
    constexpr const char* kZoneFile = "/etc/localtime";
    if (std::getenv("TZ") != nullptr || ::access(kZoneFile, R_OK) != 0)
        return;
    if (::setenv("TZ", kZoneValue, 0) == 0)
        g_fixed = true;
    ::tzset();
}

bool IsLocalTimeZoneFixed(const char* tzValue)
{
    return g_fixed && tzValue != nullptr && std::strcmp(tzValue, kZoneValue) == 0;
}
