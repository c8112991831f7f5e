#include "tables/TableFonts.h"

#include <cstring>

namespace
{
LOGFONT Face(const char* pszFace, int nHeight, int nWeight)
{
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWeight = nWeight;
    std::strncpy(lf.lfFaceName, pszFace, sizeof(lf.lfFaceName) - 1);
    return lf;
}

LOGFONT Serif(int nHeight, int nWeight)
{
    LOGFONT lf = Face("Times New Roman", nHeight, nWeight);
    lf.lfOutPrecision = 2;
    lf.lfQuality = 2;
    lf.lfPitchAndFamily = 0x12;
    return lf;
}
} // namespace

LOGFONT BoldSerifLogFont(int nHeight)
{
    return Serif(nHeight, 700);
}

LOGFONT SerifLogFont(int nHeight)
{
    return Serif(nHeight, 400);
}

LOGFONT FixedLogFont(int nHeight)
{
    return Face("Courier New", nHeight, 0);
}

LOGFONT DialogLogFont()
{
    return Face("MS Sans Serif", 8, 400);
}

LOGFONT FaceLogFont(const char* pszFace, int nHeight, int nWeight)
{
    if (pszFace && *pszFace)
        return Face(pszFace, nHeight, nWeight);
    LOGFONT lf = Face(" ", nHeight, nWeight);
    lf.lfCharSet = 1;
    return lf;
}

LOGFONT LogFontFromDescription(const char* pszDescription)
{
    return ParseLogFont(pszDescription);
}

LOGFONT LogFontFromDescriptionSized(const char* pszDescription, int nHeight, int nWeight)
{
    LOGFONT lf = ParseLogFont(pszDescription);
    lf.lfHeight = nHeight;
    lf.lfWeight = nWeight;
    lf.lfWidth = 0;
    return lf;
}
