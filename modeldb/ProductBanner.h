// The product banner handed to the splash screen: the product's name, the
// version and the years of the notice.
#pragma once

#include "platform/afx/String.h"

// Shows the banner on the installed splash screen (none: nothing happens).
// The last year is the build year, at least 2020; the version is V12.
void ShowProductBanner(const CString& productName, const CString& secondText, const CString& thirdText,
                       unsigned short firstYear);
