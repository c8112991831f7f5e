#include "modeldb/ProductBanner.h"

#include "appcore/SplashBanner.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr const char* kBuildYear = "2020";
constexpr const char* kVersion = "V12";
} // namespace

void ShowProductBanner(const CString& productName, const CString& secondText, const CString& thirdText,
                       unsigned short firstYear)
{
    ISplashBanner* banner = GetSplashBanner();
    if (banner == nullptr)
        return;
    const unsigned short lastYear = static_cast<unsigned short>(std::max(std::atoi(kBuildYear), 2020));
    banner->ShowBanner(productName, secondText, kVersion, firstYear, lastYear, thirdText);
}
