#include "util/LogFontText.h"

#include <algorithm>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

void FormatLogFont(const LOGFONT& lf, char* pszBuffer, int nBufferLength)
{
    if (!pszBuffer || nBufferLength <= 0)
        return;
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << lf.lfHeight << ' ' << lf.lfWidth << ' ' << lf.lfEscapement << ' ' << lf.lfOrientation << ' ' << lf.lfWeight
       << ' ' << unsigned(lf.lfItalic) << ' ' << unsigned(lf.lfUnderline) << ' ' << unsigned(lf.lfStrikeOut) << ' '
       << unsigned(lf.lfCharSet) << ' ' << unsigned(lf.lfOutPrecision) << ' ' << unsigned(lf.lfClipPrecision) << ' '
       << unsigned(lf.lfQuality) << ' ' << unsigned(lf.lfPitchAndFamily) << ' '
       << std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    const std::string text = os.str();
    const size_t n = std::min(text.size(), static_cast<size_t>(nBufferLength - 1));
    std::memcpy(pszBuffer, text.data(), n);
    pszBuffer[n] = '\0';
}

BOOL ParseLogFont(LOGFONT& lf, const char* pszText)
{
    std::memset(&lf, 0, sizeof(lf));
    if (!pszText || !*pszText)
        return TRUE;
    std::istringstream is{std::string(pszText)};
    is.imbue(std::locale::classic());
    LONG* const longs[] = {&lf.lfHeight, &lf.lfWidth, &lf.lfEscapement, &lf.lfOrientation, &lf.lfWeight};
    BYTE* const bytes[] = {&lf.lfItalic,       &lf.lfUnderline,     &lf.lfStrikeOut, &lf.lfCharSet,
                           &lf.lfOutPrecision, &lf.lfClipPrecision, &lf.lfQuality,   &lf.lfPitchAndFamily};
    for (LONG* p : longs)
    {
        long v = 0;
        if (!(is >> v))
            return FALSE;
        *p = static_cast<LONG>(v);
    }
    for (BYTE* p : bytes)
    {
        long v = 0;
        if (!(is >> v))
            return FALSE;
        *p = static_cast<BYTE>(v); // truncated to the byte
    }
    std::string rest;
    std::getline(is, rest, '\0');
    const size_t start = rest.find_first_not_of(' ');
    if (start != std::string::npos)
    {
        const std::string face = rest.substr(start, LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, face.data(), face.size());
    }
    return TRUE;
}

LOGFONT ParseLogFont(const char* pszText)
{
    LOGFONT lf;
    ParseLogFont(lf, pszText);
    return lf;
}
