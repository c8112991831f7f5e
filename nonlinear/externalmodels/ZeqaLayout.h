// The layout version of an external-model data file: three numbers,
// "major.minor.build", with the tests that decide which fields a file holds.
#pragma once

#include "platform/afx/String.h"

#include <cstdlib>

struct ZeqaLayout
{
    int major = 0;
    int minor = 0;
    int build = 0;

    // Major before the first ".", minor between the first and the last ".",
    // build after the last one.
    static ZeqaLayout Parse(const CString& version);
    static ZeqaLayout Of(int nMajor, int nMinor, int nBuild) { return ZeqaLayout{nMajor, nMinor, nBuild}; }

    bool AtLeast(int a, int b, int c) const { return major != a ? major > a : (minor != b ? minor > b : build >= c); }
    // The input/output map of the section.
    bool A() const { return AtLeast(16, 25, 0); }
    // A block's display-all-variables flag.
    bool B() const { return AtLeast(16, 26, 0); }
    // The section's perturbation size.
    bool C() const { return major > 17 || (major == 17 && (minor > 1 || (minor == 1 && build > 5))); }
    // A block's parameters.
    bool D() const { return major > 17 || (major == 17 && minor >= 9); }
    // A block's display-internal-name flag.
    bool E() const
    {
        return major > 19 || (major == 19 && minor > 9) || (major == 19 && minor == 9 && build >= 112) ||
               (major == 19 && minor == 8 && build >= 25) || (major == 19 && minor == 7 && build >= 59);
    }
    // Layouts 17.9.0 to 17.m.3 held parameters without their count.
    bool ParameterCountImplied() const { return major == 17 && minor >= 9 && build <= 3; }
};

inline ZeqaLayout ZeqaLayout::Parse(const CString& version)
{
    ZeqaLayout layout;
    const int first = version.Find('.');
    const int last = version.ReverseFind('.');
    layout.major = std::atoi(first >= 0 ? version.Left(first) : version);
    layout.minor = first >= 0 && last > first ? std::atoi(version.Mid(first + 1, last - first - 1)) : 0;
    layout.build = last >= 0 ? std::atoi(version.Mid(last + 1)) : 0;
    return layout;
}
