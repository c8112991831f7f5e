// The splash screen's banner: product name, a second text, the version, the
// span of years of the notice and a third text. The desktop window installs
// the splash screen it shows; without one (a headless run) nothing is shown.
#pragma once

#include "platform/afx/String.h"

class ISplashBanner
{
public:
    virtual ~ISplashBanner() = default;
    virtual void ShowBanner(const CString& productName, const CString& secondText, const CString& version,
                            unsigned short firstYear, unsigned short lastYear, const CString& thirdText) = 0;
};

// The installed splash screen (not owned), or null.
void SetSplashBanner(ISplashBanner* banner);
ISplashBanner* GetSplashBanner();
