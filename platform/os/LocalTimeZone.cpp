#include "platform/os/LocalTimeZone.h"

#include <cstdlib>
#include <ctime>

#include <unistd.h>

void FixLocalTimeZone()
{
    // Without the file the C library takes UTC either way, but under the
    // file's name; TZ stays unset then.
    constexpr const char* kZoneFile = "/etc/localtime";
    if (std::getenv("TZ") != nullptr || ::access(kZoneFile, R_OK) != 0)
        return;
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}
