/*
 * Keeps one unowned pointer, so clear it before the banner is destroyed.
 */
#include "appcore/SplashBanner.h"

namespace
{
ISplashBanner* g_banner = nullptr;
}

void SetSplashBanner(ISplashBanner* banner)
{
    g_banner = banner;
}

ISplashBanner* GetSplashBanner()
{
    return g_banner;
}
