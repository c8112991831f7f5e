/*
 * Splits a version text at its first and last point and compares two texts by the resulting
 * numbers; the application object's getters apply the same parsers to m_strVersion.
 */
#include "appcore/ProgramVersion.h"

#include "appcore/QUOR32App.h"

#include <cstdlib>

int ParseVersionMajor(const CString& text)
{
    const int first = text.Find('.');
    return first < 0 ? 0 : std::atoi(text.Left(first).GetString());
}

int ParseVersionMinor(const CString& text)
{
    const int first = text.Find('.');
    const int last = text.ReverseFind('.');
    if (first < 0)
        return 0;
    return std::atoi(text.Mid(first + 1, last - first - 1).GetString());
}

int ParseVersionBuild(const CString& text)
{
    const int last = text.ReverseFind('.');
    return last < 0 ? 0 : std::atoi(text.Mid(last + 1).GetString());
}

// Compares numbers, not text, and the first difference decides: "12.0.345" against "12.1.2" gives
// -1 at the minors, whatever the builds. A text without a point counts as 0, 0, 0.
int CompareVersions(const CString& a, const CString& b)
{
    const int parts[2][3] = {{ParseVersionMajor(a), ParseVersionMinor(a), ParseVersionBuild(a)},
                             {ParseVersionMajor(b), ParseVersionMinor(b), ParseVersionBuild(b)}};
    for (int i = 0; i < 3; ++i)
        if (parts[0][i] != parts[1][i])
            return parts[0][i] > parts[1][i] ? 1 : -1;
    return 0;
}

int CQUOR32App::GetVersionMajor() const
{
    return ParseVersionMajor(m_strVersion);
}

int CQUOR32App::GetVersionMinor() const
{
    return ParseVersionMinor(m_strVersion);
}

int CQUOR32App::GetVersionBuild() const
{
    return ParseVersionBuild(m_strVersion);
}
